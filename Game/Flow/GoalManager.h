#pragma once

#include <cstdint>

#include "Game/Flow/Goal.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class GoalManager : public Singleton<GoalManager>
{
public:
    bool completionToShow;
    orrery::ArrayOf<Goal*>* goals;
    int32_t currentIndex;
    int32_t levelPreparations;

    bool HasCompletionToShow() { return completionToShow; }
    void PrepareCurrentLevel() { ++levelPreparations; }
    int32_t GetOverallProgress() { return currentIndex; }
    bool IsSetFinished() { return goals == nullptr || currentIndex >= goals->GetLength(); }
    Goal* GetCurrentGoal() { return IsSetFinished() || currentIndex < 0 ? nullptr : (*goals)[currentIndex]; }
};
}
