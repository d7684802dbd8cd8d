// Internal calls of FenraEngine.Handheld: a movie played over the whole game
// view by the platform layer's starter.

#include "PlatformDependent/iPhonePlayer/FullScreenMovieStarter.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
bool Handheld_INTERNAL_CALL_PlayFullScreenMovie(ScriptingStringPtr path, const ColorRGBAf* bgColor, int controlMode,
                                                int scalingMode)
{
    return StartFullScreenMovie(path != nullptr ? ScriptingStringToCoreString(path) : core::string(), *bgColor, controlMode, scalingMode);
}
}

FENRA_INTERNAL_CALL(Handheld, INTERNAL_CALL_PlayFullScreenMovie)
