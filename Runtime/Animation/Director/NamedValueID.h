#pragma once

// The well-known value names of the runtime with their IDs (the CRC-32 of the
// name), computed once, so that code asks for an ID by its position in the
// table instead of hashing the text each time.

#include <cstdint>

namespace kinetra
{
struct NamedValueID
{
    uint32_t id;
    const char* name;
};

inline constexpr int kNamedValueCount = 103;
// Positions used by name.
inline constexpr int kNamedValueGravityWeight = 43;

// The table, built on first use (from any thread, exactly once).
const NamedValueID* GetNamedValueTable();
// The ID of entry index (0 to 102).
uint32_t GetNamedValueID(int index);
}
