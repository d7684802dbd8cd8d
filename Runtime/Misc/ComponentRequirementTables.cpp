/*
 * Answers which components a class needs, which it conflicts with and whether an object may hold
 * several of it. The constant name pairs are turned into tables of class records by
 * BuildComponentTables, which the first query triggers; later queries only look up.
 * InstallComponentRequirementTables hands the tables to the component code, and the destructor
 * withdraws them. Separately, a replaceable query function supplies the scripting class of a
 * component for IsComponentOfScriptingClass.
 */
#include "Runtime/Misc/ComponentRequirementTables.h"

#include <algorithm>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"

namespace
{
RuntimeStatic<ComponentRequirementTables> s_Tables(kMemManager, "Misc", "ComponentRequirementTables",
                                                   kRuntimeStaticCreateOnRuntimeInitialize);
ComponentScriptingClassQuery s_ScriptingClassQuery = nullptr;

// The first class needs the second. Needs are not followed further: the FlareLayer pair adds
// Camera, and Camera's need of Transform is a pair of its own.
constexpr ComponentClassPair kRequirementPairs[] = {
    {"Camera", "Transform"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Renderer", "Transform"},
    {"SkinnedMeshRenderer", "Transform"},
    {"TrailRenderer", "Transform"},
    {"LineRenderer", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"MeshRenderer", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"GUIElement", "Transform"},
    {"Light", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleSystem", "Transform"},
    {"Rigidbody", "Transform"},
    {"Collider", "Transform"},
    {"BoxCollider", "Transform"},
    {"SphereCollider", "Transform"},
    {"MeshCollider", "Transform"},
    {"Joint", "Rigidbody"},
    {"Canvas", "RectTransform"},
    {"AudioListener", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"BoxCollider2D", "Transform"},
    {"CircleCollider2D", "Transform"},
    {"EdgeCollider2D", "Transform"},
    {"PolygonCollider2D", "Transform"},
};

// A pair is entered under its first class only, so a conflict that holds both ways takes two rows,
// as MeshFilter and SpriteRenderer have. The first class is widened to its derived classes, while
// the second is stored as named.
constexpr ComponentClassPair kConflictPairs[] = {
    {"MeshFilter", "SpriteRenderer"}, {"MeshRenderer", "SpriteRenderer"}, {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"}, {"Rigidbody", "Rigidbody2D"},      {"Rigidbody", "Collider2D"},
    {"Collider", "Rigidbody2D"},        {"Collider", "Collider2D"},        {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},            {"Rigidbody2D", "Rigidbody"},      {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},           {"Collider2D", "Rigidbody"},       {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},            {"Effector2D", "Rigidbody"},       {"Effector2D", "Collider"},
    {"Effector2D", "Effector2D"},
};

// Unlike the pairs, these names are not widened to derived classes: AllowsMultipleComponents looks
// for the exact record, so each class has to be listed itself.
constexpr const char* kMultipleAllowed[] = {"HingeJoint",    "AudioSource",      "ScriptBehaviour",
                                            "BoxCollider",   "SphereCollider",   "MeshCollider",
                                            "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D",
                                            "PolygonCollider2D"};

// A class built into this system: registered and numbered.
const ClassTypeRecord* FindBuiltClass(const ClassTypeRegistry& registry, const char* name)
{
    const ClassTypeRecord* type = registry.FindByName(name);
    return type != nullptr && type->runtimeTypeIndex != kUndefinedRuntimeTypeIndex ? type : nullptr;
}

void InsertSorted(SortedClassVector& vector, const ClassTypeRecord* type)
{
    // Keeps the vector sorted by address, as the binary search requires, and free of duplicates. A
    // repeat can arise when a listed class derives from another listed class with the same
    // requirement.
    const ClassTypeRecord** at = std::lower_bound(vector.begin(), vector.end(), type, std::less<const ClassTypeRecord*>());
    if (at == vector.end() || *at != type)
        vector.insert(at, type);
}
}

bool SortedClassVectorContains(const SortedClassVector& vector, const ClassTypeRecord* type)
{
    return std::binary_search(vector.begin(), vector.end(), type, std::less<const ClassTypeRecord*>());
}

ComponentClassPairList GetComponentRequirementPairs()
{
    return {kRequirementPairs, sizeof(kRequirementPairs) / sizeof(kRequirementPairs[0])};
}

ComponentRequirementTables::ComponentRequirementTables() : m_MultipleAllowed(kMemManager) {}

ComponentRequirementTables::~ComponentRequirementTables()
{
    // Withdraws only itself: tables that someone else installed since then stay in place, and no
    // pointer to this object is left behind.
    if (GetComponentRequirements() == this)
        SetComponentRequirements(nullptr);
}

void ComponentRequirementTables::BuildComponentTables()
{
    // Set even when there is no registry; the tables then stay empty and queries do not try again.
    // Clearing first lets a repeated build start over.
    m_Built = true;
    m_Required.clear();
    m_Conflicting.clear();
    m_MultipleAllowed.clear();
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    if (registry == nullptr)
        return;

    auto addPairs = [&](ClassTable& table, const ComponentClassPair* pairs, size_t count) {
        dynamic_array<const ClassTypeRecord*> derived(kMemTempAlloc);
        for (size_t i = 0; i < count; ++i)
        {
            const ClassTypeRecord* type = FindBuiltClass(*registry, pairs[i].className);
            const ClassTypeRecord* other = FindBuiltClass(*registry, pairs[i].otherClassName);
            if (type == nullptr || other == nullptr)
                continue;
            // The array is shared by all pairs, so the classes found for the previous pair must go
            // first.
            derived.clear();
            registry->FindAllDerivedClasses(*type, derived, false);
            for (const ClassTypeRecord* each : derived)
                InsertSorted(table.try_emplace(each, SortedClassVector(kMemManager)).first->second, other);
        }
    };
    const ComponentClassPairList requirements = GetComponentRequirementPairs();
    addPairs(m_Required, requirements.pairs, requirements.count);
    addPairs(m_Conflicting, kConflictPairs, sizeof(kConflictPairs) / sizeof(kConflictPairs[0]));
    for (const char* name : kMultipleAllowed)
    {
        if (const ClassTypeRecord* type = FindBuiltClass(*registry, name))
            InsertSorted(m_MultipleAllowed, type);
    }
}

ClassRecordList ComponentRequirementTables::ListOf(ClassTable& table, const ClassTypeRecord& type)
{
    // A class without an entry gets an empty one, so the answer is a list of size 0 and the table
    // can grow on a query. The list points into the entry's own storage, so a rebuild makes
    // earlier lists invalid.
    SortedClassVector& entry = table.try_emplace(&type, SortedClassVector(kMemManager)).first->second;
    return {entry.data(), entry.size()};
}

ClassRecordList ComponentRequirementTables::GetRequiredComponents(const ClassTypeRecord& type)
{
    if (!m_Built)
        BuildComponentTables();
    return ListOf(m_Required, type);
}

ClassRecordList ComponentRequirementTables::GetConflictingComponents(const ClassTypeRecord& type)
{
    if (!m_Built)
        BuildComponentTables();
    return ListOf(m_Conflicting, type);
}

bool ComponentRequirementTables::AllowsMultipleComponents(const ClassTypeRecord& type)
{
    if (!m_Built)
        BuildComponentTables();
    return SortedClassVectorContains(m_MultipleAllowed, &type);
}

ComponentRequirementTables& GetComponentRequirementTables()
{
    return s_Tables.Get();
}

void InstallComponentRequirementTables()
{
    // Installing does not build the tables itself; that waits for the first query, by which time
    // the classes should be registered.
    SetComponentRequirements(&GetComponentRequirementTables());
}

void SetComponentScriptingClassQuery(ComponentScriptingClassQuery query)
{
    s_ScriptingClassQuery = query;
}

bool IsComponentOfScriptingClass(const Component& component, ScriptingClassPtr type)
{
    if (type == nullptr || s_ScriptingClassQuery == nullptr)
        return false;
    // A component without a scripting class matches nothing. The same class is accepted directly,
    // and only a different one is checked for derivation.
    ScriptingClassPtr componentClass = s_ScriptingClassQuery(component);
    return componentClass != nullptr && (componentClass == type || orrery_api_class_derives_from(componentClass, type, false));
}
