#pragma once

// FenraEngine.GameObject: a named node of the scene that carries components.
// It adds no managed field: all of its state is native. A managed
// construction (orrery::New, then Construct) makes and binds its native game
// object, with a transform, before Construct returns.

#include <cstdint>

#include "Runtime/Export/Core/Component.h"

namespace FenraEngine
{
class GameObject : public Object
{
public:
    // Named "New Game Object" for a null name.
    void Construct(orrery::String* name);
    void Construct() { Construct(nullptr); }
    // Adds the types in array order; a null array raises NullReferenceException
    // after the game object was made.
    void Construct(orrery::String* name, orrery::ArrayOf<orrery::ReflectionType*>* components);

    Transform* get_transform();
    GameObject* get_gameObject() { return this; }
    int32_t get_layer();
    // Outside 0 to 31: logged natively, the layer stays.
    void set_layer(int32_t layer);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    // The player keeps no static flag.
    void set_isStatic(bool value);
    orrery::String* get_tag();
    void set_tag(orrery::String* tag);
    bool CompareTag(orrery::String* tag);
    static GameObject* FindGameObjectWithTag(orrery::String* tag);
    // A name or a "/"-separated path.
    static GameObject* Find(orrery::String* name);

    // Null when the engine refuses the type (logged natively).
    Component* AddComponent(orrery::ReflectionType* componentType);
    Component* GetComponent(orrery::ReflectionType* type);
    Component* GetComponentInChildren(orrery::ReflectionType* type, bool includeInactive);
    Component* GetComponentInParent(orrery::ReflectionType* type);
    orrery::ArrayOf<Component*>* GetComponents(orrery::ReflectionType* type);
    orrery::ArrayOf<Component*>* GetComponentsInChildren(orrery::ReflectionType* type, bool includeInactive);

    void SendMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options);
    void SendMessage(orrery::String* methodName, orrery::Object* value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(orrery::String* methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void SendMessage(orrery::String* methodName, SendMessageOptions options) { SendMessage(methodName, nullptr, options); }
    void BroadcastMessage(orrery::String* methodName, orrery::Object* value, SendMessageOptions options);
    void BroadcastMessage(orrery::String* methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }

    // The result cell is returned as it was written, without a type check.
    template<class T>
    T* GetComponent()
    {
        ComponentFastPathRecord record;
        GetComponentFastPath(SystemTypeOf<T>(), record.EndMarker());
        return static_cast<T*>(record.Result());
    }
    template<class T>
    T* GetComponentInChildren()
    {
        return GetComponentInChildren<T>(false);
    }
    template<class T>
    T* GetComponentInChildren(bool includeInactive)
    {
        return orrery::Cast<T>(GetComponentInChildren(SystemTypeOf<T>(), includeInactive));
    }
    template<class T>
    T* GetComponentInParent()
    {
        return orrery::Cast<T>(GetComponentInParent(SystemTypeOf<T>()));
    }
    template<class T>
    orrery::ArrayOf<T*>* GetComponents()
    {
        return CastArray<T>(GetComponentsInternal(SystemTypeOf<T>(), true, false, true, false, nullptr));
    }
    template<class T>
    orrery::ArrayOf<T*>* GetComponentsInChildren()
    {
        return GetComponentsInChildren<T>(false);
    }
    template<class T>
    orrery::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive)
    {
        return CastArray<T>(
            GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false, nullptr));
    }
    // The list forms replace the list's content with the matches.
    template<class T>
    void GetComponents(orrery::List<T*>* results)
    {
        GetComponentsInternal(SystemTypeOf<T>(), false, false, true, false, results);
    }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, orrery::List<T*>* results)
    {
        GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false, results);
    }
    template<class T>
    void GetComponentsInParent(bool includeInactive, orrery::List<T*>* results)
    {
        GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, true, results);
    }
    // Null, without exception, when the engine refuses T or makes something else.
    template<class T>
    T* AddComponent()
    {
        Component* added = AddComponent(SystemTypeOf<T>());
        return IsInstanceOf(added, orrery::ClassOf<T>()) ? static_cast<T*>(added) : nullptr;
    }

private:
    template<class T>
    static orrery::ArrayOf<T*>* CastArray(orrery::Array* components)
    {
        return orrery::Cast<orrery::ArrayOf<T*>>(components);
    }
    static bool IsInstanceOf(orrery::Object* object, orrery::Class* klass);
    void Internal_CreateGameObject(orrery::String* name);
    void GetComponentFastPath(orrery::ReflectionType* type, void* endMarker);
    // The flags in order: result array typed as the searched type, recursive,
    // include inactive, towards the root; then the list to fill, or null for a new array.
    orrery::Array* GetComponentsInternal(orrery::ReflectionType* type, bool useSearchTypeAsArrayType, bool recursive,
                                         bool includeInactive, bool searchAncestors, orrery::Object* resultList);
};

template<class T>
T* Component::GetComponentInChildren()
{
    return GetComponentInChildren<T>(false);
}

template<class T>
T* Component::GetComponentInChildren(bool includeInactive)
{
    return orrery::NullCheck(get_gameObject())->GetComponentInChildren<T>(includeInactive);
}

template<class T>
T* Component::GetComponentInParent()
{
    return orrery::NullCheck(get_gameObject())->GetComponentInParent<T>();
}

template<class T>
orrery::ArrayOf<T*>* Component::GetComponents()
{
    return orrery::NullCheck(get_gameObject())->GetComponents<T>();
}

template<class T>
orrery::ArrayOf<T*>* Component::GetComponentsInChildren()
{
    return GetComponentsInChildren<T>(false);
}

template<class T>
orrery::ArrayOf<T*>* Component::GetComponentsInChildren(bool includeInactive)
{
    return orrery::NullCheck(get_gameObject())->GetComponentsInChildren<T>(includeInactive);
}

template<class T>
void Component::GetComponentsInChildren(bool includeInactive, orrery::List<T*>* results)
{
    orrery::NullCheck(get_gameObject())->GetComponentsInChildren<T>(includeInactive, results);
}

template<class T>
void Component::GetComponentsInParent(bool includeInactive, orrery::List<T*>* results)
{
    orrery::NullCheck(get_gameObject())->GetComponentsInParent<T>(includeInactive, results);
}
}
