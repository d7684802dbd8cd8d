#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Platform/Orrery/OrreryApi.h"

void ScriptingAddInternalCall(const char* fullName, const void* function)
{
    orrery_api_register_internal_call(fullName, function);
}

// Each internal call of the build registers with one line below, grouped by
// class: a function RegisterInternalCall_<Class>_<Method>(), defined in the
// binding unit of its managed area (artifacts/generated/common/runtime), that
// calls ScriptingAddInternalCall with the call's full managed name.
#define FENRA_BUILD_INTERNAL_CALLS(X)                                                           \
    X(Object_FindObjectsOfType) X(Object_GetOffsetOfInstanceIDInCPlusPlusObject) \
    X(Resources_FindObjectsOfTypeAll)

#define FENRA_DECLARE_INTERNAL_CALL_REGISTRATION(Name) void RegisterInternalCall_##Name();
FENRA_BUILD_INTERNAL_CALLS(FENRA_DECLARE_INTERNAL_CALL_REGISTRATION)
#undef FENRA_DECLARE_INTERNAL_CALL_REGISTRATION

void RegisterAllInternalCalls()
{
#define FENRA_CALL_INTERNAL_CALL_REGISTRATION(Name) RegisterInternalCall_##Name();
    FENRA_BUILD_INTERNAL_CALLS(FENRA_CALL_INTERNAL_CALL_REGISTRATION)
#undef FENRA_CALL_INTERNAL_CALL_REGISTRATION
}
