#pragma once

// Process-wide set-up and tear-down of the runtime, below the engine itself.

// Once per process: records the main thread and gives it its allocators.
void InitializeRuntime();
// Once, at the end of shutdown: tears down what InitializeRuntime set up.
void CleanupRuntime();
