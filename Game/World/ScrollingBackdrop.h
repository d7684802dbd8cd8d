#pragma once

// A piece of scenery tiled in one endless row that follows the camera along
// x: the prefab object itself and enough copies to its right to cover the
// view, one edge copy moved to the other edge whenever the view reaches it.

#include "Game/Util/ContentFields.h"
#include "Game/World/GridLayoutData.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScrollingBackdrop : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCROLLING_BACKDROP_FIELDS(FIELD) \
    FIELD(GridLayoutData*, grid, nullptr)
    GAME_CONTENT_FIELDS(ScrollingBackdrop, GAME_SCROLLING_BACKDROP_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Bounds viewBox;
    float halfSpan;
    FenraEngine::Transform* ownTransform;
    FenraEngine::Transform* cameraTransform;

    void Start();
    void Update();
};
}
