#version 300 es
// The lit surface's G-buffer pass: the colour into the first target, no
// specular into the second, the world normal (0..1 per axis) into the third
// and the ambient light of the object's spherical harmonics into the
// lighting target, as 2^-light unless FENRA_HDR_ON (the lights multiply into it).
#ifdef VERTEX
#include "WorldNormalVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
in highp vec3 worldNormal;
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
#include "SphericalHarmonics.glsl"
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 ambient = _Color.rgb * SphericalHarmonics(n);
    albedo = vec4(_Color.rgb, 1.0);
    specular = _SpecColor;
    normal = vec4(n * 0.5 + 0.5, 1.0);
#ifdef FENRA_HDR_ON
    emission = vec4(ambient, 1.0);
#else
    emission = vec4(exp2(-ambient), 1.0);
#endif
}
#endif
