// Internal calls of FenraEngine.GameObject: creation, components, activity,
// layers, tags, messages and finding by tag or path.

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Script calls on a game object arrive here as plain functions that turn the managed self into its
// native object, forward to the engine, and wrap the result for the script side. Most go through
// GameObjectSelf, so self is resolved before any other work is done. Component lookups differ only
// in the ComponentQuery they fill, which GetComponentsOfType then runs. Tags travel as names on
// the script side and as numbers in the object, with -1 standing for a name that has no number.
// The registrations at the end tie the functions to their managed names.
GameObject& GameObjectSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<GameObject>(self);
}

// Fills the query shared by the lookups that want one component: firstOnly is fixed to true, while
// depth, inactive objects and direction come from the caller.
ComponentQuery SingleQuery(GameObject& gameObject, ScriptingObjectPtr type, bool recursive, bool includeInactive,
                           int32_t direction)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.systemType = type;
    query.recursive = recursive;
    query.firstOnly = true;
    query.includeInactive = includeInactive;
    query.searchAncestors = direction;
    query.useSearchTypeAsArrayType = true;
    return query;
}

// Creation and components -----------------------------------------------------------

// An already bound managed object keeps its game object.
void GameObject_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The null check runs first, so a null self is reported before its cached pointer is read.
    if (ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)) != nullptr)
        return;
    // The converted text is held in a local because c_str() is handed to the creation call and
    // must stay valid while that runs.
    const core::string converted = ScriptingStringToCoreString(name);
    // A null name is passed on as a null pointer, which keeps it distinct from an empty string. If
    // no object comes back, self stays unbound.
    if (GameObject* gameObject = CreateGameObjectForScript(name != nullptr ? converted.c_str() : nullptr))
        BindScriptingObjectToNative(self, *gameObject);
}

ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return AddComponentForScript(GameObjectSelf(self), type);
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // Looks at this object alone, since recursive is false, so the direction has no children to
    // lead to. Inactive objects are included.
    return GetComponentsOfType(SingleQuery(GameObjectSelf(self), type, false, true, kSearchDescendants));
}

// Does not use GameObjectSelf, because the result slot has to be written even when self has no
// native object.
ScriptingObjectPtr GameObject_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    GameObject* gameObject = ScriptingObjectGetNative<GameObject>(self);
    if (gameObject == nullptr)
    {
        // The slot gets null before the exception is raised, so it never keeps an old value. The
        // raise must not return, as the code after this block dereferences gameObject.
        ScriptingStoreInResultSlot(slotEnd, nullptr);
        RaiseNullExceptionForObject(self);
    }
    return ScriptingStoreInResultSlot(slotEnd, GetComponentFastPath(*gameObject, type));
}

ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                     ScriptingBool includeInactive)
{
    return GetComponentsOfType(SingleQuery(GameObjectSelf(self), type, true, includeInactive != 0, kSearchDescendants));
}

ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // Unlike the search through children, this one gives the caller no choice: inactive objects
    // are left out.
    return GetComponentsOfType(SingleQuery(GameObjectSelf(self), type, true, false, kSearchAncestors));
}

ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                    ScriptingBool useSearchTypeAsArrayType, ScriptingBool recursive,
                                                    ScriptingBool includeInactive, ScriptingBool searchAncestors,
                                                    ScriptingObjectPtr resultList)
{
    // Built by hand instead of through SingleQuery because firstOnly must keep its default here,
    // and because a result list may be supplied.
    ComponentQuery query;
    query.gameObject = &GameObjectSelf(self);
    query.systemType = type;
    query.resultList = resultList;
    query.recursive = recursive != 0;
    query.includeInactive = includeInactive != 0;
    // The script's flag becomes one of two directions: any nonzero value searches ancestors, zero
    // searches descendants.
    query.searchAncestors = searchAncestors != 0 ? kSearchAncestors : kSearchDescendants;
    query.useSearchTypeAsArrayType = useSearchTypeAsArrayType != 0;
    return GetComponentsOfType(query);
}

ScriptingObjectPtr GameObject_get_transform(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(GameObjectSelf(self).QueryTransform());
}

// Layer and activity ----------------------------------------------------------------

int32_t GameObject_get_layer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(GameObjectSelf(self).GetLayer());
}

void GameObject_set_layer(ScriptingObjectPtr self, int32_t layer)
{
    GameObjectSelf(self).SetLayer(layer);
}

void GameObject_SetActive(ScriptingObjectPtr self, ScriptingBool active)
{
    GameObjectSelf(self).SetActive(active != 0);
}

ScriptingBool GameObject_get_activeSelf(ScriptingObjectPtr self)
{
    return GameObjectSelf(self).IsActive();
}

ScriptingBool GameObject_get_activeInHierarchy(ScriptingObjectPtr self)
{
    return GameObjectSelf(self).IsActiveInHierarchy();
}

