/*
 * Carries the application from launch to termination by translating each platform event into
 * engine calls. Launch starts the engine without graphics, picks a rendering API and builds the
 * window, engine view and main display. The first activation then queues startFenra, which brings
 * up graphics, the first scene and, last, the display link. Resigning and becoming active work as
 * a pair: one records whether the player was already paused, the other uses that record to decide
 * whether to resume. The flags these steps share are file-level, and the constructor resets them.
 */
#include "Classes/FenraAppController.h"

#include "Classes/DisplayManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Classes/FullScreenMovie.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/PlatformStartup.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/UI/FenraView.h"
#include "Classes/UI/FenraViewController.h"
#include "Classes/UI/GameCenterScreenView.h"
#include "Classes/UI/KeyboardToolbarView.h"
#include "Platform/Host/AssertionHandler.h"
#include "Platform/Host/DeviceOrientationNotifications.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
// Not owned: the constructor sets it and the destructor clears it, so callers must expect null
// outside a controller's lifetime.
FenraAppController* s_AppController = nullptr;
// Set only through SetEngineStarted. Until then an activation schedules the start and a
// resignation pauses nothing.
bool s_EngineStarted = false;
bool s_ApplicationInactive = false;
// True when the player was already paused as the application resigned. That pause belongs to
// someone else, so activation must not lift it.
bool s_PausedAtResign = false;
// Keeps a second activation from queueing startFenra again while the first request is still
// waiting. Only constructing a controller clears it.
bool s_StartScheduled = false;
int s_ExtraOrientationBit = 0;

void PrintEventLine(const char* line)
{
    std::printf("%s\n", line);
    // Flushed per line so that a reader of a pipe or log file sees the event at once, not when the
    // buffer fills.
    std::fflush(stdout);
}

// An object's virtual table: the pointer it starts with (Itanium C++ ABI).
const void* const* VirtualTableOf(const FenraAppController* object)
{
    const void* const* table = nullptr;
    // Copying the bytes avoids reading the object through an unrelated pointer type, which the
    // aliasing rules forbid.
    std::memcpy(&table, static_cast<const void*>(object), sizeof(table));
    return table;
}

// The function a virtual member resolves to in a virtual table: the entry that a pointer to the member names.
// Under the Itanium C++ ABI (GCC, Clang) such a pointer holds the entry's byte offset, plus 1 where the low bit
// marks a virtual member (ARM marks it in the pointer's adjustment instead).
template <class Member>
const void* VirtualTableEntry(const void* const* table, Member member)
{
    // Mirrors the two words of a pointer to member; the size check below stops the build where the
    // layout has another size.
    struct
    {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } parts;
    static_assert(sizeof(parts) == sizeof(member));
    std::memcpy(&parts, &member, sizeof(member));
#if defined(__arm__) || defined(__aarch64__)
    const std::uintptr_t offset = parts.pointer;
#else
    const std::uintptr_t offset = parts.pointer - 1;
#endif
    // The offset is in bytes. With 8-byte pointers, a member pointer holding 17 gives offset 16
    // after the mark is removed, hence entry 2.
    return table[offset / sizeof(void*)];
}
}

FenraAppController* GetAppController()
{
    return s_AppController;
}

// Also null while a controller exists but has not yet been given a root view controller.
FenraViewControllerBase* GetRootViewController()
{
    return s_AppController != nullptr ? s_AppController->rootViewController() : nullptr;
}

FenraView* GetMainFenraView()
{
    return s_AppController != nullptr ? s_AppController->fenraView() : nullptr;
}

int GetContentOrientation()
{
    FenraView* view = GetMainFenraView();
    return view != nullptr ? view->contentOrientation() : 0;
}

void PostAppControllerNotification(const std::string& name, const std::map<std::string, std::string>& userInfo)
{
    PlatformHost::PostNotification(PlatformHost::Notification{name, s_AppController, userInfo});
}

void PostFenraViewControllerNotification(const std::string& name)
{
    PlatformHost::PostNotification(PlatformHost::Notification{name, GetRootViewController(), {}});
}

