/*
 * Collects the arguments of a managed call in fixed slots, makes the call and passes on its result
 * or exception. Adding too many arguments only sets a flag; Invoke checks it later and refuses the
 * whole call with an error, so a method never runs with a shortened list.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Platform/Orrery/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

ScriptingArguments::Value& ScriptingArguments::AddValue()
{
    if (m_Count == kMaxArguments)
    {
        // The call will not be made; the last slot takes the value.
        m_Overflowed = true;
        return m_Values[kMaxArguments - 1];
    }
    // The pointer leads into this same object, so a bitwise copy of the frame would still refer to
    // the original's values.
    m_Pointers[m_Count] = &m_Values[m_Count];
    return m_Values[m_Count++];
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    if (m_Count == kMaxArguments)
    {
        m_Overflowed = true;
        return;
    }
    // A reference is passed as itself, and the value slot of that index stays unused. Adding an
    // int, an object and an int gives the address of slot 0, the object, and the address of slot
    // 2.
    m_Pointers[m_Count++] = object;
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = nullptr;
    if (m_Method == nullptr)
    {
        // Nothing to call: the module's managed side is absent.
    }
    else if (!IsComplete())
    {
        ErrorString(FormatString("A managed call takes at most %d arguments here; the call to %s was not made.",
                                 kMaxArguments, orrery_api_method_name(m_Method)));
    }
    else
    {
        result = orrery_api_call_method(m_Method, m_Target, GetArgumentPointers(), &raised);
    }
    if (raised != nullptr && logException)
        LogScriptingException(raised, logContextInstanceID);
    // Written on every path, so the caller reads null when nothing was raised or no call was made.
    // Logging does not hold the exception back: with logException on, it is both logged and handed
    // over.
    if (exception != nullptr)
        *exception = raised;
    return result;
}

bool ScriptingInvocation::InvokeBool(ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = Invoke(&raised);
    if (exception != nullptr)
        *exception = raised;
    // The tests run left to right, so the boxed value is read only when there is one. A null
    // method or a refused call therefore gives false. The managed method has to return a bool, as
    // the value is read as one unchecked.
    return raised == nullptr && result != nullptr && *static_cast<const bool*>(orrery_api_object_value_address(result));
}

void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    orrery::String* text = exception->ToString();
    // The temporary UTF-8 string lives until the end of this full expression, long enough for
    // FormatString to read it.
    core::string message = FormatString("%s%s", prefix != nullptr ? prefix : "",
                                        text != nullptr ? text->ToUtf8().c_str() : "");
    ReportLogMessage(message.c_str(), 0, "", 0, kLogModeScriptingException | kLogModeScriptingError, instanceID);
}
