// Internal calls of FenraEngine.QualitySettings: the current level's
// vertical sync and anti-aliasing, and the project's colour space.

#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Stores, applies and notifies only when the count changes.
void QualitySettings_set_vSyncCount(int32_t count)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetVSyncCount(count);
}

int32_t QualitySettings_get_antiAliasing()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().antiAliasing : 0;
}

void QualitySettings_set_antiAliasing(int32_t samples)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetAntiAliasing(samples);
}

// The player settings' colour space; -1 while there are none.
int QualitySettings_get_activeColorSpace()
{
    return GetActiveColorSpace();
}
}

FENRA_INTERNAL_CALL(QualitySettings, set_vSyncCount)
FENRA_INTERNAL_CALL(QualitySettings, get_antiAliasing)
FENRA_INTERNAL_CALL(QualitySettings, set_antiAliasing)
FENRA_INTERNAL_CALL(QualitySettings, get_activeColorSpace)
