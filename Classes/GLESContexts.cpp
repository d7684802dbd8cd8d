#include "Classes/GLESContexts.h"

#include <cstdint>

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Platform/EGL/EGLContexts.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/SpirvCache.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBlitter.h"
#include "Runtime/GfxDevice/opengles/GLESPlatformService.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"

void PlatformPresent(const void* frameStatistics);

namespace
{
int gSelectedRenderingAPI = apiOpenGLES3;
egl::Context* gMasterContext = nullptr;

// The main display's context is asked for each time: it goes with its display
// connection, which may end before the device does.
egl::Context* MainContextOrMaster()
{
    egl::Context* displayContext = GetMainDisplayGLESContext();
    return displayContext != nullptr ? displayContext : gMasterContext;
}
} // namespace

int FenraSelectedRenderingAPI()
{
    return gSelectedRenderingAPI;
}

void SetFenraSelectedRenderingAPI(int api)
{
    gSelectedRenderingAPI = api;
}

bool CreateSelectedEAGLContext(int api)
{
    egl::MainSurfaceDesc desc;
    desc.esMajorVersion = api == apiOpenGLES2 ? 2 : 3;
    // Views may then have window surfaces on the host's windows.
    desc.windowSystem = PlatformHost::IsHostWindowingStarted();
    if (!egl::CreateMainContext(desc))
        return false;
    egl::ClearCurrentContext();
    return true;
}

void* GetSelectedEAGLContext()
{
    return egl::GetMainContext();
}

egl::Context* CreateSharedEAGLContext(egl::Context* context, int api)
{
    if (context == nullptr)
        return egl::CreateSharedContext(nullptr, api == apiOpenGLES2 ? 2 : 3);
    return egl::CreateSharedContext(context, egl::GetContextESVersion(context));
}

void SetCurrentEAGLContext(egl::Context* context)
{
    egl::SetCurrentContext(context);
}

egl::Context* GetCurrentEAGLContext()
{
    return egl::CurrentContext();
}

ScopedDeviceHandOver::ScopedDeviceHandOver()
    // The device itself knows whether a render thread owns it (a client
    // made directly, as tests do, leaves the chosen threading mode unset).
    : m_TookDevice(IsGfxDeviceCreated() && CurrentThread::IsMainThread() && !IsRealGfxDeviceThread())
{
    if (m_TookDevice)
        GetGfxDevice().AcquireThreadOwnership();
}

ScopedDeviceHandOver::~ScopedDeviceHandOver()
{
    if (m_TookDevice)
        GetGfxDevice().ReleaseThreadOwnership();
}

ScopedCurrentContext::ScopedCurrentContext(egl::Context* context)
    : m_Previous(GetCurrentEAGLContext()), m_Context(context)
{
    if (m_Context != m_Previous)
    {
        SetCurrentEAGLContext(m_Context);
        GLESSetCurrentContext(m_Context);
    }
}

ScopedCurrentContext::ScopedCurrentContext(const FenraDisplaySurfaceBase* surface)
    : ScopedCurrentContext(surface != nullptr && surface->api != apiMetal
                               ? static_cast<const FenraDisplaySurfaceGLES*>(surface)->context
                               : GetCurrentEAGLContext())
{
}

ScopedCurrentContext::~ScopedCurrentContext()
{
    if (m_Context != m_Previous)
    {
        SetCurrentEAGLContext(m_Previous);
        GLESSetCurrentContext(m_Previous);
    }
}

bool CreateMasterGLESContext(int api)
{
    if (!egl::HasMainContext() && !CreateSelectedEAGLContext(api))
        return false;
    gMasterContext = static_cast<egl::Context*>(egl::GetMainContext());
    PlatformInitMainDisplayRendering();
    SetCurrentEAGLContext(MainContextOrMaster());
    ReevaluateCameraScreenState();
    return gMasterContext != nullptr;
}

void* GetMasterGLESContext()
{
    return gMasterContext;
}

bool IsGLESContextValid()
{
    return true;
}

bool HandleGLESContextLost(bool& restore)
{
    restore = false;
    return true;
}

egl::Context* GetMainGLESContext()
{
    return MainContextOrMaster();
}

bool MakeMainGLESContextCurrent()
{
    egl::Context* context = MainContextOrMaster();
    return context != nullptr && egl::SetCurrentContext(context);
}

void ClearCurrentGLESContext()
{
    egl::ClearCurrentContext();
}

void* GetCurrentGLESContext()
{
    return egl::GetCurrentContext();
}

void PresentGLESFrame()
{
    GfxDeviceStats statistics = {};
    if (GfxDeviceGLES* device = GetGfxDeviceGLES())
        statistics = device->GetFrameStats();
    PlatformPresent(&statistics);
}

