/*
 * Vets playable handles passed to bindings by asking the registered PlayableHandleService, which
 * is looked up anew for each handle.
 */
#include "Runtime/Scripting/PlayableHandleService.h"

#include "Runtime/Scripting/ScriptingExceptions.h"

bool CheckPlayableArgument(const PlayableHandle& handle, bool acceptNull)
{
    if (handle.version == 0)
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid playable, please "
                               "use the appropriate Create method");
    // Only a handle with a node reaches the service. {nullptr, 3} is decided by acceptNull alone,
    // and version 0 is refused above whatever acceptNull says.
    if (handle.node != nullptr)
    {
        if (!ServiceRegistry::Get<PlayableHandleService>().IsValid(handle))
            RaiseInvalidOperationException("The playable passed as an argument is invalid. It may have been deleted.");
        return true;
    }
    if (!acceptNull)
        RaiseSystemException("ArgumentNullException", "The playable passed as an argument is null. Call IsValid() on "
                                                      "playables to verify that they are valid before you use them.");
    return true;
}
