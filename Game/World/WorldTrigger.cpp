/*
 * Runs a power-up's countdown from the per-frame Update and keeps a claimed tint layer lit while
 * it lasts. Start and each scene load claim the slot and reset the countdown; Activate sets the
 * duration and lights the slot; Update counts down and finishes through the virtual OnExpired,
 * whose base step darkens the slot. The `active` flag ties these steps together. The magnet
 * subclass adds a scan of the pickups in each running frame and looks its scene objects up again
 * on every scene load.
 */
#include "Game/World/WorldTrigger.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/EffectTable.h"
#include "Game/World/WorldTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::SceneManagement::SceneManager;

void WorldTrigger::Construct()
{
    SetContentDefaults();
}

void WorldTrigger::ClaimSlot()
{
    // Without a live tint the slot is null; Activate and Deactivate both test for that, so the
    // countdown runs without a light.
    PlayerTint* tint = PlayerTint::get_Instance();
    slot = Live(tint) ? tint->ClaimLayer(get_gameObject(), slotIndex) : nullptr;
}

void WorldTrigger::Awake()
{
    ClaimSlot();
}

// OnEnable and OnDisable both build the handler here, so the removal names the same object, method
// and argument count as the subscription.
SceneManager::LoadedHandler* WorldTrigger::SceneLoadedHandler()
{
    return MethodDelegate<SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void WorldTrigger::OnEnable()
{
    SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void WorldTrigger::OnDisable()
{
    SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void WorldTrigger::OnSceneLoaded(Scene, LoadSceneMode)
{
    Start();
}

void WorldTrigger::Start()
{
    ClaimSlot();
    active = false;
    remaining = 0.0f;
}

void WorldTrigger::Activate()
{
    // Worked out at activation, so a level gained meanwhile counts from the next activation on.
    // With the default 8 and 4, level 2 gives 8 + 4 x 2 = 16 seconds.
    duration = baseDuration + durationPerLevel * static_cast<float>(GetLevel());
    if (slot != nullptr)
    {
        slot->color = effectColor;
        slot->level = 1.0f;
    }
    else
    {
        FenraEngine::Debug::Log(Text(world_texts::kPowerUpWithoutSlot + get_name()->ToUtf8()));
    }
    active = true;
    remaining = duration;
}

void WorldTrigger::Update()
{
    if (!active)
        return;
    if (remaining > 0.0f)
    {
        remaining -= FenraEngine::Time::get_deltaTime();
        // A duration of 0 set by Activate does not reach this division, since remaining then
        // starts at 0 too. The last step can take both values below zero until the next frame's
        // OnExpired clears them.
        remainingFraction = remaining / duration;
    }
    else
    {
        OnExpired();
    }
}

void WorldTrigger::OnExpired()
{
    Deactivate();
}

void WorldTrigger::Deactivate()
{
    if (!active)
        return;
    if (slot != nullptr)
    {
        slot->color = FenraEngine::Color::get_black();
        slot->level = 0.0f;
    }
    active = false;
    remaining = 0.0f;
    remainingFraction = 0.0f;
}

void ProximityPropTrigger::Construct()
{
    SetContentDefaults();
    WorldTrigger::Construct();
}

int32_t ProximityPropTrigger::GetLevel()
{
    RunStats* stats = RunStats::get_Instance();
    return Live(stats) ? stats->magnetLevel : 0;
}

void ProximityPropTrigger::OnSceneLoaded(Scene scene, LoadSceneMode mode)
{
    WorldTrigger::OnSceneLoaded(scene, mode);
    PlayerController* player = PlayerController::get_Instance();
    playerTransform = Live(player) ? player->get_gameObject()->get_transform() : nullptr;
    effectObject = FenraEngine::GameObject::Find(effectObjectName);
    if (Live(effectObject))
    {
        effectPlayer = effectObject->GetComponent<EffectPlayer>();
        effectObject->SetActive(false);
    }
}

// Play is called while the effect object is inactive; if it is already active, a restart just
// renews the countdown.
void ProximityPropTrigger::Activate()
{
    WorldTrigger::Activate();
    if (Live(effectObject) && !effectObject->get_activeSelf() && Live(effectPlayer))
        effectPlayer->Play();
}

void ProximityPropTrigger::Update()
{
    // The base goes first: when it ends the power-up it clears `active`, and the scan is skipped
    // in that frame.
    WorldTrigger::Update();
    if (active)
        RousePickupsInReach();
}

void ProximityPropTrigger::RousePickupsInReach()
{
    if (!Live(playerTransform))
        return;
    const FenraEngine::Vector3 player = playerTransform->get_position();
    EffectTable::Registry* registry = EffectTable::GetStatics().magneticRegistry;
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        RandomTriggerEntry* entry = registry->get_Item(i);
        // The scan repeats every frame, so a pickup whose timer already runs must be passed over
        // or its timer would restart each time.
        if (!Live(entry->gameObject) || !entry->gameObject->get_activeSelf() ||
            !Live(entry->trigger) || entry->trigger->timerRunning || entry->trigger->collected)
            continue;
        if (FenraEngine::Vector3::Distance(player, entry->transform->get_position()) <= reach)
            entry->trigger->RestartTimer();
    }
}

void ProximityPropTrigger::OnExpired()
{
    if (active)
    {
        if (DebugSettings::IsLogging())
            FenraEngine::Debug::Log(orrery::String::New(world_texts::kMagnetExpired));
        FenraSound::SoundEngine::PostEvent(orrery::String::New(world_texts::kMagnetEndSound), get_gameObject());
        if (Live(effectPlayer))
            effectPlayer->PlayOnce();
    }
    // The base goes last because it clears `active`, which the test above still needs.
    WorldTrigger::OnExpired();
}
}
