#pragma once

// Internal calls that pass a value type by address: an argument is copied
// into a local whose address is passed; a result comes back through a zeroed
// local, returned by value.

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
template<class Self, class Value>
Value ReadValue(const orrery::InternalCall<void(Self*, Value*)>& call, Self* self)
{
    Value value{};
    call(self, &value);
    return value;
}

template<class Self, class Value>
void WriteValue(const orrery::InternalCall<void(Self*, const Value*)>& call, Self* self, Value value)
{
    call(self, &value);
}
}
