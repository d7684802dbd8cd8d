#pragma once

// Plays an animator controller inside a playable graph: owns the parameter
// values and layer weights made from the controller's constant, the pending
// state change of each layer and the internal tree (one layer mixer over one
// state-machine mixer per layer, each over a current-state mixer, a
// next-state mixer and a pose playable). The graph's prepare step advances
// the state machines through the animation runtime's controller evaluation,
// which the runtime installs (SetAnimatorControllerEvaluation); without it
// the playable keeps its parameters and layers and plays nothing.

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/EvaluationMemory.h"
#include "Runtime/Animation/Director/StateMachineMixer.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

class RuntimeAnimatorController;
class AnimatorControllerPlayable;
struct StateMachineBehaviourVectorDescription;
namespace kinetra
{
struct StateMachineWorkspace;
}

// The behaviour messages one state machine step recorded: bits for the current
// state (the exited one, kind 2, when swapped), the next state (the current
// one when swapped) and the interrupted state (kind 3).
struct StateMachineMessageRecord
{
    uint32_t currentStateBits = 0;
    uint32_t nextStateBits = 0;
    uint32_t interruptedStateBits = 0;
    bool swapped = false;
};

// Status bits of the parameter operations.
enum AnimatorParameterStatus : int32_t
{
    kParameterDone = 1,
    kParameterTypeMismatch = 2,
    kParameterNotFound = 4,
    kParameterNoController = 8,
    kParameterControlledByCurve = 16,
    // The animator answers this while no output drives it.
    kParameterAnimatorNotInitialized = 64,
};

// A state change asked for by script, applied by the next state machine step.
struct PendingStateChange
{
    int32_t stateHash = 0;
    float normalizedTimeOffset = 0.0f;
    float fixedTimeOffset = 0.0f;
    float transitionDuration = 0.0f;
    float normalizedTransitionTime = 0.0f;
    bool fixedTime = false;
    bool pending = false;
};

// Which state of a layer a query reads.
enum AnimatorStateKind : int32_t
{
    kCurrentState = 0,
    kNextState = 1,
    kTrackedState2 = 2,
    kTrackedState3 = 3,
};

// The animation runtime's evaluation of controllers. Each entry may be null.
struct AnimatorControllerEvaluation
{
    // Makes the state-machine memories for the playable's constant; false when it cannot.
    bool (*createStateMachines)(AnimatorControllerPlayable& playable);
    void (*destroyStateMachines)(AnimatorControllerPlayable& playable);
    // Advances every state machine by the delta time, consuming the pending changes and triggers.
    void (*advance)(AnimatorControllerPlayable& playable, float deltaTime);
    // The steady step that advance takes first where its last step kept one; false, with nothing done, where
    // advance must step the machines in full.
    bool (*advanceSteadily)(AnimatorControllerPlayable& playable, float deltaTime);
    // The state of the kind on the layer; false leaves the record zero.
    bool (*stateInfo)(const AnimatorControllerPlayable& playable, int layer, AnimatorStateKind kind,
                      AnimatorStateInfo& info);
    // Whether the layer is in a transition.
    bool (*inTransition)(const AnimatorControllerPlayable& playable, int layer);
    // The behaviour messages the state machine's last step recorded; false when it has none.
    bool (*stateMachineMessages)(const AnimatorControllerPlayable& playable, uint32_t stateMachine,
                                 StateMachineMessageRecord& record);
};
void SetAnimatorControllerEvaluation(const AnimatorControllerEvaluation* evaluation);
const AnimatorControllerEvaluation* GetAnimatorControllerEvaluation();

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    ScriptingClassPtr GetManagedType() const override { return AnimationPlayableManagedType("AnimatorControllerPlayable"); }
    bool IsOfManagedType(ScriptingClassPtr klass) const override { return klass != nullptr && klass == GetManagedType(); }
    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    bool CanEvaluateOnWorkerThread() const override { return m_MultiThreaded && AnimationPlayable::CanEvaluateOnWorkerThread(); }
    void PrepareFrame(const PlayableNodeContext& node) override;
    // PrepareFrame where the state machines take their kept steady step and the layer mixer keeps its weights.
    bool TakeSteadyPrepare(double deltaTime) override;
    void Release() override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    // The first pass writes the values of the clip curves that drive parameters into the parameters.
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    // Finds the float curves on the animator's own parameters (by name hash) among the bound clips.
    void Bind(const AnimationEvaluationConstant& constant) override;
    void Unbind() override;
    void RegisterUsers(UserList& users) override;
    Object* GetAsset() const override;
    // Each layer's tree takes the step with that layer's latest output, so a pose playable captures the layer's pose.
    void InputStep(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput* output) override;
    // Per layer the clips of the current state (unless interrupted) and of the next, by layer, state and clip weight.
    void CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight) override;
    // An interruption asked a layer's pose playable to capture the pose at the next input step.
    bool HasPoseToCapture() const;

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    // The memory and tree again from the same controller (its data changed).
    void Rebuild();
    // Gives every state's clip playables that hold a clip the controller's clip again (an override may have changed).
    void ReconnectOverrides();
    bool IsValid() const { return m_Values != nullptr; }
    const kinetra::ControllerConstant* GetConstant() const { return m_Constant; }
    kinetra::ValueArray* GetValues() const { return m_Values; }
    // The parameters, layer weights and state-machine memories; null without a valid controller.
    kinetra::ControllerMemory* GetMemory() const { return m_Memory; }

    // Parameters: a status of AnimatorParameterStatus bits.
    int32_t SetFloat(uint32_t id, float value);
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t GetBool(uint32_t id, bool& value) const;
    // The bool value of the index back to false, once a step's transition consumed its trigger.
    void ResetConsumedTrigger(uint32_t boolIndex);
    // Moves with every write that changes a parameter's bytes and with every state change asked for: while it
    // holds, a step reads the parameters and requests the last one read.
    uint32_t GetStepInputChangeCount() const { return m_StepInputChanges; }
    // -1 when no curve drives the parameter of that index.
    void SetParameterCurve(uint32_t parameterIndex, int32_t curve);
    int32_t GetParameterCurve(uint32_t parameterIndex) const;

    int GetLayerCount() const { return m_Constant != nullptr ? int(m_Constant->m_LayerCount) : 0; }
    // -1 when no layer has the name's hash.
    int GetLayerIndex(uint32_t nameHash) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetStateInfo(int layer, AnimatorStateKind kind) const;
    void GotoState(int layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                   float normalizedTransitionTime, bool fixedTime);
    const PendingStateChange* GetPendingStateChange(int layer) const;
    void ClearPendingStateChange(int layer);

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    // 0 nothing prepared, 1 a step with time was prepared, 2 the animator's first pass finished it.
    int GetMessageState() const { return m_MessageState; }
    void FinishStep();

    // The controller's state machine behaviours as this playable runs them: clones of
    // the controller's, or the controller's own when shared between animators; 0
    // for an entry that did not clone to a behaviour.
    const dynamic_array<int32_t>& GetBehaviourInstances() const { return m_BehaviourInstances; }
    bool HasBehaviourInstances() const { return !m_BehaviourInstances.empty(); }
    const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const;
    // The animator whose managed object the messages of the state machine step carry.
    void SetMessageAnimator(int32_t animatorInstanceID) { m_MessageAnimator = animatorInstanceID; }

    // IStateMachineBehaviourSender, for the state machine enter and exit messages of a step.
    bool IsGraphValid() const override { return IsValid(); }
    bool HasBehavioursToNotify() const override { return HasBehaviourInstances(); }
    bool AreMessagesSuppressed() const override { return m_MessageState == 0; }
    void SendStateMachineMessage(uint32_t stateID, int32_t layerIndex, uint32_t message) override;

    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    // Off, every prepare step sets the layer mixer's weights and blending again, not only after a change of the
    // layer weights or of the mixer's layers.
    static void SetKeptLayerWeightsAllowed(bool allowed);
    // The state-machine mixer of the state machine and motion set; null when there is none.
    AnimationStateMachineMixerPlayable* GetStateMachineMixer(uint32_t stateMachine, uint32_t motionSet) const;

    // What a steady prepare step reads of the playable lies from here on one line.
    // The evaluation's own record, made by createStateMachines.
    alignas(64) void* stateMachines = nullptr;
    // The evaluation's: the workspace of the one state machine whose kept steady step a prepare step may try, null
    // while none may be tried.
    kinetra::StateMachineWorkspace* steadyWorkspace = nullptr;

