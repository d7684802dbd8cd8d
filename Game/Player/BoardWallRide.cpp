// The riding mode on walls: clinging while the action is held, the upward push
// and fall brake along the wall, and the wall jump on release.
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/Live.h"
#include "Game/World/PolygonMeshObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kWallEventBlend = 0.15f;
constexpr float kWallJumpMinDistance = 2.0f;
constexpr float kFallCorrection = 0.01f;
constexpr int32_t kWallJumpHaptic = 5;
constexpr int32_t kWallLeftProgressionKey = 4;
constexpr int32_t kWallJumpProgressionKey = 3;
constexpr int32_t kProgressionAdd = 1;

// An unset curve counts as a factor of 1, so the products that use it keep their other factors.
float Curve(FenraEngine::AnimationCurve* curve, float t) { return curve != nullptr ? curve->Evaluate(t) : 1.0f; }
}

// Falls back to the last wall once none is current, so OnRelease can still find the wall during
// the grace time. The result may not be live, so it is checked there.
PolygonMeshObject* BoardController::GetWall() { return Live(currentWall) ? currentWall : lastWall; }

// Saves the wall before clearing it, for GetWall. A call with no current wall would overwrite
// lastWall as well, so both calls in UpdateWallRide come after a Live check.
void BoardController::LeaveWall()
{
    lastWall = currentWall;
    if (Live(currentWall))
        currentWall->Exit();
    currentWall = nullptr;
}

// Settles entering or leaving a wall first, then moves the body. The second part reads
// player->state afresh rather than the copy taken here, so a ride begun in this call is pushed in
// this call.
void BoardController::UpdateWallRide()
{
    PolygonMeshObject* candidate =
        Live(player->groundHit) ? player->groundHit->GetComponent<PolygonMeshObject>() : nullptr;
    // Set before the hold test below clears the candidate, so it reports contact even when the
    // action isn't held.
    touchingWall = Live(candidate);
    const int32_t state = player->state;
    const bool airState = state == BoardState::Airborne || state == BoardState::WallRiding ||
                          (state == BoardState::Flipping && IsLandingAngleOk(0.0f));
    const bool dynamic = !IsKinematic();
    if (airState && takeoffLockTimer <= 0.0f && dynamic)
    {
        // Dropping the candidate makes letting go look like losing contact, so one leaving branch
        // serves both.
        if (!wallHoldAllowed || actionPending)
            candidate = nullptr;
        const bool onWall = Live(currentWall);
        if (Live(candidate) && !onWall)
        {
            SetState(BoardState::WallRiding);
            currentWall = candidate;
            player->RaiseMovementEvent(candidate, true, kWallEventBlend);
        }
        else if (!Live(candidate) && onWall)
        {
            // Tests the state copied at the start, because a flip or a fall that still has a
            // current wall must not count as a finished ride.
            if (state == BoardState::WallRiding)
                AnalyticsEvents::SetProgressionState(kWallLeftProgressionKey, kProgressionAdd, 0);
            StartTimedAction(BoardState::Airborne, player->contactKind, Vector3::get_zero());
            holdLockTimer = holdLockTime;
            LeaveWall();
            // Opens the window in which OnRelease still accepts a wall jump although the rider has
            // left the wall.
            wallJumpGraceTimer = wallJumpGraceTime;
            player->RaiseMovementEvent(nullptr, false, kWallEventBlend);
        }
    }
    else if (dynamic && Live(currentWall))
    {
        // Leaving in a state that can't ride, or under the takeoff lock, opens no grace time. The
        // event carries the wall, so it must be raised before LeaveWall clears it.
        player->RaiseMovementEvent(currentWall, false, kWallEventBlend);
        LeaveWall();
    }

    if (player->state == BoardState::WallRiding)
    {
        const float dt = FenraEngine::Time::get_deltaTime();
        if (Live(currentWall))
            currentWall->Enter(ownTransform->get_position().x);
        // The two curves are sampled at travelled shares clamped to 0 to 1: 3 units along a push
        // distance of 6 samples the first at 0.5.
        const Vector3 push = player->get_transform()->get_up() * (wallRidePush * GetStats()->wallRideForceFactor) *
                             Curve(wallRidePushCurve, Mathf::Clamp01(wallRideDistance / wallRidePushDistance)) *
                             Curve(wallRideFadeCurve, Mathf::Clamp01(wallFadeDistance / wallRideFadeDistance));
        const Vector2 velocity = body->get_velocity();
        Vector3 v = Vector3(velocity.x, velocity.y, 0.0f) + push * dt;
        if (v.y < wallRideMinFallSpeed)
        {
            wallSlowTime += dt;
            // Eases a fast fall towards the limit instead of cutting it. With a limit of -2, a
            // speed of -6 and a step of 0.02, v.y becomes -5.84, and v.x then gains 3.84 * 0.01
            // times the curve at wallSlowTime.
            v.y = Mathf::Lerp(v.y, wallRideMinFallSpeed, 2.0f * dt);
            v.x += (wallRideMinFallSpeed - v.y) * kFallCorrection * Curve(wallRideFadeCurve, wallSlowTime);
        }
        else
            wallSlowTime = 0.0f;
        body->set_velocity(Vector2(v.x, v.y));
        lastWallPosition = ownTransform->get_position();
        // Both distances grow alike but restart differently: OnRelease clears the ride distance,
        // while this one is cleared once the body is kinematic. The fade therefore carries on over
        // several rides.
        wallFadeDistance += player->speed * dt;
        wallRideDistance += player->speed * dt;
        // The flag limits the boost and score to one award per ride; it is cleared when the state
        // is no longer WallRiding.
        if (!wallScoreGiven && wallRideDistance > wallRideScoreDistance)
        {
            AddBoost(1);
            if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
                scores->AddScoreEvent(wallRideEvent, false);
            wallScoreGiven = true;
        }
    }
    else
        wallScoreGiven = false;
    if (!dynamic)
        wallFadeDistance = 0.0f;
}

