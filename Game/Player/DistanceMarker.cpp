/*
 * Compares the player's x with the marker's line each frame and fires when the player is beyond it
 * in an accepted state. Start caches both transforms, and Update does nothing until they are live.
 * The triggered flag then blocks further firing until Rearm.
 */
#include "Game/Player/DistanceMarker.h"

#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
constexpr float kMarkerGizmoHalfHeight = 50.0f;
}

void DistanceMarker::Construct()
{
    SetContentDefaults();
    // The defaults have to be set first, because they supply the list that these calls add to.
    allowedStates->Add(BoardState::Flipping);
    allowedStates->Add(BoardState::Airborne);
}

void DistanceMarker::Start()
{
    ownTransform = get_transform();
    if (!Live(playerTransform))
        if (PlayerController* player = PlayerController::get_Instance(); Live(player))
            playerTransform = player->get_transform();
}

bool DistanceMarker::AllowsState(int32_t state)
{
    return allowedStates == nullptr || allowedStates->get_Count() == 0 || allowedStates->Contains(state);
}

void DistanceMarker::Update()
{
    if (triggered || !Live(playerTransform) || !Live(ownTransform))
        return;
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player))
        return;
    // With the marker at x 100 and offset 5, the player must be beyond 95; exactly 95 does not
    // count. A state that is not accepted leaves the marker armed.
    if (ownTransform->get_position().x - offset >= playerTransform->get_position().x || !AllowsState(player->state))
        return;
    triggered = true;
    if (counter != nullptr)
        counter->Add(1);
    if (scoreEvent != nullptr)
        if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
            scores->AddScoreEvent(scoreEvent, false);
}

void DistanceMarker::OnDrawGizmos()
{
    const FenraEngine::Vector3 at = get_transform()->get_position();
    FenraEngine::Gizmos::set_color(triggered ? FenraEngine::Color::get_yellow() : FenraEngine::Color::get_green());
    FenraEngine::Gizmos::DrawLine(FenraEngine::Vector3(at.x + offset, at.y + kMarkerGizmoHalfHeight, at.z),
                                  FenraEngine::Vector3(at.x + offset, at.y - kMarkerGizmoHalfHeight, at.z));
}
}
