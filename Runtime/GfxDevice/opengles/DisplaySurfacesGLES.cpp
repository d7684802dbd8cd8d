#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/DisplayPresentService.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBlitter.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/GLESPlatformService.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
// The frame read back for a capture, kept from frame to frame while the
// capture runs; only the presenting thread touches it.
dynamic_array<uint8_t>& CapturePixels()
{
    static dynamic_array<uint8_t> s_Pixels(kMemGfxDevice);
    return s_Pixels;
}

RenderTargetSetup SetupOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup = {};
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.cubemapFace = -1;
    return setup;
}

// The texture record a display surface's id stands for; the GL texture stays the platform's.
void ForgetSurfaceTexture(RenderSurfaceBase& surface)
{
    if (surface.textureID == 0 || !TextureIdMap::IsInitialized())
        return;
    if (TextureGLES* record = FindTextureRecord(surface.textureID))
    {
        TextureIdMap::Remove(surface.textureID);
        FENRA_DELETE(record, kMemGfxDevice);
    }
    surface.textureID = 0;
}

// Drops what the device knows of the surface: its texture record, its
// framebuffers in every context (the platform's own are kept) and its storage
// count. The GL texture and renderbuffer are the platform's: they are taken
// out of the record first so that the device does not delete them.
void ForgetDisplaySurface(GfxDeviceGLES& device, RenderSurfaceBase& surface)
{
    ForgetSurfaceTexture(surface);
    RenderSurfaceGLES& record = static_cast<RenderSurfaceGLES&>(surface);
    record.renderbuffer = 0;
    record.stencilRenderbuffer = 0;
    device.DestroyRenderSurfaceImpl(&surface);
}

// A cleared record for a display surface: the existing one, forgotten by the device, else a new one.
RenderSurfaceGLES* PrepareRecord(GfxDeviceGLES& device, RenderSurfaceBase* existing, bool isColor)
{
    if (existing == nullptr)
        return static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(isColor));
    ForgetDisplaySurface(device, *existing);
    std::memset(static_cast<void*>(existing), 0, sizeof(RenderSurfaceGLES));
    return static_cast<RenderSurfaceGLES*>(existing);
}

// The id whose record PresentDisplaySurfaces points at the display.
TextureID gBackBufferTexture = 0;

void ForgetBackBufferRecord()
{
    if (gBackBufferTexture == 0 || !TextureIdMap::IsInitialized())
        return;
    if (TextureGLES* record = FindTextureRecord(gBackBufferTexture))
    {
        TextureIdMap::Remove(gBackBufferTexture);
        FENRA_DELETE(record, kMemGfxDevice);
    }
    gBackBufferTexture = 0;
}

// Presents through the platform's display calls.
class DisplayPresentGLES final : public DisplayPresentService
{
public:
    void BindBackBufferTexture(TextureID backBuffer, RenderSurfaceBase* color) override;
    void Present(FenraDisplaySurfaceBase* display) override;
};

DisplayPresentGLES s_DisplayPresent;

void DisplayPresentGLES::BindBackBufferTexture(TextureID backBuffer, RenderSurfaceBase* color)
{
    if (!TextureIdMap::IsInitialized())
        return;
    // A new screen brings a new id: the previous one's record is this device's to free.
    if (backBuffer != gBackBufferTexture)
        ForgetBackBufferRecord();
    gBackBufferTexture = backBuffer;
    TextureGLES* record = FindOrAddTextureRecord(backBuffer);
    const RenderSurfaceGLES& surface = static_cast<const RenderSurfaceGLES&>(*color);
    const TextureGLES* storage = surface.textureID != 0 ? FindTextureRecord(surface.textureID) : nullptr;
    record->name = storage != nullptr ? storage->name : surface.renderbuffer;
    record->target = storage != nullptr ? storage->target : GLenum(GL_RENDERBUFFER);
    record->format = surface.format;
    record->width = surface.width;
    record->height = surface.height;
}

// The display pair is bound in the display's context; its don't-care loads
// apply at the next draw there, not to the frame being presented.
void DisplayPresentGLES::Present(FenraDisplaySurfaceBase* display)
{
    if (GfxDeviceGLES* device = GetGfxDeviceGLES())
        device->GetContextState().Activate(false);
    GetGLESPlatform().PresentDisplay(display);
}
} // namespace

GLESApi* GetGLESApiForPlatform()
{
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    return device ? &device->GetApi() : nullptr;
}

bool IsGLESExtensionSupported(const char* name)
{
    GLESApi* api = GetGLESApiForPlatform();
    return api != nullptr && api->QueryExtension(name);
}

