#pragma once

// The one way engine code ends the process on an unrecoverable condition.
// Tests install a handler of their own to observe the request; when the
// handler returns, the caller goes on along its failure path.

using ProcessExitHandler = void (*)(int status);

// Hands the status to the installed handler; the default ends the process.
void ExitProcessWithStatus(int status);
// Installs the handler (null: the default) and returns the previous one.
ProcessExitHandler SetProcessExitHandler(ProcessExitHandler handler);

// What the default handler runs once before it ends the process, so that no
// other thread (the render thread) still works while the process tears down.
// The platform layer installs it; null: nothing.
using ProcessExitPreparation = void (*)();
void SetProcessExitPreparation(ProcessExitPreparation preparation);
