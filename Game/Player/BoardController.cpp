// The riding mode's frame, speed model, boosts, actions and states.
#include "Game/Player/BoardController.h"

#include <algorithm>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kDoubleJumpWindow = 1.0f;
constexpr float kTumbleAlignRate = 100.0f;
constexpr float kFlipDegreesPerSecond = 180.0f;
constexpr float kSlopeSpeedAngle = 70.0f;

// Game states in which a rider on the ground or a rail is brought to a stop by Update.
bool IsStoppingGameState(int32_t state)
{
    return state == GameController::kCrashed || state == GameController::kGoalReview || state == GameController::kRunOver;
}
}

void BoardController::Construct()
{
    SetContentDefaults();
    // Holds until SetState first enters Riding or Grinding. Until then timed actions raise no end
    // event and leaving Stopped posts no sound pair.
    firstRidePending = true;
}

void BoardController::Awake()
{
    player = PlayerController::get_Instance();
    // Without a live player, characterRoot is left as it was, and Update does nothing as long as a
    // part is missing.
    if (Live(player))
        characterRoot = player->characterRoot;
    body = GetComponent<FenraEngine::Rigidbody2D>();
    ownTransform = get_transform();
}

void BoardController::Start()
{
    if (GetStats() == nullptr)
        return;
    // Target and floor start equal at the low end of the range, so UpdateSpeed leaves the target
    // alone until a boost or a new level parts them.
    speedTarget = get_SpeedRange().min;
    floorSpeed = speedTarget;
}

CharacterStats* BoardController::GetStats()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    return Live(characters) ? characters->GetCurrentStats() : nullptr;
}

// A zero speed range without a character; the other tuning values need its stats.
MinMaxRange BoardController::get_SpeedRange()
{
    CharacterStats* stats = GetStats();
    return stats != nullptr ? stats->speedRange : MinMaxRange();
}
float BoardController::get_JumpForce() { return orrery::NullCheck(GetStats())->jumpForce; }
float BoardController::get_DoubleJumpForce() { return orrery::NullCheck(GetStats())->doubleJumpForce; }
bool BoardController::get_CanDoubleJump() { return orrery::NullCheck(GetStats())->canDoubleJump; }
float BoardController::get_FlipSpeed() { return orrery::NullCheck(GetStats())->flipSpeed; }
float BoardController::get_AlignRate() { return orrery::NullCheck(GetStats())->alignRate; }
float BoardController::get_AirDrag() { return orrery::NullCheck(GetStats())->airDrag; }
float BoardController::get_FlipDrag() { return orrery::NullCheck(GetStats())->flipDrag; }
int32_t BoardController::get_LandingAngleTolerance() { return orrery::NullCheck(GetStats())->landingAngleTolerance; }

Vector2 BoardController::GetTuningRange()
{
    return orrery::NullCheck(CharacterSet::get_Instance())->GetCurrentTuningPair();
}

Vector3 BoardController::GetContactPoint()
{
    // Follows the root's tilt: upright at height 10 with a half extent of 0.5 the point is at 9.5,
    // and on a slope it moves sideways as well.
    return player->position - characterRoot->get_up() * HalfExtent();
}

bool BoardController::IsKinematic() { return Live(body) && body->get_isKinematic(); }

Quaternion BoardController::RotationAlong(Vector3 direction)
{
    // Direction (1, 1) gives 45 degrees about z. The length of the direction does not matter.
    return Quaternion::Euler(0.0f, 0.0f, std::atan2(direction.y, direction.x) * Mathf::Rad2Deg);
}

void BoardController::TurnRootToward(Vector3 direction, float rate)
{
    // Without this a rider at rest would turn to angle 0, which is what atan2 gives for a zero
    // direction.
    if (direction.x == 0.0f && direction.y == 0.0f)
        return;
    // Closes a share of the remaining angle each frame: rate 5 over 0.02 s closes a tenth of it.
    characterRoot->set_rotation(Quaternion::Slerp(characterRoot->get_rotation(), RotationAlong(direction),
                                                  FenraEngine::Time::get_deltaTime() * rate));
}

