/*
 * Carries the engine object API over to native internal calls, keeping in C++ just the argument
 * checks, the comparison entry and the instance id read. A wrapper holds its InternalCall in a
 * function-local static, built once when that wrapper first runs, and names the managed signature
 * it stands for. Enums and booleans cross as int32_t, and vectors by address. The public
 * Instantiate overloads check their arguments and then pick one of the private Internal_ wrappers.
 */
#include "Runtime/Export/Core/EngineObject.h"

#include <cstring>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraEngine
{
orrery::String* Object::get_name()
{
    static orrery::InternalCall<orrery::String*(Object*)> s_Call("FenraEngine.Object::get_name()");
    return s_Call(this);
}

void Object::set_name(orrery::String* name)
{
    static orrery::InternalCall<void(Object*, orrery::String*)> s_Call("FenraEngine.Object::set_name(System.String)");
    s_Call(this, name);
}

HideFlags Object::get_hideFlags()
{
    static orrery::InternalCall<int32_t(Object*)> s_Call("FenraEngine.Object::get_hideFlags()");
    return static_cast<HideFlags>(s_Call(this));
}

void Object::set_hideFlags(HideFlags flags)
{
    static orrery::InternalCall<void(Object*, int32_t)> s_Call(
        "FenraEngine.Object::set_hideFlags(FenraEngine.HideFlags)");
    s_Call(this, static_cast<int32_t>(flags));
}

orrery::String* Object::ToString()
{
    static orrery::InternalCall<orrery::String*(Object*)> s_Call("FenraEngine.Object::ToString()");
    return s_Call(this);
}

// Reads the id straight out of the native object, so once the offset is known no internal call is
// made. With a cached pointer of 0x1000 and an offset of 8, the four bytes at 0x1008 are the id.
int32_t Object::GetInstanceID()
{
    // Has to come before the read: with a zero pointer the offset alone would be used as an
    // address.
    if (m_CachedPtr == nullptr)
        return 0;
    // -1 means the offset has not been asked for yet; one value serves all objects.
    if (s_OffsetOfInstanceIDInCPlusPlusObject == -1)
        s_OffsetOfInstanceIDInCPlusPlusObject = GetOffsetOfInstanceIDInCPlusPlusObject();
    int32_t instanceID;
    std::memcpy(&instanceID, static_cast<const char*>(m_CachedPtr) + s_OffsetOfInstanceIDInCPlusPlusObject,
                sizeof instanceID);
    return instanceID;
}

bool Object::Equals(orrery::Object* other)
{
    Object* engineObject = nullptr;
    // The ancestor test must precede the static_cast, which checks nothing itself. A null argument
    // leaves engineObject null and goes on to the comparison.
    if (other != nullptr && orrery_api_class_has_ancestor(other->GetClass(), orrery::ClassOf<Object>()))
        engineObject = static_cast<Object*>(other);
    // A reference that is no engine object never equals one.
    if (other != nullptr && engineObject == nullptr)
        return false;
    // Called on a destroyed object with null, this gives true; two different destroyed objects are
    // still unequal, since both references exist and differ.
    return CompareObjects(this, engineObject);
}

// A raw pointer test: a destroyed object passes, because its reference still exists.
void Object::CheckNullArgument(orrery::Object* argument, const char* message)
{
    if (argument == nullptr)
        orrery::ThrowNew<orrery::ArgumentException>(message);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    // Must stay first, as the next test calls GetClass on the source.
    CheckNullArgument(original, texts::kInstantiateNullSource);
    if (orrery_api_class_has_ancestor(original->GetClass(), orrery::ClassOf<ScriptableObject>()))
        orrery::ThrowNew<orrery::ArgumentException>(texts::kInstantiateScriptableObject);
    return Internal_InstantiateSingle(original, position, rotation);
}

Object* Object::Instantiate(Object* original, Transform* parent, bool worldPositionStays)
{
    // op_Equality also catches a destroyed parent. On this path worldPositionStays is dropped.
    if (op_Equality(parent, nullptr))
        return Internal_CloneSingle(original);
    CheckNullArgument(original, texts::kInstantiateNullSource);
    return Internal_CloneSingleWithParent(original, parent, worldPositionStays);
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static orrery::InternalCall<Object*(Object*)> s_Call("FenraEngine.Object::Internal_CloneSingle(FenraEngine.Object)");
    return s_Call(data);
}

Object* Object::Internal_CloneSingleWithParent(Object* data, Transform* parent, bool worldPositionStays)
{
    static orrery::InternalCall<Object*(Object*, Transform*, int32_t)> s_Call(
        "FenraEngine.Object::Internal_CloneSingleWithParent(FenraEngine.Object,FenraEngine.Transform,System.Boolean)");
    return s_Call(data, parent, worldPositionStays ? 1 : 0);
}

Object* Object::Internal_InstantiateSingle(Object* data, Vector3 position, Quaternion rotation)
{
    static orrery::InternalCall<Object*(Object*, const Vector3*, const Quaternion*)> s_Call(
        "FenraEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(FenraEngine.Object,FenraEngine.Vector3&,"
        "FenraEngine.Quaternion&)");
    // The addresses are those of this function's own by-value parameters, valid only until it
    // returns.
    return s_Call(data, &position, &rotation);
}

int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()");
    return s_Call();
}

void Object::Destroy(Object* obj, float t)
{
    static orrery::InternalCall<void(Object*, float)> s_Call("FenraEngine.Object::Destroy(FenraEngine.Object,System.Single)");
    s_Call(obj, t);
}

void Object::DestroyObject(Object* obj, float t)
{
    static orrery::InternalCall<void(Object*, float)> s_Call(
        "FenraEngine.Object::DestroyObject(FenraEngine.Object,System.Single)");
    s_Call(obj, t);
}

void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    static orrery::InternalCall<void(Object*, int32_t)> s_Call(
        "FenraEngine.Object::DestroyImmediate(FenraEngine.Object,System.Boolean)");
    s_Call(obj, allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static orrery::InternalCall<void(Object*)> s_Call("FenraEngine.Object::DontDestroyOnLoad(FenraEngine.Object)");
    s_Call(target);
}

orrery::ArrayOf<Object*>* Object::FindObjectsOfType(orrery::ReflectionType* type)
{
    static orrery::InternalCall<orrery::Array*(orrery::ReflectionType*)> s_Call(
        "FenraEngine.Object::FindObjectsOfType(System.Type)");
    // The call returns an untyped array, viewed here as one of Object. A null stays null, and
    // ConvertObjects tests for it before the typed overload copies the elements.
    return orrery::ReferenceAs<orrery::ArrayOf<Object*>>(s_Call(type));
}

// The first element of FindObjectsOfType, searched for without making the array.
Object* Object::FindObjectOfType(orrery::ReflectionType* type)
{
    static orrery::InternalCall<Object*(orrery::ReflectionType*)> s_Call(
        "FenraEngine.Object::Internal_FindObjectOfType(System.Type)");
    return s_Call(type);
}
}
