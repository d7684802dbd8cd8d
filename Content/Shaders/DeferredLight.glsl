#version 300 es
// One light over the G-buffer, drawn as a full-screen quad or as the light's
// volume: each pixel's world position comes back from the scene depth along
// its camera-space ray (from the quad's viewport corner, or the volume's own
// view position), and the surface's colour and normal from the G-buffer. The light's share goes out as is when the lighting target
// adds (_DstBlend one, high range), else as 2^-light, which the target
// multiplies in and the final pass turns back. With a shadow keyword the
// light is shadowed by its depth map, cube map or screen-space mask.
#ifdef VERTEX
#include "ScreenRayVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
#include "ScreenLight.glsl"
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp float _DstBlend;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth;
    vec3 world = WorldFromDepth(uv, eyeDepth);
    vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec3 toLight;
    float attenuation = LightAttenuation(world, eyeDepth, uv, toLight);
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, toLight)) * attenuation;
    fragColor = _DstBlend == 1.0 ? vec4(light, 0.0) : vec4(exp2(-light), 1.0);
}
#endif
