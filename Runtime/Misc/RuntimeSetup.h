#pragma once

// Process-wide set-up and tear-down of the runtime, below the engine itself.

// Records the main thread, gives it its allocators and creates the file
// system; later calls do nothing until CleanupRuntime.
void InitializeRuntime();
// At the end of shutdown: tears down what InitializeRuntime set up; nothing
// when it did not run.
void CleanupRuntime();
