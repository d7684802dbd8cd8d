#pragma once

// The score manager tests' listener, in its own assembly "FlowScoreTests.dll":
// while enabled it listens to the score manager's three class-wide events
// and writes each call, in order, into a log the tests read.

#include <string>
#include <vector>

#include "Game/Flow/ScoreManager.h"

namespace flow_score_test
{
class ScoreListenerProbe : public FenraEngine::ScriptBehaviour
{
public:
    static std::vector<std::string>& Calls();

    void OnEnable();
    void OnDisable();
    void OnScoreEvent(Game::ScoreEvent* event);
    void OnCombo(bool committed, int32_t multiplier, int32_t points);
    void OnCleared();
};

inline constexpr const char* kScoreProbeAssemblyFile = "FlowScoreTests.dll";
// Registers "FlowScoreTests.dll", once per process.
void RegisterScoreProbes();
}
