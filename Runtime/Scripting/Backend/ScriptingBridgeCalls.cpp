/*
 * Keeps one process-wide pointer to the installed call table; a later install replaces it, without
 * copying or freeing.
 */
#include "Runtime/Scripting/Backend/ScriptingBridgeCalls.h"

namespace
{
constinit const ScriptingBridgeCalls* s_BridgeCalls = nullptr;
}

void InstallScriptingBridgeCalls(const ScriptingBridgeCalls* calls)
{
    s_BridgeCalls = calls;
}

const ScriptingBridgeCalls* GetScriptingBridgeCalls()
{
    return s_BridgeCalls;
}
