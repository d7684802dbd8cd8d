#pragma once

// A school of fish swimming inside a rectangle (the pools in the terrain's
// dips each own one): made once, hidden until the pool spawner places it,
// with a wandering goal the fish steer to by simple flocking rules.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class Flock;

// What the flocking rules gather around a fish: the sum of the positions it
// is drawn to, the push away from those too close, and their number.
struct FlockNeighbours
{
#define GAME_FLOCK_NEIGHBOURS_FIELDS(FIELD) \
    FIELD(Vector3, centre, {})              \
    FIELD(Vector3, avoid, {})               \
    FIELD(int32_t, count, 0)
    GAME_CONTENT_VALUE_FIELDS(FlockNeighbours, GAME_FLOCK_NEIGHBOURS_FIELDS)
};

class FlockFish : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FLOCK_FISH_FIELDS(FIELD)                        \
    /* Applied once to the local scale. */                   \
    FIELD(MinMaxRange, scaleRange, MinMaxRange(0.8f, 1.0f))  \
    FIELD(MinMaxRange, speedRange, MinMaxRange(0.3f, 0.7f))  \
    FIELD(float, turnRate, 4.0f)                             \
    FIELD(float, neighbourDistance, 0.5f)                    \
    FIELD(float, playerDistance, 1.0f)                       \
    /* Rolled on wake; it never changes after. */            \
    FIELD(float, speed, 0.0f)                                \
    FIELD(Flock*, flock, nullptr)                            \
    FIELD(FenraEngine::Transform*, cachedTransform, nullptr)
    GAME_CONTENT_FIELDS(FlockFish, GAME_FLOCK_FISH_FIELDS)

    // Joins the flock and turns towards its centre once.
    void SetFlock(Flock* owner);
    // The other fish within neighbourDistance, and the player, once per slot of
    // the flock, when within playerDistance and in a contact state other than 0, 1 and 2.
    FlockNeighbours GatherNeighbours();
    void Awake();
    void Update();
    void OnDrawGizmos();
    void Construct();

private:
    void TurnTowards(Vector3 direction);
};

class Flock : public ResettableBehaviour
{
public:
#define GAME_FLOCK_FIELDS(FIELD)                                   \
    FIELD(float, retargetTimer, 0.0f)                              \
    FIELD(float, retargetTime, 0.0f)                               \
    FIELD(MinMaxRange, retargetInterval, MinMaxRange(1.0f, 2.0f))  \
    FIELD(int32_t, count, 20)                                      \
    FIELD(FenraEngine::GameObject*, memberPrefab, nullptr)         \
    /* Width and height of the rectangle, centred on the flock. */ \
    FIELD(Vector2, size, Vector2(10.0f, 5.0f))                     \
    FIELD(Vector3, goal, {})                                       \
    FIELD(orrery::ArrayOf<FlockFish*>*, members, nullptr)          \
    FIELD(FenraEngine::Transform*, cachedTransform, nullptr)       \
    FIELD(bool, created, false)
    GAME_CONTENT_FIELDS(Flock, GAME_FLOCK_FIELDS)

    // Shows the flock at (x, y, z) in a width x height rectangle with its fish spread over it.
    void SpawnMember(float x, float y, float z, float width, float height);
    // Edges included.
    bool Contains(float x, float y);
    Vector3 GetCentre() { return cachedTransform->get_position(); }
    void Awake();
    void Update();
    void OnDrawGizmos();
    void Construct();

private:
    void CreateFish();
    Vector3 RandomPointInside();
};
}
