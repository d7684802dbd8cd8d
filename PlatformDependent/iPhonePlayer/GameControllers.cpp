/*
 * Feeds the host's game controllers into the input manager once per poll. PollGameControllers
 * walks the host's list, reporting each controller's buttons, sticks and motion under its own
 * joystick number. On the way it gathers the pressed buttons of all controllers into one shared
 * table, which is cleared before the walk and written out as the "joystick button N" keys after
 * it. Pauses arrive separately through a handler and wait in atomic flags until the next poll. The
 * remaining functions name the connected controllers and supply the rotation used to estimate
 * motion.
 */
#include "PlatformDependent/iPhonePlayer/GameControllers.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Host/Clock.h"
#include "Platform/Host/GameControllers.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/InputManager.h"

using PlatformHost::ControllerButton;
using PlatformHost::ControllerGamepad;
using PlatformHost::ControllerVector;
using PlatformHost::GameController;

namespace
{
// Covers button numbers 0 to 16; a higher number has no slot in the shared table.
constexpr int BTN_COUNT = 17;
// Pauses are tracked for the first four controllers only.
constexpr int kPauseFlagCount = 4;

// One button number shared by all controllers. The key code is looked up once; the pressed state
// is rebuilt by every poll.
struct AggregatedButton
{
    int keyCode;
    bool pressed;
};

bool s_FrameworkLoaded = false;
AggregatedButton s_AggregatedButtons[BTN_COUNT];
// Flipped by the pause handler, read and cleared by the poll.
std::atomic<bool> s_PauseFlags[kPauseFlagCount];
Quaternionf s_PreviousAttitude(0.0f, 0.0f, 0.0f, 1.0f);
double s_PreviousEstimateTime = 0.0;

// Called at the start of every poll, but does its work only once, so the key names are not looked
// up again each frame.
void LoadGameControllerFramework()
{
    if (s_FrameworkLoaded)
        return;
    for (int button = 0; button < BTN_COUNT; ++button)
    {
        char name[32];
        snprintf(name, sizeof(name), "joystick button %d", button);
        s_AggregatedButtons[button] = {InputGetKeyCodeForName(name), false};
    }
    s_FrameworkLoaded = true;
}

// Takes a joystick number counted from 1. It sets that joystick's own key, then merges the state
// into the shared table.
void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    char name[32];
    snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    InputSetKeyState(InputGetKeyCodeForName(name), pressed);
    // The check guards the table only; the joystick's own key has already been set by then.
    if (button >= BTN_COUNT)
    {
        ErrorString("buttonNum < BTN_COUNT");
        return;
    }
    // Merged with OR so that one controller cannot release what another holds: if joystick 1 has
    // button 14 up and joystick 2 has it down, the shared button stays down.
    s_AggregatedButtons[button].pressed |= pressed;
}

// A button reports twice under the same number: as a key with its pressed state and as an axis
// with its value. The up direction of the pad is therefore both key 4 and axis 4.
void ReportJoystickButton(int index, int button, const ControllerButton& element)
{
    ReportAggregatedJoystickButton(index + 1, button, element.pressed);
    InputSetJoystickPosition(index + 1, button, element.value);
}

void ReportJoystickVector(int index, int a, int b, int c, const ControllerVector& vector)
{
    InputSetJoystickPosition(index + 1, a, static_cast<float>(vector.x));
    InputSetJoystickPosition(index + 1, b, static_cast<float>(vector.y));
    InputSetJoystickPosition(index + 1, c, static_cast<float>(vector.z));
}

// Finds the controller's index by its position in the host's array, so the reference must be to an
// element of that array and not to a copy. Anything outside the list or past the fourth controller
// is ignored.
void OnControllerPaused(const GameController& controller)
{
    const std::vector<GameController>& controllers = PlatformHost::GetGameControllers();
    const ptrdiff_t index = &controller - controllers.data();
    if (index >= 0 && index < kPauseFlagCount && static_cast<size_t>(index) < controllers.size())
        s_PauseFlags[index].store(!s_PauseFlags[index].load());
}

void ReportButtons(int index, const GameController& controller, bool extended)
{
    ReportJoystickButton(index, 4, controller.dpad.up);
    ReportJoystickButton(index, 5, controller.dpad.right);
    ReportJoystickButton(index, 6, controller.dpad.down);
    ReportJoystickButton(index, 7, controller.dpad.left);
    ReportJoystickButton(index, 14, controller.buttonA);
    ReportJoystickButton(index, 13, controller.buttonB);
    ReportJoystickButton(index, 12, controller.buttonY);
    ReportJoystickButton(index, 15, controller.buttonX);
    ReportJoystickButton(index, 8, controller.leftShoulder);
    ReportJoystickButton(index, 9, controller.rightShoulder);
    // A basic gamepad leaves buttons 10 and 11 unreported.
    if (extended)
    {
        ReportJoystickButton(index, 10, controller.leftTrigger);
        ReportJoystickButton(index, 11, controller.rightTrigger);
    }
}

