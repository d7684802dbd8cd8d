#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class CameraController : public Singleton<CameraController>
{
public:
    float viewWidth;
    float viewHeight;
    float itemViewWidth;
    float itemViewHeight;
    bool zoomed;
    float zoomDuration;
    int32_t tweenCancels;
    // Framing: 1 holds the fixed target, 4 follows the rider.
    bool fixedTarget;
    FenraEngine::Vector3 target;
    int32_t framingMode;
    float zoomValue;

    // The view at depth 0 around the camera's position.
    FenraEngine::Bounds GetViewBounds()
    {
        const FenraEngine::Vector3 centre = get_transform()->get_position();
        return FenraEngine::Bounds(FenraEngine::Vector3(centre.x, centre.y, 0.0f),
                                   FenraEngine::Vector3(viewWidth, viewHeight, 0.0f));
    }
    // The view at the item spawner's depth around the camera's position.
    FenraEngine::Bounds GetItemViewBounds()
    {
        const FenraEngine::Vector3 centre = get_transform()->get_position();
        return FenraEngine::Bounds(FenraEngine::Vector3(centre.x, centre.y, 0.0f),
                                   FenraEngine::Vector3(itemViewWidth, itemViewHeight, 0.0f));
    }
    void CancelTweens();
    void SetZoomed(bool value, float, float, float duration, float hold);
};
}
