// Internal calls of FenraEngine.CanvasGroup: the group's stored values.

#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/UI/CanvasGroup.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
float CanvasGroup_get_alpha(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetAlpha();
}

void CanvasGroup_set_alpha(ScriptingObjectPtr self, float alpha)
{
    ScriptingGetSelf<CanvasGroup>(self)->SetAlpha(alpha);
}

ScriptingBool CanvasGroup_get_interactable(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetInteractable() ? 1 : 0;
}

ScriptingBool CanvasGroup_get_blocksRaycasts(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetBlocksRaycasts() ? 1 : 0;
}

ScriptingBool CanvasGroup_get_ignoreParentGroups(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetIgnoreParentGroups() ? 1 : 0;
}
}

FENRA_INTERNAL_CALL(CanvasGroup, get_alpha)
FENRA_INTERNAL_CALL(CanvasGroup, set_alpha)
FENRA_INTERNAL_CALL(CanvasGroup, get_interactable)
FENRA_INTERNAL_CALL(CanvasGroup, get_blocksRaycasts)
FENRA_INTERNAL_CALL(CanvasGroup, get_ignoreParentGroups)
