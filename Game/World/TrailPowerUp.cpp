/*
 * Runs the trail power-up from pick-up to expiry. Setup looks up the player and the effect once;
 * Activate switches the player's bonuses on, UpdateTrail eases the trail each frame, and
 * Deactivate takes the bonuses back. The active flag links these steps, as it sets the level the
 * trail moves towards. Player and effect may be missing, so each use checks for null.
 */
#include "Game/World/TrailPowerUp.h"

#include "Game/Flow/RunStats.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/TrailEffect.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Game/World/RewardTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
void TrailPowerUp::Construct()
{
    // Defaults go in first, so the base constructor already finds the content fields filled.
    SetContentDefaults();
    WorldTrigger::Construct();
}

int32_t TrailPowerUp::GetLevel()
{
    return RunStats::GetData()->entry030;
}

void TrailPowerUp::Start()
{
    WorldTrigger::Start();
    Setup();
}

void TrailPowerUp::Setup()
{
    player = Live(PlayerController::get_Instance());
    effectObject = FenraEngine::GameObject::Find(effectObjectName);
    if (!Live(effectObject))
        return;
    trailEffect = Live(effectObject->GetComponent<TrailEffect>());
    effectObject->SetActive(false);
}

void TrailPowerUp::Activate()
{
    WorldTrigger::Activate();
    // A second pick-up only restarts the countdown.
    if (!Live(effectObject) || effectObject->get_activeSelf())
        return;
    if (player != nullptr)
        player->invincible = true;
    if (trailEffect != nullptr)
        trailEffect->Play();
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(orrery::String::New(reward_texts::kTrailStarted));
    FenraSound::SoundEngine::PostEvent(orrery::String::New(reward_texts::kTrailStartSound), get_gameObject());
    if (player != nullptr)
        player->glowColor = playerGlowColor;
}

void TrailPowerUp::UpdateTrail()
{
    WorldTrigger::Update();
    if (!Live(effectObject) || !effectObject->get_activeSelf())
        return;
    // After expiry the target is 0, so the trail shrinks gradually while the effect object stays
    // active.
    trailTarget = active ? 1.0f : 0.0f;
    if (player != nullptr && player->state == BoardState::Riding)
        player->SetBoom(kBoomIntensity, kBoomDuration);
    // With a frame step of 0.02 the factor is 0.08: a level of 0 becomes 0.08, then 0.1536. At
    // 0.08 the emission is 1.2.
    trailLevel = FenraEngine::Mathf::Lerp(trailLevel, trailTarget, kEaseRate * FenraEngine::Time::get_deltaTime());
    if (trailEffect == nullptr)
        return;
    trailEffect->SetTime(trailLevel * kTrailTimeScale);
    trailEffect->SetWidth(trailLevel);
    trailEffect->SetEmission(trailLevel * kEmissionScale);
}

void TrailPowerUp::Deactivate()
{
    // Without this check, a call while inactive would play the end sound and the closing effect
    // for nothing.
    if (!active)
        return;
    WorldTrigger::Deactivate();
    if (player != nullptr)
        player->invincible = false;
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(orrery::String::New(reward_texts::kTrailEnded));
    FenraSound::SoundEngine::PostEvent(orrery::String::New(reward_texts::kTrailEndSound), get_gameObject());
    if (trailEffect != nullptr)
        trailEffect->PlayOnce();
    if (player != nullptr)
        player->glowColor = FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}
}
