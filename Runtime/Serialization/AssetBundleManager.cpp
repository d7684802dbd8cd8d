/*
 * Keeps loaded bundles in an array sorted by name and in hash maps keyed by scene path and
 * lower-case scene name, and answers lookups from them. Dependency collection walks from the
 * requested ids through the bundles' preload lists, gathers the ids it reaches, and hands them to
 * a sort that puts scripts first. One reader-writer lock covers the tables: registering and
 * removing take it for writing, queries for reading, except where the caller holds it already. The
 * tables hold plain pointers, so bundles and operations must be removed before they are destroyed.
 */
#include "Runtime/Serialization/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
RuntimeStatic<AssetBundleManager> s_AssetBundleManager(kMemManager, "AssetBundle", "AssetBundleManager",
                                                       kRuntimeStaticCreateOnRuntimeInitialize, 0);

ScenePathCompletionFunction s_ScenePathCompletion = nullptr;

constexpr const char* kArchiveRoot = "archive:/";
constexpr const char* kScenePathFolder = "Assets/";
constexpr const char* kSceneExtension = ".fenra";
constexpr int32_t kScriptAssetClassID = 115;

using InstanceIDSet = std::set<int, std::less<int>, stl_allocator<int, kMemTempAllocId>>;

// Makes the keys of m_BundlesBySceneName. Adding, removing and finding must all go through it, or
// a name with capitals would miss its entry. Only ASCII letters change.
core::string LowerCase(const core::string& text)
{
    core::string lower(text.c_str(), text.size(), kMemTempAlloc);
    for (char& c : lower)
        c = ToLowerASCII(c);
    return lower;
}

// "Assets/Levels/Intro.fenra" gives "Intro". Folders are lost, so two scenes in different folders
// can share one name.
core::string SceneNameOf(const core::string& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}

bool IsCompleteScenePath(const core::string& path)
{
    const size_t folderLength = std::strlen(kScenePathFolder);
    return path.size() > folderLength && StrNICmp(path.c_str(), kScenePathFolder, folderLength) == 0 &&
           EndsWithCaseInsensitive(path.c_str(), path.size(), kSceneExtension, std::strlen(kSceneExtension));
}

// Bundle data names the scene file: it must stay one plain name inside the archive.
bool IsSafeArchiveFileName(const core::string& name)
{
    return !name.empty() && std::strlen(name.c_str()) == name.size() && name[0] != '/' &&
           std::strstr(name.c_str(), "..") == nullptr;
}

// The name of a bundle's archive: the prefix its files are mounted under.
const core::string& ArchiveNameOf(const ArchiveStorageReader& reader)
{
    return reader.GetPrefix();
}
}

void SetScenePathCompletion(ScenePathCompletionFunction completion)
{
    s_ScenePathCompletion = completion;
}

AssetBundleManager& GetAssetBundleManager()
{
    return s_AssetBundleManager.Get();
}

AssetBundleManager::AssetBundleManager()
    : m_BundlesByName(kMemManager),
      m_PendingOperations(kMemManager),
      m_BundlesByScenePath(kMemManager),
      m_BundlesBySceneName(kMemManager)
{
}

AssetBundleManager::~AssetBundleManager() = default;

