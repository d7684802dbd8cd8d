#include "Classes/DisplayManager.h"

#include <cmath>
#include <cstdio>

#include "Classes/GLESContexts.h"
#include "Classes/PlatformDisplayList.h"
#include "Classes/UI/FenraView.h"
#include "Platform/EGL/EGLContexts.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
DisplayManager* gManager = nullptr;

void ReportFailedAssertion(const char* text)
{
    std::fprintf(stderr, "Assertion failed: %s\n", text);
}
} // namespace

DisplayConnection::DisplayConnection(const void* screen) : m_Screen(screen)
{
    const PlatformHost::ScreenState& state = PlatformHost::GetMainScreen();
    m_ScreenWidth = state.width * state.scale;
    m_ScreenHeight = state.height * state.scale;
}

DisplayConnection::~DisplayConnection()
{
    releaseSurface();
}

void DisplayConnection::createWithWindowAndView(PlatformHost::HostView* window, FenraView* view)
{
    m_Window = window;
    m_View = view;
    if (view == nullptr)
        return;
    const double scale = view->contentScaleFactor();
    m_ScreenWidth = std::round(float(view->width())) * scale;
    m_ScreenHeight = std::round(float(view->height())) * scale;
}

FenraDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
        ReportFailedAssertion("_surface->api != apiMetal");
    return static_cast<FenraDisplaySurfaceGLES*>(m_Surface);
}

FenraDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    if (m_Surface != nullptr && m_Surface->api != apiMetal)
        ReportFailedAssertion("_surface->api == apiMetal");
    return static_cast<FenraDisplaySurfaceMTL*>(m_Surface);
}

void DisplayConnection::initRendering()
{
    if (m_Surface != nullptr)
        return;
    const int api = FenraSelectedRenderingAPI();
    if (api == apiMetal)
    {
        auto* surface = FENRA_NEW(FenraDisplaySurfaceMTL, kMemGfxDevice)();
        surface->api = api;
        surface->device = GetMetalDevice();
        m_Surface = surface;
        return;
    }
    auto* surface = FENRA_NEW(FenraDisplaySurfaceGLES, kMemGfxDevice)();
    surface->api = api;
    surface->layer = m_View != nullptr ? m_View->layer() : nullptr;
    surface->context = CreateSharedEAGLContext(static_cast<egl::Context*>(GetSelectedEAGLContext()), api);
    m_Surface = surface;
}

SurfaceRebuild DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    initRendering();
    double width = m_ScreenWidth, height = m_ScreenHeight;
    if (m_View != nullptr)
    {
        const double scale = static_cast<float>(m_View->contentScaleFactor());
        width = m_View->width() * scale;
        height = m_View->height() * scale;
    }
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    const SurfaceRebuild rebuild = RecreateSurface(m_Surface, uint32_t(width), uint32_t(height), params);
    MarkDisplayForActivation(m_Screen);
    return rebuild;
}

void DisplayConnection::requestRenderingResolution(int width, int height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::present()
{
    if (m_Surface == nullptr)
        return;
    PreparePresent(m_Surface);
    Present(m_Surface);
    if (!m_NeedRecreateSurface)
        return;
    const RenderingSurfaceParams params = {m_Surface->msaaSamples,
                                           int32_t(m_RequestedWidth),
                                           int32_t(m_RequestedHeight),
                                           m_Surface->srgb,
                                           m_Surface->wideColor,
                                           0,
                                           m_Surface->disableDepthAndStencil,
                                           m_Surface->cvTextureCache != nullptr};
    recreateSurface(params);
    m_NeedRecreateSurface = false;
    m_RequestedWidth = m_Surface->targetW;
    m_RequestedHeight = m_Surface->targetH;
}

void DisplayConnection::releaseSurface()
{
    if (m_Surface == nullptr)
        return;
    DestroySystemRenderingSurface(m_Surface);
    DestroyRenderingSurface(m_Surface);
    DestroySharedDepthbuffer(m_Surface);
    DestroyEngineRenderBuffers(m_Surface);
    if (m_Surface->api == apiMetal)
        FENRA_DELETE(static_cast<FenraDisplaySurfaceMTL*>(m_Surface), kMemGfxDevice);
    else
    {
        auto* surface = static_cast<FenraDisplaySurfaceGLES*>(m_Surface);
        egl::DestroyContext(surface->context);
        FENRA_DELETE(surface, kMemGfxDevice);
    }
    m_Surface = nullptr;
}

DisplayManager::DisplayManager() : m_MainDisplay(&PlatformHost::GetMainScreen())
{
}

void DisplayManager::Initialize()
{
    if (gManager != nullptr)
    {
        ReportFailedAssertion("[DisplayManager Initialize] called after creating handler");
        return;
    }
    gManager = FENRA_NEW(DisplayManager, kMemGfxDevice)();
}

DisplayManager& DisplayManager::Instance()
{
    if (gManager == nullptr)
        gManager = FENRA_NEW(DisplayManager, kMemGfxDevice)();
    return *gManager;
}

bool DisplayManager::Exists()
{
    return gManager != nullptr;
}

void DisplayManager::Destroy()
{
    FENRA_DELETE(gManager, kMemGfxDevice);
    gManager = nullptr;
}

void DisplayManager::startFrameRendering()
{
    if (m_MainDisplay.surface() != nullptr)
        StartFrameRendering(m_MainDisplay.surface());
}

void DisplayManager::endFrameRendering()
{
    if (m_MainDisplay.surface() != nullptr)
        EndFrameRendering(m_MainDisplay.surface());
}

void DisplayManager::present()
{
    m_MainDisplay.present();
}

FenraDisplaySurfaceBase* GetMainDisplaySurface()
{
    return gManager != nullptr ? gManager->mainDisplay()->surface() : nullptr;
}

egl::Context* GetMainDisplayGLESContext()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    return surface != nullptr && surface->api != apiMetal ? static_cast<const FenraDisplaySurfaceGLES*>(surface)->context
                                                          : nullptr;
}

void PlatformInitMainDisplayRendering()
{
    if (gManager != nullptr && gManager->mainDisplay()->view() != nullptr)
        gManager->mainDisplay()->initRendering();
}

RenderSurfaceBase* GetMainDisplayColorBuffer()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    return surface != nullptr ? surface->engineColorBuffer : nullptr;
}

RenderSurfaceBase* GetMainDisplayDepthBuffer()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    return surface != nullptr ? surface->engineDepthBuffer : nullptr;
}

void DestroyDisplayRenderBuffers()
{
    if (FenraDisplaySurfaceBase* surface = GetMainDisplaySurface())
        DestroyEngineRenderBuffers(surface);
}

void ReleaseDisplaySurfaces()
{
    if (gManager != nullptr)
        gManager->mainDisplay()->releaseSurface();
}
