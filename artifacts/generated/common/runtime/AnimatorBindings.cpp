// Internal calls of FenraEngine.Animator, FenraEngine.Animation,
// FenraEngine.AnimationState, FenraEngine.Motion and FenraEngine.AnimationClip.
// A clip answers its motion queries, its time range and its frame rate
// (booleans return as int32); the legacy clip player and its states answer
// from the native component, and the animator's parameters, states and
// playback from the native animator. Names hash as the animator hashes them.


#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Shared by the Motion queries. The result is dereferenced without a test, so this relies on
// ScriptingGetSelf not returning null.
Motion& NativeMotion(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Motion>(self);
}

ScriptingBool Motion_get_isLooping(ScriptingObjectPtr self)
{
    return NativeMotion(self).IsLooping() ? 1 : 0;
}

ScriptingBool Motion_get_legacy(ScriptingObjectPtr self)
{
    return NativeMotion(self).IsLegacy() ? 1 : 0;
}

ScriptingBool Motion_get_isHumanMotion(ScriptingObjectPtr self)
{
    return NativeMotion(self).IsHumanMotion() ? 1 : 0;
}

// The length is the span of the clip's range, not its end time: a range from 0.5 to 2.0 gives 1.5.
float AnimationClip_get_length(ScriptingObjectPtr self)
{
    const CurveRange range = ScriptingGetSelf<AnimationClip>(self)->GetRange();
    return range.stop - range.start;
}

float AnimationClip_get_frameRate(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<AnimationClip>(self)->GetSampleRate();
}

// The mode goes to the component as the plain integer the script passed, with no range check here.
// The result is 1 when the native Play reports success and 0 otherwise.
ScriptingBool Animation_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    return ScriptingGetSelf<Animation>(self)->Play(ScriptingStringToCoreString(name), mode) ? 1 : 0;
}

// Takes no name, since the component picks its own default clip.
ScriptingBool Animation_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode)
{
    return ScriptingGetSelf<Animation>(self)->PlayDefault(mode) ? 1 : 0;
}

void Animation_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Animation>(self)->Stop();
}

void Animation_INTERNAL_CALL_Sample(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Animation>(self)->Sample();
}

// Asks about the component as a whole; the overload with a name asks about one animation.
ScriptingBool Animation_get_isPlaying(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Animation>(self)->IsPlaying() ? 1 : 0;
}

ScriptingBool Animation_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ScriptingGetSelf<Animation>(self)->IsPlaying(ScriptingStringToCoreString(name)) ? 1 : 0;
}

int32_t Animation_GetStateCount(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Animation>(self)->GetStateCount();
}

// Range checking is left to the native lookup: its null answer is what becomes the
// IndexOutOfRangeException, so the lookup must keep returning null for a bad index.
ScriptingObjectPtr Animation_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    AnimationState* state = ScriptingGetSelf<Animation>(self)->GetStateAtIndex(index);
    if (state == nullptr)
        RaiseSystemException("IndexOutOfRangeException", "Animation State out of bounds!");
    // The script receives the state's managed wrapper, made on demand. The AnimationState calls
    // below take that wrapper as self.
    return state->GetOrCreateManagedWrapper();
}

// States are reached through ScriptingGetRef, as the curve is in its bindings, while the
// components and clips here go through ScriptingGetSelf.
float AnimationState_get_time(ScriptingObjectPtr self)
{
    return ScriptingGetRef<AnimationState>(self)->GetTime();
}

// The value is passed on as given; it is not clamped to the state's length here.
void AnimationState_set_time(ScriptingObjectPtr self, float value)
{
    ScriptingGetRef<AnimationState>(self)->SetTime(value);
}

float AnimationState_get_speed(ScriptingObjectPtr self)
{
    return ScriptingGetRef<AnimationState>(self)->GetSpeed();
}

void AnimationState_set_speed(ScriptingObjectPtr self, float value)
{
    ScriptingGetRef<AnimationState>(self)->SetSpeed(value);
}

float AnimationState_get_length(ScriptingObjectPtr self)
{
    return ScriptingGetRef<AnimationState>(self)->GetLength();
}

ScriptingStringPtr AnimationState_get_name(ScriptingObjectPtr self)
{
    return ScriptingStringNew(ScriptingGetRef<AnimationState>(self)->GetName().c_str());
}

// Shared by the animator calls, with the same reliance on a non-null self as NativeMotion.
Animator& NativeAnimator(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Animator>(self);
}

// The CRC is an unsigned 32-bit value while managed ids are int32, so the cast keeps the bits and
// changes the sign of large hashes: 0xFFFFFFFF becomes -1. Negative ids are therefore ordinary and
// must not be treated as errors. Null is not tested here.
int32_t HashOf(ScriptingStringPtr name)
{
    return static_cast<int32_t>(CRC32OfManagedString(name));
}

// A failed parameter operation is silent: its status changes nothing.
void Animator_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    NativeAnimator(self).SetBool(HashOf(name), value);
}

void Animator_SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    NativeAnimator(self).SetFloat(HashOf(name), value);
}

// Takes an id that is already hashed. StringToHash uses the same HashOf as the string variants, so
// an id from it reaches the same parameter as the name does.
void Animator_SetBoolID(ScriptingObjectPtr self, int32_t id, bool value)
{
    NativeAnimator(self).SetBool(id, value);
}

