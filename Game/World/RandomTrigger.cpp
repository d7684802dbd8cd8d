/*
 * Drives a pickup from waking to collection and reset, and keeps the lists in which pickups enter
 * themselves. Each frame a pickup may start a pull, moves along it and then tests its distance,
 * while contact arrives separately through OnTriggerEnter2D; both routes end in Collect, and the
 * collected flag keeps either from running it twice. A burst closes the loop: Collect spawns new
 * pickups through SpawnBurst, and a tween steps their flight until they can be collected in turn.
 * EffectTable also supplies the shared rotation, the effects played by name and the prefabs for
 * named bursts.
 */
#include "Game/World/RandomTrigger.h"

#include <cmath>

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/Perches.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/TransformParticlePair.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/ObjectPool.h"
#include "Game/Util/Singleton.h"
#include "Game/World/EffectTable.h"
#include "Game/World/WorldTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tween.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
using FenraEngine::Vector3;

namespace
{
// The launch value falls from 1 to 0; once it is down to 0.8 a launched piece becomes collectable.
constexpr float kLaunchRelease = 0.8f;
}

// Sets firstReset so that the first ExtraReset restores the state without counting an analytics
// event.
void RandomTrigger::Construct()
{
    SetContentDefaults();
    firstReset = true;
    TerrainObject::Construct();
}

void RandomTrigger::Awake()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    trigger = cachedObject->GetComponent<FenraEngine::Collider2D>();
    player = Live(PlayerController::get_Instance());
    playerTransform = player != nullptr ? player->get_transform() : nullptr;
    perches = Live(PerchRegistry::get_Instance());
    EffectTable* table = Live(EffectTable::get_Instance());
    tableTransform = table != nullptr ? table->get_transform() : nullptr;
    spinRenderer = Live(spinTarget) ? spinTarget->get_gameObject()->GetComponent<FenraEngine::Renderer>()
                                                  : nullptr;
    // A magnetic pickup ends up in both registries, since RegisterAll follows for every pickup.
    if (magnetic)
        EffectTable::RegisterMagnetic(cachedObject);
    EffectTable::RegisterAll(cachedObject);
    if (Live(collectEffect))
    {
        effectTransform = collectEffect->get_transform();
        effectLocalPosition = effectTransform->get_localPosition();
    }
    // Remembered before play can change collectMode, because ExtraReset decides from it whether to
    // go back to contact mode.
    initialMode = collectMode;
    ApplyMode(collectMode);
    birdsCatch = kind == kCoin;
}

// The three flags mark a pickup that was used before it was disabled. ClearState has to come
// first: it cancels the launch tween, which could otherwise go on moving a pickup that ExtraReset
// has just put in order.
void RandomTrigger::OnEnable()
{
    if (collected || flying || timerRunning)
    {
        ClearState();
        ExtraReset();
    }
    SyncCollider();
}

void RandomTrigger::SetColliderEnabled(bool enabled)
{
    if (Live(trigger))
        trigger->set_enabled(enabled);
}

void RandomTrigger::SyncCollider()
{
    SetColliderEnabled(get_enabled());
}

// Any mode other than the two known ones is stored but leaves the collider as it was.
void RandomTrigger::ApplyMode(int32_t mode)
{
    collectMode = mode;
    if (mode == kRadiusMode)
        SetColliderEnabled(false);
    else if (mode == kContactMode)
        SetColliderEnabled(true);
}

// Unlike ApplyMode, this never switches the collider on, so a change to contact mode takes effect
// only once something else enables it.
void RandomTrigger::SetModeQuiet(int32_t mode)
{
    collectMode = mode;
    if (mode == kRadiusMode && Live(trigger) && trigger->get_enabled())
        trigger->set_enabled(false);
}

// Starts the pull from rest and gives each pickup its own speed, so that a group doesn't move as
// one. With the default fields the random part lies between -1 and 3, which makes speedFactor 9 to
// 13.
void RandomTrigger::RestartTimer()
{
    timerRunning = true;
    pullTime = 0.0f;
    speedFactor = pullSpeed + FenraEngine::Random::Range(1.0f - pullVariance, 1.0f + pullVariance);
}

// A null or empty list allows no state at all, so such a pickup can't be collected.
bool RandomTrigger::InAllowedState()
{
    if (allowedStates == nullptr)
        return false;
    const int32_t state = GameController::GetStatics().state;
    for (int32_t allowed : *allowedStates)
        if (allowed == state)
            return true;
    return false;
}

