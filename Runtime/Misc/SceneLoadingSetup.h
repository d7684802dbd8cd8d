#pragma once

// Connects scene loading (Runtime/Objects) to the player through its
// ScenePlayerService (Runtime/Objects/ScenePlayerService.h): the build's scene
// list, the time manager's level time, the methods that run after the first
// scene, the player loop's integration step and the quit path that stops the
// loading thread.

void InstallScenePlayerService();
void UninstallScenePlayerService();

// What the procedural system (a layer above) answers scene loading while it
// exists: a load that may bring procedural materials begins (loading
// thread), whether it still has work, its update (background loads skip
// the animation step), and a wait (at most the real time given) for its
// worker to run what it was handed. Null while there is no system.
struct ProceduralLoadingCalls
{
    void (*addPendingLoad)();
    bool (*isProcessing)();
    void (*update)(bool skipAnimation);
    void (*waitForWorker)(double timeoutSeconds);
};
void SetProceduralLoadingCalls(const ProceduralLoadingCalls* calls);
