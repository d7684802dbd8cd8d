#include "Platform/Host/GameControllers.h"

namespace PlatformHost
{
std::vector<GameController>& GetGameControllers()
{
    static std::vector<GameController> controllers;
    return controllers;
}

void PressControllerPause(size_t index)
{
    std::vector<GameController>& controllers = GetGameControllers();
    if (index < controllers.size() && controllers[index].pausedHandler != nullptr)
        controllers[index].pausedHandler(controllers[index]);
}
}
