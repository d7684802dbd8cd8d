#pragma once

// The localized texts of the game. No language table is loaded yet: a key stands for its own text.

#include "Platform/Orrery/Object.h"

namespace Game
{
class Localization : public orrery::Object
{
public:
    static orrery::String* Get(orrery::String* key, bool) { return key; }
};
}
