// Internal calls of FenraEngine.Component, Behaviour and ScriptableObject.

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The pointer is dereferenced unchecked, so the bindings using this helper count on
// ScriptingGetSelf not to hand back null. GetComponentFastPath checks for itself and does not use
// it.
Component& ComponentSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Component>(self);
}

// Component ------------------------------------------------------------------------------

ScriptingObjectPtr Component_get_transform(ScriptingObjectPtr self)
{
    GameObject* gameObject = ComponentSelf(self).GetGameObjectPtr();
    // A component without a game object has no transform to report, so this raises; get_gameObject
    // below makes no such check and passes the pointer straight on.
    if (gameObject == nullptr)
        RaiseEngineException("The component is not attached to any game object!");
    return GetOrCreateScriptingObject(gameObject->QueryTransform());
}

ScriptingObjectPtr Component_get_gameObject(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(ComponentSelf(self).GetGameObjectPtr());
}

ScriptingObjectPtr Component_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // Uses the lookup that may give null, so a missing native object and a component without a
    // game object end in the same exception about self.
    Component* component = ScriptingObjectGetNative<Component>(self);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
    {
        // The slot has to be written before the raise, which leaves the function; otherwise the
        // caller's slot would keep whatever it held before.
        ScriptingStoreInResultSlot(slotEnd, nullptr);
        RaiseNullExceptionForObject(self);
    }
    return ScriptingStoreInResultSlot(slotEnd, GetComponentFastPath(*gameObject, type));
}

// Every match on the component's own game object, inactive ones included.
void Component_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr list)
{
    // The matches go into the caller's list through resultList, so nothing is returned.
    ComponentQuery query;
    query.gameObject = ComponentSelf(self).GetGameObjectPtr();
    query.systemType = type;
    query.resultList = list;
    query.includeInactive = true;
    GetComponentsOfType(query);
}

void Component_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    // Without a game object the message is dropped silently. The converted name is a temporary
    // that lives until the full call ends, so its c_str() is valid only while the message is being
    // sent.
    if (GameObject* gameObject = ComponentSelf(self).GetGameObjectPtr())
        SendMessageToGameObject(*gameObject, ScriptingStringToCoreString(methodName).c_str(), value);
}

void Component_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                int32_t)
{
    if (GameObject* gameObject = ComponentSelf(self).GetGameObjectPtr())
        BroadcastMessageToGameObject(*gameObject, ScriptingStringToCoreString(methodName).c_str(), value);
}

// Behaviour and ScriptableObject -------------------------------------------------------------

ScriptingBool Behaviour_get_enabled(ScriptingObjectPtr self)
{
    // Self is resolved as a Component, and the state is read and set through that base class.
    return ComponentSelf(self).GetEnabled();
}

void Behaviour_set_enabled(ScriptingObjectPtr self, ScriptingBool enabled)
{
    ComponentSelf(self).SetEnabled(enabled != 0);
}

// Enabled on a game object active in the hierarchy.
ScriptingBool Behaviour_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    Component& component = ComponentSelf(self);
    // The type check comes first because the cast is unchecked; a component that is not a
    // Behaviour gives false. Being added to the manager stands in for both conditions, so neither
    // is computed here.
    return component.IsDerivedFrom(Behaviour::s_ClassTypeRecord) && static_cast<Behaviour&>(component).IsAddedToManager();
}

void ScriptableObject_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    // The managed object already exists and only gets its native side here, so there is nothing to
    // return. CreateInstanceFromType starts from a type and returns the new object.
    CreateScriptableObjectConstructedWithNew(self);
}

ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type, true);
}
}

// The class named here is the managed one, which is why members implemented through ComponentSelf
// are still listed under Behaviour.
FENRA_INTERNAL_CALL(Component, get_transform)
FENRA_INTERNAL_CALL(Component, get_gameObject)
FENRA_INTERNAL_CALL(Component, GetComponentFastPath)
FENRA_INTERNAL_CALL(Component, GetComponentsForListInternal)
FENRA_INTERNAL_CALL(Component, SendMessage)
FENRA_INTERNAL_CALL(Component, BroadcastMessage)
FENRA_INTERNAL_CALL(Behaviour, get_enabled)
FENRA_INTERNAL_CALL(Behaviour, set_enabled)
FENRA_INTERNAL_CALL(Behaviour, get_isActiveAndEnabled)
FENRA_INTERNAL_CALL(ScriptableObject, Internal_CreateScriptableObject)
FENRA_INTERNAL_CALL(ScriptableObject, CreateInstanceFromType)
