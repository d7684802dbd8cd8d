/*
 * Brings the engine up in stages and takes it down again. SetUpPlatformLayer installs the
 * platform's callbacks and services; InitEngineRuntime reads the configuration and keeps the
 * arguments that StartEngineWithoutGraphics gives to the scripting runtime; StartEngineGraphics
 * creates the device, and FinishEngineStart begins loading the first scene. Behind a splash screen
 * that load stays pending in a static operation, which FinishPendingFirstSceneLoad or
 * ShutdownEngine later checks and releases. A failed stage prints its reason and ends the process
 * with status 1.
 */
#include "Classes/PlatformStartup.h"

#include <cstdarg>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/FenraConnectPlatform.h"
#include "Classes/PlatformSessionStateListener.h"
#include "Classes/FrameCapture.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/GLESContexts.h"
#include "Classes/NativePlugins.h"
#include "Classes/PlatformDisplayList.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/SystemLanguage.h"
#include "Classes/TouchInput.h"
#include "Classes/WWWConnection.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/ProcessInfo.h"
#include "Platform/Host/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/AssetCatalogFileSystemHandler.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/SystemFonts.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Export/EngineModules.h"
#include "Runtime/Utilities/Random.h"
#include "Runtime/UI/Managed/ManagedUILibrary.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture/LowerResBlitTexture.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/BootConfig.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
int s_ArgumentCount = 0;
// Borrowed from the caller of InitEngineRuntime, not copied: the array must stay valid until the
// scripting runtime has been started.
const char* const* s_Arguments = nullptr;
// Holds one reference while the first scene loads behind the splash screen; null at other times.
LoadSceneOperation* s_PendingFirstScene = nullptr;
// Shared by the three places that can discover the failure, so the message is the same whether it
// shows at start, after the splash screen or during a quit.
constexpr const char* kFirstSceneFailure = "first scene load failed";
constexpr uint32_t kRepeatableRunSeed = 1;

// Returns false so that a start stage can report and leave in one statement.
bool FailStart(const char* reason)
{
    ConsolePrintf("   %s\n", reason);
    ExitProcessWithStatus(1);
    return false;
}

// An exit that skips the shutdown (a failed start) still stops the render
// thread and releases the device first: both would otherwise go on drawing
// while the process tears down. The render thread cannot wait for itself.
void ReleaseGraphicsBeforeExit()
{
    // This hook can run on an exit from any stage, including before a device exists, when there is
    // nothing to release.
    if (!CurrentThread::IsMainThread() || !IsGfxDeviceCreated())
        return;
    // Display buffers go before the device that they were made on, as in ShutdownEngine.
    DestroyDisplayRenderBuffers();
    DestroyGfxDevice();
}

// Packs its arguments into the va_list that the host's log function expects.
void SystemLogLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PlatformHost::LogLineToSystemLog(0, format, arguments);
    va_end(arguments);
}
}

bool IsSystemVersionAtLeast(SystemVersion version)
{
    // The host stands for the newest system.
    return version >= 0 && version < kSystemVersionCount;
}

// The host keeps no call-stack symbols: the third line stays empty.
void LogUncaughtException(const char* name, const char* reason)
{
    SystemLogLine("Uncaught exception: %s: %s\n%s", name, reason, "");
}

// A key of the host goes to the on-screen keyboard while it takes keys, else to the input manager; while a
// service screen covers the game, its presses reach nobody (releases still do, so held keys let go).
void DeliverHostKey(int keyCode, bool pressed)
{
    // Asked for releases as well as presses, so the keyboard sees both ends of a key it took.
    if (KeyboardTakeHostKey(keyCode, pressed))
        return;
    if (pressed && GameKit::GetPresentedGameCenterView() != nullptr)
        return;
    InputSetKeyState(keyCode, pressed);
}

void SetUpPlatformLayer()
{
    PlatformHost::InstallUncaughtExceptionHandler(&LogUncaughtException);
    // Under a debugger the console writer is left alone, so output stays where the debugger's user
    // expects it.
    if (!PlatformHost::IsDebuggerAttached())
        SetConsoleWriterHook(&PlatformHost::LogLineToSystemLog);
    InstallPlatformPlayerLoopCalls();
    SetScreenManagerFactory(&CreateScreenManagerIPhone);
    InstallScreenViewControllerService();
    RegisterPluginMessageDelivery();
    RegisterPlayerPrefsFlushPoints();
    SetSystemLanguageQuery(&GetSystemLanguage);
    SetPhysicalMemoryQuery(&QueryPhysicalMemorySize);
    InstallDisplayQueryService();
    PlatformHost::SetHostKeyHandler(&DeliverHostKey);
    PlatformHost::SetHostTextHandler(&KeyboardTakeHostText);
    PlatformHost::SetHostCompositionHandler(&KeyboardTakeHostComposition);
    RegisterKeyboardSceneActivation();
    PlatformHost::SetHostQuitHandler(&RaiseInputQuitRequest);
    // Runs on exits through ProcessExit, which includes the failures reported by FailStart.
    SetProcessExitPreparation(&ReleaseGraphicsBeforeExit);
    InstallWWWConnectionService();
    InstallSystemFontService();
    InstallFullScreenMovieStarter();
    InstallFenraConnectPlatformService();
    RegisterPlatformSessionStateListener();
}

