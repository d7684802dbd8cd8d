#version 300 es
// Whatever cannot be drawn as it should is drawn magenta.
#ifdef VERTEX
#include "ObjectPositionVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main()
{
    fragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
