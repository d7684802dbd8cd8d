/*
 * Carries out managed requests to create scriptable objects, search components, destroy or unload
 * objects and find objects by type. A System.Type is first resolved to a scripting class and,
 * where there is one, to an engine class; the searches select by engine type and compare managed
 * classes where that is too coarse. Component matches are gathered as native pointers, and their
 * wrappers are fetched or made once the walk has ended. Single-object searches share a table of
 * recent misses between calls, which is valid only while the version of the findable objects stays
 * the same.
 */
#include "Runtime/Scripting/ScriptingObjectHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Orrery/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"

// Scriptable objects ------------------------------------------------------------

namespace
{
// A new script behaviour given the class's script; null while there are none.
Object* CreateScriptObject(ScriptingClassPtr klass, ScriptingObjectPtr existing, bool awake)
{
    ScriptBehaviourService& scripts = ServiceRegistry::Get<ScriptBehaviourService>();
    Object* behaviour = scripts.Create();
    if (behaviour == nullptr)
        return nullptr;
    // The script is set before the awake step, so that ResetAndAwake works on a behaviour that
    // already has its class. A non-null existing is the managed instance that user code has
    // already constructed.
    scripts.SetScriptFromClass(*behaviour, klass, existing);
    if (awake)
        scripts.ResetAndAwake(*behaviour, true);
    return behaviour;
}
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool awake)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    Object* behaviour = CreateScriptObject(klass, nullptr, awake);
    // The managed instance is read back from the new behaviour's handle, so a behaviour whose
    // handle has no target also gives null.
    return behaviour != nullptr ? behaviour->GetScriptingHandle().GetTarget() : nullptr;
}

void CreateScriptableObjectConstructedWithNew(ScriptingObjectPtr object)
{
    // A cached pointer means the instance already has its native object. Returning here keeps a
    // repeated call from warning again and creating a second one.
    if (object == nullptr || ScriptingObjectGetCachedPtr(object) != nullptr)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    const char* namespaceName = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // The dot is printed only for a class inside a namespace: "Game" and "Item" give "Game.Item",
    // while an empty namespace gives just "Item".
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                               namespaceName, namespaceName[0] != '\0' ? "." : "", name, name));
    CreateScriptObject(klass, object, true);
}

// Component search --------------------------------------------------------------

namespace
{
// Decides whether one component slot answers a query. One of three tests applies: an engine type
// range, a script class with its ancestors, or an interface that script and engine components
// alike may implement.
struct ComponentMatcher
{
    ScriptingClassPtr klass = nullptr;
    // Set for a query of an engine type.
    const ClassTypeRecord* engineType = nullptr;
    bool isInterface = false;

    bool Matches(const GameObject& gameObject, size_t index) const
    {
        // An engine query needs only the type index kept for the slot, so the component itself is
        // not fetched. The range covers the type and the types derived from it.
        if (engineType != nullptr)
            return ClassTypeRecord::IsRuntimeTypeIndexInRange(gameObject.GetComponentTypeIndexAtIndex(index), *engineType);
        Component* component = gameObject.GetComponentAtIndex(index);
        if (component == nullptr)
            return false;
        ScriptingClassPtr scriptClass =
            IsScriptBehaviour(component) ? ServiceRegistry::Get<ScriptBehaviourService>().GetScriptClass(*component)
                                         : nullptr;
        // A class query without an engine type can be met only by a script behaviour, so a
        // component with no script class is rejected here.
        if (!isInterface)
            return scriptClass != nullptr && (scriptClass == klass || ScriptingClassHasAncestor(scriptClass, klass));
        ScriptingClassPtr managedClass = scriptClass;
        // Engine components can implement an interface through their managed class. A script
        // behaviour without a resolved class is kept out, since it would otherwise be judged by
        // the managed class of its engine type.
        if (managedClass == nullptr && !IsScriptBehaviour(component) && component->GetType() != nullptr)
            managedClass = GetManagedClassOfNativeType(*component->GetType());
        return managedClass != nullptr && ScriptingClassIsSubclassOf(managedClass, klass);
    }
};

ComponentMatcher ResolveComponentQueryType(ScriptingClassPtr klass)
{
    ComponentMatcher matcher;
    matcher.klass = klass;
    matcher.engineType = GetNativeTypeOfManagedClass(klass);
    // The interface flag is set only when no engine type was found, because Matches tries the
    // engine type first and would not reach it.
    matcher.isInterface = matcher.engineType == nullptr && ScriptingClassIsInterface(klass);
    return matcher;
}

// Walks game objects from the query's start and records matches in visiting order. The first match
// is kept in both modes, the full list only when the query wants more than the first.
class ComponentSearch
{
public:
    ComponentSearch(const ComponentQuery& query, const ComponentMatcher& matcher) : m_Query(query), m_Matcher(matcher) {}