bool RandomTrigger::CollectAllowed()
{
    // Without collect-always, only while the player's boom runs.
    return collectAlways || (player != nullptr && player->boomTimeLeft > 0.0f);
}

// Starts the pull once a following bird comes near. The test is a square, with catchSize as half
// its side: at 2, a bird 1.9 across and 1.9 up counts although it is about 2.7 away. The
// timerRunning guard keeps later frames from restarting a pull already under way.
void RandomTrigger::PullBirdsOver()
{
    if (!birdsCatch || collected || timerRunning || perches == nullptr || perches->birds == nullptr)
        return;
    const float half = BirdFlight::GetStatics().catchSize;
    const Vector3 here = cachedTransform->get_position();
    for (BirdFlight* bird : *perches->birds)
    {
        // A pickup a bird carries is never pulled by its own bird.
        if (!Live(bird) || bird->state != BirdState::Following || bird->get_gameObject() == cachedObject)
            continue;
        const Vector3 at = bird->get_transform()->get_position();
        if (std::fabs(at.x - here.x) >= half || std::fabs(at.y - here.y) >= half)
            continue;
        if (TransformParticlePair* effect = TransformParticlePair::get_Instance(); Live(effect))
            effect->Place(here);
        RestartTimer();
    }
}

void RandomTrigger::PullTowardsPlayer()
{
    if (!timerRunning || !Live(playerTransform))
        return;
    // The pull gathers speed over time. The limit is tested before adding, so pullTime may pass it
    // by one frame's share; with the defaults it takes about 12.5 seconds to get there.
    if (pullTime < pullLimit)
        pullTime += FenraEngine::Time::get_deltaTime() * pullAcceleration;
    const Vector3 here = cachedTransform->get_position();
    const Vector3 target = playerTransform->get_position();
    // MoveTowards stops at the target, so even a very large step can't carry the pickup past the
    // player.
    cachedTransform->set_position(
        Vector3::MoveTowards(here, target, pullTime * speedFactor * TimeScaleController::GetFrameStep()));
}

void RandomTrigger::CollectInRadius()
{
    if (collectMode != kRadiusMode || collected || flying || !CollectAllowed() || !InAllowedState() ||
        player == nullptr)
        return;
    // The distance is measured to the body when there is one, which may be away from the player's
    // own transform.
    FenraEngine::Transform* point =
        Live(player->body) ? player->body->get_transform() : player->get_transform();
    const Vector3 a = cachedTransform->get_position();
    const Vector3 b = point->get_position();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // Depth is ignored. With the default radius of 1.5, an offset of (1, 1) is about 1.41 and
    // collects, while (1.2, 1) is about 1.56 and doesn't.
    if (std::sqrt(dx * dx + dy * dy) < collectRadius)
        Collect();
}

// The order matters: a pull started by a bird moves the pickup in the same frame, and the radius
// test then sees the new position. Copying the table's rotation keeps all spinning pickups in
// step, and is skipped for those out of view.
void RandomTrigger::Update()
{
    PullBirdsOver();
    if (Live(spinTarget) && Live(spinRenderer) && Live(tableTransform) &&
        spinRenderer->get_isVisible())
        spinTarget->set_localRotation(tableTransform->get_localRotation());
    PullTowardsPlayer();
    CollectInRadius();
}

// The flying flag isn't tested here; a launched piece is held back by its disabled collider
// instead.
void RandomTrigger::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    if (collected || !Live(other) || !other->CompareTag(Text(texts::kPlayerTag)))
        return;
    if (CollectAllowed() && InAllowedState())
        Collect();
}

// Kind 0 maps to the valid code 0, so callers must test for a code of at least 0, not for a
// nonzero one.
int32_t RandomTrigger::AnalyticsCode()
{
    switch (kind)
    {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 1;
    case 6:
        return 4;
    default:
        return -1;
    }
}

