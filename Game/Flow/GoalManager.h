#pragma once

#include "Game/Flow/Goal.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class GoalManager : public Singleton<GoalManager>
{
public:
    bool completionToShow;
    orrery::ArrayOf<Goal*>* goals;

    bool HasCompletionToShow() { return completionToShow; }
};
}
