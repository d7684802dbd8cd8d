#include "Runtime/Shaders/Runtime/ShaderTimeValues.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/TimeManager.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kMinDelta = 0.005f;
constexpr float kMaxDelta = 0.2f;

void SetBuiltinVector(BuiltinParamValues& builtins, const char* name, const Vector4f& value)
{
    int index = 0;
    if (FindBuiltinVector(name, &index) && index < kBuiltinVectorCount)
        builtins.vectors[index] = value;
}
}  // namespace

void UpdateShaderTimeValues(float time)
{
    if (!IsGfxDeviceCreated())
        return;
    const TimeManager* timeManager = GetTimeManagerPtr();
    float t = time;
    if (t < 0.0f)
        t = timeManager != nullptr ? float(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    const float dt = std::clamp(timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f, kMinDelta, kMaxDelta);
    const float sdt =
        std::clamp(timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f, kMinDelta, kMaxDelta);

    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    SetBuiltinVector(builtins, "_Time", Vector4f(t / 20.0f, t, t * 2.0f, t * 3.0f));
    SetBuiltinVector(builtins, "_SinTime",
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(builtins, "_CosTime",
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    SetBuiltinVector(builtins, "_PiTime",
                     Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                              std::fmod(4.0f * t, kPi)));
    SetBuiltinVector(builtins, "fenra_DeltaTime", Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));
    builtins.changed = 1;
}