// The flags are set before any effect or callback runs, so nothing started from here can collect
// the pickup a second time, and the pull ends at once.
void RandomTrigger::Collect()
{
    collected = true;
    timerRunning = false;
    SetColliderEnabled(false);
    if (Live(collectParticles))
        collectParticles->Play();
    if (Live(collectEffect))
        collectEffect->Play();
    if (hideOnCollect != nullptr)
        for (FenraEngine::GameObject* hidden : *hideOnCollect)
            if (Live(hidden))
                hidden->SetActive(false);
    if (collectSounds != nullptr)
        for (orrery::String* sound : *collectSounds)
            FenraSound::SoundEngine::PostEvent(sound, cachedObject);
    if (effectName != nullptr && effectName->GetLength() > 0)
        if (EffectTable* table = Live(EffectTable::get_Instance()))
            table->PlayNamed(effectName);
    FenraUI::EventCallbacks::Execute(onCollect);
    if (hapticKind != 0)
        HapticPluginBridge::Play(hapticKind);
    // Without a collectStat everything below is skipped too: the burst and the analytics count as
    // well as the stats.
    if (collectStat == nullptr)
        return;
    collectStat->Add(1);
    if (kind == kCoin)
    {
        if (RunStats* stats = Live(RunStats::get_Instance()))
            stats->AddCollectedItem();
        if (captured && capturedStat != nullptr)
            capturedStat->Add(1);
    }
    else if (kind == kBurst && Live(burstPrefab))
    {
        SpawnBurst(burstPrefab, burstCount, cachedTransform->get_position(), burstDuration, burstSpeed);
    }
    if (const int32_t code = AnalyticsCode(); code >= 0)
        AnalyticsEvents::CountResourceEvent(code, 1);
}

void RandomTrigger::SpawnBurst(FenraEngine::GameObject* prefab, int32_t count, Vector3 position, float duration,
                               float speed)
{
    for (int32_t i = 0; i < count; ++i)
    {
        FenraEngine::GameObject* piece =
            ObjectPool::Spawn(prefab, false, true, nullptr, position,
                              FenraEngine::Quaternion::LookRotation(Vector3::get_right()), Vector3::get_one());
        if (!Live(piece))
            continue;
        RandomTrigger* pickup = piece->GetComponent<RandomTrigger>();
        if (!Live(pickup))
        {
            FenraEngine::Debug::LogWarning(Text(world_texts::kBurstWithoutPickup + prefab->get_name()->ToUtf8()));
            continue;
        }
        // Spreads the pieces evenly around the circle, multiplying before the integer division to
        // lose less. For a count of 10 the angles run from -180 (i = 0) through 0 (i = 5) to 144
        // (i = 9). A count of 0 never enters the loop, so it never divides.
        const int32_t angle = ((i - count / 2) * 360) / count;
        pickup->Launch(static_cast<float>(angle), duration);
        // Launch doesn't take the speed; LaunchStep reads this field at each step of the tween.
        pickup->launchSpeed = speed;
    }
}

// Angle 0 points straight up. The collider goes off so that a piece isn't collected right where it
// appears, and the pull starts together with the launch, weak at first, so the piece flies out
// before it heads for the player.
void RandomTrigger::Launch(float angle, float duration)
{
    flying = true;
    launchDirection = FenraEngine::Quaternion::AngleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)) * Vector3::get_up();
    SetColliderEnabled(false);
    // The step is bound by name, so renaming LaunchStep means changing this text. The tween
    // belongs to cachedObject, which is how ClearState can cancel it.
    FenraTween::Tweens::Value(cachedObject, MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, "LaunchStep", 1),
                              1.0f, 0.0f, duration);
    RestartTimer();
}

// The push fades along with x: at launchSpeed 20, a frame of 0.02 seconds and x of 0.5, the piece
// moves 0.2 units.
void RandomTrigger::LaunchStep(float x)
{
    cachedTransform->set_position(cachedTransform->get_position() +
                                  launchDirection * (launchSpeed * FenraEngine::Time::get_deltaTime() * x));
    if (x > kLaunchRelease)
        return;
    // Each mode is released by what blocked it: the flying flag for the radius test, the collider
    // for contact.
    if (collectMode == kRadiusMode)
        flying = false;
    else if (collectMode == kContactMode && Live(trigger) && !trigger->get_enabled())
        trigger->set_enabled(true);
}

void RandomTrigger::ExtraReset()
{
    collected = timerRunning = flying = false;
    // Only a return to contact mode is handled; a pickup that began in another mode keeps its
    // present one.
    if (initialMode == kContactMode && collectMode != kContactMode)
        collectMode = kContactMode;
    SetColliderEnabled(true);
    if (Live(effectTransform))
        effectTransform->set_localPosition(effectLocalPosition);
    if (firstReset)
    {
        firstReset = false;
        return;
    }
    if (const int32_t code = AnalyticsCode(); code >= 0)
        AnalyticsEvents::CountResourceEvent(code, 0);
}

