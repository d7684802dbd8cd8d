#include "Runtime/Core/Callbacks/ModuleCallbacks.h"

#include "Runtime/Core/Callbacks/RegisterModules.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<ModuleCallbacks> s_ModuleCallbacks(kMemManager, "", "", kRuntimeStaticCreateOnFirstUse, 0, 16);
}

void ModuleCallbacks::InitializeModulesOnce()
{
    if (modulesInitialized)
        return;
    RegisterModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    postRegistration.Invoke(*this);
    modulesInitialized = true;
}

ModuleCallbacks& GetModuleCallbacks()
{
    return s_ModuleCallbacks.Get();
}
