#pragma once

#include <cstdint>

struct TransformHierarchy;

// Where a transform's live pose and change bits are: its hierarchy block and
// its slot there. A transform without a hierarchy holds (null, kNoTransformSlot).
struct TransformAccess
{
    TransformHierarchy* hierarchy;
    uint32_t index;

    bool operator==(const TransformAccess& other) const = default;
};

inline constexpr uint32_t kNoTransformSlot = 0xFFFFFFFFu;
inline constexpr TransformAccess kNullTransformAccess{nullptr, kNoTransformSlot};
