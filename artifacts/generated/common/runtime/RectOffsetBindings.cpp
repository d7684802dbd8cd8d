// Internal calls of FenraEngine.RectOffset: the wrapper owns the native
// record of four insets, made zeroed by "Init" and freed by "Cleanup".

#include "Runtime/Serialization/RectOffset.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Gives scripts four integer insets kept in a native record whose address is stored in the managed
// wrapper. Init has to run before the accessors, which follow that address on each call, and
// Cleanup ends the record's life, so no accessor may run after it. The two sums are computed on
// request and are not stored, so they follow the latest sides.
void RectOffset_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(RectOffset, kMemDefault)());
}

void RectOffset_Cleanup(ScriptingObjectPtr self)
{
    // Null here means that no record was attached, and there is nothing to free. The memory label
    // must be the one Init allocated with.
    if (auto* offset = static_cast<RectOffset*>(ScriptingObjectGetCachedPtr(self)))
        FENRA_DELETE(offset, kMemDefault);
}

// The accessors read and write the record directly; values are not clamped, so negative insets are
// kept.
int32_t RectOffset_get_left(ScriptingObjectPtr self) { return ScriptingGetRef<RectOffset>(self)->left; }
void RectOffset_set_left(ScriptingObjectPtr self, int32_t value) { ScriptingGetRef<RectOffset>(self)->left = value; }
int32_t RectOffset_get_right(ScriptingObjectPtr self) { return ScriptingGetRef<RectOffset>(self)->right; }
void RectOffset_set_right(ScriptingObjectPtr self, int32_t value) { ScriptingGetRef<RectOffset>(self)->right = value; }
int32_t RectOffset_get_top(ScriptingObjectPtr self) { return ScriptingGetRef<RectOffset>(self)->top; }
void RectOffset_set_top(ScriptingObjectPtr self, int32_t value) { ScriptingGetRef<RectOffset>(self)->top = value; }
int32_t RectOffset_get_bottom(ScriptingObjectPtr self) { return ScriptingGetRef<RectOffset>(self)->bottom; }
void RectOffset_set_bottom(ScriptingObjectPtr self, int32_t value) { ScriptingGetRef<RectOffset>(self)->bottom = value; }

int32_t RectOffset_get_horizontal(ScriptingObjectPtr self)
{
    const RectOffset& offset = *ScriptingGetRef<RectOffset>(self);
    // A left of 4 and a right of 6 give 10; a negative side reduces the sum.
    return offset.left + offset.right;
}

int32_t RectOffset_get_vertical(ScriptingObjectPtr self)
{
    const RectOffset& offset = *ScriptingGetRef<RectOffset>(self);
    return offset.top + offset.bottom;
}
}

FENRA_INTERNAL_CALL(RectOffset, Init)
FENRA_INTERNAL_CALL(RectOffset, Cleanup)
FENRA_INTERNAL_CALL(RectOffset, get_left)
FENRA_INTERNAL_CALL(RectOffset, set_left)
FENRA_INTERNAL_CALL(RectOffset, get_right)
FENRA_INTERNAL_CALL(RectOffset, set_right)
FENRA_INTERNAL_CALL(RectOffset, get_top)
FENRA_INTERNAL_CALL(RectOffset, set_top)
FENRA_INTERNAL_CALL(RectOffset, get_bottom)
FENRA_INTERNAL_CALL(RectOffset, set_bottom)
FENRA_INTERNAL_CALL(RectOffset, get_horizontal)
FENRA_INTERNAL_CALL(RectOffset, get_vertical)
