#version 300 es
// UI graphics: the texel (plus the sample add of alpha-only textures) times
// the vertex colour and the tint, alpha-blended; with "_UseClipRect" set,
// fragments outside "_ClipRect" (in the canvas space of the vertices) are dropped.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
out highp vec2 canvasPosition;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    color = in_COLOR0 * _Color;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    canvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp float _UseClipRect;
uniform highp vec4 _ClipRect;
in lowp vec4 color;
in highp vec2 uv;
in highp vec2 canvasPosition;
out vec4 fragColor;
void main()
{
    if (_UseClipRect > 0.5)
    {
        if (canvasPosition.x < _ClipRect.x || canvasPosition.y < _ClipRect.y || canvasPosition.x >= _ClipRect.z ||
            canvasPosition.y >= _ClipRect.w)
            discard;
    }
    fragColor = (texture(_MainTex, uv) + _TextureSampleAdd) * color;
}
#endif
