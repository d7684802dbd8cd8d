/*
 * Takes and frees GC handles for native objects through whichever runtime service the registry
 * holds. Installing or removing a service moves a global epoch on, and a handle counts as held
 * only while its recorded epoch matches. That one comparison empties the handles of a stopped
 * runtime without visiting them.
 */
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

void InstallScriptingGCHandles(ScriptingGCHandleService* runtime)
{
    if (ServiceRegistry::IsInstalled<ScriptingGCHandleService>())
        ServiceRegistry::Uninstall<ScriptingGCHandleService>(ServiceRegistry::Get<ScriptingGCHandleService>());
    if (runtime != nullptr)
        ServiceRegistry::Install<ScriptingGCHandleService>(*runtime);
    // Counts up for a null runtime too, so a handle that still passes HasHandle implies an
    // installed service.
    ++g_ScriptingHandleEpoch;
}

bool IsScriptingRuntimeActive()
{
    return ServiceRegistry::IsInstalled<ScriptingGCHandleService>();
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return ServiceRegistry::Get<ScriptingGCHandleService>().HandleTarget(handle);
}

// Overwrites the fields without freeing an earlier GC handle, so a bound handle needs Release
// first.
void ScriptingObjectHandle::Acquire(ScriptingObjectPtr object, ScriptingGCHandleMode mode)
{
    m_Mode = mode;
    m_Handle = kNoHandle;
    m_CachedObject = nullptr;
    m_Epoch = g_ScriptingHandleEpoch;
    if (object == nullptr || !IsScriptingRuntimeActive())
        return;
    ScriptingGCHandleService& runtime = ServiceRegistry::Get<ScriptingGCHandleService>();
    if (mode == kScriptingGCHandleStrongPinned)
    {
        m_Handle = runtime.MakeStrongPinnedHandle(object);
        m_CachedObject = object;
    }
    else if (mode == kScriptingGCHandleWeak)
    {
        m_Handle = runtime.MakeWeakHandle(object);
    }
}

void ScriptingObjectHandle::Release()
{
    // A handle number from an earlier epoch is dropped without a call, since the service now
    // installed did not make it.
    if (HasHandle())
        ServiceRegistry::Get<ScriptingGCHandleService>().ReleaseHandle(static_cast<ScriptingGCHandle>(m_Handle));
    m_Handle = kNoHandle;
    m_Mode = kScriptingGCHandleNone;
    m_CachedObject = nullptr;
}
