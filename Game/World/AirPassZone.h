#pragma once

// A rectangle in the world that counts the player passing through it in the
// air (a gap or a ring): once per arming, and only in the listed rider
// states. A pass scores an event or feeds statistics; in the deferred mode
// the passes are banked only when the following landing is a good one.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/RewardFieldHeadings.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScoreEvent;
class StatCounter;

class AirPassZone : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kBankedOnTricks = 0;
    static constexpr int32_t kCountedAtOnce = 1;

#define GAME_AIR_PASS_ZONE_FIELDS(FIELD)                                       \
    FIELD(orrery::List<int32_t>*, allowedStates, orrery::List<int32_t>::New()) \
    FIELD(float, width, 5.0f)                                                  \
    FIELD(float, height, 20.0f)                                                \
    FIELD(StatCounter*, passStat, nullptr)                                     \
    FIELD(StatCounter*, eachPassStat, nullptr)                                 \
    FIELD(bool, useScoreEvent, false)                                          \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                                    \
    FIELD(int32_t, countMode, 0)
    GAME_CONTENT_FIELDS(AirPassZone, GAME_AIR_PASS_ZONE_FIELDS)
    bool passed;
    int32_t passCount;
    FenraEngine::Transform* playerTransform;
    FenraEngine::Transform* ownTransform;

    void Construct();
    void OnEnable();
    void OnDisable();
    void Update() { CheckPass(); }
    void OnDrawGizmos() { DrawGizmos(); }

    void Rearm() { passed = false; }
    void OnTricksScored(int32_t scored);
    // The player's landing verdict, banked as a tricks score of 1 (good) or 0.
    void OnLandingEvaluated(bool good) { OnTricksScored(good ? 1 : 0); }
    void CheckPass();
    void DrawGizmos();
    FenraEngine::Vector3 GetCentre();

private:
    bool InAllowedState(int32_t state);
};
}
