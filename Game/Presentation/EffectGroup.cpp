/*
 * Runs an obstacle's reactions to being landed on, crashed into or ground along, and puts the
 * obstacle back afterwards. Awake prepares the collider and the debris, and ResetReactions arms
 * the group. While it is armed, UpdateProximity can report contact to the player's board by
 * distance instead of by collider. The landing, crash and grind methods each disarm the group
 * before they play sounds and effects, and Disarm can start a coroutine that arms it again after a
 * delay.
 */
#include "Game/Presentation/EffectGroup.h"

#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/EffectTexts.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/SurfaceParticles.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using namespace effect_texts;
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::ParticleSystem;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// A null list counts as empty and dead entries are passed over, so callers can hand over content
// lists unchecked; the helpers below do the same.
void PlayAll(orrery::ArrayOf<ParticleSystem*>* systems)
{
    if (systems != nullptr)
        for (ParticleSystem* system : *systems)
            if (Live(system))
                system->Play();
}

void StopAll(orrery::ArrayOf<ParticleSystem*>* systems)
{
    if (systems != nullptr)
        for (ParticleSystem* system : *systems)
            if (Live(system))
                system->Stop();
}

// Only the systems that are playing, when onlyPlaying.
void StopAndClearAll(orrery::ArrayOf<ParticleSystem*>* systems, bool onlyPlaying = false)
{
    if (systems != nullptr)
        for (ParticleSystem* system : *systems)
            if (Live(system) && (!onlyPlaying || system->get_isPlaying()))
            {
                // Stopping first keeps the system from emitting again after its particles are
                // wiped.
                system->Stop();
                system->Clear(true);
            }
}

void PlayAll(orrery::ArrayOf<EffectPlayer*>* effects)
{
    if (effects != nullptr)
        for (EffectPlayer* effect : *effects)
            if (Live(effect))
                effect->Play();
}

void StopAll(orrery::ArrayOf<EffectPlayer*>* effects)
{
    if (effects != nullptr)
        for (EffectPlayer* effect : *effects)
            if (Live(effect))
                effect->Stop();
}

void Count(StatCounter* counter)
{
    if (counter != nullptr)
        counter->Add(1);
}

void Award(ScoreEvent* event)
{
    // An obstacle without a score event awards nothing, and the event is dropped when no score
    // manager is live.
    if (event == nullptr)
        return;
    if (ScoreManager* score = ScoreManager::get_Instance(); Live(score))
        score->AddScoreEvent(event, false);
}

void SetObjectSwitch(const char* group, orrery::String* value, GameObject* target)
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(FormatText(kSwitchLogFormat, {Text(group), value}));
    FenraSound::SoundEngine::SetObjectSwitch(Text(group), value, target);
}
}

void EffectGroup::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}

void EffectGroup::Awake()
{
    // The collider is looked up only in own-collider mode; the distance modes work without one.
    if (detectionMode == kOwnCollider)
        collider = GetComponent<FenraEngine::Collider2D>();
    if (debrisSets != nullptr)
        for (DebrisSet* set : *debrisSets)
            if (set != nullptr)
                MakeDebris(set);
}

// Leaves bodies parallel to pieces, so index i in both means the same piece. With createCopies and
// a count of 3, the prototype itself becomes piece 0 and two copies fill 1 and 2; otherwise the
// pieces already in the set are used.
void EffectGroup::MakeDebris(DebrisSet* set)
{
    if (set->createCopies)
    {
        // A negative count becomes 0, as an array cannot have a negative length.
        const int32_t count = std::max(set->count, 0);
        set->pieces = orrery::ArrayOf<GameObject*>::New(count);
        set->bodies = orrery::ArrayOf<FenraEngine::Rigidbody2D*>::New(count);
        for (int32_t i = 0; i < count && Live(set->prototype); ++i)
        {
            GameObject* piece = set->prototype;
            if (i > 0)
            {
                piece = Object::Instantiate<GameObject>(set->prototype, set->parent);
                piece->set_name(FormatText(kDebrisCopyFormat, {set->prototype->get_name(), orrery::Box(i)}));
                piece->get_transform()->set_localPosition(Vector3::get_zero());
            }
            (*set->pieces)[i] = piece;
            (*set->bodies)[i] = piece->GetComponent<FenraEngine::Rigidbody2D>();
        }
    }
    else
    {
        const int32_t count = set->pieces != nullptr ? set->pieces->GetLength() : 0;
        set->bodies = orrery::ArrayOf<FenraEngine::Rigidbody2D*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            if (GameObject* piece = (*set->pieces)[i]; Live(piece))
                (*set->bodies)[i] = piece->GetComponent<FenraEngine::Rigidbody2D>();
    }
    // Debris stays inactive under its parent until PlayLanding switches the parent on.
    if (Live(set->parent))
        set->parent->get_gameObject()->SetActive(false);
}

