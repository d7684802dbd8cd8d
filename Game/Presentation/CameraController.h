#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class CameraController : public Singleton<CameraController>
{
public:
    bool zoomed;
    float zoomDuration;
    int32_t tweenCancels;

    void CancelTweens();
    void SetZoomed(bool value, float, float, float duration, float hold);
};
}
