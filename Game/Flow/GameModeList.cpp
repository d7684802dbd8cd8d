/*
 * Keeps the scene's modes and answers which of them is queued, in progress or unlocked, mostly
 * through one search that takes the first match in list order. Modes are queued when the player
 * data is loaded or the wingsuit is found unlocked, StartQueuedMode begins the levels of one, and
 * Update then has each mode in progress check itself while the game is playing. Popups, the
 * fall-back monitor and the dialogs share currentPopup and monitorRunning, which have to be
 * cleared whenever the coroutines are stopped.
 */
#include "Game/Flow/GameModeList.h"

#include <string>

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/PopupManager.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
// Entries that are no longer live are skipped before the predicate sees them, so predicates may
// dereference freely. A null list gives null.
template<class Predicate>
GameMode* FirstMode(orrery::List<GameMode*>* modes, Predicate predicate)
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Live(mode) && predicate(mode))
                return mode;
    return nullptr;
}

FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler(GameModeList* list)
{
    // The handler is named by a string, so renaming OnSceneLoaded means changing it here too.
    return MethodDelegate<FenraEngine::SceneManagement::SceneManager::LoadedHandler>(list, "OnSceneLoaded", 2);
}
}

void GameModeList::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void GameModeList::OnEnable()
{
    FenraEngine::SceneManagement::SceneManager::add_sceneLoaded(SceneLoadedHandler(this));
    QueueWingsuitMode();
}

void GameModeList::OnDisable()
{
    // The delegate from OnEnable is not kept; the same helper is called with the same list so that
    // the removal can match it.
    FenraEngine::SceneManagement::SceneManager::remove_sceneLoaded(SceneLoadedHandler(this));
}

// The scene's popups and the rider went with the old scene: so did the monitor that watched them.
void GameModeList::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    StopAllCoroutines();
    // A monitor stopped midway never reaches its own clearing of this flag, so it has to be done
    // here.
    monitorRunning = false;
    currentPopup = nullptr;
}

GameMode* GameModeList::GetByKind(int32_t kind)
{
    GameMode* mode = FirstMode(modes, [kind](GameMode* m) { return m->kind == kind; });
    if (mode == nullptr)
        FenraEngine::Debug::LogError(Text(flow_texts::kNoModeOfKind + std::to_string(kind)));
    return mode;
}

bool GameModeList::IsAvailable(int32_t kind)
{
    // Repeats the search of GetByKind because a missing kind is a normal answer here and should
    // not log an error.
    GameMode* mode = FirstMode(modes, [kind](GameMode* m) { return m->kind == kind; });
    return mode != nullptr && mode->IsUnlocked();
}

bool GameModeList::IsModeRunning()
{
    // A side mode in progress does not count; AnyInProgress covers both categories.
    return FirstMode(modes, [](GameMode* m) { return m->category == GameMode::kRunCategory && m->inProgress; }) != nullptr;
}

bool GameModeList::AnyQueuedRunMode()
{
    return FirstMode(modes, [](GameMode* m) { return m->category == GameMode::kRunCategory && m->queued; }) != nullptr;
}

bool GameModeList::AnyQueued()
{
    return FirstMode(modes, [](GameMode* m) { return m->queued; }) != nullptr;
}

bool GameModeList::AnyInProgress()
{
    return GetInProgress() != nullptr;
}

GameMode* GameModeList::GetInProgress()
{
    return FirstMode(modes, [](GameMode* m) { return m->inProgress; });
}

bool GameModeList::AnySideModeInProgress()
{
    return FirstMode(modes, [](GameMode* m) { return m->category == GameMode::kSideCategory && m->inProgress; }) != nullptr;
}

bool GameModeList::HasPendingMode()
{
    return flagged && AnyInProgress();
}

void GameModeList::StartQueuedMode()
{
    // One mode starts per call: with two queued, the earlier in the list begins and the other
    // stays queued.
    if (GameMode* mode = FirstMode(modes, [](GameMode* m) { return m->queued; }))
        mode->BeginLevels();
}