GLESBlitter* GetGLESBlitProgram()
{
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    if (device == nullptr)
        return nullptr;
    const bool convert = UsesLinearColorSpace() && GetGraphicsCaps().hasSRGB;
    return device->GetBlitter(GLESBlitter::kForceAlphaOne, convert);
}

void GetMainGLESSurfaceSize(int& width, int& height)
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    if (surface != nullptr && surface->systemW != 0)
    {
        width = static_cast<int>(surface->systemW);
        height = static_cast<int>(surface->systemH);
        return;
    }
    width = egl::GetMainSurfaceWidth();
    height = egl::GetMainSurfaceHeight();
}

void ReleaseGLESSurfaces()
{
    ReleaseDisplaySurfaces();
    gMasterContext = nullptr;
    egl::DestroyMainContext();
}

bool QueryDeviceLost(bool& lost)
{
    lost = false;
    return true;
}

void InstallMetalCompatibilityMethods(void* device)
{
    // Without a Metal device there is no class to extend.
    (void)device;
}

void* GetMetalDevice()
{
    return MTLDevice::CreateSystemDefaultDevice().get();
}

namespace
{
// The player setting of the restricted back buffer, as the main display's Metal surface took it.
bool MainSurfaceFramebufferOnly()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    return surface != nullptr && surface->api == apiMetal &&
           static_cast<const FenraDisplaySurfaceMTL*>(surface)->framebufferOnly != 0;
}
}

namespace
{
// The main window and display, as the Metal device asks for them.
class MetalPlatform final : public MetalPlatformService
{
public:
    void MainSurfaceSize(int& width, int& height) override { GetMainGLESSurfaceSize(width, height); }
    void PresentDrawable(const MTLTexture& drawable) override { PresentToMainWindow(drawable); }
    bool MainSurfaceFramebufferOnly() override { return ::MainSurfaceFramebufferOnly(); }
};

MetalPlatform s_MetalPlatform;
}

void InstallMetalPlatformService()
{
    // A later start reads the shaders an earlier one compiled.
    if (const char* caches = PlatformHost::GetCachesDirectoryPath(); caches != nullptr && caches[0] != '\0')
        SetSpirvCacheFolder(std::string(caches) + "/MetalShaders");
    ServiceRegistry::Install<MetalPlatformService>(s_MetalPlatform);
}

void UninstallMetalPlatformService()
{
    ServiceRegistry::Uninstall<MetalPlatformService>(s_MetalPlatform);
}

int GetDeviceGeneration()
{
    return static_cast<int>(QueryDeviceGeneration());
}

int GetPhysicalMemorySize()
{
    return QueryPhysicalMemorySize();
}

int GetVideoMemorySizeMB()
{
    return GetGraphicsMemoryMB();
}

namespace
{
// The contexts, surfaces and device facts of this platform, as the OpenGL ES device asks for them.
class GLESContextPlatform final : public GLESPlatformService
{
public:
    int SelectedRenderingAPI() override { return FenraSelectedRenderingAPI(); }
    bool CreateMasterContext(int api) override { return CreateMasterGLESContext(api); }
    bool MakeMainContextCurrent() override { return MakeMainGLESContextCurrent(); }
    void ClearCurrentContext() override { ClearCurrentGLESContext(); }
    void* CurrentContext() override { return GetCurrentGLESContext(); }
    void MainSurfaceSize(int& width, int& height) override { GetMainGLESSurfaceSize(width, height); }
    void ReleaseSurfaces() override { ReleaseGLESSurfaces(); }
    void PresentFrame() override { PresentGLESFrame(); }
    void PresentDisplay(FenraDisplaySurfaceBase* display) override
    {
        PresentDisplayRenderbufferGLES(static_cast<FenraDisplaySurfaceGLES*>(display));
    }
    GLESBlitter* BlitProgram() override { return GetGLESBlitProgram(); }
    int DeviceGeneration() override { return GetDeviceGeneration(); }
    int VideoMemorySizeMB() override { return GetVideoMemorySizeMB(); }
    void DetachCamerasFromSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) override
    {
        ::DetachCamerasFromSurfaces(color, depth);
    }
};

GLESContextPlatform s_GLESContextPlatform;
} // namespace

void InstallGLESPlatformService()
{
    static_assert(kGLESPlatformAPIOpenGLES2 == apiOpenGLES2 && kGLESPlatformAPIOpenGLES3 == apiOpenGLES3);
    ServiceRegistry::Install<GLESPlatformService>(s_GLESContextPlatform);
}
