#include "Game/Player/PlayerChain.h"

#include "Game/Flow/MethodDelegate.h"
#include "Platform/Tween/Tweens.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
void PlayerChain::TweenLengthScale(float from, float to, float seconds)
{
    using FenraEngine::Events::FenraAction;
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetLengthScale", 1), from, to,
                              seconds)
        ->SetEase(2);
}
}
