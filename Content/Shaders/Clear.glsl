#version 300 es
// A quad in the clear colour; each pass writes the colour, depth and stencil its index names.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 color;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    color = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 color;
out vec4 fragColor;
void main()
{
    fragColor = color;
}
#endif
