#version 300 es
// One light of the light pre-pass, drawn as a full-screen quad or as the
// light's volume: each pixel's world position comes back from the scene depth
// along its camera-space ray, its normal and smoothness from the normals
// texture. The light's diffuse share goes into rgb and its specular share into
// alpha, as is with FENRA_HDR_ON (the light buffer adds), else as 2^-light
// (the buffer multiplies, and the final pass turns it back). With a shadow
// keyword the light is shadowed by its depth map, cube map or screen-space mask.
#ifdef VERTEX
#include "ScreenRayVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
#include "ScreenLight.glsl"
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec3 _WorldSpaceCameraPos;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth;
    vec3 world = WorldFromDepth(uv, eyeDepth);
    vec4 surface = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(surface.xyz * 2.0 - 1.0);
    vec3 toLight;
    float attenuation = LightAttenuation(world, eyeDepth, uv, toLight);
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
