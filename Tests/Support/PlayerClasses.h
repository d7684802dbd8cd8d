#pragma once

// The whole player's class list and runtime set-up, for the tests and
// benchmarks of the layers below the player's managers that build objects of
// every class (RegisterAllClasses, InitializeRuntime, CleanupRuntime).

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
