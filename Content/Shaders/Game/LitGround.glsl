#version 300 es
// The game's lit ground: its picture times the colour, lit by the main
// directional light (none: black), the object's ambient and folded lights
// from its spherical harmonics and, with VERTEXLIGHT_ON, up to four point
// lights per vertex, faded into the fog colour by the fog keyword's fog of
// its depth from the camera.
// The light and the fog are found per vertex (the game's flat-shaded look needs
// no more); with a shadow keyword the main light is shadowed per pixel by its
// shadow map (SHADOWS_DEPTH) or the camera's screen-space shadow mask
// (SHADOWS_SCREEN), the shadow fading out towards the shadow distance.
#ifdef VERTEX
#include "Game/LitVertex.glsl"
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    LitVertex(fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0),
              normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz));
}
#endif
#ifdef FRAGMENT
precision highp float;
#include "Game/LitFragment.glsl"
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 light = mainLight * MainLightShadow() + otherLight;
    fragColor = vec4(mix(fenra_FogColor.rgb, albedo.rgb * light, fogVisibility), albedo.a);
}
#endif
