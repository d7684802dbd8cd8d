#pragma once

#include "Platform/Orrery/Object.h"

namespace Game
{
class Localization : public orrery::Object
{
public:
    // The key itself while no table holds it.
    static orrery::String* Get(orrery::String* key, bool) { return key; }
};
}
