#pragma once

// FenraEngine.Object: the managed base of every engine object. Its one field
// is the cached pointer to the native object, written by native code only;
// an object whose pointer is zero (never bound, or destroyed) compares equal
// to null although the managed reference exists.
//
// Choices of this API: Instantiate (source, position, rotation) refuses
// scriptable objects; the fixed ArgumentException texts are those below.

#include <cstdint>

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Quaternion.h"

namespace FenraEngine
{
inline constexpr const char* kInstantiateNullSourceMessage = "The Object you want to instantiate is null.";
inline constexpr const char* kInstantiateRefusedClassMessage =
    "Cannot instantiate a ScriptableObject with a position and rotation";

class Object : public orrery::Object
{
public:
    // The hide flags the player-connection singleton sets.
    static constexpr int32_t kHideFlagsPlayerConnection = 61;

    orrery::String* get_name();
    void set_name(orrery::String* name);
    int32_t get_hideFlags();
    void set_hideFlags(int32_t flags);
    orrery::String* ToString() override;
    // 0 without a native object; else read from native memory.
    int32_t GetInstanceID();
    // The identity hash of the managed object, the same before and after destruction.
    int32_t GetHashCode() override { return orrery::Object::GetHashCode(); }
    // Engine equality with engine objects; a non-engine object is never equal.
    bool Equals(orrery::Object* other) override;

    // ==, != and the conversion to bool.
    static bool op_Equality(Object* lhs, Object* rhs) { return CompareObjects(lhs, rhs); }
    static bool op_Inequality(Object* lhs, Object* rhs) { return !CompareObjects(lhs, rhs); }
    static bool op_Implicit(Object* exists) { return !CompareObjects(exists, nullptr); }

    static Object* Instantiate(Object* original, const Vector3& position, const Quaternion& rotation);
    // parent is a Transform; a null or destroyed parent clones without one.
    static Object* Instantiate(Object* original, Object* parent, bool worldPositionStays = false);
    static Object* Instantiate(Object* original);
    static void Destroy(Object* object, float t = 0.0f);
    static void DestroyObject(Object* object, float t = 0.0f);
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets = false);
    static void DontDestroyOnLoad(Object* target);
    static orrery::ArrayOf<Object*>* FindObjectsOfType(orrery::Object* type);
    static Object* FindObjectOfType(orrery::Object* type);

    template<typename T>
    static T* Instantiate(T* original)
    {
        CheckNullArgument(original, kInstantiateNullSourceMessage);
        return CastObject<T>(Internal_CloneSingle(original));
    }
    template<typename T>
    static T* Instantiate(T* original, Object* parent, bool worldPositionStays = false)
    {
        return CastObject<T>(Instantiate(static_cast<Object*>(original), parent, worldPositionStays));
    }
    template<typename T>
    static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation)
    {
        return CastObject<T>(Instantiate(static_cast<Object*>(original), position, rotation));
    }
    template<typename T>
    static T* FindObjectOfType()
    {
        return CastObject<T>(FindObjectOfType(TypeOf(orrery::ClassOf<T>())));
    }

    // Null stays null; an object not of class T raises InvalidCastException.
    template<typename T>
    static T* CastObject(orrery::Object* object)
    {
        CheckCast(object, orrery::ClassOf<T>());
        return static_cast<T*>(object);
    }

    void* GetCachedPtr() const { return m_CachedPtr; }
    // The System.Type of a class.
    static orrery::Object* TypeOf(orrery::Class* klass);

private:
    static bool CompareObjects(Object* lhs, Object* rhs);
    static bool HasNativeObject(Object* object);
    static void CheckNullArgument(Object* argument, const char* message);
    static void CheckCast(orrery::Object* object, orrery::Class* klass);
    static Object* Internal_CloneSingle(Object* data);

public:
    // The native object; written by native code only.
    void* m_CachedPtr;
};
}
