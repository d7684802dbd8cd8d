#version 300 es
// The camera's depth-normals texture, drawn over each opaque object: its
// view-space normal in two stereographic components and its linear depth
// over the far plane in two bytes.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_WorldToObject;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_WorldToCamera;
uniform highp vec4 _ProjectionParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 viewNormal;
out highp float linearDepth;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    highp vec3 worldNormal = (vec4(in_NORMAL0, 0.0) * fenra_WorldToObject).xyz;
    viewNormal = mat3(fenra_WorldToCamera) * worldNormal;
    viewNormal.z = -viewNormal.z;
    linearDepth = (fenra_WorldToCamera * world).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 viewNormal;
in highp float linearDepth;
out vec4 fragColor;
void main()
{
    vec3 normal = normalize(viewNormal);
    vec2 encoded = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    float depth = clamp(linearDepth, 0.0, 1.0);
    vec2 depthBytes = fract(vec2(1.0, 255.0) * depth);
    depthBytes.x -= depthBytes.y / 255.0;
    fragColor = vec4(encoded, depth >= 1.0 ? vec2(1.0, 0.0) : depthBytes);
}
#endif