void BoardController::PostRiderSwitch(const char* group, const char* value)
{
    rider_sounds::SetSwitch(group, value, get_gameObject());
}

// The rider set-up this frame needs: the player, its body and root, and a selected character.
void BoardController::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f)
        return;
    if (!Live(player) || !Live(body) || !Live(characterRoot) ||
        GetStats() == nullptr)
        return;
    const float dt = FenraEngine::Time::get_deltaTime();
    // The speed comes first because UpdateRiding moves the rider with the new value. A rescued
    // rider is not moved here, but its speed still falls toward zero.
    speed = UpdateSpeed(speed, dt);
    if (player->state != BoardState::Rescued)
        UpdateRiding(speed, dt);
    UpdateGrind();
    if (player->IsWallRideEnabled())
        UpdateWallRide();
    UpdateDepth();
    FollowCollectible(dt);
    CountRotation(player->boardAngle);

    // The lock timers are only compared with zero in this code, so they may run on below it. They
    // are counted after the motion, so a lock set by the steps above already loses this frame's
    // time.
    timeSinceJump += dt;
    landingGraceTimer -= dt;
    bounceLockTimer -= dt;
    actionLockTimer -= dt;
    holdLockTimer -= dt;
    takeoffLockTimer -= dt;
    wallJumpGraceTimer -= dt;

    // Read again because the steps above can change the state. A rider in the air is not stopped
    // until it is riding or grinding.
    const int32_t state = player->state;
    if ((IsStoppingGameState(GameController::GetStatics().state) || actionLockTimer > 0.0f) &&
        (state == BoardState::Riding || state == BoardState::Grinding))
        SetState(BoardState::Stopped);
    if (IsKinematic() && BoardState::IsAir(player->state))
    {
        FenraEngine::Debug::LogWarning(Text(player_texts::kKinematicInAir));
        // SetState ignores a state that is already set, so Riding is written directly first; the
        // change to Airborne then runs in full and releases the body to physics.
        player->state = BoardState::Riding;
        SetState(BoardState::Airborne);
    }
    const bool airborne = BoardState::IsAir(player->state);
    // The switch is posted only when the value changes, not every frame.
    if (airborne != airborneSwitchValue)
    {
        PostRiderSwitch(player_texts::kAirborneSwitch, airborne ? "True" : "False");
        airborneSwitchValue = airborne;
    }
}

void BoardController::FollowCollectible(float dt)
{
    CollectibleFlyer* flyer = player->lastCollectible;
    if (IsKinematic() || !Live(flyer))
        return;
    const Vector2 v = body->get_velocity();
    // Treats debrisOffset as the velocity to approach: from (10, 0) toward (10, 20) with a share
    // of 0.1 the body gets (10, 2).
    const Vector3 pulled = Vector3::Lerp(Vector3(v.x, v.y, 0.0f), flyer->debrisOffset, dt * player->collectibleFollowRate);
    body->set_velocity(Vector2(pulled.x, pulled.y));
}

