/*
 * Keeps a count of how many times Refresh has been called.
 */
#pragma once

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class TimeTintItem : public orrery::Object
{
public:
    int32_t refreshes;

    void Refresh() { ++refreshes; }
};
}
