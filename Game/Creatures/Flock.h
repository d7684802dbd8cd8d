#pragma once

// A school of fish swimming inside a rectangle (the pools in the terrain's
// dips each own one): made once, hidden until the pool spawner places it,
// with a wandering goal the fish steer to by simple flocking rules.

#include <cstdint>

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
    Vector3 centre;
    Vector3 avoid;
    int32_t count;
};

class FlockFish : public FenraEngine::ScriptBehaviour
{
public:
    // Applied once to the local scale.
    MinMaxRange scaleRange;
    MinMaxRange speedRange;
    float turnRate;
    float neighbourDistance;
    float playerDistance;
    // Rolled on wake; it never changes after.
    float speed;
    Flock* flock;
    FenraEngine::Transform* cachedTransform;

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
    float retargetTimer;
    float retargetTime;
    MinMaxRange retargetInterval;
    int32_t count;
    FenraEngine::GameObject* memberPrefab;
    // Width and height of the rectangle, centred on the flock.
    Vector2 size;
    Vector3 goal;
    orrery::ArrayOf<FlockFish*>* members;
    FenraEngine::Transform* cachedTransform;
    bool created;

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