float BoardController::UpdateSpeed(float current, float dt)
{
    CharacterStats* stats = GetStats();
    const int32_t state = player->state;
    if (state != BoardState::Stopped && player->surfaceKind == SurfaceKind::OnLine)
    {
        // The boost is given on entering the surface, not on each frame spent on it.
        if (!wasOnSpecialSurface)
        {
            const float strength = SetBoostLevel(boostLevel + 1, 1);
            boostTimeLeft = stats->boostDurationRange.Lerp(strength);
            player->RaiseBoostLevelChanged(1);
        }
        player->StartBoom(static_cast<float>(boostLevel / maxBoostLevel));
        current += lineAcceleration * slopeSpeed * dt;
    }
    // True for any surface kind but None, so passing straight from another kind to OnLine gives no
    // new boost.
    wasOnSpecialSurface = player->surfaceKind != SurfaceKind::None;

    boostTimeLeft -= dt;
    // MoveTowards does not pass its goal: with boostRiseRate 10 and a 0.02 s frame the target
    // climbs by at most 0.2.
    if (boostTimeLeft > 0.0f && speedTarget < boostSpeed)
        speedTarget = Mathf::MoveTowards(speedTarget, boostSpeed, boostRiseRate * dt);
    else if (speedTarget != floorSpeed)
        speedTarget = Mathf::MoveTowards(speedTarget, floorSpeed, boostFallRate * dt);

    float rate;
    float goal;
    if (state == BoardState::Stopped || state == BoardState::Rescued)
    {
        rate = stopDeceleration.Lerp(player->speedFraction);
        goal = 0.0f;
    }
    else
    {
        const float angle = supportHit.slopeAngle;
        // Outside this range slopeSpeed keeps its last value, so flat ground does not cancel the
        // speed gained on a slope. At 35 degrees a speed range of 10 to 30 gives 20.
        if (angle > 0.0f && angle < 90.0f)
            slopeSpeed = stats->speedRange.Lerp(angle / kSlopeSpeedAngle);
        goal = std::max(landingSpeed, slopeSpeed * stats->slopeSpeedFactor);
        rate = stats->speedResponse;
        // Only lifts a rider that is slower than the target; a faster one is left to the final
        // step toward goal.
        if (current < speedTarget)
            current = Mathf::Lerp(current, speedTarget, speedCatchUpRate * dt);
    }
    // A landing's speed counts for one frame only; kept longer, it would hold the goal up.
    if (landingSpeed > 0.0f)
        landingSpeed = 0.0f;
    // From 20 toward a goal of 30 with rate * dt at 0.05, the result is 20.5.
    return Mathf::Lerp(current, goal, rate * dt);
}

float BoardController::SetBoostLevel(int32_t level, int32_t amount)
{
    const int32_t old = boostLevel;
    // Uses the level before the change. With amount 4, old level 2 and maxBoostLevel 4 it is 3/9 +
    // 0.25, about 0.58. Amount 0 makes the first part negative, which Clamp01 keeps from going
    // below zero in total. maxBoostLevel has to be above zero, as it divides here and bounds the
    // clamp below.
    const float strength = Mathf::Clamp01(static_cast<float>(amount - 1) / 9.0f +
                                          static_cast<float>(old) / static_cast<float>(maxBoostLevel) * 0.5f);
    boostLevel = std::clamp(level, 0, maxBoostLevel);
    const MinMaxRange range = get_SpeedRange();
    floorSpeed =
        range.Lerp(floorSpeedFractions.Lerp(static_cast<float>(boostLevel) / static_cast<float>(maxBoostLevel)));
    CharacterStats* stats = GetStats();
    // boostSpeedBonus is added to the fraction of the range, not to the speed itself.
    boostSpeed = range.Lerp(boostSpeedFractions.Lerp(strength) + (stats != nullptr ? stats->boostSpeedBonus : 0.0f));
    return strength;
}

void BoardController::AddBoost(int32_t amount)
{
    // Raised before SetBoostLevel, so boostLevel still has its old value during this call.
    player->RaiseBoostLevelChanged(amount);
    const float strength = SetBoostLevel(boostLevel + amount, amount);
    const float scale = boostEffectScale.Lerp(strength);
    GameController* controller = GameController::get_Instance();
    const bool zen = Live(controller) && controller->zenMode;
    // Zen mode halves only this parameter; the second one, the effects and the boost time use the
    // full strength.
    rider_sounds::SetParameter(player_texts::kBoostParameter, zen ? strength * 0.5f : strength, get_gameObject());
    rider_sounds::SetParameter(player_texts::kBoostParameterB, strength, get_gameObject());
    rider_sounds::Post(player_texts::kBoostEvent, get_gameObject());
    player->PlaySwitchEffect(boostEffectScales.x * scale, boostEffectScales.y * scale, boostEffectAlphas.x * scale,
                             boostEffectAlphas.y * scale, boostEffectDuration);
    player->StartBoom(strength);
    // Replaces the time left instead of adding to it, so a new boost restarts the countdown. This
    // needs a selected character.
    boostTimeLeft = GetStats()->boostDurationRange.Lerp(strength);
}

