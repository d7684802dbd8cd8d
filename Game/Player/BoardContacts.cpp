// The riding mode's contacts: trigger objects (obstacles, gap bottoms,
// hazards) and physical collisions of the rider's body (terrain).
#include <algorithm>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/EffectGroup.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/MeshAnimator.h"
#include "Game/World/SurfaceQuery.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Least share of straight down in the rider's unit direction for a bounce, about 3 degrees below
// level. With no z part, a velocity of (1, -0.1) gives about 0.1 and bounces, while (1, -0.02)
// gives 0.02 and does not.
constexpr float kDownwardBounceDot = 0.05f;
constexpr float kBounceAnimationTime = 1250.0f;
constexpr float kBreakShakeAmplitude = 0.4f;
constexpr float kBreakShakeDuration = 0.3f;
constexpr float kHitImpulse = 10.0f;
constexpr float kGapViewHeight = 30.0f;
constexpr float kGapViewDuration = 3.0f;
// Compared with the player's heightAboveGround, which is negative below the surface: a crash at
// -12 is reported as DeepGap, one at -4 as Gap.
constexpr float kDeepFallHeight = -10.0f;
constexpr float kStuckHeight = -1.0f;
constexpr int32_t kCrashProgressionKey = 5;
constexpr int32_t kProgressionObject = 2;

// The crash-kind and crash-cause switches on the object, the cause's analytics entry and its sound event.
void ReportCrashCause(int32_t cause, FenraEngine::GameObject* gameObject)
{
    // Both switches are set before the event is posted on the same object, so that they are in
    // place when its sound is chosen. The kind is World whatever the cause.
    rider_sounds::SetSwitch(player_texts::kCrashKindSwitch, CrashKind::NameOf(CrashKind::World), gameObject);
    const char* name = CrashCause::NameOf(cause);
    rider_sounds::SetSwitch(player_texts::kCrashCauseSwitch, name, gameObject);
    AnalyticsEvents::SetProgressionStateWithValue(kCrashProgressionKey, kProgressionObject, orrery::String::New(name));
    rider_sounds::Post(player_texts::kCrashCauseEvent, gameObject);
}
}

void BoardController::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    if (!Live(other))
        return;
    // The contact is handled first and the impact tag tested apart from it: HandleTriggerContact
    // ignores contacts outside play, but the impact effect and sound do not depend on the game
    // state.
    HandleTriggerContact(other->get_gameObject());
    if (!other->CompareTag(Text(player_texts::kImpactTag)))
        return;
    PlaceImpactEffect();
    rider_sounds::Post(player_texts::kImpactEvent, get_gameObject());
}

// Obstacles and hazards are judged again as long as the overlap lasts, so a rider who rose into an
// obstacle can still bounce once it moves down.
void BoardController::OnTriggerStay2D(FenraEngine::Collider2D* other)
{
    // A fall through a gap's bottom counts once, on the new contact: the rider stays inside it while it lies
    // in the pit.
    if (Live(other) && !other->CompareTag(Text(player_texts::kGapTag)))
        HandleTriggerContact(other->get_gameObject());
}

void BoardController::PlaceImpactEffect()
{
    if (PlayerVisuals* visuals = PlayerVisuals::get_Instance(); Live(visuals))
        visuals->PlaceEffect(false, ownTransform->get_position(), player->velocity, player->speedFraction);
}

void BoardController::HandleTriggerContact(FenraEngine::GameObject* other)
{
    if (GameController::GetStatics().state != GameController::kPlaying || !Live(other) ||
        !Live(player))
        return;
    if (other->CompareTag(Text(player_texts::kObstacleTag)))
    {
        HitObstacle(other);
        return;
    }
    if (other->CompareTag(Text(player_texts::kGapTag)))
    {
        // A rider held by a rail across the gap has not fallen, so nothing is counted and no crash
        // follows.
        if (Live(supportHit.grindPoint))
            return;
        // Counted before the outcome is chosen, so a fall that ends in a rescue counts as well.
        if (RunRecord* run = CurrentRun())
            ++run->stat50;
        ++RunStats::GetData()->stat50;
        GameController* controller = GameController::get_Instance();
        const bool zen = Live(controller) && controller->zenMode;
        DebugSettings* debug = DebugSettings::get_Instance();
        // Zen mode or the noCrash setting turns the crash into a rescue, which is not started
        // again while the player is already respawning.
        if (!zen && !(Live(debug) && debug->noCrash))
        {
            EnterCrashedState();
            if (!player->extraObjectShown)
                ShowHudMessage(player_texts::kGapMessage);
        }
        else
        {
            PlaceImpactEffect();
            if (!player->respawning)
                player->RescueFromGap();
        }
        // Reached after a crash and after a rescue alike. A gap object at height -20 puts
        // menuTarget at height 10.
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
        {
            if (Live(camera->menuTarget))
                camera->menuTarget->set_position(other->get_transform()->get_position() +
                                                 Vector3::get_up() * kGapViewHeight);
            camera->SetZoomed(false, kGapViewDuration, camera->FitFieldOfView(camera->chasmFieldOfView));
        }
        return;
    }
    if (other->CompareTag(Text(player_texts::kHazardTag)))
    {
        Crash(false, true, Vector3::get_up() * kHitImpulse);
        ReportCrashCause(CrashCause::Hazard, get_gameObject());
        ShowHudMessage(player_texts::kHazardMessage);
    }
}