// Attitude from gravity, and the rotation rate from its change since the last estimate.
void EstimateMotion(const ControllerVector& gravity, Vector3f& rotationRate, Quaternionf& attitude)
{
    // The attitude is the rotation that takes the measured gravity to straight down the z axis;
    // gravity already pointing along -z gives the identity.
    attitude = QuaternionFromTo(Vector3f(static_cast<float>(gravity.x), static_cast<float>(gravity.y),
                                         static_cast<float>(gravity.z)),
                                Vector3f(0.0f, 0.0f, -1.0f));
    const Quaternionf& p = s_PreviousAttitude;
    const float squaredLength = p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w;
    // The inverse of a quaternion is its conjugate divided by its squared length, so d below is
    // the turn that leads from the previous attitude to the new one.
    const Quaternionf inverse(-p.x / squaredLength, -p.y / squaredLength, -p.z / squaredLength, p.w / squaredLength);
    const Quaternionf d = inverse * attitude;
    // Splits d into angles in radians: e1 about y, e2 about x, e3 about z. A pure turn by t about
    // y has y = sin(t/2) and w = cos(t/2), so e1 becomes atan2(sin t, cos t) = t and the other two
    // are 0.
    const float e1 = std::atan2(2.0f * (d.w * d.y + d.x * d.z), 1.0f - 2.0f * (d.y * d.y + d.x * d.x));
    const float e2 = std::asin(2.0f * (d.w * d.x - d.y * d.z));
    const float e3 = std::atan2(2.0f * (d.x * d.y + d.w * d.z), 1.0f - 2.0f * (d.x * d.x + d.z * d.z));
    const double now = PlatformHost::GetTimeSinceStartup();
    const float factor = static_cast<float>(1.0 / (s_PreviousEstimateTime - now));
    rotationRate = Vector3f(e1 * factor, e2 * factor, e3 * factor);
    // Saved last because p refers to this very variable; storing it earlier would change the
    // values the difference is computed from.
    s_PreviousAttitude = attitude;
    s_PreviousEstimateTime = now;
}

void ReportMotion(int index, const PlatformHost::ControllerMotion& motion)
{
    Vector3f rotationRate;
    Quaternionf attitude;
    // Measured values are used unless the controller both answers the question and says it has
    // none; only then are they estimated from gravity.
    if (!motion.answersHasAttitudeAndRotationRate || motion.hasAttitudeAndRotationRate)
    {
        rotationRate = Vector3f(static_cast<float>(motion.rotationRate.x), static_cast<float>(motion.rotationRate.y),
                                static_cast<float>(motion.rotationRate.z));
        attitude = Quaternionf(static_cast<float>(motion.attitude[0]), static_cast<float>(motion.attitude[1]),
                               static_cast<float>(motion.attitude[2]), static_cast<float>(motion.attitude[3]));
    }
    else
        EstimateMotion(motion.gravity, rotationRate, attitude);
    ReportJoystickVector(index, 15, 16, 17, motion.gravity);
    ReportJoystickVector(index, 18, 19, 20, motion.userAcceleration);
    const int joystick = index + 1;
    InputSetJoystickPosition(joystick, 21, rotationRate.x);
    InputSetJoystickPosition(joystick, 22, rotationRate.y);
    InputSetJoystickPosition(joystick, 23, rotationRate.z);
    InputSetJoystickPosition(joystick, 24, attitude.x);
    InputSetJoystickPosition(joystick, 25, attitude.y);
    InputSetJoystickPosition(joystick, 26, attitude.z);
    InputSetJoystickPosition(joystick, 27, attitude.w);
}
}

