// The riding mode's judgement of the air phase: rotations, touchdowns, grinds and crashes.
#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Player/RotationWindows.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Services/PluginBridges.h"
#include "Game/UI/CrashPanel.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObstacle.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kAccelRestartValue = 0.3f;
constexpr int32_t kGrindHaptic = 5;
constexpr int32_t kCrashHaptic = 7;
constexpr float kCrashShakeAmplitude = 0.6f;
constexpr float kCrashShakeDuration = 0.4f;
constexpr float kCrashObjectSpin = -100.0f;
const Vector3 kCrashObjectLift{0.0f, 2.0f, 0.0f};
// Replaces the whole sum of lift, impulse and rider velocity when a crash has no impulse, so the
// rider's own speed then has no effect on the thrown object.
const Vector3 kCrashObjectDefaultVelocity{8.0f, 10.0f, 0.0f};

ScoreManager* LiveScores()
{
    ScoreManager* scores = ScoreManager::get_Instance();
    return Live(scores) ? scores : nullptr;
}

void Score(ScoreEvent* event)
{
    if (ScoreManager* scores = LiveScores())
        scores->AddScoreEvent(event, false);
}

void AddToChain(int32_t amount, bool reset)
{
    if (RunStats* stats = RunStats::get_Instance(); Live(stats))
        stats->chainCount = reset ? 0 : stats->chainCount + amount;
}

// The comparison is exact, so only a vector that was set to zero counts as "no impulse" or "no
// jump-off point"; a tiny one does not.
bool IsZero(Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}

RunRecord* BoardController::CurrentRun()
{
    RunStats* stats = RunStats::get_Instance();
    return Live(stats) ? stats->run : nullptr;
}

void BoardController::ShowHudMessage(const char* key)
{
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->ShowMessage(orrery::String::New(key));
}

// Without a live controller the state is written directly. Crash tests that same static state for
// kPlaying, so its crash entry is still not repeated.
void BoardController::EnterCrashedState()
{
    if (GameController* controller = GameController::get_Instance(); Live(controller))
        controller->SetState(GameController::kCrashed, -1.0f);
    else
        GameController::GetStatics().state = GameController::kCrashed;
}

// DeltaAngle wraps around the circle: a slope of 350 and a board at 10 differ by 20, not 340. The
// test is strict, so with a tolerance of 20 that landing fails.
bool BoardController::IsLandingAngleOk(float angle)
{
    return std::abs(Mathf::DeltaAngle(angle, player->boardAngle)) < static_cast<float>(get_LandingAngleTolerance());
}

// Advances the phase machine in rotation_windows by one board angle. Step reports a finished
// rotation through the reference, and the count since the last landing picks the event. Land and
// Crash clear both phase and count.
void BoardController::CountRotation(float boardAngle)
{
    bool counted = false;
    rotationPhase = rotation_windows::Step(rotationPhase, boardAngle, counted);
    if (!counted)
        return;
    ++rotationCount;
    if (RunRecord* run = CurrentRun())
        ++run->flips;
    switch (rotationCount)
    {
    case 1:
        // The height comes from the player's copy of the terrain hit. With the default of 7, a
        // first rotation finished at 7 or lower scores the low event.
        Score(player->terrainHit.heightAbove <= lowRotationHeight ? lowRotationEvent : rotationEvent);
        break;
    case 2:
        Score(doubleRotationEvent);
        break;
    case 3:
        Score(tripleRotationEvent);
        break;
    case 4:
        Score(quadRotationEvent);
        break;
    // A fifth or later rotation in one air phase falls back to the plain rotation event.
    default:
        Score(rotationEvent);
        break;
    }
}

