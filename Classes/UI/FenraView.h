#pragma once

// The engine view: the host view the game is drawn into. It keeps the size it
// last reported, the content orientation, and whether its bounds changed since
// the main display's surface was last rebuilt; the next tick rebuilds it.

#include <cstdint>

#include "Platform/Host/HostTouch.h"
#include "Platform/Host/HostView.h"

// The main display surface's settings, in the order the surfaces take them.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t wideColor;
    int32_t metalFramebufferOnly;
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

// A rectangle in pixels, origin bottom-left.
struct SafeAreaRect
{
    float x, y, width, height;
};

class FenraView : public PlatformHost::HostView
{
public:
    // The host's main screen's bounds and scale.
    static FenraView* initFromMainScreen();
    FenraView(double width, double height, double scale);

    void onUpdateSurfaceSize(double width, double height);
    void layoutSubviews() override;
    void recreateRenderingSurfaceIfNeeded();
    void recreateRenderingSurface();
    int contentOrientation() const { return m_CurOrientation; }
    void willRotateToOrientation(int to, int from);
    void didRotate();
    // Began, moved, ended and cancelled events alike: the changed touches and all the event's touches.
    void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches);

    bool shouldRecreateView() const { return m_ShouldRecreateView; }
    double surfaceWidth() const { return m_SurfaceWidth; }
    double surfaceHeight() const { return m_SurfaceHeight; }
    // The system screen size in pixels: the surface size times the content scale, truncated.
    uint32_t pixelWidth() const;
    uint32_t pixelHeight() const;
    SafeAreaRect safeArea() const;
    RenderingSurfaceParams surfaceParams() const;

private:
    double m_SurfaceWidth = 0.0;
    double m_SurfaceHeight = 0.0;
    int m_CurOrientation = 0;
    bool m_ShouldRecreateView = false;
};

// The orientation after a rotation by the turn from `from` to `to` (1 portrait,
// 2 upside down, 3 landscape right, 4 landscape left).
int OrientationAfterTransform(int orientation, int from, int to);
