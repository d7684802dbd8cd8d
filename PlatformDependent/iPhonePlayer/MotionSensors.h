#pragma once

// The gyroscope attitude: device-motion updates started once the engine has
// its graphics, sampled once a frame and turned with the displayed content
// into the engine's attitude store. Main thread.

// Updates start only when the platform's motion-sensor feature is on (DeviceInfo.h).
void StartMotionSensors();
void StopMotionSensors();
// Content orientation as the engine view reports it: 1 portrait, 2 portrait
// upside down, 3 landscape left, 4 landscape right; others count as portrait.
void SampleMotionSensors(int contentOrientation);

bool QueryGyroAvailable();
bool IsHeadingAvailable();
