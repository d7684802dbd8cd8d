#pragma once

// Registers every class of the build with the process's class registry, in a
// fixed order: the plain types first, then one line per engine class. Engine
// start calls it once, before the runtime type indices are assigned.
void RegisterAllClasses();
