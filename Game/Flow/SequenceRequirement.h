/*
 * Value record that pairs a custom sequence with a multiplier; by default there is no sequence and
 * 0.
 */
#pragma once

#include "Game/Flow/CustomSequence.h"
#include "Game/Util/ContentFields.h"

namespace Game
{
struct SequenceRequirement
{
#define GAME_SEQUENCE_REQUIREMENT_FIELDS(FIELD) \
    FIELD(CustomSequence*, sequence, nullptr)   \
    FIELD(float, multiplier, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(SequenceRequirement, GAME_SEQUENCE_REQUIREMENT_FIELDS)
};
}
