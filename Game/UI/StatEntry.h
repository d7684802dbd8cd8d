#pragma once

#include "Platform/Orrery/Object.h"

namespace Game
{
// One line of the main menu's statistics list.
class StatEntry : public orrery::Object
{
public:
    // A field of the player's progress record.
    orrery::String* memberName;
    orrery::String* labelKey;
    // Shown after the value.
    orrery::String* unit;
};
}
