#version 300 es
// One light of the light pre-pass, drawn as a full-screen quad or as the
// light's volume: each pixel's world position comes back from the scene depth
// along its camera-space ray, its normal and smoothness from the normals
// texture. The light's diffuse share goes into rgb and its specular share into
// alpha, as is with FENRA_HDR_ON (the light buffer adds), else as 2^-light
// (the buffer multiplies, and the final pass turns it back).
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
in highp vec3 ray;
out vec4 fragColor;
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
