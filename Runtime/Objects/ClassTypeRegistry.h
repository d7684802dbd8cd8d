#pragma once

// The registry of engine classes: finds class records by class id and by
// name, makes placeholder records for ids the build does not know, numbers the
// class tree and runs the classes' static start-up and shutdown callbacks.
//
// Classes register on the main thread during engine start-up, before the
// indices are assigned; afterwards the tables are read-only and read from any
// thread without a lock. Only placeholders can still appear later, from any
// thread, under the registry's reader-writer lock.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Objects/ClassTypeRecord.h"
#include "Runtime/Utilities/ReaderWriterLock.h"

struct ClassAttributeBitSet;

enum ClassNameMatch
{
    kClassNameExact = 0,
    kClassNameIgnoreCase = 1,
};

class ClassTypeRegistry
{
public:
    // Attribute bit sets are filled from the given list when the classes are numbered.
    ClassTypeRegistry(MemLabelId label, ClassAttributeBitSet* attributeBitSets);
    ~ClassTypeRegistry();
    ClassTypeRegistry(const ClassTypeRegistry&) = delete;
    ClassTypeRegistry& operator=(const ClassTypeRegistry&) = delete;

    // Enters the class; a class id registered before is reported and the new class replaces it.
    void RegisterClass(const ClassRegistration& registration);
    // Registers a plain type (no base, no factory, size 0) under a reserved id.
    void RegisterNonObjectType(int32_t persistentTypeID, ClassTypeRecord& record, const char* name,
                               const char* classNamespace);

    const ClassTypeRecord* FindByClassID(int32_t persistentTypeID) const;
    // The placeholder record of an id that no class registered, made on first request.
    const ClassTypeRecord* FindOrCreateByClassID(int32_t persistentTypeID);
    const ClassTypeRecord* FindByName(const char* name, ClassNameMatch match = kClassNameExact) const;
    // Appends the class and every class derived from it, the class first.
    void FindAllDerivedClasses(const ClassTypeRecord& base, dynamic_array<const ClassTypeRecord*>& result,
                               bool onlyConcrete) const;

    // Numbers the class tree depth first, children in name order, and fills
    // the index table and the attribute bit sets.
    void AssignRuntimeTypeIndices();
    uint32_t GetIndexedClassCount() const { return static_cast<uint32_t>(m_IndexTable.size()); }
    // The record of a runtime type index, or null outside the table.
    const ClassTypeRecord* GetRecordAtIndex(uint32_t runtimeTypeIndex) const
    {
        return runtimeTypeIndex < m_IndexTable.size() ? m_IndexTable[runtimeTypeIndex] : nullptr;
    }

    // Static callbacks: initialize and post-initialize in ascending class
    // id, cleanup in descending class id.
    void InitializeAllClasses() const;
    void PostInitializeAllClasses() const;
    void CleanupAllClasses() const;

private:
    struct StaticCallbacks
    {
        int32_t persistentTypeID;
        ClassStaticCallback initialize;
        ClassStaticCallback postInitialize;
        ClassStaticCallback cleanup;
    };

    void EnterByName(ClassTypeRecord* record);
    void EnterCallbacks(const ClassRegistration& registration);
    void FillAttributeBitSets() const;

    MemLabelId m_Label;
    ClassAttributeBitSet* m_AttributeBitSets;
    IntHashMap<ClassTypeRecord*> m_ByClassID;
    // Sorted by class name, byte-wise.
    dynamic_array<ClassTypeRecord*> m_ByName;
    // Sorted by class id.
    dynamic_array<StaticCallbacks> m_Callbacks;
    dynamic_array<const ClassTypeRecord*> m_IndexTable;
    IntHashMap<ClassTypeRecord*> m_Placeholders;
    mutable ReaderWriterLock m_PlaceholderLock;
};

// The process's registry, made by the object system's start-up; null before it and after its shutdown.
ClassTypeRegistry* GetClassTypeRegistryPtr();
// Made and destroyed by the object system's start-up and shutdown, with the process's attribute bit sets.
void CreateClassTypeRegistry(MemLabelId label);
void DestroyClassTypeRegistry();
inline ClassTypeRegistry& GetClassTypeRegistry()
{
    return *GetClassTypeRegistryPtr();
}
