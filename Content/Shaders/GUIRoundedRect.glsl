#version 300 es
// GUI rectangles with rounded corners: the texel times the vertex colour, with
// the alpha cut outside the corner arcs and masked by the clip texture. _Rect is (x, y, width, height) in
// the vertices' space; _CornerRadiuses are top-left, top-right, bottom-right, bottom-left.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
out highp vec2 clipUV;
out highp vec2 position;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    clipUV = (fenra_GUIClipTextureMatrix * world).xy;
    color = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    position = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform vec4 _Rect;
uniform vec4 _CornerRadiuses;
in lowp vec4 color;
in highp vec2 uv;
in highp vec2 clipUV;
in highp vec2 position;
out vec4 fragColor;
void main()
{
    vec2 local = position - _Rect.xy;
    bool left = local.x < _Rect.z * 0.5;
    bool top = local.y < _Rect.w * 0.5;
    float radius = top ? (left ? _CornerRadiuses.x : _CornerRadiuses.y) : (left ? _CornerRadiuses.w : _CornerRadiuses.z);
    vec2 corner = vec2(left ? radius : _Rect.z - radius, top ? radius : _Rect.w - radius);
    vec2 outside = vec2(left ? corner.x - local.x : local.x - corner.x, top ? corner.y - local.y : local.y - corner.y);
    float coverage = 1.0;
    if (radius > 0.0 && outside.x > 0.0 && outside.y > 0.0)
        coverage = clamp(radius - length(outside) + 0.5, 0.0, 1.0);
    fragColor = texture(_MainTex, uv) * color;
    fragColor.a *= coverage * texture(_GUIClipTexture, clipUV).a;
}
#endif