    // Runs the walk the query's flags ask for; false once the first match of a first-only query was found.
    void Run()
    {
        GameObject& start = *m_Query.gameObject;
        // Without recursion only the start object is searched, and its activity is not looked at.
        if (!m_Query.recursive)
            SearchOne(start, false);
        else if (m_Query.searchAncestors == kSearchAncestors)
        {
            // The walk includes the start object itself. Each object is tested for activity in the
            // hierarchy on its own, so an inactive one is passed over but its parents are still
            // visited.
            for (GameObject* current = &start; current != nullptr && !IsDone(); current = current->GetParentGameObject())
                SearchOne(*current, !m_Query.includeInactive);
        }
        else
            SearchDescendants(start);
    }

    Component* GetFirst() const { return m_First; }
    const dynamic_array<Component*>& GetMatches() const { return m_Matches; }

private:
    // Stays false for a query that collects every match, so those walks run to their end although
    // m_First is already set.
    bool IsDone() const { return m_Query.firstOnly && m_First != nullptr; }

    void SearchOne(GameObject& gameObject, bool checkActivity)
    {
        if (checkActivity && !gameObject.IsActiveInHierarchy())
            return;
        for (size_t i = 0; i < gameObject.GetComponentCount() && !IsDone(); ++i)
        {
            if (!m_Matcher.Matches(gameObject, i))
                continue;
            Component* component = gameObject.GetComponentAtIndex(i);
            if (m_First == nullptr)
                m_First = component;
            if (!m_Query.firstOnly)
            {
                // Room for ten is reserved at the first match, so a search that finds nothing does
                // not ask for space and a small result does not grow step by step.
                if (m_Matches.empty())
                    m_Matches.reserve(10);
                m_Matches.push_back(component);
            }
        }
    }

    // Depth first, parent before children: for A with children B and C, and D under B, the order
    // is A, B, D, C. The start object is searched even when inactive. Below it an inactive child
    // cuts off its whole subtree, so the child's own active flag is enough.
    void SearchDescendants(GameObject& gameObject)
    {
        SearchOne(gameObject, false);
        gameObject.ForEachChildGameObject([this](GameObject& child) {
            // The child iteration is not stopped by a match; the remaining children are visited
            // but do no work once IsDone holds.
            if (!IsDone() && (m_Query.includeInactive || child.IsActive()))
                SearchDescendants(child);
        });
    }

    // Query and matcher are held by reference and must outlive the search; GetComponentsOfType
    // keeps both for the length of its call.
    const ComponentQuery& m_Query;
    const ComponentMatcher& m_Matcher;
    Component* m_First = nullptr;
    dynamic_array<Component*> m_Matches{kMemTempAlloc};
};

// The managed List<T>'s fields.
constexpr size_t kListItemsOffset = 16;
// The items pointer fills the 8 bytes from 16 to 23, which puts the 32-bit size at 24 and the
// 32-bit version at 28. These offsets must follow the managed class's layout.
constexpr size_t kListSizeOffset = 24;
constexpr size_t kListVersionOffset = 28;

template<typename T>
T& ListField(ScriptingObjectPtr list, size_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(list) + offset);
}

