/*
 * Drives the lemur each frame: Update picks a speed from the lemur's state, StepAlongGround turns
 * that speed into short interpolated steps, and the Hop coroutine takes over the transform for
 * jumps. Steps and hops share stepStart, stepTarget and stepT, so whichever moves the lemur must
 * leave them fit for the other to continue from. A hop that does not start from the current
 * position first waits for LateUpdate to record where the frame's movement ended. State changes go
 * through the Lemur component, and boost events make the lemur drop back through StartFallback.
 */
#include "Game/Creatures/LemurMovement.h"

#include <cmath>
#include <limits>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/LemurLevel.h"
#include "Game/Creatures/LemurVisuals.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/Bezier.h"
#include "Game/World/GrindRail.h"
#include "Game/World/SurfaceQuery.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Time;
using FenraEngine::Transform;
using Vector2 = FenraEngine::Vector2;
using Vector3 = FenraEngine::Vector3;

namespace
{
// Infinite reach, so a scan for the next step or the look-ahead finds surfaces however far down
// they lie; OnEnable and JumpDown stop at kLimitedScan instead.
constexpr float kUnlimitedScan = std::numeric_limits<float>::infinity();
constexpr float kGroundTurnSpeed = 15.0f;
constexpr float kHopTurnSpeed = 50.0f;
constexpr float kPlainHopTimeFactor = 0.8f;
constexpr float kEndTriggerLead = 0.1f;
constexpr float kLeavingResponse = 2.0f;

Vector2 Flat(Vector3 v)
{
    return {v.x, v.y};
}

// A downward scan from 20 units above the point.
SurfaceHitList* ScanDown(Vector3 point, float distance)
{
    return SurfaceQuery::Scan(SurfaceQuery::GetGroundAndRailMask(), true, Flat(point), Vector2(0.0f, -1.0f),
                              LemurMovement::kScanHeight, distance);
}

// Two ground hits count as the same surface even when their objects differ, so running from one
// ground piece to the next causes no hop. Other hits match only by a shared, non-null object.
bool SameSurface(const SurfaceHit& a, const SurfaceHit& b)
{
    return (a.ground && b.ground) || (a.gameObject != nullptr && a.gameObject == b.gameObject);
}
}

void LemurMovement::Construct()
{
    SetContentDefaults();
}

// Null while the lemur is missing or has no level yet. ResetSteps allows for that; CatchUp and the
// jump code in Update need a level to be set.
LemurLevel* LemurMovement::Level()
{
    return Live(lemur) ? lemur->level : nullptr;
}

Vector3 LemurMovement::Up()
{
    return cachedTransform->get_up();
}

Vector3 LemurMovement::Right()
{
    return cachedTransform->get_right();
}

// The transform sits at the lemur's middle, so the feet are half its height down along its own up
// vector, which follows slopes.
Vector3 LemurMovement::GetFeet()
{
    return cachedTransform->get_position() - Up() * (size.y * 0.5f);
}

Transform* LemurMovement::FindSeat()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    Character* character = Live(characters) ? characters->GetCurrent() : nullptr;
    return Live(character) ? character->GetAttachPoint(kSeatAttachPoint) : nullptr;
}

bool LemurMovement::IsAlternateCharacter()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    return Live(characters) && characters->GetCurrentIndex() == Lemur::kAlternateCharacter;
}

Vector3 LemurMovement::SeatPoint(Transform* target)
{
    return target->get_position() + target->get_up() * (size.y * 0.5f);
}

void LemurMovement::Awake()
{
    if (!Live(lemur))
        lemur = GetComponent<Lemur>();
    if (!Live(visuals))
        visuals = GetComponent<LemurVisuals>();
    cachedTransform = get_transform();
    player = PlayerController::get_Instance();
    if (Live(player))
        playerTransform = player->get_transform();
    cameraController = CameraController::get_Instance();
}

// The delegate is made once and kept, because OnDisable has to remove the same one that was added
// here.
void LemurMovement::OnEnable()
{
    if (fallbackHandler == nullptr)
        fallbackHandler = MethodDelegate<BoostEvent>(this, "OnFallback", 1);
    PlayerController::add_onBoostLevelChanged(fallbackHandler);
    ResetSteps();
    const Vector3 sample = GetFeet() + Right() * LookAheadDistance();
    groundHit = SurfaceQuery::FirstHitPast(ScanDown(sample, kLimitedScan), 0.0f);
}

