#version 300 es
// Sprites that a group fades together: the texel times the vertex, renderer
// and material colours, its alpha times the material's fade, premultiplied.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform lowp vec4 _RendererColor;
uniform highp vec4 _Flip;
uniform lowp vec4 _Color;
uniform lowp float _Fade;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
void main()
{
    highp vec4 position = vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.z, 1.0);
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * position);
    color = in_COLOR0 * _Color * _RendererColor;
    color.a *= _Fade;
    uv = in_TEXCOORD0;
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
    fragColor = texture(_MainTex, uv) * color;
    fragColor.rgb *= fragColor.a;
}
#endif
