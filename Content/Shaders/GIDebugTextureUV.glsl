#version 300 es
// A GI texture drawn flat: sampled through the scale and offset of its UV kind, decoded when it holds RGBM,
// and taken from linear light to the gamma target when asked.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 fenra_LightmapST;
uniform highp vec4 fenra_DynamicLightmapST;
uniform mediump float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    highp vec4 st = _StaticUV1 > 0.5 ? fenra_LightmapST : fenra_DynamicLightmapST;
    uv = in_TEXCOORD0 * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform mediump float _ConvertToLinearSpace;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv);
    vec3 colour = _Decode_HDR.x > 0.0 ? texel.rgb * (_Decode_HDR.x * pow(texel.a, _Decode_HDR.y)) : texel.rgb;
    if (_ConvertToLinearSpace > 0.5)
        colour = pow(max(colour, vec3(0.0)), vec3(1.0 / 2.2));
    fragColor = vec4(colour, 1.0);
}
#endif