private:
    // The memory's parameter values.
    kinetra::ValueArray* m_Values = nullptr;
    RuntimeAnimatorController* m_Controller = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    HPlayable m_LayerMixerHandle = kNullPlayableHandle;
    // The playable change count at which the last prepare step found an input port: while the count holds, the
    // port is there (dropping one counts a change), and a steady prepare step need not look.
    uint32_t m_InputPortCountedAt = UINT32_MAX;
    uint32_t m_StepInputChanges = 0;
    // The count of every layer mixer's changes when the layer weights were last set or found held: while it
    // stands, no mixer changed. Held only while set.
    uint32_t m_AppliedAnyLayerChanges = 0;
    float m_Speed = 1.0f;
    int m_MessageState = 0;
    bool m_LayerWeightsApplied = false;
    // The layer mixer's change count when the layer weights were last set on it; held only while set.
    uint32_t m_AppliedLayerChanges = 0;

    void BuildMemory();
    void FreeMemory();
    void BuildTree();
    void DestroyTree();
    // Whether the layer mixer holds the weights and blending last set on it, unchanged since.
    bool LayerWeightsKept();
    void ApplyLayerWeights();
    // The state-machine mixer under the layer; null without one.
    AnimationStateMachineMixerPlayable* LayerStateMachineMixer(uint32_t layer) const;
    void ClearParameterCurves();
    void CreateBehaviourInstances();
    void DestroyBehaviourInstances();
    // The checks of a parameter operation in their order (controller, name,
    // curve for writes, type); the parameter only when all pass.
    int32_t ResolveParameter(uint32_t id, bool write, uint32_t type, uint32_t alsoType,
                             const kinetra::ValueConstant*& parameter) const;
    // Writes a parameter's value, counting the write when it changes the value's bytes.
    template<typename Value>
    void StoreValue(Value& slot, Value value);

    const kinetra::ControllerConstant* m_Constant = nullptr;
    kinetra::ControllerMemory* m_Memory = nullptr;
    // The memory's layer weights.
    float* m_LayerWeights = nullptr;
    PendingStateChange* m_PendingChanges = nullptr;
    int32_t* m_ParameterCurves = nullptr;
    // One mixer per motion set of each state machine, in state-machine order;
    // the first mixer of each state machine and one past its last.
    dynamic_array<AnimationStateMachineMixerPlayable*> m_StateMachineMixers{kMemAnimation};
    dynamic_array<uint32_t> m_FirstStateMachineMixer{kMemAnimation};
    bool m_MultiThreaded = true;
    dynamic_array<int32_t> m_BehaviourInstances{kMemAnimation};
    int32_t m_MessageAnimator = 0;
};
