#include "Runtime/Core/Callbacks/RegisterModules.h"

// One line per module of the build; the modules are added as they are built.
void RegisterModules()
{
}
