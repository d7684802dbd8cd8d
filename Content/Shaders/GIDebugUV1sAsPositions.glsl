#version 300 es
// A mesh drawn at its lightmap UVs (through the baked or the realtime scale and offset) in one colour.
#ifdef VERTEX
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 fenra_LightmapST;
uniform highp vec4 fenra_DynamicLightmapST;
uniform mediump float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    highp vec4 st = _StaticUV1 > 0.5 ? fenra_LightmapST : fenra_DynamicLightmapST;
    gl_Position = fenra_MatrixVP * vec4(in_TEXCOORD1 * st.xy + st.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
out vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
