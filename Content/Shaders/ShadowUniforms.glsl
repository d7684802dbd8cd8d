// The shadow of the light being drawn: its fade and strength, and its depth map, screen-space mask or cube map.
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
#endif
#ifdef SHADOWS_DEPTH
uniform highp mat4 fenra_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightProjectionParams;
uniform highp samplerCube _ShadowMapTexture;
#endif
