/*
 * Drives a bird from its perch through take-off and following the player to flying away and
 * switching itself off. Enabling prepares the bird and schedules a settle step, which seats it on
 * a free perch or on the ground; until then it is inactive and the flight update skips it. The
 * update then runs the current state, and the flying states share one pattern: find a target, turn
 * towards it, derive the speed from the distance, move, then refresh the animation and spray
 * values. State changes go through one method that also handles the rotators, the rail attachment
 * and the shared count of flying birds. Picking a type has to come before randomising, which reads
 * its ranges from that type.
 */
#include "Game/Creatures/BirdFlight.h"

#include <cmath>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/Perches.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/AnimatedLine.h"
#include "Game/Presentation/ParticleAnchor.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/TransformComponents.h"
#include "Game/World/RailItem.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Time;
using FenraEngine::Vector3;

namespace
{
constexpr int32_t kTakeOffHaptic = 5;
// Between being enabled and Settle the bird stays Inactive, so UpdateFlight leaves it alone for
// this long.
constexpr float kSettleDelay = 0.2f;

// An unset curve reads as an empty one.
float EvaluateCurve(FenraEngine::AnimationCurve* curve, float time)
{
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}

}

BirdFlight::Statics& BirdFlight::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<BirdFlight>());
    // A nextId of zero marks statics not set up yet. Ids start at 1 because UpdateFlight
    // increments its counter before comparing it with the id, so an id of 0 would not be met by a
    // counter rising from zero.
    if (statics.nextId == 0)
    {
        statics.nextId = 1;
        statics.catchSize = 1.0f;
    }
    return statics;
}

void BirdFlight::Awake()
{
    id = GetStatics().nextId++;
    if (PerchRegistry* registry = PerchRegistry::get_Instance())
        registry->RegisterBird(this);
}

void BirdFlight::OnEnable()
{
    // The first enable only sets the mark; the setup below runs from the second enable on.
    if (!enabledOnce)
    {
        enabledOnce = true;
        return;
    }
    // This has to come first: the steps below use cachedTransform, and Randomize uses the trigger.
    CacheReferences();
    // A bird handed out waits for its settle step, which then enters the perched state afresh (the pose facing +x,
    // the rotators, the rail) on the first hand-out as on every later one.
    SetState(BirdState::Inactive);
    // Randomize draws a new scale, so it runs before the line length below is worked out. It also
    // schedules a Settle of its own.
    if (randomizeOnEnable)
    {
        PickType();
        Randomize();
    }
    SetRotatorsRunning(true);
    SetLineLength(lineWidth * scale);
    UpdateAnimator();
    if (Live(perchAnchor))
        perchAnchor->set_position(cachedTransform->get_position());
    if (Live(railItem))
        railItem->SetAttached(true);
    if (settleOnEnable)
        Invoke(Text(creature_texts::kSettleMethod), kSettleDelay);
}

void BirdFlight::OnDisable()
{
    // The perch is given back here and not at take-off, so it stays occupied for the whole flight.
    if (Live(perch))
        perch->occupant = nullptr;
    // Drops a pending Settle, which would otherwise claim a perch for a bird that is switched off.
    CancelInvoke();
    if (Live(railItem))
        railItem->SetAttached(false);
}

// Lifts the bird by half its scale along the surface's up direction, so that it rests on the point
// instead of being centred in it. With scale 2, a point at height 3 and up pointing straight up,
// the seat is at height 4, plus perchOffset.
Vector3 BirdFlight::SeatOn(Vector3 point, Vector3 up)
{
    return point + up * (0.5f * scale) + perchOffset;
}

void BirdFlight::Settle()
{
    const Vector3 here = cachedTransform->get_position();
    // A second settle (the step is scheduled twice when the bird both randomises and settles on enable) finds its
    // own perch taken: the perch stays the bird's, and the bird is placed anew by the same rules.
    PerchRegistry* registry = PerchRegistry::get_Instance();
    perch = Live(registry) ? registry->FindFreePerch(get_gameObject(), here) : nullptr;
    if (perch != nullptr)
        cachedTransform->set_position(SeatOn(perch->GetPosition(), Vector3::get_up()));
    else
    {
        // probeChance is the share of settles that use the alternative probe: at 0.25, about one
        // in four. Without a hit the bird perches where it already is.
        const bool useAlt = FenraEngine::Random::get_value() < probeChance;
        SurfaceHit hit = TerrainManager::ProbeDown(useAlt, here, 50.0f);
        if (hit.hit)
        {
            cachedTransform->set_position(SeatOn(hit.GetPoint(), hit.GetNormal()));
            RideRailOfHit(hit, railItem);
        }
    }
    // The anchor is put at the final seat, because UpdateFlight later reseats the bird from the
    // anchor when that moves.
    if (Live(perchAnchor))
        perchAnchor->set_position(cachedTransform->get_position());
    SetState(BirdState::Perched);
}

