#version 300 es
// Marks the stencil only: the colour writes are off in its state.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
}
#endif
