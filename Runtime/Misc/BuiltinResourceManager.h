#pragma once

// The assets the engine ships for itself (fallback shaders, the default
// font, primitive meshes, the GUI skin, the splash images, ...) live in one
// serialized file registered as "Library/fenra default resources". The
// manager maps each asset's name and class to its local file id and to the
// instance id the persistent manager assigns, and hands the objects out,
// loading them on first use. Built and emptied on the main thread at
// graphics start and shutdown; read in between.

#include <cstdint>
#include <span>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class Object;
struct ClassTypeRecord;

struct BuiltinResource
{
    // The table's literal; not copied.
    const char* name;
    // Null while the build has no class of that name: the row is found but never answered.
    const ClassTypeRecord* classType;
    int64_t fileID;
    int32_t instanceID;
};

// One asset of the resource file: its local file id, name and registry class name.
struct BuiltinResourceEntry
{
    int64_t fileID;
    const char* name;
    const char* className;
};

class BuiltinResourceManager
{
public:
    static constexpr const char* kResourcePath = "Library/fenra default resources";

    BuiltinResourceManager();

    // Registers the engine's table under the resource path, sorts the rows and lets every request through.
    void InitializeResources();
    // The same with another table (the entries must outlive the rows).
    void InitializeResources(std::span<const BuiltinResourceEntry> table);
    // Appends one row; the id comes from the persistent manager without loading anything.
    int32_t RegisterResource(int64_t fileID, const char* name, const ClassTypeRecord* classType);
    // The object of the row with this name and class, loaded on first use;
    // null with an error when there is none or it cannot be produced.
    Object* GetResource(const ClassTypeRecord& classType, const char* name);
    // The row's instance id, 0 when there is none; loads nothing.
    int32_t FindInstanceID(const ClassTypeRecord& classType, const char* name) const;
    // Destroys the row's object now, without telling the persistent manager,
    // so that the next request loads it again.
    void UnloadResource(const ClassTypeRecord& classType, const char* name);
    // Destroys every loaded object of the table and empties it (graphics shutdown).
    void UnloadAllResources();

    const dynamic_array<BuiltinResource>& GetResources() const { return m_Resources; }

private:
    const BuiltinResource* FindRow(const ClassTypeRecord& classType, const char* name) const;

    dynamic_array<BuiltinResource> m_Resources;
    core::string m_ResourcePath;
    bool m_AllowAll;
};

// The process's manager: made at runtime initialisation, null after cleanup.
BuiltinResourceManager* GetBuiltinResourceManager();
