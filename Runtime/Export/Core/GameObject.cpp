#include "Runtime/Export/Core/GameObject.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
// Creation and components ------------------------------------------------------------------

void GameObject::Construct(orrery::String* name)
{
    Internal_CreateGameObject(name);
}

void GameObject::Construct(orrery::String* name, orrery::ArrayOf<orrery::ReflectionType*>* components)
{
    Internal_CreateGameObject(name);
    for (orrery::ReflectionType* type : *orrery::NullCheck(components))
        AddComponent(type);
}

void GameObject::Internal_CreateGameObject(orrery::String* name)
{
    static orrery::InternalCall<void(GameObject*, orrery::String*)> s_Call(
        "FenraEngine.GameObject::Internal_CreateGameObject(FenraEngine.GameObject,System.String)");
    s_Call(this, name);
}

Component* GameObject::AddComponent(orrery::ReflectionType* componentType)
{
    static orrery::InternalCall<Component*(GameObject*, orrery::ReflectionType*)> s_Call(
        "FenraEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    return s_Call(this, componentType);
}

bool GameObject::IsInstanceOf(orrery::Object* object, orrery::Class* klass)
{
    return object != nullptr && orrery_api_class_derives_from(object->GetClass(), klass, true);
}

Transform* GameObject::get_transform()
{
    static orrery::InternalCall<Transform*(GameObject*)> s_Call("FenraEngine.GameObject::get_transform()");
    return s_Call(this);
}

// Queries ----------------------------------------------------------------------------------

Component* GameObject::GetComponent(orrery::ReflectionType* type)
{
    static orrery::InternalCall<Component*(GameObject*, orrery::ReflectionType*)> s_Call(
        "FenraEngine.GameObject::GetComponent(System.Type)");
    return s_Call(this, type);
}

Component* GameObject::GetComponentInChildren(orrery::ReflectionType* type, bool includeInactive)
{
    static orrery::InternalCall<Component*(GameObject*, orrery::ReflectionType*, int32_t)> s_Call(
        "FenraEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)");
    return s_Call(this, type, includeInactive ? 1 : 0);
}

Component* GameObject::GetComponentInParent(orrery::ReflectionType* type)
{
    static orrery::InternalCall<Component*(GameObject*, orrery::ReflectionType*)> s_Call(
        "FenraEngine.GameObject::GetComponentInParent(System.Type)");
    return s_Call(this, type);
}

orrery::ArrayOf<Component*>* GameObject::GetComponents(orrery::ReflectionType* type)
{
    return CastArray<Component>(GetComponentsInternal(type, false, false, true, false, nullptr));
}

orrery::ArrayOf<Component*>* GameObject::GetComponentsInChildren(orrery::ReflectionType* type, bool includeInactive)
{
    return CastArray<Component>(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

orrery::Array* GameObject::GetComponentsInternal(orrery::ReflectionType* type, bool useSearchTypeAsArrayType,
                                                 bool recursive, bool includeInactive, bool searchAncestors,
                                                 orrery::Object* resultList)
{
    static orrery::InternalCall<orrery::Array*(GameObject*, orrery::ReflectionType*, int32_t, int32_t, int32_t, int32_t,
                                               orrery::Object*)>
        s_Call("FenraEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
               "System.Boolean,System.Object)");
    return s_Call(this, type, useSearchTypeAsArrayType ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0,
                  searchAncestors ? 1 : 0, resultList);
}

// Layer, activity and tags ------------------------------------------------------------------

int32_t GameObject::get_layer()
{
    static orrery::InternalCall<int32_t(GameObject*)> s_Call("FenraEngine.GameObject::get_layer()");
    return s_Call(this);
}

void GameObject::set_layer(int32_t layer)
{
    static orrery::InternalCall<void(GameObject*, int32_t)> s_Call("FenraEngine.GameObject::set_layer(System.Int32)");
    s_Call(this, layer);
}

void GameObject::SetActive(bool value)
{
    static orrery::InternalCall<void(GameObject*, int32_t)> s_Call("FenraEngine.GameObject::SetActive(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

bool GameObject::get_activeSelf()
{
    static orrery::InternalCall<int32_t(GameObject*)> s_Call("FenraEngine.GameObject::get_activeSelf()");
    return s_Call(this) != 0;
}

bool GameObject::get_activeInHierarchy()
{
    static orrery::InternalCall<int32_t(GameObject*)> s_Call("FenraEngine.GameObject::get_activeInHierarchy()");
    return s_Call(this) != 0;
}

void GameObject::set_isStatic(bool value)
{
    static orrery::InternalCall<void(GameObject*, int32_t)> s_Call("FenraEngine.GameObject::set_isStatic(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

orrery::String* GameObject::get_tag()
{
    static orrery::InternalCall<orrery::String*(GameObject*)> s_Call("FenraEngine.GameObject::get_tag()");
    return s_Call(this);
}

void GameObject::set_tag(orrery::String* tag)
{
    static orrery::InternalCall<void(GameObject*, orrery::String*)> s_Call("FenraEngine.GameObject::set_tag(System.String)");
    s_Call(this, tag);
}

bool GameObject::CompareTag(orrery::String* tag)
{
    static orrery::InternalCall<int32_t(GameObject*, orrery::String*)> s_Call(
        "FenraEngine.GameObject::CompareTag(System.String)");
    return s_Call(this, tag) != 0;
}

GameObject* GameObject::FindGameObjectWithTag(orrery::String* tag)
{
    static orrery::InternalCall<GameObject*(orrery::String*)> s_Call(
        "FenraEngine.GameObject::FindGameObjectWithTag(System.String)");
    return s_Call(tag);
}

GameObject* GameObject::Find(orrery::String* name)
{
    static orrery::InternalCall<GameObject*(orrery::String*)> s_Call("FenraEngine.GameObject::Find(System.String)");
    return s_Call(name);
}

// Messages ---------------------------------------------------------------------------------

void GameObject::SendMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options)
{
    static orrery::InternalCall<void(GameObject*, orrery::String*, orrery::Object*, int32_t)> s_Call(
        "FenraEngine.GameObject::SendMessage(System.String,System.Object,FenraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options)
{
    static orrery::InternalCall<void(GameObject*, orrery::String*, orrery::Object*, int32_t)> s_Call(
        "FenraEngine.GameObject::BroadcastMessage(System.String,System.Object,FenraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, static_cast<int32_t>(options));
}
}
