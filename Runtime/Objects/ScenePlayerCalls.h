#pragma once

// What scene loading needs of the player (Runtime/Misc): its build's scene
// list and the steps it runs around a loaded scene. The player installs the
// table at start; until it does, no build scene is found and the steps do nothing.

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
    // After the player's first scene: the methods marked to run after the scene loads.
    void (*firstSceneLoaded)();
    // After a single or first scene was awakened: the player's after-load steps.
    void (*afterWorldLoaded)();
    // The time since the level loaded starts again.
    void (*resetLevelTime)();
};

void SetScenePlayerCalls(const ScenePlayerCalls* calls);
// Null until the player installs its table.
const ScenePlayerCalls* GetScenePlayerCalls();