// Recomputes the floor and boost speeds for the lower level but leaves the running boost time as
// it is.
void BoardController::ReduceBoostLevel(int32_t amount) { SetBoostLevel(boostLevel - amount, 0); }

void BoardController::OnPress()
{
    if (!Live(body) || player->state == BoardState::Rescued || actionPending || actionLockTimer > 0.0f)
        return;
    const int32_t state = player->state;
    // The second jump needs a first one at most a second old and a body moved by physics, and is
    // spent after one use.
    if (GameController::GetStatics().state == GameController::kPlaying && get_CanDoubleJump() && jumped &&
        !touchingWall && timeSinceJump <= kDoubleJumpWindow && !doubleJumpUsed &&
        (state == BoardState::Airborne || state == BoardState::Flipping) && !IsKinematic())
    {
        takeoffLockTimer = takeoffLockTime;
        StartCoroutine(CreateTimedAction(BoardState::Airborne, ContactKind::TimedAction,
                                         Vector3::get_up() * get_DoubleJumpForce()));
        doubleJumpUsed = true;
        return;
    }
    // From here on the press is a takeoff from the ground, a rail or a standstill, where the body
    // is kinematic. In the air it does nothing more.
    if (!IsKinematic())
        return;
    const Vector3 right = characterRoot->get_right();
    // The root's up, not the world's: on a 30-degree upward slope the push points along about
    // (-0.5, 0.87). The double jump above pushes straight up.
    const Vector3 up = characterRoot->get_up();
    Vector3 impulse;
    if (state == BoardState::Stopped)
        impulse = right * standingPushImpulse.x + up * standingPushImpulse.y;
    else if (onKicker)
        impulse = right * kickerForwardImpulse + up * get_JumpForce();
    else
        impulse = up * get_JumpForce();
    takeoffLockTimer = takeoffLockTime;
    StartCoroutine(CreateTimedAction(BoardState::Airborne, ContactKind::TimedAction, impulse));
    jumped = true;
    timeSinceJump = 0.0f;
}


void BoardController::UpdateHold(bool held)
{
    const int32_t state = player->state;
    // Set before the early return, so it follows the button even while the rest of the method is
    // skipped.
    wallHoldAllowed = held && state != BoardState::Tumbling;
    if (!Live(body) || state == BoardState::Rescued || state == BoardState::Tumbling || IsKinematic() ||
        holdLockTimer > 0.0f || FenraEngine::Time::get_timeScale() <= 0.0f)
        return;
    const float dt = FenraEngine::Time::get_deltaTime();
    if (held && state != BoardState::WallRiding)
    {
        // Written directly, not through SetState, which would restart holdLockTimer and so block
        // the hold it has just begun.
        player->state = BoardState::Flipping;
        body->set_drag(get_FlipDrag());
        // A flipSpeed of 2 turns the rider a full circle in one second.
        characterRoot->set_rotation(characterRoot->get_rotation() *
                                    Quaternion::Euler(0.0f, 0.0f, kFlipDegreesPerSecond * dt * get_FlipSpeed()));
    }
    else if (held)
    {
        body->set_drag(0.0f);
        TurnRootToward(player->velocity, get_AlignRate());
    }
    else
    {
        // Letting go also takes a wall rider off the wall.
        player->state = BoardState::Airborne;
        body->set_drag(get_AirDrag());
        TurnRootToward(player->velocity, get_AlignRate());
    }
}

void BoardController::StartTimedAction(int32_t targetState, int32_t contactKind, Vector3 impulse)
{
    if (!Live(body))
        return;
    takeoffLockTimer = takeoffLockTime;
    StartCoroutine(CreateTimedAction(targetState, contactKind, impulse));
}

