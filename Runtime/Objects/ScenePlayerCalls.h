#pragma once

// What scene loading needs of the layers above it (Runtime/Misc and the
// graphics side): the build's scene list, the steps the player runs around a
// loaded scene, the graphics device's upload step and the procedural-texture
// system. The player installs the table at start; until it does, no build
// scene is found and the steps do nothing. The three build-list entries are
// always set; any other entry may be null.

#include "Runtime/Core/Containers/String.h"

struct ScenePlayerCalls
{
    int (*getBuildSceneCount)();
    // The index of the scene of a name or path; -1 when none.
    int (*findBuildScene)(const char* nameOrPath);
    // The scene's path and the build's file of it ("level0", ...).
    void (*getBuildScene)(int index, core::string& path, core::string& sceneFile);
    // After an additive scene was awakened.
    void (*additiveSceneLoaded)();
    // A scene's objects are in place (its path).
    void (*levelLoaded)(const core::string& path);
    // A scene's load was refused, its file named in the log (its path and load mode).
    void (*sceneLoadFailed)(const core::string& path, int32_t loadMode);
    // After the player's first scene: the methods marked to run after the scene loads.
    void (*firstSceneLoaded)();
    // A single or first scene replaces the world: destroy every game object
    // that is neither persistent nor kept through the switch (roots first) and
    // let the scene manager forget the old scenes.
    void (*unloadSceneObjects)();
    // After a single or first scene was awakened: the player's after-load steps.
    void (*afterWorldLoaded)();
    // The time since the level loaded starts again.
    void (*resetLevelTime)();
    // The graphics device's asynchronous upload step with the current quality
    // level's time slice and buffer size.
    void (*asyncUploadStep)();
    // The procedural-texture system, while it exists: a load that may bring
    // procedural textures begins (loading thread); whether it is still
    // generating or loading; its update (synchronous when asked); a wait (at
    // most the real time given) for its worker to run what the update handed it.
    void (*addProceduralPendingLoad)();
    bool (*isProceduralProcessing)();
    void (*updateProcedural)(bool synchronous);
    void (*waitForProceduralWorker)(double timeoutSeconds);
};

void SetScenePlayerCalls(const ScenePlayerCalls* calls);
// Null until the player installs its table.
const ScenePlayerCalls* GetScenePlayerCalls();
