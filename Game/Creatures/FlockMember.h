#pragma once

// A creature that moves with a group: in the group registry from its enable
// to its disable step, with an editor marker of its state.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class FlockMember : public FenraEngine::ScriptBehaviour
{
public:
    // Shown by the marker (green when set); set again on every enable.
    bool stateFlag;
    // Length of the marker's arrow.
    float markerScale;
    FenraEngine::Color tint;
    bool secondFlag;
    FenraEngine::Transform* cachedTransform;

    FenraEngine::Vector3 GetTargetPosition();

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDrawGizmos();
    void Construct();
};
}
