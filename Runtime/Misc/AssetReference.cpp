/*
 * Counts holders per asset id in one storage that is created at runtime initialisation and reached
 * through GetAssetReferenceStorage. Its constructor hooks a callback into the collector's extra
 * roots, and that callback leads back to MarkAssetReferences.
 */
#include "Runtime/Misc/AssetReference.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"

namespace
{
RuntimeStatic<AssetReferenceStorage> s_AssetReferenceStorage(kMemAssetReference, "Misc", "AssetReferenceStorage",
                                                              kRuntimeStaticCreateOnRuntimeInitialize);

// Plain function for the callback list; the void pointer is the this that the constructor
// registered.
void MarkStorageReferences(void* storage, UnusedAssetCollectionState& state)
{
    static_cast<const AssetReferenceStorage*>(storage)->MarkAssetReferences(state);
}
}

AssetReferenceStorage& GetAssetReferenceStorage()
{
    return s_AssetReferenceStorage.Get();
}

void ReleaseAssetReference(int32_t instanceID)
{
    if (instanceID != 0)
        GetAssetReferenceStorage().Release(instanceID);
}

AssetReferenceStorage::AssetReferenceStorage() : m_Counts(kMemAssetReference)
{
    GlobalCallbacks::Get().unusedAssetsExtraRoots.Register(nullptr, &MarkStorageReferences, this);
}

AssetReferenceStorage::~AssetReferenceStorage()
{
    // Names the same function and pointer as the registration, so that the collector does not call
    // into a destroyed storage.
    GlobalCallbacks::Get().unusedAssetsExtraRoots.Unregister(&MarkStorageReferences, this);
}

void AssetReferenceStorage::Retain(int32_t instanceID)
{
    if (instanceID == 0)
        return;
    // A new id starts at 1; for a known id the insert changes nothing and the count is raised
    // instead. Two Retains give 2, so the second Release erases the entry.
    auto [entry, added] = m_Counts.insert(instanceID, 1);
    if (!added)
        ++entry->value;
}

void AssetReferenceStorage::Release(int32_t instanceID)
{
    auto found = m_Counts.find(instanceID);
    if (instanceID == 0 || found == m_Counts.end())
        return;
    if (--found->value == 0)
        m_Counts.erase(found);
}

int32_t AssetReferenceStorage::GetReferenceCount(int32_t instanceID) const
{
    auto found = m_Counts.find(instanceID);
    return found != m_Counts.end() ? found->value : 0;
}

void AssetReferenceStorage::MarkAssetReferences(UnusedAssetCollectionState& state) const
{
    for (const auto& entry : m_Counts)
        MarkInstanceIDAsRoot(entry.key, state);
}
