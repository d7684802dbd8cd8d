/*
 * Keeps the engine's screen state in step with the host view and rebuilds the main display's
 * surface when the two differ. A layout pass stores the new size, reports pixel size, orientation
 * and safe area, and raises a flag if the bounds changed; the rebuild itself waits for
 * recreateRenderingSurfaceIfNeeded or didRotate. A rebuild passes the new colour and depth buffers
 * to SetBackBufferFromSurface and records the settings used, so that the next check has something
 * to compare with. In a rotation, willRotateToOrientation has to come before the layout, which
 * submits the orientation it stored.
 */
#include "Classes/UI/FenraView.h"

#include <algorithm>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/PlatformStartup.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/TouchInput.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Host/HostScreen.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/PlayerSettings.h"

FenraView* FenraView::initFromMainScreen()
{
    const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    return new FenraView(screen.width, screen.height, screen.scale);
}

FenraView::FenraView(double width, double height, double scale)
    : FenraRenderingView(width, height, scale)
{
    // Reported at construction, so that a first layout at the same size does not raise the rebuild
    // flag.
    onUpdateSurfaceSize(width, height);
}

uint32_t FenraView::pixelWidth() const
{
    // Truncation drops half pixels: 375.5 points at scale 3 is 1126.5, so 1126.
    return static_cast<uint32_t>(m_SurfaceWidth * contentScaleFactor());
}

uint32_t FenraView::pixelHeight() const
{
    return static_cast<uint32_t>(m_SurfaceHeight * contentScaleFactor());
}

void FenraView::onUpdateSurfaceSize(double width, double height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    // The two sizes are stored first because pixelWidth and pixelHeight read them. The orientation
    // that comes back replaces the one submitted.
    m_CurOrientation = SetScreenSizeAndOrientation(pixelWidth(), pixelHeight(), m_CurOrientation);
    const SafeAreaRect area = safeArea();
    SetSafeArea(area.x, area.y, area.width, area.height);
}

SafeAreaRect ComputeSafeArea(const PlatformHost::HostView& view)
{
    const PlatformHost::EdgeInsets insets =
        IsSystemVersionAtLeast(kSystemVersion11_0) ? view.safeAreaInsets() : PlatformHost::EdgeInsets{};
    const double s = static_cast<float>(view.contentScaleFactor());
    // With the origin at the bottom, y comes from the bottom inset and the top inset only shortens
    // the height. A view 800 points high at scale 2 with insets of 40 at the top and 20 at the
    // bottom gives y 40 and height (800 - 40 - 20) * 2 = 1480.
    return SafeAreaRect{static_cast<float>(insets.left * s), static_cast<float>(insets.bottom * s),
                        static_cast<float>((view.width() - insets.left - insets.right) * s),
                        static_cast<float>((view.height() - insets.top - insets.bottom) * s)};
}

void FenraView::layoutSubviews()
{
    // Compare before onUpdateSurfaceSize overwrites the stored size, or the two would match. The
    // flag is not lowered here, so a second layout at the same size keeps a pending rebuild.
    if (m_SurfaceWidth != width() || m_SurfaceHeight != height())
        m_ShouldRecreateView = true;
    onUpdateSurfaceSize(width(), height());
    // No host subview answers "onFenraUpdateViewLayout" yet.
}

RenderingSurfaceParams FenraView::surfaceParams() const
{
    RenderingSurfaceParams params = {};
    // The current level is read only if the list has one; otherwise the sample count stays 0. A
    // setting of 8 is cut to 4.
    if (const QualitySettings* quality = GetQualitySettingsPtr(); quality != nullptr && !quality->GetLevels().empty())
        params.msaaSampleCount = std::clamp(quality->GetCurrent().antiAliasing, 0, 4);
    const PlatformScreenState& screen = GetPlatformScreenState();
    // Both sides must be positive: a request of 1280 by 0 falls back to the view's pixel size.
    const bool requested = screen.requestedWidth > 0 && screen.requestedHeight > 0;
    params.renderW = requested ? screen.requestedWidth : static_cast<int32_t>(pixelWidth());
    params.renderH = requested ? screen.requestedHeight : static_cast<int32_t>(pixelHeight());
    if (const PlayerSettings* settings = GetPlayerSettingsIfExists())
    {
        // Colour space 1 is linear.
        params.srgb = settings->GetActiveColorSpace() == 1;
        params.metalFramebufferOnly = settings->GetValues().metalFramebufferOnly;
        params.disableDepthAndStencil = settings->GetValues().disableDepthAndStencilBuffers;
    }
    params.wideColor = 0;
    params.useCVTextureCache = 0;
    return params;
}