// Writes the matches straight into the managed list, keeping its backing array when that is long
// enough. With 3 matches and an array of 8, slots 0 to 2 get wrappers, slots 3 to 7 become null
// and the size becomes 3.
void FillResultList(ScriptingObjectPtr list, ScriptingClassPtr requestedClass, const dynamic_array<Component*>& matches)
{
    // This is a reference to the list's own field, so assigning a new array below also stores it
    // in the list.
    auto& items = ListField<ScriptingArrayPtr>(list, kListItemsOffset);
    const int32_t count = static_cast<int32_t>(matches.size());
    if (ScriptingArrayLength(items) < count)
    {
        // The old array's element class is kept, because the list may be declared with a base
        // class of the requested one.
        ScriptingClassPtr elementClass =
            items != nullptr ? orrery_api_class_element_class(ScriptingObjectGetClass(items)) : requestedClass;
        items = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), count);
    }
    const int32_t length = ScriptingArrayLength(items);
    // The loop runs over the whole array, not just the matches, so that slots left from earlier
    // contents no longer keep their objects reachable.
    for (int32_t i = 0; i < length; ++i)
        ScriptingArraySetElement(items, i, i < count ? GetOrCreateScriptingObject(matches[i]) : nullptr);
    ListField<int32_t>(list, kListSizeOffset) = count;
    // List<T> enumerators compare this version, so raising it lets one that is in progress notice
    // that the contents changed.
    ++ListField<int32_t>(list, kListVersionOffset);
}
}

ScriptingObjectPtr GetComponentsOfType(const ComponentQuery& query)
{
    if (query.systemType == nullptr)
        RaiseArgumentException("Type cannot be null.");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(query.systemType);
    if (klass == nullptr || query.gameObject == nullptr)
        return nullptr;
    const ComponentMatcher matcher = ResolveComponentQueryType(klass);
    ComponentSearch search(query, matcher);
    search.Run();
    // First-only is decided before the result list is looked at, so such a query leaves a given
    // list untouched.
    if (query.firstOnly)
        return GetOrCreateScriptingObject(search.GetFirst());

    const dynamic_array<Component*>& matches = search.GetMatches();
    if (query.resultList != nullptr)
    {
        FillResultList(query.resultList, klass, matches);
        return nullptr;
    }
    ScriptingClassPtr elementClass = query.useSearchTypeAsArrayType ? klass : GetCoreScriptingClasses()->component;
    ScriptingArrayPtr result = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(matches.size()));
    // If the array could not be made the loop is skipped and null is returned.
    for (size_t i = 0; result != nullptr && i < matches.size(); ++i)
        ScriptingArraySetElement(result, static_cast<int64_t>(i), GetOrCreateScriptingObject(matches[i]));
    return result;
}

ScriptingObjectPtr GetFirstComponentOfScriptType(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.systemType = systemType;
    // Since recursive stays false, the search covers this one object whatever its activity, and
    // ends at its first matching component.
    query.firstOnly = true;
    query.includeInactive = true;
    query.useSearchTypeAsArrayType = true;
    return GetComponentsOfType(query);
}

// Destruction and unloading --------------------------------------------------------

namespace
{
void DisableBehavioursOfGameObject(GameObject& gameObject)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Behaviour::s_ClassTypeRecord))
            component->SetEnabled(false);
    }
}

bool IsOfClassNamed(const Object& object, const char* className)
{
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    // The class is looked up by name at run time, and a class that is not registered simply gives
    // false.
    const ClassTypeRecord* record = registry != nullptr ? registry->FindByName(className) : nullptr;
    return record != nullptr && object.IsDerivedFrom(*record);
}
}

core::string ObjectToString(Object* object)
{
    // Script behaviours get their own branch because their engine type does not tell one script
    // class from another. A null object takes the general path.
    if (object == nullptr || !object->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        return GetObjectDebugName(object);
    const core::string className = static_cast<ScriptBehaviour*>(object)->GetScriptFullClassName();
    return FormatString("%s (%s)", object->GetName(), className.c_str());
}

void DestroyObjectForScript(int32_t instanceID, float delay)
{
    if (!IsPlayModeActive())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = ResolvePPtr(instanceID);
    // An ID that no longer resolves is ignored without a message, so asking to destroy an object
    // that is already gone has no effect.
    if (object == nullptr)
        return;
    // With a delay of 0 behaviours are disabled now, ahead of the queued destruction; with 2.5
    // they stay enabled while the delay runs.
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom(Behaviour::s_ClassTypeRecord))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        {
            auto& gameObject = *static_cast<GameObject*>(object);
            DisableBehavioursOfGameObject(gameObject);
            gameObject.ForEachChildGameObject([](GameObject& child) { DisableBehavioursOfGameObject(child); });
        }
    }
    if (CheckDestroyAllowed(*object))
        DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateForScript(Object* object, bool)
{
    // The null test must come first, since the permission check needs an object. Null itself is
    // passed on to DestroyObjectImmediate.
    if (object == nullptr || CheckDestroyAllowed(*object))
        DestroyObjectImmediate(object, false);
}

