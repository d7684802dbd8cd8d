#version 300 es
// The lit surface's additive pass: one point light (POINT), its falloff
// read from the light texture's alpha at the squared distance in light
// space, or one spot light (SPOT), its falloff read from the falloff texture
// and its cone from the cookie's alpha. In fog the light's share fades with
// the surface's visibility. With SHADOWS_CUBE the point light is shadowed by
// its cube map of distances to the nearest caster (over the light's range),
// with SHADOWS_DEPTH the spot light by its perspective depth map.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_MatrixV;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPosition;
out highp vec3 worldNormal;
out highp float fogDepth;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    fogDepth = -(fenra_MatrixV * world).z;
    worldPosition = world.xyz;
    worldNormal = normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp mat4 fenra_WorldToLight;
uniform highp sampler2D _LightTexture0;
#ifdef SPOT
uniform highp sampler2D _LightTextureB0;
#endif
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp samplerCube _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
uniform highp mat4 fenra_WorldToShadow0;
uniform highp vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
#endif
in highp vec3 worldPosition;
in highp vec3 worldNormal;
in highp float fogDepth;
out vec4 fragColor;
float LightShadow()
{
#ifdef SHADOWS_CUBE
    highp vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float distance = length(fromLight) * _LightPositionRange.w;
    float caster = texture(_ShadowMapTexture, fromLight).r;
    float shadow = distance - _LightProjectionParams.z * _LightPositionRange.w > caster ? _LightShadowData.x : 1.0;
    return mix(shadow, 1.0, clamp(fogDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = fenra_WorldToShadow0 * vec4(worldPosition, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
    return mix(shadow, 1.0, clamp(fogDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#else
    return 1.0;
#endif
}
float LightAttenuation()
{
#ifdef SPOT
    highp vec4 lightCoord = fenra_WorldToLight * vec4(worldPosition, 1.0);
    float cone = lightCoord.w > 0.0 ? texture(_LightTexture0, lightCoord.xy / lightCoord.w + 0.5).a : 0.0;
    return cone * texture(_LightTextureB0, vec2(dot(lightCoord.xyz, lightCoord.xyz), 0.5)).a;
#else
    highp vec3 lightCoord = (fenra_WorldToLight * vec4(worldPosition, 1.0)).xyz;
    return texture(_LightTexture0, vec2(dot(lightCoord, lightCoord), 0.5)).a;
#endif
}
#include "FogVisibility.glsl"
void main()
{
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * LightAttenuation() * LightShadow() * FogVisibility(fogDepth),
                     0.0);
}
#endif
