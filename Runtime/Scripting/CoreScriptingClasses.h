#pragma once

// The core module's class table (CoreScriptingClasses), looked up once in
// "FenraEngine.CoreModule.dll" after the assemblies are loaded.

#include "Runtime/Scripting/Backend/ScriptingClassTables.h"

// The table, built on the first call (and its build and clear functions
// registered with the class-cache lists).
CoreScriptingClasses* GetCoreScriptingClasses();
