/*
 * Keeps one flag that begin sets and end clears; calls do not nest, so one end cancels several
 * begins.
 */
#include "Platform/Host/DeviceOrientationNotifications.h"

namespace PlatformHost
{
namespace
{
bool s_Generating = false;
}

void BeginGeneratingDeviceOrientationNotifications()
{
    s_Generating = true;
}

void EndGeneratingDeviceOrientationNotifications()
{
    s_Generating = false;
}

bool IsGeneratingDeviceOrientationNotifications()
{
    return s_Generating;
}
}
