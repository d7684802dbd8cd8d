#version 300 es
// One horizontal blur pass: five samples the spread apart weighted 1 4 6 4 1 over 16.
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
uniform lowp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    vec2 step = vec2(_BlurOffsets.x, 0.0) / vec2(textureSize(_MainTex, 0));
    fragColor = (texture(_MainTex, uv - 2.0 * step) + 4.0 * texture(_MainTex, uv - step) + 6.0 * texture(_MainTex, uv) +
                 4.0 * texture(_MainTex, uv + step) + texture(_MainTex, uv + 2.0 * step)) / 16.0;
}
#endif
