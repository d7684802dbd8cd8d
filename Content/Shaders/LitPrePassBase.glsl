#version 300 es
// The lit surface's light pre-pass base pass: its world normal (0..1 per
// axis) and its smoothness (the specular colour's alpha) into the normals
// texture, which the lights read.
#ifdef VERTEX
#include "WorldNormalVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _SpecColor;
in highp vec3 worldNormal;
out vec4 fragColor;
void main()
{
    fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, _SpecColor.a);
}
#endif
