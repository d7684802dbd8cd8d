#pragma once

// The tags of a sub-shader or pass ("LIGHTMODE" = "FORWARDBASE"): stored as
// a map of name strings to value strings, held as tag ids of the tag
// registry (TagNameRegistry.h), name id to value id.

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Serialization/RecordTransfers.h"

using TagIDMap = std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>, kMemShaderId>>;

struct SerializedTagMap
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedTagMap")
    // An int32 count.
    static constexpr uint64_t kMinimumStoredSize = 4;

    TagIDMap tags;
};
