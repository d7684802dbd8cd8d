#pragma once

// The base of every playable that produces animation. Beside the playable's
// time and ports it keeps an allocator for its evaluation memory and the
// binding state, and adds the operations through which the animator binds a
// tree of animation playables to its bindings and evaluates it in two
// passes: root motion and animated values first, the pose second. A tree is
// walked through its animation inputs, passing through playables of other
// kinds.

#include <cstdint>

#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Director/Core/Playable.h"

class AnimationClip;
class AnimationClipPlayable;
class AnimationPosePlayable;
class AnimatorControllerPlayable;
class Object;
class UserList;

// The managed assembly of the animation classes.
inline constexpr const char* kAnimationModuleAssembly = "FenraEngine.CoreModule.dll";

// The managed value type of that name of the animation playables (FenraEngine.Animations); null before the
// script domain is loaded.
ScriptingClassPtr AnimationPlayableManagedType(const char* name);

// Every animation playable is of this kind.
inline constexpr int32_t kAnimationPlayableKind = 0;

// The animation events one clip passed over a frame.
struct AnimationEventRecord
{
    AnimationClip* clip = nullptr;
    // Seconds of the clip; to may lie past the clip's length after a loop.
    float from = 0.0f;
    float to = 0.0f;
    AnimatorStateInfo stateInfo;
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
    float speed = 1.0f;
    // Cleared when the span ends exactly at the end of a state's last loop.
    bool fireAtEnd = true;
};

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();

    void Release() override;
    bool SetInput(Playable* source, int port, int sourcePort) override;

    void BindEntry(const AnimationEvaluationConstant& constant) { Bind(constant); }
    virtual void EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);
    // The first pass of a binding whose first pass carries no values and no motion (FirstPassTakesTimesOnly): the
    // same playables are reached as by EvaluateRootMotion and keep the same state for the pose pass, nothing is
    // written into outputs.
    virtual void EvaluateSampleTimes(const AnimationEvaluationConstant& constant);
    virtual void EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);
    // A mixer's pose input adds its pose at weight straight into the mixer's accumulating output instead of
    // being evaluated into a scratch output first; false when it must be evaluated on its own.
    virtual bool AccumulatePose(const AnimationEvaluationConstant&, AnimationEvaluationOutput&, float) { return false; }
    virtual void CollectClips(dynamic_array<AnimationClip*>& clips);
    virtual void InputStep(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput* output);
    virtual void CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight);
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    virtual void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables);
    // Links the user list with the controllers of this playable and its inputs.
    virtual void RegisterUsers(UserList& users);
    virtual void Bind(const AnimationEvaluationConstant& constant);
    virtual void Unbind();
    virtual bool StructureChanged() const;
    virtual Object* GetAsset() const { return nullptr; }
    // The playable as a pose playable, or null (a state machine mixer looks for its pose input every frame).
    virtual AnimationPosePlayable* AsPosePlayable() { return nullptr; }
    // The playable as a clip playable, or null (a controller's step sets its leaves' clips every frame).
    virtual AnimationClipPlayable* AsClipPlayable() { return nullptr; }
    virtual void SetEventWeight(float) {}

    bool AreInputsChanged() const { return m_InputsChanged; }
    void ClearInputsChanged() { m_InputsChanged = false; }
    bool AreBindingsDirty() const { return m_BindingsDirty; }
    bool NeedsRebind() const { return m_NeedsRebind; }
    void SetNeedsRebind(bool needs) { m_NeedsRebind = needs; }
    bool IsBound() const { return m_Bound; }

    kinetra::memory::Allocator& GetAllocator() { return m_Allocator; }

protected:
    friend void MarkBindingsDirty(AnimationPlayable& playable);
    kinetra::memory::KinetraAllocator m_Allocator;
    bool m_InputsChanged = false;
    bool m_BindingsDirty = false;
    bool m_NeedsRebind = false;
    bool m_Bound = false;
};

// The animation playable at input port of p, passing through playables of
// other kinds by the output port recorded in each input; null when a port
// does not exist or nothing is connected.
AnimationPlayable* AnimationInput(const Playable& playable, int port);
// Up the single-output chain from p to the last playable of the kind; null
// when the chain ends in a playable output or a playable with several outputs.
Playable* FindChainTop(Playable& playable, int32_t kind);
// The playable must be bound again, and so must the tree above it.
void MarkBindingsDirty(AnimationPlayable& playable);
// Wiring that does not count as a change of structure.
bool ConnectAnimation(Playable* source, int sourcePort, Playable* target, int targetPort);
void DisconnectAnimation(Playable& target, int port);
