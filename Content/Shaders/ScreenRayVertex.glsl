// The vertex stage of a pass over the scene's depth, drawn as a full-screen quad (_LightAsQuad set)
// or as a volume: `ray` is the camera-space ray through the pixel, from the quad's viewport corner
// at depth 1, or the volume's own view position.
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp mat4 fenra_MatrixV;
uniform highp mat4 fenra_CameraInvProjection;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
out highp vec3 ray;
void main()
{
    highp vec4 world = fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = fenra_MatrixVP * world;
    if (_LightAsQuad != 0.0)
    {
        highp vec4 far = fenra_CameraInvProjection * vec4(in_POSITION0.xy * 2.0 - 1.0, 1.0, 1.0);
        ray = far.xyz / far.w;
        ray /= -ray.z;
    }
    else
    {
        ray = (fenra_MatrixV * world).xyz;
    }
}