void LemurMovement::OnDisable()
{
    PlayerController::remove_onBoostLevelChanged(fallbackHandler);
}

// A stepT of 1 counts as a finished step, so the next StepAlongGround looks for ground at once
// instead of interpolating towards an old target.
void LemurMovement::ResetSteps()
{
    // The lemur's enable may come before this component's wake.
    stepStart = stepTarget = get_transform()->get_position();
    stepT = 1.0f;
    jumpHoldTimer = Level() != nullptr ? Level()->jumpDelay : 0.0f;
}

// Stops a running hop, which would otherwise keep writing its own position, and withdraws its
// request for a start point. The transform itself is not moved here; only the step data and
// groundHit change.
void LemurMovement::SnapToGround()
{
    StopAllCoroutines();
    capturePending = false;
    stepStart = stepTarget = FindNextGroundPoint();
    stepT = 1.0f;
}

void LemurMovement::Update()
{
    // While paused, or when the rider's velocity is not a number, nothing may be computed: a
    // single NaN would pass into speed and from there into each later position.
    if (Time::get_timeScale() <= 0.0f || std::isnan(player->get_Velocity().x))
        return;
    const float dt = Time::get_deltaTime();
    gap = playerTransform->get_position().x - cachedTransform->get_position().x;
    const LemurState state = lemur->state;
    switch (state)
    {
    case LemurState::Following:
    {
        // In rider states 0 and 6 a slow lemur speeds up to rideSpeed regardless of the gap;
        // otherwise it matches the rider and adds the catch-up term.
        float target = (player->state == 0 || player->state == 6) && speed < rideSpeed
                           ? rideSpeed
                           : player->get_Velocity().x + CatchUp(gap);
        // Prevents a crawl: with the default minRunSpeed of 4, a target of 3 becomes a full stop.
        if (target <= minRunSpeed)
            target = 0.0f;
        // Closes a share of the difference per frame. With a response of 6 and a frame of 0.02 s
        // that is 12 percent, so going from 10 towards 20 gives 11.2.
        speed = Mathf::Lerp(speed, target, dt * speedResponse);
        break;
    }
    case LemurState::Leaving:
        speed = Mathf::Lerp(speed, 0.0f, dt * kLeavingResponse);
        break;
    case LemurState::Gone:
        speed = 0.0f;
        break;
    case LemurState::Riding:
    case LemurState::Hanging:
        attachPoint = FindSeat();
        if (Live(attachPoint))
        {
            cachedTransform->set_rotation(attachPoint->get_rotation());
            cachedTransform->set_position(attachPoint->get_position());
        }
        // Keeps the rider's pace in speed, so that a jump down looks ahead and times itself from
        // it.
        speed = player->get_Velocity().x;
        break;
    default:
        break;
    }
    // In the other states stepStart trails the transform, so that a later step or landing does not
    // interpolate from a stale place.
    if (state == LemurState::Following || state == LemurState::Leaving)
        StepAlongGround();
    else
        stepStart = cachedTransform->get_position();
    // Lemur minus player, the opposite sign of gap: with the lemur at x 8 and the rider at x 10,
    // gap is 2 and offset.x is -2.
    offset = cachedTransform->get_position() - playerTransform->get_position();

    // The state is read again because the work above may have changed it. Returning here also
    // freezes jumpCooldown, which runs down only while the lemur follows in play.
    if (GameController::GetStatics().state != GameController::kPlaying || lemur->state != LemurState::Following ||
        player->companionBlocked != 0 || IsAlternateCharacter())
        return;
    near = player->state != 0 && nearZone.Contains(offset.x, offset.y);
    if (!hopping && lemur->state != LemurState::Jumping && jumpZone.Contains(offset.x, offset.y) &&
        jumpCooldown <= 0.0f)
    {
        // The lemur must stay in the zone until the hold time runs out; leaving it, or a running
        // cooldown, restores the full delay below.
        if (jumpHoldTimer > 0.0f)
            jumpHoldTimer -= dt;
        else
            JumpToPlayer();
    }
    else
        jumpHoldTimer = Level()->jumpDelay;
    if (jumpCooldown > 0.0f)
        jumpCooldown -= dt;
}

