#pragma once

// A scene marker that fires once when the rider passes its line: it counts a
// statistic and can add a score event. A list of rider states restricts the
// firing to passes in those states (by default only in the air).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScoreEvent;
class StatCounter;

class DistanceMarker : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<int32_t>* allowedStates;
    // The trigger line lies at the marker's x minus offset.
    float offset;
    StatCounter* counter;
    ScoreEvent* scoreEvent;
    bool triggered;
    FenraEngine::Transform* playerTransform;
    FenraEngine::Transform* ownTransform;

    void Construct();
    void Start();
    void Rearm() { triggered = false; }
    // A marker enabled again (placed anew) is armed.
    void OnEnable() { Rearm(); }
    void Update();
    void OnDrawGizmos();
    // Whether a pass in the rider state counts: every state without a list.
    bool AllowsState(int32_t state);
};
}
