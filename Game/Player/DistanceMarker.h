#pragma once

// A scene marker that fires once when the rider passes its line: it counts a
// statistic and can add a score event. A list of rider states restricts the
// firing to passes in those states (by default only in the air).

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScoreEvent;
class StatCounter;

class DistanceMarker : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_DISTANCE_MARKER_FIELDS(FIELD)                                     \
    FIELD(orrery::List<int32_t>*, allowedStates, orrery::List<int32_t>::New()) \
    /* The trigger line lies at the marker's x minus offset. */                \
    FIELD(float, offset, 0.0f)                                                 \
    FIELD(StatCounter*, counter, nullptr)                                      \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                                    \
    FIELD(FenraEngine::Transform*, playerTransform, nullptr)
    GAME_CONTENT_FIELDS(DistanceMarker, GAME_DISTANCE_MARKER_FIELDS)
    bool triggered;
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
