#version 300 es
// An object's motion vectors: where its surface is now less where it was in
// the previous frame (its previous world matrix under the previous
// view-projection), in viewport units; none when the object is forced to no
// motion. Drawn over the scene's depth, pulled toward the camera by the
// depth bias.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 _NonJitteredVP;
uniform highp mat4 _PreviousVP;
uniform highp mat4 _PreviousM;
uniform highp float _MotionVectorDepthBias;
in highp vec4 in_POSITION0;
out highp vec4 currentClip;
out highp vec4 previousClip;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    gl_Position.z += _MotionVectorDepthBias * gl_Position.w;
    currentClip = _NonJitteredVP * world;
    previousClip = _PreviousVP * (_PreviousM * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp float _ForceNoMotion;
in highp vec4 currentClip;
in highp vec4 previousClip;
out vec4 fragColor;
void main()
{
    vec2 motion = (currentClip.xy / currentClip.w - previousClip.xy / previousClip.w) * 0.5;
    fragColor = vec4(_ForceNoMotion > 0.5 ? vec2(0.0) : motion, 0.0, 1.0);
}
#endif
