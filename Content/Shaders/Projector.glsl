#version 300 es
// A projector's texture, tinted, on the receivers inside its frustum; nothing outside it.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_Projector;
uniform highp mat4 fenra_ProjectorClip;
in highp vec4 in_POSITION0;
out highp vec4 projected;
out highp float depth;
void main()
{
    highp vec4 position = vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * position);
    projected = fenra_Projector * position;
    depth = (fenra_ProjectorClip * position).x;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _ShadowTex;
in highp vec4 projected;
in highp float depth;
out vec4 fragColor;
void main()
{
    highp vec2 uv = projected.xy / projected.w;
    if (projected.w <= 0.0 || depth < 0.0 || depth > 1.0 || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        discard;
    fragColor = texture(_ShadowTex, uv) * _Color;
}
#endif
