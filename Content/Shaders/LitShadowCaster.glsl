#version 300 es
// The lit surface's shadow caster: its depth seen from the light, pushed
// away by the light's depth bias and moved in along its normal by the
// normal bias; for a point light's cube faces (SHADOWS_CUBE) its distance
// to the light over the light's range.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 fenra_LightShadowBias;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPosition;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
#ifndef SHADOWS_CUBE
    if (fenra_LightShadowBias.z != 0.0)
    {
        highp vec3 normal = normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz);
        highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w);
        highp float cosine = dot(normal, toLight);
        world.xyz -= normal * (fenra_LightShadowBias.z * sqrt(max(0.0, 1.0 - cosine * cosine)));
    }
#endif
    worldPosition = world.xyz;
    gl_Position = fenra_MatrixVP * world;
#ifndef SHADOWS_CUBE
    gl_Position.z += fenra_LightShadowBias.x;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
#endif
in highp vec3 worldPosition;
out vec4 fragColor;
void main()
{
#ifdef SHADOWS_CUBE
    fragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * _LightPositionRange.w);
#else
    fragColor = vec4(0.0);
#endif
}
#endif
