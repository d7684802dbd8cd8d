/*
 * Keeps two process-wide callback lists, one for building class caches and one for clearing them.
 */
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"

namespace
{
// constinit has both lists ready before any dynamic initializer runs, so even a static constructor
// may register.
constinit CallbackArray<> s_BuildCallbacks;
constinit CallbackArray<> s_ClearCallbacks;
}

void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheFunction build, ScriptingClassCacheFunction clear)
{
    s_BuildCallbacks.RegisterOnce(build);
    s_ClearCallbacks.RegisterOnce(clear);
}

void InvokeScriptingClassCacheBuildCallbacks()
{
    s_BuildCallbacks.Invoke();
}

void InvokeScriptingClassCacheClearCallbacks()
{
    s_ClearCallbacks.Invoke();
}
