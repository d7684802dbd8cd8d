/*
 * Carries the host's device-motion attitude into the engine. Starting and stopping keep a flag
 * that gates both sampling and the gyro query. Each sample reads the attitude, turns it to match
 * the displayed content and hands it to SetGyroAttitude.
 */
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"

#include "Platform/Host/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"

namespace
{
bool s_HasMotionManager = false;
constexpr float kUpdateInterval = 0.0f;

// Turns about z, written (x, y, z, w): a half turn, then -90 and +90 degrees. For landscape left z
// = sin 135 and w = cos 135, so the full angle is 270 degrees, the same as -90.
constexpr Quaternionf kPortraitUpsideDownCorrection(0.0f, 0.0f, 1.0f, 0.0f);
constexpr Quaternionf kLandscapeLeftCorrection(0.0f, 0.0f, 0.70710677f, -0.70710677f);
constexpr Quaternionf kLandscapeRightCorrection(0.0f, 0.0f, -0.70710677f, -0.70710677f);

const Quaternionf* CorrectionFor(int contentOrientation)
{
    switch (contentOrientation)
    {
        case 2:
            return &kPortraitUpsideDownCorrection;
        case 3:
            return &kLandscapeLeftCorrection;
        case 4:
            return &kLandscapeRightCorrection;
        default:
            return nullptr;
    }
}
}

void StartMotionSensors()
{
    // Set even when the feature is off or updates cannot start, so QueryGyroAvailable still asks
    // the host.
    s_HasMotionManager = true;
    if (HasMotionSensorFeature() && PlatformHost::IsDeviceMotionAvailable())
        PlatformHost::StartDeviceMotionUpdates(static_cast<double>(kUpdateInterval));
}

void StopMotionSensors()
{
    if (!s_HasMotionManager)
        return;
    PlatformHost::StopDeviceMotionUpdates();
    s_HasMotionManager = false;
}

void SampleMotionSensors(int contentOrientation)
{
    // Without an attitude to read, the identity is turned and stored instead.
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    double attitude[4];
    if (s_HasMotionManager && PlatformHost::GetDeviceMotionAttitude(attitude))
        q = Quaternionf(static_cast<float>(attitude[0]), static_cast<float>(attitude[1]),
                        static_cast<float>(attitude[2]), static_cast<float>(attitude[3]));
    if (const Quaternionf* r = CorrectionFor(contentOrientation))
        q = q * *r;
    SetGyroAttitude(q.x, q.y, q.z, q.w);
}

bool QueryGyroAvailable()
{
    return s_HasMotionManager && PlatformHost::IsGyroAvailable();
}

bool IsHeadingAvailable()
{
    return PlatformHost::IsHeadingAvailable();
}
