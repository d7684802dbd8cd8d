#include "Runtime/Export/Core/EngineObject.h"

#include <cstring>
#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
namespace
{
// The offset of the instance id in native objects, -1 until first asked.
int32_t s_OffsetOfInstanceIDInCPlusPlusObject = -1;

std::string FullName(orrery::Class* klass)
{
    const char* namespaceName = orrery_api_class_namespace(klass);
    std::string name = namespaceName != nullptr && namespaceName[0] != '\0' ? std::string(namespaceName) + "." : "";
    return name + orrery_api_class_name(klass);
}

// The class that Instantiate with a position and rotation refuses.
bool IsScriptableObject(orrery::Class* klass)
{
    for (; klass != nullptr; klass = orrery_api_class_parent(klass))
    {
        if (std::strcmp(orrery_api_class_name(klass), "ScriptableObject") == 0 &&
            std::strcmp(orrery_api_class_namespace(klass), "FenraEngine") == 0)
            return true;
    }
    return false;
}
}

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

int32_t Object::get_hideFlags()
{
    static orrery::InternalCall<int32_t(Object*)> s_Call("FenraEngine.Object::get_hideFlags()");
    return s_Call(this);
}

void Object::set_hideFlags(int32_t flags)
{
    static orrery::InternalCall<void(Object*, int32_t)> s_Call("FenraEngine.Object::set_hideFlags(FenraEngine.HideFlags)");
    s_Call(this, flags);
}

orrery::String* Object::ToString()
{
    static orrery::InternalCall<orrery::String*(Object*)> s_Call("FenraEngine.Object::ToString()");
    return s_Call(this);
}

int32_t Object::GetInstanceID()
{
    if (m_CachedPtr == nullptr)
        return 0;
    if (s_OffsetOfInstanceIDInCPlusPlusObject == -1)
    {
        static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()");
        s_OffsetOfInstanceIDInCPlusPlusObject = s_Call();
    }
    int32_t instanceID;
    std::memcpy(&instanceID, static_cast<const char*>(m_CachedPtr) + s_OffsetOfInstanceIDInCPlusPlusObject,
                sizeof(instanceID));
    return instanceID;
}

bool Object::Equals(orrery::Object* other)
{
    const bool isEngineObject =
        other != nullptr && orrery_api_class_derives_from(other->GetClass(), orrery::ClassOf<Object>(), false);
    Object* engineObject = isEngineObject ? static_cast<Object*>(other) : nullptr;
    if (other != nullptr && !isEngineObject)
        return false;
    return CompareObjects(this, engineObject);
}

bool Object::HasNativeObject(Object* object)
{
    if (object == nullptr)
        orrery::ThrowNullReference();
    return object->m_CachedPtr != nullptr;
}

bool Object::CompareObjects(Object* lhs, Object* rhs)
{
    if (lhs == nullptr && rhs == nullptr)
        return true;
    if (rhs == nullptr)
        return !HasNativeObject(lhs);
    if (lhs == nullptr)
        return !HasNativeObject(rhs);
    return lhs == rhs;
}

void Object::CheckNullArgument(Object* argument, const char* message)
{
    if (argument == nullptr)
        orrery::ThrowNew<orrery::ArgumentException>(message);
}

void Object::CheckCast(orrery::Object* object, orrery::Class* klass)
{
    if (object == nullptr || orrery_api_class_derives_from(object->GetClass(), klass, true))
        return;
    const std::string message =
        "Unable to cast object of type '" + FullName(object->GetClass()) + "' to type '" + FullName(klass) + "'.";
    orrery::ThrowNew<orrery::InvalidCastException>(message.c_str());
}

orrery::Object* Object::TypeOf(orrery::Class* klass)
{
    return orrery_api_reflection_type_of(orrery_api_type_of_class(klass));
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static orrery::InternalCall<Object*(Object*)> s_Call("FenraEngine.Object::Internal_CloneSingle(FenraEngine.Object)");
    return s_Call(data);
}

Object* Object::Instantiate(Object* original, const Vector3& position, const Quaternion& rotation)
{
    CheckNullArgument(original, kInstantiateNullSourceMessage);
    if (IsScriptableObject(original->GetClass()))
        orrery::ThrowNew<orrery::ArgumentException>(kInstantiateRefusedClassMessage);
    static orrery::InternalCall<Object*(Object*, const Vector3*, const Quaternion*)> s_Call(
        "FenraEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(FenraEngine.Object,FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    const Vector3 positionCopy = position;
    const Quaternion rotationCopy = rotation;
    return s_Call(original, &positionCopy, &rotationCopy);
}

Object* Object::Instantiate(Object* original, Object* parent, bool worldPositionStays)
{
    if (op_Equality(parent, nullptr))
        return Internal_CloneSingle(original);
    CheckNullArgument(original, kInstantiateNullSourceMessage);
    static orrery::InternalCall<Object*(Object*, Object*, int32_t)> s_Call(
        "FenraEngine.Object::Internal_CloneSingleWithParent(FenraEngine.Object,FenraEngine.Transform,System.Boolean)");
    return s_Call(original, parent, worldPositionStays ? 1 : 0);
}

Object* Object::Instantiate(Object* original)
{
    CheckNullArgument(original, kInstantiateNullSourceMessage);
    return Internal_CloneSingle(original);
}

void Object::Destroy(Object* object, float t)
{
    static orrery::InternalCall<void(Object*, float)> s_Call("FenraEngine.Object::Destroy(FenraEngine.Object,System.Single)");
    s_Call(object, t);
}

void Object::DestroyObject(Object* object, float t)
{
    static orrery::InternalCall<void(Object*, float)> s_Call(
        "FenraEngine.Object::DestroyObject(FenraEngine.Object,System.Single)");
    s_Call(object, t);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    static orrery::InternalCall<void(Object*, int32_t)> s_Call(
        "FenraEngine.Object::DestroyImmediate(FenraEngine.Object,System.Boolean)");
    s_Call(object, allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static orrery::InternalCall<void(Object*)> s_Call("FenraEngine.Object::DontDestroyOnLoad(FenraEngine.Object)");
    s_Call(target);
}

orrery::ArrayOf<Object*>* Object::FindObjectsOfType(orrery::Object* type)
{
    static orrery::InternalCall<orrery::ArrayOf<Object*>*(orrery::Object*)> s_Call(
        "FenraEngine.Object::FindObjectsOfType(System.Type)");
    return s_Call(type);
}

Object* Object::FindObjectOfType(orrery::Object* type)
{
    orrery::ArrayOf<Object*>* objects = FindObjectsOfType(type);
    if (objects == nullptr)
        orrery::ThrowNullReference();
    return objects->GetLength() > 0 ? (*objects)[0] : nullptr;
}
}
