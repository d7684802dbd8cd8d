/*
 * Forwards animator control to native code: parameters, state changes, queries and manual
 * stepping. Parameters can be set by name or by integer id, and each form has its own native entry
 * point. StringToHash links the two, and the CrossFade that takes a name relies on it to reach the
 * one that takes a hash.
 */
#include "Runtime/Export/Animation/Animator.h"

#include <limits>

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
void Animator::SetBool(orrery::String* name, bool value)
{
    static orrery::InternalCall<void(Animator*, orrery::String*, bool)> s_Call(
        "FenraEngine.Animator::SetBoolString(System.String,System.Boolean)");
    s_Call(this, name, value);
}

void Animator::SetFloat(orrery::String* name, float value)
{
    static orrery::InternalCall<void(Animator*, orrery::String*, float)> s_Call(
        "FenraEngine.Animator::SetFloatString(System.String,System.Single)");
    s_Call(this, name, value);
}

// For a parameter that is set often, call StringToHash once, keep the id and use this overload, so
// that no string crosses on each call.
void Animator::SetBool(int32_t id, bool value)
{
    static orrery::InternalCall<void(Animator*, int32_t, bool)> s_Call(
        "FenraEngine.Animator::SetBoolID(System.Int32,System.Boolean)");
    s_Call(this, id, value);
}

void Animator::SetFloat(int32_t id, float value)
{
    static orrery::InternalCall<void(Animator*, int32_t, float)> s_Call(
        "FenraEngine.Animator::SetFloatID(System.Int32,System.Single)");
    s_Call(this, id, value);
}

void Animator::SetTrigger(orrery::String* name)
{
    static orrery::InternalCall<void(Animator*, orrery::String*)> s_Call(
        "FenraEngine.Animator::SetTriggerString(System.String)");
    s_Call(this, name);
}

void Animator::ResetTrigger(orrery::String* name)
{
    static orrery::InternalCall<void(Animator*, orrery::String*)> s_Call(
        "FenraEngine.Animator::ResetTriggerString(System.String)");
    s_Call(this, name);
}

void Animator::set_speed(float value)
{
    static orrery::InternalCall<void(Animator*, float)> s_Call("FenraEngine.Animator::set_speed(System.Single)");
    s_Call(this, value);
}

// Static, so no animator is passed and a hash can be computed before one exists.
int32_t Animator::StringToHash(orrery::String* name)
{
    static orrery::InternalCall<int32_t(orrery::String*)> s_Call("FenraEngine.Animator::StringToHash(System.String)");
    return s_Call(name);
}

void Animator::Play(int32_t stateHash, int32_t layer, float normalizedTime)
{
    static orrery::InternalCall<void(Animator*, int32_t, int32_t, float)> s_Call(
        "FenraEngine.Animator::Play(System.Int32,System.Int32,System.Single)");
    s_Call(this, stateHash, layer, normalizedTime);
}

// The duration comes before the layer here, whereas Play takes the layer second. Int and float
// convert implicitly, so swapped arguments would still compile.
void Animator::CrossFade(int32_t stateHash, float transitionDuration, int32_t layer, float normalizedTime,
                         float normalizedTransitionTime)
{
    static orrery::InternalCall<void(Animator*, int32_t, float, int32_t, float, float)> s_Call(
        "FenraEngine.Animator::CrossFade(System.Int32,System.Single,System.Int32,System.Single,System.Single)");
    s_Call(this, stateHash, transitionDuration, layer, normalizedTime, normalizedTransitionTime);
}

void Animator::CrossFade(orrery::String* stateName, float transitionDuration)
{
    // With five arguments this selects the hash overload, not itself. CrossFade(name, 0.25f)
    // becomes (hash, 0.25, -1, -infinity, 0): -1 leaves the layer to the state, -infinity stands
    // for no explicit entry time, and 0 begins the transition at its start. Passing 0 instead of
    // -infinity would request an explicit entry time.
    CrossFade(StringToHash(stateName), transitionDuration, -1, -std::numeric_limits<float>::infinity(), 0.0f);
}

bool Animator::get_hasBoundPlayables()
{
    static orrery::InternalCall<bool(Animator*)> s_Call("FenraEngine.Animator::get_hasBoundPlayables()");
    return s_Call(this);
}

int32_t Animator::GetLayerIndex(orrery::String* layerName)
{
    static orrery::InternalCall<int32_t(Animator*, orrery::String*)> s_Call(
        "FenraEngine.Animator::GetLayerIndex(System.String)");
    return s_Call(this, layerName);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer)
{
    // The struct comes back by value through the call, so its layout must match the native one;
    // the result is a snapshot and does not follow later changes.
    static orrery::InternalCall<AnimatorStateInfo(Animator*, int32_t)> s_Call(
        "FenraEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)");
    return s_Call(this, layer);
}

void Animator::Update(float deltaTime)
{
    static orrery::InternalCall<void(Animator*, float)> s_Call("FenraEngine.Animator::Update(System.Single)");
    s_Call(this, deltaTime);
}
}