// Returns a speed to add to the rider's. During a fallback the lemur never gains: it slows until
// the gap exceeds fallbackGap, and normal catching up returns only once the timer has run out as
// well.
float LemurMovement::CatchUp(float currentGap)
{
    if (fallbackActive)
    {
        const float result = fallbackGap > currentGap ? -slowDownSpeed : 0.0f;
        if (fallbackGap < currentGap && fallbackTimer <= 0.0f)
            fallbackActive = false;
        fallbackTimer -= Time::get_deltaTime();
        return result;
    }
    const bool alternate = IsAlternateCharacter();
    const float targetGap = alternate ? holdGapAlt : holdGap;
    const MinMaxRange& band = alternate ? catchUpBandAlt : catchUpBand;
    const float t = band.InverseLerp(std::abs(targetGap - currentGap));
    // A lemur wholly left of the view, margin included, has its catch-up multiplied by
    // behindViewFactor so that it returns sooner.
    const bool onScreen = !Live(cameraController) || cachedTransform->get_position().x + size.x >=
                                                           cameraController->GetItemViewBounds().get_min().x;
    const float factor = onScreen ? 1.0f : behindViewFactor;
    if (targetGap < currentGap)
        return t * Level()->catchUpFactor * factor;
    if (targetGap > currentGap)
        return -slowDownSpeed;
    return 0.0f;
}

void LemurMovement::StepAlongGround()
{
    const float dt = Time::get_deltaTime();
    stepT += dt / stepTime;
    if (stepT >= 1.0f)
    {
        PlanLookAhead();
        // The new step starts from where the lemur is, not from the old target, so replanning
        // causes no jump. With a stepTime of 0.1 and frames of 0.03 s, stepT runs 0.3, 0.6, 0.9,
        // and the next frame replans and begins at 0.3 again.
        stepStart = cachedTransform->get_position();
        stepTarget = FindNextGroundPoint();
        stepT = dt / stepTime;
    }
    if (lemur->state == LemurState::Jumping)
        return;
    cachedTransform->set_position(Vector3::Lerp(stepStart, stepTarget, stepT));
    GameUtil::RotateTowards(cachedTransform, true, groundHit.GetTangent(), kGroundTurnSpeed, 0.0f);
    // Interpolation between two points cuts across a curved rail, so the feet are put back on the
    // rail's height at their x.
    if (groundHit.IsOnRail())
    {
        const Vector3 feet = GetFeet();
        const float railY = groundHit.grindPoint->rail->GetHeightAt(feet.x);
        cachedTransform->set_position(Vector3(feet.x, railY, feet.z) + Up() * (size.y * 0.5f));
    }
}

// Looks one step ahead, speed times stepTime: 2 units at speed 20 with the default 0.1. It also
// refreshes groundHit, which StepAlongGround uses for slope and rail, and stops the lemur at a
// gap.
Vector3 LemurMovement::FindNextGroundPoint()
{
    const Vector3 feet = GetFeet();
    const Vector3 sample = feet + Right() * (speed * stepTime);
    groundHit = SurfaceQuery::FirstHitPast(ScanDown(sample, kUnlimitedScan), 0.0f);
    if (!groundHit.hit)
        groundHit = TerrainManager::GetSurfacePoint(sample.x, sample.y);
    if (groundHit.segment.gap)
    {
        speed = 0.0f;
        return feet;
    }
    // Lifts the point by half the height along the surface normal, because step targets are
    // positions of the lemur's middle.
    if (groundHit.hit && groundHit.heightAbove < kStandingHeight)
        return groundHit.GetPoint() + groundHit.GetNormal() * (size.y * 0.5f);
    FenraEngine::Debug::LogWarning(Text(creature_texts::kLemurNoGround));
    return cachedTransform->get_position() + Right() * (speed * stepTime);
}

