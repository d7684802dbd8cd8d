/*
 * Keeps one process-wide pointer to a table of playable callbacks and uses it to vet handles
 * passed to bindings. CheckPlayableArgument reads the pointer anew on each call, so a handle with
 * a node passes only while a table is installed.
 */
#include "Runtime/Scripting/PlayableHandleCalls.h"

#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
constinit const PlayableHandleCalls* s_Calls = nullptr;
}

void SetPlayableHandleCalls(const PlayableHandleCalls* calls)
{
    s_Calls = calls;
}

const PlayableHandleCalls* GetPlayableHandleCalls()
{
    return s_Calls;
}

bool CheckPlayableArgument(const PlayableHandle& handle, bool acceptNull)
{
    // Tested before acceptNull is looked at, so {nullptr, 0} is refused even where null is
    // accepted, while {nullptr, 3} then passes.
    if (handle.version == 0)
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid playable, please "
                               "use the appropriate Create method");
    if (handle.node != nullptr)
    {
        if (s_Calls == nullptr || !s_Calls->isValid(handle))
            RaiseInvalidOperationException("The playable passed as an argument is invalid. It may have been deleted.");
        return true;
    }
    if (!acceptNull)
        RaiseSystemException("ArgumentNullException", "The playable passed as an argument is null. Call IsValid() on "
                                                      "playables to verify that they are valid before you use them.");
    return true;
}