bool AssetBundleManager::FindSceneInBundles(const core::string& nameOrPath, core::string& scenePath,
                                            core::string& sceneFile, core::string& sharedAssetsFile)
{
    m_Lock.ReadLock();
    AssetBundle* bundle = nullptr;
    // A slash decides the kind of lookup: "Intro" is searched as a scene name, "Levels/Intro" as a
    // path.
    if (std::strchr(nameOrPath.c_str(), '/') == nullptr)
    {
        if (AssetBundle** found = m_BundlesBySceneName.find(LowerCase(nameOrPath)))
        {
            bundle = *found;
            // The name map gives just the bundle, so its container is scanned for the full path.
            // The comparison ignores case like the map's keys, and the first scene with that name
            // is taken.
            for (const auto& entry : bundle->m_Container)
            {
                if (StrICmp(SceneNameOf(entry.first).c_str(), nameOrPath.c_str()) == 0)
                {
                    scenePath = entry.first;
                    break;
                }
            }
        }
    }
    else
    {
        // While no completion function is installed, a path that lacks the folder or extension is
        // looked up exactly as given.
        core::string path = IsCompleteScenePath(nameOrPath) || s_ScenePathCompletion == nullptr
                                ? nameOrPath
                                : s_ScenePathCompletion(nameOrPath);
        if (AssetBundle** found = m_BundlesByScenePath.find(path))
        {
            bundle = *found;
            scenePath = path;
        }
    }

    ArchiveStorageReader* reader = bundle != nullptr ? bundle->GetArchiveStorageReader() : nullptr;
    if (reader == nullptr || !reader->IsDirectoryRead() || reader->GetDirectory().empty())
    {
        m_Lock.ReadUnlock();
        return false;
    }

    // This refers to a string inside the reader, so it is used only until the lock is released;
    // archive is a string of its own.
    const core::string& archiveName = ArchiveNameOf(*reader);
    const core::string archive = AppendPathName(core::string(kArchiveRoot), archiveName);
    core::string sceneName(kMemTempAlloc);
    core::string sharedName(kMemTempAlloc);
    core::string hash(kMemTempAlloc);
    if (bundle->GetSceneHash(scenePath, hash))
    {
        if (!IsSafeArchiveFileName(hash))
        {
            m_Lock.ReadUnlock();
            ErrorStringWithInstanceID(FormatString("The asset bundle's scene file name for '%s' is not a plain file name.",
                                                   scenePath.c_str()),
                                      bundle->GetInstanceID());
            return false;
        }
        sceneName = hash;
        // A hashed scene takes its shared file's name from the archive prefix less its last
        // character, so a prefix of 9 characters gives 8. An empty prefix is tested first because
        // size() - 1 would wrap around.
        sharedName.assign(archiveName.c_str(), archiveName.empty() ? 0 : archiveName.size() - 1);
    }
    else
    {
        // Without a hash both files are named after the scene: "Assets/Levels/Intro.fenra" gives
        // "BuildPlayer-Intro". The caller's spelling of the name is kept.
        sceneName = core::string("BuildPlayer-") + SceneNameOf(nameOrPath);
        sharedName = sceneName;
    }
    m_Lock.ReadUnlock();

    sceneFile = AppendPathName(archive, sceneName);
    sharedAssetsFile = AppendPathNameExtension(AppendPathName(archive, sharedName), "sharedAssets");
    return true;
}

