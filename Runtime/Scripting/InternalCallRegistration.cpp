#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Platform/Orrery/OrreryApi.h"

void ScriptingAddInternalCall(const char* fullName, const void* function)
{
    orrery_api_register_internal_call(fullName, function);
}

// Each internal call of the build registers with one line below, in this
// order: a function RegisterInternalCall_<Class>_<Method>(), defined beside
// its native implementation, that calls ScriptingAddInternalCall with the
// call's full managed name.
#define FENRA_BUILD_INTERNAL_CALLS(X)

#define FENRA_DECLARE_INTERNAL_CALL_REGISTRATION(Name) void RegisterInternalCall_##Name();
FENRA_BUILD_INTERNAL_CALLS(FENRA_DECLARE_INTERNAL_CALL_REGISTRATION)
#undef FENRA_DECLARE_INTERNAL_CALL_REGISTRATION

void RegisterAllInternalCalls()
{
#define FENRA_CALL_INTERNAL_CALL_REGISTRATION(Name) RegisterInternalCall_##Name();
    FENRA_BUILD_INTERNAL_CALLS(FENRA_CALL_INTERNAL_CALL_REGISTRATION)
#undef FENRA_CALL_INTERNAL_CALL_REGISTRATION
}
