#version 300 es
// Text: the glyph texture's alpha, in the vertex colour times the text colour.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform lowp vec4 _Color;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    color = in_COLOR0 * _Color;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
in lowp vec4 color;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = vec4(color.rgb, color.a * texture(_MainTex, uv).a);
}
#endif
