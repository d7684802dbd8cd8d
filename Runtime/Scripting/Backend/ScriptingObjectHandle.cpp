#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

namespace
{
constinit const ScriptingGCHandleCalls* s_HandleCalls = nullptr;
}

void InstallScriptingGCHandleCalls(const ScriptingGCHandleCalls* calls)
{
    s_HandleCalls = calls;
    ++g_ScriptingHandleEpoch;
}

bool IsScriptingRuntimeActive()
{
    return s_HandleCalls != nullptr;
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return s_HandleCalls != nullptr ? s_HandleCalls->handleTarget(handle) : nullptr;
}

void ScriptingObjectHandle::Acquire(ScriptingObjectPtr object, ScriptingGCHandleMode mode)
{
    m_Mode = mode;
    m_Handle = kNoHandle;
    m_CachedObject = nullptr;
    m_Epoch = g_ScriptingHandleEpoch;
    if (object == nullptr || s_HandleCalls == nullptr)
        return;
    if (mode == kScriptingGCHandleStrongPinned)
    {
        m_Handle = s_HandleCalls->makeStrongPinnedHandle(object);
        m_CachedObject = object;
    }
    else if (mode == kScriptingGCHandleWeak)
    {
        m_Handle = s_HandleCalls->makeWeakHandle(object);
    }
}

void ScriptingObjectHandle::Release()
{
    if (HasHandle() && s_HandleCalls != nullptr)
        s_HandleCalls->releaseHandle(static_cast<ScriptingGCHandle>(m_Handle));
    m_Handle = kNoHandle;
    m_Mode = kScriptingGCHandleNone;
    m_CachedObject = nullptr;
}
