#pragma once

// The scene's list of game modes: the questions the controller, the terrain
// and the menus ask (is a mode running, queued, in progress), the start of a
// queued mode with the run, and the interactive routines of the modes: the
// confirmation dialogs, the side mode's start and the fall-back monitor that
// helps a stalled or falling rider inside a mode.

#include <cstdint>

#include "Game/Flow/GameMode.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class ItemExcludeType;
class PopupPage;

class GameModeList : public Singleton<GameModeList>
{
public:
    static constexpr const char* kMonitorRoutine = "MakeFallbackMonitorRoutine";

#define GAME_GAME_MODE_LIST_FIELDS(FIELD)                                                                         \
    FIELD(orrery::List<GameMode*>*, modes, orrery::List<GameMode*>::New())                                        \
    /* Set from the placed level's queue flag, cleared when a mode finishes. */                                   \
    FIELD(bool, flagged, false)                                                                                   \
    /* The restart dialog's texts: two used in the paged menu, two in other states, the last one. */              \
    FIELD(orrery::String*, pagedTextKey, nullptr)                                                                 \
    FIELD(orrery::String*, pagedSecondKey, nullptr)                                                               \
    FIELD(orrery::String*, otherTextKey, nullptr)                                                                 \
    FIELD(orrery::String*, otherSecondKey, nullptr)                                                               \
    FIELD(orrery::String*, lastKey, nullptr)                                                                      \
    /* Item types never placed while a mode holds the run, and the OR of their bits (set by the item spawner). */ \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, modeExcludes, nullptr)
    GAME_CONTENT_FIELDS(GameModeList, GAME_GAME_MODE_LIST_FIELDS)
    bool monitorRunning;
    PopupPage* currentPopup;
    bool firstModeFlagged;
    int32_t modeExcludeMask;

    void Construct();
    void OnEnable();
    void OnDisable();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

    // The first mode of the kind; null, after an error line, when none has it.
    GameMode* GetByKind(int32_t kind);
    bool IsAvailable(int32_t kind);
    // A mode of category 0 in progress holds the run.
    bool IsModeRunning();
    // The first mode in progress, or none.
    GameMode* GetInProgress();
    // A mode of category 0 waits to start.
    bool AnyQueuedRunMode();
    bool AnyQueued();
    bool AnyInProgress();
    bool AnySideModeInProgress();
    // A mode in progress while the list is flagged.
    bool HasPendingMode();
    // The first queued mode begins its levels.
    void StartQueuedMode();
    // After loading the player data (once): every mode reset, the first mode queued while locked.
    void FlagFirstMode();
    void ResetAll();
    void ResetLocked();
    void StopAll();
    void ShowSideModeRewards();
    void ShowCurrentPopup();
    void FinishInProgress();
    void QueueUnlockPopups();
    // With the dialog: asks before restarting the mode; without: finishes the mode in progress.
    void Run(bool withDialog, GameMode* mode);
    // The modes in progress check their levels; a running mode's fall-back monitor starts here.
    void Update();

    orrery::Enumerator MakeRestartModeRoutine(GameMode* mode);
    orrery::Enumerator MakeSideModeStartRoutine();
    orrery::Enumerator MakeFallbackMonitorRoutine();

    static void PlayGoalTween();
    static void RestartDistance();
    static bool CanRespawnHere();

private:
    // The kind-2 mode is queued once the wingsuit is unlocked, unless it is unlocked itself.
    void QueueWingsuitMode();
};

// Queues the unlock popups of the mode in progress.
class UnlockPopupTrigger : public FenraEngine::ScriptBehaviour
{
public:
    void Trigger();
};
}
