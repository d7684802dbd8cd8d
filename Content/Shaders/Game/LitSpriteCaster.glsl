#version 300 es
// The lit sprites' shadow caster: the sprite's depth seen from the light,
// pushed away by the light's depth bias, where its picture is at least half
// opaque.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 fenra_LightShadowBias;
uniform highp vec4 _Flip;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp float alpha;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.z, 1.0));
    gl_Position.z += fenra_LightShadowBias.x;
    alpha = in_COLOR0.a;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _RendererColor;
in lowp float alpha;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    if (texture(_MainTex, uv).a * alpha * _Color.a * _RendererColor.a < 0.5)
        discard;
    fragColor = vec4(0.0);
}
#endif
