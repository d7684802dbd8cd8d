// Type.InvokeMember over the runtime's metadata.
#include <cstring>
#include <string>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"

namespace orrery
{
namespace
{
bool MatchesBinding(const Method& method, BindingFlags flags, bool inBase)
{
    const bool isStatic = (method.flags & kMethodStatic) != 0;
    if (!HasBinding(flags, isStatic ? BindingFlags::Static : BindingFlags::Instance))
        return false;
    const uint32_t access = method.flags & kMethodAccessMask;
    if (inBase && access == kMethodPrivate)
        return false;
    return HasBinding(flags, access == kMethodPublic ? BindingFlags::Public : BindingFlags::NonPublic);
}

bool TakesArgument(const Type& parameter, Object* argument)
{
    const Class* parameterClass = parameter.klass;
    if (argument == nullptr)
        return parameterClass->IsReferenceType();
    if (parameterClass->IsValueType())
        return argument->GetClass() == parameterClass;
    return ClassDerivesFrom(argument->GetClass(), parameterClass, true);
}

bool TakesArguments(const Method& method, ArrayOf<Object*>* args)
{
    const int32_t count = args != nullptr ? args->GetLength() : 0;
    if (method.parameters.size() != static_cast<size_t>(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!TakesArgument(*method.parameters[static_cast<size_t>(i)], (*args)[i]))
            return false;
    return true;
}

const Method* FindInvocable(const Class* klass, const std::string& name, BindingFlags flags, ArrayOf<Object*>* args)
{
    for (const Class* current = klass; current != nullptr; current = current->parent)
    {
        for (const Method& method : current->methods)
            if (name == method.name && MatchesBinding(method, flags, current != klass) && TakesArguments(method, args))
                return &method;
        if (HasBinding(flags, BindingFlags::DeclaredOnly))
            break;
    }
    return nullptr;
}
}

Object* ReflectionType::InvokeMember(String* name, BindingFlags invokeAttr, Object*, Object* target,
                                     ArrayOf<Object*>* args)
{
    if (name == nullptr)
        Throw(MakeArgumentNullException("name"));
    if (!HasBinding(invokeAttr, BindingFlags::InvokeMethod))
        ThrowNew<ArgumentException>("Only methods can be invoked: BindingFlags.InvokeMethod is required.");
    const Class* klass = GetType()->klass;
    const std::string methodName = name->ToUtf8();
    const Method* method = FindInvocable(klass, methodName, invokeAttr, args);
    if (method == nullptr)
        ThrowNew<MissingMethodException>(("Method '" + ClassFullName(klass) + "." + methodName + "' not found.").c_str());
    void* self = (method->flags & kMethodStatic) != 0 ? nullptr : NullCheck(target);
    if (self != nullptr && method->owner->IsValueType())
        self = UnboxAddress(target);
    Object* exception = nullptr;
    Object* result = orrery_api_call_method_with_object_args(const_cast<Method*>(method), self, args, &exception);
    if (exception != nullptr)
        Throw(exception);
    return result;
}
}
