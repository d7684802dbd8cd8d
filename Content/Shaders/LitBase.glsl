#version 300 es
// The lit surface's base pass: the colour lit by the main directional light
// (none: black); the additive pass adds each further light.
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
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
in highp vec3 worldNormal;
out vec4 fragColor;
void main()
{
    float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse, _Color.a);
}
#endif
