#pragma once

// The scripting bridge's ScriptingBridgeService for the layers below it
// (Runtime/Scripting/Backend/ScriptingBridgeService.h), installed when the
// runtime is set up and removed at its clean-up.

void InstallScriptingBridge();
void RemoveScriptingBridge();