void Animator_SetFloatID(ScriptingObjectPtr self, int32_t id, float value)
{
    NativeAnimator(self).SetFloat(id, value);
}

// Triggers have only string variants here, so the name is hashed on each call.
void Animator_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    NativeAnimator(self).SetTrigger(HashOf(name));
}

void Animator_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    NativeAnimator(self).ResetTrigger(HashOf(name));
}

void Animator_set_speed(ScriptingObjectPtr self, float value)
{
    NativeAnimator(self).SetSpeed(value);
}

// Null is answered with 0 here because HashOf does not test for it.
int32_t Animator_StringToHash(ScriptingStringPtr name)
{
    return name != nullptr ? HashOf(name) : 0;
}

// The state is given by hash, not by name. Layer and time are passed on unchecked, so the native
// animator decides what an unusual value, such as a negative layer, means.
void Animator_Play(ScriptingObjectPtr self, int32_t stateHash, int32_t layer, float normalizedTime)
{
    NativeAnimator(self).Play(stateHash, layer, normalizedTime);
}

// The duration comes before the layer, and the two normalized times follow it. Integers and floats
// convert to each other implicitly, so swapped arguments would still compile.
void Animator_CrossFade(ScriptingObjectPtr self, int32_t stateHash, float transitionDuration, int32_t layer,
                        float normalizedTime, float normalizedTransitionTime)
{
    NativeAnimator(self).CrossFade(stateHash, transitionDuration, layer, normalizedTime, normalizedTransitionTime);
}

int32_t Animator_GetLayerIndex(ScriptingObjectPtr self, ScriptingStringPtr layerName)
{
    // Fetched before the name is tested, so a bad self is met first even when the name is null.
    Animator& animator = NativeAnimator(self);
    // A null name gets -1, a value that cannot be a layer index.
    if (layerName == nullptr)
        return -1;
    return animator.GetLayerIndex(ScriptingStringToCoreString(layerName).c_str());
}

// The struct is returned by value, so its native layout has to match the managed AnimatorStateInfo
// field for field.
AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer)
{
    AnimatorStateInfo info{};
    info = NativeAnimator(self).GetCurrentAnimatorStateInfo(layer);
    return info;
}

// Steps the animator by the time the script gives, not by a frame time read here.
void Animator_Update(ScriptingObjectPtr self, float deltaTime)
{
    NativeAnimator(self).Update(deltaTime);
}

// Returns a C++ bool where the Motion and Animation queries return ScriptingBool. The return type
// has to agree with what the managed declaration expects.
bool Animator_get_hasBoundPlayables(ScriptingObjectPtr self)
{
    return NativeAnimator(self).HasBoundPlayables();
}
}

// Each entry names a function above by the two halves around its first underscore, so renaming one
// means changing both. NativeMotion, NativeAnimator and HashOf are plain helpers and have no
// entry.
FENRA_INTERNAL_CALL(Animation, Play)
FENRA_INTERNAL_CALL(Animation, PlayDefaultAnimation)
FENRA_INTERNAL_CALL(Animation, INTERNAL_CALL_Stop)
FENRA_INTERNAL_CALL(Animation, INTERNAL_CALL_Sample)
FENRA_INTERNAL_CALL(Animation, get_isPlaying)
FENRA_INTERNAL_CALL(Animation, IsPlaying)
FENRA_INTERNAL_CALL(Animation, GetStateCount)
FENRA_INTERNAL_CALL(Animation, GetStateAtIndex)
FENRA_INTERNAL_CALL(AnimationState, get_time)
FENRA_INTERNAL_CALL(AnimationState, set_time)
FENRA_INTERNAL_CALL(AnimationState, get_speed)
FENRA_INTERNAL_CALL(AnimationState, set_speed)
FENRA_INTERNAL_CALL(AnimationState, get_length)
FENRA_INTERNAL_CALL(AnimationState, get_name)
FENRA_INTERNAL_CALL(Animator, SetBoolString)
FENRA_INTERNAL_CALL(Animator, SetFloatString)
FENRA_INTERNAL_CALL(Animator, SetBoolID)
FENRA_INTERNAL_CALL(Animator, SetFloatID)
FENRA_INTERNAL_CALL(Animator, SetTriggerString)
FENRA_INTERNAL_CALL(Animator, ResetTriggerString)
FENRA_INTERNAL_CALL(Animator, set_speed)
FENRA_INTERNAL_CALL(Animator, StringToHash)
FENRA_INTERNAL_CALL(Animator, Play)
FENRA_INTERNAL_CALL(Animator, CrossFade)
FENRA_INTERNAL_CALL(Animator, GetLayerIndex)
FENRA_INTERNAL_CALL(Animator, GetCurrentAnimatorStateInfo)
FENRA_INTERNAL_CALL(Animator, Update)
FENRA_INTERNAL_CALL(Animator, get_hasBoundPlayables)
FENRA_INTERNAL_CALL(Motion, get_isLooping)
FENRA_INTERNAL_CALL(Motion, get_legacy)
FENRA_INTERNAL_CALL(Motion, get_isHumanMotion)
FENRA_INTERNAL_CALL(AnimationClip, get_length)
FENRA_INTERNAL_CALL(AnimationClip, get_frameRate)
