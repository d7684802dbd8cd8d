// The game mode list's coroutines (the restart dialog, the side mode's start,
// the fall-back monitor) and its static helpers for menus, the HUD and respawns.
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/Localization.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupPage.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

constexpr float kInputLocked = 100.0f;
constexpr float kStallTime = 0.5f;
constexpr float kMovingRearm = 0.7f;
constexpr float kStallSpeed = 6.0f;
constexpr float kRespawnAhead = 5.0f;
constexpr float kGapMargin = 10.0f;

orrery::String* Localized(orrery::String* key)
{
    return Localization::Get(key, true);
}

void SetActionLock(PlayerController* player, float value)
{
    if (Live(player) && Live(player->board))
        player->board->actionLockTimer = value;
}

int32_t CurrentState()
{
    return GameController::GetStatics().state;
}
}

orrery::Enumerator GameModeList::MakeRestartModeRoutine(GameMode* mode)
{
    if (mode == nullptr)
        mode = GetInProgress();
    DialogBox* dialog = DialogBox::get_Instance();
    if (mode == nullptr || !Live(dialog))
        co_return;
    const bool paged = CurrentState() == GameController::kPagedMenu;
    if (mode->kind != 2)
        dialog->Show(DialogBox::kQuestion, Localized(mode->titleKey), Localized(paged ? pagedTextKey : otherTextKey),
                     Localized(paged ? pagedSecondKey : otherSecondKey), Localized(lastKey), false);
    else
        dialog->Show(DialogBox::kQuestion, Localized(mode->titleKey), Localized(pagedTextKey), Localized(pagedSecondKey),
                     Localized(lastKey), false);
    while (!dialog->answered)
        co_yield nullptr;
    if (dialog->confirmed)
    {
        if (mode->kind != 2)
            mode->StartWithIntro(false);
        else
        {
            mode->ResetLevels();
            GameController* controller = GameController::get_Instance();
            // A mode in progress pauses into its own pause state.
            const int32_t state = CurrentState();
            if ((state == GameController::kPaused || state == GameController::kModePaused) && Live(controller))
            {
                controller->SetState(GameController::kPlaying, -1.0f);
                mode->inProgress = true;
            }
            else if (state == GameController::kPagedMenu && Live(controller))
            {
                controller->SetState(GameController::kMenu, -1.0f);
                mode->queued = true;
            }
        }
    }
    dialog->SetVisible(false);
}

orrery::Enumerator GameModeList::MakeSideModeStartRoutine()
{
    DialogBox* dialog = DialogBox::get_Instance();
    while (Live(dialog) && !dialog->answered)
        co_yield nullptr;
    if (GameMode* side = GetByKind(1))
        side->StartWithIntro(false);
}

orrery::Enumerator GameModeList::MakeFallbackMonitorRoutine()
{
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player))
        co_return;
    monitorRunning = true;
    SetActionLock(player, kInputLocked);
    // Whether a popup is to appear: the fall popup shown here, or the start popup the rescue's end shows.
    bool popupComing = false;
    float timer = kStallTime;
    while (true)
    {
        if (CanRespawnHere() || timer <= 0.0f)
        {
            GameMode* mode = GetInProgress();
            PopupManager* popups = PopupManager::get_Instance();
            if (player->overGap)
            {
                const float x = player->get_transform()->get_position().x;
                const int32_t index = TerrainManager::FindSegmentIndex(x);
                TerrainSegmentList* segments = TerrainManager::get_segments();
                if (index != -1 && segments != nullptr)
                {
                    const TerrainSegment segment = segments->GetSegment(index);
                    player->StartRespawn(Vector3(segment.endX + kRespawnAhead, segment.endY, 0.0f));
                    popupComing = mode != nullptr && mode->startPopup != nullptr && mode->startPopup->HasContent() && Live(popups);
                }
            }
            else if (mode != nullptr && Live(popups))
            {
                // The start hint still showing gives way: both hang from the same place.
                if (Live(currentPopup) && currentPopup->isOpen)
                    currentPopup->Close(false);
                currentPopup = popups->Show(mode->fallPopup, false);
                popupComing = Live(currentPopup);
                if (popupComing)
                    currentPopup->isOpen = true;
            }
            break;
        }
        BoardController* board = player->board;
        if ((Live(board) && board->crashedByTerrain) || (player->state == 0 && player->speed < kStallSpeed))
            timer -= FenraEngine::Time::get_unscaledDeltaTime();
        else
            timer = kMovingRearm;
        co_yield nullptr;
    }
    // The rider's input stays locked until the popup has appeared; without one to come (no popup defined, or
    // no popup pages in the scene) it is freed at once instead of staying locked.
    while (popupComing && (!Live(currentPopup) || currentPopup->get_transform()->get_localScale() == Vector3()))
        co_yield nullptr;
    SetActionLock(player, 0.0f);
    // Done once the rider has left its stall (stopped or tumbling): a rider that crashes again straight after its
    // push, before it rides, stalls anew and is watched anew.
    while (player->state == BoardState::Stopped || player->state == BoardState::Tumbling)
        co_yield nullptr;
    monitorRunning = false;
}

void GameModeList::PlayGoalTween()
{
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->PlayGoalTween();
}

void GameModeList::RestartDistance()
{
    if (CurrentState() != GameController::kPlaying)
        return;
    PlayerController* player = PlayerController::get_Instance();
    TerrainManager* terrain = TerrainManager::get_Instance();
    if (Live(player) && Live(terrain))
    {
        terrain->runStartX = player->get_transform()->get_position().x;
        terrain->ResetZoneMarkers(terrain->runStartX);
    }
    if (RunStats* stats = RunStats::get_Instance(); Live(stats) && stats->run != nullptr)
        stats->run->distance = 0;
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->SetGoalPanelShown(true);
}

bool GameModeList::CanRespawnHere()
{
    PlayerController* player = PlayerController::get_Instance();
    return Live(player) && player->state == 0 &&
           !TerrainManager::IsNearChasm(player->get_transform()->get_position().x, kGapMargin);
}
}
