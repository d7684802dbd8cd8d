/*
 * Copies native strings into a new managed string array, one managed string per element.
 */
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Runtime/Scripting/ScriptingManager.h"

ScriptingArrayPtr ScriptingStringArrayFromStrings(const dynamic_array<core::string>& strings)
{
    ScriptingClassPtr stringClass = GetScriptingManager().GetCommonClasses().string;
    ScriptingArrayPtr array =
        ScriptingArrayNew(stringClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(strings.size()));
    // The null test is part of the loop condition, so when no array was made the fill is skipped
    // and null is returned.
    for (size_t i = 0; array != nullptr && i < strings.size(); ++i)
        ScriptingArraySetElement(array, static_cast<int64_t>(i),
                                 reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(strings[i].c_str())));
    return array;
}
