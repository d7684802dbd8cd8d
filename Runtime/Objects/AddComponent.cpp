/*
 * Adds components in two phases: a recursive check builds an ordered plan without changing the
 * game object, then the planned entries are created, attached, reset and awoken one by one. The
 * check fills two lists: pending, in order of discovery, stops repeated and circular requirements,
 * and plan, in order of completion, puts requirements before what needs them. Adding by name and
 * adding by managed type both end in this path, while AddComponentUnchecked goes straight to
 * creation. The check before a removal reads the same requirement table, a file-wide pointer set
 * from outside.
 */
#include "Runtime/Objects/AddComponent.h"

#include <strings.h>

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingBridgeService.h"
#include "Runtime/Scripting/Backend/ScriptingClassTables.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// While this is null, no class has requirements or conflicts and none allows multiples, so a
// second component of a class is refused.
constinit ComponentRequirements* s_Requirements = nullptr;

constexpr const char kEnginePrefix[] = "FenraEngine.";
// sizeof counts the terminating zero, so one is taken off, which leaves 12 characters including
// the dot.
constexpr size_t kEnginePrefixLength = sizeof(kEnginePrefix) - 1;

using ClassList = dynamic_array<const ClassTypeRecord*>;

// The managed ScriptBehaviour class; null without a scripting bridge.
ScriptingClassPtr ManagedScriptBehaviourClass()
{
    const CoreScriptingClasses* core = ServiceRegistry::Get<ScriptingBridgeService>().CoreClasses();
    return core != nullptr ? core->scriptBehaviour : nullptr;
}

// One planned component: its class and, for a script behaviour, its script class.
struct ComponentToAdd
{
    const ClassTypeRecord* type;
    // Null for an engine class; ManagedClassOf then falls back to the managed class of the type.
    ScriptingClassPtr scriptClass;
};
using ComponentsToAdd = dynamic_array<ComponentToAdd>;

ClassRecordList RequiredOf(const ClassTypeRecord& type)
{
    return s_Requirements != nullptr ? s_Requirements->GetRequiredComponents(type) : ClassRecordList{};
}

ClassRecordList ConflictsOf(const ClassTypeRecord& type)
{
    return s_Requirements != nullptr ? s_Requirements->GetConflictingComponents(type) : ClassRecordList{};
}

bool AllowsMultiple(const ClassTypeRecord& type)
{
    return s_Requirements != nullptr && s_Requirements->AllowsMultipleComponents(type);
}

// Compares records by identity, so a class is not found through its base. FindPendingDerivedFrom
// is the looser test that accepts derived classes.
bool ListContains(ClassRecordList list, const ClassTypeRecord& type)
{
    for (const ClassTypeRecord* entry : list)
    {
        if (entry == &type)
            return true;
    }
    return false;
}

void SetError(core::string* errorOut, const core::string& text)
{
    if (errorOut != nullptr)
        *errorOut = text;
}

const ClassTypeRecord* TransformClass()
{
    return ServiceRegistry::Get<TransformHierarchyService>().TransformClass();
}

// The first component of the game object derived from one of the classes.
Component* FindComponentDerivedFromAny(const GameObject& gameObject, ClassRecordList classes)
{
    for (const ClassTypeRecord* type : classes)
    {
        if (Component* found = gameObject.QueryComponentByType(*type))
            return found;
    }
    return nullptr;
}

// Planned components are not on the game object yet, so a query on it would miss them; this search
// covers that gap for conflicts and requirements.
const ClassTypeRecord* FindPendingDerivedFrom(const ComponentsToAdd& pending, const ClassTypeRecord& base)
{
    for (const ComponentToAdd& entry : pending)
    {
        if (entry.type->IsDerivedFrom(base))
            return entry.type;
    }
    return nullptr;
}

// A component of the game object whose class lists the class among its conflicts.
bool HasComponentConflictingWith(const GameObject& gameObject, const ClassTypeRecord& type)
{
    // Reads the conflicts from the other side: the new class may list none itself while a
    // component already present lists it.
    for (const ComponentPair& pair : gameObject.GetComponents())
    {
        if (pair.component != nullptr && ListContains(ConflictsOf(*pair.component->GetClassTypeRecord()), type))
            return true;
    }
    return false;
}

