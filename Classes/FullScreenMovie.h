#pragma once

// The full-screen movie shown over the game view, if one is playing. The
// movie playback registers itself while it plays; the application controller
// asks it to play on when the application becomes active again.
class FullScreenMoviePlayback
{
public:
    virtual ~FullScreenMoviePlayback() = default;
    // The application became active with the player paused before it
    // resigned: the movie plays on where the resign stopped it.
    virtual void TryResume() = 0;
};

// The playing movie, or null. Main thread only.
FullScreenMoviePlayback* GetCurrentFullScreenMovie();
void SetCurrentFullScreenMovie(FullScreenMoviePlayback* movie);
