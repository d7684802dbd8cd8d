/*
 * Keeps one connection per host screen and turns the engine's requests for sizes, frames and
 * presents into work on each connection's surface record. Screens are registered when the manager
 * is made and as connect notifications arrive; a surface is made later, by initRendering or when a
 * display's size is asked for. A frame then starts, ends and presents on the displays that have a
 * surface, and a resolution request waits until a present is done. Work that rebuilds or frees
 * buffers first takes the device over from the render thread, while the main window's layer has a
 * lock of its own.
 */
#include "Classes/DisplayManager.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Classes/GLESContexts.h"
#include "Classes/PlatformDeviceQueries.h"
#include "Classes/PlatformDisplayList.h"
#include "Classes/PlatformSettings.h"
#include "Classes/UI/FenraRenderingView.h"
#include "Platform/EGL/EGLContexts.h"
#include "Platform/Host/AssertionHandler.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLDrawableLayer.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/NotificationCenter.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "artifacts/generated/common/runtime/DisplayQueryService.h"

namespace
{
// Null until Initialize or Instance makes it. Functions that test this pointer do nothing without
// a manager, while those going through Instance create one.
DisplayManager* gManager = nullptr;

// The main window's drawable layer as the render thread presents to it: the
// main thread publishes it when the main display's surface is made and
// withdraws it before the layer goes, both under this lock, so a present never
// reads the display records the main thread changes nor meets a freed layer.
std::mutex gMainWindowLayerLock;
MTLDrawableLayer* gMainWindowLayer = nullptr;

void PublishMainWindowLayer(MTLDrawableLayer* layer)
{
    std::lock_guard<std::mutex> lock(gMainWindowLayerLock);
    gMainWindowLayer = layer;
}

void WithdrawMainWindowLayer(const MTLDrawableLayer* layer)
{
    std::lock_guard<std::mutex> lock(gMainWindowLayerLock);
    // The comparison keeps the main layer published when some other display's surface is released.
    if (gMainWindowLayer == layer)
        gMainWindowLayer = nullptr;
}

// A record is not yet a built surface: initRendering creates it without setting the Metal layer or
// the GL framebuffer tested here, and EnsureDisplaySurface uses the difference to decide on a
// rebuild.
bool IsBuilt(const FenraDisplaySurfaceBase* surface)
{
    if (surface == nullptr)
        return false;
    if (surface->api == apiMetal)
        return static_cast<const FenraDisplaySurfaceMTL*>(surface)->layer != nullptr;
    return static_cast<const FenraDisplaySurfaceGLES*>(surface)->systemFB != 0;
}
} // namespace

DisplayConnection::DisplayConnection(const PlatformHost::ScreenState* screen) : m_Screen(screen)
{
    // The host's screens have one mode, their preferred one.
    m_ScreenWidth = screen->width * screen->scale;
    // Pixels are points times scale: a screen 400 by 300 at scale 2 gives 800 by 600.
    m_ScreenHeight = screen->height * screen->scale;
}

DisplayConnection::~DisplayConnection()
{
    // The surface goes before the views, because its layer comes from the rendering view or was
    // made for that view's window.
    releaseSurface();
    releaseOwnViews();
}

// Does nothing for views bound from outside. Clearing the flag and the pointers makes a second
// call harmless and lets createView run again.
void DisplayConnection::releaseOwnViews()
{
    if (!m_OwnsWindowAndView)
        return;
    FENRA_DELETE(m_View, kMemGfxDevice);
    FENRA_DELETE(m_Window, kMemGfxDevice);
    m_View = m_Window = nullptr;
    m_RenderingView = nullptr;
    m_OwnsWindowAndView = false;
}

void DisplayConnection::createWithWindowAndView(PlatformHost::HostView* window, PlatformHost::HostView* view)
{
    m_Window = window;
    m_View = view;
    // Null for a plain view; initRendering then gives a Metal record no window layer and a GL
    // record a null layer.
    m_RenderingView = dynamic_cast<FenraRenderingView*>(view);
    if (view == nullptr)
        return;
    const double scale = view->contentScaleFactor();
    // Points are rounded before scaling, so 99.6 at scale 2 gives 200 pixels, not 199. This
    // replaces the size taken from the screen.
    m_ScreenWidth = std::round(float(view->width())) * scale;
    m_ScreenHeight = std::round(float(view->height())) * scale;
}

