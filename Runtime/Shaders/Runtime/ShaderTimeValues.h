#pragma once

// The built-in time values of every shader ("_Time", "_SinTime", "_CosTime",
// "_PiTime", "fenra_DeltaTime"), set per camera render and at graphics
// start. A negative time takes the time manager's time since the level was
// loaded; the deltas are the time manager's, kept within [0.005, 0.2].
void UpdateShaderTimeValues(float time);
