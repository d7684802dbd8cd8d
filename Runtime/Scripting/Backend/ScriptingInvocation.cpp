#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include <cstring>

#include "Platform/Orrery/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingBridgeService.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Utilities/StringFormat.h"

bool ScriptingArguments::HasSlot(int32_t kind)
{
    switch (kind)
    {
        case kScriptingArgumentBool:
        case kScriptingArgumentInt:
        case kScriptingArgumentFloat:
        case kScriptingArgumentValue3:
        case kScriptingArgumentEnum:
        case kScriptingArgumentInt64:
        case kScriptingArgumentPointerValue:
        case kScriptingArgumentValue11:
            return true;
        default:
            return false;
    }
}

void* ScriptingArguments::AddWithSlot(ScriptingArgumentKind kind)
{
    if (m_Count == kMaxArguments)
    {
        m_Refused = true;
        return nullptr;
    }
    m_Values[m_Count] = 0;
    m_Pointers[m_Count] = &m_Values[m_Count];
    m_Kinds[m_Count] = kind;
    return &m_Values[m_Count++];
}

void ScriptingArguments::AddReference(ScriptingArgumentKind kind, void* pointer)
{
    if (m_Count == kMaxArguments)
    {
        m_Refused = true;
        return;
    }
    m_Pointers[m_Count] = pointer;
    m_Kinds[m_Count++] = kind;
}

namespace
{
template<typename T>
void Store(void* slot, T value)
{
    if (slot != nullptr)
        std::memcpy(slot, &value, sizeof(value));
}
}

void ScriptingArguments::AddBool(bool value)
{
    Store<uint8_t>(AddWithSlot(kScriptingArgumentBool), value ? 1 : 0);
}

void ScriptingArguments::AddInt(int32_t value)
{
    Store(AddWithSlot(kScriptingArgumentInt), value);
}

void ScriptingArguments::AddFloat(float value)
{
    Store(AddWithSlot(kScriptingArgumentFloat), value);
}

void ScriptingArguments::AddString(const char* utf8)
{
    AddReference(kScriptingArgumentString, ScriptingStringNew(utf8));
}

void ScriptingArguments::AddManagedString(ScriptingStringPtr string)
{
    AddReference(kScriptingArgumentString, string);
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    AddReference(kScriptingArgumentObject, object);
}

void ScriptingArguments::AddValuePointer(void* value)
{
    AddReference(kScriptingArgumentValuePointer, value);
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    AddReference(kScriptingArgumentArray, array);
}

void ScriptingArguments::AddEnum(int32_t value)
{
    Store(AddWithSlot(kScriptingArgumentEnum), value);
}

void ScriptingArguments::AddInt64(int64_t value)
{
    Store(AddWithSlot(kScriptingArgumentInt64), value);
}

void ScriptingArguments::AddPointerValue(void* pointer)
{
    Store(AddWithSlot(kScriptingArgumentPointerValue), reinterpret_cast<uintptr_t>(pointer));
}

void ScriptingArguments::AddOutArgument(ScriptingObjectPtr* reference)
{
    AddReference(kScriptingArgumentOut, reference);
}

void ScriptingArguments::Clear()
{
    std::memset(m_Pointers, 0, sizeof(m_Pointers));
    m_Count = 0;
    m_Refused = false;
}

void ScriptingArguments::CopyFrom(const ScriptingArguments& other)
{
    Clear();
    m_Count = other.m_Count;
    m_Refused = other.m_Refused;
    for (int i = 0; i < m_Count; ++i)
    {
        m_Kinds[i] = other.m_Kinds[i];
        m_Values[i] = other.m_Values[i];
        m_Pointers[i] = HasSlot(m_Kinds[i]) ? &m_Values[i] : other.m_Pointers[i];
    }
}

void ScriptingArguments::TrimCount(int count)
{
    if (count >= 0 && count < m_Count)
        m_Count = count;
}

// Invocation --------------------------------------------------------------------

ScriptingInvocation ScriptingInvocation::ForObjectMethod(ScriptingObjectPtr targetObject, const char* methodName)
{
    ScriptingClassPtr klass = targetObject != nullptr ? ScriptingObjectGetClass(targetObject) : nullptr;
    return ScriptingInvocation(targetObject, klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1, 0) : nullptr);
}

ScriptingInvocation ScriptingInvocation::ForClassMethod(ScriptingClassPtr klass, const char* methodName)
{
    return ScriptingInvocation(klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1, 0) : nullptr);
}

ScriptingInvocation ScriptingInvocation::ForNamedMethod(const char* assemblyName, const char* namespaceName,
                                                        const char* className, const char* methodName)
{
    return ScriptingInvocation(FindScriptingMethodInAssembly(assemblyName, namespaceName, className, methodName));
}

