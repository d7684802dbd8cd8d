#pragma once

// What download and upload handlers share: the managed wrapper they are
// bound to and their atomic reference count.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

// Releases the wrapper bound before (calling the handler's unbound hook),
// then binds this one strongly (calling its bound hook); null leaves none.
template<class Handler>
void BindHandlerWrapper(Handler& handler, ScriptingObjectHandle& handle, ScriptingObjectPtr wrapper)
{
    if (handle.HasHandle())
    {
        handler.OnScriptingObjectUnbound();
        handle.Release();
    }
    if (wrapper == nullptr)
        return;
    handle.AcquireStrong(wrapper);
    handler.OnScriptingObjectBound();
}

// Drops one reference; the last destroys the handler.
template<class Handler>
void ReleaseHandler(Handler* handler, std::atomic<int32_t>& count)
{
    if (count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(handler, kMemWebRequest);
}
