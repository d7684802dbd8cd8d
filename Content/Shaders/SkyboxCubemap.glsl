#version 300 es
// The cubemap sky: the cubemap along the view direction, tinted.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
out highp vec3 direction;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    direction = in_POSITION0.xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Tint;
uniform lowp samplerCube _Tex;
in highp vec3 direction;
out vec4 fragColor;
void main()
{
    fragColor = vec4(texture(_Tex, direction).rgb * _Tint.rgb, 1.0);
}
#endif
