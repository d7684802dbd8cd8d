#pragma once

// A game mode: an authored sequence of levels that takes over a run (category
// 0: its own biome, crashes refused, its own pause) or runs alongside one.
// The mode is a data asset that also holds its progress; each level places its
// terrain zones at the end of the terrain and holds goals to complete before
// the next level is placed.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class Goal;
class GameModeLevel;
class ItemZone;
class PopupData;
class ScoreEvent;
class ZoneSettings;

// One item of a level: a goal to show, or a popup to queue when the mode unlocks something.
class GameModeItem : public orrery::Object
{
public:
    static constexpr int32_t kGoalItem = 3;
    static constexpr int32_t kUnlockPopupItem = 4;

#define GAME_GAME_MODE_ITEM_FIELDS(FIELD)                                          \
    FIELD(bool, shown, false)                                                      \
    FIELD(int32_t, counter, 0)                                                     \
    FIELD(int32_t, kind, 0)                                                        \
    /* Links the item to the level that holds it instead of resetting its goal. */ \
    FIELD(bool, linkLevel, false)                                                  \
    FIELD(Goal*, goal, nullptr)
    GAME_CONTENT_FIELDS(GameModeItem, GAME_GAME_MODE_ITEM_FIELDS)

    void Construct() { SetContentDefaults(); }
    GameModeLevel* level;
};

class GameModeLevel : public FenraEngine::ScriptableObject
{
public:
    using Vector3 = FenraEngine::Vector3;
    // What an unmet level does at its end.
    static constexpr int32_t kAdvancePlaceAgain = 1;
    static constexpr int32_t kAdvanceRespawn = 0;

#define GAME_GAME_MODE_LEVEL_FIELDS(FIELD)                                                           \
    FIELD(Vector3, startPoint, {})                                                                   \
    FIELD(Vector3, endPoint, {})                                                                     \
    FIELD(bool, queueFlag, false)                                                                    \
    FIELD(int32_t, advanceKind, 0)                                                                   \
    FIELD(int32_t, attempts, -1)                                                                     \
    FIELD(bool, repeatEnabled, true)                                                                 \
    FIELD(int32_t, repeatEvery, 0)                                                                   \
    FIELD(bool, resetGoalsOnPlace, true)                                                             \
    FIELD(orrery::List<GameModeItem*>*, items, orrery::List<GameModeItem*>::New())                   \
    FIELD(orrery::ArrayOf<Goal*>*, goals, orrery::ArrayOf<Goal*>::New(0))                            \
    FIELD(orrery::List<ZoneSettings*>*, zones, orrery::List<ZoneSettings*>::New())                   \
    /* Imposes its item zone on the whole run while the mode runs; none leaves the biomes' zones. */ \
    FIELD(ItemZone*, itemZone, nullptr)
    GAME_CONTENT_FIELDS(GameModeLevel, GAME_GAME_MODE_LEVEL_FIELDS)

    void Construct();
    void ResetItems();
    void ResetGoals();
    // Lays the level's zones at the end of the terrain generated so far.
    void Place();
    bool AllGoalsComplete();
};

class GameMode : public FenraEngine::ScriptableObject
{
public:
    static constexpr int32_t kRunCategory = 0;
    static constexpr int32_t kSideCategory = 1;
    static constexpr int32_t kNoSavedBiome = -1;

#define GAME_GAME_MODE_FIELDS(FIELD)                                                  \
    FIELD(int32_t, category, 0)                                                       \
    FIELD(int32_t, kind, 0)                                                           \
    FIELD(bool, queued, false)                                                        \
    FIELD(bool, inProgress, false)                                                    \
    FIELD(bool, resetWeather, true)                                                   \
    FIELD(float, timeOfDay, 35.0f)                                                    \
    FIELD(int32_t, biome, 0)                                                          \
    FIELD(int32_t, savedBiome, kNoSavedBiome)                                         \
    FIELD(orrery::String*, titleKey, nullptr)                                         \
    FIELD(int32_t, levelIndex, 0)                                                     \
    FIELD(orrery::List<GameModeLevel*>*, levels, orrery::List<GameModeLevel*>::New()) \
    FIELD(PopupData*, startPopup, nullptr)                                            \
    FIELD(PopupData*, fallPopup, nullptr)
    GAME_CONTENT_FIELDS(GameMode, GAME_GAME_MODE_FIELDS)

    void Construct();
    // The persistent unlock flag of the kind equals 1; false for a kind other than 0, 1 and 2.
    bool IsUnlocked();
    // Writes the kind's flag; nothing without the statistics service or for another kind.
    void SetUnlocked(int32_t value);
    GameModeLevel* GetCurrentLevel();
    // The current level; null when the mode has none at its index.
    GameModeLevel* FindCurrentLevel();
    void ResetLevels();
    // Prepares and queues the mode, then restarts into the menu.
    void StartWithIntro(bool keepBiome);
    // At the start of a run: the levels start with the first.
    void BeginLevels();
    void CheckProgress();
    void Finish(bool toMenu);
    void Subscribe();
    void Unsubscribe();
    // A landing judged good or bad.
    void OnTrickResult(bool result);
    // A score event of the score manager.
    void OnScoreEvent(ScoreEvent* scoreEvent);
};
}
