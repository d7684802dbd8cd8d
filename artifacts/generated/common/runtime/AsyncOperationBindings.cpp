// Internal calls of FenraEngine.AsyncOperation and FenraEngine.SceneManagement.SceneManager.
// A managed AsyncOperation holds one reference of its engine operation.

#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/AsyncOperationWrapper.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// Hands an engine operation to WrapAsyncOperationIn together with the core AsyncOperation class,
// so the scene-loading call below can return its new operation to managed code in one step. The
// managed object keeps the engine pointer in its cached-pointer slot: get_isDone reads through it,
// and InternalDestroy uses it to give the wrapper's reference back.
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation)
{
    return WrapAsyncOperationIn(GetCoreScriptingClasses()->asyncOperation, operation);
}

namespace
{
// Called once, from the finaliser; the wrapper is not used again.
void AsyncOperation_InternalDestroy(ScriptingObjectPtr self)
{
    auto* operation = static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(self));
    // A wrapper without a cached operation holds no reference, so there is nothing to give back.
    if (operation == nullptr)
        return;
    // Must come before Release, which may drop the last reference; an operation that others still
    // hold would otherwise keep pointing at the finalised wrapper.
    operation->SetManagedWrapper(nullptr);
    operation->Release();
}

ScriptingBool AsyncOperation_get_isDone(ScriptingObjectPtr self)
{
    return ScriptingGetRef<AsyncOperation>(self)->IsDone();
}

ScriptingObjectPtr SceneManager_LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName, int32_t buildIndex,
                                                               ScriptingBool additive,
                                                               ScriptingBool mustCompleteNextFrame)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (scenes == nullptr)
        return nullptr;
    // The integer flags are compared with zero, so additive 1 selects kSceneLoadAdditive and 0
    // selects kSceneLoadSingle.
    return WrapAsyncOperation(scenes->LoadSceneByNameOrIndex(ScriptingStringToCoreString(sceneName), buildIndex,
                                                             additive != 0 ? kSceneLoadAdditive : kSceneLoadSingle,
                                                             mustCompleteNextFrame != 0));
}
}

FENRA_INTERNAL_CALL(AsyncOperation, InternalDestroy)
FENRA_INTERNAL_CALL(AsyncOperation, get_isDone)
FENRA_INTERNAL_CALL_NAMED(SceneManager, LoadSceneAsyncNameIndexInternal,
                          "FenraEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal")