void DisplayConnection::createView(bool useForRendering, bool showRightAway)
{
    if (m_Screen == &PlatformHost::GetMainScreen())
    {
        PlatformHost::ReportAssertionFailure(
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    // A display keeps its first view, so repeated calls neither leak nor replace it.
    if (m_View != nullptr)
        return;
    const double scale = ComputeScreenScale(m_Screen->scale);
    auto* window = FENRA_NEW(PlatformHost::HostView, kMemGfxDevice)(m_Screen->width, m_Screen->height);
    PlatformHost::HostView* view =
        useForRendering ? FENRA_NEW(FenraRenderingView, kMemGfxDevice)(m_Screen->width, m_Screen->height, scale)
                        : FENRA_NEW(PlatformHost::HostView, kMemGfxDevice)(m_Screen->width, m_Screen->height);
    view->setContentScaleFactor(scale);
    createWithWindowAndView(window, view);
    // Set here and not in createWithWindowAndView, which also binds views that belong to others.
    m_OwnsWindowAndView = true;
    if (showRightAway)
    {
        window->addSubview(view);
        m_WindowShown = true;
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    // A connection without a window can never count as shown.
    m_WindowShown = show && m_Window != nullptr;
}

// A null surface passes quietly and comes back null. A surface of the other API is reported but
// still cast, so the caller must check the API first.
FenraDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
        PlatformHost::ReportAssertionFailure("_surface->api != apiMetal");
    return static_cast<FenraDisplaySurfaceGLES*>(m_Surface);
}

FenraDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    if (m_Surface != nullptr && m_Surface->api != apiMetal)
        PlatformHost::ReportAssertionFailure("_surface->api == apiMetal");
    return static_cast<FenraDisplaySurfaceMTL*>(m_Surface);
}

void DisplayConnection::initRendering()
{
    if (m_Surface != nullptr)
        return;
    // The choice is stored in the record, and later code picks the concrete struct from
    // surface->api, not from the current selection.
    const int api = FenraSelectedRenderingAPI();
    if (api == apiMetal)
    {
        auto* surface = FENRA_NEW(FenraDisplaySurfaceMTL, kMemGfxDevice)();
        surface->api = api;
        surface->device = GetMetalDevice();
        // With the host's windowing the frames go to the view's window.
        if (PlatformHost::HostWindow* window = m_RenderingView != nullptr ? m_RenderingView->openHostWindow() : nullptr)
            surface->windowLayer =
                MTLDrawableLayer::CreateForX11Window(MTLDevice::CreateSystemDefaultDevice(),
                                                     PlatformHost::GetHostWindowNativeDisplay(window),
                                                     reinterpret_cast<uintptr_t>(PlatformHost::GetHostWindowNativeHandle(window)))
                    .release();
        // Just the main screen's layer is published, since PresentToMainWindow shows its drawable
        // in a single window.
        if (surface->windowLayer != nullptr && m_Screen == &PlatformHost::GetMainScreen())
            PublishMainWindowLayer(surface->windowLayer);
        m_Surface = surface;
        return;
    }
    auto* surface = FENRA_NEW(FenraDisplaySurfaceGLES, kMemGfxDevice)();
    surface->api = api;
    surface->layer = m_RenderingView != nullptr ? m_RenderingView->layer() : nullptr;
    // Each OpenGL ES record gets its own context, created from the selected one and destroyed in
    // releaseSurface.
    surface->context = CreateSharedEAGLContext(static_cast<egl::Context*>(GetSelectedEAGLContext()), api);
    m_Surface = surface;
}

SurfaceRebuild DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    // A render thread presents from the record and the layer: it has run its
    // commands before the sizes change, and waits until the buffers are rebuilt.
    ScopedDeviceHandOver handOver;
    // RecreateSurface works on an existing record, so the first call makes one here.
    initRendering();
    // Without a view the last known size is kept.
    double width = m_ScreenWidth, height = m_ScreenHeight;
    if (m_View != nullptr)
    {
        const double scale = static_cast<float>(m_View->contentScaleFactor());
        width = m_View->width() * scale;
        height = m_View->height() * scale;
    }
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    // The conversion drops fractions: 333 points at scale 1.5 are stored as 499.5 but the surface
    // is built 499 wide.
    const SurfaceRebuild rebuild = RecreateSurface(m_Surface, uint32_t(width), uint32_t(height), params);
    MarkDisplayForActivation(m_Screen);
    return rebuild;
}

