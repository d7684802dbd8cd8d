#version 300 es
// One reflection probe (or the default reflection) over the G-buffer, drawn
// as a full-screen quad or as the probe's blended box: each pixel's world
// position comes back from the scene depth along its camera-space ray, the
// probe's cube is read along the reflected view (box-projected when the
// probe asks), times the surface's specular colour; alpha fades the probe
// out over its blend distance outside its box.
#ifdef VERTEX
#include "ScreenRayVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
#include "ScreenRayWorld.glsl"
uniform highp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp samplerCube fenra_SpecCube0;
uniform highp vec4 fenra_SpecCube0_HDR;
uniform highp vec4 fenra_SpecCube0_BoxMin;
uniform highp vec4 fenra_SpecCube0_BoxMax;
uniform highp vec4 fenra_SpecCube0_ProbePosition;
uniform highp vec4 fenra_SpecCube1_ProbePosition;
uniform highp vec3 _WorldSpaceCameraPos;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth;
    vec3 world = WorldFromDepth(uv, eyeDepth);

    vec4 specular = texture(_CameraGBufferTexture1, uv);
    vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec3 direction = reflect(normalize(world - _WorldSpaceCameraPos), normal);
    if (fenra_SpecCube0_ProbePosition.w > 0.0)
    {
        vec3 toMax = (fenra_SpecCube0_BoxMax.xyz - world) / direction;
        vec3 toMin = (fenra_SpecCube0_BoxMin.xyz - world) / direction;
        vec3 exits = mix(toMin, toMax, greaterThan(direction, vec3(0.0)));
        direction = world + direction * min(min(exits.x, exits.y), exits.z) - fenra_SpecCube0_ProbePosition.xyz;
    }
    vec4 probe = textureLod(fenra_SpecCube0, direction, 0.0);
    float alpha = fenra_SpecCube0_HDR.w * (probe.a - 1.0) + 1.0;
    vec3 reflected = fenra_SpecCube0_HDR.x * pow(alpha, fenra_SpecCube0_HDR.y) * probe.rgb;
    vec3 outside = max(fenra_SpecCube0_BoxMin.xyz - world, world - fenra_SpecCube0_BoxMax.xyz);
    float weight = clamp(1.0 - max(max(outside.x, outside.y), outside.z) / fenra_SpecCube1_ProbePosition.w, 0.0, 1.0);
    fragColor = vec4(reflected * specular.rgb, weight);
}
#endif
