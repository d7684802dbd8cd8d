/*
 * Attaches threads to the managed runtime, tells whether the current one is attached, and keeps
 * one pointer per thread.
 */
#include "Runtime/Scripting/ScriptingThreads.h"

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/ScriptingThreadLocalValue.h"

namespace
{
constinit thread_local void* t_ScriptingThreadLocalValue = nullptr;
}

void* GetScriptingThreadLocalValue()
{
    return t_ScriptingThreadLocalValue;
}

void SetScriptingThreadLocalValue(void* value)
{
    t_ScriptingThreadLocalValue = value;
}

ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain)
{
    return orrery_api_attach_thread(domain);
}

void ScriptingThreadDetach(ScriptingThreadPtr thread)
{
    orrery_api_detach_thread(thread);
}

bool ScriptingIsCurrentThreadAttached()
{
    return orrery_api_current_thread() != nullptr;
}

void AttachCurrentThreadToScripting(ScriptingDomainPtr domain)
{
    // Starting the runtime already attached the main thread, and a thread that is attached needs
    // no second attach, so this may be called repeatedly.
    if (CurrentThread::IsMainThread() || ScriptingIsCurrentThreadAttached())
        return;
    orrery_api_attach_thread(domain);
}

void DetachCurrentThreadFromScripting()
{
}
