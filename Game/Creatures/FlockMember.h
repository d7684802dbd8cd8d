#pragma once

// A perch of the creature groups: in the group registry from its enable to
// its disable step, free until a group member claims it, its target point
// swaying with the wind when it sways, with an editor marker of its state.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class FlockMember : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FLOCK_MEMBER_FIELDS(FIELD)                                                 \
    /* Free for a member to land on; green in the marker. Set again on every enable. */ \
    FIELD(bool, stateFlag, true)                                                        \
    /* Length of the marker's arrow. */                                                 \
    FIELD(float, markerScale, 1.0f)                                                     \
    /* Sway weights: slow in r, fast in a. */                                           \
    FIELD(FenraEngine::Color, tint, {})                                                 \
    /* Whether the target point sways. */                                               \
    FIELD(bool, secondFlag, true)
    GAME_CONTENT_FIELDS(FlockMember, GAME_FLOCK_MEMBER_FIELDS)
    FenraEngine::Transform* cachedTransform;

    FenraEngine::Vector3 GetTargetPosition();
    FenraEngine::Quaternion GetRotation() { return cachedTransform->get_rotation(); }
    // Turns by a random angle about the local y axis and takes the perch.
    void Claim();

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDrawGizmos();
    void Construct();
};
}
