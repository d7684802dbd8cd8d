#pragma once

// Registers every engine module of the build, in a fixed order: each adds its
// initialize, bindings and clean-up functions to GetModuleCallbacks(). Engine
// start hands it to ModuleCallbacks::InitializeModulesOnce.
void RegisterAllModules();
