#pragma once

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class StatCounter : public orrery::Object
{
public:
    int32_t kind;
    int32_t scope;
    int32_t total;

    void Add(int32_t amount) { total += amount; }
};
}