// Records the wish without touching the surface. A later request before the next present replaces
// this one, and with no surface it stays pending, since present returns early.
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
    // Apart from the size, the settings are carried over from the current record, so a resolution
    // change does not lose its sample count, colour settings, depth choice or texture cache.
    const RenderingSurfaceParams params = {m_Surface->msaaSamples,
                                           int32_t(m_RequestedWidth),
                                           int32_t(m_RequestedHeight),
                                           m_Surface->srgb,
                                           m_Surface->wideColor,
                                           0,
                                           m_Surface->disableDepthAndStencil,
                                           m_Surface->cvTextureCache != nullptr};
    // Rebuilding after the present lets the finished frame be shown from the buffers it was drawn
    // into.
    recreateSurface(params);
    m_NeedRecreateSurface = false;
    // The request is replaced by the size really obtained, so after asking for -1 by -1
    // requestedRenderingSize gives the target size instead of -1.
    m_RequestedWidth = m_Surface->targetW;
    m_RequestedHeight = m_Surface->targetH;
}

void DisplayConnection::releaseSurface()
{
    // Makes repeated release harmless, for example ReleaseDisplaySurfaces followed by the
    // destructor.
    if (m_Surface == nullptr)
        return;
    ScopedDeviceHandOver handOver;
    DestroySystemRenderingSurface(m_Surface);
    DestroyRenderingSurface(m_Surface);
    DestroySharedDepthbuffer(m_Surface);
    DestroyEngineRenderBuffers(m_Surface);
    // The record must be deleted as the struct it was created as, and api is what tells the two
    // apart.
    if (m_Surface->api == apiMetal)
    {
        auto* surface = static_cast<FenraDisplaySurfaceMTL*>(m_Surface);
        WithdrawMainWindowLayer(surface->windowLayer);
        // initRendering let go of the layer's unique_ptr, so ownership is taken back here to
        // delete it; a null layer is fine.
        std::unique_ptr<MTLDrawableLayer>(surface->windowLayer).reset();
        FENRA_DELETE(surface, kMemGfxDevice);
    }
    else
    {
        auto* surface = static_cast<FenraDisplaySurfaceGLES*>(m_Surface);
        // The context goes after the GL objects destroyed above, which belong to it.
        egl::DestroyContext(surface->context);
        FENRA_DELETE(surface, kMemGfxDevice);
    }
    m_Surface = nullptr;
}

DisplayManager::DisplayManager()
{
    // Both callbacks capture this, so the destructor removes the observers before it frees the
    // connections.
    m_ConnectObserver = PlatformHost::AddNotificationObserver(
        PlatformHost::kScreenDidConnectNotification,
        [this](const PlatformHost::Notification& notification) { screenDidConnect(notification.object); });
    m_DisconnectObserver = PlatformHost::AddNotificationObserver(
        PlatformHost::kScreenDidDisconnectNotification,
        [this](const PlatformHost::Notification& notification) { screenDidDisconnect(notification.object); });
    for (const PlatformHost::ScreenState* screen : PlatformHost::GetScreens())
        registerScreen(screen);
    // The lookup works only after the loop has registered the screens.
    m_MainDisplay = display(&PlatformHost::GetMainScreen());
}

DisplayManager::~DisplayManager()
{
    PlatformHost::RemoveNotificationObserver(m_ConnectObserver);
    PlatformHost::RemoveNotificationObserver(m_DisconnectObserver);
    for (auto& entry : m_Connections)
        FENRA_DELETE(entry.second, kMemGfxDevice);
}