// A claimed spot replaces the player as the flight target: GetTargetPosition returns it before
// looking at the player or the ground. Without a registry the result is null and the bird follows
// the player.
void BirdFlight::ClaimFollowSpot()
{
    AnchorRegistry* registry = AnchorRegistry::get_Instance();
    followSpot = Live(registry) ? registry->Claim(get_gameObject(), cachedTransform->get_position()) : nullptr;
}

void BirdFlight::PickType()
{
    // With no types to choose from, the bird keeps the type it had, which may be none; Randomize
    // then does nothing.
    if (types == nullptr || types->get_Count() == 0)
    {
        FenraEngine::Debug::LogWarning(Text(creature_texts::kNoBirdTypes), this);
        return;
    }
    type = types->get_Item(FenraEngine::Random::Range(0, types->get_Count()));
}

// Draws the bird's individual values from the ranges of its type. The scale has to be drawn before
// the line and trail sizes, which are multiplied by it: a line length of 4 at scale 0.5 gives a
// flying line of 2.
void BirdFlight::Randomize()
{
    if (!Live(type))
        return;
    followOffset = type->followOffset.RandomInBox();
    wobbleX = type->wobbleXRange.Random();
    wobbleY = type->wobbleYRange.Random();
    wobblePhase = FenraEngine::Random::Range(0.0f, 1.0f);

    scaleVector = type->RandomPartScale();
    if (Live(model))
        model->set_localScale(scaleVector);
    // The negative z scale turns the same shape into its mirror image.
    if (Live(mirroredModel))
        mirroredModel->set_localScale(Vector3(scaleVector.x, scaleVector.y, -scaleVector.z));

    scale = type->sizeRange.Random();
    if (Live(body))
        body->set_localScale(Vector3(1.0f, 1.0f, 1.0f) * scale);
    if (Live(line))
        line->SetWidthScale(scale);

    flyingLineWidth = type->lineLengthRange.Random() * scale;
    trailWidthNow = type->trailWidth * scale;
    if (Live(trail))
    {
        trail->set_widthMultiplier(trailWidthNow);
        trail->set_time(scale * 0.3f);
    }

    if (type->palettes == nullptr || type->palettes->get_Count() == 0)
        FenraEngine::Debug::LogWarning(Text(creature_texts::kNoBirdPalettes), this);
    else
    {
        palette = type->palettes->get_Item(FenraEngine::Random::Range(0, type->palettes->get_Count()));
        if (Live(meshPalette))
            meshPalette->Apply(palette);
        if (Live(line) && Live(palette))
            line->SetColorGradient(palette->trailGradient);
    }

    followDuration = type->followDuration.Random();
    leaveDuration = type->escapeDuration.Random();
    graceDuration = FenraEngine::Random::Range(0.0f, 2.0f);

    SetRotatorsRunning(true);
    // A reused bird must not start with the times or speed of its last flight; a left-over
    // followTime, for example, would end the next follow early.
    takeOffTime = followTime = leaveTime = speed = smoothedClimb = 0.0f;

    // The trigger's radius is kept equal to the distance at which this type wakes.
    if (Live(trigger))
        trigger->collectRadius = type->wakeDistance;
    Invoke(Text(creature_texts::kSettleMethod), kSettleDelay);
}

void BirdFlight::CacheReferences()
{
    trigger = GetComponent<RandomTrigger>();
    cachedTransform = get_transform();
    player = PlayerController::get_Instance();
    if (Live(player))
        playerTransform = player->get_transform();
}