void UnloadAssetForScript(Object* object)
{
    if (object == nullptr)
        return;
    if (!object->IsPersistent())
    {
        ErrorStringWithInstanceID("UnloadAsset can only be used on assets;", object->GetInstanceID());
        return;
    }
    const bool isScriptBehaviour = IsScriptBehaviour(object);
    ScriptBehaviourService& scripts = ServiceRegistry::Get<ScriptBehaviourService>();
    // A script behaviour that hosts a scriptable object can be an asset of its own, so it is
    // exempted from the ban on components below.
    const bool hostsScriptableObject = isScriptBehaviour && scripts.IsScriptableObjectHost(*object);
    if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord) || IsOfClassNamed(*object, "AssetBundle") ||
        (object->IsDerivedFrom(Component::s_ClassTypeRecord) && !hostsScriptableObject))
    {
        ErrorStringWithInstanceID("UnloadAsset may only be used on individual assets and can not be used on "
                                  "GameObject's / Components or AssetBundles",
                                  object->GetInstanceID());
        return;
    }
    // The script side is disabled while the native object still exists; after the delete there
    // would be nothing left to pass to the service.
    if (isScriptBehaviour)
        scripts.DisableScriptObject(*object);
    DeleteObjectLocked(object);
}

// Finding objects -------------------------------------------------------------------

namespace
{
constexpr uint32_t kHideFlagDontShowInHierarchy = 4;

// Applies the rules from cheap to costly. Mode 2 accepts everything and mode 1 applies all the
// tests; any other value, such as 0, drops only objects hidden from the hierarchy.
bool PassesFilter(Object& object, int32_t mode)
{
    if (mode == kFindAllObjects)
        return true;
    // The flag is a single bit, so other flags do not disturb the test: 5 & 4 is 4 and hides the
    // object, 3 & 4 is 0 and does not.
    if ((object.GetHideFlags() & kHideFlagDontShowInHierarchy) != 0)
        return false;
    if (mode != kFindSceneObjects)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom(GameObject::s_ClassTypeRecord))
        return static_cast<GameObject&>(object).IsActiveInHierarchy();
    if (object.IsDerivedFrom(Component::s_ClassTypeRecord))
    {
        // Script behaviours of this script type are accepted before the game object is asked for,
        // as the test below rejects a component without one.
        if (IsScriptBehaviour(&object) && ServiceRegistry::Get<ScriptBehaviourService>().GetScriptType(object) == 1)
            return true;
        GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActiveInHierarchy();
    }
    return true;
}

// The requested managed class and the engine class of its objects; false,
// logged, for a type that is no engine object type.
bool ResolveSearchedType(ScriptingObjectPtr systemType, ScriptingClassPtr& klass, const ClassTypeRecord*& nativeClass)
{
    // Both outputs are valid only when the result is true; an invalid type returns before
    // nativeClass is written.
    klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return false;
    }
    nativeClass = FindNativeClassOfScriptingClass(klass);
    if (nativeClass == nullptr)
    {
        ErrorString(FormatString("FindAllObjectsOfType: The type has to be derived from FenraEngine.Object. Type is %s.",
                                 ScriptingClassGetName(klass)));
        return false;
    }
    return true;
}

// One search for the first scene object of a class. Most objects a search visits are of other classes (every
// script behaviour for a script's class, of a few hundred classes): each wrapper class's answer is remembered
// for the search, and the class is tested before the scene filter's walk up the hierarchy.
struct ClassSearch
{
    struct Answer
    {
        ScriptingClassPtr wrapperClass;
        bool derives;
    };
    static constexpr size_t kAnswerSlots = 128;

