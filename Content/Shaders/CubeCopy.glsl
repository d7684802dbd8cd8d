#version 300 es
// A cube face sampled at one level (negative: the base level).
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 direction;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    direction = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _MainTex;
uniform float _Level;
in highp vec3 direction;
out vec4 fragColor;
void main()
{
    fragColor = textureLod(_MainTex, direction, max(_Level, 0.0));
}
#endif