void BirdFlight::UpdateFlight()
{
    if (state == BirdState::Inactive || !Live(type) || !Live(cachedTransform))
        return;
    // Spreads the ground probes over time: the bird with id 3 probes on every third call. Between
    // probes groundHit keeps its last result, so the height used for steering and spray can be a
    // few calls old.
    if (++frameCounter == id)
    {
        frameCounter = 0;
        const Vector3 here = cachedTransform->get_position();
        groundHit = TerrainManager::GetSurfacePoint(here.x, here.y);
    }
    lastPosition = position;
    position = cachedTransform->get_position();
    // The movement since the last call, whose y part drives the climb animation and the trail
    // width.
    frameMotion = position - lastPosition;
    const float dt = Time::get_deltaTime();

    switch (state)
    {
    case BirdState::Perched:
    {
        // Reseats the bird when its anchor has moved within its parent since the last call. The
        // stored local position is refreshed further down, after this comparison.
        if (Live(perchAnchor) && perchAnchor->get_localPosition() != perchAnchorLocal)
            cachedTransform->set_position(SeatOn(perchAnchor->get_position(), Vector3::get_up()));
        if (Live(playerTransform))
        {
            const Vector3 rider = playerTransform->get_position();
            // Radius wakes the bird by distance in any direction, PlayerPassed by x alone: with a
            // bird at x 100 and a wake distance of 5, it wakes once the rider is beyond x 95. In
            // other modes the player does not wake it here.
            const bool wake = wakeMode == BirdWakeMode::Radius         ? GeometryUtil::WithinDistance(type->wakeDistance, position, rider)
                              : wakeMode == BirdWakeMode::PlayerPassed ? position.x - type->wakeDistance < rider.x
                                                                       : false;
            if (wake)
            {
                SetState(BirdState::TakingOff);
                return;
            }
        }
        if (Live(perchAnchor))
            perchAnchorLocal = perchAnchor->get_localPosition();
        UpdateAnimator();
        UpdateSpray();
        return;
    }
    case BirdState::TakingOff:
    {
        takeOffTime += dt;
        const float t = Mathf::Clamp01(takeOffTime / type->takeOffDuration);
        // The target is fetched before the turn because GetTargetPosition also adjusts turnFactor.
        const Vector3 target = GetTargetPosition();
        speed = ComputeSpeedTowards(target, true, t);
        cachedTransform->set_rotation(Quaternion::Slerp(cachedTransform->get_rotation(), Quaternion::LookRotation(target - position),
                                                        dt * type->turnRate * turnFactor));
        // The line grows from its perched length to its flying length over the take-off, so there
        // is no jump when Following sets the full length.
        SetLineLength(Mathf::Lerp(lineWidth * scale, flyingLineWidth, t));
        const float step = TimeScaleController::GetFrameStep();
        if (takeOffTime < type->takeOffDuration)
        {
            // During take-off the type's curves give the direction of movement, not the way the
            // bird faces. Only the last step below moves it along its forward axis, as the later
            // states do.
            const Vector3 curve(EvaluateCurve(type->takeOffCurveX, t), EvaluateCurve(type->takeOffCurveY, t), 0.0f);
            cachedTransform->set_position(cachedTransform->get_position() + curve * speed * step);
            UpdateAnimator();
            UpdateSpray();
        }
        else
        {
            cachedTransform->set_position(cachedTransform->get_position() + cachedTransform->get_forward() * speed * step);
            SetState(BirdState::Following);
        }
        return;
    }
    case BirdState::Following:
    {
        if (followTime >= followDuration)
        {
            SetState(BirdState::Leaving);
            return;
        }
        followTime += dt;
        // The follow can end early: time spent with the player's state at 0 or 6 adds up in
        // graceTime, and the bird leaves once it reaches graceDuration. Coming out of those states
        // does not set the sum back.
        if (Live(player) && (player->state == 0 || player->state == 6))
        {
            if (graceTime >= graceDuration)
            {
                SetState(BirdState::Leaving);
                return;
            }
            graceTime += dt;
        }
        SetLineLength(flyingLineWidth);
        FlightStep();
        return;
    }
    case BirdState::Leaving:
    {
        if (leaveTime >= leaveDuration)
        {
            // Switching the object off runs OnDisable, which frees the perch and the rail; the
            // state change then takes the bird off the flying count.
            get_gameObject()->SetActive(false);
            SetState(BirdState::Inactive);
            return;
        }
        leaveTime += dt;
        FlightStep();
        return;
    }
    default:
        return;
    }
}

// One step of free flight, shared by Following and Leaving. The bird turns part of the way to the
// target and then moves along its new forward axis, so it flies in arcs instead of sliding
// straight to the target.
void BirdFlight::FlightStep()
{
    const float step = TimeScaleController::GetFrameStep();
    const Vector3 target = GetTargetPosition();
    cachedTransform->set_rotation(Quaternion::Slerp(cachedTransform->get_rotation(), Quaternion::LookRotation(target - position),
                                                    step * type->turnRate * turnFactor));
    speed = ComputeSpeedTowards(target, false, 0.0f);
    cachedTransform->set_position(cachedTransform->get_position() + cachedTransform->get_forward() * speed * step);
    UpdateAnimator();
    UpdateSpray();
}

