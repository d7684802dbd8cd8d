/*
 * Moves a bundle's fields between memory and serialized data, and answers lookups by path, file
 * name, instance id and scene. The read paths and the reference remap end in BuildLookupTables,
 * which derives four tables from "m_Container"; the lookups then work on those tables, the
 * container, the preload table and the scene hashes. The id table points into the container, so
 * after a change to the container the tables must be rebuilt before the next lookup. Fields whose
 * member type differs from the stored one pass through temporary copies, which are written back
 * only when reading.
 */
#include "Runtime/Files/AssetBundles/AssetBundle.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringComparison.h"

namespace
{
constexpr ClassAttribute kAssetBundleAttributes[] = {{&kCollectionLeafAttribute, nullptr}};

using ContainerEntries = SerializedMap<core::string, AssetInfo>;
using LegacyContainerEntries = SerializedMap<core::string, PPtr<Object>>;
using SceneHashEntries = SerializedMap<core::string, core::string>;
}

// Constant-initialized, so the record is complete before any dynamic initialization runs and other
// static objects can refer to it. "attributeCount" must be kept equal to the length of the
// attribute array.
constinit ClassTypeRecord AssetBundle::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<AssetBundle>,
                                                         .className = "AssetBundle",
                                                         .persistentTypeID = 142,
                                                         .size = sizeof(AssetBundle),
                                                         .attributes = kAssetBundleAttributes,
                                                         .attributeCount = 1};

void RegisterClass_AssetBundle(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AssetBundle::s_ClassTypeRecord});
}

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_PreloadTable(label),
      m_Dependencies(label),
      m_SceneHashes(label),
      m_AssetsByID(label),
      m_TypesByID(label)
{
    SetHideFlags(kHideFlagsOfNewBundle);
}

AssetBundle::~AssetBundle()
{
    // Drops the reference on the archive, if one is held.
    SetArchiveStorageReader(nullptr);
}

void AssetBundle::SetArchiveStorageReader(ArchiveStorageReader* reader)
{
    // Retain comes before Release so that setting the reader already held cannot drop its last
    // reference in between.
    if (reader != nullptr)
        reader->Retain();
    if (m_ArchiveReader != nullptr)
        m_ArchiveReader->Release();
    m_ArchiveReader = reader;
}

// Moves every field after "m_MainAsset" through the transfer; reads replace
// the in-memory values.
template<typename TransferFunction>
void AssetBundle::TransferFieldsAfterContainer(TransferFunction& transfer, bool withRuntimeCompatibility)
{
    // Data of version 2 has no such field, so the converting read passes false for it and keeps
    // the 0 it has set beforehand.
    if (withRuntimeCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");

    // The name is a ConstantString in memory but is transferred as a core::string, hence the copy
    // here and the assignment back at the end. The dependencies work the same way.
    core::string bundleName(m_AssetBundleName.c_str(), kMemTempAlloc);
    transfer.Transfer(bundleName, "m_AssetBundleName", kAlignBytesFlag);

    // The copies start from the current values, which a converting read keeps for absent fields.
    dynamic_array<core::string> dependencies(kMemTempAlloc);
    for (const ConstantString& dependency : m_Dependencies)
        dependencies.emplace_back(dependency.c_str(), kMemTempAlloc);
    transfer.Transfer(dependencies, "m_Dependencies", kAlignBytesFlag);

    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle", kAlignBytesFlag);
    // The flag is a bool in memory but an int32 in the data; on reading, any non-zero value counts
    // as true.
    int32_t explicitDataLayout = m_ExplicitDataLayout ? 1 : 0;
    transfer.Transfer(explicitDataLayout, "m_ExplicitDataLayout");
    transfer.Transfer(m_PathFlags, "m_PathFlags");

    SceneHashEntries sceneHashes;
    m_SceneHashes.for_each([&](const core::string& path, const core::string& hash) {
        sceneHashes.entries.push_back({core::string(path.c_str(), path.size(), kMemTempAlloc),
                                       core::string(hash.c_str(), hash.size(), kMemTempAlloc)});
    });
    transfer.Transfer(sceneHashes, "m_SceneHashes");

    // Only reads copy the temporaries back. For writes, type trees and other transfers that do not
    // read, the members stay as they are.
    if constexpr (TransferFunction::IsReading())
    {
        m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
        m_Dependencies.resize_fill(dependencies.size());
        for (size_t i = 0; i < dependencies.size(); ++i)
            m_Dependencies[i].Assign(dependencies[i].c_str(), kMemString);
        m_ExplicitDataLayout = explicitDataLayout != 0;
        m_SceneHashes.clear();
        for (const SerializedPair<core::string, core::string>& entry : sceneHashes.entries)
            m_SceneHashes.insert(entry.first, entry.second);
    }
}

namespace
{
template<typename TransferFunction>
void TransferContainer(TransferFunction& transfer, AssetBundle::AssetMap& container)
{
    // The copy starts from the current entries, which a converting read keeps when none are stored.
    ContainerEntries entries;
    for (const auto& [path, info] : container)
        entries.entries.push_back({core::string(path.c_str(), path.size(), kMemTempAlloc), info});
    transfer.Transfer(entries, "m_Container");
    if constexpr (TransferFunction::IsReading())
    {
        // Cleared first, so that entries read replace the old ones instead of joining them in the
        // multimap. This destroys the elements that "m_AssetsByID" points to, so the caller must
        // run BuildLookupTables before the next lookup.
        container.clear();
        for (SerializedPair<core::string, AssetInfo>& entry : entries.entries)
            container.emplace(core::string(entry.first.c_str(), entry.first.size(), kMemSerialization), entry.second);
    }
}
}

// The fields go out in the same order in which TransferStreamRead takes them in and
// TransferTypeTree describes them. A field added or moved in one of the three has to change in the
// others as well.
void AssetBundle::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferStreamWrite(transfer);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable", kAlignBytesFlag);
    TransferContainer(transfer, m_Container);
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    TransferFieldsAfterContainer(transfer, true);
}

