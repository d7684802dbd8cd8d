#include "Game/Flow/StatCounter.h"

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"

namespace Game
{
int32_t StatCounter::GetRunValue()
{
    RunStats* stats = RunStats::get_Instance();
    if (!FenraEngine::Object::op_Implicit(stats))
        return 0;
    switch (kind)
    {
    case 1:
        return stats->run->distance;
    case 13:
        return stats->run->stat13;
    case 35:
        return stats->run->goalsCompleted;
    default:
        return 0;
    }
}

int32_t StatCounter::GetLifetimeValue()
{
    if (!FenraEngine::Object::op_Implicit(RunStats::get_Instance()))
        return 0;
    switch (kind)
    {
    case 13:
        return RunStats::GetData()->stat13;
    case 35:
    {
        GoalManager* goals = GoalManager::get_Instance();
        return FenraEngine::Object::op_Implicit(goals) ? goals->GetOverallProgress() : 0;
    }
    default:
        return 0;
    }
}
}
