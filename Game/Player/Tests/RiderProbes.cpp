/*
 * Makes the riding tests' helper classes known to the orrery runtime and passes keyboard input on
 * to the player. The method tables feed the class table, and that feeds one assembly, which
 * RegisterRidingProbes hands to the runtime. RiderInputProbe::Update then reads the keyboard's
 * Action1 control and calls the PlayerController instance.
 */
#include "Game/Player/Tests/RiderProbes.h"

#include "Game/Player/PlayerController.h"
#include "Kits/InputKit/Devices.h"
#include "Platform/Orrery/Registration.h"

namespace riding_test
{
namespace
{
const orrery::MethodDefinition kRiderProbeMethods[] = {ORRERY_METHOD(RiderInputProbe, Update),
                                                        ORRERY_METHOD(RiderInputProbe, OnContact),
                                                        ORRERY_METHOD(RiderInputProbe, OnMovement)};
const orrery::MethodDefinition kEventProbeMethods[] = {
    ORRERY_METHOD(PlayerEventProbe, OnBool), ORRERY_METHOD(PlayerEventProbe, OnPlain),
    ORRERY_METHOD(PlayerEventProbe, OnInt), ORRERY_METHOD(PlayerEventProbe, OnMovement),
    ORRERY_METHOD(PlayerEventProbe, OnVector)};
const orrery::MethodDefinition kMenuKeyProbeMethods[] = {ORRERY_METHOD(MenuKeyProbe, OnKey),
                                                          ORRERY_METHOD(MenuKeyProbe, OnPan)};
const orrery::ClassDefinition kRiderProbeClasses[] = {
    {.namespaceName = "", .name = "MenuKeyProbe", ORRERY_CLASS(MenuKeyProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kMenuKeyProbeMethods},
    {.namespaceName = "", .name = "RiderInputProbe", ORRERY_CLASS(RiderInputProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kRiderProbeMethods},
    {.namespaceName = "", .name = "PlayerEventProbe", ORRERY_CLASS(PlayerEventProbe),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kEventProbeMethods},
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
    // Called on every update, pressed or not, and after OnPress or OnRelease, so the player hears
    // of a press before its hold.
    player->UpdateHold(action->IsPressed());
}

void RegisterRidingProbes()
{
    // The static's initialiser runs on the first call alone, so each test's SetUp can call this
    // without registering the assembly again. The comma expression only supplies a value to store.
    static const bool s_Registered = (orrery::RegisterAssembly(kRiderProbeAssembly), true);
    (void)s_Registered;
}
}
