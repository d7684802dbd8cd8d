#pragma once

// The process's registry of loaded asset bundles. It answers the loaders
// which loaded bundle holds a scene (and where its files lie inside the
// bundle's archive), which objects must load, from which bundles and in which
// order, before a list of objects can be used, and which objects the
// finished pending bundle loads keep alive. Queries come from the loading
// thread and the main thread and run under the manager's read lock; changes
// to the tables take the write lock.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Containers/StringHashMap.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/ReaderWriterLock.h"

class AssetBundle;

// A bundle load in flight, as the manager sees it: whether it is done, and
// the two lists of object instance ids it holds.
class AssetBundleLoadOperation
{
public:
    virtual ~AssetBundleLoadOperation() = default;
    virtual bool IsDone() const = 0;

    dynamic_array<int> m_LoadedObjects{kMemManager};
    dynamic_array<int> m_DependencyObjects{kMemManager};
};

// Which ids CollectDependenciesAndSort keeps.
enum AssetBundleSortMode : int32_t
{
    kAssetBundleSortKeepAll = 0,
    kAssetBundleSortScriptsOnly = 1,
};

// Completes a scene name to a scene path ("Assets/" in front, ".fenra"
// after, each when missing); installed by the build settings.
using ScenePathCompletionFunction = core::string (*)(const core::string& name);
void SetScenePathCompletion(ScenePathCompletionFunction completion);

class AssetBundleManager
{
public:
    struct BundleEntry
    {
        ConstantString name;
        AssetBundle* bundle;
    };

    AssetBundleManager();
    ~AssetBundleManager();
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // The bundle holding the scene of the name (no "/") or path, and its
    // scene file and shared-assets file as "archive:/" paths. False, with the
    // outputs as they were (the scene path may be set), when no loaded
    // bundle holds it or its archive cannot serve it.
    bool FindSceneInBundles(const core::string& nameOrPath, core::string& scenePath, core::string& sceneFile,
                            core::string& sharedAssetsFile);

    // Extends ids with the preload entries that the bundles hold for them
    // (from bundle, then from the named bundles, then from each found
    // bundle's own dependencies), each id once, and sorts the list by file
    // and local identifier; in scripts-only mode only script assets stay.
    // Nothing changes for an empty list or a bundle with an explicit data layout.
    void CollectDependenciesAndSort(AssetBundle* bundle, const dynamic_array<core::string>* names,
                                    dynamic_array<int>& ids, AssetBundleSortMode mode, bool lockHeld);

    // Appends, ascending and each once, the ids held by the pending operations that are done.
    void CollectOperationObjects(dynamic_array<int>& out);

    // The bundle registered under the name; null when none. The caller holds the lock.
    const BundleEntry* FindBundleByName(const char* name) const;

    // Registering bundles and operations (write lock). A streamed-scene
    // bundle's container paths become its scenes, found by path and by name.
    // False when the name is registered already.
    bool AddBundle(const char* name, AssetBundle* bundle);
    void RemoveBundle(AssetBundle* bundle);
    void AddLoadOperation(int key, AssetBundleLoadOperation* operation);
    void RemoveLoadOperation(int key);

    ReaderWriterLock& GetLock() { return m_Lock; }

private:
    struct CollectRecord
    {
        int instanceID;
        AssetBundle* bundle;
        // Null: the bundle's own dependencies.
        const dynamic_array<core::string>* names;
    };

    AssetBundle* FindBundleHoldingObject(const CollectRecord& record, dynamic_array<int>& preload, bool lockHeld);
    void SortByFileAndLocalIdentifier(dynamic_array<int>& ids, AssetBundleSortMode mode);

    dynamic_array<BundleEntry> m_BundlesByName;
    IntHashMap<AssetBundleLoadOperation*> m_PendingOperations;
    StringHashMap<AssetBundle*> m_BundlesByScenePath;
    StringHashMap<AssetBundle*> m_BundlesBySceneName;
    ReaderWriterLock m_Lock;
};

// Made by the runtime initialisation, destroyed by its clean-up.
AssetBundleManager& GetAssetBundleManager();
