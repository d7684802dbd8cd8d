#pragma once

// FenraEngine.PropertyName: the 32-bit id the engine looks properties up by,
// the CRC-32 of the name's UTF-8 bytes (0 for null and for the empty name);
// FenraEngine.PropertyNameUtils computes it natively.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
struct PropertyName
{
    int32_t id;

    constexpr PropertyName() : id(0) {}
    constexpr explicit PropertyName(int32_t value) : id(value) {}
    explicit PropertyName(orrery::String* name);

    static constexpr PropertyName op_Implicit(int32_t value) { return PropertyName(value); }
    static PropertyName op_Implicit(orrery::String* name) { return PropertyName(name); }
    friend constexpr bool operator==(PropertyName a, PropertyName b) { return a.id == b.id; }

    // False unless the object is a boxed PropertyName of the same id.
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};

class PropertyNameUtils : public orrery::Object
{
public:
    static PropertyName PropertyNameFromString(orrery::String* name);
};
}
