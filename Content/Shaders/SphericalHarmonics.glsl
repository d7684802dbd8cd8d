// The object's ambient and folded lights from its spherical harmonics, in the direction n.
uniform highp vec4 fenra_SHAr;
uniform highp vec4 fenra_SHAg;
uniform highp vec4 fenra_SHAb;
uniform highp vec4 fenra_SHBr;
uniform highp vec4 fenra_SHBg;
uniform highp vec4 fenra_SHBb;
uniform highp vec4 fenra_SHC;
// 1 in a gamma-space project: the SH holds linear light, which such a target takes back to gamma.
uniform mediump float fenra_GammaColorSpace;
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
