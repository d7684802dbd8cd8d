#pragma once

#include "Game/Flow/CustomSequence.h"

namespace Game
{
struct SequenceRequirement
{
    CustomSequence* sequence;
    float multiplier;
};
}
