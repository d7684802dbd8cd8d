/*
 * Computes the falloff over three ranges of t, with a fade factor of 1 where the fade starts and 0
 * at t = 1.
 */
#include "Runtime/Graphics/LightAttenuation.h"

float LightAttenuation(float t)
{
    // The single-precision number next above 0.64.
    constexpr float kFadeStart = 0.64000005f;
    const float attenuation = 1.0f / (1.0f + 25.0f * t);
    if (t < kFadeStart)
        return attenuation;
    if (t > 1.0f)
        return 0.0f;
    return attenuation * ((t - kFadeStart) / -0.35999995f + 1.0f);
}
