/*
 * Attaches loaded runtime data to a scene's lighting data when the ids agree, and answers
 * hash-to-index queries from a sorted copy of its system records, which must be rebuilt when those
 * records change.
 */
#include "Runtime/GI/RealtimeGIData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GI/LightmapSettings.h"

int32_t GISystemRecord::GetSystemIndex() const
{
    int32_t index;
    // The bytes carry no alignment guarantee for an int32, so they are copied rather than read
    // through a cast pointer.
    std::memcpy(&index, value, sizeof(index));
    return index;
}

SceneLightingData* GetLightingDataObject()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightingData() : nullptr;
}

bool SetRealtimeGIData(SceneLightingData& lightingData, const RealtimeGIRuntimeData* runtimeData)
{
    // Null counts as id 0, so detaching succeeds only where the lighting data expects 0.
    const uint64_t id = runtimeData != nullptr ? runtimeData->id : 0;
    if (id != uint64_t(lightingData.expectedRuntimeDataID))
        return false;
    // Geometry jobs may still read the old data's outputs.
    if (IsGfxDeviceCreated())
        GetGfxDevice().ReleaseGeometryJobFences();
    lightingData.runtimeData = runtimeData;
    // Sent after the pointer is stored, so listeners already see the new data.
    GlobalCallbacks::Get().realtimeGIChanged.Invoke();
    return true;
}

void SystemHashIndex::Build(const dynamic_array<GISystemRecord>& systems)
{
    m_Entries.clear();
    for (const GISystemRecord& record : systems)
    {
        Entry entry{record.hash, record.hash, {}};
        std::memcpy(entry.value, record.value, sizeof(entry.value));
        m_Entries.push_back(entry);
    }
    // Stability keeps records with equal hashes in record order, so a lookup returns the earliest
    // of them.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

const SystemHashIndex::Entry* SystemHashIndex::Find(const GISystemHash& key) const
{
    const Entry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                          [](const Entry& entry, const GISystemHash& value) { return entry.key < value; });
    // lower_bound may stop at the next larger key, hence the equality test.
    return found != m_Entries.end() && found->key == key ? found : m_Entries.end();
}

int32_t SystemHashIndex::Lookup(const GISystemHash& key) const
{
    const Entry* entry = Find(key);
    if (entry == End())
        return -1;
    int32_t index;
    std::memcpy(&index, entry->value, sizeof(index));
    return index;
}
