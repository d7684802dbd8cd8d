#pragma once

// The interface kit's alpha tween on the object, run on scaled game time
// after the delay; a duration of 0 applies the alpha at once.

#include "Kits/UIKit/Tweens.h"

namespace Game
{
inline void FadeOnGameTime(FenraEngine::GameObject* object, float duration, float alpha, float delay = 0.0f)
{
    if (!FenraEngine::Object::op_Implicit(object))
        return;
    FenraUI::AlphaTween* fade = FenraUI::AlphaTween::Begin(object, duration, alpha);
    if (!FenraEngine::Object::op_Implicit(fade))
        return;
    fade->ignoreTimeScale = false;
    fade->delay = delay;
}
}
