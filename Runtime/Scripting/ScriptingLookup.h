#pragma once

// Managed classes and methods by assembly file name ("FenraEngine.CoreModule.dll"),
// namespace and class name. A class name "Outer/Inner" is resolved level by level.
// The silent forms return null for what is missing; the OrLog forms also log an error.

#include "Runtime/Scripting/ScriptingTypes.h"

ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* namespaceName, const char* className);
// Logs "Unable to find type [assembly]namespace.class" when missing.
ScriptingClassPtr FindScriptingClassOrLog(const char* assemblyName, const char* namespaceName, const char* className);
// The first method of that name in the class or its bases.
ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* namespaceName, const char* className,
                                       const char* methodName);
// Logs "Unable to find method method in [assembly]namespace.class" when missing.
ScriptingMethodPtr FindScriptingMethodOrLog(const char* assemblyName, const char* namespaceName, const char* className,
                                            const char* methodName);
