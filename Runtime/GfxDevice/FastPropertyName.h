#pragma once

// Shader property ids. A name maps to one int32 id for the run: built-in
// shader values carry their table in the top two bits (vector 0x40000000,
// matrix 0x80000000, texture 0xC0000000) and their place in the low bits;
// every other name gets a running id from the process's registry, which
// keeps the name. Names may be registered from static initialisers before the
// registry exists: they are completed, in order, when it is created.

#include <cstdint>

#include "Runtime/Serialization/RecordTransfers.h"

struct FastPropertyName
{
    static constexpr int kNotInitialized = -1;

    // Stored as its name, a "string" (FastPropertyNameTransfers.cpp): reading
    // registers the name, "<noninit>" reading as kNotInitialized.
    FENRA_DECLARE_RECORD_TRANSFERS("string")
    static constexpr uint64_t kMinimumStoredSize = 4;

    // Sets the id for the name; the id must still be kNotInitialized.
    void Init(const char* name);
    // The id of a name, registering it when new.
    static int GetID(const char* name);
    // The name of an id; "<noninit>" for -1 and for ids nothing was given.
    static const char* GetName(int id);
    const char* GetName() const { return GetName(index); }
    // The name's CRC-32 (as zlib computes it) in its low 28 bits; animation
    // curves name material properties by it.
    static uint32_t HashName(const char* name);
    // The id of a registered name with that hash (the last in name order
    // when several have it), or -1.
    static void FindByNameHash(int* id, uint32_t hash);

    bool IsValid() const { return index != kNotInitialized; }
    bool IsBuiltin() const { return index != kNotInitialized && (static_cast<uint32_t>(index) & 0xC0000000u) != 0; }

    int index = kNotInitialized;
};

inline bool operator==(const FastPropertyName& a, const FastPropertyName& b)
{
    return a.index == b.index;
}