// Returns the point to fly to and, on the way, eases turnFactor towards the value that suits the
// situation. Each further call in a frame eases it again, so callers that already hold the target
// pass it to ComputeSpeedTowards. A claimed spot wins over the player, and a fixed offset skips
// the ground clearance.
Vector3 BirdFlight::GetTargetPosition()
{
    if (Live(followSpot))
        return followSpot->GetPosition() + targetOffset;
    const float dt = Time::get_deltaTime();
    if (!Live(player) || !Live(type))
        return cachedTransform->get_position() + targetOffset;
    if (useFixedOffset)
    {
        turnFactor = Mathf::Lerp(turnFactor, type->steerFactor, dt * 10.0f);
        return player->get_transform()->get_position() + fixedOffset + targetOffset;
    }
    FenraEngine::Transform* followPoint = Live(player->characterRoot) ? player->characterRoot : player->get_transform();
    const Vector3 followAt = followPoint->get_position();
    const Vector3 base = followAt + followOffset + targetOffset;
    float h = base.y;
    if (FenraEngine::Application::get_isPlaying())
    {
        const float low = type->groundClearance;
        if (groundHit.hit)
        {
            const float height = groundHit.heightAbove;
            // The higher the bird is above the ground, the closer its target height comes to the
            // player's own: with heightScale 10 and height 5 it is halfway. The cap of 0.9 keeps a
            // tenth of the offset at great heights.
            h = Mathf::Lerp(h, followAt.y, Mathf::Min(height / heightScale, 0.9f));
            if (height < low)
            {
                // b grows from 0 at the clearance height to 1 at the ground and sets the strength
                // of the lift. With a clearance of 4, height 1 gives b 0.75 and a lift of 3.75;
                // height 0.5 while Following gives b 0.875 and the stronger lift of 8.75.
                const float b = 1.0f - height / low;
                float lift;
                if (height < low * 0.25f && state == BirdState::Following)
                {
                    turnFactor = Mathf::Lerp(turnFactor, 10.0f, b * 3.0f);
                    lift = 10.0f;
                }
                else
                {
                    turnFactor = Mathf::Lerp(turnFactor, type->lowSteerFactor, b);
                    lift = 5.0f;
                }
                h += Mathf::Lerp(0.0f, lift, b);
            }
            else
                turnFactor = Mathf::Lerp(turnFactor, type->steerFactor, dt * 10.0f);
        }
        else
            turnFactor = Mathf::Lerp(turnFactor, type->steerFactor, dt * 10.0f);
    }
    const float w = Mathf::Sin(0.25f * (TimeScaleController::GetFrameStep() + wobblePhase));
    Vector3 target(base.x + w * wobbleX, h + w * wobbleY, base.z);
    // While leaving, the target moves ahead, up and to the side as time passes. With a top speed
    // of 20 and half the leave time gone, the shift is 10 times the vector: 5, 3.5 and 1.5.
    if (state == BirdState::Leaving)
        target = target + Vector3(0.5f, 0.35f, 0.15f) * Mathf::Lerp(0.0f, type->speedRange.max, leaveTime / leaveDuration);
    return target;
}

float BirdFlight::ComputeSpeed(bool useFraction, float fraction)
{
    return ComputeSpeedTowards(GetTargetPosition(), useFraction, fraction);
}

// The farther the target, the further along the speed curve the value is read. With speeds from 5
// to 15, a distance of 4 reads the curve at 0.4, or at 0.2 with a fraction of 0.5; a curve value
// of 0.5 then gives speed 10. Without a curve the result is the minimum speed.
float BirdFlight::ComputeSpeedTowards(Vector3 target, bool useFraction, float fraction)
{
    const float d = Vector3::Distance(cachedTransform->get_position(), target);
    const float x = Mathf::Clamp01(d / type->speedRange.get_Delta());
    return Mathf::Lerp(type->speedRange.min, type->speedRange.max, EvaluateCurve(type->speedCurve, x * (useFraction ? fraction : 1.0f)));
}

void BirdFlight::UpdateAnimator()
{
    if (!Live(type))
        return;
    // The climb is smoothed before the animator check, so it stays current for a bird without a
    // live animator.
    smoothedClimb = Mathf::Lerp(smoothedClimb, frameMotion.y, Time::get_deltaTime() * 10.0f);
    if (!Live(animator))
        return;
    animator->SetFloat(Text(creature_texts::kSpeedParameter), speed);
    // Maps a climb of -1 to 1 onto the curve's 0 to 1, so level flight reads the curve at 0.5. The
    // result is doubled, giving 0 to 2 for a curve within 0 to 1.
    animator->SetFloat(Text(creature_texts::kFlapParameter),
                       EvaluateCurve(type->climbCurve, Mathf::Clamp01((smoothedClimb + 1.0f) * 0.5f)) * 2.0f);
    animator->set_speed(Mathf::Lerp(type->animatorSpeedRange.min, type->animatorSpeedRange.max, Mathf::Clamp01(speed / type->speedRange.max)));
}

