#pragma once

// Behaviours of the game utilities' tests, in their own assembly
// "GameUtilTests.dll": managers on each singleton base and a resettable
// behaviour that counts its enable and disable messages.

#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/Singleton.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
class Manager : public Game::Singleton<Manager>
{
};
class KeptManager : public Game::PersistentSingleton<KeptManager>
{
};
class LockedManager : public Game::LockedSingleton<LockedManager>
{
};

class PoseProbe : public Game::ResettableBehaviour
{
public:
    int32_t enables;
    int32_t disables;
    void OnEnable() { ++enables; }
    void OnDisable() { ++disables; }
};

// The log's entries of one type.
inline int CountOf(const LogCapture& log, LogType type)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        count += entry.logType == type;
    return count;
}

inline constexpr const char* kAssemblyFile = "GameUtilTests.dll";
// Registers "GameUtilTests.dll", once per process.
void RegisterUtilProbes();
}
