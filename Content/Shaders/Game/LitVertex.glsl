// The vertex head of the game's lit shaders: the light and the fog found per vertex.
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_MatrixV;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
#include "FourVertexLights.glsl"
out highp vec3 mainLight;
out highp vec3 otherLight;
out highp float fogVisibility;
out highp float fogDepth;
out highp vec3 worldPosition;
out highp vec4 clipPosition;
#include "FogVisibility.glsl"
#include "SphericalHarmonics.glsl"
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
// The lit vertex at its world position, with its normal: its clip position, its fog and its light.
void LitVertex(highp vec4 world, highp vec3 normal)
{
    gl_Position = fenra_MatrixVP * world;
    worldPosition = world.xyz;
    clipPosition = gl_Position;
    fogDepth = -(fenra_MatrixV * world).z;
    fogVisibility = FogVisibility(fogDepth);
    Light(world.xyz, normal);
}
