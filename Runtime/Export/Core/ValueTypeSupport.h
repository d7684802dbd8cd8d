#pragma once

// What the math value types of the managed engine API share: component
// hashing and equality, boxed comparison, the ToString formats and the
// index-out-of-range failure of their indexers.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
// Hash of one component: its raw bits, except that -0 hashes as +0 and every
// NaN alike, so that values equal by Equals hash alike.
inline int32_t HashOfComponent(float value)
{
    if (value == 0.0f)
        return 0;
    if (std::isnan(value))
        return 0x7FC00000;
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The class library's single-precision equality: NaN equals NaN, +0 equals -0.
inline bool ComponentEquals(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The boxed value when other is a boxed T, else null.
template<typename T>
const T* UnboxIfOfType(orrery::Object* other)
{
    if (other == nullptr || other->GetClass() != orrery::ClassOf<T>())
        return nullptr;
    return &orrery::Unbox<T>(other);
}

// Indexers outside their range.
[[noreturn]] void ThrowIndexOutOfRange();

// The text of components in "(a, b, ...)" with one decimal each, in the invariant culture.
orrery::String* FormatComponents(const float* components, int count);
}
