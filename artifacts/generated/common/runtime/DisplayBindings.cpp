// Internal calls of FenraEngine.Display: a native display's system and
// rendering sizes and the display under the mouse, answered by the platform layer.

#include <cstdint>

#include "artifacts/generated/common/runtime/BindingRegistration.h"
#include "artifacts/generated/common/runtime/DisplayQueryService.h"

namespace
{
void Display_GetSystemExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    ServiceRegistry::Get<DisplayQueryService>().SystemSize(nativeDisplay, width, height);
}

void Display_GetRenderingExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    ServiceRegistry::Get<DisplayQueryService>().RenderingSize(nativeDisplay, width, height);
}

int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY)
{
    float relative[2] = {0.0f, 0.0f};
    const int32_t display =
        ServiceRegistry::Get<DisplayQueryService>().RelativeMouseAt(float(x), float(y), &relative[0], &relative[1]);
    *relativeX = int32_t(relative[0]);
    *relativeY = int32_t(relative[1]);
    return display;
}
}

FENRA_INTERNAL_CALL(Display, GetSystemExtImpl)
FENRA_INTERNAL_CALL(Display, GetRenderingExtImpl)
FENRA_INTERNAL_CALL(Display, RelativeMouseAtImpl)
