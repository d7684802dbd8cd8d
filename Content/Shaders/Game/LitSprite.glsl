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
#include "Game/LitVertex.glsl"
uniform highp mat4 fenra_ObjectToWorld;
uniform lowp vec4 _Color;
uniform lowp vec4 _RendererColor;
uniform highp vec4 _Flip;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
void main()
{
    uv = in_TEXCOORD0;
    color = in_COLOR0 * _Color * _RendererColor;
    LitVertex(fenra_ObjectToWorld * vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.z, 1.0), vec3(0.0, 0.0, -1.0));
}
#endif
#ifdef FRAGMENT
precision highp float;
#include "Game/LitFragment.glsl"
uniform lowp sampler2D _MainTex;
in lowp vec4 color;
in highp vec2 uv;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * color;
    vec3 light = mainLight * MainLightShadow() + otherLight;
    fragColor = vec4(mix(fenra_FogColor.rgb, albedo.rgb * light, fogVisibility) * albedo.a, albedo.a);
}
#endif
