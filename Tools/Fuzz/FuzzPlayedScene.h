#pragma once

// For the targets that play a scene through the real player (GameTestScene):
// the process's leak check at exit is off, as their option -detect_leaks=0
// turns it off for the runs. The managed heap, which holds the native
// objects' owners, is not one the leak checker scans. Include it once, in
// the target's own source.

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
