#version 300 es
// The source reduced: the average of four samples half a texel of the target around each point.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec4 sum = texture(_MainTex, uv + texel * vec2(0.5, 0.5)) + texture(_MainTex, uv + texel * vec2(-0.5, 0.5)) +
               texture(_MainTex, uv + texel * vec2(0.5, -0.5)) + texture(_MainTex, uv + texel * vec2(-0.5, -0.5));
    fragColor = sum * 0.25;
}
#endif
