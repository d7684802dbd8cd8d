#version 300 es
// Turns the lighting target's 2^-light back into light over the pixels the
// G-buffer drew (the stencil leaves the background alone).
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
uniform highp sampler2D _LightBuffer;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    vec4 encoded = texture(_LightBuffer, uv);
    fragColor = vec4(-log2(max(encoded.rgb, vec3(1e-6))), 1.0);
}
#endif
