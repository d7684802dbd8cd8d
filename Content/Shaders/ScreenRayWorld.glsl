// The fragment head of a pass over the scene's depth (ScreenRayVertex.glsl): the depth, the
// screen and the camera, and each pixel's world position from the depth along its ray.
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _DeferredDepthParams;
uniform highp mat4 fenra_CameraToWorld;
in highp vec3 ray;
out vec4 fragColor;
// The world position at the pixel (uv across the screen) and its distance along the view axis: the
// depth buffer through the projection the device drew with, clip depth, then eye depth.
vec3 WorldFromDepth(vec2 uv, out float eyeDepth)
{
    float depth = texture(_CameraDepthTexture, uv).r;
    float clip = depth * _DeferredDepthParams.x + _DeferredDepthParams.y;
    eyeDepth = _DeferredDepthParams.w / (clip + _DeferredDepthParams.z);
    vec2 along = ray.xy / -ray.z;
    return (fenra_CameraToWorld * vec4(along * eyeDepth, eyeDepth, 1.0)).xyz;
}
