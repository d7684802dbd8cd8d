/*
 * Tells whether a point or an x lies in one of the camera's two view boxes, fetching the box anew
 * for each test and answering false without a live camera controller.
 */
#include "Game/Creatures/ViewBounds.h"

#include "Game/Presentation/CameraController.h"
#include "Game/Util/Live.h"

namespace Game
{
namespace
{
bool ViewBox(bool useItemDepth, FenraEngine::Bounds* box)
{
    CameraController* camera = CameraController::get_Instance();
    if (!Live(camera))
        return false;
    *box = useItemDepth ? camera->GetItemViewBounds() : camera->GetViewBounds();
    return true;
}
}

bool ViewBounds::Contains(bool useItemDepth, FenraEngine::Vector3 point, float margin)
{
    FenraEngine::Bounds box;
    if (!ViewBox(useItemDepth, &box))
        return false;
    const FenraEngine::Vector3 min = box.get_min(), max = box.get_max();
    return min.x - margin <= point.x && point.x <= max.x + margin && min.y - margin <= point.y && point.y <= max.y + margin;
}

bool ViewBounds::IsInHorizontalView(bool useItemDepth, bool leftEdgeOnly, float x, float margin)
{
    FenraEngine::Bounds box;
    if (!ViewBox(useItemDepth, &box))
        return false;
    // The margin narrows this test but widens the one below: with the left edge at -10 and a
    // margin of 2, x must exceed -8 here.
    if (leftEdgeOnly)
        return x > box.get_min().x + margin;
    return box.get_min().x - margin < x && x < box.get_max().x + margin;
}
}
