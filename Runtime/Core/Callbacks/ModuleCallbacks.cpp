/*
 * Holds the process's module lists and runs their one-time start-up.
 */
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<ModuleCallbacks> s_ModuleCallbacks(kMemManager, "", "", kRuntimeStaticCreateOnFirstUse, 0, 16);
}

void ModuleCallbacks::InitializeModulesOnce(void (*registerModules)())
{
    if (modulesInitialized)
        return;
    if (registerModules != nullptr)
        registerModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    postRegistration.Invoke(*this);
    // Set last, so a call made from within one of the steps above would not return early but run
    // them again.
    modulesInitialized = true;
}

ModuleCallbacks& GetModuleCallbacks()
{
    return s_ModuleCallbacks.Get();
}