// Hops when the surface under the look-ahead point changes. With the default 30 look-ahead frames
// that point lies one second of travel ahead, so 24 units at speed 24. Rails and other non-ground
// surfaces below are preferred over the ground.
void LemurMovement::PlanLookAhead()
{
    const Vector3 feet = GetFeet();
    const Vector3 sample = feet + Right() * LookAheadDistance();
    SurfaceHitList* hits = ScanDown(sample, kUnlimitedScan);
    SurfaceHit hit = SurfaceQuery::LastNonGroundHitBelow(hits, 0.0f);
    if (!hit.hit)
        hit = SurfaceQuery::FirstHitPast(hits, 0.0f);
    const bool sameSurface = SameSurface(hit, lookAheadHit);
    const bool ahead = hit.pointX > feet.x;
    if (!hopping && hit.hit && !sameSurface && !hit.segment.gap)
    {
        if (ahead)
            StartCoroutine(Hop(hit, false, nullptr, lemur->state, false, hit.GetTangent(), hopHeight, 1.0f));
        else
            FenraEngine::Debug::LogError(Text(creature_texts::kLemurBehindHit));
    }
    // Remembered even when no hop starts, so that the next plan compares against the latest
    // surface and one surface does not trigger repeated hops.
    lookAheadHit = hit;
}

// Hops from the current position to ground ahead and ends in Following. If no ground lies within
// the limited scan, no hop starts and the state stays as it was.
void LemurMovement::JumpDown()
{
    stepT = 1.0f;
    const Vector3 sample = GetFeet() + Right() * LookAheadDistance();
    const SurfaceHit hit = SurfaceQuery::FirstGroundHit(ScanDown(sample, kLimitedScan));
    if (hit.hit)
        StartCoroutine(Hop(hit, false, nullptr, LemurState::Following, true, hit.GetTangent(), hopHeight,
                           kPlainHopTimeFactor));
}

void LemurMovement::JumpToPlayer()
{
    Transform* target = FindSeat();
    if (!Live(target))
        target = playerTransform;
    // Ends any hop still under way, so that two coroutines never write the transform together.
    StopAllCoroutines();
    const Vector3 forward = playerTransform->get_forward();
    // From more than kHighHopDrop above the rider, the lemur takes the taller arc; otherwise it
    // uses the ordinary curve.
    if (cachedTransform->get_position().y - playerTransform->get_position().y > kHighHopDrop)
        StartCoroutine(Hop(SurfaceHit::get_Empty(), true, target, LemurState::Riding, false, forward, highHopHeight,
                           highHopTimeFactor));
    else
        StartCoroutine(Hop(SurfaceHit::get_Empty(), false, target, LemurState::Riding, false, forward, hopHeight,
                           kPlainHopTimeFactor));
    jumpCooldown = Level()->jumpCooldown;
}

// Runs one jump from start to landing. With a target it follows the moving seat; without one it
// lands on the hit, lifted off the surface.
orrery::Enumerator LemurMovement::Hop(SurfaceHit hit, bool arc, Transform* target, LemurState endState,
                                      bool startFromCurrent, Vector3 endDirection, float height, float timeFactor)
{
    if (lemur->state == LemurState::Jumping)
        co_return;
    capturePending = true;
    hopping = true;
    if (!startFromCurrent)
        while (capturePending)
            co_yield nullptr;
    lemur->SetState(LemurState::Jumping, true);
    Vector3 start = startFromCurrent ? cachedTransform->get_position() : hopStart;
    const bool hasTarget = Live(target);
    Vector3 end = hasTarget ? SeatPoint(target) : [&] {
        const Vector2 point = hit.GetOffsetPoint(size.y);
        return Vector3(point.x, point.y, 0.0f);
    }();
    const Vector3 takeOff = hit.GetTangent();
    // A standing lemur (speed 0) divides by zero: the quotient is infinite, or not a number for no distance.
    const float raw = (end.x - start.x) / speed / hopSpeedFactor / timeFactor;
    // Time follows distance over speed, within hopDuration. 44 units at speed 20 with factors 1.1
    // and 0.8 take 2.5 s, while 10 units would take about 0.57 s and are raised to 1 s.
    const float duration = std::isnan(raw) ? hopDuration.min : Mathf::Clamp(raw, hopDuration.min, hopDuration.max);
    Vector3 targetLast = hasTarget ? SeatPoint(target) : Vector3::get_zero();
    float elapsed = 0.0f;
    bool endTriggerFired = false;
    while (elapsed <= duration)
    {
        elapsed += Time::get_deltaTime();
        if (hasTarget && Live(target))
        {
            const Vector3 targetNow = SeatPoint(target);
            // Moving the start along with the seat keeps the curve's shape: if the seat goes from
            // x 10 to 10.4, a start at 5 becomes 5.4.
            start = start + (targetNow - targetLast);
            end = targetNow;
            targetLast = targetNow;
        }
        const float t = Mathf::Clamp01(elapsed / duration);
        const Vector3 before = cachedTransform->get_position();
        const Vector3 position = MoveAlongCurve(arc, start, end, height, t, takeOff, endDirection);
        cachedTransform->set_position(position);
        GameUtil::RotateTowards(cachedTransform, true, position - before, kHopTurnSpeed, 0.0f);
        stepStart = position;
        // Triggers the end animation 0.1 s before landing. The last pass always meets this test,
        // so even a long frame cannot skip it.
        if (!endTriggerFired && elapsed >= duration - kEndTriggerLead)
        {
            endTriggerFired = true;
            visuals->SetStateTrigger(endState, LemurState::Jumping, true);
        }
        co_yield nullptr;
    }
    if (endState == LemurState::Following || endState == LemurState::Leaving)
    {
        // The time by which the last frame overshot the landing goes into the first ground step,
        // so running resumes without a pause.
        stepT = (elapsed - duration) / stepTime;
        stepTarget = FindNextGroundPoint();
        cachedTransform->set_position(Vector3::Lerp(stepStart, stepTarget, stepT));
    }
    lemur->SetState(endState, false);
    hopping = false;
}

