#version 300 es
// The source texture copied onto the target, times a colour, with the depth
// read from the red channel of a depth texture.
#ifdef VERTEX
#include "TexturedVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform highp sampler2D _DepthTex;
uniform lowp vec4 _Color;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * _Color;
    gl_FragDepth = texture(_DepthTex, uv).r;
}
#endif
