// The fog of the fog keyword (linear, exponential or squared exponential) by the depth from the camera.
uniform highp vec4 fenra_FogParams;
// How much of the surface shows through the fog: 1 none, 0 only fog.
float FogVisibility(float depth)
{
#if defined(FOG_LINEAR)
    return clamp(depth * fenra_FogParams.z + fenra_FogParams.w, 0.0, 1.0);
#elif defined(FOG_EXP)
    return clamp(exp2(-fenra_FogParams.y * depth), 0.0, 1.0);
#elif defined(FOG_EXP2)
    float amount = fenra_FogParams.x * depth;
    return clamp(exp2(-amount * amount), 0.0, 1.0);
#else
    return 1.0;
#endif
}
