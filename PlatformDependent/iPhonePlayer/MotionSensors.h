#pragma once

// The gyroscope attitude: device-motion updates started once the engine has
// its graphics, sampled once a frame and turned with the displayed content
// into the engine's attitude store. Main thread.

// Set once at program entry; updates start only when it is set.
void SetGyroscopeFeatureFlag(bool enabled);

void StartMotionSensors();
void StopMotionSensors();
// Content orientation as the engine view reports it: 1 portrait, 2 portrait
// upside down, 3 landscape left, 4 landscape right; others count as portrait.
void SampleMotionSensors(int contentOrientation);

bool QueryGyroAvailable();
bool IsHeadingAvailable();