// Finds the bundle whose preload data covers the record's id and leaves that data in preload. The
// record's own bundle is asked first, then the listed names, or the bundle's dependencies when
// there are no names; the first hit ends the search. Null when none of them has the id.
AssetBundle* AssetBundleManager::FindBundleHoldingObject(const CollectRecord& record, dynamic_array<int>& preload,
                                                         bool lockHeld)
{
    if (!lockHeld)
        m_Lock.ReadLock();
    AssetBundle* holder = nullptr;
    if (record.bundle != nullptr && record.bundle->GetPreloadData(record.instanceID, preload))
    {
        holder = record.bundle;
    }
    else if (record.names != nullptr || record.bundle != nullptr)
    {
        auto search = [&](const char* name) {
            // A name that is not registered, such as a dependency that is not loaded, is passed
            // over.
            const BundleEntry* entry = FindBundleByName(name);
            if (entry != nullptr && entry->bundle->GetPreloadData(record.instanceID, preload))
                holder = entry->bundle;
            return holder != nullptr;
        };
        if (record.names != nullptr)
        {
            for (const core::string& name : *record.names)
                if (search(name.c_str()))
                    break;
        }
        else
        {
            for (const ConstantString& name : record.bundle->m_Dependencies)
                if (search(name.c_str()))
                    break;
        }
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();
    return holder;
}

// Works through a stack instead of recursion. With ids {10, 20}, where 10 is live and 20 is not,
// and a preload list {20, 30} for 20, the first visit pushes 20 and its lookup adds 30, so {10,
// 20, 30} goes on to the sort.
void AssetBundleManager::CollectDependenciesAndSort(AssetBundle* bundle, const dynamic_array<core::string>* names,
                                                    dynamic_array<int>& ids, AssetBundleSortMode mode, bool lockHeld)
{
    if (ids.empty() || (bundle != nullptr && bundle->m_ExplicitDataLayout))
        return;

    InstanceIDSet visited;
    dynamic_array<CollectRecord> stack(kMemTempAlloc);
    auto visit = [&](const dynamic_array<int>& list, AssetBundle* from, const dynamic_array<core::string>* fromNames) {
        for (int id : list)
        {
            // Inserting before anything else ends cycles: an id already seen is not pushed again,
            // even when two preload lists name each other's objects.
            if (!visited.insert(id).second)
                continue;
            // A live object stays in the result, but its own preload list is not followed.
            if (Object::FindLiveObject(id) == nullptr)
                stack.push_back({id, from, fromNames});
        }
    };
    visit(ids, bundle, names);

    dynamic_array<int> preload(kMemTempAlloc);
    while (!stack.empty())
    {
        // Taken by value, because the entry is popped at once and visit may move the stack's
        // storage.
        CollectRecord record = stack.back();
        stack.pop_back();
        AssetBundle* holder = FindBundleHoldingObject(record, preload, lockHeld);
        // Passing no names makes the next lookups fall back on the dependencies of the bundle that
        // was found, not on the caller's list.
        if (holder != nullptr)
            visit(preload, holder, nullptr);
        preload.clear();
    }

    ids.clear();
    for (int id : visited)
        ids.push_back(id);
    SortByFileAndLocalIdentifier(ids, mode);
}

void AssetBundleManager::SortByFileAndLocalIdentifier(dynamic_array<int>& ids, AssetBundleSortMode mode)
{
    if (ids.empty())
        return;
    struct SortRecord
    {
        int instanceID;
        bool isScript;
        SerializedObjectIdentifier identifier;
    };

    dynamic_array<const ClassTypeRecord*> classes(kMemTempAlloc);
    dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
    // Without a manager both arrays stay empty: every id then counts as a non-script with a
    // default identifier, so keep-all mode leaves the order unchanged and scripts-only mode
    // empties the list.
    if (PathNamePersistentManager* manager = GetPathNamePersistentManagerPtr())
        manager->GetSerializedClassTypes(ids.data(), ids.size(), classes, &identifiers);
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    const ClassTypeRecord* scriptAsset = registry != nullptr ? registry->FindByClassID(kScriptAssetClassID) : nullptr;

    dynamic_array<SortRecord> records(kMemTempAlloc);
    records.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const ClassTypeRecord* type = i < classes.size() ? classes[i] : nullptr;
        // The null test matters when the script class is not registered: scriptAsset is null then,
        // and an id without a known type would otherwise pass as a script.
        const bool isScript = type != nullptr && type == scriptAsset;
        if (mode == kAssetBundleSortScriptsOnly && !isScript)
            continue;
        records.push_back({ids[i], isScript, i < identifiers.size() ? identifiers[i] : SerializedObjectIdentifier()});
    }
    // Scripts come first, then ascending identifiers. Stable sorting keeps ids with equal
    // identifiers in the order they came in.
    std::stable_sort(records.begin(), records.end(), [](const SortRecord& a, const SortRecord& b) {
        if (a.isScript != b.isScript)
            return a.isScript;
        return a.identifier < b.identifier;
    });
    ids.resize_uninitialized(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        ids[i] = records[i].instanceID;
}

void AssetBundleManager::CollectOperationObjects(dynamic_array<int>& out)
{
    if (m_PendingOperations.empty())
        return;
    // Removes duplicates among the operations; ids already in out are neither checked nor removed.
    InstanceIDSet collected;
    {
        ReaderWriterLock::AutoReadLock lock(m_Lock);
        for (const auto& bucket : m_PendingOperations)
        {
            const AssetBundleLoadOperation* operation = bucket.value;
            if (!operation->IsDone())
                continue;
            collected.insert(operation->m_LoadedObjects.begin(), operation->m_LoadedObjects.end());
            collected.insert(operation->m_DependencyObjects.begin(), operation->m_DependencyObjects.end());
        }
    }
    for (int id : collected)
        out.push_back(id);
}

// Relies on the table being sorted by strcmp, which also makes names case-sensitive. The pointer
// leads into the array and holds only until a bundle is added or removed.
const AssetBundleManager::BundleEntry* AssetBundleManager::FindBundleByName(const char* name) const
{
    const BundleEntry* found = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                                                [](const BundleEntry& entry, const char* key) {
                                                    return std::strcmp(entry.name.c_str(), key) < 0;
                                                });
    // The lower bound is the first name not less than the key, which may be another one: "ui"
    // among "audio" and "zone" lands on "zone" and gives null.
    return found != m_BundlesByName.end() && std::strcmp(found->name.c_str(), name) == 0 ? found : nullptr;
}

