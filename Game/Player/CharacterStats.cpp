#include "Game/Player/CharacterStats.h"

#include "Game/Flow/GoalManager.h"

namespace Game
{
int32_t CharacterStats::GetUnlockLevel()
{
    GoalManager* goals = GoalManager::get_Instance();
    return FenraEngine::Object::op_Implicit(goals) && goals->setMode == 1 ? alternateUnlockLevel : unlockLevel;
}
}