// Judges the touchdown by the state held on entry. The air states go on to Grinding, Riding or a
// crash by rail and angle, and Tumbling comes to rest in Stopped. In other states only the shared
// resets run, which UpdateGrounded relies on when a grind runs onto terrain.
void BoardController::Land()
{
    // While this timer runs, UpdateGrounded ignores the detach angle, so the change of slope at
    // touchdown cannot throw the rider straight back into the air.
    landingGraceTimer = landingGraceTime;
    jumped = false;
    doubleJumpUsed = false;
    player->wallJumped = false;
    PlayerData* data = RunStats::GetData();
    RunRecord* run = CurrentRun();

    const Vector3 position = ownTransform->get_position();
    // A zero jump-off point means there is no jump to measure. The distance is cut to whole units:
    // from x 100 to 112.9 counts as 12.
    if (!IsZero(jumpOffPoint))
        if (const int32_t length = static_cast<int32_t>(position.x - jumpOffPoint.x); length > data->longestJump)
            data->longestJump = length;
    player->accelSampleCount = 0;
    player->accelAverage = kAccelRestartValue;
    player->accelSmoothed = kAccelRestartValue;
    landingSpeed = player->speed;
    // UpdateAirborne passes this field to UpdateGrounded as soon as Land returns, so it has to
    // hold the current speed by then.
    speed = player->speed;

    const bool onRail = Live(supportHit.grindPoint);
    if (onRail)
    {
        // UpdateGrind compares grindPoint with the hit's GetTarget(). Storing that same value here
        // keeps it from taking the rail for a new one.
        grindPoint = supportHit.grindPoint->GetTarget();
        // The root snaps to the rail at once, but player->boardAngle is refreshed only at the end,
        // so the check below still judges the angle the rider came in with.
        characterRoot->set_rotation(
            Quaternion::AngleAxis(supportHit.slopeAngle, characterRoot->get_forward() * -1.0f));
    }

    const int32_t state = player->state;
    if (state == BoardState::Airborne || state == BoardState::Flipping || state == BoardState::WallRiding)
    {
        const bool ok = IsLandingAngleOk(player->supportHit.slopeAngle);
        // A rail is ground at any angle once Land runs, but with a bad angle the gap and rotation
        // credit below is withheld.
        bool commonPart = ok;
        if (onRail)
            SetState(BoardState::Grinding);
        else if (!ok)
        {
            player->gapCleared = false;
            if (ScoreManager* scores = LiveScores())
            {
                scores->ResetCombo();
                scores->comboCount = 1;
            }
            // An invincible rider has still lost the gap and the combo, and the landing is still
            // reported as bad; only the crash and its counters are spared.
            if (player->invincible)
                SetState(BoardState::Riding);
            else
            {
                // The zero impulse leads Crash to its Stopped branch, unless the rider is over a
                // gap.
                Crash(false, true, Vector3::get_zero());
                ShowHudMessage(player_texts::kBadLandingMessage);
                if (run != nullptr)
                    ++run->badLandings;
                ++data->badLandings;
            }
            PlayerController::RaiseLandingEvaluated(false);
        }
        else
        {
            const int32_t multiplier = LiveScores() != nullptr ? LiveScores()->CommitCombo() : 0;
            if (multiplier >= 1)
                AddBoost(multiplier);
            else if (recoveryBoostPending)
            {
                // Each crash sets this flag. The first good landing off the rails that commits no
                // combo then pays two boost levels, once.
                recoveryBoostPending = false;
                AddBoost(2);
            }
            SetState(BoardState::Riding);
            PlayerController::RaiseLandingEvaluated(true);
            if (player->surfaceKind == SurfaceKind::InArea)
                areaLanding = true;
        }
        if (commonPart)
        {
            if (player->gapCleared)
            {
                // Cleared before counting, so one gap is credited to one landing only.
                player->gapCleared = false;
                if (run != nullptr)
                    ++run->gapsCleared;
                ++data->gapsCleared;
            }
            if (rotationCount >= 1)
            {
                if (run != nullptr)
                    run->stat10 += rotationCount;
                ++data->stat10;
                AddToChain(rotationCount, false);
            }
        }
    }
    else if (state == BoardState::Tumbling)
    {
        SetState(BoardState::Stopped);
        PlayerController::RaiseLandingEvaluated(false);
        // The tumble ends at rest first; a terrain crash then runs the crash itself, without a
        // shake. The flag is cleared at the end of Land, so it serves a single touchdown.
        if (crashedByTerrain)
        {
            Crash(false, false, Vector3::get_zero());
            ShowHudMessage(player_texts::kGapMessage);
        }
    }

    // Turns the counter-clockwise Euler angle into the clockwise sense of slopeAngle: after the
    // rail snap a slope of 30 reads as z 330 and gives 30 again. A level board gives 360, which
    // DeltaAngle treats as 0.
    player->boardAngle = 360.0f - characterRoot->get_localEulerAngles().z;
    rotationPhase = 0;
    rotationCount = 0;
    bounceCount = 0;
    player->UpdateGroundContact();
    player->RaiseTricksEvaluated();
    crashedByTerrain = false;
}

void BoardController::Land(bool fatal, bool shake, Vector3 push)
{
    landingPush = push;
    if (fatal)
    {
        // Crash does its own shaking, and returning here keeps the ordinary landing from running
        // on top of it.
        Crash(true, shake, push);
        return;
    }
    if (shake)
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
            camera->Shake(kCrashShakeAmplitude, kCrashShakeDuration);
    // A kinematic body is moved by script, so the push is applied only to a dynamic one. It adds
    // to the motion: (3, 4) on (10, -6) gives (13, -2).
    if (!IsKinematic())
    {
        const Vector2 velocity = body->get_velocity() + Vector2(push.x, push.y);
        body->set_velocity(velocity);
        player->velocity = Vector3(velocity.x, velocity.y, 0.0f);
    }
    Land();
}

