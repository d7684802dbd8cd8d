#pragma once

// The managed engine API's core module assembly, "FenraEngine.CoreModule":
// the registration tables of its classes. Registering is done once per process.

void RegisterCoreModuleAssembly();