void GLESBindFramebuffer(int target, uint32_t framebuffer)
{
    if (GLESApi* api = GetGLESApiForPlatform())
        api->BindFramebuffer(target == 1 ? 1 : 0, {framebuffer, api->GetContextHandle()});
}

void GLESSetCurrentContext(void* context)
{
    if (GLESApi* api = GetGLESApiForPlatform(); api != nullptr && context != nullptr)
        api->SetContext(uint64_t(reinterpret_cast<uintptr_t>(context)));
}

void RegisterGLESFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = GetGfxDeviceGLES(); device != nullptr && color != nullptr)
        device->GetContextState().RegisterFramebuffer(SetupOf(color, depth), framebuffer);
}

RenderSurfaceBase* CreateGLESDisplaySurface(RenderSurfaceBase* existing, bool isColor, uint32_t texture,
                                            uint32_t renderbuffer, uint32_t glFormat,
                                            const RenderSurfaceDescriptor& descriptor)
{
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    if (device == nullptr)
        return existing;
    const NativeSurfaceDescription description = {descriptor.width, descriptor.height, descriptor.samples, false,
                                                  texture != 0 ? 0u : renderbuffer};
    RenderSurfaceGLES* surface = CreateRenderSurfaceFromNative(*device, PrepareRecord(*device, existing, isColor),
                                                               !isColor, kTexDim2D, 0, 1, glFormat, 0, description);
    if (texture != 0)
        RegisterExternalSurfaceTexture(*device, surface, texture);
    return surface;
}

RenderSurfaceBase* CreateDummyDisplaySurface(RenderSurfaceBase* existing, bool isColor,
                                             const RenderSurfaceDescriptor& descriptor)
{
    if (GfxDeviceGLES* device = GetGfxDeviceGLES())
        existing = PrepareRecord(*device, existing, isColor);
    return ResetDisplaySurface(existing, isColor, {descriptor.width, descriptor.height, false});
}

void DestroyDisplayRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    if (device == nullptr)
    {
        // The device went first: its records of the surface went with it.
        ForgetSurfaceTexture(*surface);
        FENRA_FREE(kMemGfxDevice, surface);
        return;
    }
    ForgetDisplaySurface(*device, *surface);
    device->DeallocRenderSurface(surface);
}

void DisplaySurfaceWillBeDestroyed(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Through the device the engine calls: a render thread first runs what was written before.
    if (GetGfxDeviceGLES() != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().FinishCommands();
    GetGLESPlatform().DetachCamerasFromSurfaces(color, depth);
}

void BlitToDisplaySystemBuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                               RenderSurfaceBase* systemDepth)
{
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    GLESBlitter* blitter = GetGLESPlatform().BlitProgram();
    if (device == nullptr || blitter == nullptr || source == nullptr || systemColor == nullptr)
        return;
    const RenderTargetSetup previous = device->GetContextState().GetActiveSetup();
    const RectInt viewport = device->GetViewport();
    systemColor->loadAction = kGfxLoadActionDontCare;
    if (systemDepth != nullptr)
        systemDepth->loadAction = kGfxLoadActionDontCare;
    device->SetRenderTargetsImpl(SetupOf(systemColor, systemDepth));
    device->GetContextState().ApplyPending();
    device->SetViewport({0, 0, systemColor->width, systemColor->height});
    device->DisableScissor();
    blitter->DrawFull(*device, source->textureID);
    if (previous.colorCount > 0 || previous.depth != nullptr)
        device->SetRenderTargetsImpl(previous);
    device->SetViewport(viewport);
}

void CaptureScreenshot(int width, int height)
{
    dynamic_array<uint8_t>& pixels = CapturePixels();
    GLESApi* api = GetGLESApiForPlatform();
    if (api == nullptr || width <= 0 || height <= 0 || !IsScreenshotRequested())
    {
        // The capture has ended (or cannot run): its frame buffer goes.
        pixels.clear_dealloc();
        return;
    }
    const size_t row = size_t(width) * 4;
    pixels.resize_uninitialized(row * height);
    api->gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api->gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Handed over bottom-up, as GL reads them: a capture that copies the rows turns them as it copies.
    DeliverScreenCapture(pixels.data(), width, height, true);
}

void InstallDisplayPresentGLES()
{
    ServiceRegistry::Install<DisplayPresentService>(s_DisplayPresent);
}

void ReleaseDisplayPresentGLES()
{
    CapturePixels().clear_dealloc();
    ServiceRegistry::Uninstall<DisplayPresentService>(s_DisplayPresent);
    ForgetBackBufferRecord();
}
