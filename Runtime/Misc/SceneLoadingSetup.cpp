#include "Runtime/Misc/SceneLoadingSetup.h"

#include "Runtime/Misc/PlayerStartup.h"

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ProceduralLoadingService.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/ScenePlayerCalls.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
int BuildSceneCount()
{
    BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr ? static_cast<int>(settings->GetValues().scenes.size()) : 0;
}

int FindBuildScene(const char* nameOrPath)
{
    BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr ? settings->GetSceneIndex(nameOrPath) : -1;
}

void GetBuildScene(int index, core::string& path, core::string& sceneFile)
{
    const BuildSettings& settings = GetBuildSettings();
    path = settings.GetScenePathAt(index);
    sceneFile = settings.GetLevelNames()[static_cast<size_t>(index)];
}

// The same step as the player loop's upload phase, from the graphics side's entry.
void AsyncUploadStep()
{
    if (PlayerLoopFunction step = GetPlayerLoopSubsystemCalls().asyncUploadStep)
        step();
}

// A scene of the build that cannot load leaves the game without it: the run
// ends as it does when the first scene fails (which its start-up reports).
void SceneLoadFailed(const core::string& path, int32_t loadMode)
{
    if (loadMode == kSceneLoadFirstScene || FindBuildScene(path.c_str()) < 0)
        return;
    ErrorString(FormatString("The scene '%s' of the build settings could not be loaded: the player ends.",
                             path.c_str()));
    ExitProcessWithStatus(1);
}

void FirstSceneLoaded()
{
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoad(false);
}

void ResetLevelTime()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->NotifyLevelLoaded();
}

// Integration of what the loading thread has loaded, within the frame's budget;
// on the virtual clock in step with the loading thread, so that runs repeat.
void UpdatePreloading()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloadingSingleStep(PlatformHost::IsVirtualClockSet());
}

void StopSceneLoading()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->StopLoadingThread();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->ShutdownScenes();
}

void AddProceduralSystemPendingLoad()
{
    ServiceRegistry::Get<ProceduralLoadingService>().AddPendingLoad();
}

bool IsProceduralSystemProcessing()
{
    return ServiceRegistry::Get<ProceduralLoadingService>().IsProcessing();
}

void UpdateProceduralSystem(bool skipAnimation)
{
    ServiceRegistry::Get<ProceduralLoadingService>().Update(skipAnimation);
}

void WaitForProceduralWorker(double timeoutSeconds)
{
    ServiceRegistry::Get<ProceduralLoadingService>().WaitForWorker(timeoutSeconds);
}

constexpr ScenePlayerCalls kPlayerCalls{.getBuildSceneCount = &BuildSceneCount,
                                        .findBuildScene = &FindBuildScene,
                                        .getBuildScene = &GetBuildScene,
                                        .additiveSceneLoaded = nullptr,
                                        .levelLoaded = nullptr,
                                        .sceneLoadFailed = &SceneLoadFailed,
                                        .firstSceneLoaded = &FirstSceneLoaded,
                                        .unloadSceneObjects = &UnloadSceneObjects,
                                        .afterWorldLoaded = &ResetAfterSceneChange,
                                        .resetLevelTime = &ResetLevelTime,
                                        .asyncUploadStep = &AsyncUploadStep,
                                        .addProceduralPendingLoad = &AddProceduralSystemPendingLoad,
                                        .isProceduralProcessing = &IsProceduralSystemProcessing,
                                        .updateProcedural = &UpdateProceduralSystem,
                                        .waitForProceduralWorker = &WaitForProceduralWorker};
} // namespace

void InstallScenePlayerCalls()
{
    SetScenePlayerCalls(&kPlayerCalls);
    GetPlayerLoopSubsystemCalls().updatePreloading = &UpdatePreloading;
    GlobalCallbacks::Get().beforeQuit.RegisterOnce(&StopSceneLoading);
}

void RemoveScenePlayerCalls()
{
    GlobalCallbacks::Get().beforeQuit.Unregister(&StopSceneLoading);
    GetPlayerLoopSubsystemCalls().updatePreloading = nullptr;
    SetScenePlayerCalls(nullptr);
}
