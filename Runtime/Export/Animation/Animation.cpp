/*
 * Forwards script-facing calls on the legacy player and its clip states to the native engine. The
 * forwarding methods keep a function-local static InternalCall bound to one signature string; it
 * is built on the first call and reused afterwards. The object itself goes first, then the
 * arguments. Only the lookup by name has logic here, and it is composed from the count, index and
 * name calls.
 */
#include "Runtime/Export/Animation/Animation.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
float AnimationState::get_time()
{
    static orrery::InternalCall<float(AnimationState*)> s_Call("FenraEngine.AnimationState::get_time()");
    return s_Call(this);
}

void AnimationState::set_time(float value)
{
    static orrery::InternalCall<void(AnimationState*, float)> s_Call("FenraEngine.AnimationState::set_time(System.Single)");
    s_Call(this, value);
}

float AnimationState::get_speed()
{
    static orrery::InternalCall<float(AnimationState*)> s_Call("FenraEngine.AnimationState::get_speed()");
    return s_Call(this);
}

void AnimationState::set_speed(float value)
{
    static orrery::InternalCall<void(AnimationState*, float)> s_Call("FenraEngine.AnimationState::set_speed(System.Single)");
    s_Call(this, value);
}

float AnimationState::get_length()
{
    static orrery::InternalCall<float(AnimationState*)> s_Call("FenraEngine.AnimationState::get_length()");
    return s_Call(this);
}

orrery::String* AnimationState::get_name()
{
    static orrery::InternalCall<orrery::String*(AnimationState*)> s_Call("FenraEngine.AnimationState::get_name()");
    return s_Call(this);
}

bool Animation::Play(orrery::String* animation, PlayMode mode)
{
    // The template signature must agree with the native function that the string names, since the
    // compiler cannot compare the two. The mode crosses as a plain int32_t, so StopAll arrives as
    // 4.
    static orrery::InternalCall<bool(Animation*, orrery::String*, int32_t)> s_Call(
        "FenraEngine.Animation::Play(System.String,FenraEngine.PlayMode)");
    return s_Call(this, animation, static_cast<int32_t>(mode));
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    static orrery::InternalCall<bool(Animation*, int32_t)> s_Call(
        "FenraEngine.Animation::PlayDefaultAnimation(FenraEngine.PlayMode)");
    return s_Call(this, static_cast<int32_t>(mode));
}

void Animation::Stop()
{
    static orrery::InternalCall<void(Animation*)> s_Call("FenraEngine.Animation::INTERNAL_CALL_Stop(FenraEngine.Animation)");
    s_Call(this);
}

void Animation::Sample()
{
    static orrery::InternalCall<void(Animation*)> s_Call("FenraEngine.Animation::INTERNAL_CALL_Sample()");
    s_Call(this);
}

bool Animation::get_isPlaying()
{
    static orrery::InternalCall<bool(Animation*)> s_Call("FenraEngine.Animation::get_isPlaying()");
    return s_Call(this);
}

bool Animation::IsPlaying(orrery::String* name)
{
    static orrery::InternalCall<bool(Animation*, orrery::String*)> s_Call("FenraEngine.Animation::IsPlaying(System.String)");
    return s_Call(this, name);
}

int32_t Animation::GetStateCount()
{
    static orrery::InternalCall<int32_t(Animation*)> s_Call("FenraEngine.Animation::GetStateCount()");
    return s_Call(this);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    static orrery::InternalCall<AnimationState*(Animation*, int32_t)> s_Call(
        "FenraEngine.Animation::GetStateAtIndex(System.Int32)");
    return s_Call(this, index);
}

// Linear search in index order: the first match wins, and zero states give null. Each step costs
// up to two native calls, so keep the result instead of looking it up repeatedly.
AnimationState* Animation::get_Item(orrery::String* name)
{
    // Read once, so the loop must not add or remove states; GetStateAtIndex raises for an index
    // outside them.
    const int32_t count = GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationState* state = GetStateAtIndex(i);
        // The null test comes first because get_name would otherwise be called on a null state.
        if (state != nullptr && orrery::String::Equal(state->get_name(), name))
            return state;
    }
    return nullptr;
}
}