namespace
{
// The boxed form of an argument for the object-array form of a call.
ScriptingObjectPtr BoxArgument(ScriptingArgumentKind kind, void* argument)
{
    const char* valueClassName = nullptr;
    switch (kind)
    {
        case kScriptingArgumentBool: valueClassName = "Boolean"; break;
        case kScriptingArgumentInt:
        case kScriptingArgumentEnum: valueClassName = "Int32"; break;
        case kScriptingArgumentFloat: valueClassName = "Single"; break;
        case kScriptingArgumentInt64:
        case kScriptingArgumentValue3:
        case kScriptingArgumentValue11: valueClassName = "Int64"; break;
        case kScriptingArgumentPointerValue: valueClassName = "IntPtr"; break;
        default: return static_cast<ScriptingObjectPtr>(argument);
    }
    ScriptingClassPtr valueClass = orrery_api_find_class(orrery_api_corlib_image(), "System", valueClassName);
    return valueClass != nullptr ? orrery_api_box(valueClass, argument) : nullptr;
}
}

ScriptingObjectPtr ScriptingInvokeDirect(ScriptingMethodPtr method, void* self, void** arguments,
                                         int32_t logContextInstanceID, ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = orrery_api_call_method(method, self, arguments, &raised);
    if (exception != nullptr)
        *exception = raised;
    if (raised == nullptr)
        return result;
    LogScriptingException(raised, logContextInstanceID);
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exception, bool asObjectArray)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = nullptr;
    if (m_Method == nullptr)
    {
        // Nothing to call: the managed side of the method is absent.
    }
    else if (HasRefusedArguments())
    {
        ErrorString(FormatString("A managed call takes at most %d arguments; the call to %s was not made.", kMaxArguments,
                                 ScriptingMethodGetName(m_Method)));
    }
    else
    {
        void* self = target != nullptr ? static_cast<void*>(target) : targetValuePointer;
        if (asObjectArray)
        {
            ScriptingClassPtr objectClass = orrery_api_find_class(orrery_api_corlib_image(), "System", "Object");
            ScriptingArrayPtr arguments = ScriptingArrayNew(objectClass, sizeof(ScriptingObjectPtr), GetCount());
            for (int i = 0; arguments != nullptr && i < GetCount(); ++i)
                ScriptingArraySetElement(arguments, i, BoxArgument(GetKind(i), GetArgument(i)));
            result = orrery_api_call_method_with_object_args(m_Method, self, arguments, &raised);
        }
        else
        {
            result = orrery_api_call_method(m_Method, self, GetArgumentPointers(), &raised);
        }
    }
    if (exception != nullptr)
        *exception = raised;
    if (raised != nullptr && logException)
        LogScriptingException(raised, logContextInstanceID);
    return raised != nullptr ? nullptr : result;
}

ScriptingObjectPtr ScriptingInvocation::InvokeChecked(ScriptingExceptionPtr* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (m_Method == nullptr || ScriptingMethodGetParameterCount(m_Method) != GetCount())
        return nullptr;
    return Invoke(exception);
}

bool ScriptingInvocation::InvokeReturningBool(ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = Invoke(&raised);
    if (exception != nullptr)
        *exception = raised;
    return raised == nullptr && result != nullptr && *static_cast<const bool*>(ScriptingObjectUnbox(result));
}

int32_t ScriptingInvocation::InvokeReturningInt(ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = Invoke(&raised);
    if (exception != nullptr)
        *exception = raised;
    if (raised != nullptr || result == nullptr)
        return 0;
    return *static_cast<const int32_t*>(ScriptingObjectUnbox(result));
}

ScriptingObjectPtr ScriptingInvocation::InvokeReturningObject(ScriptingExceptionPtr* exception)
{
    return Invoke(exception);
}

int ScriptingInvocation::TrimArgumentsToParameters()
{
    const int parameterCount = m_Method != nullptr ? ScriptingMethodGetParameterCount(m_Method) : 0;
    TrimCount(parameterCount);
    return parameterCount;
}

// Exception logging ------------------------------------------------------------

void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix,
                           bool forwardToListeners)
{
    if (exception == nullptr)
        return;
    // The bridge adds the managed message and stack trace.
    if (ServiceRegistry::Get<ScriptingBridgeService>().LogExceptionWithManagedTrace(exception, instanceID, prefix,
                                                                                     forwardToListeners))
        return;
    core::string message = ScriptingStringToCoreString(exception->ToString());
    if (prefix != nullptr)
        message = core::string(prefix) + message;
    LogEntry entry;
    entry.message = message.c_str();
    entry.line = -1;
    entry.mode = kLogModeScriptingException | kLogModeScriptingError;
    entry.instanceID = instanceID;
    entry.notifyListeners = forwardToListeners;
    OutputLogEntry(entry);
}
