#pragma once

// The main object of an asset-bundle archive: which objects the bundle
// holds, under which paths they load, which slice of the preload table must
// load with each, the bundles it depends on and the hashes of its scenes.
// After every read and every reference remap it rebuilds its lookup tables,
// so that an asset is found by its full path, by its file name with or
// without extension (as "m_PathFlags" allows) or by instance id.
//
// Serialized form, version 3 (version 1 and 2 data are read by the
// converting read): "m_Name", "m_PreloadTable", "m_Container", "m_MainAsset",
// "m_RuntimeCompatibility", "m_AssetBundleName", "m_Dependencies",
// "m_IsStreamedSceneAssetBundle", "m_ExplicitDataLayout", "m_PathFlags",
// "m_SceneHashes".

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Containers/StringHashMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/ConstantString.h"

class ArchiveStorageReader;

// One asset of the container: its slice of the preload table and the asset.
struct AssetInfo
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
    PPtr<Object> asset;
};

template<>
struct SerializeTraits<AssetInfo>
{
    static constexpr uint64_t kMinimumStoredSize = 20;
    template<typename TransferFunction>
    static void Transfer(AssetInfo& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// "m_PathFlags": which file-name tables the lookups use.
enum AssetBundlePathFlags : int32_t
{
    kAssetBundlePathFileNameWithoutExtension = 1,
    kAssetBundlePathFileNameWithExtension = 2,
};

class AssetBundle : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int16_t kSerializedVersion = 3;
    static constexpr uint32_t kHideFlagsOfNewBundle = 61;

    // Paths in byte order; equal paths are kept, a later one after the earlier ones.
    using AssetMap = std::multimap<core::string, AssetInfo, std::less<core::string>,
                                   stl_allocator<std::pair<const core::string, AssetInfo>, kMemSerializationId>>;
    using AssetRange = std::pair<AssetMap::const_iterator, AssetMap::const_iterator>;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override;

    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Rebuilds the name, file-name, asset and stored-class tables from the container.
    void BuildLookupTables();

    // The container entries for the name (backslashes as "/", lower-cased
    // unless the data layout is explicit): the entries of exactly that path;
    // else, for a name without "/", those of the file name without extension,
    // else those of the file name with extension.
    AssetRange GetAssetInfos(const char* name) const;
    // Appends the asset's slice of the preload table; false for an asset the container does not hold.
    bool GetPreloadData(int assetInstanceID, dynamic_array<int>& preloadInstanceIDs) const;
    bool GetSceneHash(const core::string& scenePath, core::string& hash) const;
    // The asset's class as its file stores it; null when unknown.
    const ClassTypeRecord* GetStoredClassOf(int assetInstanceID) const;
    // The container entry of the asset id (the first for the id); null when none.
    const AssetInfo* FindAssetInfo(int assetInstanceID) const;

    // The archive the bundle was loaded from (a reference is held); may be null.
    ArchiveStorageReader* GetArchiveStorageReader() const { return m_ArchiveReader; }
    void SetArchiveStorageReader(ArchiveStorageReader* reader);

    dynamic_array<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    AssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility = 1;
    ConstantString m_AssetBundleName;
    dynamic_array<ConstantString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    bool m_ExplicitDataLayout = false;
    int32_t m_PathFlags = kAssetBundlePathFileNameWithoutExtension | kAssetBundlePathFileNameWithExtension;
    StringHashMap<core::string> m_SceneHashes;

private:
    template<typename TransferFunction>
    void TransferFieldsAfterContainer(TransferFunction& transfer, bool withRuntimeCompatibility);
    void ReadVersion1(ConvertingReadTransfer& transfer);

    AssetMap m_NameTable;
    AssetMap m_FileNameTable;
    IntHashMap<const AssetInfo*> m_AssetsByID;
    IntHashMap<const ClassTypeRecord*> m_TypesByID;
    ArchiveStorageReader* m_ArchiveReader = nullptr;
};