// 'A' or 'B' or ... over the concrete classes derived from the abstract one.
core::string ConcreteClassNames(const ClassTypeRecord& abstractClass)
{
    ClassList derived(kMemTempAlloc);
    GetClassTypeRegistry().FindAllDerivedClasses(abstractClass, derived, true);
    core::string names(kMemTempAlloc);
    for (size_t i = 0; i < derived.size(); ++i)
    {
        if (i > 0)
            names += " or ";
        names += "'";
        names += derived[i]->className;
        names += "'";
    }
    return names;
}

// The managed class of an engine class; null without a scripting bridge.
ScriptingClassPtr ManagedClassOfEngineClass(const ClassTypeRecord& type)
{
    return ServiceRegistry::Get<ScriptingBridgeService>().ManagedClassOfNativeType(type);
}

// The managed class a component or planned entry stands for: its script class, else its engine class's.
ScriptingClassPtr ManagedClassOf(const ClassTypeRecord& type, ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr ? scriptClass : ManagedClassOfEngineClass(type);
}

// A script behaviour's engine class does not tell which script it runs, so the script class has to
// come from the service.
ScriptingClassPtr ManagedClassOf(Component& component)
{
    if (IsScriptBehaviour(&component))
        return ServiceRegistry::Get<ScriptBehaviourService>().GetScriptClass(component);
    return ManagedClassOfEngineClass(*component.GetClassTypeRecord());
}

bool IsOrDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // The null test covers classes with no managed counterpart, which then satisfy nothing.
    // Callers have already made sure that base is not null.
    return klass != nullptr && (klass == base || ScriptingClassHasAncestor(klass, base));
}

bool IsEngineNamespace(const char* name)
{
    // The bare namespace matches in any letter case, nested ones such as "FenraEngine.UI" by exact
    // prefix. The dot in the prefix keeps a name like "FenraEngineTools" out.
    return name != nullptr && (strcasecmp(name, "FenraEngine") == 0 || std::strncmp(name, kEnginePrefix, kEnginePrefixLength) == 0);
}

// Declared ahead because the two collectors call each other: a component required by a script may
// be a script with requirements of its own.
bool CollectComponentsToAdd(const GameObject& gameObject, const ClassTypeRecord& type, ScriptingClassPtr scriptClass,
                            ComponentsToAdd& plan, ComponentsToAdd& pending, core::string* errorOut);

