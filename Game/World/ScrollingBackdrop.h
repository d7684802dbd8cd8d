#pragma once

// A piece of scenery tiled in one endless row that follows the camera along
// x: the prefab object itself and enough copies to its right to cover the
// view, one edge copy moved to the other edge whenever the view reaches it.

#include "Game/World/GridLayoutData.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScrollingBackdrop : public FenraEngine::ScriptBehaviour
{
public:
    GridLayoutData* grid;
    FenraEngine::Bounds viewBox;
    float halfSpan;
    FenraEngine::Transform* ownTransform;
    FenraEngine::Transform* cameraTransform;

    void Start();
    void Update();
};
}
