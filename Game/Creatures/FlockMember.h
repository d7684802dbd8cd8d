#pragma once

// A perch of the creature groups: in the group registry from its enable to
// its disable step, free until a group member claims it, its target point
// swaying with the wind when it sways, with an editor marker of its state.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class FlockMember : public FenraEngine::ScriptBehaviour
{
public:
    // Free for a member to land on; green in the marker. Set again on every enable.
    bool stateFlag;
    // Length of the marker's arrow.
    float markerScale;
    // Sway weights: slow in r, fast in a.
    FenraEngine::Color tint;
    // Whether the target point sways.
    bool secondFlag;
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
