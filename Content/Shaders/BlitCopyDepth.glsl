#version 300 es
// A depth texture copied onto the target: its depth as the red channel and as the depth.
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
uniform highp sampler2D _MainTex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    highp float depth = texture(_MainTex, uv).r;
    fragColor = vec4(depth, depth, depth, 1.0);
    gl_FragDepth = depth;
}
#endif