bool IsEngineStarted()
{
    return s_EngineStarted;
}

void SetEngineStarted()
{
    s_EngineStarted = true;
}

bool IsApplicationInactive()
{
    return s_ApplicationInactive;
}

void SetApplicationInactive(bool inactive)
{
    s_ApplicationInactive = inactive;
}

// The flags outlive a controller, so they are cleared here; otherwise a second controller in the
// same process would take the engine for started and never schedule its own start.
FenraAppController::FenraAppController()
{
    // While this constructor runs the object is of this class alone.
    m_BaseVirtualTable = VirtualTableOf(this);
    s_AppController = this;
    s_EngineStarted = false;
    s_ApplicationInactive = false;
    s_PausedAtResign = false;
    s_StartScheduled = false;
    s_ExtraOrientationBit = 0;
    ResetPlatformPauseEvents();
}

// The members not reset here go in reverse order of declaration: the toolbar and service screen
// before the engine view they were added to, and that view before the window.
FenraAppController::~FenraAppController()
{
    // The snapshot and the engine view may sit in the root view or the window: drop them first.
    m_SnapshotView.reset();
    m_DisplayLink.reset();
    // The displays refer to the window and the engine view.
    DisplayManager::Destroy();
    KeyboardDelegate::Destroy();
    // A controller constructed later may have taken the pointer over; its registration must
    // survive the end of this one.
    if (s_AppController == this)
        s_AppController = nullptr;
}

const char* FenraAppController::BundlePath()
{
    return PlatformHost::GetBundlePath();
}

bool FenraAppController::applicationWillFinishLaunching()
{
    // By now construction is complete, so the object's virtual table is that of its final class
    // and a subclass's overrides can be seen.
    reportRetiredHooks();
    return true;
}

std::unique_ptr<FenraView> FenraAppController::createFenraViewImpl()
{
    return nullptr;
}

// Compares each retired hook's entry in the object's present table with the entry in the table
// kept by the constructor. A subclass that leaves a hook alone inherits the same function address,
// so a difference means an override. The hooks themselves are not called.
void FenraAppController::reportRetiredHooks() const
{
    const void* const* table = VirtualTableOf(this);
    const auto replaces = [&](auto hook) {
        return VirtualTableEntry(table, hook) != VirtualTableEntry(m_BaseVirtualTable, hook);
    };
    if (replaces(&FenraAppController::createFenraViewImpl))
        PlatformHost::ReportAssertionFailure(
            "createFenraViewImpl is deprecated and will not be called. Override createFenraView");
    if (replaces(&FenraAppController::createViewHierarchyImpl))
        PlatformHost::ReportAssertionFailure(
            "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController");
    if (replaces(&FenraAppController::createViewHierarchy))
        PlatformHost::ReportAssertionFailure(
            "createViewHierarchy is deprecated and will not be implemented. Use createUI");
}

// A failed engine start returns false before the window, view and display exist, so later code
// cannot count on them after a failed launch.
bool FenraAppController::applicationDidFinishLaunching()
{
    PrintEventLine("-> applicationDidFinishLaunching()");
    if (const char* language = GetSystemLanguageCode())
    {
        // Stored before the engine starts; without a language code the preferences stay untouched.
        PlayerPrefsSetApplicationString("language", language);
        PlayerPrefsSync();
    }
    if (!PlatformHost::IsGeneratingDeviceOrientationNotifications())
        PlatformHost::BeginGeneratingDeviceOrientationNotifications();
    if (!startEngineWithoutGraphics(BundlePath()))
        return false;
    selectRenderingAPI();

    const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    m_Window = std::make_unique<PlatformHost::HostView>(screen.width, screen.height);
    m_FenraView = createFenraView();
    if (!DisplayManager::Exists())
        DisplayManager::Initialize();
    // The display receives plain pointers while the controller keeps ownership, which is why the
    // destructor destroys the display manager before the view and window go.
    DisplayManager::Instance().mainDisplay()->createWithWindowAndView(m_Window.get(), m_FenraView.get());
    createUI();
    preStartFenra();
    // The service screens lie under the keyboard's strip.
    m_GameCenterScreen = std::make_unique<GameCenterScreenView>();
    m_FenraView->addSubview(m_GameCenterScreen.get());
    KeyboardDelegate::Initialize();
    m_KeyboardToolbar = std::make_unique<KeyboardToolbarView>();
    m_FenraView->addSubview(m_KeyboardToolbar.get());
    // The keyboard's host view gets the engine view's size and the screen density here, so the
    // engine view has to exist first.
    KeyboardHostView& keyboardView = KeyboardDelegate::HostView();
    keyboardView.width = static_cast<float>(m_FenraView->width());
    keyboardView.height = static_cast<float>(m_FenraView->height());
    keyboardView.dpi = GetDeviceDPI();
    // The host's windows carry no gesture recognizers that could delay touches.
    return true;
}

