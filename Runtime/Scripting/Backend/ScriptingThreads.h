#pragma once

// Threads and the managed runtime. A thread must be attached before it runs
// managed code; the main thread is attached when the runtime starts. A thread
// attached here stays attached until it ends: the runtime detaches it then.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
// The calling thread's own managed thread object.
void ScriptingThreadDetach(ScriptingThreadPtr thread);
bool ScriptingIsCurrentThreadAttached();
// Runs wait, which must not touch managed objects, with the calling thread
// parked for the collector: an attached thread that sleeps between its managed
// work waits through this, so that a collection does not have to stop it.
void ScriptingThreadBlockedWait(void (*wait)(void* context), void* context);

// Attaches the calling thread unless it is the engine's main thread or is
// attached already. Engine threads that call managed code call the pair
// around such calls.
void AttachCurrentThreadToScripting(ScriptingDomainPtr domain);
// Leaves the thread attached.
void DetachCurrentThreadFromScripting();
