#pragma once

// The player as the platform layer starts it (the managed runtime, the engine
// on a copy of the built data folder, the first scene), with the tweening
// kit's assembly registered and listed in the script domain, on the virtual
// clock. One player at a time; Stop tears it down so that another can start.

#include <string>

#include "Tests/Support/TemporaryFolder.h"

class TweenPlayer
{
public:
    // False, with the reason, when a step of the start-up fails.
    bool Start(std::string& error);
    void Stop();
    // Advances the virtual clock by the seconds and runs one PlayerLoop().
    static void RunFrame(double seconds);

private:
    TemporaryFolder m_Folder;
    bool m_Started = false;
};
