#version 300 es
// One light of the light pre-pass, drawn as a full-screen quad or as the
// light's volume: each pixel's world position comes back from the scene depth
// along its camera-space ray, its normal and smoothness from the normals
// texture. The light's diffuse share goes into rgb and its specular share into
// alpha, as is with FENRA_HDR_ON (the light buffer adds), else as 2^-light
// (the buffer multiplies, and the final pass turns it back). With a shadow
// keyword the light is shadowed by its depth map, cube map or screen-space mask.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_MatrixV;
uniform highp mat4 fenra_CameraInvProjection;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
out highp vec3 ray;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    if (_LightAsQuad != 0.0)
    {
        highp vec4 far = fenra_CameraInvProjection * vec4(in_POSITION0.xy * 2.0 - 1.0, 1.0, 1.0);
        ray = far.xyz / far.w;
        ray /= -ray.z;
    }
    else
    {
        ray = (fenra_MatrixV * world).xyz;
    }
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _DeferredDepthParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 fenra_CameraToWorld;
uniform highp mat4 fenra_WorldToLight;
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
in highp vec3 ray;
out vec4 fragColor;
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
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).r;
    float clip = depth * _DeferredDepthParams.x + _DeferredDepthParams.y;
    float eyeDepth = _DeferredDepthParams.w / (clip + _DeferredDepthParams.z);
    vec2 along = ray.xy / -ray.z;
    vec3 world = (fenra_CameraToWorld * vec4(along * eyeDepth, eyeDepth, 1.0)).xyz;

    vec4 surface = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(surface.xyz * 2.0 - 1.0);
    vec3 toLight;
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
    attenuation *= LightShadow(world, eyeDepth, uv);
    float diffuse = max(0.0, dot(normal, toLight)) * attenuation;
    vec3 halfway = normalize(toLight + normalize(_WorldSpaceCameraPos - world));
    float specular = diffuse > 0.0 ? pow(max(0.0, dot(normal, halfway)), exp2(10.0 * surface.a + 1.0)) * attenuation : 0.0;
    vec4 light = vec4(_LightColor.rgb * diffuse, specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef FENRA_HDR_ON
    fragColor = light;
#else
    fragColor = exp2(-light);
#endif
}
#endif
