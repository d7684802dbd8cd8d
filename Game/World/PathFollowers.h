#pragma once

// Objects on a Bezier path: copies of prefabs placed along it once, evenly by
// path parameter, and an object moving along it over a set time.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BezierPath;

class PathPrefabPlacer : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PATH_PREFAB_PLACER_FIELDS(FIELD)                          \
    FIELD(BezierPath*, path, nullptr)                                  \
    FIELD(int32_t, repeatCount, 0)                                     \
    FIELD(bool, alignToPath, false)                                    \
    FIELD(orrery::ArrayOf<FenraEngine::Transform*>*, prefabs, nullptr)
    GAME_CONTENT_FIELDS(PathPrefabPlacer, GAME_PATH_PREFAB_PLACER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
};

enum class PathFollowMode : int32_t
{
    Once = 0,
    Loop = 1,
    // Any other value turns back at each end too.
    PingPong = 2
};

class PathFollower : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PATH_FOLLOWER_FIELDS(FIELD)                 \
    FIELD(BezierPath*, path, nullptr)                    \
    /* Seconds of one pass from the start to the end. */ \
    FIELD(float, duration, 0.0f)                         \
    FIELD(bool, alignToPath, false)                      \
    FIELD(PathFollowMode, mode, {})                      \
    FIELD(float, progress, 0.0f)                         \
    FIELD(bool, forward, true)
    GAME_CONTENT_FIELDS(PathFollower, GAME_PATH_FOLLOWER_FIELDS)

    void Update();
    void Construct() { SetContentDefaults(); }
};
}
