/*
 * Forwards a canvas group's alpha and input flags to the engine through internal calls looked up
 * by their managed signature. Each call object is a function-local static, constructed the first
 * time its method runs and reused afterwards. The flags come back as 32-bit integers, and nonzero
 * means true.
 */
#include "Runtime/Export/UI/CanvasGroup.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
using orrery::InternalCall;

float CanvasGroup::get_alpha()
{
    static InternalCall<float(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_alpha()");
    return s_Call(this);
}

void CanvasGroup::set_alpha(float alpha)
{
    static InternalCall<void(CanvasGroup*, float)> s_Call("FenraEngine.CanvasGroup::set_alpha(System.Single)");
    s_Call(this, alpha);
}

bool CanvasGroup::get_interactable()
{
    static InternalCall<int32_t(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_interactable()");
    return s_Call(this) != 0;
}

bool CanvasGroup::get_blocksRaycasts()
{
    static InternalCall<int32_t(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_blocksRaycasts()");
    return s_Call(this) != 0;
}

bool CanvasGroup::get_ignoreParentGroups()
{
    static InternalCall<int32_t(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_ignoreParentGroups()");
    return s_Call(this) != 0;
}

// Both arguments are ignored, so the answer is the same for any point and camera.
bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*)
{
    return get_blocksRaycasts();
}
}