bool AssetBundleManager::AddBundle(const char* name, AssetBundle* bundle)
{
    ReaderWriterLock::AutoWriteLock lock(m_Lock);
    if (bundle == nullptr || FindBundleByName(name) != nullptr)
        return false;
    // Inserting at the lower bound keeps the order that the binary search needs.
    BundleEntry* at = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                                       [](const BundleEntry& entry, const char* key) {
                                           return std::strcmp(entry.name.c_str(), key) < 0;
                                       });
    BundleEntry entry{ConstantString(), bundle};
    entry.name.Assign(name, kMemManager);
    m_BundlesByName.insert(at, entry);
    if (bundle->m_IsStreamedSceneAssetBundle)
    {
        for (const auto& scene : bundle->m_Container)
        {
            m_BundlesByScenePath.insert(scene.first, bundle);
            m_BundlesBySceneName.insert(LowerCase(SceneNameOf(scene.first)), bundle);
        }
    }
    return true;
}

// The bundle must be non-null and still have the container it was added with, since its scene keys
// are worked out again from there.
void AssetBundleManager::RemoveBundle(AssetBundle* bundle)
{
    ReaderWriterLock::AutoWriteLock lock(m_Lock);
    for (BundleEntry* entry = m_BundlesByName.begin(); entry != m_BundlesByName.end(); ++entry)
    {
        if (entry->bundle == bundle)
        {
            m_BundlesByName.erase(entry);
            break;
        }
    }
    for (const auto& scene : bundle->m_Container)
    {
        AssetBundle** byPath = m_BundlesByScenePath.find(scene.first);
        // Another bundle may hold the entry for the same path, so it is erased only when it points
        // at this bundle.
        if (byPath != nullptr && *byPath == bundle)
            m_BundlesByScenePath.erase(scene.first);
        const core::string name = LowerCase(SceneNameOf(scene.first));
        AssetBundle** byName = m_BundlesBySceneName.find(name);
        if (byName != nullptr && *byName == bundle)
            m_BundlesBySceneName.erase(name);
    }
}

// The manager does not delete the operation; its done state and lists are read through this
// pointer until the key is removed.
void AssetBundleManager::AddLoadOperation(int key, AssetBundleLoadOperation* operation)
{
    ReaderWriterLock::AutoWriteLock lock(m_Lock);
    m_PendingOperations.insert(key, operation);
}

void AssetBundleManager::RemoveLoadOperation(int key)
{
    ReaderWriterLock::AutoWriteLock lock(m_Lock);
    m_PendingOperations.erase(key);
}
