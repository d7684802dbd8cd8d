#include "Classes/UI/FenraView.h"

#include <algorithm>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformPauseHooks.h"
#include "Classes/PlatformStartup.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/TouchInput.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Graphics/QualitySettings/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
// Quarter turns clockwise from portrait, the order the orientations follow round.
int QuarterTurns(int orientation)
{
    switch (orientation)
    {
        case 2: return 2;
        case 3: return 1;
        case 4: return 3;
        default: return 0;
    }
}

int OrientationOfQuarterTurns(int turns)
{
    static const int kOrientations[4] = {1, 3, 2, 4};
    return kOrientations[((turns % 4) + 4) % 4];
}
}

int OrientationAfterTransform(int orientation, int from, int to)
{
    return OrientationOfQuarterTurns(QuarterTurns(orientation) + QuarterTurns(to) - QuarterTurns(from));
}

FenraView* FenraView::initFromMainScreen()
{
    const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    return new FenraView(screen.width, screen.height, screen.scale);
}

FenraView::FenraView(double width, double height, double scale)
    : HostView(width, height)
{
    setContentScaleFactor(scale);
    onUpdateSurfaceSize(width, height);
}

uint32_t FenraView::pixelWidth() const
{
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
    // The pixel size, the content orientation and the safe area go to the
    // screen manager once it lands; it corrects the orientation to the aspect.
}

SafeAreaRect FenraView::safeArea() const
{
    const PlatformHost::EdgeInsets insets =
        IsSystemVersionAtLeast(kSystemVersion11_0) ? safeAreaInsets() : PlatformHost::EdgeInsets{};
    const double s = static_cast<float>(contentScaleFactor());
    return SafeAreaRect{static_cast<float>(insets.left * s), static_cast<float>(insets.bottom * s),
                        static_cast<float>((width() - insets.left - insets.right) * s),
                        static_cast<float>((height() - insets.top - insets.bottom) * s)};
}

void FenraView::layoutSubviews()
{
    if (m_SurfaceWidth != width() || m_SurfaceHeight != height())
        m_ShouldRecreateView = true;
    onUpdateSurfaceSize(width(), height());
    // No host subview answers "onFenraUpdateViewLayout" yet.
}

RenderingSurfaceParams FenraView::surfaceParams() const
{
    RenderingSurfaceParams params = {};
    if (const QualitySettings* quality = GetQualitySettingsPtr(); quality != nullptr && !quality->GetLevels().empty())
        params.msaaSampleCount = std::clamp(quality->GetCurrent().antiAliasing, 0, 4);
    // A resolution requested through the screen manager takes precedence once it lands.
    params.renderW = static_cast<int32_t>(pixelWidth());
    params.renderH = static_cast<int32_t>(pixelHeight());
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

void FenraView::recreateRenderingSurfaceIfNeeded()
{
    // Comparing the parameters with the main display's surface joins with the surfaces.
    if (m_ShouldRecreateView)
        recreateRenderingSurface();
}

void FenraView::recreateRenderingSurface()
{
    FenraAppController* controller = GetAppController();
    if (controller != nullptr && controller->isGfxInitialized())
    {
        const RenderingSurfaceParams params = surfaceParams();
        RenderPluginDelegate* delegate = controller->renderDelegate.get();
        if (delegate != nullptr && delegate->respondsTo(RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate))
            delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        // The main display's rebuild with these parameters and the back-buffer
        // hand-over join with the displays and surfaces.
        if (delegate != nullptr && delegate->respondsTo(RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate))
            delegate->onAfterMainDisplaySurfaceRecreate();
        if (IsEngineStarted() && !IsPlayerPaused())
            controller->runFrameWithoutPresent();
    }
    m_ShouldRecreateView = false;
}

void FenraView::willRotateToOrientation(int to, int from)
{
    if (to > 4)
        to = 1;
    if (from > 4)
        from = 1;
    m_CurOrientation = from == 0 ? to : OrientationAfterTransform(m_CurOrientation, from, to);
}

void FenraView::didRotate()
{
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
