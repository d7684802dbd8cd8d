#pragma once

// Transforms hung one behind another from their object, each kept at its
// link's length from the one before and drooping by the sag.

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class ChainLink : public orrery::Object
{
public:
    FenraEngine::Transform* transform;
    // The simulated position.
    FenraEngine::Vector3 position;
    // Distance to the previous link.
    float length;
    // Euler angles applied after the facing rotation.
    FenraEngine::Vector3 rotationOffset;

    void Construct() { length = 1.0f; }
};

class HangingChain : public FenraEngine::ScriptBehaviour
{
public:
    orrery::ArrayOf<ChainLink*>* links;
    // Downward drift per second.
    float sag;
    FenraEngine::Transform* cachedTransform;

    void Start();
    void Update();
    void Construct() { sag = 8.0f; }
};
}