void GameModeList::FlagFirstMode()
{
    if (firstModeFlagged)
        return;
    firstModeFlagged = true;
    // Resetting comes first, so nothing it changes can undo the queue flags set below.
    ResetAll();
    if (GameMode* first = GetByKind(0); first != nullptr && !first->IsUnlocked())
        first->queued = true;
    // While the list is disabled this is left to OnEnable, which makes the same call.
    if (get_isActiveAndEnabled())
        QueueWingsuitMode();
}

void GameModeList::QueueWingsuitMode()
{
    // Without a live rider nothing is queued, which is why both OnEnable and FlagFirstMode try; a
    // repeated call only sets the same flag again.
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player) || !player->wingsuitUnlocked)
        return;
    if (GameMode* wingsuit = GetByKind(2); wingsuit != nullptr && !wingsuit->IsUnlocked())
        wingsuit->queued = true;
}

void GameModeList::ResetAll()
{
    for (GameMode* mode : *modes)
        if (Live(mode))
            mode->ResetLevels();
}

void GameModeList::ResetLocked()
{
    for (GameMode* mode : *modes)
        if (Live(mode) && !mode->IsUnlocked())
            mode->ResetLevels();
}

void GameModeList::StopAll()
{
    for (GameMode* mode : *modes)
        if (Live(mode))
            mode->Unsubscribe();
    StopAllCoroutines();
    monitorRunning = false;
    // HasPendingMode turns false from here on, even for a mode whose inProgress is still set,
    // since this method leaves that flag alone.
    flagged = false;
}

void GameModeList::ShowSideModeRewards()
{
    PopupManager* popups = PopupManager::get_Instance();
    if (!Live(popups))
        return;
    // Goes through all levels of the side mode, not just the current one.
    for (GameMode* mode : *modes)
        if (Live(mode) && mode->category == GameMode::kSideCategory && mode->inProgress)
            for (GameModeLevel* level : *mode->levels)
                if (Live(level))
                    for (GameModeItem* item : *level->items)
                        popups->ShowRewardPopup(item);
}

void GameModeList::ShowCurrentPopup()
{
    GameMode* mode = GetInProgress();
    PopupManager* popups = PopupManager::get_Instance();
    // Kept so that the fall-back monitor can close this popup before it shows the fall popup in
    // its place.
    if (mode != nullptr && Live(popups))
        currentPopup = popups->Show(mode->startPopup, false);
}

void GameModeList::FinishInProgress()
{
    if (GameMode* mode = GetInProgress())
    {
        mode->Finish(false);
        SetGameSoundState(flow_texts::kStateModeFinished);
    }
}

void GameModeList::QueueUnlockPopups()
{
    PopupManager* popups = PopupManager::get_Instance();
    if (!Live(popups))
        return;
    for (GameMode* mode : *modes)
    {
        // A dead or idle mode yields null here and is passed over like one without a current
        // level.
        GameModeLevel* level = Live(mode) && mode->inProgress ? mode->FindCurrentLevel() : nullptr;
        if (!Live(level))
            continue;
        for (GameModeItem* item : *level->items)
            if (item != nullptr && !item->shown && item->kind == GameModeItem::kUnlockPopupItem)
            {
                popups->Enqueue(item);
                // At most one popup per mode and call. The shown flag is only read here, so a
                // later item gets its turn once this one has been marked elsewhere.
                break;
            }
    }
}

void GameModeList::Run(bool withDialog, GameMode* mode)
{
    // A null mode is allowed with the dialog: the routine falls back to the mode in progress.
    // Without the dialog the argument is ignored.
    if (withDialog)
        StartCoroutine(MakeRestartModeRoutine(mode));
    else if (GameMode* running = GetInProgress())
        running->Finish(true);
}

void GameModeList::Update()
{
    // Progress stands still while time is stopped or the game is in another state, such as a pause
    // or a menu.
    if (FenraEngine::Time::get_timeScale() <= 0.0f || GameController::GetStatics().state != GameController::kPlaying)
        return;
    for (GameMode* mode : *modes)
        if (Live(mode) && mode->inProgress && Live(mode->FindCurrentLevel()))
            mode->CheckProgress();
}

void UnlockPopupTrigger::Trigger()
{
    if (GameModeList* list = GameModeList::get_Instance(); Live(list))
        list->QueueUnlockPopups();
}
}
