#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

// Reference-counted asset ids, one entry per id in an open-addressing set.
class AssetReferenceStorage
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    struct Entry
    {
        int32_t id;
        int32_t data;
        int32_t referenceCount;
    };

    // Adds the id (positive) with a reference count of one, or raises the
    // count of an id already held.
    void Retain(int32_t id, int32_t data = 0);
    // Lowers the id's count; at zero its entry is marked deleted.
    void Release(int32_t id);
    const Entry* Find(int32_t id) const;
    size_t GetCount() const { return m_Count; }

private:
    size_t FindSlot(int32_t id) const;
    void Grow();

    dynamic_array<Entry> m_Entries{kMemHashMap};
    size_t m_Count = 0;
    size_t m_Used = 0;
};

AssetReferenceStorage& GetAssetReferenceStorage();
// Gives up one reference of the id; 0 is no id and does nothing.
void ReleaseAssetReference(int32_t instanceID);

// Handle to one reference of an asset id; 0 is none.
class AssetReference
{
public:
    AssetReference() = default;
    // Takes over one reference already counted in the storage.
    explicit AssetReference(int32_t id) : m_ID(id) {}
    ~AssetReference();
    AssetReference(const AssetReference&) = delete;
    AssetReference& operator=(const AssetReference&) = delete;

    int32_t GetID() const { return m_ID; }

private:
    int32_t m_ID = 0;
};
