#pragma once

// What the realtime GI runtime keeps with a scene's lighting data: the
// runtime data attached to it (with the engine-wide change notification the
// proxy volumes listen to) and a sorted index from a GI system's 128-bit
// hash to its index. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

struct GISystemHash
{
    uint64_t first = 0;
    uint64_t second = 0;

    bool operator==(const GISystemHash&) const = default;
    // The first word, then the second, both unsigned.
    bool operator<(const GISystemHash& other) const
    {
        return first != other.first ? first < other.first : second < other.second;
    }
};

// One GI system of the lighting data: its hash and an 8-byte value whose first int32 is its index.
struct GISystemRecord
{
    GISystemHash hash;
    uint8_t value[8] = {};

    int32_t GetSystemIndex() const;
};

// The realtime GI runtime's loaded data of a scene.
struct RealtimeGIRuntimeData
{
    uint64_t id = 0;
};

// The scene's lighting data as the GI runtime reads it.
struct SceneLightingData
{
    // The id of the runtime data that belongs to it; 0 for none.
    uint32_t expectedRuntimeDataID = 0;
    const RealtimeGIRuntimeData* runtimeData = nullptr;
    dynamic_array<GISystemRecord> systems{kMemGI};
};

// The active scene's lighting data: the lightmap settings' (null without them).
SceneLightingData* GetLightingDataObject();

// Attaches the runtime data (null: detaches it) when its id is the one the
// lighting data expects (0 for none); then waits until the device no longer
// reads the old data and notifies realtimeGIChanged. False, changing
// nothing, for a mismatched id.
bool SetRealtimeGIData(SceneLightingData& lightingData, const RealtimeGIRuntimeData* runtimeData);

class SystemHashIndex
{
public:
    struct Entry
    {
        GISystemHash key;
        GISystemHash hash;
        uint8_t value[8];
    };

    // One entry per record, in record order, then sorted by key (capacity kept).
    void Build(const dynamic_array<GISystemRecord>& systems);
    // The first entry of the key in sorted order, or End().
    const Entry* Find(const GISystemHash& key) const;
    const Entry* End() const { return m_Entries.end(); }
    // The system index of the key, or -1.
    int32_t Lookup(const GISystemHash& key) const;

private:
    dynamic_array<Entry> m_Entries{kMemGI};
};
