#pragma once

// A pickup carried by a whirlwind flyer: added to the pickup when it is
// captured, it gives it a coloured trail, flies it to the nearest node, moves
// it from node to node and back, and drops it along an arc onto the ground
// ahead when its node is gone. The pickup keeps its own behaviour; the
// passenger only moves it and removes itself when done.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class CollectibleFlyer;
class FlyerNode;

class FlyerPassenger : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* carried;
    int32_t nodeIndex;
    FlyerNode* nextNode;
    FlyerNode* prevNode;
    CollectibleFlyer* owner;
    // Where the passenger is; the carried object eases toward it.
    FenraEngine::Vector3 position;
#define GAME_FLYER_PASSENGER_FIELDS(FIELD) \
    FIELD(float, followRate, 6.0f)         \
    FIELD(bool, drawGizmos, false)
    GAME_CONTENT_FIELDS(FlyerPassenger, GAME_FLYER_PASSENGER_FIELDS)
    FenraEngine::Vector3 lastPosition;
    // Every routine ends by releasing a stopped passenger.
    bool stopped;
    FenraEngine::Vector3 arcStart;
    FenraEngine::Vector3 arcEnd;
    FenraEngine::TrailRenderer* trail;
    bool dropping;
    FenraEngine::GameObject* dropCarrier;
    bool secondCall;

    void Init(CollectibleFlyer* flyer, FenraEngine::Gradient* gradient, FenraEngine::Color startColor, FenraEngine::Color endColor);
    void Release();
    void OnFlyerCollected();
    void OnSecondCall();
    orrery::Enumerator FlyInRoutine();
    orrery::Enumerator NodeRoutine();
    orrery::Enumerator DropRoutine();

    void Update();
    void OnDrawGizmos();
    void Construct() { SetContentDefaults(); }

private:
    // The pickup on the carried object is collected or pulled to the player.
    bool PickupTaken();
};

// Hands every capturable pickup that enters its trigger, or lies in its box,
// to its flyer.
class FlyerCaptureZone : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FLYER_CAPTURE_ZONE_FIELDS(FIELD)              \
    FIELD(CollectibleFlyer*, flyer, nullptr)               \
    FIELD(FenraEngine::Vector3, boxOffset, {})             \
    /* Half-width (x) and half-height (y) of the box. */   \
    FIELD(FenraEngine::Vector3, boxExtents, {})            \
    /* The zone's own transform when unset. */             \
    FIELD(FenraEngine::Transform*, zoneTransform, nullptr)
    GAME_CONTENT_FIELDS(FlyerCaptureZone, GAME_FLYER_CAPTURE_ZONE_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Awake();
    void Update();
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);
    void OnDrawGizmos();

private:
    FenraEngine::Vector3 BoxCentre();
};
}
