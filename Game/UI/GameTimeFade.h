#pragma once

// The interface kit's alpha tween on the object, run on scaled game time
// after the delay; a duration of 0 applies the alpha at once.

#include "Game/Util/Live.h"
#include "Kits/UIKit/Tweens.h"

namespace Game
{
inline void FadeOnGameTime(FenraEngine::GameObject* object, float duration, float alpha, float delay = 0.0f)
{
    if (!Live(object))
        return;
    FenraUI::AlphaTween* fade = FenraUI::AlphaTween::Begin(object, duration, alpha);
    if (!Live(fade))
        return;
    fade->ignoreTimeScale = false;
    fade->delay = delay;
}
}
