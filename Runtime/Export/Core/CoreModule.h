#pragma once

// The managed engine API's assemblies: "FenraEngine.dll" and its core module
// "FenraEngine.CoreModule.dll", made known to the managed runtime once per
// process (before or after it starts).
void RegisterEngineCoreModule();
