#pragma once

// Starting a movie over the whole game view, for the script API: the platform
// layer above, which shows it, installs the starter at start-up.

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Color.h"

class FullScreenMovieStarter
{
public:
    virtual ~FullScreenMovieStarter() = default;
    // Plays the movie (a path or URL) with the engine paused until it ends. controlMode: 0 full controls,
    // 1 minimal, 2 none with a touch cancelling, 3 none; scalingMode: 0 none, 1 aspect fit, 2 aspect fill, 3 fill.
    virtual void PlayFullScreenMovie(const core::string& path, const ColorRGBAf& bgColor, int controlMode,
                                     int scalingMode) = 0;
};

// Not owned; null uninstalls.
void SetFullScreenMovieStarter(FullScreenMovieStarter* starter);
FullScreenMovieStarter* GetFullScreenMovieStarter();

// The script API's call: a relative path is taken in the streaming assets folder. False, with a logged
// error, for an empty path, a mode out of range or no starter.
bool StartFullScreenMovie(const core::string& path, const ColorRGBAf& bgColor, int controlMode, int scalingMode);
