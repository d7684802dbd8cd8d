#pragma once

// The scripting bridge's calls for the layers below it (ScriptingBridgeCalls),
// installed when the runtime is set up and removed at its clean-up.

void InstallScriptingBridge();
void RemoveScriptingBridge();