void InitEngineRuntime(int argc, const char* const* argv)
{
    s_ArgumentCount = argc;
    s_Arguments = argv;
    // Read before the threading mode is chosen, because that choice comes from the command line.
    ReadBootConfigAndCommandLine(argc, argv, FenraAppController::BundlePath());
    SetGraphicsThreadingModeFromCommandLine();
    InitializeRuntime();
    RegisterEngineModules();
    RegisterManagedUILibrary();
}

void SetUpScreenOrientations()
{
    ScreenManager* screen = GetScreenManager();
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Both are needed: the settings give the orientations and the screen manager receives them.
    // Without either, the orientation is left untouched.
    if (screen == nullptr || settings == nullptr)
        return;
    const PlayerSettingsValues& values = settings->GetValues();
    // The flags go by position, with landscape right before landscape left. They are applied
    // before the request below, so that it is made against this build's allowed set.
    screen->ApplyAllowedOrientationsFromSettings(values.allowedAutorotateToPortrait,
                                                 values.allowedAutorotateToPortraitUpsideDown,
                                                 values.allowedAutorotateToLandscapeRight,
                                                 values.allowedAutorotateToLandscapeLeft);
    // A setting of 4 selects auto-rotation; other values are passed on as a fixed default
    // orientation.
    if (values.defaultScreenOrientation == 4)
        screen->RequestOrientation(kAutoRotation);
    else
        screen->RequestDefaultOrientation(values.defaultScreenOrientation);
}

bool StartEngineWithoutGraphics(const char* bundlePath)
{
    const core::string dataPath = AppendPathName(core::string(bundlePath), core::string("Data"));
    const core::string managedPath = AppendPathName(dataPath, core::string("Managed"));
    // Scripting comes first, and a failure here stops the start before engine data is touched. The
    // same folder serves as both path arguments.
    if (!ScriptingRuntimeInitialize(managedPath.c_str(), managedPath.c_str(), s_ArgumentCount, s_Arguments))
        return FailStart("Orrery intialization failed");
    MountAssetCatalogFileSystem();
    if (!PlayerInitEngineNoGraphics(dataPath, core::string(bundlePath)))
        return FailStart("engine intialization failed");
    // Before graphics start, so that the plug-ins hear the device's initialisation.
    LoadNativePlugins(AppendPathName(core::string(bundlePath), core::string(kNativePluginFolder)));
    // On the virtual clock (a headless run) the scripts' random numbers start from a fixed seed instead of
    // the time of day, so that the same input plays the same run.
    if (PlatformHost::IsVirtualClockSet())
        GetGlobalRand().Seed(kRepeatableRunSeed);
    // Placed after the engine's initialisation because the call does nothing while the screen
    // manager or the player settings are absent.
    SetUpScreenOrientations();
    return true;
}

bool StartEngineGraphics()
{
    // Value-initialised, so fields not assigned below are zero.
    GfxDeviceStartInfo info = {};
    info.renderingAPI = FenraSelectedRenderingAPI();
    info.interactive = true;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    info.hasPlayerSettings = settings != nullptr;
    // Multithreaded rendering needs the player settings to ask for it; without settings the device
    // is started single-threaded.
    info.multithreadedRendering = settings != nullptr && settings->GetMobileMTRenderingBaked();
    info.processorCount = PlatformHost::GetProcessorCount();
    if (InitializeGfxDevice(info) == nullptr)
        return FailStart("gfx device intialization failed");
    // Follows the device check, so the platform's graphics hook runs only once a device exists.
    PlatformGfxInited();
    GetLowerResBlitTexture();
    if (!PlayerInitEngineGraphics())
        return FailStart("gfx intialization failed");
    StartMotionSensors();
    ResetTouchInput();
    if (IsSplashScreenEnabled())
        StartSplashScreen();
    return true;
}