// The settings are computed afresh for the comparison, so a new requested resolution or quality
// level leads to a rebuild without a layout pass.
void FenraView::recreateRenderingSurfaceIfNeeded()
{
    // The surface's sample count, sRGB and wide-colour settings are compared
    // too: this host supports multisampling.
    if (m_ShouldRecreateView || !m_HasSurface || !(surfaceParams() == m_SurfaceParams))
        recreateRenderingSurface();
}

void FenraView::recreateRenderingSurface()
{
    FenraAppController* controller = GetAppController();
    DisplayConnection* display = DisplayManager::Instance().mainDisplay();
    if (controller != nullptr && controller->isGfxInitialized() && display != nullptr)
    {
        const RenderingSurfaceParams params = surfaceParams();
        RenderPluginDelegate* delegate = controller->renderDelegate.get();
        if (delegate != nullptr && delegate->respondsTo(RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate))
            delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        {
            // The render thread sees the new surfaces only once they are the back buffer.
            ScopedDeviceHandOver handOver;
            display->recreateSurface(params);
            if (const FenraDisplaySurfaceBase* surface = display->surface())
                SetBackBufferFromSurface(surface->engineColorBuffer, surface->engineDepthBuffer);
        }
        // The same params went to the delegate and the build, so the record describes what was
        // built even if the settings have changed since.
        m_SurfaceParams = params;
        m_HasSurface = true;
        if (delegate != nullptr && delegate->respondsTo(RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate))
            delegate->onAfterMainDisplaySurfaceRecreate();
        // Draws into the rebuilt surface without presenting, but not before the engine has started
        // or while the player is paused.
        if (IsEngineStarted() && !IsPlayerPaused())
            controller->runFrameWithoutPresent();
    }
    // Lowered even when nothing could be built. Before the first build m_HasSurface is still
    // false, so the next check tries again.
    m_ShouldRecreateView = false;
}

// A null colour buffer changes nothing, and without a real device only the screen size changes.
// recreateRenderingSurface calls this with a hand-over already open, so the one taken here nests
// inside it.
void SetBackBufferFromSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color == nullptr)
        return;
    SetScreenSize(color->width, color->height);
    GfxDevice* real = GetGfxDeviceGLES();
    if (real == nullptr && IsRealGfxDeviceCreated())
        real = &GetRealGfxDevice();
    if (real == nullptr)
        return;
    // The display's surfaces are the real device's: it takes them, under the
    // hand-over when a render thread owns it. The engine's device then binds
    // its own back-buffer records, so that a client's record of the active
    // target stays true.
    ScopedDeviceHandOver handOver;
    real->SetBackBufferColorDepthSurface(color, depth);
    GfxDevice& device = IsGfxDeviceCreated() ? GetGfxDevice() : *real;
    // A client must refresh its records before the setup below reads the back-buffer surfaces from
    // it.
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&device))
        client->ReadRealBackBuffers();
    RenderTargetSetup setup = {};
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.colorCount = 1;
    setup.depth = device.GetBackBufferDepthSurface();
    setup.cubemapFace = -1;
    // The back-buffer records changed in place: bind them again.
    setup.flags = kRenderTargetForceRebind;
    device.SetRenderTargetsImpl(setup);
}

void FenraView::willRotateToOrientation(int to, int from)
{
    if (to > 4)
        to = 1;
    if (from > 4)
        from = 1;
    // With no previous orientation (0) the new one is taken as it is. Otherwise the turn is
    // applied to the content orientation, which may differ from the interface's: 1 to 3 is a turn
    // of 90 degrees, so content at 3 goes to 2.
    m_CurOrientation = from == 0 ? to : OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
}

void FenraView::didRotate()
{
    // A half turn leaves width and height as they were, so it normally ends here with no rebuild
    // and no extra frame.
    if (!m_ShouldRecreateView)
        return;
    recreateRenderingSurface();
    FenraAppController* controller = GetAppController();
    if (controller != nullptr && IsEngineStarted() && !IsPlayerPaused())
        controller->runFrame();
}

void FenraView::touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches)
{
    UpdateTouchTable(touches, allTouches);
}
