/*
 * Gives the platform layer its player settings and works out the scale at which views are created.
 * ComputeMainScreenScale passes the host screen's scale to ComputeScreenScale, which asks for a
 * fixed-DPI scale and falls back to the native one. The arithmetic sits in FixedDPIScaleFactor,
 * which depends on its arguments alone; a negative result means that no fixed scale applies.
 */
#include "Classes/PlatformSettings.h"

#include <cmath>

#include "Classes/GLESContexts.h"
#include "Platform/Host/HostScreen.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
constexpr int kResolutionScalingFixedDPI = 1;

const PlayerSettingsValues& GetPlayerSettingsValues()
{
    // Static because a reference to it is returned and must outlive the call.
    static const PlayerSettingsValues defaults;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->GetValues() : defaults;
}

float GetQualityFixedDPIFactor()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality levels there is no current one to read, so a default-built level supplies
    // the factor.
    if (quality == nullptr || quality->GetLevels().empty())
        return QualitySetting().resolutionScalingFixedDPIFactor;
    return quality->GetCurrent().resolutionScalingFixedDPIFactor;
}
}

bool GetUseOSAutorotation()
{
    return GetPlayerSettingsValues().useOSAutorotation;
}

int GetAccelerometerFrequency()
{
    return GetPlayerSettingsValues().accelerometerFrequency;
}

int GetBackgroundBehavior()
{
    return GetPlayerSettingsValues().iosAppInBackgroundBehavior;
}

int GetRenderingAPIForDevice()
{
    return FenraSelectedRenderingAPI();
}

void WaitForGfxDeviceIdle()
{
    // Tested first because GetGfxDevice needs a device to refer to.
    if (IsGfxDeviceCreated())
        GetGfxDevice().FinishCommands();
}

float FixedDPIScaleFactor(int scalingMode, int targetPixelDensity, float qualityFactor, float screenDPI,
                          float nativeScale)
{
    if (scalingMode != kResolutionScalingFixedDPI || targetPixelDensity <= 0)
        return -1.0f;
    const float target = static_cast<float>(targetPixelDensity) * qualityFactor;
    // The mode only lowers resolution: a screen at or below the target keeps its native scale.
    if (screenDPI <= target)
        return -1.0f;
    // With target 200, factor 1, a 400 DPI screen and native scale 2, the result is 200 / 400 * 2
    // = 1, half the native resolution along each axis.
    return target / screenDPI * nativeScale;
}

float GetFixedDPIScaleFactor(float nativeScale)
{
    const PlayerSettingsValues& values = GetPlayerSettingsValues();
    const ScreenManager* screen = GetScreenManager();
    return FixedDPIScaleFactor(values.resolutionScalingMode, values.targetPixelDensity, GetQualityFixedDPIFactor(),
                               screen != nullptr ? screen->GetDPI() : GetDeviceDPI(), nativeScale);
}

float ComputeScreenScale(double nativeScale)
{
    // Zero and NaN are caught before the calculation, which would otherwise carry them into the
    // view's scale.
    if (std::isnan(nativeScale) || nativeScale == 0.0)
        return 1.0f;
    const float fixed = GetFixedDPIScaleFactor(static_cast<float>(nativeScale));
    return fixed > 0.0f ? fixed : static_cast<float>(nativeScale);
}

float ComputeMainScreenScale()
{
    return ComputeScreenScale(PlatformHost::GetMainScreen().scale);
}
