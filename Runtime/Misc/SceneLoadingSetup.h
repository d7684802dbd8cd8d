#pragma once

// Connects scene loading (Runtime/Objects) to the player: the build's scene
// list, the time manager's level time, the methods that run after the first
// scene, the player loop's integration step and the quit path that stops the
// loading thread.

void InstallScenePlayerCalls();
void RemoveScenePlayerCalls();
