#pragma once

// The displays: one DisplayConnection per host screen, owning the screen's
// window, view and rendering-surface record, and the DisplayManager that
// follows screens being connected and disconnected, hands the engine its
// display list (main display first) and runs the frame steps over every
// display with a surface. The application controller binds the main screen's
// connection to its window and engine view; any other screen gets a window
// and view of its own the first time the engine asks for its size.

#include <cstdint>
#include <utility>
#include <vector>

#include "Classes/DisplaySurface.h"

class FenraRenderingView;
class MTLTexture;
namespace PlatformHost
{
class HostView;
struct ScreenState;
}

class DisplayConnection
{
public:
    explicit DisplayConnection(const PlatformHost::ScreenState* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The window and view stay their maker's.
    void createWithWindowAndView(PlatformHost::HostView* window, PlatformHost::HostView* view);
    // A window and a view of the screen's bounds, owned by the connection; the
    // view is a rendering view when asked for. Not for the main screen.
    void createView(bool useForRendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    bool isWindowShown() const { return m_WindowShown; }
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

    const PlatformHost::ScreenState* screen() const { return m_Screen; }
    PlatformHost::HostView* window() const { return m_Window; }
    PlatformHost::HostView* view() const { return m_View; }
    // The view when it is a rendering view.
    FenraRenderingView* renderingView() const { return m_RenderingView; }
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
    void releaseOwnViews();

    bool m_NeedRecreateSurface = false;
    double m_RequestedWidth = -1.0;
    double m_RequestedHeight = -1.0;
    const PlatformHost::ScreenState* m_Screen;
    PlatformHost::HostView* m_Window = nullptr;
    PlatformHost::HostView* m_View = nullptr;
    FenraRenderingView* m_RenderingView = nullptr;
    bool m_OwnsWindowAndView = false;
    bool m_WindowShown = false;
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
    ~DisplayManager();

    DisplayConnection* mainDisplay() { return m_MainDisplay; }
    uint64_t displayCount() const { return m_Connections.size(); }
    // The screen's connection or null; a key that is no screen is reported.
    DisplayConnection* operator[](const void* screen) const;
    DisplayConnection* display(const void* screen) const { return (*this)[screen]; }
    bool displayAvailable(const void* screen) const { return display(screen) != nullptr; }
    // The engine's display list: the main screen, then the others in
    // connection order, at most kMaxDisplays.
    void updateDisplayListInFenra();
    // Each connection with a surface, in connection order.
    template <typename Block>
    void enumerateDisplays(Block&& block)
    {
        for (const auto& entry : m_Connections)
            if (entry.second->surface() != nullptr)
                block(*entry.second);
    }
    void startFrameRendering();
    void endFrameRendering();
    void present();

private:
    DisplayManager();
    void registerScreen(const PlatformHost::ScreenState* screen);
    void screenDidConnect(const void* screen);
    void screenDidDisconnect(const void* screen);

    // Connection order, the map of the screens to their connections.
    std::vector<std::pair<const void*, DisplayConnection*>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_ConnectObserver = 0;
    int m_DisconnectObserver = 0;
};

// The display functions of the engine. A display's native handle is its screen.
uint64_t GetDisplayCount();
int GetMainDisplayIndex();
// Nothing for a null handle (or one no display has); else the display's surface
// is made when it is missing, then its system or target size is given.
void GetDisplaySystemSize(const void* nativeDisplay, int* width, int* height);
void GetDisplayRenderingSize(const void* nativeDisplay, int* width, int* height);
// Gives the display a view and a built surface when it lacks them.
void EnsureDisplaySurface(DisplayConnection* display);
// The main display's surface record, null before its first initRendering.
FenraDisplaySurfaceBase* GetMainDisplaySurface();
// Shows a Metal drawable in the main display's window, if it has one; safe on
// the render thread while the main thread makes or releases the surface.
void PresentToMainWindow(const MTLTexture& drawable);
// The main display's OpenGL ES context, null while it has none.
egl::Context* GetMainDisplayGLESContext();
// The main display's "initRendering" when its view exists.
void PlatformInitMainDisplayRendering();
RenderSurfaceBase* GetMainDisplayColorBuffer();
RenderSurfaceBase* GetMainDisplayDepthBuffer();
// Every display's frame start (the Metal device, after it presents).
void StartFrameRenderingAllDisplays();
// At engine shutdown: every display's engine render surfaces go.
void DestroyDisplayRenderBuffers();
// The display bindings' DisplayQueryService answers from the displays.
void InstallDisplayQueryService();
// Every display's surface record goes (the OpenGL ES contexts end).
void ReleaseDisplaySurfaces();
