#pragma once

// Whether a world point is on screen: tests against the camera controller's
// two view boxes, at depth 0 and at the item spawner's depth.

#include "Runtime/Export/Core/Rect.h"

namespace Game
{
struct ViewBounds
{
    // Inside the view box grown by margin in x and y (z ignored); false without a camera controller.
    static bool Contains(bool useItemDepth, FenraEngine::Vector3 point, float margin);
    // With leftEdgeOnly: right of the left edge plus margin; else strictly inside the grown x range.
    static bool IsInHorizontalView(bool useItemDepth, bool leftEdgeOnly, float x, float margin);
};
}
