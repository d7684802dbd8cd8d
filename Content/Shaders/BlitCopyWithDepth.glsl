#version 300 es
// The source texture copied onto the target, times a colour, with the depth
// read from the red channel of a depth texture.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform highp sampler2D _DepthTex;
uniform lowp vec4 _Color;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * _Color;
    gl_FragDepth = texture(_DepthTex, uv).r;
}
#endif