void AssetBundle::TransferStreamRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferStreamRead(transfer);
    // Reading starts from fixed values, not from those of a new bundle, where
    // "m_RuntimeCompatibility" is 1.
    m_RuntimeCompatibility = 0;
    m_PathFlags = kAssetBundlePathFileNameWithoutExtension | kAssetBundlePathFileNameWithExtension;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable", kAlignBytesFlag);
    TransferContainer(transfer, m_Container);
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    TransferFieldsAfterContainer(transfer, true);
    BuildLookupTables();
}

void AssetBundle::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable", kAlignBytesFlag);
    TransferContainer(transfer, m_Container);
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    TransferFieldsAfterContainer(transfer, true);
}

// Visits only the object references; paths and preload slices do not change. The rebuild at the
// end is needed because the name tables hold copies of each AssetInfo and the id tables are keyed
// by the instance ids from before the remap.
void AssetBundle::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    NamedObject::TransferPPtrRemap(transfer);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    for (auto& entry : m_Container)
        transfer.Transfer(entry.second.asset, "asset");
    transfer.Transfer(m_MainAsset.asset, "asset");
    BuildLookupTables();
}

// In version 1 a container entry is a bare reference without a preload slice. The entries get
// index 0 and size 0, so GetPreloadData succeeds for them but appends nothing. Fields other than
// the container and the main asset are not touched here.
void AssetBundle::ReadVersion1(ConvertingReadTransfer& transfer)
{
    LegacyContainerEntries entries;
    transfer.Transfer(entries, "m_Container");
    PPtr<Object> mainAsset;
    transfer.Transfer(mainAsset, "m_MainAsset");

    m_Container.clear();
    for (SerializedPair<core::string, PPtr<Object>>& entry : entries.entries)
    {
        AssetInfo info;
        info.asset = entry.second;
        m_Container.emplace(core::string(entry.first.c_str(), entry.first.size(), kMemSerialization), info);
    }
    m_MainAsset = AssetInfo();
    m_MainAsset.asset = mainAsset;
}

void AssetBundle::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    transfer.SetVersion(kSerializedVersion);
    // Set before the transfer, because a field absent from the data keeps its current value:
    // compatibility then reads as 0, and both file-name tables stay enabled.
    m_RuntimeCompatibility = 0;
    m_PathFlags = kAssetBundlePathFileNameWithoutExtension | kAssetBundlePathFileNameWithExtension;
    if (transfer.IsVersion(1))
    {
        ReadVersion1(transfer);
    }
    else
    {
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        TransferContainer(transfer, m_Container);
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        TransferFieldsAfterContainer(transfer, !transfer.IsVersion(2));
    }
    BuildLookupTables();
}

