#include "Classes/FullScreenMovie.h"

namespace
{
FullScreenMoviePlayback* s_CurrentMovie = nullptr;
}

FullScreenMoviePlayback* GetCurrentFullScreenMovie()
{
    return s_CurrentMovie;
}

void SetCurrentFullScreenMovie(FullScreenMoviePlayback* movie)
{
    s_CurrentMovie = movie;
}
