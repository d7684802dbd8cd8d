#pragma once

#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class ViewBounds : public orrery::Object
{
public:
    static bool Contains(bool useItemDepth, FenraEngine::Vector3 point, float margin);
    // With leftTest: the view's left edge plus margin is left of x; without
    // it: x lies strictly inside the view widened by margin on both sides.
    static bool IsPastLeftEdge(bool farBounds, bool leftTest, float x, float margin);
};
}
