#version 300 es
// One horizontal blur pass of the cheaper kernel: three samples the spread apart weighted 1 2 1 over 4.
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
    fragColor = (texture(_MainTex, uv - step) + 2.0 * texture(_MainTex, uv) + texture(_MainTex, uv + step)) / 4.0;
}
#endif