void PollGameControllers()
{
    LoadGameControllerFramework();
    std::vector<GameController>& controllers = PlatformHost::GetGameControllers();
    // Must come before the walk: the reports only ever add presses, so without it a button once
    // pressed would stay down.
    for (AggregatedButton& button : s_AggregatedButtons)
        button.pressed = false;
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        GameController& controller = controllers[i];
        const int index = static_cast<int>(i);
        const int joystick = index + 1;
        // Done in the poll so that newly connected controllers get the handler too; one that
        // already has a handler keeps it.
        if (controller.pausedHandler == nullptr)
            controller.pausedHandler = &OnControllerPaused;
        if (controller.gamepad == ControllerGamepad::kExtended)
        {
            InputSetJoystickPosition(joystick, 0, controller.leftThumbstick.x);
            // The vertical axes are negated: a stick at y = 0.8 is reported as -0.8.
            InputSetJoystickPosition(joystick, 1, -controller.leftThumbstick.y);
            InputSetJoystickPosition(joystick, 2, controller.rightThumbstick.x);
            InputSetJoystickPosition(joystick, 3, -controller.rightThumbstick.y);
            ReportButtons(index, controller, true);
        }
        else if (controller.gamepad == ControllerGamepad::kBasic)
        {
            // With no thumbsticks to read, the directional pad drives axes 0 and 1 as well as its
            // four buttons.
            InputSetJoystickPosition(joystick, 0, controller.dpad.x);
            InputSetJoystickPosition(joystick, 1, -controller.dpad.y);
            ReportButtons(index, controller, false);
        }
        if (controller.hasMotion)
            ReportMotion(index, controller.motion);
        bool paused = false;
        // Reading and clearing in a single atomic step keeps a pause that arrives meanwhile from
        // being lost. The press lasts one poll, since the next one finds the flag cleared and
        // releases button 0.
        if (index < kPauseFlagCount)
            paused = s_PauseFlags[index].exchange(false);
        ReportAggregatedJoystickButton(joystick, 0, paused);
    }
    // Written after all controllers have reported, when the merged states are final.
    InputManager* input = GetInputManagerPtr();
    for (const AggregatedButton& button : s_AggregatedButtons)
        if (input != nullptr)
            input->SetKeyState(button.keyCode, button.pressed);
}

int GetJoystickCount()
{
    return static_cast<int>(PlatformHost::GetGameControllers().size());
}

void GetJoystickName(int index, char* buffer, size_t size)
{
    if (size == 0)
        return;
    const std::vector<GameController>& controllers = PlatformHost::GetGameControllers();
    if (index < 0 || static_cast<size_t>(index) >= controllers.size())
    {
        snprintf(buffer, size, "%s", "unknown");
        return;
    }
    const GameController& controller = controllers[static_cast<size_t>(index)];
    // A vendor name containing "Forwarded" takes precedence over the attached flag and gives
    // "unknown".
    const char* connection = controller.vendorName.find("Forwarded") != std::string::npos ? "unknown"
                             : controller.attachedToDevice                                ? "wired"
                                                                                          : "wireless";
    // Any gamepad that is not extended is called basic. A long vendor name is cut, and the result
    // still ends in a null character.
    snprintf(buffer, size, "[%s,%s] joystick %d by %s",
             controller.gamepad == ControllerGamepad::kExtended ? "extended" : "basic", connection, index + 1,
             controller.vendorName.c_str());
}

void GetPlatformJoystickNames(dynamic_array<core::string>& names)
{
    names.clear();
    for (int index = 0; index < GetJoystickCount(); ++index)
    {
        char buffer[128] = {};
        GetJoystickName(index, buffer, sizeof(buffer));
        names.push_back(core::string(buffer));
    }
}

Quaternionf QuaternionFromTo(const Vector3f& from, const Vector3f& to)
{
    constexpr float kEpsilon = 1.1920929e-7f;
    const float fromLength = std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z);
    const float toLength = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    // A vector of almost no length has no direction; returning the identity also avoids dividing
    // by its length.
    if (fromLength < kEpsilon || toLength < kEpsilon)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const Vector3f f(from.x / fromLength, from.y / fromLength, from.z / fromLength);
    const Vector3f t(to.x / toLength, to.y / toLength, to.z / toLength);
    const float dot = f.x * t.x + f.y * t.y + f.z * t.z;
    if (dot >= 0.999999f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    // As the dot product nears -1, s below nears 0 and the divisions by it break down, so this
    // case returns first.
    if (dot < -0.999999f)
        return Quaternionf(0.0f, 0.0f, 1.0f, 0.0f);
    // For an angle t between the directions, s is 2 cos(t/2), so cross product / s has length
    // sin(t/2) and s / 2 is cos(t/2). From x to y the dot product is 0, s is 1.414, and the result
    // is (0, 0, 0.707, 0.707), a quarter turn about z.
    const float s = std::sqrt(2.0f * (dot + 1.0f));
    Quaternionf q((f.y * t.z - f.z * t.y) / s, (f.z * t.x - f.x * t.z) / s, (f.x * t.y - f.y * t.x) / s, s / 2.0f);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}
