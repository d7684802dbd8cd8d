// The fragment head of the game's lit shaders (Game/LitVertex.glsl): the light and the fog of the
// vertices, the main light's shadow and the fog colour.
uniform highp vec4 fenra_FogColor;
in highp vec3 mainLight;
in highp vec3 otherLight;
in highp float fogVisibility;
in highp float fogDepth;
in highp vec3 worldPosition;
in highp vec4 clipPosition;
out vec4 fragColor;
#include "MainLightShadow.glsl"