// The impulse chooses the kind of crash: zero stops the rider on the spot, anything else sends it
// tumbling. Haptics, the break from the board and the speed reset run on each call, even when the
// game has already left the playing state.
void BoardController::Crash(bool fatal, bool shake, Vector3 impulse)
{
    recoveryBoostPending = true;
    HapticPluginBridge::Play(kCrashHaptic);
    const bool impulseZero = IsZero(impulse);
    // The crash state and screen are entered only from play. A fatal crash over a gap skips them.
    if (GameController::GetStatics().state == GameController::kPlaying && (!player->overGap || !fatal))
    {
        EnterCrashedState();
        // The crash screen's comment names the crash.
        if (CrashPanel* panel = CrashPanel::get_Instance(); Live(panel))
            panel->SetQuip(orrery::String::New(player_texts::kCrashQuipName));
        if (player->specialLookShown && !player->overGap)
        {
            if (BreakableObstacle* crashObject = player->crashObject; Live(crashObject))
                crashObject->Break(characterRoot,
                                   impulseZero ? kCrashObjectDefaultVelocity
                                               : kCrashObjectLift + impulse + player->velocity,
                                   kCrashObjectSpin, Vector3::get_zero());
            if (CharacterSet* characters = CharacterSet::get_Instance(); Live(characters))
                if (Character* character = characters->GetCurrent(); Live(character))
                    character->SetRenderersEnabled(true);
            rider_sounds::Post(player_texts::kCrashEvent, get_gameObject());
        }
    }
    if (shake)
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
            camera->Shake(kCrashShakeAmplitude, kCrashShakeDuration);
    // Over a gap even a zero impulse takes the tumbling branch.
    if (impulseZero && !player->overGap)
    {
        SetState(BoardState::Stopped);
        player->BreakOffBoard(false, stillCrashImpulse, crashSpin, Vector3::get_zero());
    }
    else
    {
        StartTimedAction(BoardState::Tumbling, ContactKind::TimedAction, impulse);
        // Only the break from the board gets the offset: an impulse of (5, 0, 0) becomes (5, 17,
        // 0) by default, while the timed action above receives it bare.
        player->BreakOffBoard(true, crashImpulseOffset + impulse, crashSpin, Vector3::get_zero());
    }
    const float minimum = get_SpeedRange().min;
    // Target, floor, boost and landing speed drop together with the current one, so none of them
    // keeps a value from before the crash.
    speedTarget = floorSpeed = boostSpeed = landingSpeed = speed = minimum;
    rotationPhase = 0;
    rotationCount = 0;
    AddToChain(0, true);
}

// Keeps grindPoint in step with the rail under the board and adds up the distance ground on it,
// paying a boost for each long stretch.
void BoardController::UpdateGrind()
{
    const bool grinding = player->state == BoardState::Grinding;
    GrindPoint* target = Live(supportHit.grindPoint) ? supportHit.grindPoint->GetTarget() : nullptr;
    const bool grindAlive = Live(grindPoint);
    // Grinding on across a joint, the board takes the next rail's surface, which then scores its own contact and
    // carries the rider; only off the rails does a missing surface let go of the last one.
    if ((target != nullptr && target != grindPoint) || (!grinding && target == nullptr && grindAlive))
    {
        // A new peak makes UpdateDepth measure its blend afresh for the rail that is now the
        // target.
        peakHeight = 0.0f;
        if (grindAlive)
            grindPoint->Reset();
        grindPoint = target;
    }
    // Stays zero unless the board is grinding on a live point, so leaving the rail clears the
    // distance. UpdateAirborne's short-grind score reads what the last call left here.
    float total = 0.0f;
    if (Live(grindPoint) && grinding)
    {
        grindPoint->Enter(ownTransform->get_position().x);
        total = grindDistance + player->speed * FenraEngine::Time::get_deltaTime();
    }
    grindDistance = total;
    // With the default of 60, a speed of 20 pays out after just over three seconds. Counting
    // restarts from zero, so any surplus is dropped.
    if (grindDistance > grindBoostDistance)
    {
        grindDistance = 0.0f;
        AddBoost(1);
        Score(grindEvent);
        HapticPluginBridge::Play(kGrindHaptic);
    }
}
}
