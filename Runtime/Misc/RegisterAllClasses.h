#pragma once

// Registers every class of the build with the process's class registry, in a
// fixed order: the plain types first, then one line per engine class. Engine
// start calls it before the runtime type indices are assigned; calls after the
// first do nothing, so every test that needs the classes may call it.
void RegisterAllClasses();
