/*
 * Describes the animation types to the runtime as constant data: arrays of field and method
 * entries, then a macro that joins them into class definitions. Each array is built from the C++
 * members themselves, so a renamed or removed member stops the build here, while a newly added one
 * stays unregistered until it gets an entry. The macro ties a type to its parent, its attributes
 * and its arrays. To add a type, write its arrays in the namespace first, then its entry in the
 * macro.
 */
#pragma once

// Registration tables of the animation classes, one block of the class table
// of "FenraEngine.CoreModule".

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Animation/Animation.h"
#include "Runtime/Export/Animation/AnimationEvent.h"
#include "Runtime/Export/Animation/AnimationPlayables.h"
#include "Runtime/Export/Animation/AnimationClip.h"
#include "Runtime/Export/Animation/Animator.h"

namespace FenraEngine::animation_tables
{
// Used by the StateMachineBehaviour table, whose entries are the only ones here that pass flags to
// ORRERY_METHOD. Both bits are spelled out because the methods are public as well as virtual.
inline constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// All nine fields, in the order the struct declares them. Native code fills the struct by that
// layout, so a change of order or width must be made on both sides: with nine 4-byte members,
// m_NormalizedTime sits at byte 12 and the whole struct takes 36 bytes. The fields are registered
// as private although the C++ members are public; the getters below are the public way in.
inline constexpr orrery::FieldDefinition kStateInfoFields[] = {
    ORRERY_FIELD(AnimatorStateInfo, m_Name, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_Path, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_FullPath, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_NormalizedTime, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_Length, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_Speed, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_SpeedMultiplier, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_Tag, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorStateInfo, m_Loop, orrery::kFieldPrivate)};
// Method names do not always follow field names: get_shortNameHash reads m_Name and
// get_fullPathHash reads m_FullPath. m_Path and m_SpeedMultiplier have a field entry but no
// getter.
inline constexpr orrery::MethodDefinition kStateInfoMethods[] = {
    ORRERY_METHOD(AnimatorStateInfo, get_fullPathHash), ORRERY_METHOD(AnimatorStateInfo, get_shortNameHash),
    ORRERY_METHOD(AnimatorStateInfo, get_normalizedTime), ORRERY_METHOD(AnimatorStateInfo, get_length),
    ORRERY_METHOD(AnimatorStateInfo, get_speed), ORRERY_METHOD(AnimatorStateInfo, get_tagHash),
    ORRERY_METHOD(AnimatorStateInfo, get_loop)};
// SetBool, SetFloat and CrossFade are overloaded, so their plain member address would be
// ambiguous; the static_cast to an exact signature selects one, and both overloads are registered
// under the same name. Methods with a single overload use the shorter macro. Giving Play or
// SetTrigger a second overload in Animator would make its entry ambiguous too and call for the
// named form. StringToHash is static, so its address is an ordinary function pointer rather than a
// member pointer.
inline constexpr orrery::MethodDefinition kAnimatorMethods[] = {
    ORRERY_METHOD_NAMED("SetBool", static_cast<void (Animator::*)(orrery::String*, bool)>(&Animator::SetBool)),
    ORRERY_METHOD_NAMED("SetBool", static_cast<void (Animator::*)(int32_t, bool)>(&Animator::SetBool)),
    ORRERY_METHOD_NAMED("SetFloat", static_cast<void (Animator::*)(orrery::String*, float)>(&Animator::SetFloat)),
    ORRERY_METHOD_NAMED("SetFloat", static_cast<void (Animator::*)(int32_t, float)>(&Animator::SetFloat)),
    ORRERY_METHOD_NAMED("CrossFade", static_cast<void (Animator::*)(orrery::String*, float)>(&Animator::CrossFade)),
    ORRERY_METHOD_NAMED("CrossFade",
                        static_cast<void (Animator::*)(int32_t, float, int32_t, float, float)>(&Animator::CrossFade)),
    ORRERY_METHOD(Animator, SetTrigger),    ORRERY_METHOD(Animator, ResetTrigger),
    ORRERY_METHOD(Animator, set_speed),     ORRERY_METHOD(Animator, StringToHash),
    ORRERY_METHOD(Animator, Play),          ORRERY_METHOD(Animator, GetLayerIndex),
    ORRERY_METHOD(Animator, GetCurrentAnimatorStateInfo), ORRERY_METHOD(Animator, Update),
    ORRERY_METHOD(Animator, get_hasBoundPlayables)};
// All three Play overloads are listed, including the two defined inline in the class. Those make
// no native call of their own: Play(name) goes to Play(name, StopSameLayer), and Play() goes to
// PlayDefaultAnimation(StopSameLayer).
inline constexpr orrery::MethodDefinition kAnimationMethods[] = {
    ORRERY_METHOD_NAMED("Play", static_cast<bool (Animation::*)(orrery::String*, PlayMode)>(&Animation::Play)),
    ORRERY_METHOD_NAMED("Play", static_cast<bool (Animation::*)(orrery::String*)>(&Animation::Play)),
    ORRERY_METHOD_NAMED("Play", static_cast<bool (Animation::*)()>(&Animation::Play)),
    ORRERY_METHOD(Animation, PlayDefaultAnimation), ORRERY_METHOD(Animation, Stop), ORRERY_METHOD(Animation, Sample),
    ORRERY_METHOD(Animation, get_isPlaying),        ORRERY_METHOD(Animation, IsPlaying),
    ORRERY_METHOD(Animation, GetStateCount),        ORRERY_METHOD(Animation, GetStateAtIndex),
    ORRERY_METHOD(Animation, get_Item)};
// Native dispatch fills an event by field name, so these names are part of the contract: renaming
// a member here and in the class would still compile, yet the native side would no longer find it.
// m_MessageOptions and m_Source have no getter that returns them directly.
inline constexpr orrery::FieldDefinition kAnimationEventFields[] = {
    ORRERY_FIELD(AnimationEvent, m_Time, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_FunctionName, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_StringParameter, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_ObjectReferenceParameter, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_FloatParameter, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_IntParameter, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_MessageOptions, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_Source, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_StateSender, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_AnimatorStateInfo, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimationEvent, m_AnimatorClipInfo, orrery::kFieldPrivate)};
// Two 4-byte members in declaration order, 8 bytes in all, shared with native code like the state
// info above.
inline constexpr orrery::FieldDefinition kClipInfoFields[] = {
    ORRERY_FIELD(AnimatorClipInfo, m_ClipInstanceID, orrery::kFieldPrivate),
    ORRERY_FIELD(AnimatorClipInfo, m_Weight, orrery::kFieldPrivate)};
// Only the weight has a getter; the clip's instance ID is registered as a field alone.
inline constexpr orrery::MethodDefinition kClipInfoMethods[] = {ORRERY_METHOD(AnimatorClipInfo, get_weight)};
// get_isFiredByLegacy and get_isFiredByAnimator both test m_Source, against 1 and 2. On a newly
// constructed event m_Source is 0, so both return false. Check them before using
// get_animationState or the two animator getters, because the sender starts as null and the infos
// start zeroed.
inline constexpr orrery::MethodDefinition kAnimationEventMethods[] = {
    ORRERY_METHOD(AnimationEvent, get_time),           ORRERY_METHOD(AnimationEvent, get_functionName),
    ORRERY_METHOD(AnimationEvent, get_stringParameter), ORRERY_METHOD(AnimationEvent, get_objectReferenceParameter),
    ORRERY_METHOD(AnimationEvent, get_floatParameter), ORRERY_METHOD(AnimationEvent, get_intParameter),
    ORRERY_METHOD(AnimationEvent, get_isFiredByLegacy), ORRERY_METHOD(AnimationEvent, get_animationState),
    ORRERY_METHOD(AnimationEvent, get_isFiredByAnimator), ORRERY_METHOD(AnimationEvent, get_animatorStateInfo),
    ORRERY_METHOD(AnimationEvent, get_animatorClipInfo)};
// There is no field table for this class, since time, speed and the rest are held natively and
// reached by calls. Length and name can be read but not set.
inline constexpr orrery::MethodDefinition kAnimationStateMethods[] = {
    ORRERY_METHOD(AnimationState, get_time),  ORRERY_METHOD(AnimationState, set_time),
    ORRERY_METHOD(AnimationState, get_speed), ORRERY_METHOD(AnimationState, set_speed),
    ORRERY_METHOD(AnimationState, get_length), ORRERY_METHOD(AnimationState, get_name)};
// Registered on Motion only; AnimationClip names Motion as its parent and does not list them
// again.
inline constexpr orrery::MethodDefinition kMotionMethods[] = {
    ORRERY_METHOD(Motion, get_isLooping), ORRERY_METHOD(Motion, get_legacy), ORRERY_METHOD(Motion, get_isHumanMotion)};
// get_humanMotion adds no native call: it returns Motion's get_isHumanMotion under a second name.
inline constexpr orrery::MethodDefinition kAnimationClipMethods[] = {ORRERY_METHOD(AnimationClip, get_length),
                                                                     ORRERY_METHOD(AnimationClip, get_frameRate),
                                                                     ORRERY_METHOD(AnimationClip, get_humanMotion)};
// The playable structs hold nothing but their handle, so one field describes the whole value.
// Their class entries set no methods, which leaves Create and op_Implicit callable from C++ but
// absent from the tables.
inline constexpr orrery::FieldDefinition kClipPlayableFields[] = {
    ORRERY_FIELD(Animations::AnimationClipPlayable, m_Handle, orrery::kFieldPrivate)};
// Same shape as the clip playable; it needs its own array because a field entry is tied to the
// struct that declares the member.
inline constexpr orrery::FieldDefinition kMixerPlayableFields[] = {
    ORRERY_FIELD(Animations::AnimationMixerPlayable, m_Handle, orrery::kFieldPrivate)};
// SetLayerAdditive, like Create, is a C++ method without an entry here.
inline constexpr orrery::FieldDefinition kLayerMixerPlayableFields[] = {
    ORRERY_FIELD(Animations::AnimationLayerMixerPlayable, m_Handle, orrery::kFieldPrivate)};
// This m_Handle is a PlayableOutputHandle, not the PlayableHandle of the playables around it.
inline constexpr orrery::FieldDefinition kAnimationOutputFields[] = {
    ORRERY_FIELD(Animations::AnimationPlayableOutput, m_Handle, orrery::kFieldPrivate)};
// The callbacks carry the virtual flag to match their C++ declarations, where each has an empty
// body that a derived class may override. State callbacks take the animator, the state info and an
// int32_t; the two state machine callbacks take no state info.
inline constexpr orrery::MethodDefinition kStateMachineBehaviourMethods[] = {
    ORRERY_METHOD(StateMachineBehaviour, OnStateEnter, kVirtual),
    ORRERY_METHOD(StateMachineBehaviour, OnStateExit, kVirtual),
    ORRERY_METHOD(StateMachineBehaviour, OnStateUpdate, kVirtual),
    ORRERY_METHOD(StateMachineBehaviour, OnStateMove, kVirtual),
    ORRERY_METHOD(StateMachineBehaviour, OnStateIK, kVirtual),
    ORRERY_METHOD(StateMachineBehaviour, OnStateMachineEnter, kVirtual),
    ORRERY_METHOD(StateMachineBehaviour, OnStateMachineExit, kVirtual)};
// Unlike the other playables, this struct has no Create: C++ code here receives one but does not
// build it.
inline constexpr orrery::FieldDefinition kControllerPlayableFields[] = {
    ORRERY_FIELD(Animations::AnimatorControllerPlayable, m_Handle, orrery::kFieldPrivate)};
}

