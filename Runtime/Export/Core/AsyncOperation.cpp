/*
 * Completion handlers either run at once, when native code already reports the operation done, or
 * gather in one delegate field that InvokeCompletionEvent empties and runs.
 */
#include "Runtime/Export/Core/AsyncOperation.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/NativeHandle.h"

namespace FenraEngine
{
bool AsyncOperation::get_isDone()
{
    static orrery::InternalCall<int32_t(AsyncOperation*)> s_Call("FenraEngine.AsyncOperation::get_isDone()");
    return s_Call(this) != 0;
}

void AsyncOperation::add_completed(CompletionHandler* value)
{
    if (get_isDone())
        value->Invoke(this);
    else
        AddToDelegateField(m_completeCallback, value);
}

void AsyncOperation::remove_completed(CompletionHandler* value)
{
    RemoveFromDelegateField(m_completeCallback, value);
}

void AsyncOperation::Finalize()
{
    ReleaseThenFinalize(*this, m_Ptr, [this] { InternalDestroy(); });
}

void AsyncOperation::InternalDestroy()
{
    static orrery::InternalCall<void(AsyncOperation*)> s_Call("FenraEngine.AsyncOperation::InternalDestroy()");
    s_Call(this);
}

void AsyncOperation::InvokeCompletionEvent()
{
    if (m_completeCallback == nullptr)
        return;
    // The field is emptied before the call, so a handler that causes InvokeCompletionEvent to run
    // again finds null and is not called twice for one completion.
    CompletionHandler* handler = m_completeCallback;
    m_completeCallback = nullptr;
    handler->Invoke(this);
}
}
