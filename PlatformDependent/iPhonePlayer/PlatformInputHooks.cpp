/*
 * Forwards key and joystick input to the input manager, dropping it while there is none, and holds
 * the latest gyro attitude between the sampler that sets it and its readers.
 */
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"

#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/KeyNames.h"

namespace
{
// Starts as the identity rotation, so a read before the first sample means no turn.
Quaternionf s_GyroAttitude(0.0f, 0.0f, 0.0f, 1.0f);
}

int InputGetKeyCodeForName(const char* name)
{
    return GetKeyCodeForName(name);
}

void InputSetKeyState(int code, bool pressed)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(code, pressed);
}

void InputSetJoystickPosition(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void SetGyroAttitude(float x, float y, float z, float w)
{
    s_GyroAttitude = Quaternionf(x, y, z, w);
}

Quaternionf GetGyroAttitude()
{
    return s_GyroAttitude;
}
