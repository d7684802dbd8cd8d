#pragma once

// The application delegate: it owns the window, the engine view, the display
// link and the root view, and turns every application event into the engine's
// start-up, pause, focus and shutdown calls. Its rendering side (API choice,
// display link, one tick, the frame and its quit checks) is in
// FenraAppControllerRendering.cpp. One controller per process, reached
// through GetAppController; its hooks are virtual so that a subclass can
// replace them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Host/ApplicationLoop.h"

class FenraView;
class FenraViewControllerBase;
class GameCenterScreenView;
class KeyboardToolbarView;
class RenderPluginDelegate;
namespace PlatformHost
{
class FrameTicker;
class HostView;
}

// Notifications posted for plug-ins.
inline constexpr const char* kFenraDidReceiveLocalNotification = "kFenraDidReceiveLocalNotification";
inline constexpr const char* kFenraOnOpenURL = "kFenraOnOpenURL";

class FenraAppController : public PlatformHost::ApplicationDelegate
{
public:
    // Becomes the application controller; the process-wide flags start clear.
    FenraAppController();
    ~FenraAppController() override;

    // The folder that holds "Data".
    static const char* BundlePath();

    // Application events.
    bool applicationWillFinishLaunching() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidReceiveMemoryWarning() override;
    void applicationWillTerminate() override;
    bool applicationOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                            const std::optional<std::string>& annotation) override;
    void applicationDidReceiveLocalNotification(const std::string& notification) override;
    // The status bar's orientation change adds its orientation to the supported ones.
    void applicationWillChangeStatusBarOrientation(int orientation);
    // The root view's supported orientations with the extra bit; 30 without a root view.
    int supportedInterfaceOrientations() const;

    // Scheduled by the first activation: graphics, first scene, game view, display link.
    void startFenra();
    void removeSnapshotView();
    virtual std::unique_ptr<PlatformHost::HostView> createSnapshotView();

    // Rendering.
    void selectRenderingAPI();
    int renderingAPI() const;
    void createDisplayLink();
    void destroyDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void processTouchEvents();
    void callbackGfxInited();
    void callbackPresent();
    void callbackFramerateChange(int framesPerSecond);
    // One engine frame: input, player loop, first-scene activation, quit checks.
    void runFrame();
    // A frame of the controller's own, outside the display link: not presented.
    void runFrameWithoutPresent();
    bool paused() const;
    void setPaused(bool paused);

    // The game view appears: splash and indicator go, a pending orientation
    // request is applied, the engine counts as started, one frame runs unpresented.
    virtual void showGameUI();

    // View handling (FenraAppControllerViewHandling.cpp).
    std::unique_ptr<FenraViewControllerBase> createFenraViewControllerDefault();
    // 1..4; any other value is refused with null.
    std::unique_ptr<FenraViewControllerBase> createFenraViewControllerForOrientation(int orientation);
    // The kept controller of the orientation, made on first use; null for 0.
    FenraViewControllerBase* createRootViewControllerForOrientation(int orientation);
    // The auto-rotating controller under auto-rotation, else the effective orientation's.
    FenraViewControllerBase* createRootViewController();
    // Swaps the spare auto-rotating controller into slot 0 and answers it.
    FenraViewControllerBase* createSecondaryAutorotatingViewController();
    FenraViewControllerBase* topMostController() const;
    void willStartWithViewController(FenraViewControllerBase* controller);
    virtual void willTransitionToViewController(FenraViewControllerBase* to, FenraViewControllerBase* from)
    {
        (void)to, (void)from;
    }
    void transitionToViewController(FenraViewControllerBase* controller);
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void executeForEveryViewController(const std::function<void(FenraViewControllerBase&)>& block);
    void notifyHideHomeButtonChange();
    void notifyDeferSystemGesturesChange();
    void forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
    // Each tick: applies the screen manager's pending orientation request.
    void checkOrientationRequest();
    void orientInterface(int orientation);
    void orientFenra(int orientation) { orientInterface(orientation); }

    FenraViewControllerBase* rootViewController() const { return m_RootController; }
    FenraViewControllerBase* windowRootViewController() const { return m_WindowRootController; }
    void setWindowRootViewController(FenraViewControllerBase* controller) { m_WindowRootController = controller; }
    PlatformHost::HostView* window() const { return m_Window.get(); }
    int interfaceOrientation() const { return m_CurOrientation; }

    FenraView* fenraView() const { return m_FenraView.get(); }
    PlatformHost::FrameTicker* fenraDisplayLink() const { return m_DisplayLink.get(); }
    PlatformHost::HostView* rootView() const { return m_RootView; }
    PlatformHost::HostView* snapshotView() const { return m_SnapshotView.get(); }
    bool touchPumpEnabled() const { return m_TouchPump; }
    bool isGfxInitialized() const { return m_GfxInitialized; }
    bool isPresentSuppressed() const { return m_PresentSuppressed; }

    // Called instead of ending the process when the engine quits.
    std::function<void()> quitHandler;
    // Told of the main display's surface once graphics are ready, and of its rebuilds.
    std::shared_ptr<RenderPluginDelegate> renderDelegate;