// Blends a curve with straight lines along the take-off and landing directions. A zero direction
// falls back to the right.
Vector3 LemurMovement::MoveAlongCurve(bool arc, Vector3 a, Vector3 b, float height, float t, Vector3 takeOff,
                                      Vector3 landing)
{
    if (takeOff == Vector3::get_zero())
        takeOff = Vector3::get_right();
    if (landing == Vector3::get_zero())
        landing = Vector3::get_right();
    const Vector3 mid = Vector3::Lerp(a, b, 0.5f);
    Vector3 control;
    if (arc)
    {
        const Vector3 d = (b - a).get_normalized();
        // Pushes the control point out at right angles to the path; for a path straight to the
        // right, that is upwards.
        control = mid + Vector3(-d.y, d.x, 0.0f) * height;
    }
    else
        control = Vector3(mid.x, std::max(a.y, b.y) + height, mid.z);
    const Vector3 base = Bezier::GetPoint(a, control, b, t);
    const float dist = (b - a).get_magnitude();
    float w;
    Vector3 line;
    if (t < 0.5f)
    {
        // The weight is 1 at both ends and 0 halfway: t of 0.25 and of 0.75 both give 0.5.
        // hopBlend shapes it, and without a curve the lines have no effect.
        w = 1.0f - Mathf::Clamp01(2.0f * t);
        line = a + takeOff * (dist * t);
    }
    else
    {
        w = Mathf::Clamp01((t - 0.5f) * 2.0f);
        line = b - landing * (dist * (1.0f - t));
    }
    const float blend = hopBlend != nullptr ? hopBlend->Evaluate(w) : 0.0f;
    return Vector3::Lerp(base, line, blend);
}

// Records the hop's start after the frame's updates have moved the lemur; clearing the flag is
// what releases the waiting Hop.
void LemurMovement::LateUpdate()
{
    if (!capturePending)
        return;
    hopStart = cachedTransform->get_position();
    capturePending = false;
}

// Must be called before lemur->state takes the new value, since a new state equal to the stored
// one returns at once. Going from Riding to Dropping both starts a fallback and jumps down.
void LemurMovement::OnStateChanged(LemurState newState, LemurState oldState)
{
    if (newState == lemur->state)
        return;
    if (oldState == LemurState::Riding)
        StartFallback(1);
    if (newState == LemurState::Dropping)
        JumpDown();
    if (newState == LemurState::Riding)
    {
        speed = rideSpeed;
        attachPoint = FindSeat();
    }
}

void LemurMovement::OnFallback(int32_t level)
{
    if (lemur->seen)
        StartFallback(level);
}

void LemurMovement::StartFallback(int32_t level)
{
    // A rider behind the lemur counts as no gap. With a gap of 2 and a fallbackDistance of 4,
    // level 1 asks for 6 and level 2 for 10.
    fallbackGap = std::max(gap, 0.0f) + fallbackDistance * static_cast<float>(level);
    fallbackTimer = fallbackTime;
    fallbackActive = true;
}
}
