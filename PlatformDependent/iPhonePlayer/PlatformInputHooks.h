#pragma once

// The engine-side input hooks of the platform layer: key codes by name, key
// states and joystick axes of the input manager (nothing while there is
// none), and the gyroscope attitude store.

#include "Runtime/Math/Quaternion.h"

// 0 for a name that is no key.
int InputGetKeyCodeForName(const char* name);
void InputSetKeyState(int code, bool pressed);
void InputSetJoystickPosition(int joystick, int axis, float value);

void SetGyroAttitude(float x, float y, float z, float w);
// (0, 0, 0, 1) until the first attitude is set.
Quaternionf GetGyroAttitude();
