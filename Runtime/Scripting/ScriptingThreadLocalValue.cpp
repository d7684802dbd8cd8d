/*
 * Keeps one untyped pointer per thread, which is null until that thread sets it.
 */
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
