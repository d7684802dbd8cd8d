#pragma once

// World points that register themselves in the scene's anchor registry; a
// caller (a bird) claims the first free point near a position and then reads
// its position while it travels there. An anchor is free or claimed; an
// occupant that was destroyed or went inactive frees it, and an anchor whose
// object is inactive is never available.

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class ParticleAnchor : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* occupant;
#define GAME_PARTICLE_ANCHOR_FIELDS(FIELD)                        \
    /* A claim position must lie closer than this, in x and y. */ \
    FIELD(float, claimRadius, 10.0f)
    GAME_CONTENT_FIELDS(ParticleAnchor, GAME_PARTICLE_ANCHOR_FIELDS)
    FenraEngine::GameObject* ownGameObject;
    FenraEngine::Transform* ownTransform;

    void Start();
    FenraEngine::Vector3 GetPosition() { return ownTransform->get_position(); }
    // An occupant found inactive is cleared first.
    bool IsOccupied();
    // Active, free, and strictly within the claim radius of the position (z ignored).
    bool IsAvailableFor(FenraEngine::Vector3 position);
    // The release entry points.
    void OnDisable() { occupant = nullptr; }
    void OnDestroy() { occupant = nullptr; }

    void Construct() { SetContentDefaults(); }
};

class AnchorRegistry : public Singleton<AnchorRegistry>
{
public:
    // In registration order, without duplicates.
    orrery::List<ParticleAnchor*>* anchors;

    void Register(ParticleAnchor* anchor)
    {
        if (!anchors->Contains(anchor))
            anchors->Add(anchor);
    }
    // The first live anchor available for the position, now occupied by the claimant; null when none qualifies.
    ParticleAnchor* Claim(FenraEngine::GameObject* claimant, FenraEngine::Vector3 position);
    void Construct()
    {
        anchors = orrery::List<ParticleAnchor*>::New();
        Singleton::Construct();
    }
};
}