// The player keeps no static flag.
void GameObject_set_isStatic(ScriptingObjectPtr self, ScriptingBool)
{
    // The value is dropped and self is still resolved, as in the other setters.
    GameObjectSelf(self);
}

// Tags ----------------------------------------------------------------------------------

ScriptingStringPtr GameObject_get_tag(ScriptingObjectPtr self)
{
    GameObject& gameObject = GameObjectSelf(self);
    const TagManager* tags = GetTagManagerPtr();
    // Without a tag manager the name is empty, which takes the same path as a number that has no
    // name.
    const core::string name = tags != nullptr ? tags->TagIDToName(gameObject.GetTag()) : core::string();
    if (name.empty())
        RaiseEngineException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}

void GameObject_set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& gameObject = GameObjectSelf(self);
    // The temporary string lives until the end of this statement, so its c_str() is valid for the
    // whole TagFromName call. The instance ID goes along with the name.
    const int number = TagFromName(ScriptingStringToCoreString(tag).c_str(), gameObject.GetInstanceID());
    // An unknown name leaves the old tag in place. Without this test, -1 cast to uint16_t would be
    // stored as tag 65535.
    if (number != -1)
        gameObject.SetTag(static_cast<uint16_t>(number));
}

ScriptingBool GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& gameObject = GameObjectSelf(self);
    const int number = TagFromName(ScriptingStringToCoreString(tag).c_str(), gameObject.GetInstanceID());
    // A name without a number matches no object, so the answer is false.
    return number != -1 && number == gameObject.GetTag();
}

ScriptingObjectPtr GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    const core::string name = ScriptingStringToCoreString(tag);
    // An empty name is an argument error, kept apart from the "not defined" error for a name that
    // was given but is unknown.
    if (name.empty())
        RaiseArgumentException("Tag: tag name is null or empty.");
    const TagManager* tags = GetTagManagerPtr();
    // A missing manager is treated like an unknown name: both give -1 and raise below, so the cast
    // to uint16_t only sees a real number.
    const int number = tags != nullptr ? tags->TagNameToID(name.c_str()) : -1;
    if (number == -1)
        RaiseEngineException("Tag: %s is not defined.", name.c_str());
    return GetOrCreateScriptingObject(FindGameObjectWithTag(static_cast<uint16_t>(number)));
}

// Messages and finding by path ------------------------------------------------------------

// The options are not used: a missing receiver is not reported.
void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = GameObjectSelf(self);
    SendMessageToGameObject(gameObject, ScriptingStringToCoreString(methodName).c_str(), value);
}

void GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                 int32_t)
{
    GameObject& gameObject = GameObjectSelf(self);
    BroadcastMessageToGameObject(gameObject, ScriptingStringToCoreString(methodName).c_str(), value);
}

ScriptingObjectPtr GameObject_Find(ScriptingStringPtr path)
{
    Transform* found = FindGameObjectByPath(ScriptingStringToCoreString(path).c_str());
    // The path search yields a transform, while scripts expect the game object that holds it. A
    // miss is passed on as a null object instead of being dereferenced.
    return GetOrCreateScriptingObject(found != nullptr ? found->GetGameObjectPtr() : nullptr);
}
}

// Class and method joined by an underscore give the function's name: GameObject and Find stand for
// GameObject_Find. The functions sit in an unnamed namespace, so they must be registered in this
// same source file.
FENRA_INTERNAL_CALL(GameObject, Internal_CreateGameObject)
FENRA_INTERNAL_CALL(GameObject, Internal_AddComponentWithType)
FENRA_INTERNAL_CALL(GameObject, GetComponent)
FENRA_INTERNAL_CALL(GameObject, GetComponentFastPath)
FENRA_INTERNAL_CALL(GameObject, GetComponentInChildren)
FENRA_INTERNAL_CALL(GameObject, GetComponentInParent)
FENRA_INTERNAL_CALL(GameObject, GetComponentsInternal)
FENRA_INTERNAL_CALL(GameObject, get_transform)
FENRA_INTERNAL_CALL(GameObject, get_layer)
FENRA_INTERNAL_CALL(GameObject, set_layer)
FENRA_INTERNAL_CALL(GameObject, SetActive)
FENRA_INTERNAL_CALL(GameObject, get_activeSelf)
FENRA_INTERNAL_CALL(GameObject, get_activeInHierarchy)
FENRA_INTERNAL_CALL(GameObject, set_isStatic)
FENRA_INTERNAL_CALL(GameObject, get_tag)
FENRA_INTERNAL_CALL(GameObject, set_tag)
FENRA_INTERNAL_CALL(GameObject, CompareTag)
FENRA_INTERNAL_CALL(GameObject, FindGameObjectWithTag)
FENRA_INTERNAL_CALL(GameObject, SendMessage)
FENRA_INTERNAL_CALL(GameObject, BroadcastMessage)
FENRA_INTERNAL_CALL(GameObject, Find)