void BirdFlight::UpdateSpray()
{
    // The trail has half its width in level flight, its full width at a climb of 1 per call and
    // none at a descent of 1.
    if (Live(trail))
        trail->set_widthMultiplier(Mathf::Clamp01((frameMotion.y + 1.0f) * 0.5f) * trailWidthNow);
    spray.mode = type->emissionMode;
    const bool flying = state == BirdState::TakingOff || state == BirdState::Following || state == BirdState::Leaving;
    // Spray needs ground below: over a gap, without a hit or on the perch, the rate falls to zero
    // at the end.
    if (flying && groundHit.hit && !groundHit.segment.gap)
    {
        if (!std::isnan(groundHit.pointY) && Live(surfaceMarker))
            surfaceMarker->set_position(Vector3(0.0f, groundHit.pointY + 0.1f, 0.0f));
        const float height = groundHit.heightAbove;
        if (height < type->dustHeight)
        {
            spray.rate = type->emissionRate * type->emissionScale;
            // Strongest close to the ground and weaker when the speed exceeds the width of the
            // speed range. With a dust height of 4, height 1, a range width of 10 and speed 20, it
            // is 0.75 times 0.5, or 0.375.
            spray.factor = (type->dustHeight - height) / type->dustHeight * Mathf::Clamp01(type->speedRange.get_Delta() / speed);
            spray.sizeMultiplier = type->startSizeRange.Lerp(spray.factor);
            spray.lifetimeMultiplier = type->startLifetimeRange.Lerp(spray.factor);
            spray.speedMultiplier = type->startSpeedRange.Lerp(spray.factor);
            spray.gravityMultiplier = type->gravityRange.Lerp(spray.factor);
            return;
        }
    }
    // Only the rate is cleared; the multipliers keep their last values.
    spray.rate = 0.0f;
}

// Does the work of leaving the old state, then that of entering the new one, and writes the state
// last. Asking for the current state does nothing, so a repeated call does not count the bird or
// play the haptic twice.
void BirdFlight::SetState(BirdState newState)
{
    if (newState == state)
        return;
    int32_t& flying = PerchRegistry::GetStatics().flyingCount;
    // A bird is counted from take-off until it ends Leaving, so Following needs no change to the
    // count.
    if (state == BirdState::Leaving)
        --flying;
    if (state == BirdState::Perched)
        SetRotatorsRunning(false);
    if (newState == BirdState::TakingOff)
    {
        ++flying;
        spray.playing = true;
        if (Live(railItem))
            railItem->SetAttached(false);
        HapticPluginBridge::Play(kTakeOffHaptic);
        if (scaredCounter != nullptr)
            scaredCounter->Add(1);
    }
    else if (newState == BirdState::Perched)
    {
        SetRotatorsRunning(true);
        cachedTransform->set_rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        spray.playing = false;
        if (Live(railItem))
            railItem->SetAttached(true);
    }
    state = newState;
}

void BirdFlight::ResetTimers()
{
    takeOffTime = followTime = leaveTime = 0.0f;
}

void BirdFlight::SetLineLength(float length)
{
    if (Live(line))
        line->length = length;
}

void BirdFlight::SetRotatorsRunning(bool running)
{
    // The flag is inverted: stopping the rotators means sending them back to their rest pose.
    if (Live(rotators) && rotators->members != nullptr)
        rotators->SetAllReturnToRest(!running);
}

void BirdFlight::OnDrawGizmos()
{
    using FenraEngine::Gizmos;
    // Gizmos can be drawn before OnEnable has filled the references, so they are fetched here each
    // time.
    CacheReferences();
    if (!Live(cachedTransform) || !Live(playerTransform) || !Live(type))
        return;
    const Vector3 here = cachedTransform->get_position();
    if (state == BirdState::Inactive || state == BirdState::Perched)
    {
        Gizmos::set_color(FenraEngine::Color::get_yellow());
        Gizmos::DrawWireSphere(here, type->wakeDistance);
    }
    if (FenraEngine::Application::get_isPlaying())
    {
        const Vector3 target = GetTargetPosition();
        // Magenta marks a target taken from a claimed spot, red one worked out from the player.
        Gizmos::set_color(Live(followSpot) ? FenraEngine::Color::get_magenta() : FenraEngine::Color::get_red());
        Gizmos::DrawWireSphere(target, 0.2f);
        Gizmos::DrawLine(target, here);
    }
}

void BirdFlight::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}
}
