#pragma once

#include <cstdint>

#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class GoalManager : public Singleton<GoalManager>
{
public:
    bool completionToShow;
    orrery::ArrayOf<Goal*>* goals;
    int32_t currentIndex;
    orrery::ArrayOf<GoalLevel*>* levels;

    bool HasCompletionToShow() { return completionToShow; }
    bool IsSetFinished() { return goals == nullptr || currentIndex >= goals->GetLength(); }
    GoalLevel* GetCurrentLevel()
    {
        return IsSetFinished() || levels == nullptr || currentIndex < 0 || currentIndex >= levels->GetLength()
                   ? nullptr
                   : (*levels)[currentIndex];
    }
    Goal* GetCurrentGoal() { return IsSetFinished() || currentIndex < 0 ? nullptr : (*goals)[currentIndex]; }
};
}
