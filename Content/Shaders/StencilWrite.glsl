#version 300 es
// Draws no colour (the colour writes are off in its state): a pass that marks
// only the stencil or the depth.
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