// Expands to fifteen comma-separated initializers with no comma after the last, so the table using
// it supplies the separator. Type names and animation_tables are written relative to FenraEngine,
// so expand it where they resolve; there Motion's parent Object is the engine's class, while
// AnimationEvent's is orrery::Object. Designated initializers must keep the order of the members
// they name. Motion is not sealed because AnimationClip derives from it, and StateMachineBehaviour
// is abstract. Do not put a line comment inside: the backslashes would make it swallow the rest of
// the macro.
#define FENRA_ANIMATION_CLASSES                                                                                       \
    {.namespaceName = "FenraEngine", .name = "PlayMode", ORRERY_CLASS(PlayMode), .parent = &orrery::ClassOf<orrery::Enum>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<PlayMode>},        \
    {.namespaceName = "FenraEngine", .name = "AnimatorStateInfo", ORRERY_CLASS(AnimatorStateInfo),                    \
     .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,       \
     .fields = animation_tables::kStateInfoFields, .methods = animation_tables::kStateInfoMethods},                   \
        {.namespaceName = "FenraEngine", .name = "AnimatorClipInfo", ORRERY_CLASS(AnimatorClipInfo),                  \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,   \
         .fields = animation_tables::kClipInfoFields, .methods = animation_tables::kClipInfoMethods},                 \
        {.namespaceName = "FenraEngine", .name = "AnimationEvent", ORRERY_CLASS(AnimationEvent),                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,     \
         .fields = animation_tables::kAnimationEventFields, .methods = animation_tables::kAnimationEventMethods},     \
        {.namespaceName = "FenraEngine", .name = "AnimationState", ORRERY_CLASS(AnimationState),                      \
         .parent = &orrery::ClassOf<TrackedReference>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,   \
         .methods = animation_tables::kAnimationStateMethods},                                                       \
        {.namespaceName = "FenraEngine", .name = "Animation", ORRERY_CLASS(Animation), .parent = &orrery::ClassOf<Behaviour>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = animation_tables::kAnimationMethods}, \
        {.namespaceName = "FenraEngine", .name = "Animator", ORRERY_CLASS(Animator), .parent = &orrery::ClassOf<Behaviour>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = animation_tables::kAnimatorMethods}, \
        {.namespaceName = "FenraEngine", .name = "Motion", ORRERY_CLASS(Motion), .parent = &orrery::ClassOf<Object>,   \
         .typeAttributes = orrery::kTypePublic, .methods = animation_tables::kMotionMethods},                         \
        {.namespaceName = "FenraEngine", .name = "AnimationClip", ORRERY_CLASS(AnimationClip),                        \
         .parent = &orrery::ClassOf<Motion>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,             \
         .methods = animation_tables::kAnimationClipMethods},                                                        \
        {.namespaceName = "FenraEngine.Animations", .name = "AnimationClipPlayable",                                 \
         ORRERY_CLASS(Animations::AnimationClipPlayable), .parent = &orrery::ClassOf<orrery::ValueType>,              \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = animation_tables::kClipPlayableFields}, \
        {.namespaceName = "FenraEngine.Animations", .name = "AnimationMixerPlayable",                                \
         ORRERY_CLASS(Animations::AnimationMixerPlayable), .parent = &orrery::ClassOf<orrery::ValueType>,             \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = animation_tables::kMixerPlayableFields}, \
        {.namespaceName = "FenraEngine.Animations", .name = "AnimationLayerMixerPlayable",                           \
         ORRERY_CLASS(Animations::AnimationLayerMixerPlayable), .parent = &orrery::ClassOf<orrery::ValueType>,        \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,                                                  \
         .fields = animation_tables::kLayerMixerPlayableFields},                                                      \
        {.namespaceName = "FenraEngine.Animations", .name = "AnimationPlayableOutput",                               \
         ORRERY_CLASS(Animations::AnimationPlayableOutput), .parent = &orrery::ClassOf<orrery::ValueType>,            \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = animation_tables::kAnimationOutputFields}, \
        {.namespaceName = "FenraEngine.Animations", .name = "AnimatorControllerPlayable",                            \
         ORRERY_CLASS(Animations::AnimatorControllerPlayable), .parent = &orrery::ClassOf<orrery::ValueType>,         \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = animation_tables::kControllerPlayableFields}, \
        {.namespaceName = "FenraEngine", .name = "StateMachineBehaviour", ORRERY_CLASS(StateMachineBehaviour),        \
         .parent = &orrery::ClassOf<ScriptableObject>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,  \
         .methods = animation_tables::kStateMachineBehaviourMethods}
