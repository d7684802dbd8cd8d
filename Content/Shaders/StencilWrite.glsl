#version 300 es
// Marks the stencil only: the colour writes are off in its state.
#ifdef VERTEX
#include "ObjectPositionVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
}
#endif
