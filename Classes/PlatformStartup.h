#pragma once

// The program entry's set-up and the engine's start-up and shutdown in the
// order the application controller calls them: without graphics at launch,
// with graphics and the first scene at the first activation, and the
// shutdown at termination or on the engine's quit request. A start that
// leaves the engine unusable prints one line ("   <reason>") and ends the
// process with status 1. Main thread.

// Operating-system version flags. The host stands for the newest system:
// every flag is set.
enum SystemVersion
{
    kSystemVersion8_0,
    kSystemVersion8_1,
    kSystemVersion8_2,
    kSystemVersion8_3,
    kSystemVersion9_0,
    kSystemVersion9_1,
    kSystemVersion10_0,
    kSystemVersion10_1,
    kSystemVersion10_2,
    kSystemVersion10_3,
    kSystemVersion11_0,
    kSystemVersion11_1,
    kSystemVersion11_2,
    kSystemVersionCount,
};
bool IsSystemVersionAtLeast(SystemVersion version);

// Uncaught exceptions are logged, engine lines routed to the system log
// unless a debugger is attached, the player loop's platform phase installed.
void SetUpPlatformLayer();
// The boot configuration and command line, the graphics threading mode, the runtime.
void InitEngineRuntime(int argc, const char* const* argv);
void LogUncaughtException(const char* name, const char* reason);

// False after a failure whose exit did not end the process (a test's exit handler).
bool StartEngineWithoutGraphics(const char* bundlePath);
// The screen manager's allowed auto-rotation orientations and its first
// request from the player settings ("defaultScreenOrientation" 4: automatic rotation).
void SetUpScreenOrientations();
bool StartEngineGraphics();
// The first scene: loaded at once, or behind the splash screen. A first scene
// that fails to load prints "first scene load failed" and exits with status 1.
bool FinishEngineStart();
// The managed Display class receives the display list's handles.
void RecreateManagedDisplayList();
// The input manager's quit request (a closed window, the frame limit).
void RaiseInputQuitRequest();
void ShutdownEngine();
// Marks the application inactive, then the controller's quit handler or exit status 0.
void QuitApplication();

// The first scene's asynchronous load behind the splash screen, until the frame activates it.
class LoadSceneOperation;
LoadSceneOperation* GetPendingFirstSceneOperation();
void ReleasePendingFirstSceneOperation();
// The pending load is done: released, and the start fails as above when the scene did not load.
bool FinishPendingFirstSceneLoad();
