#pragma once

// What the generated world's pooled items tell the object pool: the item
// component that a pooled prefab may carry, and the record of an item placed
// ahead of the run that the pool spawns a few a frame.

#include <cstdint>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class InspectorActionRequest;

class PoolItemSettings : public FenraEngine::ScriptBehaviour
{
public:
    // Copies made when the prefab's pool is created.
    int32_t poolSize;
    // World units: the item's right edge is position x + offset + width x 0.5.
    float offset;
    float width;
    // Never recycled, and not tracked when spawned from a placement record.
    bool keepActive;
};

struct ItemPlacement
{
    PoolItemSettings* item;
    FenraEngine::GameObject* prefab;
    InspectorActionRequest* action;
    FenraEngine::Vector3 position;
    FenraEngine::Quaternion rotation;
};
}
