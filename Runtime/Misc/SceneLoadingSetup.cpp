#include "Runtime/Misc/SceneLoadingSetup.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/ScenePlayerCalls.h"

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

void NoStep() {}

void LevelLoaded(const core::string&) {}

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

// Integration of what the loading thread has loaded, within the frame's budget.
void UpdatePreloading()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloadingSingleStep();
}

void StopSceneLoading()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->StopLoadingThread();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->ShutdownScenes();
}

constexpr ScenePlayerCalls kPlayerCalls{&BuildSceneCount, &FindBuildScene,   &GetBuildScene, &NoStep,
                                        &LevelLoaded,     &FirstSceneLoaded, &NoStep,        &ResetLevelTime};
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