void RecreateManagedDisplayList()
{
    CoreScriptingClasses* classes = GetCoreScriptingClasses();
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Also reached from FireDisplaysUpdated, possibly before scripting is ready; then the managed
    // list is simply not rebuilt.
    if (classes == nullptr || classes->displayRecreateDisplayList == nullptr || manager == nullptr)
        return;
    // Large enough for any count, since the display list stops growing at kMaxDisplays.
    const void* handles[kMaxDisplays];
    const int count = GetDisplayEntryCount();
    // Free entries are passed on as null instead of being skipped, so an index means the same
    // display on both sides. With entry 1 free, the array holds main, null, third.
    for (int i = 0; i < count; ++i)
        handles[i] = GetDisplayEntryHandle(i);
    ScriptingInvocation invocation(classes->displayRecreateDisplayList);
    invocation.AddArray(
        ScriptingArrayFromValues(manager->GetCommonClasses().intPtr, handles, static_cast<size_t>(count)));
    invocation.Invoke();
}

void RaiseInputQuitRequest()
{
    // Only raises a flag on the input manager; a request that comes before the manager exists is
    // lost.
    if (InputManager* input = GetInputManagerPtr())
        input->SetQuitRequest(true);
}

bool FinishEngineStart()
{
    // Done before the first scene is started, so its scripts find the displays listed.
    RecreateManagedDisplayList();
    if (!IsSplashScreenEnabled())
    {
        bool failed = false;
        // Without a splash screen the outcome is known when this call returns, so a failure ends
        // the start here.
        StartFirstSceneLoad(false, &failed);
        if (failed)
            return FailStart(kFirstSceneFailure);
    }
    else
    {
        s_PendingFirstScene = StartFirstSceneLoad(true);
        // The scene may load in the background but must not take over while the splash screen is
        // showing. A null operation is accepted and later counts as no failure.
        if (s_PendingFirstScene != nullptr)
            s_PendingFirstScene->SetAllowSceneActivation(false);
    }
    // The graphics device's frame statistics start here once it keeps them.
    return true;
}

LoadSceneOperation* GetPendingFirstSceneOperation()
{
    // A borrowed pointer: no reference is added here, and it must not be used after
    // ReleasePendingFirstSceneOperation.
    return s_PendingFirstScene;
}

void ReleasePendingFirstSceneOperation()
{
    if (s_PendingFirstScene != nullptr)
        s_PendingFirstScene->Release();
    // Cleared so that a second call releases nothing; ShutdownEngine calls this whether or not the
    // load was finished earlier.
    s_PendingFirstScene = nullptr;
}

bool FinishPendingFirstSceneLoad()
{
    // The verdict is read before the release, which may destroy the operation. With nothing
    // pending, the load counts as successful.
    const bool failed = s_PendingFirstScene != nullptr && s_PendingFirstScene->HasFailed();
    ReleasePendingFirstSceneOperation();
    return failed ? FailStart(kFirstSceneFailure) : true;
}

void ShutdownEngine()
{
    // A quit while the first scene still loads behind the splash screen waits
    // for the loading thread's verdict: a scene that failed ends the run as it
    // does at start, once the engine is down.
    bool firstSceneFailed = false;
    if (s_PendingFirstScene != nullptr)
    {
        // Polls with short sleeps instead of spinning. Only the queued state is waited out; any
        // other state ends the loop.
        while (s_PendingFirstScene->GetState() == PreloadManagerOperation::kQueued)
            Thread::Sleep(0.001);
        // Kept in a local because the operation is released below, long before the result is used.
        firstSceneFailed = s_PendingFirstScene->HasFailed();
    }
    ReleasePendingFirstSceneOperation();
    // Player cleanup comes while the device and plug-ins still exist, so objects destroyed by it
    // can still release what they hold there.
    PlayerCleanup(true);
    ShutdownTouchInput();
    // The display buffers must be gone before their device is destroyed.
    DestroyDisplayRenderBuffers();
    DestroyGfxDevice();
    StopFrameCapture();
    // After the device's shutdown event, while the registry still exists.
    UnloadNativePlugins();
    CleanupRuntime();
    // Last because FailStart ends the process: called any earlier, it would skip the remaining
    // teardown.
    if (firstSceneFailed)
        FailStart(kFirstSceneFailure);
}

void QuitApplication()
{
    FenraAppController* controller = GetAppController();
    // Set ahead of both ways out, so the quit handler already runs with the application marked
    // inactive.
    SetApplicationInactive(true);
    // A quit handler replaces the exit: when one is set, ending the process is left to it. Without
    // a controller or a handler the process exits with status 0.
    if (controller != nullptr && controller->quitHandler)
        controller->quitHandler();
    else
        ExitProcessWithStatus(0);
}
