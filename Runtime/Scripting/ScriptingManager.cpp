/*
 * Keeps the scripting state in one global manager and answers which managed class belongs to which
 * engine class, in both directions. BuildScriptingClassTables fills an array indexed by runtime
 * type index for the way from engine to managed, and marks managed classes with their engine type
 * for the way back; until it has run, the manager's array gives null. The marks sit in the
 * runtime's own classes, so the manager's pair list is also the record of what to clear on a
 * rebuild or at cleanup. FindNativeClassOfScriptingClass works without these tables, walking up
 * the managed parents and matching names in the type registry. The manager also owns one reference
 * to each mapped script class cache and keeps the script ids sorted.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <cstring>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// One row of the class table: the handle to fill, as a pointer to member, and the name to look up.
// A further common class takes a field in CommonScriptingClasses and a row here; the filling loop
// stays as it is.
struct CommonClassName
{
    ScriptingClassPtr CommonScriptingClasses::*member;
    const char* namespaceName;
    const char* name;
};

constexpr CommonClassName kCommonClassNames[] = {
    {&CommonScriptingClasses::enumClass, "System", "Enum"},
    {&CommonScriptingClasses::iEnumerator, "System.Collections", "IEnumerator"},
    {&CommonScriptingClasses::systemObject, "System", "Object"},
    {&CommonScriptingClasses::systemType, "System", "Type"},
    {&CommonScriptingClasses::valueType, "System", "ValueType"},
    {&CommonScriptingClasses::attribute, "System", "Attribute"},
    {&CommonScriptingClasses::fixedBufferAttribute, "System.Runtime.CompilerServices", "FixedBufferAttribute"},
    {&CommonScriptingClasses::intPtr, "System", "IntPtr"},
    {&CommonScriptingClasses::uInt16, "System", "UInt16"},
    {&CommonScriptingClasses::uInt32, "System", "UInt32"},
    {&CommonScriptingClasses::uInt64, "System", "UInt64"},
    {&CommonScriptingClasses::int16, "System", "Int16"},
    {&CommonScriptingClasses::int32, "System", "Int32"},
    {&CommonScriptingClasses::int64, "System", "Int64"},
    {&CommonScriptingClasses::boolean, "System", "Boolean"},
    {&CommonScriptingClasses::multicastDelegate, "System", "MulticastDelegate"},
    {&CommonScriptingClasses::attributeUsageAttribute, "System", "AttributeUsageAttribute"},
    {&CommonScriptingClasses::hashtable, "System.Collections", "Hashtable"},
    {&CommonScriptingClasses::arrayList, "System.Collections", "ArrayList"},
    {&CommonScriptingClasses::dateTime, "System", "DateTime"},
    {&CommonScriptingClasses::iDictionary, "System.Collections", "IDictionary"},
    {&CommonScriptingClasses::iList, "System.Collections", "IList"},
    {&CommonScriptingClasses::sByte, "System", "SByte"},
    {&CommonScriptingClasses::byte, "System", "Byte"},
    {&CommonScriptingClasses::charClass, "System", "Char"},
    {&CommonScriptingClasses::string, "System", "String"},
    {&CommonScriptingClasses::single, "System", "Single"},
    {&CommonScriptingClasses::doubleClass, "System", "Double"},
};

// As CommonClassName, for method handles. The owning class is looked up by name again, so it needs
// no handle of its own: IDisposable has no row in the class table.
struct CommonMethodName
{
    ScriptingMethodPtr CommonScriptingClasses::*member;
    const char* namespaceName;
    const char* className;
    const char* name;
};

constexpr CommonMethodName kCommonMethodNames[] = {
    {&CommonScriptingClasses::iEnumeratorMoveNext, "System.Collections", "IEnumerator", "MoveNext"},
    {&CommonScriptingClasses::iEnumeratorGetCurrent, "System.Collections", "IEnumerator", "get_Current"},
    {&CommonScriptingClasses::iDisposableDispose, "System", "IDisposable", "Dispose"},
};

ScriptingClassPtr FindCorlibClass(ScriptingImagePtr coreLibrary, const char* namespaceName, const char* name)
{
    ScriptingClassPtr found = orrery_api_find_class(coreLibrary, namespaceName, name);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find corlib type %s.%s", namespaceName, name));
    return found;
}
}

void FindCommonScriptingClasses(ScriptingImagePtr coreLibrary, ScriptingImagePtr coreModule,
                                CommonScriptingClasses& classes)
{
    // Taken over as given; the core module image is not searched here.
    classes.coreModuleImage = coreModule;
    for (const CommonClassName& entry : kCommonClassNames)
        classes.*entry.member = FindCorlibClass(coreLibrary, entry.namespaceName, entry.name);
    // Built from the handle of System.Single, so it has to follow the loop that fills it.
    classes.singleArray = orrery_api_array_class_of(classes.single, 1);
    for (const CommonMethodName& entry : kCommonMethodNames)
    {
        ScriptingClassPtr owner = FindCorlibClass(coreLibrary, entry.namespaceName, entry.className);
        ScriptingMethodPtr method = ScriptingClassGetMethodByName(owner, entry.name);
        if (method == nullptr)
            ErrorString(FormatString("Unable to find method %s in corlib %s.%s", entry.name, entry.namespaceName,
                                     entry.className));
        // Stored even when null, so a failed lookup overwrites whatever handle was there before.
        classes.*entry.member = method;
    }
}

void ScriptAssetSet::Normalize()
{
    auto byInstanceID = [](const ScriptAssetReference& a, const ScriptAssetReference& b) {
        return a.instanceID < b.instanceID;
    };
    // Sorting puts equal ids side by side, which std::unique needs because it only drops
    // neighbours. Ids 7, 3, 7 become 3, 7, 7 and then 3, 7, and the resize cuts the list to 2.
    // AddScript relies on this order.
    std::sort(entries.begin(), entries.end(), byInstanceID);
    auto end = std::unique(entries.begin(), entries.end(), [](const ScriptAssetReference& a, const ScriptAssetReference& b) {
        return a.instanceID == b.instanceID;
    });
    entries.resize_uninitialized(static_cast<size_t>(end - entries.begin()));
}

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // From here on GetScriptingManagerPtr returns this object, even though the class tables are
    // still empty.
    SetGameManagerAt(kScriptDomainManagerSlot, this);
}

namespace
{
// Where the managed classes of engine classes live, searched in this order.
constexpr const char* kEngineNamespaces[] = {
    "FenraEngine",         "FenraEngine.Audio",    "FenraEngine.Playables", "FenraEngine.Playables.Audio",
    "FenraEngine.U2D",     "FenraEngine.AI",       "FenraEngine.Profiling", "FenraEngine.XR",
    "FenraEngine.Rendering", "FenraEngine.Tilemaps", "FenraEngine.Video",
};
}

ScriptingClassPtr FindManagedClassForNativeClass(const char* className, const char* moduleName)
{
    // Module "Physics2D" gives "FenraEngine.Physics2DModule.dll". The string is kept in a local
    // because its c_str() is used in every pass of the loop.
    const core::string assembly = FormatString("FenraEngine.%sModule.dll", moduleName);
    for (const char* namespaceName : kEngineNamespaces)
    {
        if (ScriptingClassPtr klass = FindScriptingClassInAssembly(assembly.c_str(), namespaceName, className))
            return klass;
    }
    return nullptr;
}

// Can run again: the old marks and pairs are dropped first, then both directions are built from
// the registry as it is now.
void ScriptingManager::BuildScriptingClassTables()
{
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    dynamic_array<const ClassTypeRecord*> records(kMemTempAlloc);
    registry.FindAllDerivedClasses(Object::s_ClassTypeRecord, records, false);

    // One entry per indexed engine class, so that a record's runtimeTypeIndex can be used directly
    // as the index.
    m_ManagedClassByEngineClass.resize_fill(registry.GetIndexedClassCount(), nullptr);
    // Must come before new pairs are added. It takes the marks off the classes of the last build,
    // some of which may get no engine type this time, and leaves the list empty for the new one.
    ClearEngineTypesOfClasses();
    // Wrappers made from now on may be of other classes.
    Object::NoteFindableObjectsChanged();
    ScriptingClassPtr managedBase = FindScriptingClassInAssembly("FenraEngine.dll", "FenraEngine", "Object");

    // The managed class of exactly this engine class, without a look at its bases. A class that
    // merely shares the name but does not derive from the managed Object is refused. Without the
    // managed Object itself nothing can be checked, so every engine class then maps to null.
    auto ownManagedClass = [managedBase](const ClassTypeRecord& record) -> ScriptingClassPtr {
        if (managedBase == nullptr)
            return nullptr;
        ScriptingClassPtr klass = FindManagedClassForNativeClass(record.className, record.module);
        return klass != nullptr && ScriptingClassIsSubclassOf(klass, managedBase) ? klass : nullptr;
    };

    for (const ClassTypeRecord* record : records)
    {
        ScriptingClassPtr own = ownManagedClass(*record);
        // An engine class without a managed class of its own takes that of its nearest base. If D
        // has none and its base B has M, D maps to M. The walk stops before Object, so a class
        // with no match below it stays null.
        ScriptingClassPtr mapped = own;
        for (const ClassTypeRecord* base = record->base; mapped == nullptr && base != nullptr &&
                                                          base != &Object::s_ClassTypeRecord;
             base = base->base)
            mapped = ownManagedClass(*base);
        // Records whose index lies outside the table are left out here, and
        // GetManagedClassOfNativeType gives null for them by the same test.
        if (record->runtimeTypeIndex < m_ManagedClassByEngineClass.size())
            m_ManagedClassByEngineClass[record->runtimeTypeIndex] = mapped;
        // Only own classes enter the reverse list. In the example above M is paired with B alone;
        // adding the inherited mapping too would give M a second pair with D.
        if (own != nullptr)
            m_EngineTypeByManagedClass.push_back({own, record});
    }

    // Types without a record among the engine classes collected above, added to the reverse
    // direction only. Rows whose managed class was not found are skipped below.
    const struct
    {
        ScriptingClassPtr managedClass;
        const ClassTypeRecord* plainType;
    } plainTypes[] = {
        {FindManagedClassForNativeClass("Collision", "Core"), &PlainType::Collision},
        {FindManagedClassForNativeClass("Collision2D", "Physics2D"), &PlainType::Collision2D},
        {m_CommonClasses.boolean, &PlainType::Bool},
        {m_CommonClasses.int32, &PlainType::Int},
        {m_CommonClasses.single, &PlainType::Float},
    };
    for (const auto& plain : plainTypes)
    {
        if (plain.managedClass != nullptr)
            m_EngineTypeByManagedClass.push_back({plain.managedClass, plain.plainType});
    }

    auto byClass = [](const ManagedClassToEngineType& a, const ManagedClassToEngineType& b) {
        return a.managedClass < b.managedClass;
    };
    // The sort groups pairs of the same managed class by pointer, and being stable it keeps them
    // in the order they were added. std::unique keeps the first of each group, so an engine class
    // wins over a plain type, and among engine classes the one that came earlier in records wins.
    std::stable_sort(m_EngineTypeByManagedClass.begin(), m_EngineTypeByManagedClass.end(), byClass);
    auto end = std::unique(m_EngineTypeByManagedClass.begin(), m_EngineTypeByManagedClass.end(),
                           [](const ManagedClassToEngineType& a, const ManagedClassToEngineType& b) {
                               return a.managedClass == b.managedClass;
                           });
    m_EngineTypeByManagedClass.resize_uninitialized(static_cast<size_t>(end - m_EngineTypeByManagedClass.begin()));
    // Each class keeps its engine type, for the component queries' lookup without a search.
    for (const ManagedClassToEngineType& entry : m_EngineTypeByManagedClass)
        ScriptingClassSetHostData(entry.managedClass, entry.engineType);
}

// The classes die with a stopped runtime: nothing to clear then.
void ScriptingManager::ClearEngineTypesOfClasses()
{
    // The list is the only record of which classes carry a mark, so the marks are removed before
    // it is emptied.
    if (orrery_api_is_running())
        for (const ManagedClassToEngineType& entry : m_EngineTypeByManagedClass)
            ScriptingClassSetHostData(entry.managedClass, nullptr);
    m_EngineTypeByManagedClass.clear();
}

ScriptingClassPtr ScriptingManager::GetManagedClassOfNativeType(const ClassTypeRecord& record) const
{
    const uint32_t index = record.runtimeTypeIndex;
    // An index past the end gives null, which also covers calls before the table is built, while
    // it is empty.
    return index < m_ManagedClassByEngineClass.size() ? m_ManagedClassByEngineClass[index] : nullptr;
}

const ClassTypeRecord* ScriptingManager::GetNativeTypeOfManagedClass(ScriptingClassPtr klass) const
{
    // The leading :: selects the free function; without it this member would call itself.
    return ::GetNativeTypeOfManagedClass(klass);
}

ScriptingObjectPtr ScriptingManager::CreateInstance(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

// Walks from the class up through its managed parents and returns the first record that has the
// same name and agrees on being a script or not. Apart from the ScriptableObject case, namespaces
// are not compared.
const ClassTypeRecord* FindNativeClassOfScriptingClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    ScriptingClassPtr managedObject = core->object;
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    if (managedObject == nullptr || registry == nullptr)
        return nullptr;
    // May be null; then no record counts as a script record, and script classes match nothing.
    const ClassTypeRecord* scriptBehaviour = registry->FindByName("ScriptBehaviour");
    for (ScriptingClassPtr current = klass; current != nullptr && ScriptingClassIsSubclassOf(current, managedObject);
         current = ScriptingClassGetParent(current))
    {
        const char* name = ScriptingClassGetName(current);
        // ScriptableObject is looked up under the engine class ScriptBehaviour. The namespace is
        // checked so that a class of that name elsewhere keeps its own name.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(ScriptingClassGetNamespace(current), "FenraEngine") == 0)
            name = "ScriptBehaviour";
        const ClassTypeRecord* record = registry->FindByName(name);
        if (record == nullptr)
            continue;
        const bool isScriptClass = (core->scriptBehaviour != nullptr && ScriptingClassIsSubclassOf(current, core->scriptBehaviour)) ||
                                   (core->scriptableObject != nullptr && ScriptingClassIsSubclassOf(current, core->scriptableObject));
        const bool isScriptRecord = scriptBehaviour != nullptr && record->IsDerivedFrom(*scriptBehaviour);
        // Both sides must be scripts or neither. A user script named "Camera" would find the
        // engine's Camera record by name, but that record is not derived from ScriptBehaviour, so
        // the walk goes on with the script's parent.
        if (isScriptClass == isScriptRecord)
            return record;
    }
    return nullptr;
}

ScriptingClassPtr GetManagedClassOfNativeType(const ClassTypeRecord& record)
{
    // The manager may not exist yet or may be gone, so the pointer form is used here and not
    // GetScriptingManager.
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetManagedClassOfNativeType(record) : nullptr;
}

// The manager's tables mark the classes while it lives: no lookup of the manager.
ScriptingManager* GetScriptingManagerPtr()
{
    // The cast is unchecked: the slot may only ever hold a ScriptingManager or a class derived
    // from it.
    return static_cast<ScriptingManager*>(GetGameManagerAt(kScriptDomainManagerSlot));
}

ScriptingManager& GetScriptingManager()
{
    // For callers that know the manager exists; the slot must be filled, as null is not checked
    // here.
    return *GetScriptingManagerPtr();
}

// Script class caches ------------------------------------------------------------

void ScriptingManager::CleanupBeforeDestroy()
{
    // Releasing may re-enter ReleaseScriptCacheIfLast: empty the map first.
    auto caches = std::move(m_ScriptCaches);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly. A
    // re-entering ReleaseScriptCacheIfLast then finds no key and returns.
    m_ScriptCaches.clear();
    for (auto& entry : caches)
        entry.second->Release();
    // Done while the pair list still exists, so that no class keeps a mark after the manager is
    // gone.
    ClearEngineTypesOfClasses();
    GlobalGameManager::CleanupBeforeDestroy();
}

ScriptClassCache* ScriptingManager::FindScriptCache(uint64_t key) const
{
    // The pointer is handed out without adding a reference; a caller that keeps it needs one of
    // its own.
    auto found = m_ScriptCaches.find(key);
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

void ScriptingManager::RegisterScriptCache(ScriptClassCache* cache)
{
    // No reference is added, since the map takes over the one the cache came with. If the key is
    // already mapped, emplace changes nothing and that reference stays with the caller.
    if (cache != nullptr)
        m_ScriptCaches.emplace(cache->key, cache);
}

void ScriptingManager::ReleaseScriptCacheIfLast(uint64_t key)
{
    auto found = m_ScriptCaches.find(key);
    // The map's own reference counts as 1, so a count above 1 means someone else still uses the
    // cache and it stays mapped.
    if (found == m_ScriptCaches.end() || found->second->referenceCount.load(std::memory_order_acquire) > 1)
        return;
    // The pointer is copied because erasing invalidates the iterator. The entry goes before the
    // release, so the map never holds a cache whose last reference is gone.
    ScriptClassCache* cache = found->second;
    m_ScriptCaches.erase(found);
    cache->Release();
}

void ScriptingManager::AddScript(int32_t instanceID)
{
    // The binary search needs the list sorted by id, as Normalize leaves it and as this insertion
    // keeps it.
    dynamic_array<ScriptAssetReference>& entries = m_Scripts.entries;
    auto position = std::lower_bound(entries.begin(), entries.end(), instanceID,
                                     [](const ScriptAssetReference& entry, int32_t id) { return entry.instanceID < id; });
    if (position != entries.end() && position->instanceID == instanceID)
        return;
    // Kept as an index because push_back may reallocate and invalidate position.
    const size_t index = static_cast<size_t>(position - entries.begin());
    entries.push_back(ScriptAssetReference{instanceID});
    // Moves the appended entry to its place. Adding 30 to 10, 20, 40 gives index 2; the append
    // makes 10, 20, 40, 30 and the rotation 10, 20, 30, 40.
    std::rotate(entries.begin() + index, entries.end() - 1, entries.end());
}
