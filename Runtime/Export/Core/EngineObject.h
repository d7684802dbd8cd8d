#pragma once

// FenraEngine.Object, the managed base of every engine object. Its one field
// is the cached pointer of the native object, written only by native code:
// set when the native object is created for or bound to this object, zeroed
// when it is destroyed. An object whose pointer is zero counts as null for
// op_Equality, op_Implicit and Equals, although the reference exists.
//
// C++ cannot overload == on pointers: managed "a == b" is op_Equality(a, b),
// "if (a)" is op_Implicit(a); a raw pointer test sees destroyed objects as live.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine
{
class Transform;

// FenraEngine.HideFlags: the native object keeps seven of the bits.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

class Object : public orrery::Object
{
public:
    orrery::String* get_name();
    void set_name(orrery::String* name);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags flags);
    // "name (class)", made by the native side.
    orrery::String* ToString() override;
    // 0 for an object without native object; else read from native memory.
    int32_t GetInstanceID();
    bool Equals(orrery::Object* other) override;

    static bool op_Equality(Object* lhs, Object* rhs) { return CompareObjects(lhs, rhs); }
    static bool op_Inequality(Object* lhs, Object* rhs) { return !CompareObjects(lhs, rhs); }
    static bool op_Implicit(Object* exists) { return !CompareObjects(exists, nullptr); }

    // ArgumentException for a null source or a scriptable object (ApiTexts.h).
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    // Without parent (a null or destroyed one) the source is not checked here.
    static Object* Instantiate(Object* original, Transform* parent, bool worldPositionStays);
    template<class T>
    static T* Instantiate(T* original)
    {
        CheckNullArgument(original, texts::kInstantiateNullSource);
        return orrery::Cast<T>(Internal_CloneSingle(original));
    }
    template<class T>
    static T* Instantiate(T* original, Transform* parent)
    {
        return Instantiate<T>(original, parent, false);
    }
    template<class T>
    static T* Instantiate(T* original, Transform* parent, bool worldPositionStays)
    {
        return orrery::Cast<T>(Instantiate(static_cast<Object*>(original), parent, worldPositionStays));
    }
    template<class T>
    static T* Instantiate(T* original, Vector3 position, Quaternion rotation)
    {
        return orrery::Cast<T>(Instantiate(static_cast<Object*>(original), position, rotation));
    }

    static void Destroy(Object* obj, float t);
    static void Destroy(Object* obj) { Destroy(obj, 0.0f); }
    static void DestroyObject(Object* obj, float t);
    static void DestroyObject(Object* obj) { DestroyObject(obj, 0.0f); }
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* obj) { DestroyImmediate(obj, false); }
    static void DontDestroyOnLoad(Object* target);

    // `type` is a System.Type; null when the native side refuses it.
    static orrery::ArrayOf<Object*>* FindObjectsOfType(orrery::ReflectionType* type);
    static Object* FindObjectOfType(orrery::ReflectionType* type);
    template<class T>
    static T* FindObjectOfType()
    {
        return orrery::Cast<T>(FindObjectOfType(SystemTypeOf<T>()));
    }
    template<class T>
    static orrery::ArrayOf<T*>* FindObjectsOfType()
    {
        return ConvertObjects<T>(FindObjectsOfType(SystemTypeOf<T>()));
    }

    void* GetCachedPtr() const { return m_CachedPtr; }

    void* m_CachedPtr;

private:
    // Inline: scripts test objects against null in every frame.
    static bool CompareObjects(Object* lhs, Object* rhs)
    {
        if (lhs == nullptr && rhs == nullptr)
            return true;
        if (lhs == nullptr)
            return !HasNativeObject(rhs);
        if (rhs == nullptr)
            return !HasNativeObject(lhs);
        return lhs == rhs;
    }
    static bool HasNativeObject(Object* obj) { return orrery::NullCheck(obj)->m_CachedPtr != nullptr; }
    static void CheckNullArgument(orrery::Object* argument, const char* message);
    static Object* Internal_CloneSingle(Object* data);
    static Object* Internal_CloneSingleWithParent(Object* data, Transform* parent, bool worldPositionStays);
    static Object* Internal_InstantiateSingle(Object* data, Vector3 position, Quaternion rotation);
    static int32_t GetOffsetOfInstanceIDInCPlusPlusObject();
    template<class T>
    static orrery::ArrayOf<T*>* ConvertObjects(orrery::ArrayOf<Object*>* objects)
    {
        if (objects == nullptr)
            return nullptr;
        auto* result = orrery::ArrayOf<T*>::New(objects->GetLength());
        for (int32_t i = 0; i < objects->GetLength(); ++i)
            (*result)[i] = orrery::Cast<T>((*objects)[i]);
        return result;
    }

    static inline int32_t s_OffsetOfInstanceIDInCPlusPlusObject = -1;
};

// The object a script whose class could not be loaded is seen as.
class FailedToLoadScriptObject : public Object
{
};

// Declared with their members in Component.h, GameObject.h and ScriptableObject.h.
class Component;
class GameObject;
class ScriptableObject;
}
