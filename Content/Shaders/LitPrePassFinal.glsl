#version 300 es
// The lit surface's light pre-pass final pass: its colour times the light
// buffer's diffuse light (as 2^-light unless FENRA_HDR_ON) and its ambient
// light from the object's spherical harmonics, plus the specular colour
// times the buffer's specular share.
#ifdef VERTEX
#include "WorldNormalVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
in highp vec3 worldNormal;
out vec4 fragColor;
#include "SphericalHarmonics.glsl"
void main()
{
    vec4 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy);
#ifndef FENRA_HDR_ON
    light = -log2(max(light, vec4(1e-6)));
#endif
    vec3 color = _Color.rgb * (light.rgb + SphericalHarmonics(normalize(worldNormal))) + _SpecColor.rgb * light.a;
    fragColor = vec4(color, _Color.a);
}
#endif
