#pragma once

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace Game
{
// One character of a goal's text; `token` is set only for a marker character.
class TextPart : public orrery::Object
{
public:
    orrery::String* token;
    orrery::Object* reserved;
    int32_t index;

    void Construct() { index = -1; }
};
}