protected:
    // Hooks a subclass may replace.
    virtual std::unique_ptr<FenraView> createFenraView();
    virtual void createUI();
    virtual void preStartFenra() {}
    virtual void shouldAttachRenderDelegate() {}
    // Whether a candidate API works on this host (a context or device exists).
    virtual bool tryRenderingAPI(int api);
    // The engine's start-up and shutdown (PlatformStartup.h).
    virtual bool startEngineWithoutGraphics(const char* bundlePath);
    virtual bool startEngineGraphics();
    virtual bool finishEngineStart();
    virtual void shutdownEngine();
    // Retired hooks, never called: a subclass still replacing one is told, by an assertion failure when the
    // application loop first addresses the controller, which hook took its place.
    virtual std::unique_ptr<FenraView> createFenraViewImpl();
    virtual void createViewHierarchyImpl() {}
    virtual void createViewHierarchy() {}

private:
    friend void RunPlayerFrame(bool skipRendering);
    void activateFirstSceneBehindSplash();
    void reportRetiredHooks() const;

    // This class's own virtual table, kept by the constructor: a subclass's replaced hooks differ from it.
    const void* const* m_BaseVirtualTable = nullptr;
    std::unique_ptr<PlatformHost::HostView> m_Window;
    std::unique_ptr<FenraView> m_FenraView;
    // A subview of the engine view's; goes before it.
    std::unique_ptr<GameCenterScreenView> m_GameCenterScreen;
    std::unique_ptr<KeyboardToolbarView> m_KeyboardToolbar;
    // The engine view once the first root controller took it.
    PlatformHost::HostView* m_RootView = nullptr;
    // Slot 0 auto-rotating, 1..4 one per orientation; the spare auto-rotating one.
    std::unique_ptr<FenraViewControllerBase> m_ViewControllerForOrientation[5];
    std::unique_ptr<FenraViewControllerBase> m_SecondaryAutorotatingController;
    FenraViewControllerBase* m_RootController = nullptr;
    FenraViewControllerBase* m_WindowRootController = nullptr;
    int m_CurOrientation = 0;
    std::unique_ptr<PlatformHost::HostView> m_SnapshotView;
    std::unique_ptr<PlatformHost::FrameTicker> m_DisplayLink;
    bool m_RenderingAPISelected = false;
    bool m_TouchPump = false;
    bool m_GfxInitialized = false;
    bool m_PresentSuppressed = false;
};

// The process's application controller, or null.
FenraAppController* GetAppController();

// The rendering side's entry points for the engine and the graphics back
// ends; each does nothing without an application controller, except that
// RunPlayerFrame still runs the player loop.
// "callbackGfxInited": the graphics device is ready.
void PlatformGfxInited();
// "callbackPresent:" with the back end's frame statistics (not read here).
void PlatformPresent(const void* frameStatistics);
// "callbackFramerateChange:" (0 or less: the engine's target).
void PlatformFramerateChanged(int framesPerSecond);
// The frame: batch mode as "-batchmode" sets it, rendering enabled unless skipped, the player
// loop, the first-scene activation behind the splash screen, then the quit
// checks (quit: shutdown and quit; stop: shutdown and no display link).
void RunPlayerFrame(bool skipRendering = false);
FenraViewControllerBase* GetRootViewController();
// The screen manager's ScreenViewControllerService over the view controllers.
void InstallScreenViewControllerService();
void UninstallScreenViewControllerService();
FenraView* GetMainFenraView();
int GetContentOrientation();
void PostAppControllerNotification(const std::string& name, const std::map<std::string, std::string>& userInfo);
// Posts with the root view controller as object.
void PostFenraViewControllerNotification(const std::string& name);

// Process-wide flags of the application layer.
bool IsEngineStarted();
void SetEngineStarted();
bool IsApplicationInactive();
void SetApplicationInactive(bool inactive);

// The rendering API candidates of a build's graphics API list: its first
// three entries that the platform knows (8 -> 2, 11 -> 3, 16 -> 4), or 2 alone.
int GetRenderingAPICandidates(const int* rendererIDs, int count, int candidates[3]);
// The first candidate that `works` accepts (Metal only from system 8.0 on), or 0.
int ChooseRenderingAPI(const int* candidates, int count, bool systemAtLeast8, const std::function<bool(int)>& works);
// The display link's rate for a requested one (0 or less: the engine's target,
// a target below 1 counting as 30), and whether the touch pump runs.
struct DisplayLinkRate
{
    int framesPerSecond;
    bool touchPump;
};
DisplayLinkRate ComputeDisplayLinkRate(int requested, int targetFrameRate, int maximumFramesPerSecond, int processorCount);
