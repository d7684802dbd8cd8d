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
#include "Runtime/Objects/ScenePlayerService.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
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

// The player's side of scene loading.
class PlayerSceneSteps final : public ScenePlayerService
{
public:
    int BuildSceneCount() override
    {
        BuildSettings* settings = GetBuildSettingsIfExists();
        return settings != nullptr ? static_cast<int>(settings->GetValues().scenes.size()) : 0;
    }

    int FindBuildScene(const char* nameOrPath) override
    {
        BuildSettings* settings = GetBuildSettingsIfExists();
        return settings != nullptr ? settings->GetSceneIndex(nameOrPath) : -1;
    }

    void GetBuildScene(int index, core::string& path, core::string& sceneFile) override
    {
        const BuildSettings& settings = GetBuildSettings();
        path = settings.GetScenePathAt(index);
        sceneFile = settings.GetLevelNames()[static_cast<size_t>(index)];
    }

    // A scene of the build that cannot load leaves the game without it: the run
    // ends as it does when the first scene fails (which its start-up reports).
    void SceneLoadFailed(const core::string& path, int32_t loadMode) override
    {
        if (loadMode == kSceneLoadFirstScene || FindBuildScene(path.c_str()) < 0)
            return;
        ErrorString(FormatString("The scene '%s' of the build settings could not be loaded: the player ends.",
                                 path.c_str()));
        ExitProcessWithStatus(1);
    }

    void FirstSceneLoaded() override
    {
        if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
            manager->ExecuteInitializeOnLoad(false);
    }

    void UnloadSceneObjects() override { ::UnloadSceneObjects(); }
    void AfterWorldLoaded() override { ResetAfterSceneChange(); }

    void ResetLevelTime() override
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->NotifyLevelLoaded();
    }

    // The same step as the player loop's upload phase, from the graphics side's entry.
    void AsyncUploadStep() override
    {
        if (PlayerLoopFunction step = GetPlayerLoopSubsystemCalls().asyncUploadStep)
            step();
    }

    // The procedural system's side, while it exists.
    void AddProceduralPendingLoad() override { ServiceRegistry::Get<ProceduralLoadingService>().AddPendingLoad(); }
    bool IsProceduralProcessing() override { return ServiceRegistry::Get<ProceduralLoadingService>().IsProcessing(); }
    void UpdateProcedural(bool synchronous) override
    {
        ServiceRegistry::Get<ProceduralLoadingService>().Update(synchronous);
    }
    void WaitForProceduralWorker(double timeoutSeconds) override
    {
        ServiceRegistry::Get<ProceduralLoadingService>().WaitForWorker(timeoutSeconds);
    }
};

PlayerSceneSteps s_PlayerSceneSteps;
} // namespace

void InstallScenePlayerService()
{
    ServiceRegistry::Install<ScenePlayerService>(s_PlayerSceneSteps);
    GetPlayerLoopSubsystemCalls().updatePreloading = &UpdatePreloading;
    GlobalCallbacks::Get().beforeQuit.RegisterOnce(&StopSceneLoading);
}

void UninstallScenePlayerService()
{
    GlobalCallbacks::Get().beforeQuit.Unregister(&StopSceneLoading);
    GetPlayerLoopSubsystemCalls().updatePreloading = nullptr;
    ServiceRegistry::Uninstall<ScenePlayerService>(s_PlayerSceneSteps);
}
