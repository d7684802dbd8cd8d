/*
 * Turns the rider's state into particles, trails, a surface marker and sounds. Initialise must run
 * first: it caches the player, without which Update does nothing, and builds the trail pool.
 * Update polls the player each frame and drives the continuous effects, while the handlers added
 * by SubscribeEvents answer single moments such as landings and wall rides. The two sides share
 * state: OnMovementEvent hands out and drops trails that RecycleTrails collects, and PlaceEffect
 * can set the flag that makes UpdateExitSpray start. OnLandingEvaluated leaves its verdict in
 * landingFlag for OnTricksEvaluated to use up.
 */
#include "Game/Player/PlayerVisuals.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/Requirement.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Player/WingsuitController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/ParticleHelpers.h"
#include "Game/Util/Live.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::ParticleSystem;
using FenraEngine::Transform;
using FenraEngine::Vector3;
namespace sounds = visuals_texts;

namespace
{
constexpr float kDefaultLowFlyHeight = 5.0f;
constexpr float kGroundClearance = 0.1f;
constexpr float kAreaBlendRate = 2.0f;
// Dividing the frame time by this gives the growth step: 0.02 / 0.2 closes a tenth of the gap.
constexpr float kMarkerGrowSeconds = 0.2f;

using PlainEvent = PlayerController::PlainEvent;
using BoolEvent = PlayerController::BoolEvent;
using IntEvent = PlayerController::IntEvent;
using MovementEvent = PlayerController::MovementEvent;
using VectorEvent = PlayerController::VectorEvent;
}

// Every requirement has to hold; a missing list or an empty entry does not block the effect.
bool PlayerEffect::RequirementsMet()
{
    if (requirements != nullptr)
        for (Requirement* requirement : *requirements)
            if (requirement != nullptr && !requirement->IsMet())
                return false;
    return true;
}

void PlayerVisuals::Construct()
{
    SetContentDefaults();
    // Starts true so that tricks evaluated before the first landing verdict get the normal landing
    // sound.
    landingFlag = true;
    Singleton<PlayerVisuals>::Construct();
}

FenraEngine::GameObject* PlayerVisuals::PlayerObject()
{
    return Live(player) ? player->get_gameObject() : nullptr;
}

void PlayerVisuals::Initialise()
{
    player = PlayerController::get_Instance();
    playerTransform = Live(player) ? player->get_transform() : nullptr;
    if (effects != nullptr)
        for (PlayerEffect* effect : *effects)
            if (effect != nullptr && Live(effect->particles))
            {
                // Systems run from the start at rate zero, so an effect is later switched on by
                // its emission alone.
                effect->particles->get_emission().set_rateOverTime(0.0f);
                if (!effect->particles->get_isPlaying())
                    effect->particles->Play();
            }
    // A missing prefab or parent gives an empty pool, not a null one, so later loops simply do
    // nothing.
    trails = orrery::ArrayOf<FenraEngine::TrailRenderer*>::New(Live(trailPrefab) && Live(trailParent) ? trailCount : 0);
    for (int32_t i = 0; i < trails->GetLength(); ++i)
    {
        auto* trail = static_cast<FenraEngine::GameObject*>(
            Object::Instantiate(trailPrefab, trailParent->get_position(), FenraEngine::Quaternion::get_identity()));
        Transform* trailTransform = trail->get_transform();
        trailTransform->set_parent(trailParent);
        trailTransform->set_localPosition(Vector3::get_zero());
        trailTransform->set_localScale(Vector3(1.0f, 1.0f, -1.0f));
        (*trails)[i] = trail->GetComponent<FenraEngine::TrailRenderer>();
        // Inactive means free: OnMovementEvent takes the first inactive trail.
        trail->SetActive(false);
    }
    // As a sibling of the player, not a child, the effect stays where PlaceEffect puts it while
    // the rider moves on.
    if (Live(placedEffect) && playerTransform != nullptr)
        placedEffect->set_parent(playerTransform->get_parent());
}

