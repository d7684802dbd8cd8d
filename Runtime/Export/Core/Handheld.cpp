/*
 * Starts a full-screen movie through one internal call, with shorter overloads that fill in
 * defaults. The overloads chain, adding one argument at a time: background colour, then control
 * mode, then scaling mode. Only the four-argument form reaches native code, and its bool is handed
 * back unchanged through the chain.
 */
#include "Runtime/Export/Core/Handheld.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
bool Handheld::PlayFullScreenMovie(orrery::String* path, Color bgColor, FullScreenMovieControlMode controlMode,
                                   FullScreenMovieScalingMode scalingMode)
{
    static orrery::InternalCall<bool(orrery::String*, Color*, FullScreenMovieControlMode, FullScreenMovieScalingMode)>
        s_Call("FenraEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie(System.String,FenraEngine.Color&,"
               "FenraEngine.FullScreenMovieControlMode,FenraEngine.FullScreenMovieScalingMode)");
    // The signature takes the colour by reference, so the address of the by-value parameter is
    // passed; that copy lives until the call returns.
    return s_Call(path, &bgColor, controlMode, scalingMode);
}

bool Handheld::PlayFullScreenMovie(orrery::String* path, Color bgColor, FullScreenMovieControlMode controlMode)
{
    return PlayFullScreenMovie(path, bgColor, controlMode, FullScreenMovieScalingMode::AspectFit);
}

bool Handheld::PlayFullScreenMovie(orrery::String* path, Color bgColor)
{
    return PlayFullScreenMovie(path, bgColor, FullScreenMovieControlMode::Full);
}

bool Handheld::PlayFullScreenMovie(orrery::String* path)
{
    // The fourth component is alpha, so this black is fully opaque.
    return PlayFullScreenMovie(path, Color(0.0f, 0.0f, 0.0f, 1.0f));
}
} // namespace FenraEngine
