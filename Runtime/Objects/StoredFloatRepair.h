#pragma once

// Stored float fields that hold NaN or an infinity where the class allows
// none: each such field takes its default, and one error line names the
// object and every field replaced, when the repair ends. A class's
// CheckConsistency runs one repair over its fields before its range clamps.
// A reader that clamps its values as it reads them replaces them there and
// keeps a ReplacedOnRead, which the object's repair reports.

#include <cstdint>
#include <span>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector3.h"

class Object;

// Bit i: the reader's field i was NaN or infinite and took its default.
struct ReplacedOnRead
{
    uint32_t fields = 0;

    void Finite(float& value, float fallback, int field);
    void Note(int field) { fields |= 1u << field; }
};

class StoredFloatRepair
{
public:
    explicit StoredFloatRepair(const Object& object) : m_Object(object) {}
    ~StoredFloatRepair();
    StoredFloatRepair(const StoredFloatRepair&) = delete;
    StoredFloatRepair& operator=(const StoredFloatRepair&) = delete;

    // NaN and both infinities take `fallback`.
    void Finite(float& value, float fallback, const char* field);
    void Finite(Vector3f& value, const Vector3f& fallback, const char* field);
    // NaN takes `fallback`; the infinities are left to the class's clamps.
    void NotNaN(float& value, float fallback, const char* field);
    // The fields a read replaced, named by bit; the record is emptied.
    void Report(ReplacedOnRead& replaced, std::span<const char* const> names);

private:
    void Replace(float& value, float fallback, const char* field);

    const Object& m_Object;
    core::string m_Fields;
};
