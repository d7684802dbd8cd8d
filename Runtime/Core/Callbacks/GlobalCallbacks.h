#pragma once

// The engine-wide event lists. Each list keeps its index (in the comments):
// code that raises an event invokes its list, code that wants to hear of it
// registers there. Lists named reservedNN are kept for their index; the code
// that comes to own one names it and gives it its arguments.

#include <cstdint>

#include "Runtime/Core/Callbacks/CallbackArray.h"

struct LogEntry;
enum LogType : int32_t;
class GameObject;
class AfterLoadQueue;
struct UnusedAssetCollectionState;
struct ScriptClassCache;
class BaseRenderer;
class Camera;
struct CullingParameters;
struct CullingOutput;
struct VisibleNodeList;
struct Matrix4x4f;

// Scenes are passed by their handle.
using SceneHandle = int32_t;

// Lists 43 to 54, one per renderer type: the visible renderers of the type,
// their count, the culling parameters and their world-to-camera matrix.
using RendererCullingCallbacks = CallbackArray<BaseRenderer* const*, int, const CullingParameters&, const Matrix4x4f&>;

struct GlobalCallbacks
{
    CallbackArray<> reserved0;
    CallbackArray<> managedMethodCachesCleared;                                        // 1: cached managed method lookups are stale
    CallbackArray<SceneHandle> sceneUnloaded;                                          // 2
    CallbackArray<> scriptingRuntimeSetUp;                                             // 3: after the script domain manager set up the managed side
    CallbackArray<> loadingThreadPass;                                                 // 4: once per loop of the loading thread
    CallbackArray<SceneHandle, AfterLoadQueue&, int> sceneLoadedBeforeAwake;       // 5: handle, loaded objects, load mode
    CallbackArray<SceneHandle, AfterLoadQueue&, int> sceneLoadedAfterAwake;        // 6
    CallbackArray<GameObject&> rootAddedToScene;                                       // 7
    CallbackArray<UnusedAssetCollectionState&> unusedAssetsExtraRoots;                      // 8
    CallbackArray<> levelLoaded;                                                       // 9: a single or first scene replaced the world
    CallbackArray<SceneHandle, AfterLoadQueue&, int> sceneIntegrated;              // 10: the lighting and renderer side: handle, loaded objects, load mode
    CallbackArray<ScriptClassCache&> scriptClassCacheCreated;                          // 11: a script class cache was built
    CallbackArray<> initializedEngineNoGraphics;                                       // 12
    CallbackArray<> initializingGfxDevice;                                             // 13
    CallbackArray<> initializedEngineGraphics;                                         // 14
    CallbackArray<> initializedPlayerGraphics;                                         // 15
    CallbackArray<int> graphicsDeviceEvent;                                            // 16: plug-in device events (0 created, 1 shutting down)
    CallbackArray<> graphicsCapsSetUp;                                                 // 17: the capability record is complete
    CallbackArray<int32_t, uint64_t, uint64_t> sessionStateChanged;                    // 18: analytics session state, id, elapsed ms
    CallbackArray<> reserved19;
    CallbackArray<> reserved20;
    CallbackArray<> reserved21;
    CallbackArray<> suspendImmediateModeGUI;                                           // 22: no OnGUI runs until resumed
    CallbackArray<> resumeImmediateModeGUI;                                            // 23
    CallbackArray<> reserved24;
    CallbackArray<> reserved25;
    CallbackArray<> reserved26;
    CallbackArray<> reserved27;
    CallbackArray<> audioConfigurationChanged;                                         // 28
    CallbackArray<> reserved29;
    CallbackArray<bool> pauseStateChanged;                                             // 30: the new state
    CallbackArray<> reserved31;
    CallbackArray<> lowMemory;                                                         // 32
    CallbackArray<> beforeQuit;                                                        // 33: the player's clean-up at quit
    CallbackArray<> beforeCleanupAllObjects;                                           // 34: shutdown, before the first object goes
    CallbackArray<> duringCleanupAllObjects;                                           // 35: after the first pass over the non-managers
    CallbackArray<> afterCleanupAllObjects;                                            // 36: after the last object went
    CallbackArray<> didUnloadSceneObjects;                                             // 37: a single-mode load destroyed the old scene
    CallbackArray<> sceneChangeCleanup;                                                // 38: first step of the reset after it
    CallbackArray<> beforeFirstSceneLoad;                                              // 39
    CallbackArray<Camera&> beforeCameraRender;                                         // 40: first step of every camera render
    CallbackArray<Camera&> beforeScriptCameraRender;                                   // 41: a script renders the camera
    CallbackArray<const VisibleNodeList*, const CullingOutput&> cullingFinished;      // 42: the five visible lists of a culling, its output
    RendererCullingCallbacks rendererCullingFinished[12];                              // 43-54: one per renderer type
    CallbackArray<const LogEntry&, LogType, bool> logEntry;                            // 55: entry, log type, on the main thread
    CallbackArray<SceneHandle, SceneHandle> activeSceneChanged;                        // 56: previous, new
    CallbackArray<SceneHandle, SceneHandle> scenesMerged;                              // 57: source, destination
    CallbackArray<> realtimeGIChanged;                                                 // 58: the scene's realtime GI data changed
    CallbackArray<> lightProbesChanged;                                                // 59: the light probes' realtime SH changed
    CallbackArray<bool> afterLoadingIntegration;                                       // 60
    CallbackArray<> reserved61;

    static GlobalCallbacks& Get();
};

inline constexpr int kGlobalCallbackListCount = 62;
static_assert(sizeof(GlobalCallbacks) == kGlobalCallbackListCount * sizeof(CallbackArray<>));
