// Internal calls of FenraEngine.QualitySettings (so far: the project's colour space).

#include "Runtime/Math/ColorSpace.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The player settings' colour space; -1 while there are none.
int QualitySettings_get_activeColorSpace()
{
    return GetActiveColorSpace();
}
}

FENRA_INTERNAL_CALL(QualitySettings, get_activeColorSpace)
