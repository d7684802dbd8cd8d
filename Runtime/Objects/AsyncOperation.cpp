/*
 * Carries an operation's end to two listeners: a native callback with its user data, then a
 * managed wrapper. SetCompletionCallback and SetManagedWrapper fill the two slots, and
 * InvokeCompletionEvent empties both, so a second call finds nothing to notify unless a slot was
 * filled again.
 */
#include "Runtime/Objects/AsyncOperation.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"

AsyncOperation::~AsyncOperation()
{
    m_ManagedWrapper.Release();
}

void AsyncOperation::SetCompletionCallback(CompletionCallback completion, Object* target, void* userData,
                                           CleanupCallback cleanup)
{
    m_CompletionCallback = completion;
    m_CleanupCallback = cleanup;
    m_UserData = userData;
    // With a null target the id is 0, which ResolvePPtr answers with null: the completion is then
    // skipped and only the cleanup runs.
    m_TargetInstanceID = target != nullptr ? target->GetInstanceID() : 0;
}

void AsyncOperation::RunCleanup()
{
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
}

void AsyncOperation::InvokeCompletionEvent()
{
    if (m_CompletionCallback != nullptr)
    {
        CompletionCallback completion = m_CompletionCallback;
        // Cleared first: a callback that completes the operation again calls nothing.
        m_CompletionCallback = nullptr;
        // A positive id whose object is not live may be read from its file here; a destroyed
        // run-time object (negative id) gives null.
        if (Object* target = ResolvePPtr(m_TargetInstanceID))
            completion(target, m_UserData);
        RunCleanup();
    }

    // The handle is weak, so a collected wrapper gives null and the managed event is skipped.
    if (ScriptingObjectPtr wrapper = m_ManagedWrapper.GetTarget())
    {
        ScriptingInvocation invocation(
            wrapper, FindScriptingMethod("FenraEngine.CoreModule.dll", "FenraEngine", "AsyncOperation", "InvokeCompletionEvent"));
        invocation.Invoke();
    }
    m_ManagedWrapper.Release();
}

void AsyncOperation::CancelCompletion()
{
    // Inside the completion callback this field is already null, so cancelling there does nothing
    // and the cleanup still runs once.
    if (m_CompletionCallback != nullptr)
        RunCleanup();
}

void AsyncOperation::SetManagedWrapper(ScriptingObjectPtr wrapper)
{
    m_ManagedWrapper.Release();
    m_ManagedWrapper.Acquire(wrapper, kScriptingGCHandleWeak);
}

ScriptingObjectPtr WrapAsyncOperationIn(ScriptingClassPtr managedClass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = managedClass != nullptr ? ScriptingObjectNew(managedClass) : nullptr;
    if (wrapper == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    // No reference is added: the caller's own passes to the wrapper.
    ScriptingObjectSetCachedPtr(wrapper, operation);
    operation->SetManagedWrapper(wrapper);
    return wrapper;
}
