// The chasm rescue: a rider who falls into a gap is lifted out and carried
// along a curved flight to a point just past it, then dropped back onto the
// board moving forward. Game modes start the same flight toward their own target.
#include <string>

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Player/RunIntroTexts.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kTargetAhead = 5.0f;
constexpr float kTargetProbeReach = 10.0f;
constexpr float kRescueWait = 1.0f;
constexpr float kFlightTime = 2.0f;
constexpr float kEndLift = 2.0f;
constexpr float kControlLift = 10.0f;
constexpr float kRootStraighten = 2.0f;
constexpr float kPropBreakProgress = 0.7f;
const Vector3 kPropVelocity(-4.0f, 4.0f, 0.0f);
constexpr float kPropSpin = 100.0f;
const Vector2 kDropVelocity(10.0f, -4.0f);

// The segment whose x span holds x; false when none does.
bool SegmentAt(float x, TerrainSegment& segment)
{
    const int32_t index = TerrainManager::FindSegmentIndex(x);
    TerrainSegmentList* segments = TerrainManager::get_segments();
    if (index == -1 || segments == nullptr)
        return false;
    segment = segments->GetSegment(index);
    return true;
}
}

void PlayerController::RescueFromGap()
{
    TerrainSegment segment{};
    if (!SegmentAt(get_transform()->get_position().x, segment))
    {
        FenraEngine::Debug::LogError(Text(run_intro_texts::kNoSegmentBelow));
        return;
    }
    Vector2 target = segment.get_EndPoint() + Vector2(kTargetAhead, 0.0f);
    if (const SurfaceHit probe = TerrainManager::ProbeDown(false, Vector3(target.x, target.y, 0.0f), kTargetProbeReach);
        probe.hit)
        target = Vector2(probe.pointX, probe.pointY);
    else if (const SurfaceHit surface = TerrainManager::GetSurfacePoint(target.x, target.y); surface.hit)
        target = Vector2(surface.pointX, surface.pointY);
    StartRespawn(Vector3(target.x, target.y, 0.0f));
    LogFlowDebug(run_intro_texts::kRescueLine + std::to_string(target.x) + ", " + std::to_string(target.y));
    rider_sounds::Post(run_intro_texts::kRescueEvent, get_gameObject());
}

void PlayerController::StartRespawn(Vector3 target)
{
    if (respawning)
        return;
    respawnPoint = target;
    ++respawns;
    StartCoroutine(MakeRescueRoutine(target));
}

orrery::Enumerator PlayerController::MakeRescueRoutine(Vector3 target)
{
    respawning = true;
    if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
        scores->ResetCombo();
    if (rescueIndicator != nullptr)
        rescueIndicator->level = 1.0f;
    const float waitEnd = FenraEngine::Time::get_time() + kRescueWait;
    while (FenraEngine::Time::get_time() < waitEnd)
        co_yield nullptr;

    if (mode == kWingsuit)
        StartModeSwitch(kRiding);
    if (Live(characterCollider))
        characterCollider->set_enabled(false);
    if (Live(board))
        board->SetState(BoardState::Airborne);
    if (CameraController* camera = CameraController::get_Instance(); Live(camera))
        camera->SetZoomed(true, kFlightTime, 0.0f);

    const Vector3 up = Vector3::get_up();
    const Vector3 start = get_transform()->get_position();
    const Vector3 end = target + up * kEndLift;
    // Over a gap the flight bends up over the middle of the gap.
    Vector3 startControl = start + up * kControlLift;
    TerrainSegment segment{};
    if (overGap && SegmentAt(start.x, segment))
    {
        const Vector2 middle = segment.get_EndPoint() - segment.get_Size() * 0.5f;
        startControl = Vector3(middle.x, middle.y, 0.0f) + up * kControlLift;
    }
    const Vector3 endControl = end + up * kControlLift;
    auto* path = orrery::ArrayOf<Vector3>::New(4);
    (*path)[0] = start;
    (*path)[1] = endControl;
    (*path)[2] = startControl;
    (*path)[3] = end;
    FenraTween::Tween* flight =
        FenraTween::Tweens::Move(get_gameObject(), path, kFlightTime)
            ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnRescueComplete", 0))
            ->SetOnUpdate(MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, "OnRescueProgress", 1));
    if (rescueEase != nullptr && rescueEase->get_keys()->GetLength() > 0)
        flight->SetEase(rescueEase);
}

void PlayerController::OnRescueProgress(float progress)
{
    if (state != BoardState::Rescued)
    {
        state = BoardState::Rescued;
        LogFlowDebug(std::string(player_texts::kStateChanged) + BoardState::NameOf(state));
        rider_sounds::SetState(player_texts::kRiderStateGroup, BoardState::NameOf(state));
    }
    if (Live(characterRoot))
        characterRoot->set_rotation(FenraEngine::Quaternion::Lerp(characterRoot->get_rotation(),
                                                                  FenraEngine::Quaternion::get_identity(),
                                                                  FenraEngine::Time::get_deltaTime() * kRootStraighten));
    if (progress > kPropBreakProgress && !rescuePropBroken)
    {
        rescuePropBroken = true;
        if (Live(rescueProp) && rescueProp->get_gameObject()->get_activeSelf())
            rescueProp->Break(nullptr, kPropVelocity, kPropSpin, Vector3::get_zero());
    }
}

void PlayerController::OnRescueComplete()
{
    // Set down on the course again, the rider rides on with a board.
    ShowBoard();
    rescuePropBroken = false;
    respawning = false;
    gapCleared = false;
    gapEntered = false;
    if (Live(characterCollider))
        characterCollider->set_enabled(true);
    if (rescueIndicator != nullptr)
        rescueIndicator->level = 0.0f;
    if (Live(body))
        body->set_velocity(kDropVelocity);
    position = get_transform()->get_position();
    state = BoardState::Airborne;
    if (Live(board))
    {
        board->actionLockTimer = 0.0f;
        board->speed = GetSpeedRange().min;
        board->recoveryBoostPending = true;
        board->SetBoostLevel(0, 0);
    }
    GameModeList* modes = GameModeList::get_Instance();
    if (Live(modes) && modes->HasPendingMode())
        modes->ShowCurrentPopup();
    else if (GameController* controller = GameController::get_Instance(); !(Live(controller) && controller->zenMode))
        if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
            hud->SetPauseShown(false, 0.0f);
}
}
