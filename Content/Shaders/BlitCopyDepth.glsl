#version 300 es
// A depth texture copied onto the target: its depth as the red channel and as the depth.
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
    highp float depth = texture(_MainTex, uv).r;
    fragColor = vec4(depth, depth, depth, 1.0);
    gl_FragDepth = depth;
}
#endif
