#pragma once

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
// One line of the main menu's statistics list.
class StatEntry : public orrery::Object
{
public:
#define GAME_STAT_ENTRY_FIELDS(FIELD)              \
    /* A field of the player's progress record. */ \
    FIELD(orrery::String*, memberName, nullptr)    \
    FIELD(orrery::String*, labelKey, nullptr)      \
    /* Shown after the value. */                   \
    FIELD(orrery::String*, unit, nullptr)
    GAME_CONTENT_FIELDS(StatEntry, GAME_STAT_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};
}
