#version 300 es
// One colour, unlit.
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
uniform lowp vec4 _Color;
out vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
