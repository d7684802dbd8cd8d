/*
 * Keeps one pointer per thread for the scripting bridge and passes thread attachment on to the
 * managed runtime. The pointer lives under a pthread key owned by a static object, which the free
 * functions read, write and renew. A registered runtime initializer renews the key at each set-up,
 * so values do not carry over from one run to the next.
 */
#include "Runtime/Scripting/Backend/ScriptingThreads.h"

#include <pthread.h>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/Backend/ScriptingThreadLocalValue.h"

namespace
{
// The object under construction, one per thread: a thread-specific key made
// when the program is loaded and deleted at exit. Every runtime set-up makes
// the key anew, so that no thread keeps a value of an earlier run.
class ScriptingThreadLocalKey
{
public:
    ScriptingThreadLocalKey() { Create(); }
    ~ScriptingThreadLocalKey() { Delete(); }
    // A copy would delete the same pthread key a second time.
    ScriptingThreadLocalKey(const ScriptingThreadLocalKey&) = delete;
    ScriptingThreadLocalKey& operator=(const ScriptingThreadLocalKey&) = delete;

    // A new pthread key reads as null in every thread, which clears values of threads this one
    // could not reach itself.
    void Recreate()
    {
        Delete();
        Create();
    }
    void* Get() const { return m_Created ? pthread_getspecific(m_Key) : nullptr; }
    void Set(void* value)
    {
        // Without a key the value is dropped, and Get then returns null.
        if (m_Created)
            pthread_setspecific(m_Key, value);
    }

private:
    // No destructor is passed, so the pointer is not freed when a thread ends; its owner must do
    // that.
    void Create() { m_Created = pthread_key_create(&m_Key, nullptr) == 0; }
    void Delete()
    {
        if (m_Created)
            pthread_key_delete(m_Key);
        m_Created = false;
    }

    pthread_key_t m_Key{};
    // Tells whether m_Key is usable; the key's own value cannot, because zero may be a valid
    // pthread key.
    bool m_Created = false;
};
ScriptingThreadLocalKey s_ScriptingThreadLocalKey;

constexpr int kScriptingThreadLocalKeyOrder = -1000000;
RegisterRuntimeInitializeAndCleanup s_RecreateScriptingThreadLocalKey(
    [](void*) { RecreateScriptingThreadLocalValueKey(); }, nullptr, kScriptingThreadLocalKeyOrder);
}

void RecreateScriptingThreadLocalValueKey()
{
    s_ScriptingThreadLocalKey.Recreate();
}

void* GetScriptingThreadLocalValue()
{
    return s_ScriptingThreadLocalKey.Get();
}

void SetScriptingThreadLocalValue(void* value)
{
    s_ScriptingThreadLocalKey.Set(value);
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

void ScriptingThreadBlockedWait(void (*wait)(void* context), void* context)
{
    orrery_api_blocked_wait(wait, context);
}

void AttachCurrentThreadToScripting(ScriptingDomainPtr domain)
{
    // An attached thread returns early, so repeated calls on one thread are harmless and do not
    // attach it twice.
    if (CurrentThread::IsMainThread() || ScriptingIsCurrentThreadAttached())
        return;
    orrery_api_attach_thread(domain);
}

// As nothing is undone here, the next AttachCurrentThreadToScripting on this thread finds it
// attached and returns at once.
void DetachCurrentThreadFromScripting()
{
}
