#pragma once

// Stand-in for the device's game-controller framework: the connected
// controllers in connection order, each with its profiles and element states,
// set by tests (or a device source) and read once a frame by the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PlatformHost
{
struct ControllerButton
{
    float value = 0.0f;
    bool pressed = false;
};

// A directional pad or thumbstick: its two axes and its four directions.
struct ControllerDirectionPad
{
    float x = 0.0f;
    float y = 0.0f;
    ControllerButton up, right, down, left;
};

struct ControllerVector
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct ControllerMotion
{
    ControllerVector gravity;
    ControllerVector userAcceleration;
    ControllerVector rotationRate;
    double attitude[4] = {0.0, 0.0, 0.0, 1.0};  // x, y, z, w
    // Whether the profile can be asked for hasAttitudeAndRotationRate, and its answer.
    bool answersHasAttitudeAndRotationRate = false;
    bool hasAttitudeAndRotationRate = true;
};

enum class ControllerGamepad
{
    kNone,
    kBasic,     // d-pad, four face buttons, two shoulders
    kExtended,  // adds two thumbsticks and two triggers
};

// The last rumble a controller was asked for: motor strengths 0..0xFFFF and a
// duration, with the number of requests so far.
struct ControllerRumble
{
    uint16_t lowFrequency = 0;
    uint16_t highFrequency = 0;
    uint32_t durationMs = 0;
    int requests = 0;
};

struct GameController;
using ControllerPausedHandler = void (*)(const GameController& controller);
// Drives the motors of the controller at the index (a device source installs one).
using ControllerRumbleHandler = void (*)(size_t index, const ControllerRumble& rumble);

struct GameController
{
    ControllerGamepad gamepad = ControllerGamepad::kExtended;
    bool hasMotion = false;
    ControllerDirectionPad dpad, leftThumbstick, rightThumbstick;
    ControllerButton buttonA, buttonB, buttonX, buttonY;
    ControllerButton leftShoulder, rightShoulder, leftTrigger, rightTrigger;
    ControllerMotion motion;
    std::string vendorName;
    bool attachedToDevice = false;
    ControllerPausedHandler pausedHandler = nullptr;
    ControllerRumble rumble;
};

// The most controllers the host connects: the input manager's joysticks 1 to 16.
inline constexpr size_t kMaxGameControllers = 16;

// The connected controllers; main thread.
std::vector<GameController>& GetGameControllers();
// Calls the controller's pause handler, as its pause button does.
void PressControllerPause(size_t index);
// Records the rumble on the controller and hands it to the rumble handler;
// false when no controller has the index.
bool RumbleGameController(size_t index, uint16_t lowFrequency, uint16_t highFrequency, uint32_t durationMs);
void SetControllerRumbleHandler(ControllerRumbleHandler handler);
}
