#version 300 es
// GUI blits: the texel times the vertex colour and the tint, masked by the clip texture.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
out highp vec2 clipUV;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    clipUV = (fenra_GUIClipTextureMatrix * world).xy;
    color = in_COLOR0 * _Color;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 color;
in highp vec2 uv;
in highp vec2 clipUV;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * color;
    fragColor.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
