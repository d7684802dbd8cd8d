/*
 * Registers the build's internal calls with the runtime and reports names that were registered
 * more than once. RegisterAllInternalCalls runs one function per entry of the build's list, and
 * calls that reach ScriptingAddInternalCall meanwhile add their name to a temporary array. A
 * file-level pointer links the two, so it must be set before the first registration and cleared
 * before the array dies.
 */
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <algorithm>
#include <cstring>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "artifacts/generated/common/runtime/InternalCallList.h"

namespace
{
// The names registered by the running RegisterAllInternalCalls, null outside it.
constinit dynamic_array<const char*>* s_RegisteredNames = nullptr;

// A name the build registers twice would silently replace the earlier implementation.
void ReportNamesRegisteredTwice(dynamic_array<const char*>& names)
{
    auto byText = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    // Sorting puts equal names side by side, so comparing neighbours is enough; a name present
    // three times is reported twice.
    std::sort(names.begin(), names.end(), byText);
    // Starting at 1 keeps names[i - 1] valid and skips empty and one-element lists.
    for (size_t i = 1; i < names.size(); ++i)
    {
        if (std::strcmp(names[i - 1], names[i]) == 0)
            ErrorString(FormatString("The internal call %s is registered more than once", names[i]));
    }
}
}

void ScriptingAddInternalCall(const char* fullName, const void* function)
{
    // Outside RegisterAllInternalCalls a call is still registered, but its name is not checked.
    // The array keeps the pointer, not the text, so fullName must stay valid until the final
    // report.
    if (s_RegisteredNames != nullptr)
        s_RegisteredNames->push_back(fullName);
    orrery_api_register_internal_call(fullName, function);
}

// The list macro is expanded twice, here for declarations and below for calls, so both cover the
// same entries.
#define FENRA_DECLARE_INTERNAL_CALL_REGISTRATION(Name) void RegisterInternalCall_##Name();
FENRA_BUILD_INTERNAL_CALLS(FENRA_DECLARE_INTERNAL_CALL_REGISTRATION)
#undef FENRA_DECLARE_INTERNAL_CALL_REGISTRATION

void RegisterAllInternalCalls()
{
    dynamic_array<const char*> names(kMemTempAlloc);
    s_RegisteredNames = &names;
#define FENRA_CALL_INTERNAL_CALL_REGISTRATION(Name) RegisterInternalCall_##Name();
    FENRA_BUILD_INTERNAL_CALLS(FENRA_CALL_INTERNAL_CALL_REGISTRATION)
#undef FENRA_CALL_INTERNAL_CALL_REGISTRATION
    s_RegisteredNames = nullptr;
    ReportNamesRegisteredTwice(names);
}
