// Calls from native into managed code, and managed exceptions raised from native code.
#include <exception>
#include <vector>

#include "Platform/Orrery/ClassLibrary/AppDomain.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Platform/Orrery/ShadowStack.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace orrery
{
namespace
{
// Runs the invoker; a managed exception (or a stray native one, made managed) comes back in *exception.
Object* CallCatching(const Method* method, void* self, void** arguments, Object** exception)
{
    Object* raised = nullptr;
    try
    {
        MethodFrame frame(method, true);
        return method->invoker(method, self, arguments);
    }
    catch (const ManagedException& managed)
    {
        raised = managed.Get();
    }
    catch (const std::exception& native)
    {
        raised = MakeException(ClassOf<Exception>(), native.what());
    }
    catch (...)
    {
        raised = MakeException(ClassOf<Exception>(), "A native exception was raised in managed code.");
    }
    if (exception != nullptr)
    {
        *exception = raised;
        return nullptr;
    }
    RaiseUnhandledException(raised, false);
    ErrorString(("Orrery: an exception of " + ClassFullName(method->owner) + "::" + method->name +
                     " was raised with nobody to receive it")
                        .c_str());
    return nullptr;
}
}

Object* InvokeInterfaceMethod(const Method* method, void* self, void** arguments)
{
    Object* target = NullCheck(static_cast<Object*>(self));
    for (const auto& [interfaceMethod, implementation] : target->GetClass()->interfaceImplementations)
        if (interfaceMethod == method)
        {
            // A boxed value runs the value type's implementation on the value itself.
            void* implementationSelf = implementation->owner->IsValueType() ? UnboxAddress(target) : self;
            MethodFrame frame(implementation);
            return implementation->invoker(implementation, implementationSelf, arguments);
        }
    std::string name = ClassFullName(method->owner) + "::" + method->name;
    ThrowNew<MissingMethodException>(name.c_str());
}

Exception* MakeException(Class* exceptionClass, const char* message)
{
    // Exception fields written into another class's object would overwrite its own.
    if (!ClassDerivesFrom(exceptionClass, ClassOf<Exception>(), false))
    {
        ErrorString(("Orrery: " + (exceptionClass != nullptr ? ClassFullName(exceptionClass) : "a null class") +
                     " does not derive from System.Exception and cannot be made as an exception")
                        .c_str());
        return nullptr;
    }
    auto* exception = static_cast<Exception*>(AllocateObject(exceptionClass));
    if (exception != nullptr && message != nullptr)
        exception->m_Message = String::New(message);
    return exception;
}

namespace
{
template<class E>
E* MakeNamingParameter(std::string message, const char* parameterName)
{
    if (parameterName != nullptr && *parameterName != '\0')
        message += std::string("\nParameter name: ") + parameterName;
    auto* exception = static_cast<E*>(MakeException(ClassOf<E>(), message.c_str()));
    if (exception != nullptr && parameterName != nullptr)
        exception->m_ParamName = String::New(parameterName);
    return exception;
}
}

ArgumentNullException* MakeArgumentNullException(const char* parameterName)
{
    return MakeNamingParameter<ArgumentNullException>("Value cannot be null.", parameterName);
}

ArgumentException* MakeArgumentException(const char* message, const char* parameterName)
{
    return MakeNamingParameter<ArgumentException>(message != nullptr ? message : "", parameterName);
}
}

using namespace orrery;

OrreryObject* orrery_api_call_method(OrreryMethod* method, void* self, void** arguments, OrreryObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    return CallCatching(method, self, arguments, exception);
}

OrreryObject* orrery_api_call_method_with_object_args(OrreryMethod* method, void* self, OrreryArray* arguments,
                                                       OrreryObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    size_t count = method->parameters.size();
    if (static_cast<size_t>(orrery_api_array_count(arguments)) < count)
    {
        Object* error = MakeException(ClassOf<ArgumentException>(), "Parameter count mismatch.");
        if (exception != nullptr)
            *exception = error;
        return nullptr;
    }
    std::vector<void*> pointers(count);
    auto** objects = count != 0 ? static_cast<Object**>(arguments->GetData()) : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const Type* type = method->parameters[i];
        if (type->byRef)
            pointers[i] = &objects[i];
        else if (type->klass->IsValueType())
        {
            if (objects[i] == nullptr)
            {
                Object* error = MakeException(ClassOf<ArgumentException>(), "A value-type argument is null.");
                if (exception != nullptr)
                    *exception = error;
                return nullptr;
            }
            pointers[i] = UnboxAddress(objects[i]);
        }
        else
            pointers[i] = objects[i];
    }
    return CallCatching(method, self, pointers.data(), exception);
}

void orrery_api_run_default_constructor(OrreryObject* object, OrreryObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    if (const Method* constructor = FindMethodInHierarchy(object->GetClass(), ".ctor", 0))
        CallCatching(constructor, object, nullptr, exception);
}

OrreryObject* orrery_api_make_exception(OrreryImage* image, const char* namespaceName, const char* name,
                                        const char* message)
{
    Class* exceptionClass = FindClassInImage(image, namespaceName, name);
    if (exceptionClass == nullptr)
    {
        ErrorString((std::string("Orrery: exception class ") + (namespaceName ? namespaceName : "") + "." +
                     (name ? name : "") + " was not found")
                        .c_str());
        return nullptr;
    }
    return MakeException(exceptionClass, message);
}

OrreryObject* orrery_api_make_argument_null_exception(const char* parameterName)
{
    return MakeArgumentNullException(parameterName);
}

void orrery_api_throw(OrreryObject* exception)
{
    Throw(exception);
}
