/*
 * Picks a target from the player's state each frame, eases a smoothed value toward it, and sets
 * the trail's width and visibility from the result.
 */
#include "Game/Presentation/PlayerTrailWidth.h"

#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;

void PlayerTrailWidth::Construct()
{
    SetContentDefaults();
}

void PlayerTrailWidth::Start()
{
    player = PlayerController::get_Instance();
    trail = GetComponent<FenraEngine::TrailRenderer>();
}

void PlayerTrailWidth::Update()
{
    float target = 0.0f;
    // Falling is the default, so the trail also shrinks when the player is gone.
    float rate = fallRate;
    if (Live(player))
    {
        if (player->heightAboveGround > heightThreshold && player->state == BoardState::Flipping)
            target = 1.0f, rate = riseRate;
        else if (player->state == BoardState::Gliding)
            target = player->speedFraction, rate = riseRate;
    }
    // The product is the share of the gap closed: at 0.02 s, a rate of 5 closes a tenth.
    currentValue = FenraEngine::Mathf::Lerp(currentValue, target, FenraEngine::Time::get_deltaTime() * rate);
    if (!Live(trail))
        return;
    trail->set_widthMultiplier(widthScale * currentValue);
    const bool visible = trail->get_endWidth() > kVisibleWidth;
    if (!visible && trail->get_enabled())
        trail->set_enabled(false);
    else if (visible && !trail->get_enabled())
        trail->set_enabled(true);
}
}
