#include "Runtime/GfxDevice/DisplaySurfaces.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr int kDisplayFormatDefault = 0;
constexpr int kDisplayFormatWideColor = 3;

ScreenCaptureCallback gCaptureCallback = nullptr;
void* gCaptureUserData = nullptr;

void DeleteSurfaceTexture(RenderSurfaceBase& surface)
{
    if (surface.textureID != 0 && IsRealGfxDeviceCreated())
        GetRealGfxDevice().DeleteTexture(surface.textureID);
}
}

int ExternalPresentBegin()
{
    return 0;
}

void ExternalPresentEnd() {}

bool UsesLinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

bool IsDisplayFormatSupported(int format)
{
    if (format == kDisplayFormatDefault)
        return true;
    return format == kDisplayFormatWideColor && GetGraphicsCaps().supportsWideColor;
}

bool GetDisableDepthAndStencilSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetValues().disableDepthAndStencilBuffers;
}

bool UsesWideColorBackBuffer()
{
    return false;
}

void SetScreenCaptureCallback(ScreenCaptureCallback callback, void* userData)
{
    gCaptureCallback = callback;
    gCaptureUserData = userData;
}

bool IsScreenshotRequested()
{
    return gCaptureCallback != nullptr;
}

void DeliverScreenCapture(const uint8_t* rgba, int width, int height)
{
    if (gCaptureCallback != nullptr)
        gCaptureCallback(rgba, width, height, gCaptureUserData);
}

RenderSurfaceBase* ResetDisplaySurface(RenderSurfaceBase* surface, bool isColor, const DisplaySurfaceSize& size)
{
    if (surface == nullptr && IsRealGfxDeviceCreated())
        surface = GetRealGfxDevice().AllocRenderSurface(isColor);
    if (surface == nullptr)
        return nullptr;
    DeleteSurfaceTexture(*surface);
    surface->textureID = 0;
    surface->width = size.width;
    surface->height = size.height;
    surface->depth = 0;
    surface->samples = 1;
    surface->flags = kSurfaceNoStorage;
    surface->dimension = kTexDim2D;
    surface->resolveSurface = nullptr;
    surface->isColor = isColor ? 1 : 0;
    surface->isBackBuffer = size.isBackBuffer ? 1 : 0;
    return surface;
}

void DestroyDisplaySurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || !IsRealGfxDeviceCreated())
        return;
    DeleteSurfaceTexture(*surface);
    GetRealGfxDevice().DeallocRenderSurface(surface);
}

void BindDisplaySurfaceDirect(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!IsRealGfxDeviceCreated())
        return;
    RenderTargetSetup setup = {};
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    setup.cubemapFace = -1;
    GetRealGfxDevice().SetRenderTargetsImpl(setup);
}
