/*
 * Converts between method objects and delegates by unwrapping the reflection objects and passing
 * the runtime's own class and method to the delegate code.
 */
#include "Runtime/Export/Core/InternalHelpers.h"

#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngineInternal
{
orrery::Delegate* MethodInfoExtensions::CreateDelegate(orrery::MethodInfo* method, orrery::ReflectionType* delegateType,
                                                       orrery::Object* target)
{
    // Type and method are null-checked, but the target is not, because DelegateFactory passes null
    // for static methods.
    return orrery::Delegate::Create(orrery_api_class_of_reflection_type(orrery::NullCheck(delegateType)), target,
                                    orrery::NullCheck(method)->GetMethod());
}

orrery::MethodInfo* DelegateExtensions::GetMethodInfo(orrery::Delegate* self)
{
    return orrery::MethodInfo::Of(orrery::NullCheck(self)->GetMethod());
}

orrery::Delegate* DelegateFactory::CreateDelegate(orrery::ReflectionType* type, orrery::MethodInfo* method)
{
    // The parameter order differs here: type comes first, method second.
    return MethodInfoExtensions::CreateDelegate(method, type, nullptr);
}
}
