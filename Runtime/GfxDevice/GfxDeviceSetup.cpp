/*
 * Starts and stops the graphics device. InitializeGfxDevice chooses a threading mode, narrows it
 * to what the renderer supports, lets CreateGfxDevice call a registered back-end factory or the
 * client factory, and publishes the result through SetGfxDevice. Command-line forcing and factory
 * registration just write file-level variables, so they must run before that call to influence it.
 * DestroyGfxDevice deletes the device and gives up the declaration cache and texture id map. The
 * rest covers the frame step, resource reloads and two self-contained calculations.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <algorithm>
#include <iterator>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/GfxDevice/GfxResourceReloadService.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constinit GfxThreadingMode s_ForcedThreadingMode = kGfxThreadingModeAutomatic;
constinit GfxThreadingMode s_ThreadingMode = kGfxThreadingModeAutomatic;

constexpr int kMaxRenderer = 32;
// Indexed by renderer value. Constant initialisation means a registration made from another file's
// static constructor is not overwritten later.
constinit RealGfxDeviceFactory s_RealDeviceFactories[kMaxRenderer] = {};
constinit GfxDeviceClientFactory s_ClientFactory = &CreateGfxDeviceClient;

bool IsDirectMode(GfxThreadingMode mode)
{
    return mode == kGfxThreadingModeDirect;
}
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_ThreadingMode;
}

GfxThreadingMode GetForcedGfxThreadingMode()
{
    return s_ForcedThreadingMode;
}

// Changes the forced mode alone; the mode in effect follows at the next InitializeGfxDevice. With
// none of the options present, an earlier forced mode is cleared.
void SetGraphicsThreadingModeFromCommandLine()
{
    if (HasCommandLineArgument("force-gfx-direct"))
        s_ForcedThreadingMode = kGfxThreadingModeDirect;
    else if (HasCommandLineArgument("force-gfx-st"))
        s_ForcedThreadingMode = kGfxThreadingModeNonThreadedClient;
    else if (HasCommandLineArgument("force-gfx-mt"))
        s_ForcedThreadingMode = kGfxThreadingModeThreaded;
    else
        s_ForcedThreadingMode = kGfxThreadingModeAutomatic;
}

GfxThreadingMode ChooseGfxThreadingMode(const GfxDeviceStartInfo& info)
{
    // A forced mode wins even for a non-interactive process.
    if (s_ForcedThreadingMode != kGfxThreadingModeAutomatic)
        return s_ForcedThreadingMode;
    if (!info.interactive)
        return kGfxThreadingModeNonThreadedClient;
    // The multithreading setting counts only when player settings exist: without them, an
    // interactive start on 8 processors is threaded whatever multithreadedRendering holds.
    if ((info.hasPlayerSettings && !info.multithreadedRendering) || info.processorCount < 2)
        return kGfxThreadingModeDirect;
    return kGfxThreadingModeThreaded;
}

GfxDeviceRenderer GetRendererFromRenderingAPI(int renderingAPI)
{
    switch (renderingAPI)
    {
        case 2: return kGfxRendererOpenGLES20;
        case 3: return kGfxRendererOpenGLES3x;
        case 4: return kGfxRendererMetal;
        default: return kGfxRendererNull;
    }
}

GfxThreadingMode AdjustThreadingModeForRenderer(GfxThreadingMode mode, GfxDeviceRenderer renderer)
{
    // The OpenGL ES device runs on the main thread unless the render thread is forced.
    bool isGLES = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x;
    // Tests the option itself, but the mode must still be threaded: with "force-gfx-direct" also
    // given, the mode arrives as direct and falls through.
    if (isGLES && mode == kGfxThreadingModeThreaded && HasCommandLineArgument("force-gfx-mt"))
        return mode;
    // The OpenGL ES values 8 and 11 and OpenGL core's 17 are absent, so these renderers drop to
    // direct mode, even from a non-threaded client.
    constexpr int kThreadableRenderers[] = {2, 4, 12, 13, 14, 16, 18, 20, 21, 22, 23};
    if (renderer < 2 || renderer > 23 ||
        std::find(std::begin(kThreadableRenderers), std::end(kThreadableRenderers), renderer) ==
            std::end(kThreadableRenderers))
        return kGfxThreadingModeDirect;
    if (mode >= 3 && mode <= 5 && renderer == 22)
        return kGfxThreadingModeThreaded;
    // Mode 4 survives only for renderers 13, 18, 21 and 23; renderer 22 has already returned
    // above.
    if (mode == 4 && renderer != 13 && renderer != 18 && renderer != 21 && renderer != 23)
        return static_cast<GfxThreadingMode>(3);
    return mode;
}

void RegisterRealGfxDeviceFactory(GfxDeviceRenderer renderer, RealGfxDeviceFactory factory)
{
    // An out-of-range renderer is ignored; registering again replaces the earlier factory.
    if (renderer >= 0 && renderer < kMaxRenderer)
        s_RealDeviceFactories[renderer] = factory;
}

void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory)
{
    s_ClientFactory = factory;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer)
{
    // Also tells an existing real device.
    SetRealGfxDeviceThread(CurrentThread::GetID());
    // Other renderers, the null one included, yield no device here even if a factory is registered
    // for them.
    bool known = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                 renderer == kGfxRendererOpenGLCore || renderer == kGfxRendererMetal;
    RealGfxDeviceFactory factory = known ? s_RealDeviceFactories[renderer] : nullptr;
    return factory != nullptr ? factory(renderer) : nullptr;
}

GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, GfxThreadingMode mode)
{
    if (IsDirectMode(mode) || mode == 4)
        return CreateRealGfxDevice(renderer);
    return s_ClientFactory != nullptr ? s_ClientFactory(renderer, mode) : nullptr;
}

void DeviceFrameCallback()
{
    // The player loop slot stays installed after DestroyGfxDevice, so a frame can arrive with no
    // device.
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (device.StepsGeometryFramesItself())
        return;
    device.ReleaseGeometryJobFences();
    device.DynamicVBOFrameStep(DynamicVBO::AdvanceMainThreadFrame());
    if (GfxAsyncRequestUpdate update = GetGfxAsyncRequestUpdate())
        update();
}

void CreateVertexDeclarationCache()
{
    ThreadedVertexDeclarationCache::Acquire();
}

void DestroyVertexDeclarationCache()
{
    ThreadedVertexDeclarationCache::Release();
}

GfxDevice* InitializeGfxDevice(const GfxDeviceStartInfo& info)
{
    GfxThreadingMode previousMode = s_ThreadingMode;
    // Set before the callbacks run, so they see the chosen mode and not the adjusted one: OpenGL
    // ES may show threaded here and end up direct.
    s_ThreadingMode = ChooseGfxThreadingMode(info);
    GlobalCallbacks::Get().initializingGfxDevice.Invoke();
    TextureIdMap::Initialize();
    CreateVertexDeclarationCache();

    GfxDeviceRenderer renderer = GetRendererFromRenderingAPI(info.renderingAPI);
    s_ThreadingMode = AdjustThreadingModeForRenderer(s_ThreadingMode, renderer);
    GfxDevice* device = CreateGfxDevice(renderer, s_ThreadingMode);
    if (device == nullptr)
    {
        // Undoes the steps above in reverse order; the callbacks have already run and are not
        // undone.
        s_ThreadingMode = previousMode;
        DestroyVertexDeclarationCache();
        TextureIdMap::Uninitialize();
        return nullptr;
    }
    SetGfxDevice(device);
    GetPlayerLoopCallbacks().slots[kPlayerLoopGraphicsFrameStep] = &DeviceFrameCallback;
    if (IsDirectMode(s_ThreadingMode))
    {
        // In direct mode one object serves as both devices. The thread is recorded again because
        // CreateRealGfxDevice did so before this device existed.
        SetRealGfxDevice(device);
        SetRealGfxDeviceThread(CurrentThread::GetID());
    }
    GetGraphicsCaps().UpdateDeferredSupport();
    // The scale manager's first record goes to the new device.
    GetRenderSurfaceScaleManager();
    return device;
}

void DestroyRealGfxDevice()
{
    if (!IsRealGfxDeviceCreated())
        return;
    GfxDevice* device = &GetRealGfxDevice();
    // Unregistered before deletion, so its destructor no longer finds it as the real device. In
    // direct mode DestroyGfxDevice is the call to use, as it clears both registrations.
    SetRealGfxDevice(nullptr);
    FENRA_DELETE(device, kMemGfxDevice);
}

void DestroyGfxDevice()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice* device = &GetGfxDevice();
    // Must be compared before the deletion; a separate real device behind a client keeps its
    // registration.
    bool isReal = IsRealGfxDeviceCreated() && &GetRealGfxDevice() == device;
    FENRA_DELETE(device, kMemGfxDevice);
    SetGfxDevice(nullptr);
    if (isReal)
        SetRealGfxDevice(nullptr);
    GetGraphicsCaps().ClearStrings();
    DestroyVertexDeclarationCache();
    TextureIdMap::Uninitialize();
}

void ReloadGraphicsResources(int flags)
{
    // Flags combine: 5 reloads textures first, then binds the back buffer and recreates render
    // textures.
    GfxResourceReloadService& resources = ServiceRegistry::Get<GfxResourceReloadService>();
    if (flags & kReloadTextures)
    {
        resources.ReloadTextures();
        resources.RegenerateProceduralTextures();
        resources.RebuildGeneratedTextures();
    }
    if (flags & kReloadShaders)
        ErrorString("Cannot reload shaders on this platform");
    if (flags & kReloadRenderTextures)
    {
        resources.BindBackBuffer();
        resources.RecreateRenderTextures();
    }
}

// Finds the highest complete feature set, then raises the level for single bits that need more.
// For 0x1001, bit 0 gives index 0 and 0x1000 lifts it to 4, which returns 40.
int ShaderLevelFromRequirements(uint32_t requirements)
{
    constexpr int kLevels[] = {20, 25, 30, 35, 40, 45, 46, 50};
    auto hasAll = [requirements](uint32_t bits) { return (requirements & bits) == bits; };
    int level = -1;
    if (hasAll(0x3DFF7))
        level = 7;
    else if (hasAll(0x1FF7))
        level = 4;
    else if (hasAll(0xFF7))
        level = 3;
    else if (hasAll(0xE3))
        level = 2;
    else if (hasAll(0x21))
        level = 1;
    else if (requirements & 1)
        level = 0;
    if (level <= 3 && hasAll(0xCFF7))
        level = 5;
    if (level < 6 && hasAll(0x31FF7))
        level = 6;
    if (level != 7)
    {
        // These two bits together need the top level; tested separately below they would reach
        // only index 6.
        if (hasAll(0x24000))
            level = 7;
        else
        {
            if (requirements & 0x10)
                level = std::max(level, 2);
            if (requirements & 0xC00)
                level = std::max(level, 3);
            if (requirements & 0x1000)
                level = std::max(level, 4);
            if (requirements & 0x4000)
                level = std::max(level, 5);
            if (requirements & 0x20000)
                level = std::max(level, 6);
            if (requirements & 0x40000)
                level = 7;
        }
    }
    // A mask that matches nothing, such as 0, falls back to index 2, level 30.
    return kLevels[level < 0 ? 2 : level];
}

RectInt FitRectCentered(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    // Products are 64-bit so that large sizes don't overflow, and a zero source dimension gives 0
    // instead of dividing by zero.
    auto divide = [](int64_t numerator, int64_t divisor) { return divisor == 0 ? 0 : static_cast<int>(numerator / divisor); };
    int width = targetWidth;
    int height = targetHeight;
    // Cross-multiplying compares the aspects without rounding. A 1920x1080 source in 1000x1000
    // keeps the width, takes height 1080000/1920 = 562 after truncation, and lands at y = 219.
    if (static_cast<int64_t>(sourceWidth) * targetHeight < static_cast<int64_t>(sourceHeight) * targetWidth)
        width = divide(static_cast<int64_t>(sourceWidth) * targetHeight, sourceHeight);
    else
        height = divide(static_cast<int64_t>(sourceHeight) * targetWidth, sourceWidth);
    return {(targetWidth - width) / 2, (targetHeight - height) / 2, width, height};
}
