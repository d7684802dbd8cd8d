#version 300 es
// The lit surface's light pre-pass final pass: its colour times the light
// buffer's diffuse light (as 2^-light unless FENRA_HDR_ON) and its ambient
// light from the object's spherical harmonics, plus the specular colour
// times the buffer's specular share.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldNormal;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    worldNormal = normalize((vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform highp vec4 fenra_SHAr;
uniform highp vec4 fenra_SHAg;
uniform highp vec4 fenra_SHAb;
uniform highp vec4 fenra_SHBr;
uniform highp vec4 fenra_SHBg;
uniform highp vec4 fenra_SHBb;
uniform highp vec4 fenra_SHC;
// 1 in a gamma-space project: the SH holds linear light, which such a target takes back to gamma.
uniform mediump float fenra_GammaColorSpace;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 SphericalHarmonics(vec3 n)
{
    vec4 first = vec4(n, 1.0);
    vec4 second = vec4(n.x * n.y, n.y * n.z, n.z * n.z, n.x * n.z);
    vec3 light = vec3(dot(fenra_SHAr, first), dot(fenra_SHAg, first), dot(fenra_SHAb, first));
    light += vec3(dot(fenra_SHBr, second), dot(fenra_SHBg, second), dot(fenra_SHBb, second));
    light += fenra_SHC.rgb * (n.x * n.x - n.y * n.y);
    light = max(light, vec3(0.0));
    if (fenra_GammaColorSpace > 0.5)
        light = mix(light * 12.92, 1.055 * pow(light, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), light));
    return light;
}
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
