#version 300 es
// The shadows laid on the terrain's lip, drawn over the ground and under the
// sprites: the lighting's silhouette colour, flat, where the texture at the
// vertex's coordinate is not clear (the shade's left column is clear, so that
// a hidden part draws nothing; a sprite sheet gives its pictures' shapes),
// premultiplied by its alpha. The stencil's top bit marks a shaded pixel, so
// that overlapping parts shade it once.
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
uniform lowp vec4 _SilhouetteColor;
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    float alpha = _SilhouetteColor.a * texture(_MainTex, uv).a;
    if (alpha <= 0.0)
        discard;
    fragColor = vec4(_SilhouetteColor.rgb * alpha, alpha);
}
#endif