std::unique_ptr<FenraView> FenraAppController::createFenraView()
{
    return std::unique_ptr<FenraView>(FenraView::initFromMainScreen());
}

// Before the engine has started, this only schedules the start. Afterwards it undoes the pause
// made by applicationWillResignActive. If the game had paused itself before resigning, it stays
// paused and only a full-screen movie is asked to resume.
void FenraAppController::applicationDidBecomeActive()
{
    PrintEventLine("-> applicationDidBecomeActive()");
    removeSnapshotView();
    if (s_EngineStarted)
    {
        if (IsPlayerPaused() && !s_PausedAtResign)
        {
            QueueResumeMessage();
            FenraPause(0);
        }
        else if (s_PausedAtResign)
        {
            if (FullScreenMoviePlayback* movie = GetCurrentFullScreenMovie())
                movie->TryResume();
        }
        PlatformSetPlayerFocus(true);
    }
    else if (!s_StartScheduled)
    {
        s_StartScheduled = true;
        // Queued with no delay, so start-up runs from the main queue and not inside this event
        // handler. The task holds the bare controller pointer, so the controller must still exist
        // when it runs.
        PlatformHost::DispatchOnMainQueueAfter(0.0, [this] { startFenra(); });
    }
    s_ApplicationInactive = false;
}

void FenraAppController::startFenra()
{
    if (s_EngineStarted)
        std::fprintf(stderr, "[FenraAppController startFenra:] called after Fenra has been initialized\n");
    // A failure here or in finishEngineStart ends the start-up: no game view, no display link and
    // no focus.
    if (!startEngineGraphics())
        return;
    DisplayManager::Instance().updateDisplayListInFenra();
    if (!finishEngineStart())
        return;
    showGameUI();
    // Created after showGameUI, so regular ticks begin only once the first unpresented frame has
    // run.
    createDisplayLink();
    PlatformSetPlayerFocus(true);
}

void FenraAppController::applicationWillResignActive()
{
    PrintEventLine("-> applicationWillResignActive()");
    if (s_EngineStarted)
    {
        PlatformSetPlayerFocus(false);
        // Has to be read before the pause below, or the controller's own pause would look like one
        // made by the game and activation would not lift it.
        s_PausedAtResign = IsPlayerPaused();
        const PlayerSettings* settings = GetPlayerSettingsIfExists();
        // The cast makes a negative setting a huge number: -1 becomes 4294967295 and fails the
        // test below. Only 0 and 1 pause the player, and missing settings count as 0.
        const unsigned behaviour = settings != nullptr ? static_cast<unsigned>(settings->GetValues().iosAppInBackgroundBehavior) : 0u;
        if (!s_PausedAtResign && behaviour <= 1u)
        {
            QueuePauseMessage();
            // Runs one more frame with the pause message queued. It must come before FenraPause,
            // because repaint skips the player's frame once the player is paused.
            repaint();
            FenraPause(1);
            PlatformHost::DispatchOnMainQueue([this] {
                // The task runs after this handler, so the application may have become active
                // again in the meantime; no snapshot is then wanted over the live view.
                if (!s_ApplicationInactive)
                    return;
                m_SnapshotView = createSnapshotView();
                if (m_SnapshotView != nullptr && m_RootView != nullptr)
                    m_RootView->addSubview(m_SnapshotView.get());
            });
        }
    }
    // Set last on purpose: callbackPresent drops frames while this flag is set, so setting it
    // earlier would keep the final repaint off the screen.
    s_ApplicationInactive = true;
}