    ScriptingClassPtr klass;
    Answer answers[kAnswerSlots] = {};

    bool Derives(ScriptingClassPtr wrapperClass)
    {
        // Each class has exactly one slot. With an alignment of 16, address 0x1230 gives 291 and
        // 291 % 128 is slot 35; 0x1A30 gives 419 and lands there too. The later class then
        // replaces the earlier one, which costs a repeated test but not a wrong answer.
        Answer& answer = answers[(reinterpret_cast<uintptr_t>(wrapperClass) / alignof(std::max_align_t)) % kAnswerSlots];
        // An unused slot holds a null class, so callers must pass a non-null one;
        // IsSceneObjectOfClass checks that first.
        if (answer.wrapperClass != wrapperClass)
            answer = {wrapperClass, ScriptingClassIsSubclassOf(wrapperClass, klass)};
        return answer.derives;
    }
};

// A scene object whose wrapper, made or to be made, is of the searched class (userData is the ClassSearch).
bool IsSceneObjectOfClass(Object& object, void* userData)
{
    // Only the class is asked for, so objects that are passed over do not get a wrapper made for
    // them.
    ScriptingClassPtr wrapperClass = GetScriptingClassOfWrapper(object);
    return wrapperClass != nullptr && static_cast<ClassSearch*>(userData)->Derives(wrapperClass) &&
           PassesFilter(object, kFindSceneObjects);
}

// Classes whose last single search found nothing, with the version of the
// findable objects it saw: a game asks for its absent managers every frame.
// Main thread only.
struct AbsentClass
{
    ScriptingClassPtr klass;
    uint32_t version;
};
constexpr size_t kAbsentClassSlots = 64;
AbsentClass s_AbsentClasses[kAbsentClassSlots];

AbsentClass& AbsentClassSlot(ScriptingClassPtr klass)
{
    // Different classes can share a slot, so the caller must compare klass before trusting the
    // version. Unused slots hold null, which a resolved class does not equal.
    return s_AbsentClasses[(reinterpret_cast<uintptr_t>(klass) / alignof(std::max_align_t)) % kAbsentClassSlots];
}
}

ScriptingArrayPtr FindObjectsOfTypeForScript(ScriptingObjectPtr systemType, int32_t mode)
{
    ScriptingClassPtr klass;
    const ClassTypeRecord* nativeClass;
    if (!ResolveSearchedType(systemType, klass, nativeClass))
        return nullptr;
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(*nativeClass, objects, true);
    dynamic_array<ScriptingObjectPtr> kept(kMemTempAlloc);
    // The engine class can be wider than the requested one, so each wrapper's managed class is
    // checked as well. The filter runs first, which spares filtered objects a wrapper.
    for (Object* object : objects)
    {
        if (!PassesFilter(*object, mode))
            continue;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    ScriptingArrayPtr result = ScriptingArrayNew(klass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(kept.size()));
    for (size_t i = 0; result != nullptr && i < kept.size(); ++i)
        ScriptingArraySetElement(result, static_cast<int64_t>(i), kept[i]);
    return result;
}

ScriptingObjectPtr FindObjectOfTypeForScript(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass;
    const ClassTypeRecord* nativeClass;
    // The code below relies on the raise not returning, because the class outputs may be unset
    // here.
    if (!ResolveSearchedType(systemType, klass, nativeClass))
        RaiseNullExceptionForObject(nullptr);
    AbsentClass& absent = AbsentClassSlot(klass);
    // The version is read before the search. If objects change while it runs, the miss is stored
    // under the older version and the next call searches again.
    const uint32_t version = Object::GetFindableObjectsVersion();
    if (absent.klass == klass && absent.version == version)
        return nullptr;
    ClassSearch search{klass};
    Object* first = Object::FindFirstObjectOfClass(*nativeClass, &IsSceneObjectOfClass, &search);
    // Only misses are remembered. Removing objects cannot make an absent class present, whereas a
    // remembered hit could have been destroyed or deactivated since.
    if (first == nullptr)
        absent = {klass, version};
    return GetOrCreateScriptingObject(first);
}