// Undoes what Collect and the launch left visible. The collected, pull and flying flags are left
// to ExtraReset. Every live object in hideOnCollect is activated, whatever state it was in before
// collection.
void RandomTrigger::ClearState()
{
    FenraTween::Tweens::Cancel(cachedObject);
    if (Live(collectParticles) && collectParticles->get_isPlaying())
    {
        collectParticles->Stop();
        collectParticles->Clear();
    }
    if (hideOnCollect != nullptr)
        for (FenraEngine::GameObject* hidden : *hideOnCollect)
            if (Live(hidden))
                hidden->SetActive(true);
    cachedTransform->set_localScale(Vector3::get_one());
    captured = false;
}

void RandomTrigger::OnDrawGizmos()
{
    // Reads the transform directly because gizmos can be drawn in the editor before Awake has
    // filled cachedTransform.
    if (collectMode == kRadiusMode)
        FenraEngine::Gizmos::DrawWireSphere(get_transform()->get_position(), collectRadius);
}

namespace
{
// Looks the transform and the pickup up once, so that users of a registry needn't. Nothing checks
// for duplicates: registering an object twice gives two entries.
void Append(EffectTable::Registry* registry, FenraEngine::GameObject* gameObject)
{
    auto* entry = orrery::New<RandomTriggerEntry>();
    entry->gameObject = gameObject;
    entry->transform = gameObject->get_transform();
    entry->trigger = gameObject->GetComponent<RandomTrigger>();
    registry->Add(entry);
}
}

// Creates both lists on first use, so pickups can register before any table has woken. Testing one
// list is enough because the two are always made together.
EffectTable::Statics& EffectTable::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<EffectTable>());
    if (statics.registry == nullptr)
    {
        statics.registry = Registry::New();
        statics.magneticRegistry = Registry::New();
    }
    return statics;
}

void EffectTable::RegisterAll(FenraEngine::GameObject* gameObject)
{
    Append(GetStatics().registry, gameObject);
}

void EffectTable::RegisterMagnetic(FenraEngine::GameObject* gameObject)
{
    Append(GetStatics().magneticRegistry, gameObject);
}

void EffectTable::ClearRegistries()
{
    GetStatics().registry->Clear();
    GetStatics().magneticRegistry->Clear();
}

void EffectTable::Awake()
{
    ownTransform = get_transform();
}

// Turns the table itself by spinSpeed degrees per second; pickups copy this rotation in their own
// Update.
void EffectTable::Update()
{
    ownTransform->set_eulerAngles(ownTransform->get_eulerAngles() + spinSpeed * FenraEngine::Time::get_deltaTime());
}

// Adding and removing both build the handler here, so that they name the same target and method.
FenraEngine::SceneManagement::SceneManager::UnloadedHandler* EffectTable::UnloadedHandler()
{
    return MethodDelegate<FenraEngine::SceneManagement::SceneManager::UnloadedHandler>(this, "OnSceneUnloaded", 1);
}

void EffectTable::OnEnable()
{
    FenraEngine::SceneManagement::SceneManager::add_sceneUnloaded(UnloadedHandler());
}

void EffectTable::OnDisable()
{
    FenraEngine::SceneManagement::SceneManager::remove_sceneUnloaded(UnloadedHandler());
}

// The first live effect with the name wins; null means there is none.
EffectPlayer* EffectTable::FindByName(orrery::String* name)
{
    if (effects == nullptr)
        return nullptr;
    for (EffectPlayer* effect : *effects)
        if (Live(effect) && orrery::String::Equal(effect->get_name(), name))
            return effect;
    return nullptr;
}

// Does nothing outside the playing state, and an unknown name is passed over without a warning.
void EffectTable::PlayNamed(orrery::String* name)
{
    if (GameController::GetStatics().state != GameController::kPlaying)
        return;
    if (EffectPlayer* effect = FindByName(name))
        effect->Play();
}

// The object passed in serves only for its name: what is spawned is the first prefab in
// pooledEffects with the same name.
void EffectTable::SpawnNamed(FenraEngine::GameObject* named, int32_t count, Vector3 position, float duration, float speed)
{
    if (!Live(named))
        return;
    orrery::String* name = named->get_name();
    if (pooledEffects != nullptr)
        for (FenraEngine::GameObject* prefab : *pooledEffects)
            if (Live(prefab) && orrery::String::Equal(prefab->get_name(), name))
            {
                RandomTrigger::SpawnBurst(prefab, count, position, duration, speed);
                return;
            }
    FenraEngine::Debug::LogWarning(Text(world_texts::kNoPooledEffect + name->ToUtf8()));
}
}
