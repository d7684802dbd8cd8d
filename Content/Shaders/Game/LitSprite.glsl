#version 300 es
// The game's lit sprites: the texel times the vertex, renderer and material
// colours, lit as a face turned to the camera (the game camera looks along +z)
// by the main directional light, the object's spherical harmonics and, with
// VERTEXLIGHT_ON, up to four point lights per vertex, faded into the fog
// colour by the fog keyword's fog of its depth from the camera, premultiplied
// by its alpha.
// The light and the fog are found per vertex (the game's flat-shaded look needs
// no more); with a shadow keyword the main light is shadowed per pixel by its
// shadow map (SHADOWS_DEPTH) or the camera's screen-space shadow mask
// (SHADOWS_SCREEN), the shadow fading out towards the shadow distance.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform lowp vec4 _Color;
uniform lowp vec4 _RendererColor;
uniform highp vec4 _Flip;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_MatrixV;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 fenra_SHAr;
uniform highp vec4 fenra_SHAg;
uniform highp vec4 fenra_SHAb;
uniform highp vec4 fenra_SHBr;
uniform highp vec4 fenra_SHBg;
uniform highp vec4 fenra_SHBb;
uniform highp vec4 fenra_SHC;
// 1 in a gamma-space project: the SH holds linear light, which such a target takes back to gamma.
uniform mediump float fenra_GammaColorSpace;
uniform highp vec4 fenra_FogParams;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 fenra_4LightPosX0;
uniform highp vec4 fenra_4LightPosY0;
uniform highp vec4 fenra_4LightPosZ0;
uniform highp vec4 fenra_4LightAtten0;
uniform highp vec4 fenra_LightColor0;
uniform highp vec4 fenra_LightColor1;
uniform highp vec4 fenra_LightColor2;
uniform highp vec4 fenra_LightColor3;
#endif
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
out highp vec3 mainLight;
out highp vec3 otherLight;
out highp float fogVisibility;
out highp float fogDepth;
out highp vec3 worldPosition;
out highp vec4 clipPosition;
// How much of the vertex shows through the fog: 1 none, 0 only fog.
highp float FogVisibility(highp float depth)
{
#if defined(FOG_LINEAR)
    return clamp(depth * fenra_FogParams.z + fenra_FogParams.w, 0.0, 1.0);
#elif defined(FOG_EXP)
    return clamp(exp2(-fenra_FogParams.y * depth), 0.0, 1.0);
#elif defined(FOG_EXP2)
    highp float amount = fenra_FogParams.x * depth;
    return clamp(exp2(-amount * amount), 0.0, 1.0);
#else
    return 1.0;
#endif
}
highp vec3 SphericalHarmonics(highp vec3 n)
{
    highp vec4 first = vec4(n, 1.0);
    highp vec4 second = vec4(n.x * n.y, n.y * n.z, n.z * n.z, n.x * n.z);
    highp vec3 light = vec3(dot(fenra_SHAr, first), dot(fenra_SHAg, first), dot(fenra_SHAb, first));
    light += vec3(dot(fenra_SHBr, second), dot(fenra_SHBg, second), dot(fenra_SHBb, second));
    light += fenra_SHC.rgb * (n.x * n.x - n.y * n.y);
    light = max(light, vec3(0.0));
    if (fenra_GammaColorSpace > 0.5)
        light = mix(light * 12.92, 1.055 * pow(light, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), light));
    return light;
}
// The main light on the vertex, and the rest of its light: the spherical harmonics and, with VERTEXLIGHT_ON,
// each of four lights by the cosine to the surface over 1 + 25 d^2 / r^2.
void Light(highp vec3 world, highp vec3 normal)
{
    mainLight = _LightColor0.rgb * max(0.0, dot(normal, _WorldSpaceLightPos0.xyz));
    otherLight = SphericalHarmonics(normal);
#ifdef VERTEXLIGHT_ON
    highp vec4 toX = fenra_4LightPosX0 - world.x;
    highp vec4 toY = fenra_4LightPosY0 - world.y;
    highp vec4 toZ = fenra_4LightPosZ0 - world.z;
    highp vec4 squared = max(toX * toX + toY * toY + toZ * toZ, vec4(1e-6));
    highp vec4 cosine = max(vec4(0.0), (toX * normal.x + toY * normal.y + toZ * normal.z) * inversesqrt(squared));
    highp vec4 amount = cosine / (1.0 + squared * fenra_4LightAtten0);
    otherLight += fenra_LightColor0.rgb * amount.x + fenra_LightColor1.rgb * amount.y +
                  fenra_LightColor2.rgb * amount.z + fenra_LightColor3.rgb * amount.w;
#endif
}
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.z, 1.0);
    gl_Position = fenra_MatrixVP * world;
    worldPosition = world.xyz;
    clipPosition = gl_Position;
    uv = in_TEXCOORD0;
    color = in_COLOR0 * _Color * _RendererColor;
    fogDepth = -(fenra_MatrixV * world).z;
    fogVisibility = FogVisibility(fogDepth);
    Light(world.xyz, vec3(0.0, 0.0, -1.0));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 fenra_FogColor;
uniform lowp sampler2D _MainTex;
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp vec4 _LightShadowData;
#endif
#ifdef SHADOWS_DEPTH
uniform highp mat4 fenra_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
in lowp vec4 color;
in highp vec2 uv;
in highp vec3 mainLight;
in highp vec3 otherLight;
in highp float fogVisibility;
in highp float fogDepth;
in highp vec3 worldPosition;
in highp vec4 clipPosition;
out vec4 fragColor;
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
void main()
{
    vec4 albedo = texture(_MainTex, uv) * color;
    vec3 light = mainLight * MainLightShadow() + otherLight;
    fragColor = vec4(mix(fenra_FogColor.rgb, albedo.rgb * light, fogVisibility) * albedo.a, albedo.a);
}
#endif