void PlayerVisuals::SubscribeEvents()
{
    // Handlers are bound by name, and the number is their parameter count, so renaming one or
    // changing its parameters needs the same edit here and in UnsubscribeEvents.
    PlayerController::add_onRideResumed(MethodDelegate<PlainEvent>(this, "OnRideResumed", 0));
    PlayerController::add_onLandingEvaluated(MethodDelegate<BoolEvent>(this, "OnLandingEvaluated", 1));
    PlayerController::add_onTricksEvaluated(MethodDelegate<PlainEvent>(this, "OnTricksEvaluated", 0));
    PlayerController::add_onTimedActionEnded(MethodDelegate<IntEvent>(this, "OnTimedActionEnded", 1));
    PlayerController::add_onMovementEvent(MethodDelegate<MovementEvent>(this, "OnMovementEvent", 3));
    PlayerController::add_onReleaseVector(MethodDelegate<VectorEvent>(this, "OnReleaseVector", 1));
}

// Removal uses newly built delegates, so each target, name and count has to equal the one given on
// subscribing.
void PlayerVisuals::UnsubscribeEvents()
{
    PlayerController::remove_onRideResumed(MethodDelegate<PlainEvent>(this, "OnRideResumed", 0));
    PlayerController::remove_onLandingEvaluated(MethodDelegate<BoolEvent>(this, "OnLandingEvaluated", 1));
    PlayerController::remove_onTricksEvaluated(MethodDelegate<PlainEvent>(this, "OnTricksEvaluated", 0));
    PlayerController::remove_onTimedActionEnded(MethodDelegate<IntEvent>(this, "OnTimedActionEnded", 1));
    PlayerController::remove_onMovementEvent(MethodDelegate<MovementEvent>(this, "OnMovementEvent", 3));
    PlayerController::remove_onReleaseVector(MethodDelegate<VectorEvent>(this, "OnReleaseVector", 1));
}

void PlayerVisuals::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || !Live(player))
        return;
    const float heightFactor = HeightFactor();
    // Runs before UpdateEffects so that a restart delay set on leaving a glide already holds in
    // the same frame.
    UpdateGlidingRoot();
    FenraSound::SoundEngine::SetGlobalParameter(Text(sounds::kAccelerationParameter), player->accelSmoothed);
    FenraSound::SoundEngine::SetGlobalParameter(Text(sounds::kSpeedParameter), player->speedFraction);
    UpdateEffects(heightFactor);
    if (Live(velocityFollower))
        velocityFollower->set_velocity(FenraEngine::Vector2(player->velocity.x, player->velocity.y));
    RecycleTrails();
    const float frame = FenraEngine::Time::get_deltaTime();
    // Updated before UpdateAreaMarker, which multiplies its scale by this blend.
    areaBlend = Mathf::Lerp(areaBlend, player->surfaceKind == SurfaceKind::OnArea ? 1.0f : 0.0f, frame * kAreaBlendRate);
    UpdateAreaMarker();
    UpdateExitSpray();
    UpdateGroundParticles();
}

// Nearness to the ground: 1 at the ground, falling to 0 at the low-fly height and above. With a
// low-fly height of 5, a height of 2 gives 0.6. A low-fly height of zero returns 0 and avoids the
// division.
float PlayerVisuals::HeightFactor()
{
    const float height = player->terrainHit.heightAbove;
    WingsuitController* wingsuit = player->wingsuit;
    const float lowFly = Live(wingsuit) ? wingsuit->lowFlyHeight : kDefaultLowFlyHeight;
    return lowFly > 0.0f && height < lowFly ? (lowFly - height) / lowFly : 0.0f;
}

