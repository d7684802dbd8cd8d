/*
 * Resolves managed classes and methods from assembly, namespace and class names through the
 * orrery_api calls. FindScriptingClass does the work, walking nested names one level at a time
 * with FindNestedClass. The method lookups start from its result, and the OrLog forms wrap the
 * silent ones and add one error message on null.
 */
#include "Runtime/Scripting/ScriptingLookup.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The name is a slice of a longer path and need not end at nameLength, so the lengths are compared
// first. Without that, "Mid" would also match a nested class "Middle".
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
}

ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* namespaceName, const char* className)
{
    OrreryAssembly* assembly = orrery_api_open_assembly(assemblyName);
    if (assembly == nullptr)
        return nullptr;
    OrreryImage* image = orrery_api_image_of_assembly(assembly);

    const char* separator = std::strchr(className, '/');
    if (separator == nullptr)
        return orrery_api_find_class(image, namespaceName, className);

    // The class lookup takes a terminated string, so the part before the first '/' is copied out.
    core::string outerName(className, static_cast<size_t>(separator - className), kMemString);
    ScriptingClassPtr found = orrery_api_find_class(image, namespaceName, outerName.c_str());
    // For "Outer/Mid/Inner" the first pass looks up "Mid" with length 3, the second "Inner" with
    // length 5; then separator is null and the loop ends. A level that is not found ends it early
    // with null.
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
    ScriptingClassPtr found = FindScriptingClass(assemblyName, namespaceName, className);
    return found != nullptr ? orrery_api_find_method(found, methodName, -1) : nullptr;
}

ScriptingMethodPtr FindScriptingMethodOrLog(const char* assemblyName, const char* namespaceName, const char* className,
                                            const char* methodName)
{
    ScriptingMethodPtr found = FindScriptingMethod(assemblyName, namespaceName, className, methodName);
    // Null stands for a missing class as well as a missing method, so both give this one message.
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, namespaceName, className));
    return found;
}
