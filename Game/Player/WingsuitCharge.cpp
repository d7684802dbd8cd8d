// The player's wingsuit charge from the boost gauge with its pulsing
// indicator, the boom glow around the rider and the switch effect.
#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/Live.h"
#include "Game/World/MeshSprite.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Mathf;
using FenraEngine::Vector3;

// StartBoom lifts a dimmer glow to this alpha, and UpdateBoomGlow reports the glow as visible from
// the same value on.
constexpr float kGlowVisibleAlpha = 0.1f;
constexpr float kIndicatorSteadyRate = 5.0f;

bool IsGroundedState(int32_t state)
{
    return state == BoardState::Riding || state == BoardState::Grinding || state == BoardState::WallRiding;
}

bool IsChargingGameState(int32_t state)
{
    // The paused states count too, so a pause doesn't clear a charge already held.
    return state == GameController::kPlaying || state == GameController::kPaused || state == GameController::kZenPaused;
}

// The selected character's value, or the fallback without a selected character.
template<class T>
T CurrentStat(T CharacterStats::*field, T fallback)
{
    CharacterSet* characters = CharacterSet::get_Instance();
    CharacterStats* stats = Live(characters) ? characters->GetCurrentStats() : nullptr;
    // The pointer to member lets one null-checked lookup serve all five boom getters below; each
    // names its field and its own fallback.
    return stats != nullptr ? stats->*field : fallback;
}
}

MinMaxRange PlayerController::GetBoomDurationRange() { return CurrentStat(&CharacterStats::boomDurationRange, MinMaxRange()); }
Vector3 PlayerController::GetBoomPosition() { return CurrentStat(&CharacterStats::boomPosition, Vector3::get_zero()); }
Vector3 PlayerController::GetBoomScale() { return CurrentStat(&CharacterStats::boomScale, Vector3::get_one()); }
Vector3 PlayerController::GetBoomGlidePosition()
{
    return CurrentStat(&CharacterStats::boomGlidePosition, Vector3::get_zero());
}
Vector3 PlayerController::GetBoomGlideScale() { return CurrentStat(&CharacterStats::boomGlideScale, Vector3::get_one()); }

// Fill level at which a charge runs out, picked from chargeOffRange by upgrade progress. Level 1
// of 4 passes 0.25 to the range; the casts keep that from becoming an integer division. A maximum
// of 0 counts as full progress.
float PlayerController::GetChargeOffLevel()
{
    const PlayerData* data = RunStats::GetData();
    const float progress =
        data->chargeLevelMax != 0 ? static_cast<float>(data->chargeLevel) / static_cast<float>(data->chargeLevelMax) : 1.0f;
    return chargeOffRange.Lerp(progress);
}

float PlayerController::GetWingsuitCharge()
{
    BoostGauge* gauge = BoostGauge::get_Instance();
    const float fill = Live(gauge) ? gauge->fill : 0.0f;
    const float off = GetChargeOffLevel();
    // Maps the fill between the off and on levels to 0..1: with off 0.2 and on 0.8, a fill of 0.5
    // gives 0.5. If the on level isn't above the off level the result is 1 whatever the fill,
    // which also avoids dividing by zero.
    return chargeOnLevel > off ? Mathf::Clamp01((fill - off) / (chargeOnLevel - off)) : 1.0f;
}

void PlayerController::StartBoom(float strength)
{
    // One strength picks both how long and how bright the boom is; UpdateBoomGlow then counts the
    // time down and moves the alpha towards the intensity.
    boomTimeLeft = GetBoomDurationRange().Lerp(strength);
    boomIntensity = boomIntensityRange.Lerp(strength);
    if (Live(glowSprite) && glowSprite->color.a < kGlowVisibleAlpha)
        glowSprite->SetColor(glowSprite->color.r, glowSprite->color.g, glowSprite->color.b, kGlowVisibleAlpha);
}

void PlayerController::PlaySwitchEffect(float startScale, float endScale, float startAlpha, float endAlpha,
                                        float duration)
{
    // With effectGrowOnly set, a shrinking effect is dropped; equal scales still play.
    if (endScale < startScale && effectGrowOnly)
        return;
    if (Live(switchEffect))
        switchEffect->PlayScaled(startScale, endScale, startAlpha, endAlpha, duration);
}

