/*
 * Turns the board's whole-number boost level into a smoothed fill on each unpaused frame. Start
 * looks up the board and a tint layer; Update then follows level changes, moves the fill and hands
 * it to the sprites. Draining feeds back into the board, whose lowered level is picked up on the
 * next Update.
 */
#include "Game/Player/BoostGauge.h"

#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;

void BoostGauge::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void BoostGauge::Start()
{
    Initialise();
}

void BoostGauge::Initialise()
{
    PlayerController* player = PlayerController::get_Instance();
    board = Live(player) ? player->board : nullptr;
    PlayerTint* tint = PlayerTint::get_Instance();
    layer = Live(tint) ? tint->ClaimLayer(get_gameObject(), kTintSlot) : nullptr;
    if (layer != nullptr)
        layer->color = FenraEngine::Color::get_white();
}

void BoostGauge::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f)
        return;
    if (!active)
    {
        if (layer != nullptr)
            layer->level = 0.0f;
    }
    else if (Live(board))
    {
        const float dt = FenraEngine::Time::get_deltaTime();
        const int32_t level = board->boostLevel;
        const float maximum = static_cast<float>(board->maxBoostLevel > 0 ? board->maxBoostLevel : 1);
        if (level != lastLevel)
        {
            if (lastLevel < level)
                rising = true;
            targetFill = static_cast<float>(level) / maximum;
            lastLevel = level;
            // At level 3 of 5 the target is 0.6 and the threshold 0.4, so draining a fifth of the
            // gauge costs a level.
            dropThreshold = static_cast<float>(level - 1) / maximum;
        }
        if (fill != targetFill && rising)
        {
            // The blend factor itself grows with time, so the rise starts gently and speeds up.
            riseRate += dt * 0.5f;
            fill = Mathf::Lerp(fill, targetFill, riseRate);
        }
        else
        {
            riseRate = 0.0f;
            rising = false;
            if (targetFill > 0.0f)
            {
                // At the default rate a full gauge drains 0.06 per second and a nearly empty one
                // about 0.02.
                targetFill -= dt * drainRate * (2.0f * fill + 1.0f);
                if (targetFill < dropThreshold)
                    board->ReduceBoostLevel(1);
            }
            fill = Mathf::Lerp(fill, targetFill, dt * 3.0f);
        }
        if (layer != nullptr)
            layer->level = rising ? fill : 0.0f;
    }
    // Runs while inactive too, so the sprites keep the last fill.
    if (fillDisplays != nullptr)
        for (FenraUI::AtlasSprite* display : *fillDisplays)
            if (Live(display))
                display->set_fillAmount(fill);
}
}