// Starts from empty tables, so it can be called any number of times. For the path
// "assets/ui/icon.png" the name table gets "icon" and the file-name table "icon.png", each only if
// its bit is set in "m_PathFlags". These two tables are multimaps, so files of the same name in
// different folders are all kept.
void AssetBundle::BuildLookupTables()
{
    m_NameTable.clear();
    m_FileNameTable.clear();
    m_AssetsByID.clear();
    m_TypesByID.clear();

    dynamic_array<int> assetIDs(kMemTempAlloc);
    assetIDs.reserve(m_Container.size());
    for (const auto& [path, info] : m_Container)
    {
        assetIDs.push_back(info.asset.GetInstanceID());
        if (m_PathFlags & kAssetBundlePathFileNameWithoutExtension)
            m_NameTable.emplace(DeletePathNameExtension(GetLastPathNameComponent(path)), info);
        if (m_PathFlags & kAssetBundlePathFileNameWithExtension)
            m_FileNameTable.emplace(GetLastPathNameComponent(path), info);
        // Stores the address of the container's own element, not a copy. Multimap elements do not
        // move when others are inserted, so the pointer stays good until that element is erased.
        m_AssetsByID.insert(info.asset.GetInstanceID(), &info);
    }

    // Without a manager the class table stays empty and GetStoredClassOf returns null for each id;
    // the other tables are complete by now.
    PathNamePersistentManager* manager = GetPathNamePersistentManagerPtr();
    if (manager == nullptr || assetIDs.empty())
        return;
    dynamic_array<const ClassTypeRecord*> classes(kMemTempAlloc);
    manager->GetSerializedClassTypes(assetIDs.data(), assetIDs.size(), classes);
    // "classes" runs parallel to "assetIDs". The loop stops at the shorter of the two, and ids
    // without a known class get no entry.
    for (size_t i = 0; i < assetIDs.size() && i < classes.size(); ++i)
    {
        if (classes[i] != nullptr)
            m_TypesByID.insert(assetIDs[i], classes[i]);
    }
}

AssetBundle::AssetRange AssetBundle::GetAssetInfos(const char* name) const
{
    core::string key(name != nullptr ? name : "", kMemTempAlloc);
    ReplaceBackslashesWithSlashes(key);
    // Only the query is lowered, not the stored paths, so without an explicit layout the
    // container's paths have to be lower case to match.
    if (!m_ExplicitDataLayout)
    {
        for (char& c : key)
            c = ToLowerASCII(c);
    }
    // "Icon" becomes "icon", misses in the container and goes on to the file-name tables. A key
    // with a slash, such as "assets/ui/icon", is a full path and stops here with an empty range.
    // The range may belong to any of three maps, so callers must compare its two ends with each
    // other, not with "m_Container.end()".
    AssetRange found = m_Container.equal_range(key);
    if (found.first != found.second || std::strchr(key.c_str(), '/') != nullptr)
        return found;
    found = m_NameTable.equal_range(key);
    if (found.first != found.second)
        return found;
    return m_FileNameTable.equal_range(key);
}

const AssetInfo* AssetBundle::FindAssetInfo(int assetInstanceID) const
{
    auto found = m_AssetsByID.find(assetInstanceID);
    return found != m_AssetsByID.end() ? found->value : nullptr;
}

bool AssetBundle::GetPreloadData(int assetInstanceID, dynamic_array<int>& preloadInstanceIDs) const
{
    const AssetInfo* info = FindAssetInfo(assetInstanceID);
    if (info == nullptr)
        return false;
    // A slice outside the table (damaged data) gives what lies inside it.
    const int64_t first = info->preloadIndex < 0 ? 0 : info->preloadIndex;
    // 64-bit sums keep a large index plus size from overflowing. With a table of 10, index 8 and
    // size 5 give entries 8 and 9; index -2 and size 5 give entries 0 to 2. If the end is not
    // above the start, nothing is appended and the result is still true.
    const int64_t end = std::min<int64_t>(int64_t(info->preloadIndex) + info->preloadSize, int64_t(m_PreloadTable.size()));
    for (int64_t i = first; i < end; ++i)
        preloadInstanceIDs.push_back(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
    return true;
}

bool AssetBundle::GetSceneHash(const core::string& scenePath, core::string& hash) const
{
    // When the scene is unknown, "hash" keeps the caller's value.
    const core::string* stored = m_SceneHashes.find(scenePath);
    if (stored == nullptr)
        return false;
    hash = *stored;
    return true;
}

const ClassTypeRecord* AssetBundle::GetStoredClassOf(int assetInstanceID) const
{
    auto found = m_TypesByID.find(assetInstanceID);
    return found != m_TypesByID.end() ? found->value : nullptr;
}
