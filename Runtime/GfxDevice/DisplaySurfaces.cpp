/*
 * Resets, binds and presents display surfaces through the real device and passes captured frames
 * to one installed callback. Presenting resolves the surfaces to the real device's own, records
 * the colour surface as the screen's back buffer, sets the render target and then calls the
 * installed DisplayPresentService. The capture callback and the pending delivery each have their
 * own mutex, and the two locks are taken one after the other, not nested, when the callback
 * changes.
 */
#include "Runtime/GfxDevice/DisplaySurfaces.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/DisplayPresentService.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr int kDisplayFormatDefault = 0;
constexpr int kDisplayFormatWideColor = 3;

// The main thread installs the capture callback, the thread that presents
// (the render thread under the device client) calls it: both under the lock,
// so that a callback taken away is never called afterwards.
Mutex gCaptureMutex;
ScreenCaptureCallback gCaptureCallback = nullptr;
void* gCaptureUserData = nullptr;
// Held while the pending frames are handed over, so that the device cannot remove its call meanwhile.
Mutex gPendingMutex;
PendingScreenCapturesDelivery gPendingDelivery = nullptr;
void* gPendingUserData = nullptr;

// Leaves textureID as it was, so the caller must clear it or free the descriptor afterwards.
void DeleteSurfaceTexture(RenderSurfaceBase& surface)
{
    if (surface.textureID != 0 && IsRealGfxDeviceCreated())
        GetRealGfxDevice().DeleteTexture(surface.textureID);
}

// The screen's back buffer now stands for the colour surface.
void RecordBackBuffer(GfxDevice& device, ScreenManager& screen, RenderSurfaceBase& color)
{
    ScreenBackBuffer& backBuffer = screen.GetBackBuffer();
    // The id is allocated once and kept, so later presents point the same id at whichever colour
    // surface is current.
    if (backBuffer.textureID == 0)
        backBuffer.textureID = device.AllocateTextureID();
    DisplayPresentService& backEnd = ServiceRegistry::Get<DisplayPresentService>();
    backEnd.BindBackBufferTexture(backBuffer.textureID, &color);
    backBuffer.width = color.width;
    backBuffer.height = color.height;
    // A surface without size gives 0 rather than an infinity.
    backBuffer.invWidth = color.width > 0 ? 1.0f / float(color.width) : 0.0f;
    // The sign of invHeight carries the row order: a height of 1080 gives 1/1080 for bottom-up
    // rows and -1/1080 for top-down ones.
    const float sign = backEnd.TopDownRows() ? -1.0f : 1.0f;
    backBuffer.invHeight = color.height > 0 ? sign / float(color.height) : 0.0f;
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
    // Without player settings the answer is false, so depth and stencil stay enabled.
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetValues().disableDepthAndStencilBuffers;
}

bool UsesWideColorBackBuffer()
{
    return false;
}

void SetPendingScreenCapturesDelivery(PendingScreenCapturesDelivery deliver, void* userData)
{
    Mutex::AutoLock lock(gPendingMutex);
    gPendingDelivery = deliver;
    gPendingUserData = userData;
}

void SetScreenCaptureCallback(ScreenCaptureCallback callback, void* userData)
{
    {
        // This scope ends before gCaptureMutex is taken: a delivery that passes its frames to
        // DeliverScreenCapture needs that mutex itself, and it must still find the old callback in
        // place.
        Mutex::AutoLock pending(gPendingMutex);
        if (gPendingDelivery != nullptr)
            gPendingDelivery(gPendingUserData);
    }
    // Callback and user data change under one lock, so a frame never reaches one callback with the
    // other's data.
    Mutex::AutoLock lock(gCaptureMutex);
    gCaptureCallback = callback;
    gCaptureUserData = userData;
}

bool IsScreenshotRequested()
{
    // The answer can be out of date once the lock is released, which is why DeliverScreenCapture
    // tests the callback again.
    Mutex::AutoLock lock(gCaptureMutex);
    return gCaptureCallback != nullptr;
}

void DeliverScreenCapture(const uint8_t* rgba, int width, int height, bool bottomUp)
{
    // Held while the callback runs, so SetScreenCaptureCallback waits for a running callback to
    // return before replacing it.
    Mutex::AutoLock lock(gCaptureMutex);
    if (gCaptureCallback != nullptr)
        gCaptureCallback(rgba, width, height, bottomUp, gCaptureUserData);
}

RenderSurfaceBase* ResetDisplaySurface(RenderSurfaceBase* surface, bool isColor, const DisplaySurfaceSize& size)
{
    if (surface == nullptr && IsRealGfxDeviceCreated())
        surface = GetRealGfxDevice().AllocRenderSurface(isColor);
    if (surface == nullptr)
        return nullptr;
    // Must come before textureID is cleared, since the id is what names the texture to delete.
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
    // The texture goes first because its id is read from the descriptor that the next call frees.
    DeleteSurfaceTexture(*surface);
    GetRealGfxDevice().DeallocRenderSurface(surface);
}

void BindDisplaySurfaceDirect(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!IsRealGfxDeviceCreated())
        return;
    RenderTargetSetup setup = {};
    setup.color[0] = color;
    // A null colour surface gives a count of 0, which leaves a setup with depth alone.
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    setup.cubemapFace = -1;
    GetRealGfxDevice().SetRenderTargetsImpl(setup);
}

void PresentDisplaySurfaces(FenraDisplaySurfaceBase* display, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!IsRealGfxDeviceCreated() || !ServiceRegistry::IsInstalled<DisplayPresentService>() || color == nullptr)
        return;
    GfxDevice& device = GetRealGfxDevice();
    // Resolved before anything reads the surfaces, so that the recorded size, the back-buffer
    // texture and the render target all come from the same real surface.
    color = device.GetRealRenderSurface(color);
    if (depth != nullptr)
        depth = device.GetRealRenderSurface(depth);
    // Without a screen manager only the recording is skipped; the frame is still presented.
    if (ScreenManager* screen = GetScreenManager())
        RecordBackBuffer(device, *screen, *color);

    RenderTargetSetup setup = {};
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.colorLoadAction[0] = kGfxLoadActionDontCare;
    setup.depth = depth;
    setup.depthLoadAction = kGfxLoadActionDontCare;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
    ServiceRegistry::Get<DisplayPresentService>().Present(display);
}