void EffectGroup::SetColliderEnabled(bool enabled)
{
    // Does nothing in the distance modes, so code that changes detectionMode must call this while
    // the mode is still, or is again, kOwnCollider.
    if (detectionMode == kOwnCollider && Live(collider))
        collider->set_enabled(enabled);
}

// Undoes what the reactions did: hidden renderers and objects return, stopped particles play
// again, and debris goes back to its parent's origin and is hidden.
void EffectGroup::ResetReactions()
{
    armed = true;
    SetColliderEnabled(true);
    StopAndClearAll(grindParticles);
    StopAll(grindEffects);
    StopAndClearAll(landingParticles);
    StopAll(landingEffects);
    if (hiddenRenderers != nullptr)
        for (FenraEngine::Renderer* renderer : *hiddenRenderers)
            if (Live(renderer))
                renderer->set_enabled(true);
    if (hiddenObjects != nullptr)
        for (GameObject* object : *hiddenObjects)
            if (Live(object))
                object->SetActive(true);
    PlayAll(stoppedParticles);
    if (debrisSets != nullptr)
        for (DebrisSet* set : *debrisSets)
        {
            if (set == nullptr)
                continue;
            if (set->pieces != nullptr)
                for (GameObject* piece : *set->pieces)
                    if (Live(piece))
                    {
                        piece->get_transform()->set_localPosition(Vector3::get_zero());
                        piece->get_transform()->set_localRotation(FenraEngine::Quaternion::get_identity());
                    }
            if (Live(set->parent))
                set->parent->get_gameObject()->SetActive(false);
        }
    StopAndClearAll(crashParticles, true);
    StopAll(crashEffects);
    if (Live(surfaceParticles))
        surfaceParticles->Update();
}

void EffectGroup::UpdateProximity()
{
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player))
        return;
    if (proximityWhileSmashing)
    {
        const bool smashing = player->IsSmashing();
        if (smashing && detectionMode == kOwnCollider)
        {
            // Must come before the mode change, since SetColliderEnabled ignores the call once the
            // mode is kCircle. The way back below sets the mode first for the same reason.
            SetColliderEnabled(false);
            detectionMode = kCircle;
        }
        else if (!smashing && detectionMode == kCircle)
        {
            detectionMode = kOwnCollider;
            SetColliderEnabled(true);
        }
    }
    if (!armed)
        return;
    const Vector3 own = get_transform()->get_position();
    // Distances are measured in the x-y plane; depth is ignored.
    const Vector2 point = Vector2(own.x, own.y) + detectionOffset;
    const Vector3 playerPosition = player->get_transform()->get_position();
    const Vector2 playerPoint(playerPosition.x, playerPosition.y);
    bool contact = false;
    // extraRadius widens the full circle only; the sector uses radius alone. In own-collider mode
    // contact stays false and nothing is reported from here.
    if (detectionMode == kCircle)
        contact = GeometryUtil::WithinDistance(radius + extraRadius, point, playerPoint);
    else if (detectionMode == kCircleSector)
        contact = GeometryUtil::WithinDistanceAndAngle(radius, angleRange.min, angleRange.max, point, playerPoint);
    if (contact && Live(player->board))
        player->board->HitObstacle(get_gameObject());
}

// Keeps one contact from setting off further reactions. Without rearm the group stays disarmed
// until ResetReactions; the coroutine is started only on an active, enabled component.
void EffectGroup::Disarm()
{
    armed = false;
    SetColliderEnabled(false);
    if (rearm && get_isActiveAndEnabled())
        StartCoroutine(RearmRoutine());
}

