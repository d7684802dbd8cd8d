#pragma once

// Stand-in for the device's motion framework: a gyroscope whose fused
// attitude is what a test (or a device source) injects; no compass heading.

namespace PlatformHost
{
bool IsGyroAvailable();
bool IsDeviceMotionAvailable();
bool IsHeadingAvailable();

void StartDeviceMotionUpdates(double intervalSeconds);
void StopDeviceMotionUpdates();
bool AreDeviceMotionUpdatesRunning();
// The attitude (x, y, z, w) while updates run and one has been injected.
bool GetDeviceMotionAttitude(double attitude[4]);

void InjectDeviceAttitude(double x, double y, double z, double w);
void ClearDeviceAttitude();
}
