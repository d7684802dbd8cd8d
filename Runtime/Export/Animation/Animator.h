#pragma once

// FenraEngine.Animator, FenraEngine.AnimatorStateInfo and
// FenraEngine.StateMachineBehaviour as far as the game sets animator flags
// from animator states. All animation work is native.

#include <cstdint>

#include "Runtime/Export/Animation/Animation.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace FenraEngine
{
// Filled natively; shared with native code in this field order.
struct AnimatorStateInfo
{
    int32_t m_Name;
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_shortNameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
};

class Animator : public Behaviour
{
public:
    // A missing parameter, or one of another type, leaves the animator unchanged.
    void SetBool(orrery::String* name, bool value);
    void SetFloat(orrery::String* name, float value);
    // The same by the parameter's id (StringToHash of its name).
    void SetBool(int32_t id, bool value);
    void SetFloat(int32_t id, float value);
    void SetTrigger(orrery::String* name);
    void ResetTrigger(orrery::String* name);
    // Playback speed factor (1 = normal).
    void set_speed(float value);
    // The hash by which states, layers and parameters are named.
    static int32_t StringToHash(orrery::String* name);
    // Plays the state of that full-path hash on the layer (-1: every layer) from the normalized time.
    void Play(int32_t stateHash, int32_t layer, float normalizedTime);
    // Blends from the current state into the state of that full-path hash on the layer (-1: the state's own)
    // over the duration, entering it at the normalized time (-infinity: from its start unless it already plays)
    // with the transition at its normalized transition time.
    void CrossFade(int32_t stateHash, float transitionDuration, int32_t layer, float normalizedTime,
                   float normalizedTransitionTime);
    // The same for the named state on its own layer, from its start, with the transition from its beginning.
    void CrossFade(orrery::String* stateName, float transitionDuration);
    // -1 for a name no layer has.
    int32_t GetLayerIndex(orrery::String* layerName);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer);
    // Whether a playable output drives the animator (its controller's graph is bound).
    bool get_hasBoundPlayables();
    // Advances the animator by the time at once.
    void Update(float deltaTime);
};

// A behaviour of an animator state or state machine: the animator calls the methods a class implements as its
// state is entered, updated, moved, solved for IK and left, and as its state machine is entered and left.
class StateMachineBehaviour : public ScriptableObject
{
public:
    virtual void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateExit(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateMove(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateIK(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateMachineEnter(Animator*, int32_t) {}
    virtual void OnStateMachineExit(Animator*, int32_t) {}
};
}
