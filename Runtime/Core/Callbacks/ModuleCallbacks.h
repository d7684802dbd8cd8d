#pragma once

// The lists into which every engine module puts its initialize and clean-up
// functions when the build's modules register.

#include "Runtime/Core/Callbacks/CallbackArray.h"

struct ModuleCallbacks
{
    CallbackArray<> initialize;
    // Every module adds a function that does nothing; nothing invokes the list.
    CallbackArray<> bindings;
    CallbackArray<> cleanup;
    // Invoked once, after all modules have registered.
    CallbackArray<ModuleCallbacks&> postRegistration;
    bool modulesInitialized = false;

    // Once: registers the build's modules through the given function (the
    // build's module list, RegisterAllModules in Runtime/Misc), runs the runtime
    // initializers that they added and invokes the post-registration list.
    // Later calls return at once.
    void InitializeModulesOnce(void (*registerModules)());
};

// The process's module lists, created on first use.
ModuleCallbacks& GetModuleCallbacks();
