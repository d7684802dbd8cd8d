#pragma once

// The engine view: the host view the game is drawn into. It reports its size,
// content orientation and safe area to the screen state, keeps whether its
// bounds changed since the main display's surface was last rebuilt, and the
// next tick rebuilds the surface when that or its settings changed.

#include <cstdint>

#include "Classes/DisplaySurface.h"
#include "Classes/UI/FenraRenderingView.h"
#include "Platform/Host/HostTouch.h"

// A rectangle in pixels, origin bottom-left.
struct SafeAreaRect
{
    float x, y, width, height;
};

// A view's safe area in pixels, origin bottom-left (the whole view before system 11.0).
SafeAreaRect ComputeSafeArea(const PlatformHost::HostView& view);

class FenraView : public FenraRenderingView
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

// The engine renders into the two buffers from now on: the device's back
// buffer, the screen size and the active render target follow them.
void SetBackBufferFromSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);

