#include "Runtime/Misc/AssetReference.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
RuntimeStatic<AssetReferenceStorage> s_AssetReferenceStorage(kMemAssetReference, "Misc", "AssetReferenceStorage",
                                                              kRuntimeStaticCreateOnRuntimeInitialize);

constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t SlotOf(int32_t id, size_t capacity)
{
    return (static_cast<uint32_t>(id) * 2654435761u) & (capacity - 1);
}
}

AssetReferenceStorage& GetAssetReferenceStorage()
{
    return s_AssetReferenceStorage.Get();
}

size_t AssetReferenceStorage::FindSlot(int32_t id) const
{
    const size_t capacity = m_Entries.size();
    if (capacity == 0)
        return kNotFound;
    for (size_t probe = 0, slot = SlotOf(id, capacity); probe < capacity; ++probe, slot = (slot + 1) & (capacity - 1))
    {
        if (m_Entries[slot].id == id)
            return slot;
        if (m_Entries[slot].id == kEmptyKey)
            return kNotFound;
    }
    return kNotFound;
}

void AssetReferenceStorage::Grow()
{
    dynamic_array<Entry> old(kMemHashMap);
    old.swap(m_Entries);
    const size_t capacity = old.size() == 0 ? 16 : (m_Count * 4 > old.size() ? old.size() * 2 : old.size());
    m_Entries.resize_fill(capacity, Entry{kEmptyKey, 0, 0}, true);
    m_Used = 0;
    for (const Entry& entry : old)
    {
        if (entry.id == kEmptyKey || entry.id == kDeletedKey)
            continue;
        size_t slot = SlotOf(entry.id, capacity);
        while (m_Entries[slot].id != kEmptyKey)
            slot = (slot + 1) & (capacity - 1);
        m_Entries[slot] = entry;
        ++m_Used;
    }
}

void AssetReferenceStorage::Retain(int32_t id, int32_t data)
{
    if (id <= 0)
    {
        ErrorString("Asset reference ids must be positive.");
        return;
    }
    size_t slot = FindSlot(id);
    if (slot != kNotFound)
    {
        ++m_Entries[slot].referenceCount;
        return;
    }
    if ((m_Used + 1) * 2 > m_Entries.size())
        Grow();
    const size_t capacity = m_Entries.size();
    slot = SlotOf(id, capacity);
    while (m_Entries[slot].id != kEmptyKey && m_Entries[slot].id != kDeletedKey)
        slot = (slot + 1) & (capacity - 1);
    if (m_Entries[slot].id == kEmptyKey)
        ++m_Used;
    m_Entries[slot] = Entry{id, data, 1};
    ++m_Count;
}

void AssetReferenceStorage::Release(int32_t id)
{
    const size_t slot = FindSlot(id);
    if (slot == kNotFound)
    {
        ErrorString("Released an asset reference that is not held.");
        return;
    }
    Entry& entry = m_Entries[slot];
    if (--entry.referenceCount == 0)
    {
        entry.id = kDeletedKey;
        --m_Count;
    }
}

const AssetReferenceStorage::Entry* AssetReferenceStorage::Find(int32_t id) const
{
    const size_t slot = FindSlot(id);
    return slot == kNotFound ? nullptr : &m_Entries[slot];
}

void ReleaseAssetReference(int32_t instanceID)
{
    if (instanceID != 0)
        GetAssetReferenceStorage().Release(instanceID);
}

AssetReference::~AssetReference()
{
    ReleaseAssetReference(m_ID);
}
