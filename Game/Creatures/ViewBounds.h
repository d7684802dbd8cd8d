#pragma once

#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class ViewBounds : public orrery::Object
{
public:
    static bool Contains(bool useItemDepth, FenraEngine::Vector3 point, float margin);
};
}
