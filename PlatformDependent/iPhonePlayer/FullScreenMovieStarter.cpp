/*
 * Checks a script's request for a full-screen movie, resolves its path and hands it to the one
 * installed starter, which does the playing.
 */
#include "PlatformDependent/iPhonePlayer/FullScreenMovieStarter.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
FullScreenMovieStarter* s_FullScreenMovieStarter = nullptr;
constexpr int kLastControlMode = 3;
constexpr int kLastScalingMode = 3;

// A relative path names a movie shipped in the streaming assets folder; absolute paths and URLs stay.
core::string MoviePathOrURL(const core::string& path)
{
    // The first character can be read because StartFullScreenMovie has already refused an empty
    // path. "://" anywhere in the text makes it a URL.
    if (path[0] == '/' || path.find("://") != core::string::npos)
        return path;
    return GetStreamingRawFolder() + "/" + path;
}
} // namespace

void SetFullScreenMovieStarter(FullScreenMovieStarter* starter)
{
    // Only the pointer is kept, so a starter must be replaced or uninstalled before it is
    // destroyed.
    s_FullScreenMovieStarter = starter;
}

FullScreenMovieStarter* GetFullScreenMovieStarter()
{
    return s_FullScreenMovieStarter;
}

bool StartFullScreenMovie(const core::string& path, const ColorRGBAf& bgColor, int controlMode, int scalingMode)
{
    if (path.empty())
    {
        ErrorString("PlayFullScreenMovie: no movie path given");
        return false;
    }
    // Checked before the starter, so wrong modes are reported even when none is installed.
    if (controlMode < 0 || controlMode > kLastControlMode || scalingMode < 0 || scalingMode > kLastScalingMode)
    {
        ErrorString(FormatString("PlayFullScreenMovie: control mode %d or scaling mode %d is unknown", controlMode, scalingMode));
        return false;
    }
    if (s_FullScreenMovieStarter == nullptr)
    {
        ErrorString("PlayFullScreenMovie: this player cannot show full-screen movies");
        return false;
    }
    s_FullScreenMovieStarter->PlayFullScreenMovie(MoviePathOrURL(path), bgColor, controlMode, scalingMode);
    // True means the request was handed over; the starter returns nothing, so a movie that fails
    // to play is not reported here.
    return true;
}
