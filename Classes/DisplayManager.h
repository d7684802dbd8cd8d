#pragma once

// The displays: one DisplayConnection per screen, owning the screen's
// rendering-surface record, and the DisplayManager that runs the frame steps
// over every display with a surface. So far the host has one screen, the
// main one, whose connection the application controller binds to its window
// and engine view.

#include <cstdint>

#include "Classes/DisplaySurface.h"

class FenraView;
namespace PlatformHost
{
class HostView;
}

class DisplayConnection
{
public:
    explicit DisplayConnection(const void* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void createWithWindowAndView(PlatformHost::HostView* window, FenraView* view);
    // Makes the surface record (and its context) once.
    void initRendering();
    // Rebuilds what the request and the view's size need.
    SurfaceRebuild recreateSurface(const RenderingSurfaceParams& params);
    // Applied after the next present; a size of 0 or less follows the system size.
    void requestRenderingResolution(int width, int height);
    // Prepare-present and present; then a pending resolution request.
    void present();
    // Destroys the surface record in order (system layer, rendering surface,
    // depth buffer, engine surfaces), then its context.
    void releaseSurface();

    const void* screen() const { return m_Screen; }
    FenraView* view() const { return m_View; }
    FenraDisplaySurfaceBase* surface() const { return m_Surface; }
    FenraDisplaySurfaceGLES* surfaceGLES() const;
    FenraDisplaySurfaceMTL* surfaceMTL() const;
    void screenSize(double& width, double& height) const
    {
        width = m_ScreenWidth;
        height = m_ScreenHeight;
    }
    void requestedRenderingSize(double& width, double& height) const
    {
        width = m_RequestedWidth;
        height = m_RequestedHeight;
    }

private:
    bool m_NeedRecreateSurface = false;
    double m_RequestedWidth = -1.0;
    double m_RequestedHeight = -1.0;
    const void* m_Screen;
    PlatformHost::HostView* m_Window = nullptr;
    FenraView* m_View = nullptr;
    double m_ScreenWidth = 0.0;
    double m_ScreenHeight = 0.0;
    FenraDisplaySurfaceBase* m_Surface = nullptr;
};

class DisplayManager
{
public:
    // Creates the shared manager; a second call reports the misuse.
    static void Initialize();
    // The shared manager, made on first use.
    static DisplayManager& Instance();
    static bool Exists();
    // Frees the manager and its connections (the application goes).
    static void Destroy();

    DisplayConnection* mainDisplay() { return &m_MainDisplay; }
    uint64_t displayCount() const { return 1; }
    void startFrameRendering();
    void endFrameRendering();
    void present();

private:
    DisplayManager();
    DisplayConnection m_MainDisplay;
};

// The main display's surface record, null before its first initRendering.
FenraDisplaySurfaceBase* GetMainDisplaySurface();
// The main display's OpenGL ES context, null while it has none.
egl::Context* GetMainDisplayGLESContext();
// The main display's "initRendering" when its view exists.
void PlatformInitMainDisplayRendering();
RenderSurfaceBase* GetMainDisplayColorBuffer();
RenderSurfaceBase* GetMainDisplayDepthBuffer();
// At engine shutdown: every display's engine render surfaces go.
void DestroyDisplayRenderBuffers();
// Every display's surface record goes (the OpenGL ES contexts end).
void ReleaseDisplaySurfaces();
