/*
 * Stores an injected attitude and a running flag, and gives the attitude out only while both are
 * set. Nothing is sampled, so the requested update interval is ignored.
 */
#include "Platform/Host/MotionSensors.h"

namespace PlatformHost
{
namespace
{
bool s_Running = false;
bool s_HasAttitude = false;
double s_Attitude[4] = {0.0, 0.0, 0.0, 1.0};
}

bool IsGyroAvailable()
{
    return true;
}

bool IsDeviceMotionAvailable()
{
    return true;
}

bool IsHeadingAvailable()
{
    return false;
}

void StartDeviceMotionUpdates(double)
{
    s_Running = true;
}

void StopDeviceMotionUpdates()
{
    s_Running = false;
}

bool AreDeviceMotionUpdatesRunning()
{
    return s_Running;
}

bool GetDeviceMotionAttitude(double attitude[4])
{
    // On false the caller's array is left untouched. An attitude injected while updates are
    // stopped is kept and becomes readable once they start.
    if (!s_Running || !s_HasAttitude)
        return false;
    for (int i = 0; i < 4; ++i)
        attitude[i] = s_Attitude[i];
    return true;
}

void InjectDeviceAttitude(double x, double y, double z, double w)
{
    s_Attitude[0] = x;
    s_Attitude[1] = y;
    s_Attitude[2] = z;
    s_Attitude[3] = w;
    s_HasAttitude = true;
}

void ClearDeviceAttitude()
{
    s_HasAttitude = false;
}
}
