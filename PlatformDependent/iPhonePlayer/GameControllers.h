#pragma once

// Game controllers as numbered joysticks of the input manager: the controller
// at index i is joystick i + 1; its buttons are the keys "joystick J button N"
// and its sticks, pads, triggers and motion its axes; the buttons of all
// controllers together drive "joystick button 0" to "joystick button 16".
// Main thread, except the pause handler.

#include <cstddef>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Once a frame, at the end of the touch snapshot.
void PollGameControllers();
int GetJoystickCount();
// "[extended|basic,<connection>] joystick <index + 1> by <vendor>", or
// "unknown" when there is no such controller; cut to fit size bytes.
void GetJoystickName(int index, char* buffer, size_t size);
// Clears the list and adds the name of every controller (at most 127 bytes).
void GetPlatformJoystickNames(dynamic_array<core::string>& names);

// The shortest rotation taking direction from to direction to.
Quaternionf QuaternionFromTo(const Vector3f& from, const Vector3f& to);
