#pragma once

// FenraEngine.TrackedReference: the base of managed objects that stand for a
// native object by its pointer (zero until native code sets it); identity is
// the pointer.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class TrackedReference : public orrery::Object
{
public:
    // Both null, or a null and a zero pointer, or equal pointers.
    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    bool Equals(orrery::Object* other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(m_Ptr); }

    intptr_t m_Ptr = 0;
};
}
