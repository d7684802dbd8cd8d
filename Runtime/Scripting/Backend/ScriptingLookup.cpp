#include "Runtime/Scripting/Backend/ScriptingLookup.h"

#include <cstring>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingBridgeService.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
ScriptingClassPtr ClassInDomainAssembly(const char* assemblyName, const char* namespaceName, const char* className)
{
    return ServiceRegistry::Get<ScriptingBridgeService>().FindClassInAssembly(assemblyName, namespaceName, className);
}

ScriptingClassPtr FindNestedClass(ScriptingClassPtr outer, const char* name, size_t nameLength)
{
    void* iterator = nullptr;
    while (ScriptingClassPtr nested = orrery_api_next_nested_class(outer, &iterator))
    {
        const char* nestedName = orrery_api_class_name(nested);
        if (std::strlen(nestedName) == nameLength && std::strncmp(nestedName, name, nameLength) == 0)
            return nested;
    }
    return nullptr;
}

bool PassesSearchFlags(ScriptingMethodPtr method, int flags)
{
    const bool isStatic = (orrery_api_method_flags(method) & orrery::kMethodStatic) != 0;
    if ((flags & kScriptingMethodNotStatic) && isStatic)
        return false;
    if ((flags & kScriptingMethodNotInstance) && !isStatic)
        return false;
    return !(flags & kScriptingMethodWithoutParameters) || orrery_api_method_param_count(method) == 0;
}
}

ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* namespaceName, const char* className)
{
    const char* separator = std::strchr(className, '/');
    if (separator == nullptr)
        return ClassInDomainAssembly(assemblyName, namespaceName, className);

    core::string outerName(className, static_cast<size_t>(separator - className), kMemString);
    ScriptingClassPtr found = ClassInDomainAssembly(assemblyName, namespaceName, outerName.c_str());
    while (found != nullptr && separator != nullptr)
    {
        const char* name = separator + 1;
        separator = std::strchr(name, '/');
        size_t length = separator != nullptr ? static_cast<size_t>(separator - name) : std::strlen(name);
        found = FindNestedClass(found, name, length);
    }
    return found;
}

ScriptingClassPtr FindScriptingClassOrLog(const char* assemblyName, const char* namespaceName, const char* className)
{
    ScriptingClassPtr found = FindScriptingClass(assemblyName, namespaceName, className);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assemblyName, namespaceName, className));
    return found;
}

ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* namespaceName, const char* className,
                                       const char* methodName)
{
    return ScriptingClassGetMethodByName(FindScriptingClass(assemblyName, namespaceName, className), methodName);
}

ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assemblyName, const char* namespaceName,
                                                 const char* className, const char* methodName)
{
    return ScriptingClassGetMethodByName(ClassInDomainAssembly(assemblyName, namespaceName, className), methodName);
}

ScriptingMethodPtr FindScriptingMethodOrLog(const char* assemblyName, const char* namespaceName, const char* className,
                                            const char* methodName)
{
    ScriptingMethodPtr found = FindScriptingMethod(assemblyName, namespaceName, className, methodName);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, namespaceName, className));
    return found;
}

ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int parameterCount, int flags)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = orrery_api_class_parent(current))
    {
        // The runtime has no generic method definitions, so every method is callable as it stands.
        void* iterator = nullptr;
        while (ScriptingMethodPtr method = orrery_api_next_method(current, &iterator))
        {
            if (std::strcmp(orrery_api_method_name(method), name) == 0 &&
                (parameterCount < 0 || orrery_api_method_param_count(method) == parameterCount) &&
                PassesSearchFlags(method, flags))
                return method;
        }
        if (flags & kScriptingMethodNoBaseSearch)
            break;
    }
    return nullptr;
}

ScriptingMethodPtr ScriptingClassGetMethodByName(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr ? ScriptingClassFindMethod(klass, name, -1, 0) : nullptr;
}

ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int flags)
{
    return ScriptingClassFindMethod(klass, name, -1, flags);
}

ScriptingMethodPtr ScriptingFindMethodInHierarchy(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr current = klass; current != nullptr && current != stopClass;
         current = orrery_api_class_parent(current))
    {
        if (ScriptingMethodPtr method = ScriptingClassFindMethod(current, name, -1, kScriptingMethodNoBaseSearch))
            return method;
    }
    return nullptr;
}

ScriptingClassPtr ScriptingClassFirstNonGenericDefinition(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    ScriptingClassPtr current = klass;
    while (current != nullptr && current != stopClass && orrery_api_class_is_generic_definition(current))
        current = orrery_api_class_parent(current);
    return current;
}
