/*
 * Finds objects by resource path and loads them together with what they depend on. A lookup
 * normalizes the path, takes the range of entries with that key by binary search, and for each
 * entry preloads the dependencies, resolves the object and asks a match function whether it or one
 * of its components fits. Both the path entries and the dependency list must stay sorted, since
 * the searches rely on it, so insertion and reading restore the order. An object that does not
 * load is reported through its file and the search goes on.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Utilities/StringComparison.h"

namespace
{
// The index keeps no resource alive: the unused-asset collection does not follow its references.
constexpr ClassAttribute kResourceManagerAttributes[] = {{&kCollectionLeafAttribute, nullptr}};
}

// Constant-initialized, so the record is complete before any dynamic initializer runs. The
// attribute count must be kept equal to the length of kResourceManagerAttributes.
constinit ClassTypeRecord ResourceManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<ResourceManager>,
                                                             .className = "ResourceManager",
                                                             .persistentTypeID = 147,
                                                             .size = sizeof(ResourceManager),
                                                             .attributes = kResourceManagerAttributes,
                                                             .attributeCount = 1};

void RegisterClass_ResourceManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ResourceManager::s_ClassTypeRecord});
}

// The cast is unchecked: it relies on this slot holding either null or a ResourceManager.
ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetGameManagerAt(kResourceManagerSlot));
}

namespace
{
// Bytes as unsigned values over the common length, the shorter first.
bool KeyLess(const core::string& a, const core::string& b)
{
    // memcmp orders bytes as unsigned, so a byte of 0x80 or more sorts after every ASCII letter.
    // "ab" against "abc" compares equal over 2 bytes, and then 2 < 3 makes "ab" the lesser. Insert
    // and GetPathRange must both use this order, or the binary searches miss entries.
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// Works on a copy and changes letter case only: "UI\Icon" becomes "ui\icon". LoadResource turns
// the backslashes round before it gets here.
core::string ToResourceKey(const core::string& path)
{
    core::string key = path;
    for (char& c : key)
        c = ToLowerASCII(c);
    return key;
}

// Tells the class without loading the object: a live object is asked directly, otherwise the
// persistent manager is asked for the type recorded for the id. When neither knows a type the
// answer is false, so the first preload pass leaves that object to the second.
bool IsScriptAsset(int instanceID)
{
    Object* live = Object::FindLiveObject(instanceID);
    const ClassTypeRecord* type = nullptr;
    if (live != nullptr)
        type = live->GetClassTypeRecord();
    else if (PathNamePersistentManager* manager = static_cast<PathNamePersistentManager*>(GetPersistentManagerPtr()))
        type = manager->GetSerializedClassType(instanceID);
    return type != nullptr && type->className != nullptr && std::strcmp(type->className, "ScriptAsset") == 0;
}

// The wanted pointer must be a ClassTypeRecord, as LoadResourceOfClass passes it. The candidate
// itself is tried before its components, so a request for the game object class gets the game
// object.
Object* MatchClass(Object& candidate, const void* wanted)
{
    const ClassTypeRecord& type = *static_cast<const ClassTypeRecord*>(wanted);
    if (candidate.IsDerivedFrom(type))
        return &candidate;
    if (candidate.IsDerivedFrom(GameObject::s_ClassTypeRecord))
        return static_cast<GameObject&>(candidate).QueryComponentByType(type);
    return nullptr;
}

// Creates the managed wrapper if there is none yet, because the test is made on the wrapper's
// class. An object without a wrapper matches no type.
bool WrapperIsOfType(Object* object, ScriptingClassPtr type)
{
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object);
    if (wrapper == nullptr)
        return false;
    ScriptingClassPtr klass = ScriptingObjectGetClass(wrapper);
    return klass == type || ScriptingClassIsSubclassOf(klass, type);
}

// The wanted pointer must be a ScriptingClassPtr; the const_cast only undoes the const that the
// ResourceMatch signature adds. Among several fitting components the first in the game object's
// list wins.
Object* MatchManagedType(Object& candidate, const void* wanted)
{
    ScriptingClassPtr type = static_cast<ScriptingClassPtr>(const_cast<void*>(wanted));
    if (WrapperIsOfType(&candidate, type))
        return &candidate;
    if (!candidate.IsDerivedFrom(GameObject::s_ClassTypeRecord))
        return nullptr;
    for (const ComponentPair& pair : static_cast<GameObject&>(candidate).GetComponents())
    {
        if (pair.component != nullptr && WrapperIsOfType(pair.component, type))
            return pair.component;
    }
    return nullptr;
}
}

template<typename TransferFunction>
void ResourceContainerEntry::Transfer(TransferFunction& transfer)
{
    // Names, order and alignment flags of these fields are the stored layout, so a change here
    // changes what existing data must look like.
    transfer.Transfer(first, "first", kAlignBytesFlag);
    transfer.Transfer(second, "second");
}

template<typename TransferFunction>
void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies", kAlignBytesFlag);
}

template<typename TransferFunction>
void ResourceContainer::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        // Reading goes through a temporary array and Insert, so the entries end up sorted by
        // KeyLess whatever order the data had, and pairs with the same key keep their stored
        // order. The former content is dropped.
        dynamic_array<ResourceContainerEntry> stored(kMemResource);
        transfer.TransferSTLStyleArray(stored);
        entries.clear();
        for (const ResourceContainerEntry& entry : stored)
            Insert(entry.first, entry.second);
    }
    else
    {
        transfer.TransferSTLStyleArray(entries);
    }
}

void ResourceContainer::Insert(const core::string& path, PPtr<Object> object)
{
    // upper_bound gives the place after the last equal key: with keys a, b, b, c a new b goes to
    // index 3, before c.
    auto at = std::upper_bound(entries.begin(), entries.end(), path,
                               [](const core::string& key, const ResourceContainerEntry& entry) {
                                   return KeyLess(key, entry.first);
                               });
    // Built before the insertion, so the inserted range does not point into the array that is
    // being changed.
    const ResourceContainerEntry entry{path, object};
    entries.insert(at, &entry, &entry + 1);
}

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ResourceManager::~ResourceManager() = default;

template<typename TransferFunction>
void ResourceManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            SortDependencies();
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ResourceManager, GlobalGameManager)

void ResourceManager::AddDependency(const ResourceManager_Dependency& dependency)
{
    m_DependentAssets.push_back(dependency);
    SortDependencies();
}

// Must run after each change of the list, because FindDependency searches by halves. Entries with
// the same object id end up in no particular order and only one of them is found, so an object
// should have a single entry.
void ResourceManager::SortDependencies()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                  return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
              });
}

const ResourceManager_Dependency* ResourceManager::FindDependency(int instanceID) const
{
    // lower_bound gives the first id that is not less, which need not be the wanted one: among 10,
    // 20, 30 a search for 25 stops at 30, and the comparison below turns that into null. The
    // pointer returned is good only until the list changes.
    auto at = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                               [](const ResourceManager_Dependency& entry, int id) {
                                   return entry.m_Object.GetInstanceID() < id;
                               });
    return at != m_DependentAssets.end() && at->m_Object.GetInstanceID() == instanceID ? &*at : nullptr;
}

// With keys a, b, b, c the path "B" gives the entries at 1 and 2; an unknown path gives an empty
// span. The span views the container's own array, so it must not be kept across an insertion.
std::span<const ResourceContainerEntry> ResourceManager::GetPathRange(const core::string& path) const
{
    const core::string key = ToResourceKey(path);
    const dynamic_array<ResourceContainerEntry>& entries = m_Container.entries;
    auto first = std::lower_bound(entries.begin(), entries.end(), key,
                                  [](const ResourceContainerEntry& entry, const core::string& wanted) {
                                      return KeyLess(entry.first, wanted);
                                  });
    auto last = std::upper_bound(first, entries.end(), key,
                                 [](const core::string& wanted, const ResourceContainerEntry& entry) {
                                     return KeyLess(wanted, entry.first);
                                 });
    return std::span<const ResourceContainerEntry>(first, last);
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    // Pass 1 loads the scripts so that the objects using them find their classes; pass 2 everything.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Kept sorted.
        dynamic_array<int> visited(kMemTempAlloc);
        // Walks the dependencies depth first; the lambda receives itself as an argument because it
        // cannot name itself. An id is marked before its references are followed, which ends the
        // recursion when objects depend on each other in a circle. The marks are made anew for
        // each pass, otherwise the second would stop at the first object.
        auto visit = [&](auto& self, int id) -> void {
            auto at = std::lower_bound(visited.begin(), visited.end(), id);
            if (at != visited.end() && *at == id)
                return;
            visited.insert(at, &id, &id + 1);
            const ResourceManager_Dependency* dependency = FindDependency(id);
            if (dependency == nullptr)
                return;
            for (const PPtr<Object>& reference : dependency->m_Dependencies)
            {
                const int dependencyID = reference.GetInstanceID();
                // The pass counts from 0, so 1 is the second. If A needs B and script S, and B
                // needs script T, the first pass walks through B without loading it and loads T,
                // then S; the second resolves B, T and S. A itself is left to the caller.
                if (pass == 1 || IsScriptAsset(dependencyID))
                    ResolvePPtr(dependencyID);
                self(self, dependencyID);
            }
        };
        visit(visit, instanceID);
    }
}

void ResourceManager::ReportUnopenedFileOf(int instanceID)
{
    auto* persistent = static_cast<PathNamePersistentManager*>(GetPersistentManagerPtr());
    SerializedObjectIdentifier identifier;
    if (persistent == nullptr || !persistent->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return;
    const int file = identifier.fileIndex;
    // A file is remembered only once it has produced a message, so one that opened is asked about
    // again at the next failure.
    if (std::find(m_ReportedFiles.begin(), m_ReportedFiles.end(), file) != m_ReportedFiles.end())
        return;
    const core::string error = persistent->GetLoadErrorMessage(persistent->PathIDToPathName(file).c_str());
    if (error.empty())
        return;
    m_ReportedFiles.push_back(file);
    ErrorString(error);
}

Object* LoadResource(const core::string& path, ResourceMatch match, const void* wanted)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    core::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The span stays valid only while the container is unchanged, so nothing loaded in this loop
    // may add resources.
    for (const ResourceContainerEntry& entry : manager->GetPathRange(slashed))
    {
        const int instanceID = entry.second.GetInstanceID();
        // The dependencies first: a script behaviour of the resource finds its loaded script as it is read.
        manager->PreloadDependencies(instanceID);
        Object* object = ResolvePPtr(instanceID);
        if (object == nullptr)
        {
            manager->ReportUnopenedFileOf(instanceID);
            // One entry that fails to load does not hide later entries under the same path.
            continue;
        }
        // If a path holds a texture and then a sprite and the sprite is wanted, the texture is
        // loaded and turned down first, then the sprite is returned.
        if (Object* found = match(*object, wanted))
            return found;
    }
    // The procedural-material queue would be processed here once that module exists.
    return nullptr;
}

Object* LoadResourceOfClass(const core::string& path, const ClassTypeRecord& type)
{
    return LoadResource(path, &MatchClass, &type);
}

ScriptingObjectPtr LoadResourceOfManagedType(const core::string& path, ScriptingClassPtr type)
{
    return GetOrCreateScriptingObject(LoadResource(path, &MatchManagedType, type));
}

ScriptingObjectPtr GetBuiltinResourceForType(ScriptingClassPtr type, const core::string& path)
{
    if (path.empty())
        RaiseArgumentException("Invalid path");
    // The lookup goes by engine class, while the caller asked for a managed type, so the object
    // found is checked against that type before it is handed out.
    const ClassTypeRecord* native = FindNativeClassOfScriptingClass(type);
    BuiltinResourceManager* builtins = GetBuiltinResourceManager();
    if (native == nullptr || builtins == nullptr)
        return nullptr;
    Object* object = builtins->GetResource(*native, path.c_str());
    return WrapperIsOfType(object, type) ? GetOrCreateScriptingObject(object) : nullptr;
}
