#pragma once

// FenraEngine.Component, anything attached to a game object, and
// FenraEngine.Behaviour, a component that can be enabled and disabled. Neither
// adds a managed field: all of their state is native. The queries and the
// messages act on the component's game object.
//
// Generic queries take the component or script class T. GetComponent<T> finds
// its result without managed allocation: the native side writes it into a
// two-cell record on the caller's stack.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
// Carried to the native side, which does not consult it: a message without
// receiver is silent either way.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// The two-cell record of GetComponent<T> on the caller's stack: the address
// of the end marker goes to the native side, which writes the found
// component (or null) into the cell before it.
struct ComponentFastPathRecord
{
    Object* cells[2] = {nullptr, nullptr};
    void* EndMarker() { return &cells[1]; }
    Object* Result() const { return cells[0]; }
};

class Component : public Object
{
public:
    // FenraException when the component is not attached to a game object.
    Transform* get_transform();
    GameObject* get_gameObject();

    Component* GetComponent(orrery::ReflectionType* type);
    Component* GetComponentInChildren(orrery::ReflectionType* type, bool includeInactive);
    orrery::ArrayOf<Component*>* GetComponentsInChildren(orrery::ReflectionType* type)
    {
        return GetComponentsInChildren(type, false);
    }
    orrery::ArrayOf<Component*>* GetComponentsInChildren(orrery::ReflectionType* type, bool includeInactive);
    Component* GetComponentInParent(orrery::ReflectionType* type);
    // Replaces the list's content with the matches on this game object.
    void GetComponents(orrery::ReflectionType* type, orrery::List<Component*>* results);

    orrery::String* get_tag();
    void set_tag(orrery::String* tag);
    bool CompareTag(orrery::String* tag);

    void SendMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options);
    void SendMessage(orrery::String* methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void SendMessage(orrery::String* methodName, SendMessageOptions options) { SendMessage(methodName, nullptr, options); }
    void BroadcastMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options);
    void BroadcastMessage(orrery::String* methodName, orrery::Object* value)
    {
        BroadcastMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(orrery::String* methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(orrery::String* methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }

    // The result cell is returned as it was written, without a type check.
    template<class T>
    T* GetComponent()
    {
        ComponentFastPathRecord record;
        GetComponentFastPath(SystemTypeOf<T>(), record.EndMarker());
        return static_cast<T*>(record.Result());
    }
    // The forms below, but for GetComponents<T> (list), go through the game object (GameObject.h).
    template<class T>
    T* GetComponentInChildren();
    template<class T>
    T* GetComponentInChildren(bool includeInactive);
    template<class T>
    T* GetComponentInParent();
    template<class T>
    orrery::ArrayOf<T*>* GetComponents();
    template<class T>
    orrery::ArrayOf<T*>* GetComponentsInChildren();
    template<class T>
    orrery::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive);
    template<class T>
    void GetComponents(orrery::List<T*>* results)
    {
        GetComponentsForListInternal(SystemTypeOf<T>(), results);
    }
    template<class T>
    void GetComponentsInChildren(orrery::List<T*>* results)
    {
        GetComponentsInChildren<T>(false, results);
    }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, orrery::List<T*>* results);
    template<class T>
    void GetComponentsInParent(bool includeInactive, orrery::List<T*>* results);

private:
    void GetComponentFastPath(orrery::ReflectionType* type, void* endMarker);
    void GetComponentsForListInternal(orrery::ReflectionType* type, orrery::Object* results);
};

class Behaviour : public Component
{
public:
    bool get_enabled();
    void set_enabled(bool enabled);
    // Enabled on a game object active in the hierarchy.
    bool get_isActiveAndEnabled();
};
}
