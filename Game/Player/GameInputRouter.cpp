#include "Game/Player/GameInputRouter.h"

#include "Game/Flow/GameController.h"
#include "Platform/InputKit/Devices.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
bool GameInputRouter::IsPressHeld()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || GameController::GetStatics().state != GameController::kPlaying)
        return false;
    if (pressInjected || FenraEngine::Input::GetMouseButton(0))
        return true;
    FenraInput::Device* device = FenraInput::Devices::get_active();
    return device != nullptr && device->GetControl(FenraInput::ControlType::Action1)->IsPressed();
}
}
