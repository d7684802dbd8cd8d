#include "Game/Player/Tests/RiderProbes.h"

#include "Game/Player/PlayerController.h"
#include "Platform/InputKit/Devices.h"
#include "Platform/Orrery/Registration.h"

namespace riding_test
{
namespace
{
const orrery::MethodDefinition kRiderProbeMethods[] = {ORRERY_METHOD(RiderInputProbe, Update),
                                                        ORRERY_METHOD(RiderInputProbe, OnContact),
                                                        ORRERY_METHOD(RiderInputProbe, OnMovement)};
const orrery::ClassDefinition kRiderProbeClasses[] = {
    {.namespaceName = "", .name = "RiderInputProbe", ORRERY_CLASS(RiderInputProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kRiderProbeMethods},
};
const orrery::AssemblyDefinition kRiderProbeAssembly{"RidingTests", kRiderProbeClasses};
}

void RiderInputProbe::Update()
{
    Game::PlayerController* player = Game::PlayerController::get_Instance();
    FenraInput::Control* action =
        orrery::NullCheck(FenraInput::Devices::get_keyboard())->GetControl(FenraInput::ControlType::Action1);
    if (action->WasPressed())
        player->OnPress();
    if (action->WasReleased())
        player->OnRelease();
    player->UpdateHold(action->IsPressed());
    FenraInput::Control* toggle =
        orrery::NullCheck(FenraInput::Devices::get_keyboard())->GetControl(FenraInput::ControlType::Action2);
    if (toggle->WasPressed() && player->wingsuitUnlocked && player->wingsuitCharged)
        player->ToggleWingsuit();
}

void RegisterRidingProbes()
{
    static const bool s_Registered = (orrery::RegisterAssembly(kRiderProbeAssembly), true);
    (void)s_Registered;
}
}
