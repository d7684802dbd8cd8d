#pragma once

// The player's tables of the rules between component classes: which
// components a class requires, which it conflicts with, and which classes
// may occur more than once on a game object. Built once, at the first query,
// from the class bindings' requirement pairs and the fixed conflict and
// multiple-component lists; pairs naming a class this build lacks fall away.
// Each rule of a class also holds for the classes derived from it.

#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Component;

// Sorted by record identity, without duplicates.
using SortedClassVector = dynamic_array<const ClassTypeRecord*>;

bool SortedClassVectorContains(const SortedClassVector& vector, const ClassTypeRecord* type);

// A rule between two classes, by class name.
struct ComponentClassPair
{
    const char* className;
    const char* otherClassName;
};
struct ComponentClassPairList
{
    const ComponentClassPair* pairs;
    size_t count;
};
// The (class, required class) pairs that come with the class bindings.
ComponentClassPairList GetComponentRequirementPairs();

class ComponentRequirementTables : public ComponentRequirements
{
public:
    ComponentRequirementTables();
    ~ComponentRequirementTables() override;

    ClassRecordList GetRequiredComponents(const ClassTypeRecord& type) override;
    ClassRecordList GetConflictingComponents(const ClassTypeRecord& type) override;
    bool AllowsMultipleComponents(const ClassTypeRecord& type) override;

private:
    using ClassTable = std::map<const ClassTypeRecord*, SortedClassVector, std::less<const ClassTypeRecord*>,
                                stl_allocator<std::pair<const ClassTypeRecord* const, SortedClassVector>, kMemManagerId>>;

    void BuildComponentTables();
    static ClassRecordList ListOf(ClassTable& table, const ClassTypeRecord& type);

    ClassTable m_Required;
    ClassTable m_Conflicting;
    SortedClassVector m_MultipleAllowed;
    bool m_Built = false;
};

// The tables of the run-time statics; installing them makes adding and
// removing components follow them (the player does at engine start).
ComponentRequirementTables& GetComponentRequirementTables();
void InstallComponentRequirementTables();

// The managed class of a component (its script's class for a script, else
// the class bound to its engine class); installed by the scripting manager.
using ComponentScriptingClassQuery = ScriptingClassPtr (*)(const Component& component);
void SetComponentScriptingClassQuery(ComponentScriptingClassQuery query);
// Whether the component's managed class is the class or derives from it; false when either is missing.
bool IsComponentOfScriptingClass(const Component& component, ScriptingClassPtr type);