// Tries a bounce, then a smash, then a crash, and runs at most one of them. An object without a
// live EffectGroup gets no reaction.
void BoardController::HitObstacle(FenraEngine::GameObject* obstacle)
{
    EffectGroup* group = obstacle->GetComponent<EffectGroup>();
    if (!Live(group))
        return;
    const int32_t state = player->state;
    const bool airOrRail = state == BoardState::Airborne || state == BoardState::Flipping ||
                           state == BoardState::Grinding || state == BoardState::WallRiding;
    // An invincible rider does not bounce off an obstacle that can be smashed, which leaves it to
    // the IsSmashing test below. A running bounceLockTimer skips only the bounce; the later
    // reactions are still tried.
    if (group->crashReactionEnabled && !(group->landingReactionEnabled && player->invincible) &&
        bounceLockTimer <= 0.0f && airOrRail)
    {
        // Only a rider moving down onto the obstacle is bounced; a rising one passes it untouched.
        const Vector3 direction = player->velocity.get_normalized();
        // This return leaves the whole method, so a rising rider is not tested for a smash or a
        // crash either.
        if (Vector2::Dot(Vector2(0.0f, -1.0f), Vector2(direction.x, direction.y)) < kDownwardBounceDot)
            return;
        if (MeshAnimator* animator = obstacle->GetComponent<MeshAnimator>(); Live(animator))
        {
            const Vector3 position = ownTransform->get_position();
            animator->Play(position.x, position.y, position.z, kBounceAnimationTime);
        }
        group->PlayCrash();
        // Only free flight is mirrored. From a rail or a wall the rider leaves by a timed action
        // along its own up direction, which sets bounceLockTimer when it ends.
        if (state == BoardState::Airborne || state == BoardState::Flipping)
        {
            const Vector2 velocity = body->get_velocity();
            const Vector3 reflected = Vector3::Reflect(Vector3(velocity.x, velocity.y, 0.0f), Vector3::get_up());
            // The mirrored velocity keeps no backward or downward part, so a bounce cannot throw
            // the rider back through its old motion.
            const Vector2 v = Vector2(std::max(reflected.x, 0.0f), std::max(reflected.y, 0.0f)) *
                              group->bounceSpeedMultiplier;
            const float jumpForce = get_JumpForce();
            // With velocity (12, -9), bounceSpeedMultiplier 0.5, bounceFactors (1, 1), jump force
            // 12 and bounceExtraSpeed 2, v is (6, 4.5) and the body gets (14, 8.5).
            body->set_velocity(Vector2(v.x + group->bounceFactors.x * jumpForce * 0.5f + group->bounceExtraSpeed,
                                       v.y + group->bounceFactors.y * jumpForce / 3.0f));
            // Until Update has counted this down, HandleCollisionContact ignores ground contacts
            // too, which gives the rider time to get clear.
            bounceLockTimer = bounceLockTime;
        }
        else
            StartTimedAction(BoardState::Airborne, ContactKind::TimedAction, characterRoot->get_up() * get_JumpForce());
        ++bounceCount;
        return;
    }
    if (group->landingReactionEnabled && player->IsSmashing())
    {
        group->PlayLanding();
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
            camera->Shake(kBreakShakeAmplitude, kBreakShakeDuration);
        return;
    }
    // A rider already tumbling or stopped is left out, so the contacts repeated by OnTriggerStay2D
    // do not crash it again.
    if (group->grindReactionEnabled && !recoveryBoostPending && !player->invincible && state != BoardState::Tumbling &&
        state != BoardState::Stopped)
    {
        if (player->mode == PlayerController::kWingsuit)
            player->StartModeSwitch(PlayerController::kRiding);
        group->PlayGrind();
        Crash(false, true, Vector3::get_up() * kHitImpulse);
        if (group->labelText != nullptr)
            if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
                hud->ShowMessage(group->labelText);
    }
}

void BoardController::HandleCollisionContact(FenraEngine::Collision2D* collision)
{
    // A kinematic body is moved by the riding code, so its contacts are ignored here.
    if (collision == nullptr || !Live(body) || IsKinematic() || !Live(player))
        return;
    if (player->mode == PlayerController::kWingsuit)
    {
        player->StartModeSwitch(PlayerController::kRiding);
        const Vector3 position = ownTransform->get_position();
        // Both hits are renewed at the present position, so that the riding mode starts from the
        // surface here and not from one found earlier in the flight.
        player->terrainHit = TerrainManager::GetSurfacePoint(position.x, position.y);
        player->supportHit = player->terrainHit;
    }
    const int32_t state = player->state;
    // Tested after the mode switch, so touching something ends the wingsuit flight even while the
    // lock runs.
    if (bounceLockTimer > 0.0f)
        return;
    // Over a gap the same ground contact does not land the rider but goes on to the crash below.
    if (SurfaceQuery::IsGroundObject(collision->get_gameObject()) && !player->overGap &&
        state != BoardState::Riding && state != BoardState::Stopped && !IsHeldUnderWater())
    {
        Land();
        return;
    }
    if (!player->overGap)
        return;
    if (state != BoardState::Tumbling)
    {
        // Read before Crash, to tell a first crash from a contact in a game that had already
        // crashed; only the first shows the message.
        const bool wasCrashed = GameController::GetStatics().state == GameController::kCrashed;
        Crash(player->extraObjectShown || player->respawning, true, characterRoot->get_up() * kHitImpulse);
        crashedByTerrain = true;
        ReportCrashCause(player->heightAboveGround < kDeepFallHeight ? CrashCause::DeepGap : CrashCause::Gap,
                         player->get_gameObject());
        if (!wasCrashed && !player->extraObjectShown)
            ShowHudMessage(player_texts::kFallMessage);
    }
    else if (player->heightAboveGround > kStuckHeight)
        body->AddForce(Vector2(-stuckPushForce, 0.0f));
}
}