void PlayerVisuals::UpdateGlidingRoot()
{
    if (!Live(effectRoot))
        return;
    // While gliding, the root is dropped to the ground under the rider, so effects attached to it
    // show there: at height 4 it sits 4.1 below.
    if (player->state == BoardState::Gliding && !player->overGap && Live(player->cachedTransform))
    {
        const float height = player->terrainHit.heightAbove;
        effectRoot->set_position(player->cachedTransform->get_position() - Vector3::get_up() * (height + kGroundClearance));
        effectRootMoved = true;
        return;
    }
    if (!effectRootMoved)
        return;
    effectRoot->set_localPosition(Vector3::get_zero());
    effectRootMoved = false;
    if (effects != nullptr)
        for (PlayerEffect* effect : *effects)
            if (effect != nullptr && Live(effect->particles))
            {
                // Emission is cut and held back while the root jumps home, so ApplyActiveEffect
                // raises it again only after the delay.
                effect->particles->get_emission().set_rateOverTime(0.0f);
                effect->restartDelay = kRestartDelay;
            }
}

void PlayerVisuals::UpdateEffects(float heightFactor)
{
    if (effects == nullptr)
        return;
    // Nearness and speed multiply, so either at zero keeps the effect at the start of its ranges:
    // 0.6 at half speed gives 0.3.
    const float t = heightFactor * player->speedFraction;
    bool activeFound = false;
    for (PlayerEffect* effect : *effects)
    {
        if (effect == nullptr)
            continue;
        // List order is priority: the first effect that matches the contact and meets its
        // requirements wins, and later matches are switched off.
        if (!activeFound && effect->contactKind == player->contactKind && effect->RequirementsMet())
        {
            activeFound = true;
            ApplyActiveEffect(effect, t);
        }
        else
            SwitchOffEffect(effect);
    }
}

void PlayerVisuals::ApplyActiveEffect(PlayerEffect* effect, float t)
{
    if (ParticleSystem* particles = effect->particles; Live(particles))
    {
        // The early return holds back the start sound as well as the emission.
        if (effect->restartDelay > 0.0f)
        {
            effect->restartDelay -= FenraEngine::Time::get_deltaTime();
            return;
        }
        ParticleHelpers::SetEmission(particles, effect->emissionKind, effect->rate * emissionScale);
        particles->get_main().set_startSizeMultiplier(effect->sizeMultiplier.Lerp(t));
        particles->get_main().set_startLifetimeMultiplier(effect->lifetimeMultiplier.Lerp(t));
        particles->get_main().set_startSpeedMultiplier(effect->speedMultiplier.Lerp(t));
        particles->get_main().set_gravityModifierMultiplier(effect->gravityMultiplier.Lerp(t));
    }
    // soundPlaying limits the start event to one per activation; SwitchOffEffect posts the
    // matching stop.
    if (effect->hasSound && !effect->soundPlaying)
    {
        effect->soundPlaying = true;
        rider_sounds::Post(Utf8Of(effect->startSoundEvent).c_str(), get_gameObject());
    }
}

void PlayerVisuals::SwitchOffEffect(PlayerEffect* effect)
{
    if (Live(effect->particles))
    {
        ParticleHelpers::SetEmission(effect->particles, effect->emissionKind, 0.0f);
        // Renewed on every frame the effect is off, so the countdown begins only when it becomes
        // active.
        effect->restartDelay = kRestartDelay;
    }
    if (effect->hasSound && effect->soundPlaying)
    {
        effect->soundPlaying = false;
        rider_sounds::Post(Utf8Of(effect->stopSoundEvent).c_str(), get_gameObject());
    }
}

void PlayerVisuals::RecycleTrails()
{
    CameraController* camera = CameraController::get_Instance();
    if (!Live(camera) || trails == nullptr)
        return;
    const float viewLeft = camera->GetViewBounds().get_min().x;
    // A trail whose object falls behind the left edge goes back to the pool, whether it was
    // dropped or is still attached.
    for (FenraEngine::TrailRenderer* trail : *trails)
        if (Live(trail) && trail->get_transform()->get_position().x < viewLeft)
        {
            trail->get_gameObject()->SetActive(false);
            trail->get_transform()->set_parent(trailParent);
        }
}

