// Internal calls of FenraEngine.Animator. The animator module is not built:
// no animator has parameters or playback, so setting one changes nothing.

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
void Animator_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr, bool)
{
    ScriptingGetSelf<Object>(self);
}

void Animator_SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr, float)
{
    ScriptingGetSelf<Object>(self);
}

void Animator_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr)
{
    ScriptingGetSelf<Object>(self);
}

void Animator_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr)
{
    ScriptingGetSelf<Object>(self);
}

void Animator_set_speed(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}
}

FENRA_INTERNAL_CALL(Animator, SetBoolString)
FENRA_INTERNAL_CALL(Animator, SetFloatString)
FENRA_INTERNAL_CALL(Animator, SetTriggerString)
FENRA_INTERNAL_CALL(Animator, ResetTriggerString)
FENRA_INTERNAL_CALL(Animator, set_speed)