orrery::Enumerator EffectGroup::RearmRoutine()
{
    float t = 0.0f;
    while (t < 1.0f)
    {
        // Counts in fractions of the delay: with rearmDelay 2 and frames of 0.5 seconds, t grows
        // by 0.25 and the loop ends after four steps.
        t += FenraEngine::Time::get_deltaTime() / rearmDelay;
        co_yield nullptr;
    }
    armed = true;
    SetColliderEnabled(true);
}

void EffectGroup::PlayLanding()
{
    Count(landingCounter);
    HapticPluginBridge::Play(kLandingHaptic);
    Disarm();
    if (Live(surfaceParticles))
        surfaceParticles->Stop();
    // Material 0 means no impact sound.
    if (material != 0)
        PlayImpactSound(kLandingImpact, material);
    Award(landingScoreEvent);
    if (hiddenRenderers != nullptr)
        for (FenraEngine::Renderer* renderer : *hiddenRenderers)
            if (Live(renderer))
                renderer->set_enabled(false);
    if (hiddenObjects != nullptr)
        for (GameObject* object : *hiddenObjects)
            if (Live(object))
                object->SetActive(false);
    StopAll(stoppedParticles);
    PlayAll(landingParticles);
    PlayAll(landingEffects);
    if (debrisSets == nullptr)
        return;
    for (DebrisSet* set : *debrisSets)
    {
        if (set == nullptr || !Live(set->parent))
            continue;
        // The parent has to be active before the forces are applied, because bodies on inactive
        // objects do not take part in the simulation.
        set->parent->get_gameObject()->SetActive(true);
        if (set->bodies == nullptr)
            continue;
        const Vector3 right = set->parent->get_right();
        const Vector3 up = set->parent->get_up();
        for (FenraEngine::Rigidbody2D* body : *set->bodies)
        {
            if (!Live(body))
                continue;
            const Vector3 force = set->forceBox.RandomInBox();
            // The random force is given in the parent's axes. For a parent turned 90 degrees
            // anticlockwise, right is (0, 1) and up is (-1, 0), so a force of (2, 5) becomes a
            // push of (-5, 2).
            const Vector3 push = right * force.x + up * force.y;
            body->AddForce(Vector2(push.x, push.y));
            body->AddTorque(set->torqueRange.Random());
        }
    }
}

// Unlike a landing, a crash leaves renderers, objects and debris as they are.
void EffectGroup::PlayCrash()
{
    Count(crashCounter);
    HapticPluginBridge::Play(kCrashHaptic);
    Disarm();
    if (material != 0)
        PlayImpactSound(kCrashImpact, material);
    Award(crashScoreEvent);
    PlayAll(crashParticles);
    PlayAll(crashEffects);
}

// Grinding gives no score and no haptic here, but reports the material's name to analytics.
void EffectGroup::PlayGrind()
{
    Count(grindCounter);
    Disarm();
    if (material != 0)
        PlayImpactSound(kGrindImpact, material);
    AnalyticsEvents::SetProgressionStateWithValue(kGrindAnalyticsKey, kGrindAnalyticsState, MaterialName(material));
    PlayAll(grindParticles);
    PlayAll(grindEffects);
}

orrery::String* EffectGroup::MaterialName(int32_t materialValue)
{
    // The range check guards the array access; values outside the table get the unknown name.
    return Text(materialValue >= 0 && materialValue < kMaterialCount ? kMaterialNames[materialValue] : kUnknownName);
}

void EffectGroup::PlayImpactSound(int32_t kind, int32_t materialValue)
{
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player))
        return;
    GameObject* target = player->get_gameObject();
    // kind indexes the name table, so this test relies on kCrashImpact and kGrindImpact being the
    // lowest and highest kinds.
    const bool knownKind = kind >= kCrashImpact && kind <= kGrindImpact;
    SetObjectSwitch(kImpactKindSwitch, Text(knownKind ? kImpactKindNames[kind] : kUnknownName), target);
    SetObjectSwitch(kImpactMaterialSwitch, MaterialName(materialValue), target);
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(kPostLog));
    // Posted last and on the same object as the switches, so that the sound is chosen with the
    // kind and material just set.
    FenraSound::SoundEngine::PostEvent(Text(kImpactEvent), target);
}
}
