#pragma once

// Base of every operation that finishes later than it is started (scene and
// object loads, unloading unused assets, asset-bundle and web requests).
// Reference-counted: the creator holds the first reference; queues, waiting
// coroutines and the managed wrapper add their own. The completion
// notification goes once to native code and once to the managed wrapper.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/SharedObject.h"

class Object;

class AsyncOperation : public ThreadSharedObject<AsyncOperation>
{
public:
    using CompletionCallback = void (*)(Object* target, void* userData);
    using CleanupCallback = void (*)(void* userData);

    explicit AsyncOperation(MemLabelId label) : ThreadSharedObject<AsyncOperation>(label) {}
    // Releases the managed wrapper's handle when one is held.
    ~AsyncOperation() override;

    virtual bool IsDone() const = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}
    // Main thread. Calls the native completion callback once (when its target
    // still exists; the cleanup runs either way), then the managed wrapper's
    // "InvokeCompletionEvent", after which the wrapper is let go.
    virtual void InvokeCompletionEvent();

    // The target is kept by instance id (0 for none) and resolved on completion.
    void SetCompletionCallback(CompletionCallback completion, Object* target, void* userData,
                               CleanupCallback cleanup);
    // Drops the native notification without calling it; the cleanup still runs.
    void CancelCompletion();
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }

    // Keeps the managed wrapper weakly (null lets it go).
    void SetManagedWrapper(ScriptingObjectPtr wrapper);
    ScriptingObjectPtr GetManagedWrapper() const { return m_ManagedWrapper.GetTarget(); }

private:
    void RunCleanup();

    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    int32_t m_TargetInstanceID = 0;
    ScriptingObjectHandle m_ManagedWrapper;
};

// A new managed object of the class holding the operation, which it keeps
// weakly; it takes over the caller's reference (released, and null answered,
// when the object cannot be made).
ScriptingObjectPtr WrapAsyncOperationIn(ScriptingClassPtr managedClass, AsyncOperation* operation);
