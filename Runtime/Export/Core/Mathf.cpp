#include "Runtime/Export/Core/Mathf.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
float Mathf::Min(orrery::ArrayOf<float>* values)
{
    const int32_t count = orrery::NullCheck(values)->GetLength();
    if (count == 0)
        return 0.0f;
    float result = (*values)[0];
    for (int32_t i = 1; i < count; ++i)
        if ((*values)[i] < result)
            result = (*values)[i];
    return result;
}

float Mathf::Max(orrery::ArrayOf<float>* values)
{
    const int32_t count = orrery::NullCheck(values)->GetLength();
    if (count == 0)
        return 0.0f;
    float result = (*values)[0];
    for (int32_t i = 1; i < count; ++i)
        if ((*values)[i] > result)
            result = (*values)[i];
    return result;
}

float Mathf::Log(float f, float p)
{
    const double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    return static_cast<float>(quotient == 0.0 ? 0.0 : quotient);
}

float Mathf::SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    target = current - change;
    const float temp = (*currentVelocity + omega * change) * deltaTime;
    float output = target + (change + temp) * e;
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        *currentVelocity = deltaTime != 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    else
        *currentVelocity = (*currentVelocity - omega * temp) * e;
    return output;
}

float Mathf::GammaToLinearSpace(float value)
{
    static orrery::InternalCall<float(float)> s_Call("FenraEngine.Mathf::GammaToLinearSpace(System.Single)");
    return s_Call(value);
}

float Mathf::PerlinNoise(float x, float y)
{
    static orrery::InternalCall<float(float, float)> s_Call("FenraEngine.Mathf::PerlinNoise(System.Single,System.Single)");
    return s_Call(x, y);
}
}
