#pragma once

// The player settings and rendering facts the engine core asks of the
// platform layer. Without player settings the readers give the settings'
// defaults.

bool GetUseOSAutorotation();
int GetAccelerometerFrequency();
int GetBackgroundBehavior();
// The rendering API chosen at start-up.
int GetRenderingAPIForDevice();
// Waits for every queued graphics command (before an orientation change); nothing without a device.
void WaitForGfxDeviceIdle();

// The screen scale for the fixed-DPI resolution scaling mode: the target
// pixel density times the quality level's fixed-DPI factor, over the
// device's density, times the screen's native scale; -1 when the mode is
// not fixed DPI, no density is set, or the screen is not denser.
float GetFixedDPIScaleFactor(float nativeScale);
// The scale of new views: the native scale (1 when it is 0 or NaN), or the
// fixed-DPI scale when that is positive.
float ComputeScreenScale(double nativeScale);
float ComputeMainScreenScale();
float FixedDPIScaleFactor(int scalingMode, int targetPixelDensity, float qualityFactor, float screenDPI,
                          float nativeScale);
