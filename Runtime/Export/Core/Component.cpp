/*
 * Forwards component queries, tags, messages and the enabled state to the engine's native side.
 * Type queries and tag calls first fetch the game object and run there, while the list query and
 * the messages hand the component itself to an internal call. Each internal call is named by a
 * managed signature and kept in a function-local static, built on the first use.
 */
#include "Runtime/Export/Core/Component.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/GameObject.h"

namespace FenraEngine
{
namespace
{
GameObject& GameObjectOf(Component* component)
{
    // The check stands between the native result and the reference, so the forwarding methods
    // below can use the game object without testing for null themselves.
    return *orrery::NullCheck(component->get_gameObject());
}
}

// Component --------------------------------------------------------------------------

Transform* Component::get_transform()
{
    static orrery::InternalCall<Transform*(Component*)> s_Call("FenraEngine.Component::get_transform()");
    return s_Call(this);
}

GameObject* Component::get_gameObject()
{
    static orrery::InternalCall<GameObject*(Component*)> s_Call("FenraEngine.Component::get_gameObject()");
    return s_Call(this);
}

Component* Component::GetComponent(orrery::ReflectionType* type)
{
    return GameObjectOf(this).GetComponent(type);
}

Component* Component::GetComponentInChildren(orrery::ReflectionType* type, bool includeInactive)
{
    return GameObjectOf(this).GetComponentInChildren(type, includeInactive);
}

orrery::ArrayOf<Component*>* Component::GetComponentsInChildren(orrery::ReflectionType* type, bool includeInactive)
{
    return GameObjectOf(this).GetComponentsInChildren(type, includeInactive);
}

Component* Component::GetComponentInParent(orrery::ReflectionType* type)
{
    return GameObjectOf(this).GetComponentInParent(type);
}

void Component::GetComponents(orrery::ReflectionType* type, orrery::List<Component*>* results)
{
    // Unlike the other type queries, this one does not go through GameObjectOf. The list travels
    // as a plain object, which lets the generic list form in the header share the same internal
    // call for any element type.
    GetComponentsForListInternal(type, results);
}

orrery::String* Component::get_tag()
{
    return GameObjectOf(this).get_tag();
}

void Component::set_tag(orrery::String* tag)
{
    GameObjectOf(this).set_tag(tag);
}

bool Component::CompareTag(orrery::String* tag)
{
    return GameObjectOf(this).CompareTag(tag);
}

void Component::SendMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options)
{
    static orrery::InternalCall<void(Component*, orrery::String*, orrery::Object*, int32_t)> s_Call(
        "FenraEngine.Component::SendMessage(System.String,System.Object,FenraEngine.SendMessageOptions)");
    // The enum crosses as its 32-bit underlying value, matching the int32_t in the call's C++
    // signature.
    s_Call(this, methodName, value, static_cast<int32_t>(options));
}

void Component::BroadcastMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options)
{
    static orrery::InternalCall<void(Component*, orrery::String*, orrery::Object*, int32_t)> s_Call(
        "FenraEngine.Component::BroadcastMessage(System.String,System.Object,FenraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, static_cast<int32_t>(options));
}

void Component::GetComponentsForListInternal(orrery::ReflectionType* type, orrery::Object* results)
{
    static orrery::InternalCall<void(Component*, orrery::ReflectionType*, orrery::Object*)> s_Call(
        "FenraEngine.Component::GetComponentsForListInternal(System.Type,System.Object)");
    s_Call(this, type, results);
}

// Behaviour --------------------------------------------------------------------------

bool Behaviour::get_enabled()
{
    static orrery::InternalCall<int32_t(Behaviour*)> s_Call("FenraEngine.Behaviour::get_enabled()");
    // Booleans cross the boundary as int32_t; the comparison makes any non-zero answer true.
    return s_Call(this) != 0;
}

void Behaviour::set_enabled(bool enabled)
{
    static orrery::InternalCall<void(Behaviour*, int32_t)> s_Call("FenraEngine.Behaviour::set_enabled(System.Boolean)");
    // Sends exactly 1 or 0, the reverse of the getter's conversion.
    s_Call(this, enabled ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    static orrery::InternalCall<int32_t(Behaviour*)> s_Call("FenraEngine.Behaviour::get_isActiveAndEnabled()");
    return s_Call(this) != 0;
}
}
