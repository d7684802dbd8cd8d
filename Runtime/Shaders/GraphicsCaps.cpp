/*
 * Owns the single capabilities record, created at runtime initialisation, and hands out a mutable
 * reference to it; the constructor puts its strings under the graphics device memory label.
 */
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<GraphicsCaps> gGraphicsCaps(kMemGfxDevice, "GraphicsCaps", "gGraphicsCaps",
                                          kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);
}

GraphicsCaps::GraphicsCaps()
    : rendererString(kMemGfxDevice), vendorString(kMemGfxDevice), versionString(kMemGfxDevice),
      fixedVersionString(kMemGfxDevice), driverVersionDetail(kMemGfxDevice)
{
}

GraphicsCaps& GetGraphicsCaps()
{
    return gGraphicsCaps.Get();
}
