#pragma once

#include <cstdint>

#include "Game/Flow/CustomSequence.h"
#include "Game/Util/Singleton.h"

namespace Game
{
struct SequenceRequirement
{
    CustomSequence* sequence;
    float multiplier;
};

class GoalEntry : public orrery::Object
{
public:
    bool complete;
    orrery::ArrayOf<SequenceRequirement>* sequences;
};

class Goal : public FenraEngine::ScriptableObject
{
public:
    orrery::ArrayOf<GoalEntry*>* entries;
};

class GoalManager : public Singleton<GoalManager>
{
public:
    orrery::ArrayOf<Goal*>* goals;
    int32_t currentIndex;

    bool IsSetFinished() { return goals == nullptr || currentIndex >= goals->GetLength(); }
    Goal* GetCurrentGoal() { return IsSetFinished() || currentIndex < 0 ? nullptr : (*goals)[currentIndex]; }
};
}
