/*
 * Holds the single installed event delivery function, which stays null until one is set.
 */
#include "Runtime/Animation/AnimationEvent.h"

namespace
{
AnimationEventDispatch s_Dispatch = nullptr;
}

void SetAnimationEventDispatch(AnimationEventDispatch dispatch)
{
    s_Dispatch = dispatch;
}

AnimationEventDispatch GetAnimationEventDispatch()
{
    return s_Dispatch;
}
