#version 300 es
// The screen-space shadow mask: per pixel the camera's depth gives the
// surface's position along the pixel's view ray; the cascade its view depth
// falls in gives its place in the directional light's cascaded shadow map;
// the mask holds how much of the light reaches it (1 - strength in shadow),
// the shadow fading out towards the shadow distance.
#ifdef VERTEX
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_ObjectToWorld;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec3 in_TEXCOORD1;
out highp vec2 screenUV;
out highp vec3 farRay;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    screenUV = in_TEXCOORD0;
    farRay = in_TEXCOORD1;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 fenra_OrthoParams;
uniform highp mat4 fenra_CameraToWorld;
uniform highp mat4 fenra_WorldToShadow0;
uniform highp mat4 fenra_WorldToShadow1;
uniform highp mat4 fenra_WorldToShadow2;
uniform highp mat4 fenra_WorldToShadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
in highp vec2 screenUV;
in highp vec3 farRay;
out vec4 fragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, screenUV).r;
    float nearPlane = _ProjectionParams.y;
    float farPlane = _ProjectionParams.z;
    bool orthographic = fenra_OrthoParams.w > 0.5;
    // An orthographic camera's stored depth runs linearly from near to far (reversed on some devices);
    // _ZBufferParams already holds the reversal for a perspective one.
#ifdef FENRA_REVERSED_Z
    float linearDepth = 1.0 - depth;
#else
    float linearDepth = depth;
#endif
    float eyeDepth = orthographic ? mix(nearPlane, farPlane, linearDepth) : 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 view = orthographic ? vec3(farRay.xy, eyeDepth) : farRay * (eyeDepth / farPlane);
    vec4 world = fenra_CameraToWorld * vec4(view, 1.0);
    vec4 weights = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
    vec4 coord = (fenra_WorldToShadow0 * world) * weights.x + (fenra_WorldToShadow1 * world) * weights.y +
                 (fenra_WorldToShadow2 * world) * weights.z + (fenra_WorldToShadow3 * world) * weights.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz));
    shadow = mix(shadow, 1.0, clamp(eyeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    fragColor = vec4(shadow);
}
#endif