// A script behaviour's own rules: one of a class marked as allowed once, and
// the components its class's required-component attributes name.
bool CollectScriptRequirements(const GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentsToAdd& plan,
                               ComponentsToAdd& pending, core::string* errorOut)
{
    const char* objectName = gameObject.GetName();
    ScriptingBridgeService& bridge = ServiceRegistry::Get<ScriptingBridgeService>();
    if (ScriptingClassPtr once = bridge.ParentTypeDisallowingMultipleInclusion(scriptClass))
    {
        for (const ComponentPair& pair : gameObject.GetComponents())
        {
            if (pair.component == nullptr || !IsScriptBehaviour(pair.component))
                continue;
            ScriptingClassPtr existing = ManagedClassOf(*pair.component);
            // Testing against the marked class rather than the new one makes siblings clash. If
            // Base is marked and A and B derive from it, adding B where A is present is refused,
            // and the extra sentence names Base, because A and B differ.
            if (!IsOrDerivesFrom(existing, once))
                continue;
            core::string text = FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                             ScriptingClassGetName(scriptClass), objectName,
                                             ScriptingClassGetName(existing));
            if (existing != scriptClass)
                text += FormatString("\nA GameObject can only contain one '%s' component.", ScriptingClassGetName(once));
            SetError(errorOut, text);
            return false;
        }
    }
    ScriptingArrayPtr required = bridge.RequiredComponents(scriptClass);
    // A null array means the class names no requirements, and the loop is skipped.
    const int32_t count = required != nullptr ? ScriptingArrayLength(required) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr requiredClass = ScriptingClassFromSystemType(*ScriptingArrayRefElementAddress(required, i));
        if (requiredClass == nullptr)
            continue;
        bool satisfied = false;
        // The script being added is already in pending, so a class that requires itself or one of
        // its bases counts as satisfied and does not recurse.
        for (const ComponentToAdd& entry : pending)
            satisfied = satisfied || IsOrDerivesFrom(ManagedClassOf(*entry.type, entry.scriptClass), requiredClass);
        for (const ComponentPair& pair : gameObject.GetComponents())
            satisfied = satisfied || (pair.component != nullptr && IsOrDerivesFrom(ManagedClassOf(*pair.component), requiredClass));
        if (satisfied)
            continue;
        const ClassTypeRecord* nativeClass = nullptr;
        ScriptingClassPtr requiredScript = nullptr;
        if (IsEngineNamespace(ScriptingClassGetNamespace(requiredClass)))
        {
            // The registry is asked for the bare class name, without its namespace. A result that
            // is no component is ignored, and the class then goes through the script test below.
            const ClassTypeRecord* record = GetClassTypeRegistry().FindByName(ScriptingClassGetName(requiredClass));
            if (record != nullptr && record->IsDerivedFrom(Component::s_ClassTypeRecord))
                nativeClass = record;
        }
        if (nativeClass == nullptr)
        {
            // A script class stands for its script; any other type names nothing to add.
            const ClassTypeRecord* scriptBehaviourClass =
                ServiceRegistry::Get<ScriptBehaviourService>().ScriptBehaviourClass();
            ScriptingClassPtr scriptBase = ManagedScriptBehaviourClass();
            if (scriptBehaviourClass == nullptr || scriptBase == nullptr ||
                !ScriptingClassHasAncestor(requiredClass, scriptBase))
                continue;
            // All scripts are planned under the one script behaviour class; requiredScript carries
            // which script it is.
            nativeClass = scriptBehaviourClass;
            requiredScript = requiredClass;
        }
        // Checked before recursing, because the recursive call would only report that the class is
        // abstract, while this text lists the concrete classes to choose from.
        if (nativeClass->isAbstract)
        {
            SetError(errorOut, FormatString("Adding component failed. Add required component of type %s to the game "
                                            "object '%s' first.",
                                            ConcreteClassNames(*nativeClass).c_str(), objectName));
            return false;
        }
        if (!CollectComponentsToAdd(gameObject, *nativeClass, requiredScript, plan, pending, errorOut))
            return false;
    }
    return true;
}

