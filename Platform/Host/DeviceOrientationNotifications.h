#pragma once

// Whether the device generates its orientation-change notifications: started
// at launch, stopped at the engine's shutdown. The host has no orientation
// sensor, so this is the switch alone.
namespace PlatformHost
{
void BeginGeneratingDeviceOrientationNotifications();
void EndGeneratingDeviceOrientationNotifications();
bool IsGeneratingDeviceOrientationNotifications();
}
