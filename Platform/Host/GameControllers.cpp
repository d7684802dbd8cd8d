/*
 * Holds the list of controllers and passes pause presses and rumble requests to installed
 * handlers. Callers fill and read the list directly through the reference from GetGameControllers,
 * and an index is a position in it.
 */
#include "Platform/Host/GameControllers.h"

namespace PlatformHost
{
namespace
{
ControllerRumbleHandler s_RumbleHandler = nullptr;
}

std::vector<GameController>& GetGameControllers()
{
    static std::vector<GameController> controllers;
    return controllers;
}

void PressControllerPause(size_t index)
{
    std::vector<GameController>& controllers = GetGameControllers();
    // An index out of range or a missing handler makes the press do nothing.
    if (index < controllers.size() && controllers[index].pausedHandler != nullptr)
        controllers[index].pausedHandler(controllers[index]);
}
}

namespace PlatformHost
{
bool RumbleGameController(size_t index, uint16_t lowFrequency, uint16_t highFrequency, uint32_t durationMs)
{
    std::vector<GameController>& controllers = GetGameControllers();
    if (index >= controllers.size())
        return false;
    ControllerRumble& rumble = controllers[index].rumble;
    rumble.lowFrequency = lowFrequency;
    rumble.highFrequency = highFrequency;
    rumble.durationMs = durationMs;
    // Counted even without a handler, so two equal requests can be told apart.
    ++rumble.requests;
    if (s_RumbleHandler != nullptr)
        s_RumbleHandler(index, rumble);
    return true;
}

void SetControllerRumbleHandler(ControllerRumbleHandler handler)
{
    s_RumbleHandler = handler;
}
}
