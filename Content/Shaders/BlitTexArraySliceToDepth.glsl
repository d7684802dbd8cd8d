#version 300 es
// The red channel of one slice of a depth texture array written as the target's depth.
// Multisampled sources come resolved, so their blit shares this program.
#ifdef VERTEX
#include "TexturedVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
uniform highp sampler2DArray _MainTex;
uniform highp float _ArraySliceIndex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
    gl_FragDepth = texture(_MainTex, vec3(uv, _ArraySliceIndex)).r;
}
#endif
