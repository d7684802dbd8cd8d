/*
 * Reads a clip's kind, length and frame rate through native calls that are bound once, on first
 * use.
 */
#include "Runtime/Export/Animation/AnimationClip.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
using orrery::InternalCall;

// The native side answers with an int32_t, and any nonzero value counts as true; the two getters
// below convert the same way.
bool Motion::get_isLooping()
{
    static InternalCall<int32_t(Motion*)> s_Call("FenraEngine.Motion::get_isLooping()");
    return s_Call(this) != 0;
}

bool Motion::get_legacy()
{
    static InternalCall<int32_t(Motion*)> s_Call("FenraEngine.Motion::get_legacy()");
    return s_Call(this) != 0;
}

bool Motion::get_isHumanMotion()
{
    static InternalCall<int32_t(Motion*)> s_Call("FenraEngine.Motion::get_isHumanMotion()");
    return s_Call(this) != 0;
}

float AnimationClip::get_length()
{
    static InternalCall<float(AnimationClip*)> s_Call("FenraEngine.AnimationClip::get_length()");
    return s_Call(this);
}

float AnimationClip::get_frameRate()
{
    static InternalCall<float(AnimationClip*)> s_Call("FenraEngine.AnimationClip::get_frameRate()");
    return s_Call(this);
}

bool AnimationClip::get_humanMotion()
{
    // Shares the binding of the Motion getter, so the two cannot disagree.
    return get_isHumanMotion();
}
}
