#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

namespace
{
// Constant-initialised: the lists are usable by every static initialiser.
constinit GlobalCallbacks s_GlobalCallbacks;
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}
