#version 300 es
// The camera's motion vectors: each pixel's surface, found from the depth
// texture through this frame's view-projection, under the previous frame's
// view-projection, in viewport units. Also writes the depth it read, for the
// object pass that follows when the target has a depth buffer of its own.
#ifdef VERTEX
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_ObjectToWorld;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 screenUV;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    screenUV = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 _NonJitteredVP;
uniform highp mat4 _PreviousVP;
// Stored depth to clip depth: scale, offset.
uniform highp vec4 _DepthToClip;
in highp vec2 screenUV;
out vec4 fragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, screenUV).r;
    vec4 clip = vec4(screenUV * 2.0 - 1.0, depth * _DepthToClip.x + _DepthToClip.y, 1.0);
    vec4 world = inverse(_NonJitteredVP) * clip;
    vec4 previous = _PreviousVP * (world / world.w);
    fragColor = vec4((clip.xy - previous.xy / previous.w) * 0.5, 0.0, 1.0);
    gl_FragDepth = depth;
}
#endif
