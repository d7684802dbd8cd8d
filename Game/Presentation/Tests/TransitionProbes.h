#pragma once

// A behaviour of the transition tests' assembly that counts the finished
// events it receives.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace transition_test
{
inline constexpr const char* kTransitionProbeAssemblyFile = "TransitionTests.dll";

class FinishedCounter : public FenraEngine::ScriptBehaviour
{
public:
    int32_t finishedCount;
    void OnFinished() { ++finishedCount; }
};

void RegisterTransitionProbes();
}