orrery::Enumerator BoardController::CreateTimedAction(int32_t targetState, int32_t contactKind, Vector3 impulse)
{
    // The impulse goes into both the player's velocity and the body's, so the two agree when the
    // air state begins.
    player->velocity = player->velocity + impulse;
    body->set_velocity(Vector2(player->velocity.x, player->velocity.y));
    // While this is set, OnPress starts no second action and HoldBodyForScript does not clear the
    // impulse.
    actionPending = true;
    co_yield orrery::New<FenraEngine::WaitForFixedUpdate>();
    actionPending = false;
    if (!firstRidePending)
        player->RaiseTimedActionEnded(contactKind);
    jumpOffPoint = ownTransform->get_position();
    SetState(targetState);
    // Keeps contact with the surface just left from landing the rider again at once.
    bounceLockTimer = bounceLockTime;
    if (RunStats* stats = RunStats::get_Instance(); Live(stats) && stats->run != nullptr)
        ++stats->run->stat11;
    ++RunStats::GetData()->stat11;
}

void BoardController::HoldBodyForScript()
{
    if (!Live(body))
        return;
    body->set_isKinematic(true);
    // A pending timed action's impulse waits in the body for the air state it ends in.
    if (actionPending)
        return;
    body->set_velocity(Vector2(0.0f, 0.0f));
    body->set_angularVelocity(0.0f);
}

void BoardController::SetState(int32_t state)
{
    const int32_t current = player->state;
    // A repeated call changes nothing, so it does not restart the lock timers or post the state
    // again.
    if (state == current)
        return;
    if (current == BoardState::Stopped)
    {
        player->ShowBoard();
        if (!firstRidePending)
            player->PostFirstSoundPair();
    }
    switch (state)
    {
    case BoardState::Stopped:
        HoldBodyForScript();
        // Drops the boost level to zero, which also brings floorSpeed down to its lowest fraction
        // of the range.
        SetBoostLevel(0, 0);
        actionLockTimer = stopLockTime;
        break;
    case BoardState::Riding:
        HoldBodyForScript();
        if (firstRidePending)
        {
            firstRidePending = false;
            player->RaiseRideResumed();
        }
        break;
    case BoardState::Grinding:
        // A first ride that begins on a rail is a ride too: the grounded detach needs the flag clear.
        HoldBodyForScript();
        firstRidePending = false;
        break;
    case BoardState::Airborne:
    case BoardState::Flipping:
    case BoardState::WallRiding:
        ReleaseBody();
        if (BreakableObstacle* board = player->boardBreakable; Live(board))
            board->SetActive();
        // Holds off UpdateHold, so a button still down from the takeoff does not start a flip at
        // once.
        holdLockTimer = holdLockTime;
        if (state == BoardState::WallRiding)
            PostRiderSwitch(player_texts::kContactSwitch, ContactKind::NameOf(ContactKind::WallRide));
        break;
    case BoardState::Tumbling:
        ReleaseBody();
        TurnRootToward(player->velocity, kTumbleAlignRate);
        break;
    default:
        break;
    }
    LogFlowDebug(std::string(player_texts::kStateChanged) + BoardState::NameOf(state));
    rider_sounds::SetState(player_texts::kRiderStateGroup, BoardState::NameOf(state));
    if (PathRecorder* recorder = PathRecorder::get_Instance(); Live(recorder) && recorder->recording)
        recorder->AddSample();
    // Written last: the calls above still find the old state in player->state.
    player->state = state;
}

void BoardController::ReleaseBody()
{
    if (Live(body))
        body->set_isKinematic(false);
}

void BoardController::ForgetGrindPoint() { grindPoint = nullptr; }

void BoardController::ResetJumpTracking()
{
    rotationPhase = 0;
    rotationCount = 0;
    jumpOffPoint = Vector3::get_zero();
}

void BoardController::ResetMotion()
{
    // With floorSpeed and speedTarget both zero, UpdateSpeed does not raise the target until
    // SetBoostLevel has set the speeds from the range again.
    skimStarted = false;
    boostTimeLeft = 0.0f;
    floorSpeed = 0.0f;
    boostSpeed = 0.0f;
    speedTarget = 0.0f;
    landingSpeed = 0.0f;
    slopeSpeed = 0.0f;
    rotationPhase = 0;
    rotationCount = 0;
    bounceLockTimer = 0.0f;
    bounceCount = 0;
}
}
