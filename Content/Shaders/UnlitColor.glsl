#version 300 es
// One colour, unlit.
#ifdef VERTEX
#ifdef INSTANCING_ON
#ifndef FENRA_RUNTIME_INSTANCING_ARRAY_SIZE
#define FENRA_RUNTIME_INSTANCING_ARRAY_SIZE 2
#endif
// Per instance: the engine's transform pair.
struct FenraInstance
{
    highp mat4 fenra_ObjectToWorldArray;
    highp mat4 fenra_WorldToObjectArray;
};
layout(std140) uniform FenraInstancing_PerDraw0
{
    FenraInstance fenra_Instances[FENRA_RUNTIME_INSTANCING_ARRAY_SIZE];
};
uniform highp int fenra_BaseInstanceID;
#define FENRA_INSTANCE fenra_Instances[fenra_BaseInstanceID + gl_InstanceID]
#define FENRA_OBJECT_TO_WORLD FENRA_INSTANCE.fenra_ObjectToWorldArray
#else
uniform highp mat4 fenra_ObjectToWorld;
#define FENRA_OBJECT_TO_WORLD fenra_ObjectToWorld
#endif
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = fenra_MatrixVP * (FENRA_OBJECT_TO_WORLD * vec4(in_POSITION0.xyz, 1.0));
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
