#pragma once

// The engine side of the player's life, in the order the platform layer calls
// it: the start without graphics (managers, classes, modules, the first global
// managers), the start with graphics (built-in resources, every global manager
// and its assets), the first scene, and the shutdown that undoes it all in
// reverse. Each start-up operation prints its one-line reason to the console
// and answers false on failure; what it had started stays consistent, so that
// PlayerCleanup after a failed start tears down only what exists. Main thread.

#include "Runtime/Core/Containers/String.h"

class LoadSceneOperation;

// Data folder: the folder of "globalgamemanagers"; application folder: the
// folder that holds "Data/fenra default resources".
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& applicationFolder);
bool InitializeEngine();
// After the graphics device exists.
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();

// An empty active scene, the before-first-scene callbacks, then the first
// scene of the build; the asynchronous load's operation (the caller releases
// it), null for the synchronous one, whose failure goes to *failed when given.
LoadSceneOperation* StartFirstSceneLoad(bool async, bool* failed = nullptr);
LoadSceneOperation* LoadFirstScene(bool async, bool* failed = nullptr);

// False when quitting was refused (no force and the quit requests were withdrawn).
bool PlayerCleanup(bool forceQuit);
bool PrepareQuit(bool force);
void CleanupEngine();
bool CleanupEngineGraphics();
// Destroys every object, in an order that lets scripts see live objects as long as possible.
void CleanupAllObjects();

// The clean-up and the reset of a single-mode scene change.
void UnloadSceneObjects();
void ResetAfterSceneChange();

// Which steps ran: InitializeEngine, InitializeEngineGraphics.
bool IsEngineInitialized();
bool IsEngineGraphicsInitialized();
