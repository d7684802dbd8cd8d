/*
 * Pairs a completion flag with the sequence requirements stored beside it.
 */
#pragma once

#include "Game/Flow/SequenceRequirement.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace Game
{
class GoalEntry : public orrery::Object
{
public:
    bool complete;
    orrery::ArrayOf<SequenceRequirement>* sequences;
};
}