void PlayerController::UpdateBoomGlow()
{
    if (!Live(glowSprite))
        return;
    const float dt = FenraEngine::Time::get_deltaTime();
    float target = 0.0f;
    float rate;
    if (boomTimeLeft > 0.0f)
    {
        boomTimeLeft -= dt;
        // The boom time runs down in every state, but the glow is lit only while grounded or
        // gliding. In other states it fades at the faster rate, and returns if time is left on
        // landing.
        const bool lit = IsGroundedState(state) || state == BoardState::Gliding;
        target = lit ? boomIntensity : 0.0f;
        rate = lit ? 5.0f : 10.0f;
    }
    else
        rate = IsGroundedState(state) ? 4.0f : 10.0f;
    const Color current = glowSprite->color;
    const Color colour = Color::Lerp(current, glowColor, dt);
    // Alpha is eased apart from the colour, from the old alpha to the target, so the alpha of
    // glowColor has no effect. From 0.1 towards 1 at rate 5 and a frame of 0.02 s, it moves a
    // tenth of the way, to 0.19.
    const float alpha = Mathf::Lerp(current.a, target, rate * dt);
    glowSprite->SetColor(colour.r, colour.g, colour.b, alpha);
    if (alpha > 0.0f)
    {
        jitterTimer -= dt;
        if (jitterTimer <= 0.0f)
        {
            // A new random target is drawn once per interval and jitter eases towards it, so the
            // width wobbles instead of jumping.
            jitterTimer = jitterInterval;
            jitterTarget = FenraEngine::Random::Range(-jitterAmplitude, jitterAmplitude);
        }
        jitter = Mathf::Lerp(jitter, jitterTarget, dt * jitterSpeed);
        if (Live(glowTransform))
        {
            const bool gliding = state == BoardState::Gliding;
            glowTransform->set_localPosition(gliding ? GetBoomGlidePosition() : GetBoomPosition());
            glowTransform->set_localScale((gliding ? GetBoomGlideScale() : GetBoomScale()) + Vector3(jitter, 0.0f, 0.0f));
        }
    }
    glowVisible = alpha >= kGlowVisibleAlpha;
}

// Charge with two thresholds: it is gained at chargeOnLevel and lost only at the lower off level,
// so a fill between them keeps whichever state it had.
void PlayerController::UpdateWingsuitCharge()
{
    GameController* controller = GameController::get_Instance();
    const bool respawningRun = Live(controller) && controller->respawning;
    const bool charging = !respawningRun && IsChargingGameState(GameController::GetStatics().state);
    // Here the charge goes without a mode switch; the check on mode 1 below makes up for that once
    // charging resumes with too little fill.
    if (!charging)
        wingsuitCharged = false;
    else
    {
        BoostGauge* gauge = BoostGauge::get_Instance();
        const float fill = Live(gauge) ? gauge->fill : 0.0f;
        const float off = GetChargeOffLevel();
        if (wingsuitUnlocked)
        {
            bool ends = false;
            if (wingsuitCharged)
                ends = fill <= off && velocity.x > 0.0f;
            else if (fill >= chargeOnLevel)
                wingsuitCharged = true;
            // Must follow the charge test above, so that a fill reaching the on level in this
            // frame still saves mode 1.
            ends = ends || (!wingsuitCharged && mode == 1);
            if (ends)
            {
                wingsuitCharged = false;
                StartModeSwitch(0);
                deployScoreSuppressed = false;
            }
        }
        if (wingsuitCharged && fill <= off + pulseMargin)
        {
            pulseTime += FenraEngine::Time::get_deltaTime();
            // Swings between 1 and 0: with a period of 0.5, a pulseTime of 0.5 gives 1, 0.75 gives
            // 0.5 and 1.0 gives 0.
            indicatorLevel = Mathf::PingPong(pulseTime, pulsePeriod) / pulsePeriod;
        }
        else
        {
            // Resetting to one full period makes the next pulse start from the bright end, where
            // the steady level also settles.
            pulseTime = pulsePeriod;
            indicatorLevel = Mathf::Lerp(indicatorLevel, 1.0f, FenraEngine::Time::get_deltaTime() * kIndicatorSteadyRate);
        }
    }
    // The indicator gets a plain on or off, while the tint below takes the pulsing level.
    if (chargeIndicator != nullptr)
        chargeIndicator->level = wingsuitCharged ? 1.0f : 0.0f;
    if (PlayerTint* tint = PlayerTint::get_Instance(); Live(tint))
        tint->intensity = indicatorLevel;
}
}
