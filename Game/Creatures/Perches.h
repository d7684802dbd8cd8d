#pragma once

// Perch posts along the terrain and the registry that hands them to the birds
// and perching creatures settling near them. The registry also counts the
// birds in the air and drives the flock sound from that count.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class BirdFlight;
class RailItem;
struct SurfaceHit;

// A creature settling on a grind rail rides it: the anchor on the parent of the hit rail object takes its rail item.
void RideRailOfHit(SurfaceHit& hit, RailItem* item);

class BirdPerch : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_BIRD_PERCH_FIELDS(FIELD) \
    FIELD(int32_t, kind, 0)
    GAME_CONTENT_FIELDS(BirdPerch, GAME_BIRD_PERCH_FIELDS)
    void Construct() { SetContentDefaults(); }
    // None when free.
    FenraEngine::GameObject* occupant;
    FenraEngine::GameObject* cachedObject;
    FenraEngine::Transform* cachedTransform;

    void Awake();
    FenraEngine::Vector3 GetPosition() { return cachedTransform->get_position(); }
    // Centred on the perch, of the registry's perch size.
    FenraEngine::Bounds GetBounds();
    // An occupant that went inactive is cleared first.
    bool IsOccupied();
    void Release() { occupant = nullptr; }
    bool CanHold(FenraEngine::Vector3 point);
    bool CanHoldKind(int32_t perchKind, FenraEngine::Vector3 point) { return kind == perchKind && CanHold(point); }
};

class PerchRegistry : public Singleton<PerchRegistry>
{
public:
    struct Statics
    {
        // Birds between take-off and the end of their leaving.
        int32_t flyingCount;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PerchRegistry>()); }

    orrery::List<BirdFlight*>* birds;
    orrery::List<BirdPerch*>* perches;
#define GAME_PERCH_REGISTRY_FIELDS(FIELD)      \
    FIELD(FenraEngine::Vector3, perchSize, {})
    GAME_CONTENT_FIELDS(PerchRegistry, GAME_PERCH_REGISTRY_FIELDS)
    int32_t lastFlyingCount;

    void Register(BirdPerch* perch);
    void RegisterBird(BirdFlight* bird);
    // The first live perch that can hold the point, now held by the game object; null when none can.
    BirdPerch* FindFreePerch(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 point);
    BirdPerch* FindFreePerchOfKind(FenraEngine::GameObject* gameObject, int32_t kind, FenraEngine::Vector3 point);
    void Start();
    // Every second: the start sound when birds took off from none, the stop
    // sound when the last one left, and the count as a global parameter.
    void UpdateFlockSound();
    void Construct();
};
}
