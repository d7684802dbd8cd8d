#pragma once

// FenraEngine.AsyncOperation: the managed handle of an engine operation that
// finishes later (scene loads, unloading unused assets). The native side
// makes it, holding one reference of the operation, and calls
// InvokeCompletionEvent once when the operation completes; the finalizer
// drops the reference. A coroutine that yields it goes on when it completes.

#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace FenraEngine
{
class AsyncOperation : public YieldInstruction
{
public:
    using CompletionHandler = Events::FenraAction<AsyncOperation*>;

    bool get_isDone();
    // A handler added once the operation is done is called at once.
    void add_completed(CompletionHandler* value);
    void remove_completed(CompletionHandler* value);
    void Finalize() override;
    // The completion handler with this operation, then cleared; nothing without one.
    void InvokeCompletionEvent();

    void* m_Ptr;
    CompletionHandler* m_completeCallback;

private:
    void InternalDestroy();
};
}
