#include "Game/Creatures/ViewBounds.h"

#include "Game/Presentation/CameraController.h"

namespace Game
{
bool ViewBounds::Contains(bool, FenraEngine::Vector3 point, float margin)
{
    CameraController* camera = CameraController::get_Instance();
    if (!FenraEngine::Object::op_Implicit(camera))
        return false;
    const FenraEngine::Bounds view = camera->GetViewBounds();
    const FenraEngine::Vector3 min = view.get_min();
    const FenraEngine::Vector3 max = view.get_max();
    return min.x - margin <= point.x && point.x <= max.x + margin && min.y - margin <= point.y &&
           point.y <= max.y + margin;
}

bool ViewBounds::IsPastLeftEdge(bool, bool leftTest, float x, float margin)
{
    CameraController* camera = CameraController::get_Instance();
    if (!FenraEngine::Object::op_Implicit(camera))
        return false;
    const FenraEngine::Bounds view = camera->GetViewBounds();
    const float left = view.get_min().x;
    if (leftTest)
        return left + margin < x;
    return left - margin < x && x < view.get_max().x + margin;
}
}
