#version 300 es
// Vertex colours times a tint, blended, culled and depth-tested as the material's properties say.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 color;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    color = in_COLOR0 * _Color;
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
