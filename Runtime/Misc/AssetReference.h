#pragma once

// Assets held without a serialized reference (a playable holding its clip,
// for example) are registered here, counted by instance id, so that the
// collector of unused assets keeps them: while the storage lives, every id it
// holds is marked as a root of each collection.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/IntHashMap.h"

struct UnusedAssetCollectionState;

class AssetReferenceStorage
{
public:
    // Registers the marking of its ids with the collector's extra roots.
    AssetReferenceStorage();
    ~AssetReferenceStorage();
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

    // Counts one more holder of the id (0 is ignored).
    void Retain(int32_t instanceID);
    // Counts one holder less; at zero the id leaves the storage. 0 and ids not held are ignored.
    void Release(int32_t instanceID);
    // 0 for an id not held.
    int32_t GetReferenceCount(int32_t instanceID) const;
    size_t GetCount() const { return m_Counts.size(); }

    // Marks every held id as a root of the collection.
    void MarkAssetReferences(UnusedAssetCollectionState& state) const;

private:
    IntHashMap<int32_t> m_Counts;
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
    ~AssetReference() { ReleaseAssetReference(m_ID); }
    AssetReference(const AssetReference&) = delete;
    AssetReference& operator=(const AssetReference&) = delete;

    int32_t GetID() const { return m_ID; }

private:
    int32_t m_ID = 0;
};
