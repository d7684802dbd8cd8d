#version 300 es
// The lit surface's light pre-pass base pass: its world normal (0..1 per
// axis) and its smoothness (the specular colour's alpha) into the normals
// texture, which the lights read.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldNormal;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    worldNormal = normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _SpecColor;
in highp vec3 worldNormal;
out vec4 fragColor;
void main()
{
    fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, _SpecColor.a);
}
#endif
