#pragma once

// What scene loading asks of the player above it (Runtime/Misc and the
// graphics side): the build's scene list, the steps the player runs around a
// loaded scene, the graphics device's upload step and the procedural-texture
// system. Implemented by PlayerSceneSteps (Runtime/Misc/SceneLoadingSetup.cpp)
// and installed in the service registry with the player's start-up
// (InstallScenePlayerService). The methods here do nothing: while no player
// is installed no build scene is found.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Services/ServiceRegistry.h"

class ScenePlayerService
{
public:
    static constexpr const char* kServiceName = "ScenePlayerService";

    virtual ~ScenePlayerService() = default;

    virtual int BuildSceneCount() { return 0; }
    // The index of the scene of a name or path; -1 when none.
    virtual int FindBuildScene(const char* /*nameOrPath*/) { return -1; }
    // The scene's path and the build's file of it ("level0", ...); the index is below BuildSceneCount.
    virtual void GetBuildScene(int /*index*/, core::string& /*path*/, core::string& /*sceneFile*/) {}

    // After an additive scene was awakened.
    virtual void AdditiveSceneLoaded() {}
    // A scene's objects are in place (its path).
    virtual void LevelLoaded(const core::string& /*path*/) {}
    // A scene's load was refused, its file named in the log (its path and load mode).
    virtual void SceneLoadFailed(const core::string& /*path*/, int32_t /*loadMode*/) {}
    // After the player's first scene: the methods marked to run after the scene loads.
    virtual void FirstSceneLoaded() {}
    // A single or first scene replaces the world: destroy every game object
    // that is neither persistent nor kept through the switch (roots first) and
    // let the scene manager forget the old scenes.
    virtual void UnloadSceneObjects() {}
    // After a single or first scene was awakened: the player's after-load steps.
    virtual void AfterWorldLoaded() {}
    // The time since the level loaded starts again.
    virtual void ResetLevelTime() {}

    // The graphics device's asynchronous upload step with the current quality
    // level's time slice and buffer size.
    virtual void AsyncUploadStep() {}

    // The procedural-texture system, while it exists: a load that may bring
    // procedural textures begins (loading thread); whether it is still
    // generating or loading; its update (synchronous when asked); a wait (at
    // most the real time given) for its worker to run what the update handed it.
    virtual void AddProceduralPendingLoad() {}
    virtual bool IsProceduralProcessing() { return false; }
    virtual void UpdateProcedural(bool /*synchronous*/) {}
    virtual void WaitForProceduralWorker(double /*timeoutSeconds*/) {}
};
