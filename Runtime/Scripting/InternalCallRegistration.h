#pragma once

// Native implementations of managed internal calls, registered by full name
// (namespace, class, "::" and method name, e.g. "FenraEngine.Time::get_deltaTime").

// Registers function as the implementation of the internal call; a name
// registered again takes the later function.
void ScriptingAddInternalCall(const char* fullName, const void* function);

// Registers every internal call of the build, in a fixed order; the managed
// runtime's set-up calls it once.
void RegisterAllInternalCalls();
