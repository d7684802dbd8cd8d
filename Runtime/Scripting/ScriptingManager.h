#pragma once

// The global game manager that holds the player's scripting state: the list
// of script assets, the managed assemblies by name with their images, and the
// handles of the core library's common classes. It lives in manager slot 5;
// the script domain manager is its one concrete class.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingClassTables.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct ScriptClassCache;


// Fills the handles: the core module image as given, the rest from the core
// library image. A missing class logs "Unable to find corlib type %s.%s", a
// missing method "Unable to find method %s in corlib %s.%s"; both stay null.
void FindCommonScriptingClasses(ScriptingImagePtr coreLibrary, ScriptingImagePtr coreModule,
                                CommonScriptingClasses& classes);

// A script asset reference of the script list, stored as "PPtr<ScriptAsset>".
struct ScriptAssetReference
{
    int32_t instanceID = 0;
};

// The script list as stored: a "set" of references, kept sorted and without duplicates.
struct ScriptAssetSet
{
    static const char* GetTypeString() { return "set"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Sorts ascending and drops duplicates.
    void Normalize();

    dynamic_array<ScriptAssetReference> entries{kMemScriptManager};
};

class ScriptingManager : public GlobalGameManager
{
public:
    // Enters the manager into its table slot.
    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    // Drops the map's references to the script class caches, then leaves the slot.
    void CleanupBeforeDestroy() override;

    // Builds the two class tables once the assemblies are open: for every
    // engine class its managed class (else its nearest base's), and for each
    // managed class that has an engine class of its own that class, plus the
    // plain types "Collision", "Collision2D", "bool", "int" and "float".
    void BuildScriptingClassTables();
    // Null for a record outside the table or without a managed class up to Object.
    ScriptingClassPtr GetManagedClassOfNativeType(const ClassTypeRecord& record) const;
    // Exact matches only; null when the class has no engine type of its own.
    const ClassTypeRecord* GetNativeTypeOfManagedClass(ScriptingClassPtr klass) const;
    // A new managed object without a constructor run; null for null.
    static ScriptingObjectPtr CreateInstance(ScriptingClassPtr klass);

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    // The script asset instance ids, ascending.
    const dynamic_array<ScriptAssetReference>& GetScripts() const { return m_Scripts.entries; }
    const dynamic_array<core::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    const dynamic_array<int32_t>& GetAssemblyTypes() const { return m_AssemblyTypes; }
    // Null for an index outside the list and for an assembly that was not found.
    ScriptingImagePtr GetAssemblyImage(size_t index) const
    {
        return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
    }

    // The script class caches by key; the map holds one reference to each.
    ScriptClassCache* FindScriptCache(uint64_t key) const;
    // Enters a new cache, whose first reference becomes the map's; nothing when its key is mapped.
    void RegisterScriptCache(ScriptClassCache* cache);
    // Erases and releases the mapped cache when only the map's reference is left.
    void ReleaseScriptCacheIfLast(uint64_t key);
    // Inserts a script asset's id into the script list when absent, keeping it sorted.
    void AddScript(int32_t instanceID);

    // For the data builder and the tests, which fill the stored fields before writing them.
    ScriptAssetSet& EditScripts() { return m_Scripts; }
    dynamic_array<core::string>& EditAssemblyNames() { return m_AssemblyNames; }
    dynamic_array<int32_t>& EditAssemblyTypes() { return m_AssemblyTypes; }

protected:
    void ClearEngineTypesOfClasses();

    struct ManagedClassToEngineType
    {
        ScriptingClassPtr managedClass;
        const ClassTypeRecord* engineType;
    };

    ScriptAssetSet m_Scripts;
    CommonScriptingClasses m_CommonClasses{};
    dynamic_array<core::string> m_AssemblyNames{kMemScriptManager};
    dynamic_array<int32_t> m_AssemblyTypes{kMemDynamicArray};
    dynamic_array<ScriptingImagePtr> m_AssemblyImages{kMemScriptManager};
    // Indexed by runtime type index.
    dynamic_array<ScriptingClassPtr> m_ManagedClassByEngineClass{kMemScriptManager};
    // Sorted by the managed class pointer, one pair per class.
    dynamic_array<ManagedClassToEngineType> m_EngineTypeByManagedClass{kMemScriptManager};
    std::map<uint64_t, ScriptClassCache*, std::less<uint64_t>,
             stl_allocator<std::pair<const uint64_t, ScriptClassCache*>, kMemScriptManagerId>>
        m_ScriptCaches;
};

// The manager of slot 5, or null before it is loaded.
ScriptingManager* GetScriptingManagerPtr();
ScriptingManager& GetScriptingManager();

// The managed class of an engine class of that name and module ("Core" looks
// in "FenraEngine.CoreModule.dll"), in the engine's namespaces in a fixed
// order, the first hit winning; null when none has it.
ScriptingClassPtr FindManagedClassForNativeClass(const char* className, const char* moduleName);
// The engine class of a managed class derived from the managed Object: its
// own name's record, else its nearest base's; a script class (derived from
// ScriptBehaviour or ScriptableObject) only matches ScriptBehaviour and its
// subclasses. Null when none matches.
const ClassTypeRecord* FindNativeClassOfScriptingClass(ScriptingClassPtr klass);
// The tables of the current manager; null while there is none.
ScriptingClassPtr GetManagedClassOfNativeType(const ClassTypeRecord& record);