void PlayerVisuals::UpdateAreaMarker()
{
    if (!Live(areaMarker))
        return;
    const int32_t surface = player->surfaceKind;
    if (surface != SurfaceKind::OverArea && surface != SurfaceKind::OnArea)
    {
        areaMarker->get_gameObject()->SetActive(false);
        areaMarkerScale = 0.0f;
        return;
    }
    const float frame = FenraEngine::Time::get_deltaTime();
    areaMarkerScale = Mathf::Lerp(areaMarkerScale, areaMarkerScaleRange.Lerp(player->speedFraction), frame / kMarkerGrowSeconds);
    areaMarker->get_gameObject()->SetActive(true);
    // Back to the parent's position first, so x and z follow it before the world height is
    // replaced.
    areaMarker->set_localPosition(Vector3::get_zero());
    const Vector3 at = areaMarker->get_position();
    const float areaHeight = SurfaceRegistry::GetAreaHeightAt(at.x);
    const float terrainHeight = TerrainManager::GetHeightAt(at.x);
    areaMarker->set_position(Vector3(at.x, areaHeight, at.z));
    // areaBlend heads for 1 on an area and for 0 over it, so the marker grows in on contact and
    // shrinks in the air.
    const float scale = areaMarkerScale * areaBlend;
    // An area at 10 over terrain at 7 evaluates the curve at 3; with no curve the height scale
    // stays full.
    const float depth = depthCurve != nullptr ? Mathf::Clamp01(depthCurve->Evaluate(areaHeight - terrainHeight)) : 1.0f;
    areaMarker->set_localScale(Vector3(scale, depth * scale, 1.0f));
    areaMarker->set_rotation(FenraEngine::Quaternion::get_identity());
}

void PlayerVisuals::UpdateExitSpray()
{
    const bool inside = player->surfaceKind == SurfaceKind::InArea;
    if (!inside && wasInsideArea)
        exitTimer = exitDuration;
    if (Live(exitParticles))
    {
        if (!inside && exitTimer > 0.0f)
        {
            if (!exitParticles->get_isPlaying())
                exitParticles->Play();
            exitTimer -= FenraEngine::Time::get_deltaTime();
            // The spray thins out with time: 1.5 left of 2 seconds gives 0.75 of a random rate. A
            // duration of zero yields 0 instead of dividing by it.
            const float fraction = exitDuration > 0.0f ? Mathf::Clamp01(exitTimer / exitDuration) : 0.0f;
            exitParticles->get_emission().set_rateOverDistance(FenraEngine::Random::Range(exitRateRange.min, exitRateRange.max) * fraction);
        }
        else if (exitParticles->get_isPlaying())
            exitParticles->Stop();
    }
    else if (!inside && exitTimer > 0.0f)
        exitTimer -= FenraEngine::Time::get_deltaTime();
    // Stored last, because the test at the top compares with the previous frame.
    wasInsideArea = inside;
}

void PlayerVisuals::UpdateGroundParticles()
{
    if (!Live(groundParticles))
        return;
    const bool stoppedOnLine = player->state == BoardState::Stopped && player->surfaceKind == SurfaceKind::OverLine;
    if (stoppedOnLine && !groundParticles->get_isPlaying())
        groundParticles->Play();
    else if (!stoppedOnLine && groundParticles->get_isPlaying())
        groundParticles->Stop();
}

void PlayerVisuals::PostSoundPair(bool on)
{
    for (const char* event : on ? sounds::kSoundPairOn : sounds::kSoundPairOff)
        rider_sounds::Post(event, PlayerObject());
}

void PlayerVisuals::PlaceEffect(bool markExit, Vector3 position, Vector3 direction, float t)
{
    if (Live(placedEffect))
    {
        placedEffect->set_position(position);
        placedEffect->set_rotation(FenraEngine::Quaternion::LookRotation(direction));
    }
    if (Live(placedParticles))
    {
        placedParticles->get_main().set_startSpeed(placedSpeedRange.Lerp(t));
        placedParticles->Play();
    }
    // Makes the next UpdateExitSpray treat a rider outside an area as having just left one, which
    // starts the spray even if it was never inside.
    if (markExit)
        wasInsideArea = true;
}