void DisplayManager::Initialize()
{
    // Also reached when Instance has already made the manager on first use, so Initialize has to
    // come before any such call.
    if (gManager != nullptr)
    {
        PlatformHost::ReportAssertionFailure("[DisplayManager Initialize] called after creating handler");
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

// Does not look for duplicates; screenDidConnect checks before calling. A second entry for a
// screen would stay hidden, as the lookup returns the first match.
void DisplayManager::registerScreen(const PlatformHost::ScreenState* screen)
{
    m_Connections.emplace_back(screen, FENRA_NEW(DisplayConnection, kMemGfxDevice)(screen));
}

DisplayConnection* DisplayManager::operator[](const void* screen) const
{
    // A key that is no screen is a misuse and gets reported, while a real screen without a
    // connection just gives null.
    if (!PlatformHost::IsScreen(screen))
    {
        PlatformHost::ReportAssertionFailure("DisplayManager allows only UIScreen as subscript");
        return nullptr;
    }
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second;
    return nullptr;
}

// With screens A, main and B registered in that order, the list becomes main, A, B. Without a main
// display it starts with the first connection.
void DisplayManager::updateDisplayListInFenra()
{
    const void* handles[kMaxDisplays];
    int count = 0;
    if (m_MainDisplay != nullptr)
        handles[count++] = m_MainDisplay->screen();
    for (const auto& entry : m_Connections)
        if (entry.second != m_MainDisplay && count < kMaxDisplays)
            handles[count++] = entry.first;
    UpdateDisplayList(handles, count);
}

void DisplayManager::startFrameRendering()
{
    // enumerateDisplays skips connections without a surface, so the frame functions are not handed
    // a null record.
    enumerateDisplays([](DisplayConnection& display) { StartFrameRendering(display.surface()); });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplays([](DisplayConnection& display) { EndFrameRendering(display.surface()); });
}

void DisplayManager::present()
{
    enumerateDisplays([](DisplayConnection& display) { display.present(); });
}

void DisplayManager::screenDidConnect(const void* screen)
{
    // IsScreen is tested first so that a bad object is ignored here instead of being reported by
    // the lookup. A screen already registered is ignored too.
    if (!PlatformHost::IsScreen(screen) || display(screen) != nullptr)
        return;
    registerScreen(static_cast<const PlatformHost::ScreenState*>(screen));
    updateDisplayListInFenra();
}

void DisplayManager::screenDidDisconnect(const void* screen)
{
    // Compares pointers directly instead of using the lookup, so it does not depend on IsScreen
    // still accepting a screen that has gone.
    for (auto entry = m_Connections.begin(); entry != m_Connections.end(); ++entry)
    {
        if (entry->first != screen)
            continue;
        DisplayConnection* connection = entry->second;
        // Cameras drawing into the display let go of its surfaces before they go.
        if (const FenraDisplaySurfaceBase* surface = connection->surface())
            DisplaySurfaceWillBeDestroyed(surface->engineColorBuffer, surface->engineDepthBuffer);
        // The connection was copied out above because erasing invalidates the entry; returning
        // straight after also keeps the loop off the stale iterator.
        m_Connections.erase(entry);
        if (connection == m_MainDisplay)
            m_MainDisplay = nullptr;
        // The destructor releases the surface and any views the connection owns.
        FENRA_DELETE(connection, kMemGfxDevice);
        updateDisplayListInFenra();
        return;
    }
}

uint64_t GetDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

int GetMainDisplayIndex()
{
    // Holds because updateDisplayListInFenra puts the main display first.
    return 0;
}

namespace
{
// The display of a native handle, its surface made when missing; null for a null or unknown handle.
const FenraDisplaySurfaceBase* EnsuredSurfaceOf(const void* nativeDisplay)
{
    // Checked before the lookup, which would report a handle that is no screen.
    if (nativeDisplay == nullptr || !PlatformHost::IsScreen(nativeDisplay))
        return nullptr;
    DisplayConnection* display = DisplayManager::Instance().display(nativeDisplay);
    if (display == nullptr)
        return nullptr;
    EnsureDisplaySurface(display);
    return display->surface();
}
} // namespace

void GetDisplaySystemSize(const void* nativeDisplay, int* width, int* height)
{
    // With no surface the outputs keep the caller's values, so they should be initialised before
    // the call.
    if (const FenraDisplaySurfaceBase* surface = EnsuredSurfaceOf(nativeDisplay))
    {
        *width = int(surface->systemW);
        *height = int(surface->systemH);
    }
}

void GetDisplayRenderingSize(const void* nativeDisplay, int* width, int* height)
{
    if (const FenraDisplaySurfaceBase* surface = EnsuredSurfaceOf(nativeDisplay))
    {
        *width = int(surface->targetW);
        *height = int(surface->targetH);
    }
}

void EnsureDisplaySurface(DisplayConnection* display)
{
    if (display == nullptr)
        return;
    if (display->view() == nullptr)
        display->createView(true);
    // Repeated size queries end here once the surface is built.
    if (IsBuilt(display->surface()))
        return;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Without player settings, depth and stencil are left enabled.
    const int32_t disableDepthAndStencil = settings != nullptr ? settings->GetValues().disableDepthAndStencilBuffers : 0;
    // The size of -1 by -1 follows the system size; the surface starts without multisampling,
    // sRGB, wide colour or a texture cache.
    display->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0, disableDepthAndStencil, 0});
    // Metal has no current context to restore.
    if (display->surface() == nullptr || display->surface()->api == apiMetal)
        return;
    // The rebuild made the display's context current: the main display's comes back.
    if (egl::Context* mainContext = GetMainDisplayGLESContext())
    {
        SetCurrentEAGLContext(mainContext);
        GLESSetCurrentContext(mainContext);
    }
    // Frame start runs again for the main surface, now that its own context is current.
    if (FenraDisplaySurfaceBase* mainSurface = GetMainDisplaySurface())
        StartFrameRendering(mainSurface);
}

