#pragma once

// The tie between a native object and its managed counterpart.
//
// A managed wrapper of a native object is a managed object whose first field,
// at byte 16 after the managed object header, points back to the native
// object. The native object keeps its wrapper through a ScriptingObjectHandle:
// a GC handle of the managed runtime, weak or strong and pinned; a strong
// handle also caches the object.
//
// The GC handle calls are the managed runtime's; the scripting bridge installs
// them when the runtime starts. While none are installed there is no managed
// side and handles stay empty.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

namespace orrery
{
class Object;
}
using ScriptingObjectPtr = orrery::Object*;

// A 32-bit GC handle value of the managed runtime.
using ScriptingGCHandle = uint32_t;

// The managed runtime's GC handles: implemented by RuntimeGCHandles
// (Runtime/Scripting/ScriptingRuntime.cpp) and installed while the runtime
// runs (ScriptingRuntimeInitialize to ScriptingRuntimeCleanup). The methods
// here hold nothing: without a runtime no wrapper is kept.
class ScriptingGCHandleService
{
public:
    static constexpr const char* kServiceName = "ScriptingGCHandleService";
    // Objects live without a managed runtime in tools and tests.
    static constexpr bool kMayBeAbsent = true;

    virtual ~ScriptingGCHandleService() = default;

    virtual ScriptingGCHandle MakeWeakHandle(ScriptingObjectPtr /*object*/) { return 0; }
    virtual ScriptingGCHandle MakeStrongPinnedHandle(ScriptingObjectPtr /*object*/) { return 0; }
    virtual void ReleaseHandle(ScriptingGCHandle /*handle*/) {}
    // The handle's object; null once a weak handle's object was collected.
    virtual ScriptingObjectPtr HandleTarget(ScriptingGCHandle /*handle*/) { return nullptr; }
};

// Installs the managed runtime's handles in the service registry in place of
// the installed ones (null: the runtime stopped). Each installation starts a
// new handle epoch: handles taken under an earlier one are empty from then on,
// as the runtime that made them has gone with its handles and objects.
void InstallScriptingGCHandles(ScriptingGCHandleService* runtime);

// The current handle epoch; set only by InstallScriptingGCHandles.
inline constinit uint32_t g_ScriptingHandleEpoch = 0;

// Whether a managed runtime is there to hold wrappers.
bool IsScriptingRuntimeActive();

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);

enum ScriptingGCHandleMode : int32_t
{
    kScriptingGCHandleNone = 0,
    kScriptingGCHandleWeak = 1,
    kScriptingGCHandleStrongPinned = 2,
};

class ScriptingObjectHandle
{
public:
    static constexpr uint64_t kNoHandle = ~uint64_t(0);

    bool HasHandle() const { return m_Handle != kNoHandle && m_Epoch == g_ScriptingHandleEpoch; }
    ScriptingGCHandleMode GetMode() const { return m_Mode; }

    // Binds the handle to the object in the given mode; null leaves it empty.
    void Acquire(ScriptingObjectPtr object, ScriptingGCHandleMode mode);
    // Mode 1: a weak handle (no resurrection tracking); nothing is cached.
    void AcquireWeak(ScriptingObjectPtr object) { Acquire(object, kScriptingGCHandleWeak); }
    // Mode 2: a strong, pinned handle; the object is cached.
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kScriptingGCHandleStrongPinned); }
    // Frees the GC handle, if any, and empties the handle.
    void Release();
    // The managed object: the cached one of a strong handle, else the
    // handle's target; null when there is none.
    ScriptingObjectPtr GetTarget() const
    {
        if (!HasHandle())
            return nullptr;
        if (m_Mode == kScriptingGCHandleStrongPinned)
            return m_CachedObject;
        return ScriptingGCHandleGetTarget(static_cast<ScriptingGCHandle>(m_Handle));
    }

private:
    uint64_t m_Handle = kNoHandle;
    ScriptingGCHandleMode m_Mode = kScriptingGCHandleNone;
    ScriptingObjectPtr m_CachedObject = nullptr;
    uint32_t m_Epoch = 0;
};

// The native pointer in a managed wrapper (null for a null wrapper).
inline void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<void* const*>(reinterpret_cast<const char*>(wrapper) + 16);
}

inline void ScriptingObjectSetCachedPtr(ScriptingObjectPtr wrapper, void* native)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + 16) = native;
}