void PlayerVisuals::OnLandingEvaluated(bool scored)
{
    // Invincibility counts as a good landing, so neither the sound pair nor the burst follows.
    if (scored || (Live(player) && player->invincible))
    {
        landingFlag = true;
        return;
    }
    landingFlag = false;
    PostSoundPair(false);
    if (Live(landingBurst))
    {
        landingBurst->get_emission().set_rateOverTime(landingBurstRate * emissionScale);
        landingBurst->Play();
    }
}

void PlayerVisuals::OnTricksEvaluated()
{
    rider_sounds::Post(landingFlag ? sounds::kLandingEvent : sounds::kFailedLandingEvent, PlayerObject());
    // A failed verdict counts once; the flag returns to its default.
    landingFlag = true;
}

void PlayerVisuals::OnTimedActionEnded(int32_t kind)
{
    FenraEngine::GameObject* target = PlayerObject();
    if (kind == ContactKind::TimedAction || !Live(player))
    {
        rider_sounds::Post(sounds::kTimedActionEvent, target);
        return;
    }
    // The switch takes the ended action's kind just for this post and is then put back to the
    // current contact, because UpdateGroundContact does not set it again until the contact
    // changes.
    rider_sounds::SetSwitch(player_texts::kContactSwitch, ContactKind::NameOf(kind), target);
    rider_sounds::Post(sounds::kTimedActionEvent, target);
    rider_sounds::SetSwitch(player_texts::kContactSwitch, ContactKind::NameOf(player->contactKind), target);
}

void PlayerVisuals::OnMovementEvent(orrery::Object* surface, bool entering, float offset)
{
    if (!entering)
    {
        // Unparented trails stay in the world where the rider left the surface until RecycleTrails
        // takes them back.
        if (trails != nullptr)
            for (FenraEngine::TrailRenderer* trail : *trails)
                if (Live(trail) && trail->get_gameObject()->get_activeSelf() &&
                    Object::op_Equality(trail->get_transform()->get_parent(), trailParent))
                    trail->get_transform()->set_parent(nullptr);
        return;
    }
    FenraEngine::GameObject* target = PlayerObject();
    rider_sounds::SetSwitch(sounds::kWallRideSwitch, ContactKind::NameOf(ContactKind::WallRide), target);
    rider_sounds::Post(sounds::kLandingEvent, target);
    // A surface of another type gives null: the particles keep their colour and the trail keeps
    // its own depth.
    auto* wall = dynamic_cast<PolygonMeshObject*>(surface);
    if (Live(wall))
        for (ParticleSystem* particles : {surfaceParticlesA, surfaceParticlesB})
            if (Live(particles))
                particles->get_main().set_startColor(wall->color);
    if (trails == nullptr)
        return;
    for (FenraEngine::TrailRenderer* trail : *trails)
    {
        if (!Live(trail) || trail->get_gameObject()->get_activeSelf())
            continue;
        trail->get_gameObject()->SetActive(true);
        Transform* trailTransform = trail->get_transform();
        trailTransform->set_parent(trailParent);
        trailTransform->set_localPosition(Vector3::get_zero());
        const Vector3 at = trailTransform->get_position();
        // A wall at depth 3 with offset 0.5 puts the trail at z 2.5.
        const float depth = Live(wall) ? wall->GetPosition() : at.z;
        trailTransform->set_position(Vector3(at.x, at.y, depth - offset));
        // Drops points from the last use; otherwise a streak could join the old place to the new
        // one.
        trail->Clear();
        return;
    }
}

void PlayerVisuals::OnReleaseVector(Vector3 position)
{
    if (!Live(surfaceParticlesB))
        return;
    // Moved before playing so the burst starts at the given point.
    surfaceParticlesB->get_transform()->set_position(position);
    surfaceParticlesB->Play();
}
}
