#include "Game/Presentation/CameraController.h"

#include "Platform/Tween/Tweens.h"

namespace Game
{
void CameraController::CancelTweens()
{
    ++tweenCancels;
    FenraTween::Tweens::Cancel(get_gameObject());
}

void CameraController::SetZoomed(bool value, float, float, float duration, float)
{
    zoomed = value;
    zoomDuration = duration;
}
}