// Enters the class into pending before its requirements and into plan after them. For A requiring
// B, pending becomes A, B and plan becomes B, A. If B requires A in turn, A is found in pending
// and skipped, so the recursion ends. After a false result both lists may hold entries of the
// abandoned attempt and must not be used.
bool CollectComponentsToAdd(const GameObject& gameObject, const ClassTypeRecord& type, ScriptingClassPtr scriptClass,
                            ComponentsToAdd& plan, ComponentsToAdd& pending, core::string* errorOut)
{
    const char* className = type.className;
    const char* objectName = gameObject.GetName();
    if ((gameObject.GetActivationState() & GameObject::kBeingDestroyed) != 0)
    {
        SetError(errorOut, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!type.IsDerivedFrom(Component::s_ClassTypeRecord))
    {
        SetError(errorOut, FormatString("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    ClassRecordList conflicts = ConflictsOf(type);
    if (Component* existing = FindComponentDerivedFromAny(gameObject, conflicts))
    {
        SetError(errorOut,
                 FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived "
                              "component!",
                              className, objectName, existing->GetClassTypeRecord()->className));
        return false;
    }
    // Catches clashes inside one plan, such as a requirement that conflicts with the component
    // needing it, before anything has been created.
    for (const ClassTypeRecord* conflict : conflicts)
    {
        if (FindPendingDerivedFrom(pending, *conflict) != nullptr)
        {
            SetError(errorOut,
                     FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                  className, objectName, conflict->className));
            return false;
        }
    }
    // Whether duplicates are allowed is asked of the class being added. Scripts share one engine
    // class, so a second script gets past this only if that class allows multiples. A conflict
    // listed just by the existing component is reported with the same "already added" text.
    if ((gameObject.QueryComponentByType(type) != nullptr && !AllowsMultiple(type)) ||
        HasComponentConflictingWith(gameObject, type))
    {
        SetError(errorOut,
                 FormatString("Can't add component '%s' to %s because such a component is already added to the game "
                              "object!",
                              className, objectName));
        return false;
    }
    constexpr uint32_t kGeneratedPrefabHideFlag = 8;
    // Both conditions must hold: the flag on a game object that is not persistent does not block
    // the add.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0)
    {
        SetError(errorOut,
                 FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can "
                              "only be modified through an AssetPostprocessor.",
                              className, objectName));
        return false;
    }
    if (type.isAbstract)
    {
        SetError(errorOut,
                 FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is "
                              "derived from '%s' instead.",
                              className, className));
        return false;
    }
    // Must come before the requirements are walked, since the pending entry is what ends a
    // circular requirement.
    pending.push_back({&type, scriptClass});

    for (const ClassTypeRecord* required : RequiredOf(type))
    {
        // Any component derived from the required class meets the requirement, whether present or
        // planned. An abstract requirement therefore fails below only when no concrete form of it
        // is there yet.
        if (gameObject.QueryComponentByType(*required) != nullptr || FindPendingDerivedFrom(pending, *required))
            continue;
        if (required->isAbstract)
        {
            SetError(errorOut,
                     FormatString("Adding component failed. Add required component of type %s to the game object "
                                  "'%s' first.",
                                  ConcreteClassNames(*required).c_str(), objectName));
            return false;
        }
        // Requirements from the table are planned without a script class, so the script rules are
        // not run for them.
        if (!CollectComponentsToAdd(gameObject, *required, nullptr, plan, pending, errorOut))
            return false;
    }
    // Runs after the engine class's own requirements, so a script's attributes can be met by
    // components those have already put into pending.
    if (scriptClass != nullptr && &type == ServiceRegistry::Get<ScriptBehaviourService>().ScriptBehaviourClass() &&
        !CollectScriptRequirements(gameObject, scriptClass, plan, pending, errorOut))
        return false;
    // Reached only once all requirements are in the plan, which places them ahead of this entry.
    plan.push_back({&type, scriptClass});
    return true;
}

void SendDidAddComponent(GameObject& gameObject, Component& component)
{
    MessageData data;
    // The component travels under the base class record, so receivers get it as a Component
    // whatever its real class is.
    data.SetData(&component, &Component::s_ClassTypeRecord);
    gameObject.SendEngineMessage(kDidAddComponentMessage, data);
}

// Carries out one entry of the plan. A transform takes one of two special branches: it goes to the
// front when the game object has none, or replaces the present one when its class derives from the
// plain transform class. Other components are appended. After that the order is script, contextual
// reset, message, awake.
Component* CreateAndAddComponent(GameObject& gameObject, const ClassTypeRecord& type, ScriptingClassPtr scriptClass,
                                 core::string* errorOut)
{
    const ClassTypeRecord* transformClass = TransformClass();
    // With no transform class registered, the class counts as an ordinary component and is
    // appended.
    bool isTransform = transformClass != nullptr && type.IsDerivedFrom(*transformClass);
    Component* existingTransform = gameObject.QueryTransform();
    // Only the plain transform class is refused here; a class derived from it goes on to replace
    // the existing transform.
    if (isTransform && &type == transformClass && existingTransform != nullptr)
    {
        SetError(errorOut, FormatString("Can't add a %s component because one is already added.", type.className));
        return nullptr;
    }
    Object* object =
        Object::ProduceObject(Component::s_ClassTypeRecord, &type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        SetError(errorOut,
                 FormatString("Failure to create component of type '%s' (0x%08X)", type.className,
                              static_cast<unsigned>(type.persistentTypeID)));
        return nullptr;
    }
    auto* component = static_cast<Component*>(object);
    // This first reset runs before the component is attached. The two inserting branches reset it
    // again once it is on the game object, while the replacing branch does not.
    component->ResetToDefaults();

    bool replacedTransform = false;
    if (isTransform && existingTransform != nullptr)
    {
        if (!gameObject.ReplaceTransform(*component))
        {
            // The new component did not take the old one's place and is still held here, so it
            // must be freed. No error text is set, so callers have to go by the null result.
            DestroyAndFreeObject(component);
            return nullptr;
        }
        replacedTransform = true;
    }
    else if (isTransform)
    {
        gameObject.InsertTransformFirst(*component);
        component->ResetToDefaults();
    }
    else
    {
        gameObject.AddComponentInternal(*component);
        // A component takes over the hide flags its game object has at this moment, so flags meant
        // for components must be set on the game object before they are added.
        component->SetHideFlags(gameObject.GetHideFlags());
        // Has to follow the insertion, so that the new component is in the list when the mask is
        // rebuilt, and it comes before the did-add message goes out.
        gameObject.UpdateMessageMask();
        component->ResetToDefaults();
    }

    // The script is set before the contextual reset and the awake, so both find it in place.
    if (scriptClass != nullptr && IsScriptBehaviour(component))
        ServiceRegistry::Get<ScriptBehaviourService>().SetScriptFromClass(*component, scriptClass, nullptr);
    // A transform that replaced another gets only its rect defaults, not the contextual reset the
    // other branches end with.
    if (!replacedTransform)
        component->ResetWithContext();
    else
        ServiceRegistry::Get<TransformHierarchyService>().ResetRectDefaults(*component);
    // Receivers see the component attached and reset but not yet awoken, because the awake follows
    // the message.
    SendDidAddComponent(gameObject, *component);
    component->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return component;
}

