#pragma once

// Connects scene loading (Runtime/Objects) to the player through its
// ScenePlayerService (Runtime/Objects/ScenePlayerService.h): the build's scene
// list, the time manager's level time, the methods that run after the first
// scene, the player loop's integration step and the quit path that stops the
// loading thread.

void InstallScenePlayerService();
void UninstallScenePlayerService();
