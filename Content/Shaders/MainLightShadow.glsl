// The main light's shadow at the surface, by its shadow map (SHADOWS_DEPTH) or the camera's
// screen-space shadow mask (SHADOWS_SCREEN), fading out towards the shadow distance; the including
// text declares the surface's worldPosition, clipPosition and fogDepth.
#include "ShadowUniforms.glsl"
// How much of the main light reaches the surface: 1 all, 1 - strength in full shadow.
float MainLightShadow()
{
#if defined(SHADOWS_DEPTH)
    highp vec4 coord = fenra_WorldToShadow0 * vec4(worldPosition, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, clipPosition.xy / clipPosition.w * 0.5 + 0.5).r;
#else
    float shadow = 1.0;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
    shadow = mix(shadow, 1.0, clamp(fogDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    return shadow;
}