// Adds to the text where SetError replaces it, so errors of several adds in one plan pile up. No
// separator is put between them.
void AppendError(core::string* errorOut, const core::string& text)
{
    if (errorOut != nullptr)
        *errorOut += text;
}
}

void SetComponentRequirements(ComponentRequirements* requirements)
{
    // Only the pointer is kept, so the table must stay alive until another one or null is set.
    s_Requirements = requirements;
}

ComponentRequirements* GetComponentRequirements()
{
    return s_Requirements;
}

Component* AddComponentWithScriptClass(GameObject& gameObject, const ClassTypeRecord& type,
                                       ScriptingClassPtr scriptClass, core::string* errorOut)
{
    ComponentsToAdd plan(kMemTempAlloc);
    ComponentsToAdd pending(kMemTempAlloc);
    // The whole plan is checked before the first creation, so a refusal anywhere in it leaves the
    // game object unchanged.
    if (!CollectComponentsToAdd(gameObject, type, scriptClass, plan, pending, errorOut))
        return nullptr;
    // Overwritten in each round, so the answer is that of the last entry, the requested component.
    // A requirement that could not be created does not stop the loop.
    Component* added = nullptr;
    for (const ComponentToAdd& entry : plan)
    {
        // Each entry gets its own string because CreateAndAddComponent overwrites the text it is
        // given, which would lose earlier errors.
        core::string error(kMemTempAlloc);
        added = CreateAndAddComponent(gameObject, *entry.type, entry.scriptClass, &error);
        AppendError(errorOut, error);
    }
    return added;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, core::string* errorOut)
{
    // "FenraEngine.Light" and "Light" look up the same class, and the error texts below show the
    // shortened name. The name must not be null, as it is read at once.
    if (std::strncmp(name, kEnginePrefix, kEnginePrefixLength) == 0)
        name += kEnginePrefixLength;
    const ClassTypeRecord* type = GetClassTypeRegistry().FindByName(name);
    // No script class is passed, so a script behaviour added by name has no script set and skips
    // the script rules.
    if (type != nullptr && type->IsDerivedFrom(Component::s_ClassTypeRecord))
        return AddComponentWithScriptClass(gameObject, *type, nullptr, errorOut);
    if (type != nullptr)
        SetError(errorOut, FormatString("Can't add component because '%s' is not derived from Component.", name));
    else
        SetError(errorOut, FormatString("Can't add component because class '%s' doesn't exist!", name));
    return nullptr;
}

void AddComponentsByName(GameObject& gameObject, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        core::string error(kMemTempAlloc);
        // A failure does not end the loop; the remaining names are still tried.
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ErrorString(error);
    }
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          std::initializer_list<const char*> componentNames)
{
    auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
        GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->SetHideFlags(hideFlags);
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeAfterScriptCreation);
    if (activate)
        gameObject->Activate();
    // Components come last, after the flags are set and any activation is done, so they copy the
    // final hide flags. A component that fails to be added is logged, and the game object is still
    // returned.
    AddComponentsByName(*gameObject, componentNames);
    return gameObject;
}

GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> componentNames)
{
    return CreateGameObjectWithHideFlags(name, true, 0, componentNames);
}

GameObject* CreateGameObjectForScript(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", {"Transform"});
}

ScriptingObjectPtr AddComponentForScript(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    ScriptingClassPtr scriptBase = ManagedScriptBehaviourClass();
    if (klass == scriptBase)
    {
        ErrorString("AddComponent with ScriptBehaviour is not allowed. Create a class that derives from ScriptBehaviour "
                    "and add it instead.");
        return nullptr;
    }
    // For a class Mover derived from ScriptBehaviour, the type becomes the shared script behaviour
    // class and Mover is passed along as the script class. An engine class maps to its own native
    // type with a null script class.
    const bool isScript = scriptBase != nullptr && ScriptingClassHasAncestor(klass, scriptBase);
    const ClassTypeRecord* type = isScript ? ServiceRegistry::Get<ScriptBehaviourService>().ScriptBehaviourClass()
                                           : GetNativeTypeOfManagedClass(klass);
    if (type == nullptr)
    {
        WarningString(FormatString("AddComponent asking for \"%s\" which is not a Fenra engine type.",
                                   ScriptingClassGetName(klass)));
        return nullptr;
    }
    core::string error;
    Component* component = AddComponentWithScriptClass(gameObject, *type, isScript ? klass : nullptr, &error);
    // Some refusals leave no text, such as a failed transform replacement, and an empty error is
    // not logged. Errors from requirements are not logged either when the requested component
    // itself was added.
    if (component == nullptr && !error.empty())
        ErrorStringWithInstanceID(error, gameObject.GetInstanceID());
    return ServiceRegistry::Get<ScriptingBridgeService>().GetOrCreateWrapper(component);
}

// Does less than CreateAndAddComponent: it does not copy the hide flags, refresh the message mask
// or send the did-add message, and it appends a transform like any other component. It also
// allocates under the game object's own memory label.
Component* AddComponentUnchecked(GameObject& gameObject, const ClassTypeRecord& type)
{
    Object* object = Object::ProduceObject(Component::s_ClassTypeRecord, &type, 0, gameObject.GetMemoryLabel(),
                                           kCreateObjectDefault);
    if (object == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Failure to create component of type '%s' (0x%08X)", type.className,
                                               static_cast<unsigned>(type.persistentTypeID)),
                                  gameObject.GetInstanceID());
        return nullptr;
    }
    auto* component = static_cast<Component*>(object);
    gameObject.AddComponentInternal(*component);
    component->ResetToDefaults();
    component->ResetWithContext();
    component->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return component;
}

bool CanRemoveComponent(const Component& component, core::string* errorOut)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component without a game object, or one that its game object does not list, is refused
    // before its class is looked at.
    if (gameObject == nullptr || gameObject->FindComponentIndex(&component) < 0)
        return false;
    const ClassTypeRecord& type = *component.GetClassTypeRecord();
    if (&type == TransformClass())
    {
        SetError(errorOut,
                 FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                              "please call 'Destroy' on the game object instead. Destroying the transform component "
                              "is not allowed.",
                              gameObject->GetName()));
        return false;
    }
    size_t sameClassCount = 0;
    core::string dependents(kMemTempAlloc);
    for (const ComponentPair& pair : gameObject->GetComponents())
    {
        if (pair.component == nullptr)
            continue;
        const ClassTypeRecord& otherType = *pair.component->GetClassTypeRecord();
        if (&otherType == &type)
            ++sameClassCount;
        // Requirements are matched by exact class, and a dependent is named once per component, so
        // two components of class A would read "A, A".
        if (ListContains(RequiredOf(otherType), type))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += otherType.className;
        }
    }
    // The count includes the component itself, so 1 means it is the last of its class. With two
    // components of class B and an A that requires B, either B may go; with one left, the text
    // says that A depends on it.
    if (sameClassCount == 1 && !dependents.empty())
    {
        SetError(errorOut,
                 FormatString("Can't remove %s because %s depends on it", type.className, dependents.c_str()));
        return false;
    }
    // Success clears the text, so a string the caller reuses does not keep an earlier reason.
    SetError(errorOut, core::string());
    return true;
}
