#version 300 es
// A mirror: the renderer's reflection probe along the reflected view direction, decoded and tinted.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPosition;
out highp vec3 worldNormal;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    worldPosition = world.xyz;
    worldNormal = normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform highp vec3 _WorldSpaceCameraPos;
uniform lowp samplerCube fenra_SpecCube0;
uniform highp vec4 fenra_SpecCube0_HDR;
in highp vec3 worldPosition;
in highp vec3 worldNormal;
out vec4 fragColor;
void main()
{
    highp vec3 view = normalize(worldPosition - _WorldSpaceCameraPos);
    highp vec3 direction = reflect(view, normalize(worldNormal));
    vec4 probe = textureLod(fenra_SpecCube0, direction, 0.0);
    float alpha = fenra_SpecCube0_HDR.w * (probe.a - 1.0) + 1.0;
    vec3 decoded = fenra_SpecCube0_HDR.x * pow(alpha, fenra_SpecCube0_HDR.y) * probe.rgb;
    fragColor = vec4(decoded * _Color.rgb, 1.0);
}
#endif