FenraDisplaySurfaceBase* GetMainDisplaySurface()
{
    // Reads the pointer directly, so asking for the surface does not create a manager.
    if (gManager == nullptr || gManager->mainDisplay() == nullptr)
        return nullptr;
    return gManager->mainDisplay()->surface();
}

void PresentToMainWindow(const MTLTexture& drawable)
{
    // Held for the whole present, so a withdrawal on the main thread waits until the layer is no
    // longer in use.
    std::lock_guard<std::mutex> lock(gMainWindowLayerLock);
    if (gMainWindowLayer != nullptr)
        gMainWindowLayer->present(drawable);
}

egl::Context* GetMainDisplayGLESContext()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    // The API test comes before the cast because a Metal record has no such context field.
    return surface != nullptr && surface->api != apiMetal ? static_cast<const FenraDisplaySurfaceGLES*>(surface)->context
                                                          : nullptr;
}

void PlatformInitMainDisplayRendering()
{
    // initRendering makes the record once, so running it before the view exists would leave the
    // main display without its window layer for good.
    if (gManager != nullptr && gManager->mainDisplay() != nullptr && gManager->mainDisplay()->view() != nullptr)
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

void StartFrameRenderingAllDisplays()
{
    if (gManager != nullptr)
        gManager->startFrameRendering();
}

void DestroyDisplayRenderBuffers()
{
    ScopedDeviceHandOver handOver;
    // The records stay, and releaseSurface later calls DestroyEngineRenderBuffers on them again,
    // so that function must accept a record whose buffers are already gone.
    if (gManager != nullptr)
        gManager->enumerateDisplays([](DisplayConnection& display) { DestroyEngineRenderBuffers(display.surface()); });
}

namespace
{
// The displays, as the display bindings ask for them.
class DisplayQueries final : public DisplayQueryService
{
public:
    void SystemSize(const void* nativeDisplay, int* width, int* height) override
    {
        GetDisplaySystemSize(nativeDisplay, width, height);
    }
    void RenderingSize(const void* nativeDisplay, int* width, int* height) override
    {
        GetDisplayRenderingSize(nativeDisplay, width, height);
    }
    int RelativeMouseAt(float x, float y, float* relativeX, float* relativeY) override
    {
        return GetRelativeMousePosition(x, y, relativeX, relativeY);
    }
};

// Static storage keeps the object alive for as long as the registry may refer to it.
DisplayQueries s_DisplayQueries;
}

void InstallDisplayQueryService()
{
    ServiceRegistry::Install<DisplayQueryService>(s_DisplayQueries);
}

void ReleaseDisplaySurfaces()
{
    // The connections and views remain, so EnsureDisplaySurface can build a new surface
    // afterwards.
    if (gManager != nullptr)
        gManager->enumerateDisplays([](DisplayConnection& display) { display.releaseSurface(); });
}
