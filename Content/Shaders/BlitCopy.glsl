#version 300 es
// The source texture copied onto the target, times a colour.
#ifdef VERTEX
#include "TexturedVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * _Color;
}
#endif