void BoardController::OnRelease()
{
    if (player->state == BoardState::Rescued || actionPending || actionLockTimer > 0.0f)
        return;
    if (player->state != BoardState::WallRiding && wallJumpGraceTimer <= 0.0f)
        return;
    // A shorter ride gives no jump, yet its distance is still cleared at the end.
    if (wallRideDistance > kWallJumpMinDistance)
    {
        // The share isn't clamped here, so a ride of 12 with a full distance of 8 samples the
        // curve at 1.5.
        const Vector3 impulse = (characterRoot->get_up() * wallJumpImpulse.y + characterRoot->get_right() * wallJumpImpulse.x) *
                                Curve(wallJumpCurve, wallRideDistance / wallJumpFullDistance) *
                                GetStats()->wallJumpFactor;
        StartTimedAction(BoardState::Airborne, ContactKind::TimedAction, impulse);
        HapticPluginBridge::Play(kWallJumpHaptic);
        player->wallJumped = true;
        AnalyticsEvents::SetProgressionState(kWallJumpProgressionKey, kProgressionAdd, 0);
        rider_sounds::Post(player_texts::kWallJumpEvent, get_gameObject());
        if (PolygonMeshObject* wall = GetWall(); Live(wall) && wall->MarkOnce())
            if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
                scores->AddScoreEvent(wallJumpEvent, false);
        // Holds while still riding with the timer run out, or when less than half the grace time
        // is left: of 0.3, a timer at 0.1 passes and one at 0.2 doesn't.
        if (wallJumpGraceTimer < wallJumpGraceTime * 0.5f)
            player->RaiseReleaseVector(lastWallPosition);
        // Closes the window so that a second release can't jump from the same ride.
        wallJumpGraceTimer = 0.0f;
    }
    wallRideDistance = 0.0f;
}
}
