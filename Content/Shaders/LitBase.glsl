#version 300 es
// The lit surface's base pass: the colour lit by the main directional light
// (none: black), the object's ambient and folded lights from its spherical
// harmonics and, with VERTEXLIGHT_ON, up to four point lights per vertex;
// the additive pass adds each further pixel light. With a fog keyword the
// result fades to the fog colour by the fog of its depth from the camera.
// With a shadow keyword the main light is shadowed: by its shadow map
// (SHADOWS_DEPTH) or the camera's screen-space shadow mask (SHADOWS_SCREEN),
// the shadow fading out towards the shadow distance. With LIGHTMAP_ON the
// baked lightmap, sampled at the mesh's lightmap UVs, takes the place of the
// spherical harmonics; with DYNAMICLIGHTMAP_ON so does the realtime GI
// lightmap (RGB9e5 or RGBM texels), sampled at the same UVs in its atlas.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_MatrixV;
#include "FourVertexLights.glsl"
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)
in highp vec2 in_TEXCOORD1;
#endif
#ifdef LIGHTMAP_ON
uniform highp vec4 fenra_LightmapST;
out highp vec2 lightmapUV;
#endif
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 fenra_DynamicLightmapST;
out highp vec2 dynamicLightmapUV;
#endif
out highp vec3 worldNormal;
out highp vec3 vertexLight;
out highp float fogDepth;
out highp vec3 worldPosition;
out highp vec4 clipPosition;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    worldPosition = world.xyz;
    clipPosition = gl_Position;
    fogDepth = -(fenra_MatrixV * world).z;
    worldNormal = normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz);
    vertexLight = vec3(0.0);
#ifdef LIGHTMAP_ON
    lightmapUV = in_TEXCOORD1 * fenra_LightmapST.xy + fenra_LightmapST.zw;
#endif
#ifdef DYNAMICLIGHTMAP_ON
    dynamicLightmapUV = in_TEXCOORD1 * fenra_DynamicLightmapST.xy + fenra_DynamicLightmapST.zw;
#endif
#ifdef VERTEXLIGHT_ON
    // Each light: the cosine to the surface over 1 + 25 d^2 / r^2.
    highp vec4 toX = fenra_4LightPosX0 - world.x;
    highp vec4 toY = fenra_4LightPosY0 - world.y;
    highp vec4 toZ = fenra_4LightPosZ0 - world.z;
    highp vec4 squared = max(toX * toX + toY * toY + toZ * toZ, vec4(1e-6));
    highp vec4 cosine = max(vec4(0.0), (toX * worldNormal.x + toY * worldNormal.y + toZ * worldNormal.z) *
                                           inversesqrt(squared));
    highp vec4 amount = cosine / (1.0 + squared * fenra_4LightAtten0);
    vertexLight = fenra_LightColor0.rgb * amount.x + fenra_LightColor1.rgb * amount.y +
                  fenra_LightColor2.rgb * amount.z + fenra_LightColor3.rgb * amount.w;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 fenra_FogColor;
#ifdef LIGHTMAP_ON
uniform highp sampler2D fenra_Lightmap;
uniform highp vec4 fenra_Lightmap_HDR;
in highp vec2 lightmapUV;
// The lightmap's light: RGBM (w = 1) is range x alpha^exponent x colour, any other encoding range x colour.
vec3 BakedLight()
{
    vec4 texel = texture(fenra_Lightmap, lightmapUV);
    if (fenra_Lightmap_HDR.w > 0.5)
        return fenra_Lightmap_HDR.x * pow(texel.a, fenra_Lightmap_HDR.y) * texel.rgb;
    return fenra_Lightmap_HDR.x * texel.rgb;
}
#endif
#ifdef DYNAMICLIGHTMAP_ON
uniform highp sampler2D fenra_DynamicLightmap;
uniform highp vec4 fenra_DynamicLightmap_HDR;
in highp vec2 dynamicLightmapUV;
// The realtime lightmap's light: range x alpha^exponent x colour (an RGB9e5 texel's alpha is 1).
vec3 RealtimeLight()
{
    vec4 texel = texture(fenra_DynamicLightmap, dynamicLightmapUV);
    return fenra_DynamicLightmap_HDR.x * pow(texel.a, fenra_DynamicLightmap_HDR.y) * texel.rgb;
}
#endif
in highp vec3 worldNormal;
in highp vec3 vertexLight;
in highp float fogDepth;
in highp vec3 worldPosition;
in highp vec4 clipPosition;
out vec4 fragColor;
#include "MainLightShadow.glsl"
#include "FogVisibility.glsl"
#include "SphericalHarmonics.glsl"
void main()
{
    vec3 normal = normalize(worldNormal);
    float diffuse = max(0.0, dot(normal, _WorldSpaceLightPos0.xyz));
#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)
    vec3 indirect = vec3(0.0);
#ifdef LIGHTMAP_ON
    indirect += BakedLight();
#endif
#ifdef DYNAMICLIGHTMAP_ON
    indirect += RealtimeLight();
#endif
#else
    vec3 indirect = SphericalHarmonics(normal);
#endif
    vec3 light = _LightColor0.rgb * diffuse * MainLightShadow() + indirect + vertexLight;
    fragColor = vec4(mix(fenra_FogColor.rgb, _Color.rgb * light, FogVisibility(fogDepth)), _Color.a);
}
#endif
