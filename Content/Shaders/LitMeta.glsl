#version 300 es
// The meta pass of the realtime GI: the surface laid out over its lightmap
// UVs (moved by the baked or the realtime lightmap's scale-offset, as
// fenra_MetaVertexControl chooses) writes its albedo (x of
// fenra_MetaFragmentControl), boosted and capped, or its emission (y).
#ifdef VERTEX
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 fenra_LightmapST;
uniform highp vec4 fenra_DynamicLightmapST;
uniform highp vec4 fenra_MetaVertexControl;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    highp vec4 scaleOffset = fenra_MetaVertexControl.x > 0.5 ? fenra_LightmapST : fenra_DynamicLightmapST;
    highp vec2 texel = in_TEXCOORD1 * scaleOffset.xy + scaleOffset.zw;
    gl_Position = fenra_MatrixVP * vec4(texel, 0.0, 1.0) + vec4(0.0, 0.0, in_POSITION0.z * 1e-9, 0.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
uniform highp vec4 fenra_MetaFragmentControl;
uniform highp float fenra_OneOverOutputBoost;
uniform highp float fenra_MaxOutputValue;
out vec4 fragColor;
void main()
{
    if (fenra_MetaFragmentControl.x > 0.5)
    {
        vec3 albedo = pow(clamp(_Color.rgb, 0.0, 1.0), vec3(fenra_OneOverOutputBoost));
        fragColor = vec4(clamp(albedo, vec3(0.0), vec3(fenra_MaxOutputValue)), 1.0);
    }
    else
    {
        fragColor = vec4(_EmissionColor.rgb * fenra_MetaFragmentControl.y, 1.0);
    }
}
#endif
