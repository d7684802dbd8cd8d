#pragma once

// The engine-side input hooks of the platform layer: key codes by name, key
// states and joystick axes of the input manager (nothing while there is
// none), the gyroscope attitude store, and the record of a touch that the
// frame's snapshot holds (TouchSnapshotService.h).

#include <cstdint>

#include "Runtime/Math/Quaternion.h"

// 0 for a name that is no key.
int InputGetKeyCodeForName(const char* name);
void InputSetKeyState(int code, bool pressed);
void InputSetJoystickPosition(int joystick, int axis, float value);

void SetGyroAttitude(float x, float y, float z, float w);
// (0, 0, 0, 1) until the first attitude is set.
Quaternionf GetGyroAttitude();

// One touch of the snapshot, in the layout of the managed Touch (copied into it byte for byte).
struct TouchRecord
{
    int32_t fingerId;
    // Screen pixels, origin bottom-left.
    float positionX, positionY;
    // Points in the reference view, origin top-left.
    float rawPositionX, rawPositionY;
    float deltaPositionX, deltaPositionY;
    // Seconds.
    float deltaTime;
    int32_t tapCount;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t phase;
    // 0 direct, 1 indirect, 2 stylus.
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchRecord) == 68);

