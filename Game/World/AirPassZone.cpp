/*
 * Watches a rectangle for the player moving through it in a listed state and turns a pass into a
 * score event or statistics. OnEnable arms the zone and looks up the player; the per-frame check
 * then sets passed, which blocks further passes until the next enable. In banked mode passCount
 * carries the pass to the landing callback, which adds it to passStat or drops it. OnEnable and
 * OnDisable both test countMode, so it has to stay the same while the zone is enabled.
 */
#include "Game/World/AirPassZone.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Vector3;

void AirPassZone::Construct()
{
    // The defaults create the allowedStates list, so they come before the two adds.
    SetContentDefaults();
    allowedStates->Add(BoardState::Flipping);
    allowedStates->Add(BoardState::Airborne);
}

void AirPassZone::OnEnable()
{
    // A placed zone is armed again each time it is shown (a pool hands it out anew).
    Rearm();
    if (!Live(ownTransform))
        ownTransform = get_transform();
    if (!Live(playerTransform))
        if (PlayerController* player = Live(PlayerController::get_Instance()))
            playerTransform = player->get_transform();
    if (countMode == kBankedOnTricks)
        PlayerController::add_onLandingEvaluated(
            MethodDelegate<PlayerController::BoolEvent>(this, "OnLandingEvaluated", 1));
}

void AirPassZone::OnDisable()
{
    if (countMode == kBankedOnTricks)
        PlayerController::remove_onLandingEvaluated(
            MethodDelegate<PlayerController::BoolEvent>(this, "OnLandingEvaluated", 1));
}

// The transform marks the lower-left corner: at (0, 0) with width 5 and height 20 the centre is
// (2.5, 10), and CheckPass then accepts x between -2.5 and 7.5, edges excluded.
Vector3 AirPassZone::GetCentre()
{
    FenraEngine::Transform* own = Live(ownTransform) ? ownTransform : get_transform();
    return own->get_position() + Vector3(width / 2.0f, height / 2.0f, 0.0f);
}

bool AirPassZone::InAllowedState(int32_t state)
{
    // A null list admits no state, just as an empty one does.
    if (allowedStates == nullptr)
        return false;
    for (int32_t allowed : *allowedStates)
        if (allowed == state)
            return true;
    return false;
}

void AirPassZone::CheckPass()
{
    if (passed || !Live(playerTransform))
        return;
    PlayerController* player = Live(PlayerController::get_Instance());
    if (player == nullptr)
        return;
    const Vector3 centre = GetCentre();
    const Vector3 at = playerTransform->get_position();
    // The full width and height on each side of the centre.
    const bool inside = centre.x - width < at.x && at.x < centre.x + width && centre.y - height < at.y &&
                        at.y < centre.y + height;
    if (!inside || !InAllowedState(player->state))
        return;
    passed = true;
    const int32_t waiting = passCount;
    passCount = waiting + 1;
    if (useScoreEvent)
    {
        if (ScoreManager* scores = Live(ScoreManager::get_Instance()))
            scores->AddScoreEvent(scoreEvent, false);
        return;
    }
    if (countMode == kCountedAtOnce)
    {
        // Passes still waiting from before are added together with this one.
        if (passStat != nullptr)
            passStat->Add(waiting + 1);
        passCount = 0;
    }
    if (eachPassStat != nullptr)
        eachPassStat->Add(1);
}

void AirPassZone::OnTricksScored(int32_t scored)
{
    if (scored != 0 && passCount > 0 && get_enabled() && passStat != nullptr)
        passStat->Add(passCount);
    // Cleared on a bad landing too, which forfeits the waiting passes.
    passCount = 0;
}

void AirPassZone::DrawGizmos()
{
    const FenraEngine::Color colour = passed ? FenraEngine::Color::get_yellow() : FenraEngine::Color::get_green();
    const Vector3 centre = GetCentre();
    const Vector3 size(width, height, 0.0f);
    FenraEngine::Gizmos::set_color(colour);
    FenraEngine::Gizmos::DrawWireCube(centre, size);
    FenraEngine::Gizmos::set_color(FenraEngine::Color(colour.r, colour.g, colour.b, 0.15f));
    FenraEngine::Gizmos::DrawCube(centre, size);
}
}
