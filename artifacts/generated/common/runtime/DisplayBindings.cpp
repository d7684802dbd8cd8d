// Internal calls of FenraEngine.Display: a native display's system and
// rendering sizes and the display under the mouse, answered by the platform layer.

#include <cstdint>

#include "artifacts/generated/common/runtime/BindingRegistration.h"
#include "artifacts/generated/common/runtime/DisplayBindings.h"

namespace
{
const DisplayBindingCalls* s_Calls = nullptr;

void Display_GetSystemExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    if (s_Calls != nullptr && s_Calls->getSystemSize != nullptr)
        s_Calls->getSystemSize(nativeDisplay, width, height);
}

void Display_GetRenderingExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    if (s_Calls != nullptr && s_Calls->getRenderingSize != nullptr)
        s_Calls->getRenderingSize(nativeDisplay, width, height);
}

int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY)
{
    float relative[2] = {0.0f, 0.0f};
    int32_t display = 0;
    if (s_Calls != nullptr && s_Calls->relativeMouseAt != nullptr)
        display = s_Calls->relativeMouseAt(float(x), float(y), &relative[0], &relative[1]);
    *relativeX = int32_t(relative[0]);
    *relativeY = int32_t(relative[1]);
    return display;
}
}

void SetDisplayBindingCalls(const DisplayBindingCalls* calls)
{
    s_Calls = calls;
}

FENRA_INTERNAL_CALL(Display, GetSystemExtImpl)
FENRA_INTERNAL_CALL(Display, GetRenderingExtImpl)
FENRA_INTERNAL_CALL(Display, RelativeMouseAtImpl)
