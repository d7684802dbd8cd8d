#pragma once

// The engine view: the host view the game is drawn into. It reports its size,
// content orientation and safe area to the screen state, keeps whether its
// bounds changed since the main display's surface was last rebuilt, and the
// next tick rebuilds the surface when that or its settings changed.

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

inline bool operator==(const RenderingSurfaceParams& a, const RenderingSurfaceParams& b)
{
    return a.msaaSampleCount == b.msaaSampleCount && a.renderW == b.renderW && a.renderH == b.renderH &&
           a.srgb == b.srgb && a.wideColor == b.wideColor && a.metalFramebufferOnly == b.metalFramebufferOnly &&
           a.disableDepthAndStencil == b.disableDepthAndStencil && a.useCVTextureCache == b.useCVTextureCache;
}

// A view's safe area in pixels, origin bottom-left (the whole view before system 11.0).
SafeAreaRect ComputeSafeArea(const PlatformHost::HostView& view);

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
    void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches) override;

    bool shouldRecreateView() const { return m_ShouldRecreateView; }
    double surfaceWidth() const { return m_SurfaceWidth; }
    double surfaceHeight() const { return m_SurfaceHeight; }
    // The system screen size in pixels: the surface size times the content scale, truncated.
    uint32_t pixelWidth() const;
    uint32_t pixelHeight() const;
    SafeAreaRect safeArea() const { return ComputeSafeArea(*this); }
    RenderingSurfaceParams surfaceParams() const;

private:
    double m_SurfaceWidth = 0.0;
    double m_SurfaceHeight = 0.0;
    int m_CurOrientation = 0;
    bool m_ShouldRecreateView = false;
    // The main display surface's settings as last built; none before the first build.
    bool m_HasSurface = false;
    RenderingSurfaceParams m_SurfaceParams = {};
};

