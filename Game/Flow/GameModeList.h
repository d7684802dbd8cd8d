#pragma once

// The game modes as the utilities ask about them: each mode a data asset
// holding its progress, and the scene's list of them with its flag.

#include <cstdint>

#include "Game/Flow/GameModeLevel.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class ItemExcludeType;

class GameMode : public FenraEngine::ScriptableObject
{
public:
    // 0 takes over the run; any other value runs alongside it.
    int32_t category;
    // 0, 1 or 2.
    int32_t kind;
    // To start with the next run.
    bool queued;
    // Its levels are running.
    bool inProgress;
    int32_t levelIndex;
    orrery::List<GameModeLevel*>* levels;

    void StartRoutine();
    bool IsUnlocked();
    // levels[levelIndex]; none when the index lies outside the list.
    GameModeLevel* GetCurrentLevel();
};

class GameModeList : public Singleton<GameModeList>
{
public:
    orrery::List<GameMode*>* modes;
    // Set from the placed level's queue flag, cleared when a mode finishes.
    bool flagged;
    // Item types never placed while a mode holds the run, and the OR of their bits (set by the item spawner).
    orrery::ArrayOf<ItemExcludeType*>* modeExcludes;
    int32_t modeExcludeMask;

    // A mode in progress while the list is flagged: the pending entry that
    // makes the object pool spawn its placements at once.
    bool HasPendingMode();
    // A mode of category 0 in progress holds the run.
    bool IsModeRunning();
    // The first mode in progress, or none.
    GameMode* GetInProgress();
    GameMode* GetByKind(int32_t kind);
    // A mode of category 0 waits to start.
    bool AnyQueuedRunMode();
    bool AnyQueued();
    // Every queued mode begins its levels.
    void StartPendingModes();
    // Only the first queued mode begins its levels.
    void StartQueuedMode();
    // Without a dialog: finishes the mode in progress.
    void Run(bool withDialog, GameMode* mode);

    void Construct();
};
}
