#pragma once

// The index of the assets the build placed in resource folders (manager-table
// slot 12, loaded with the global managers): resource paths (lower case, "/"
// separators, no extension) to objects, several objects per path in stored
// order, and for the objects that need others first, those dependencies.
// Changes only when it is read.

#include <cstdint>
#include <span>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Serialization/PPtr.h"

struct ResourceContainerEntry
{
    static const char* GetTypeString() { return "pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string first;
    PPtr<Object> second;
};

struct ResourceManager_Dependency
{
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies{kMemResource};
};

// The resource paths as a "map", ordered by key (bytes as unsigned values,
// shorter first) with equal keys in insertion order.
struct ResourceContainer
{
    static const char* GetTypeString() { return "map"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Enters the pair after the entries with an equal key.
    void Insert(const core::string& path, PPtr<Object> object);

    dynamic_array<ResourceContainerEntry> entries{kMemResource};
};

class ResourceManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    ~ResourceManager() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The entries whose key is the path with A-Z lowered, in container order.
    std::span<const ResourceContainerEntry> GetPathRange(const core::string& path) const;
    // Loads what the object depends on: the scripts first, then everything.
    void PreloadDependencies(int instanceID);
    // Logs, once per file, why the file of a listed resource that could not be
    // loaded does not open (nothing when it opened: the object itself is missing).
    void ReportUnopenedFileOf(int instanceID);

    const ResourceContainer& GetContainer() const { return m_Container; }
    const dynamic_array<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }
    // For the data builder and tests: the dependencies are sorted as after a read.
    void AddResource(const core::string& path, PPtr<Object> object) { m_Container.Insert(path, object); }
    void AddDependency(const ResourceManager_Dependency& dependency);

private:
    void SortDependencies();
    const ResourceManager_Dependency* FindDependency(int instanceID) const;

    ResourceContainer m_Container;
    // Sorted by the object's instance id.
    dynamic_array<ResourceManager_Dependency> m_DependentAssets{kMemResource};
    // The persistent manager's indexes of the files ReportUnopenedFileOf named.
    dynamic_array<int> m_ReportedFiles{kMemResource};
};

// Slot 12 of the manager table; null before the global managers are loaded.
ResourceManager* GetResourceManagerPtr();
inline ResourceManager& GetResourceManager()
{
    return *GetResourceManagerPtr();
}

// What accepts an object found under a path: the object itself, one of its
// components, or null to go on with the next entry.
using ResourceMatch = Object* (*)(Object& candidate, const void* wanted);

// The first object of the path that the match accepts, its dependencies
// loaded first; "\" counts as "/", letters as lower case. Null when none.
Object* LoadResource(const core::string& path, ResourceMatch match, const void* wanted);
// The object of the engine class (or a game object's component of it).
Object* LoadResourceOfClass(const core::string& path, const ClassTypeRecord& type);
// The native side of "FenraEngine.Resources::Load": the object whose managed
// class is the type or derives from it, or a game object's component of the type.
ScriptingObjectPtr LoadResourceOfManagedType(const core::string& path, ScriptingClassPtr type);
// The native side of "FenraEngine.Resources::GetBuiltinResource": an empty
// path raises "Invalid path"; null unless the object is of the managed type.
ScriptingObjectPtr GetBuiltinResourceForType(ScriptingClassPtr type, const core::string& path);