// Null means no snapshot, before system 8.0 or without a root view; the caller checks for it. The
// base version is an empty view of the root view's size.
std::unique_ptr<PlatformHost::HostView> FenraAppController::createSnapshotView()
{
    if (!IsSystemVersionAtLeast(kSystemVersion8_0) || m_RootView == nullptr)
        return nullptr;
    return std::make_unique<PlatformHost::HostView>(m_RootView->width(), m_RootView->height());
}

void FenraAppController::removeSnapshotView()
{
    // Removal takes the same queue as creation, so it follows a snapshot task queued earlier and
    // cannot run ahead of it.
    PlatformHost::DispatchOnMainQueue([this] { m_SnapshotView.reset(); });
}

void FenraAppController::applicationDidEnterBackground()
{
    PrintEventLine("-> applicationDidEnterBackground()");
}

void FenraAppController::applicationWillEnterForeground()
{
    PrintEventLine("-> applicationWillEnterForeground()");
    // Before the engine has started there is nothing to bring up to date; callbackGfxInited
    // rebuilds the surface during start-up.
    if (s_EngineStarted && m_FenraView != nullptr)
        m_FenraView->recreateRenderingSurfaceIfNeeded();
}

void FenraAppController::applicationDidReceiveMemoryWarning()
{
    PrintEventLine("WARNING -> applicationDidReceiveMemoryWarning()");
    PlatformLowMemory();
}

void FenraAppController::applicationWillTerminate()
{
    PrintEventLine("-> applicationWillTerminate()");
    shutdownEngine();
    StopMotionSensors();
}

void FenraAppController::applicationDidReceiveLocalNotification(const std::string& notification)
{
    PostAppControllerNotification(kFenraDidReceiveLocalNotification, {{"notification", notification}});
}

bool FenraAppController::applicationOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                                            const std::optional<std::string>& annotation)
{
    // An option that was not supplied leaves its key out, so a listener can tell a missing value
    // from an empty one.
    std::map<std::string, std::string> info{{"url", url}};
    if (sourceApplication)
        info["sourceApplication"] = *sourceApplication;
    if (annotation)
        info["annotation"] = *annotation;
    PostAppControllerNotification(kFenraOnOpenURL, info);
    return true;
}

void FenraAppController::applicationWillChangeStatusBarOrientation(int orientation)
{
    // Replaces the previous bit and does not add to it: orientation 3 stores 8, and a later change
    // to 1 leaves only 2.
    s_ExtraOrientationBit = 1 << orientation;
}

int FenraAppController::supportedInterfaceOrientations() const
{
    // 30 is 2 + 4 + 8 + 16, the bits of orientations 1 to 4, so all four are allowed until a root
    // controller narrows them.
    if (m_WindowRootController == nullptr)
        return 30;
    return m_WindowRootController->supportedInterfaceOrientations() | s_ExtraOrientationBit;
}

// The lower-case member is the replaceable hook, the capitalised function the engine's real entry
// point. Launch code calls the hook, so an override takes effect everywhere.
bool FenraAppController::startEngineWithoutGraphics(const char* bundlePath)
{
    return StartEngineWithoutGraphics(bundlePath);
}

bool FenraAppController::startEngineGraphics()
{
    return StartEngineGraphics();
}

bool FenraAppController::finishEngineStart()
{
    return FinishEngineStart();
}

// Reached from termination and from a frame's quit or stop request. A stop followed by termination
// calls it twice in one run, which an override must allow for.
void FenraAppController::shutdownEngine()
{
    ShutdownEngine();
}
