#version 300 es
// The red channel of a depth texture written as the target's depth; no colour is
// written. Multisampled sources come resolved, so their blit shares this program.
#ifdef VERTEX
#include "TexturedVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
uniform highp sampler2D _MainTex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
    gl_FragDepth = texture(_MainTex, uv).r;
}
#endif
