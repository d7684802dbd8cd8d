#pragma once

// Process-wide set-up and tear-down of the runtime, below the engine itself.

// Once per process: records the main thread, gives it its allocators and
// creates the file system.
void InitializeRuntime();
// Once, at the end of shutdown: tears down what InitializeRuntime set up.
void CleanupRuntime();
