#pragma once

// Holds the normal and alternate lists of goal levels and the current level;
// feeds that level's goals from a repeating tick and the score manager's
// events, keeps their state in the player data and advances when all of a
// level's goals are done.

#include <cstdint>

#include "Game/Flow/GoalLevel.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{
// A live goal that is not complete.
bool IsOpenGoal(Goal* goal);

class GoalManager : public Singleton<GoalManager>
{
public:
#define GAME_GOAL_MANAGER_FIELDS(FIELD)                           \
    FIELD(bool, alternateSetEnabled, false)                       \
    /* 0: levels, 1: alternateLevels. */                          \
    FIELD(int32_t, setMode, 0)                                    \
    FIELD(int32_t, currentLevel, 0)                               \
    FIELD(orrery::ArrayOf<GoalLevel*>*, levels, nullptr)          \
    FIELD(orrery::ArrayOf<GoalLevel*>*, alternateLevels, nullptr) \
    FIELD(float, tickInterval, 0.5f)
    GAME_CONTENT_FIELDS(GoalManager, GAME_GOAL_MANAGER_FIELDS)

    void Construct();
    void Start();
    void OnDestroy();

    orrery::ArrayOf<GoalLevel*>* GetActiveLevels() { return setMode == 1 ? alternateLevels : levels; }
    bool IsSetFinished();
    // Null once the set is finished.
    GoalLevel* GetCurrentLevel();
    int32_t GetOverallProgress();
    // The complete goals of the current level.
    int32_t CountCompleted();
    bool HasCompletionToShow();
    void CompleteGoalByName(orrery::String* name);
    void SaveProgress();
    void LoadProgress();
    void ResetAllLevels();
    void PrepareCurrentLevel();
    bool AdvanceIfComplete();
    void OfferNormalSet();
    orrery::Enumerator OfferNormalSetRoutine();

    void OnScoreEventAdded(ScoreEvent* event);
    void OnComboChanged(bool committed, int32_t multiplier, int32_t points);
    void ResetSequences();
    void Tick();

private:
    // The current level's goals, none once the set is finished.
    orrery::ArrayOf<Goal*>* CurrentGoals();
};
}
