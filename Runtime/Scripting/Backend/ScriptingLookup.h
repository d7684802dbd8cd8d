#pragma once

// Managed classes and methods by assembly file name ("FenraEngine.CoreModule.dll"),
// namespace and class name, through the script domain manager's assemblies.
// A class name "Outer/Inner" is resolved level by level among nested classes.
// The silent forms return null for what is missing; the OrLog forms also log an error.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* namespaceName, const char* className);
// Logs "Unable to find type [assembly]namespace.class" when missing.
ScriptingClassPtr FindScriptingClassOrLog(const char* assemblyName, const char* namespaceName, const char* className);
// The first method of that name in the class or its bases, any parameter count.
ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* namespaceName, const char* className,
                                       const char* methodName);
// The same without nested class names.
ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assemblyName, const char* namespaceName,
                                                 const char* className, const char* methodName);
// Logs "Unable to find method method in [assembly]namespace.class" when missing.
ScriptingMethodPtr FindScriptingMethodOrLog(const char* assemblyName, const char* namespaceName, const char* className,
                                            const char* methodName);

// Tests of ScriptingClassFindMethod; without any of the first three every method passes them.
enum ScriptingMethodSearchFlags : int
{
    kScriptingMethodNotStatic = 1,
    kScriptingMethodNotInstance = 2,
    kScriptingMethodWithoutParameters = 4,
    // Only the class's own methods.
    kScriptingMethodNoBaseSearch = 8,
};

// The first of the class's own methods, in the runtime's order, with the name
// and parameter count (-1: any) that passes the flags' tests; then the same
// in the base class, unless kScriptingMethodNoBaseSearch. Null when none.
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int parameterCount, int flags);
// Any parameter count, no flags; null for a null class.
ScriptingMethodPtr ScriptingClassGetMethodByName(ScriptingClassPtr klass, const char* name);
ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int flags);
// The first method of the name (any parameter count) from the class up its
// bases; the stop class and its bases are not searched.
ScriptingMethodPtr ScriptingFindMethodInHierarchy(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// The class, or while it is a generic definition other than the stop class, its first base that is not.
ScriptingClassPtr ScriptingClassFirstNonGenericDefinition(ScriptingClassPtr klass, ScriptingClassPtr stopClass);
