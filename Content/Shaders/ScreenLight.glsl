// The fragment head of one light drawn over the scene's depth (the deferred and the pre-pass
// lights): the light's uniforms and how much of it reaches each pixel's world position.
#include "ScreenRayWorld.glsl"
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 fenra_WorldToLight;
#include "ShadowUniforms.glsl"
// How much of the light reaches the point: 1 - strength in full shadow (by
// the light's depth map, its cube map or a directional light's screen-space
// mask), the shadow fading out towards the shadow distance.
float LightShadow(vec3 world, float eyeDepth, vec2 uv)
{
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN) || defined(SHADOWS_CUBE)
#if defined(SHADOWS_DEPTH)
    highp vec4 coord = fenra_WorldToShadow0 * vec4(world, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, uv).r;
#else
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    float caster = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - _LightProjectionParams.z * _LightPositionRange.w > caster
                       ? _LightShadowData.x
                       : 1.0;
#endif
    return mix(shadow, 1.0, clamp(eyeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#else
    return 1.0;
#endif
}
// The direction from the point to the light, and how much of the light arrives there: its falloff
// (a directional light's cookie), a spot light's cookie and the shadow.
float LightAttenuation(vec3 world, float eyeDepth, vec2 uv, out vec3 toLight)
{
    float attenuation = 1.0;
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    toLight = -_LightDir.xyz;
#ifdef DIRECTIONAL_COOKIE
    attenuation = texture(_LightTexture0, (fenra_WorldToLight * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 offset = _LightPos.xyz - world;
    toLight = normalize(offset);
    attenuation = texture(_LightTextureB0, vec2(dot(offset, offset) * _LightPos.w, 0.5)).a;
#ifdef SPOT
    vec4 cookie = fenra_WorldToLight * vec4(world, 1.0);
    attenuation *= cookie.w > 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#endif
    return attenuation * LightShadow(world, eyeDepth, uv);
}
