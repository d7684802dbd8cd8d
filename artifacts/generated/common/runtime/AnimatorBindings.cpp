// Internal calls of FenraEngine.Animator. The animator module is not built:
// no animator has parameters, so setting one changes nothing.

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
void Animator_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr, bool)
{
    ScriptingGetSelf<Object>(self);
}
}

FENRA_INTERNAL_CALL(Animator, SetBoolString)
