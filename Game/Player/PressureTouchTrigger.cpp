/*
 * Times how long a touch stays firm and toggles the wingsuit when the time is reached. Update
 * tests the conditions first: if one fails, ResetPress clears the timer and the latch, otherwise
 * WalkTouches compares the touch records with the threshold and advances firmTime. OnPressureEvent
 * is a separate, static way to the same toggle that uses neither the timer nor the latch.
 */
#include "Game/Player/PressureTouchTrigger.h"

#include "Game/Flow/GameController.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
bool IsPlaying() { return GameController::GetStatics().state == GameController::kPlaying; }

// An instance that fails the Live check becomes a plain null, so callers need a single test.
PlayerController* Player()
{
    PlayerController* player = PlayerController::get_Instance();
    return Live(player) ? player : nullptr;
}
}

void PressureTouchTrigger::Construct()
{
    SetContentDefaults();
}

void PressureTouchTrigger::RefreshOption()
{
    orrery::String* key = Text(player_texts::kPressureTouchOptionKey);
    // The answer is kept in optionEnabled, so a preference changed while the trigger is enabled
    // has no effect until the next call.
    optionEnabled = FenraEngine::PlayerPrefs::HasKey(key) && FenraEngine::PlayerPrefs::GetInt(key) == 1;
}

void PressureTouchTrigger::OnPressureEvent(bool value)
{
    if (!value || !IsPlaying())
        return;
    if (PlayerController* player = Player())
        player->ToggleWingsuit();
}

void PressureTouchTrigger::ResetPress()
{
    triggered = false;
    firmTime = 0.0f;
}

// A bridge, a player and an input router are set-up the trigger needs: without one it only resets.
void PressureTouchTrigger::Update()
{
    AlternativeInputBridge* bridge = AlternativeInputBridge::GetStatics().instance;
    const bool hasBridge = Live(bridge) && bridge->touches != nullptr;
    if (simulatePressure && hasBridge)
    {
        // An empty list gets a record so that index 0 exists. Force 1 over maximum 1 gives a ratio
        // of 1, above the default threshold of 0.9.
        if (bridge->touches->get_Count() == 0)
        {
            auto* record = orrery::New<TouchState>();
            record->Construct();
            bridge->touches->Add(record);
        }
        TouchState* first = bridge->touches->get_Item(0);
        first->force = 1.0f;
        first->maximumPossibleForce = 1.0f;
    }
    PlayerController* player = Player();
    GameInputRouter* router = GameInputRouter::get_Instance();
    // The order matters: the bridge and player tests come before the terms that read through those
    // pointers.
    if (!hasBridge || player == nullptr || !Live(router) || !optionEnabled ||
        !player->wingsuitCharged || !IsPlaying() || (!simulatePressure && bridge->forceTouchState != 0) ||
        !router->IsPressHeld())
    {
        ResetPress();
        return;
    }
    // Tested after the reset above, so letting go of the press clears the latch and a new press
    // can toggle again.
    if (triggered)
        return;
    WalkTouches();
}

void PressureTouchTrigger::WalkTouches()
{
    // Relies on Update having checked the bridge, its list and the player in the same frame.
    orrery::List<TouchState*>* touches = AlternativeInputBridge::GetStatics().instance->touches;
    // Unscaled, so slow motion does not lengthen the hold.
    const float frameTime = FenraEngine::Time::get_unscaledDeltaTime();
    for (int32_t i = 0; i < touches->get_Count(); ++i)
    {
        const TouchState* touch = touches->get_Item(i);
        // A record without a pressure scale (the mouse's, a device without pressure) is never firm.
        const float ratio = touch->maximumPossibleForce > 0.0f ? touch->force / touch->maximumPossibleForce : 0.0f;
        // With one firm touch, the default holdTime of 0.25 and frames of 0.1 s, firmTime reaches
        // 0.1, 0.2 and 0.3, and the fourth frame toggles.
        if (ratio < pressureThreshold)
            firmTime = 0.0f;
        else if (firmTime < holdTime)
            firmTime += frameTime;
        else
        {
            triggered = true;
            Player()->ToggleWingsuit();
        }
    }
}
}
