#version 300 es
// The source texture written into a target of another format.
#ifdef VERTEX
#include "TexturedVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv);
}
#endif
