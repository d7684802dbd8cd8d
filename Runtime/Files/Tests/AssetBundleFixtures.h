#pragma once

// Asset bundles for the tests: bundles made in memory, and bundle objects as
// files store them, in any of the stored versions 1 to 3, with references
// given as {file id, path id}, written through the serialized file writer.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// Indices are assigned after the classes are registered, so that the registry already holds them.
inline void RegisterAssetBundleTestClasses()
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
}

inline AssetBundle* ProduceAssetBundle()
{
    return static_cast<AssetBundle*>(Object::ProduceObject(AssetBundle::s_ClassTypeRecord,
                                                           &AssetBundle::s_ClassTypeRecord, 0, kMemBaseObject,
                                                           kCreateObjectDefault));
}

// preloadIndex and preloadSize name a slice of the bundle's preload table: index 4 with size 3
// means entries 4, 5 and 6. The default is an empty slice.
inline AssetInfo MakeAssetInfo(int assetID, int32_t preloadIndex = 0, int32_t preloadSize = 0)
{
    AssetInfo info;
    info.preloadIndex = preloadIndex;
    info.preloadSize = preloadSize;
    info.asset = PPtr<Object>(assetID);
    return info;
}

// A path that is already there gets a second entry and replaces nothing. The lookup tables aren't
// touched, so call BuildLookupTables after the last entry and before a search.
inline void AddContainerEntry(AssetBundle& bundle, const char* path, const AssetInfo& info)
{
    bundle.m_Container.emplace(core::string(path), info);
}

// An object reference as a file stores it.
struct StoredObjectReference
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
    // A reference takes 4 + 8 = 12 bytes in the stream. The test with damaged streams counts on
    // this to find the container.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }

    int32_t fileID = 0;
    int64_t pathID = 0;
};

struct StoredAssetInfo
{
    static const char* GetTypeString() { return "AssetInfo"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }

    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    StoredObjectReference asset;
};

// Read without file references, a stored reference's file id is taken as the instance id.
inline StoredObjectReference InstanceReference(int instanceID)
{
    return StoredObjectReference{instanceID, 0};
}
// File id 0 means the file that holds the reference, so the path id is the id under which the
// target was added to the writer.
inline StoredObjectReference LocalReference(int64_t localIdentifier)
{
    return StoredObjectReference{0, localIdentifier};
}

// A bundle object in the layout of a stored version; version 1 keeps only
// the name, the container (to plain references) and the main asset.
class StoredAssetBundle : public SerializedFileWritable
{
public:
    explicit StoredAssetBundle(int16_t version) : m_Version(version) {}

    // The same class id under which the registry finds the live AssetBundle.
    int32_t GetPersistentClassID() const override { return 142; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        // The root node is opened around the fields and given its version while it is open. The
        // stream has no counterpart to it: TransferStreamWrite writes the fields alone.
        transfer.BeginTransfer("Base", "AssetBundle", nullptr, 0);
        transfer.SetVersion(m_Version);
        TransferFields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { TransferFields(transfer); }

    // Entries are appended as they come, without sorting or a check for equal paths. In version 1
    // the slice is dropped when the bundle is written.
    void AddAsset(const char* path, StoredObjectReference asset, int32_t preloadIndex = 0, int32_t preloadSize = 0)
    {
        container.entries.push_back({core::string(path), StoredAssetInfo{preloadIndex, preloadSize, asset}});
    }

    core::string name{"bundle"};
    dynamic_array<StoredObjectReference> preloadTable;
    SerializedMap<core::string, StoredAssetInfo> container;
    StoredAssetInfo mainAsset;
    uint32_t runtimeCompatibility = 1;
    core::string bundleName;
    dynamic_array<core::string> dependencies;
    bool isStreamedScene = false;
    // Kept as an integer and not a bool, so a test can store a value such as 7 and see how the
    // reader turns it into a flag.
    int32_t explicitDataLayout = 0;
    int32_t pathFlags = 3;
    SerializedMap<core::string, core::string> sceneHashes;

private:
    template<typename TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        if (m_Version == 1)
        {
            // Version 1 maps a path straight to a reference, so the entries are copied without
            // their slices. The return leaves out all the fields below, whatever a test has set in
            // them.
            SerializedMap<core::string, StoredObjectReference> plain;
            for (auto& entry : container.entries)
                plain.entries.push_back({entry.first, entry.second.asset});
            transfer.Transfer(plain, "m_Container");
            transfer.Transfer(mainAsset.asset, "m_MainAsset");
            return;
        }
        transfer.Transfer(preloadTable, "m_PreloadTable", kAlignBytesFlag);
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        // Version 2 has no such field. A value set by the test is left out there without notice,
        // and the reader is expected to end up with 0.
        if (m_Version >= 3)
            transfer.Transfer(runtimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(bundleName, "m_AssetBundleName", kAlignBytesFlag);
        transfer.Transfer(dependencies, "m_Dependencies", kAlignBytesFlag);
        transfer.Transfer(isStreamedScene, "m_IsStreamedSceneAssetBundle", kAlignBytesFlag);
        transfer.Transfer(explicitDataLayout, "m_ExplicitDataLayout");
        transfer.Transfer(pathFlags, "m_PathFlags");
        transfer.Transfer(sceneHashes, "m_SceneHashes");
    }

    int16_t m_Version;
};
