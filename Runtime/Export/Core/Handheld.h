#pragma once

// FenraEngine.Handheld: a movie played over the whole game view, the game
// paused until it ends (an internal call into the platform layer).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Color.h"

namespace FenraEngine
{
enum class FullScreenMovieControlMode : int32_t
{
    Full = 0,
    Minimal = 1,
    // No controls; a touch ends the movie.
    CancelOnInput = 2,
    Hidden = 3,
};

enum class FullScreenMovieScalingMode : int32_t
{
    None = 0,
    AspectFit = 1,
    AspectFill = 2,
    Fill = 3,
};

class Handheld : public orrery::Object
{
public:
    // The path is a file (under the data's folder or absolute) or an http or https URL. False when the
    // movie cannot start (an empty path, an unknown mode); the error is logged.
    static bool PlayFullScreenMovie(orrery::String* path, Color bgColor, FullScreenMovieControlMode controlMode,
                                    FullScreenMovieScalingMode scalingMode);
    // Aspect fit.
    static bool PlayFullScreenMovie(orrery::String* path, Color bgColor, FullScreenMovieControlMode controlMode);
    // Full controls, aspect fit.
    static bool PlayFullScreenMovie(orrery::String* path, Color bgColor);
    // On black, full controls, aspect fit.
    static bool PlayFullScreenMovie(orrery::String* path);
};
} // namespace FenraEngine
