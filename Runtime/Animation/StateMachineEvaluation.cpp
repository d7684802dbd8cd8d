/*
 * Advances a state machine by one step: it moves the states' normalized times, starts, interrupts
 * and ends transitions, and writes weights, clips and times into the mixers. Progress lives in the
 * memory between steps, while the output carries the step's messages and flags. A step first tries
 * the kept steady step, then a general step that may reuse the memo of the current state's
 * motions, and otherwise evaluates the blend trees. Both shortcuts hold only while their recorded
 * keys match, so code that rebinds clips or rewrites weights outside them has to invalidate them,
 * as BindCurrentState does.
 */
#include "Runtime/Animation/StateMachineEvaluation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/BlendTreeEvaluation.h"
#include "Runtime/Animation/Director/ParameterLookup.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

namespace kinetra
{
namespace
{
// A finite number divided by infinity is 0, so at zero speed the fixed times and transition steps
// divided by this duration add nothing.
constexpr float kEndlessDuration = std::numeric_limits<float>::infinity();

// Shared by all state machines. Both setters recompute the combined flag below, so the steady path
// has a single flag to test.
bool s_MotionsMemoAllowed = true;
bool s_KeptClipTargetsAllowed = true;
// Both of the above.
bool s_SteadyStepsAllowed = true;

// The memory fields of one slot.
struct SlotFields
{
    // These are references, so writes through a copy of the struct still reach the memory and the
    // output. The struct must not outlive either of them.
    float& previousTime;
    float& duration;
    float& speedModifier;
    uint32_t& messages;
};

SlotFields Fields(StateMachineMemory& memory, StateMachineOutput& output, StateSlot slot)
{
    if (slot == kCurrentStateSlot)
        return {memory.m_CurrentStatePreviousTime, memory.m_CurrentStateDuration, memory.m_CurrentStateSpeedModifier,
                output.m_CurrentStateMessages};
    return {memory.m_NextStatePreviousTime, memory.m_NextStateDuration, memory.m_NextStateSpeedModifier,
            output.m_NextStateMessages};
}

// The index is not checked here; callers keep it below a motion set count. A null result is normal
// and makes callers pass over that set.
StateMachineMixer* MachineMixer(const StateMachineOutput& output, uint32_t motionSet)
{
    return output.m_StateMachineMixers != nullptr ? output.m_StateMachineMixers[motionSet] : nullptr;
}

StateMixer* SlotMixer(const StateMachineOutput& output, uint32_t motionSet, StateSlot slot)
{
    StateMachineMixer* mixer = MachineMixer(output, motionSet);
    return mixer != nullptr ? mixer->GetStateMixer(slot == kCurrentStateSlot) : nullptr;
}

const StateConstant* SlotState(const StateMachineConstant& machine, const StateMachineMemory& memory, StateSlot slot)
{
    const uint32_t index = slot == kCurrentStateSlot ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
    // An index at or past the state count yields null, which callers take as an empty slot.
    return index < machine.m_StateConstantCount ? machine.m_StateConstantArray[index].Get() : nullptr;
}

float MotionSetWeight(const StateMachineInput& input, uint32_t motionSet)
{
    // Without a weight array the first motion set counts fully and the others not at all.
    if (input.m_MotionSetWeights == nullptr)
        return motionSet == 0 ? 1.0f : 0.0f;
    return input.m_MotionSetWeights[motionSet];
}

AnimationClip* SetClip(const AnimationSet* set, uint32_t clipIndex)
{
    return set != nullptr && clipIndex < set->clipCount ? set->clips[clipIndex].clip : nullptr;
}

float ClipLength(const AnimationClip& clip)
{
    // A clip without a muscle clip has length 0, so the times scaled by it come out as 0.
    const clip::ClipMuscleConstant* muscleClip = clip.GetMuscleClip();
    return muscleClip != nullptr ? muscleClip->m_StopTime - muscleClip->m_StartTime : 0.0f;
}

float DurationAtSpeed(float duration, float speed)
{
    // The length of one loop at this speed: 2 at speed 0.5 becomes 4, and at -0.5 as well, since
    // direction does not change the length.
    return speed == 0.0f ? kEndlessDuration : duration / std::fabs(speed);
}

// The motion sets the step handles: those of the memory that the mixers and the blend tree set both have.
uint32_t MotionSetCount(const StateMachineMemory& memory, const BlendTreeWorkspaceSet& blendTrees)
{
    return std::min(memory.m_MotionSetCount, blendTrees.m_MotionSetCount);
}

// The inputs besides the state, its mixer and the clip set that the current state's motion weights read.
struct ByteSpan
{
    // Borrowed memory: the bytes must stay valid until they have been compared or stored.
    const void* data;
    size_t size;
};
// Covers all parameter values, not just those the state reads, so a change to any of them makes
// the memo miss. This is coarse, but nothing has to track which parameters a blend tree uses.
std::array<ByteSpan, 4> MotionsMemoInputs(const StateMachineInput& input, uint32_t motionSets)
{
    const ValueArray* values = input.m_Values;
    if (values == nullptr)
        return {{{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {input.m_MotionSetWeights, motionSets * sizeof(float)}}};
    return {{{values->m_FloatValues.Get(), values->m_FloatCount * sizeof(float)},
             {values->m_IntValues.Get(), values->m_IntCount * sizeof(int32_t)},
             {values->m_BoolValues.Get(), values->m_BoolCount * sizeof(bool)},
             {input.m_MotionSetWeights, input.m_MotionSetWeights != nullptr ? motionSets * sizeof(float) : 0}}};
}

bool MotionsMemoInputsMatch(const uint8_t* stored, size_t storedSize, const std::array<ByteSpan, 4>& inputs)
{
    // The spans are compared back to back as raw bytes. Three floats, two ints, four one-byte
    // bools and one weight make a block of 12 + 8 + 4 + 4 = 28 bytes.
    size_t offset = 0;
    for (const ByteSpan& span : inputs)
    {
        if (span.size == 0)
            continue;
        if (offset + span.size > storedSize || std::memcmp(stored + offset, span.data, span.size) != 0)
            return false;
        offset += span.size;
    }
    // Bytes left over mean the inputs have shrunk since they were stored, which is a mismatch
    // although the compared bytes agreed.
    return offset == storedSize;
}

void StoreMotionsMemoInputs(std::vector<uint8_t>& stored, const std::array<ByteSpan, 4>& inputs)
{
    // Clearing a vector keeps its capacity, so storing inputs of the same size again needs no
    // allocation.
    stored.clear();
    for (const ByteSpan& span : inputs)
        if (span.size != 0)
            stored.insert(stored.end(), static_cast<const uint8_t*>(span.data),
                          static_cast<const uint8_t*>(span.data) + span.size);
}

// The current state's motions, or the memo's duration when nothing they read changed since it was kept
// (the mixer then still holds the weights and motions the memo was made with). While the memo's clip targets
// hold, the connections and so the current state mixer are the memo's.
float EvaluateCurrentStateMotions(const StateConstant& state, StateMachineOutput& output, StateMachineMemory& memory,
                                  BlendTreeWorkspaceSet& blendTrees, const ValueArrayConstant* parameters,
                                  const StateMachineInput& input, StateMotionsMemo& memo, bool targetsHold,
                                  bool& reused)
{
    const std::array<ByteSpan, 4> inputs = MotionsMemoInputs(input, MotionSetCount(memory, blendTrees));
    // While the targets hold, the memo's own mixer is used, so the mixer lookup is saved and the
    // comparison below passes by construction.
    const StateMixer* mixer = targetsHold ? static_cast<const StateMixer*>(memo.m_Mixer)
                                          : SlotMixer(output, 0, kCurrentStateSlot);
    // The generation makes the memo miss when a set keeps its address but its generation has
    // moved. A null set counts as generation 0.
    const uint64_t generation = input.m_AnimationSet != nullptr ? input.m_AnimationSet->generation : 0;
    if (memo.m_Valid && memo.m_StateIndex == memory.m_CurrentStateIndex && memo.m_Mixer == mixer &&
        memo.m_AnimationSet == input.m_AnimationSet && memo.m_AnimationSetGeneration == generation &&
        MotionsMemoInputsMatch(memo.m_Inputs.data(), memo.m_Inputs.size(), inputs))
    {
        reused = true;
        return memo.m_Duration;
    }
    reused = false;
    // These lists describe the evaluation being replaced. EvaluateState refills the clip inputs
    // and placeholders, and EvaluateStateMachine refills the weighted input counts when it finds
    // them empty. Without clearing, old entries would mix with the new ones, and stale counts
    // would be kept.
    memo.m_ClipInputs.clear();
    memo.m_Placeholders.clear();
    memo.m_WeightedInputs.clear();
    memo.m_TargetsTaken = false;
    memo.m_Duration = EvaluateStateMotions(state, output, memory, kCurrentStateSlot, blendTrees, parameters, input);
    memo.m_StateIndex = memory.m_CurrentStateIndex;
    // Stored together with the other keys only after the evaluation, so m_Valid is set on a
    // complete record.
    memo.m_Mixer = SlotMixer(output, 0, kCurrentStateSlot);
    memo.m_AnimationSet = input.m_AnimationSet;
    memo.m_AnimationSetGeneration = generation;
    StoreMotionsMemoInputs(memo.m_Inputs, inputs);
    memo.m_Valid = true;
    return memo.m_Duration;
}

// What every clip of a state shares in one step's time write.
struct ClipTimeWrite
{
    // References to objects of the running step, so this is built and used within one
    // EvaluateState call. The time is the state's normalized time, before scaling by a clip's
    // length.
    const StateConstant& state;
    const StateMachineMemory& memory;
    const SlotFields& fields;
    float time;
};

// A clip input's pair of time-parameter values, older first, after a step: the state's time parameter, when it
// has one and it moved, comes in after the last; without one the pair is marked unset.
void UpdateTimeParameterPair(float* pair, bool hasTimeParameter, float timeParameter)
{
    if (!hasTimeParameter)
    {
        // Only the first value is marked; the second keeps what it held.
        pair[0] = -1.0f;
    }
    else if (timeParameter != pair[0])
    {
        pair[0] = pair[1];
        pair[1] = timeParameter;
    }
}

// One weighted clip input's time; a time parameter, when the state has one, stands for the state's time.
StateClipTime ClipTime(const ClipTimeWrite& write, const AnimationClip& clip, float* timeParameters,
                       bool hasTimeParameter, float timeParameter)
{
    const float clipTime = hasTimeParameter ? timeParameter : write.time;
    if (timeParameters != nullptr)
        UpdateTimeParameterPair(timeParameters, hasTimeParameter, timeParameter);
    // Normalized time times length gives clip time: with length 2, a state moving from 0.70 to
    // 0.75 yields a previous time of 1.4 and a time of 1.5. With a time parameter of 0.25 the clip
    // time is 0.5, while m_NormalizedTime still reports the state's own 0.75.
    const float length = ClipLength(clip);
    StateClipTime clipState;
    clipState.m_FootIK = write.state.m_IKOnFeet;
    clipState.m_Time = clipTime * length;
    // The slot still holds the time of the last step here. Callers overwrite it only after the
    // clips have been written; done earlier, both times would be equal and the clip would see no
    // movement.
    clipState.m_PreviousTime = write.fields.previousTime * length;
    clipState.m_Memory = &write.memory;
    clipState.m_WriteDefaults = write.state.m_WriteDefaultValues;
    clipState.m_NormalizedTime = write.time;
    clipState.m_StateDuration = write.fields.duration;
    clipState.m_StateSpeed = write.state.m_Speed;
    clipState.m_SpeedModifier = write.fields.speedModifier;
    return clipState;
}

// The clip times of a step that reuses the memo, through the targets it took.
void WriteClipTimesThroughTargets(const StateMotionsMemo::ClipInput* clips, size_t count, const ClipTimeWrite& write,
                                  bool hasTimeParameter, float timeParameter)
{
    // Goes straight to each clip's target instead of through its mixer. Callers must know that all
    // targets were taken at the current connections version, since a target is not tested for
    // being set here.
    for (size_t i = 0; i < count; ++i)
    {
        const StateClipTimeTarget& target = clips[i].m_Target;
        const StateClipTime time =
            ClipTime(write, *clips[i].m_Clip, clips[i].m_TimeParameters, hasTimeParameter, timeParameter);
        if (target.clipPlayable != nullptr)
            target.clipPlayable->SetStateStep(time);
        else
            target.write(target.target, time);
    }
}

// What a step that reuses the memo does once the clip times are written: the placeholders it found, the slot's
// messages, the state's time.
void FinishReusedStep(const StateMotionsMemo::PlaceholderUse* placeholders, size_t count, const StateConstant& state,
                      const StateMachineInput& input, StateMachineOutput& output, SlotFields& fields, float time)
{
    for (size_t i = 0; i < count; ++i)
    {
        // A used placeholder has to be marked again in each step, even though its weight has not
        // changed.
        if (placeholders[i].m_Used)
            placeholders[i].m_Mixer->MarkPlaceholder();
        // Each pass overwrites the flag, so the last motion set decides, as in a full evaluation.
        output.m_PlaceholderUsed = placeholders[i].m_Used;
        // Set only while no message is recorded, so one written earlier in the step survives.
        // Without recorded placeholders no message is written at all.
        if (fields.messages == kNoStateMachineMessage)
            fields.messages = input.m_FirstEval == 1 ? kStateEnterMessages : kStateUpdateMessages;
    }
    fields.previousTime = time;
    output.m_IKOnFeet = output.m_IKOnFeet || state.m_IKOnFeet;
}

// Each memo clip input's time target, taken from its mixer at this connections version.
void TakeClipTargets(StateMotionsMemo& memo, uint32_t connectionsVersion)
{
    // All or nothing: one input without a target leaves m_TargetsTaken false, and later steps keep
    // writing through the mixers.
    bool taken = true;
    for (StateMotionsMemo::ClipInput& clip : memo.m_ClipInputs)
    {
        clip.m_Target = clip.m_Mixer->GetInputTimeTarget(clip.m_Input);
        taken = taken && clip.m_Target.IsSet();
    }
    memo.m_TargetsTaken = taken;
    memo.m_TargetsVersion = connectionsVersion;
}

// Saves the state being entered before a new transition can overwrite the next slot. It runs in
// each general step that begins in a transition, so the copy is ready whether or not an
// interruption follows.
void CopyNextToInterrupted(StateMachineMemory& memory)
{
    memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
    memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
    memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
}

void CompleteTransition(StateMachineOutput& output, StateMachineMemory& memory)
{
    // The order of the copies matters: current goes to exit first, then next goes to current. The
    // other way round, the exit fields would describe the state just entered.
    output.m_TransitionEnded = true;
    memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
    // This exit message is for the state now held in the exit fields, although the current slot is
    // about to receive the next state.
    output.m_CurrentStateMessages = kStateExitMessages;
    memory.m_InTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_TransitionOffset = 0.0f;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    // The mixers are finished at the start of the next general step, not here, so this step's
    // output still shows the blend at its final weights.
    memory.m_CleanAfterTransition = true;
}

// Starts the transition of an active goto-state request that names a state; false when none does.
bool StartRequestedTransition(const StateMachineConstant& machine, const StateMachineInput& input,
                              StateMachineOutput& output, StateMachineMemory& memory, bool wasInTransition)
{
    const GotoStateRequest* request = input.m_GotoStateRequest;
    // The request stays active when it names a state the machine does not have, because the flag
    // is cleared only after the lookup succeeds.
    if (!memory.m_ActiveGotoState || request == nullptr)
        return false;
    const int32_t state = FindStateIndex(machine, uint32_t(request->m_StateID));
    if (state < 0)
        return false;
    memory.m_ActiveGotoState = false;
    memory.m_InTransition = true;
    memory.m_InDynamicTransition = true;
    memory.m_NextStateIndex = uint32_t(state);
    // -1 in both fields means that no listed transition is running, so the index left by an
    // earlier one cannot be mistaken for this one.
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_TransitionDuration = request->m_TransitionDuration;
    memory.m_TransitionOffset = request->m_NormalizedTime;
    memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
    // The request may begin part-way: 0.25 here starts the blend a quarter of the way through,
    // before this step's share is added.
    memory.m_TransitionTime = request->m_NormalizedTransitionTime;
    memory.m_FixedTransition = request->m_FixedDuration;
    // Holds only the normalized part. EvaluateState adds the request's fixed time later, when the
    // state's duration is known.
    memory.m_NextStatePreviousTime = request->m_NormalizedTime;
    // A request that lands during a transition counts as an interruption, so the state being
    // entered gets its exit message and the blend is frozen.
    output.m_Interrupted = wasInTransition;
    output.m_NextStateMessages = kStateEnterMessages;
    return true;
}

// The transitions a pass of the step tries while transition active (or none) runs.
enum class PassList
{
    kAnyState,
    kCurrentState,
    kNextState,
};

PassList ListOfPass(uint32_t pass, const TransitionConstant* active)
{
    // Any-state transitions come first whatever the interruption source is. The source only
    // arranges the passes after that.
    if (pass == 0)
        return PassList::kAnyState;
    if (active == nullptr)
        return PassList::kCurrentState;
    switch (active->m_InterruptionSource)
    {
        // Sources 1 and 2 stay with one state's list. Source 3 tries the current state in pass 1
        // and then the next state; other values try them in the reverse order.
        case 1: return PassList::kCurrentState;
        case 2: return PassList::kNextState;
        case 3: return pass == 1 ? PassList::kCurrentState : PassList::kNextState;
        default: return pass == 1 ? PassList::kNextState : PassList::kCurrentState;
    }
}

void FadeMotionSets(const StateMachineOutput& output, StateMachineMemory& memory, uint32_t motionSets)
{
    // Progress can pass 1 in the last step, for example 0.9 + 0.3 = 1.2; capping it keeps the
    // weights between 0 and 1.
    const float t = std::min(memory.m_TransitionTime, 1.0f);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        StateMachineMixer* mixer = MachineMixer(output, i);
        if (mixer == nullptr)
            continue;
        const bool next = CountWeightedStateInputs(output, memory, i, kNextStateSlot) != 0;
        bool current = CountWeightedStateInputs(output, memory, i, kCurrentStateSlot) != 0;
        // A frozen state is counted as one weighted input, so the mixer is asked whether the
        // current side really had any when the interruption began.
        if (memory.m_InInterruptedTransition && mixer->CurrentHadNoWeightedInput())
            current = false;
        // A set that animates on one side only fades as a whole through its automatic weight
        // instead of inside the mixer. At t = 0.25, next only gives an automatic weight of 0.25
        // with mixer weights 0 and 1; current only gives 0.75 with 1 and 0. When both sides have
        // input, the automatic weight stays as the step set it and the mixer blends 0.75 with
        // 0.25.
        float& autoWeight = memory.m_MotionSetAutoWeightArray[i];
        float currentWeight = 1.0f - t;
        float nextWeight = t;
        if (next && !current)
        {
            autoWeight = t;
            currentWeight = 0.0f;
            nextWeight = 1.0f;
        }
        else if (!next && !current)
        {
            autoWeight = 0.0f;
        }
        else if (!next && current)
        {
            autoWeight = 1.0f - t;
            currentWeight = 1.0f;
            nextWeight = 0.0f;
        }
        mixer->SetInputWeight(0, currentWeight);
        mixer->SetInputWeight(1, nextWeight);
    }
}
}

float GetStateSpeed(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                    StateMachineMemory& memory, StateSlot slot)
{
    // The modifier is also stored in the slot's memory, where ClipTime and the steady step read
    // it. Calling this therefore changes the memory, even when only the speed is wanted.
    float modifier = 1.0f;
    if (state.m_SpeedParamID != 0)
        FindFloatParameter(parameters, input.m_Values, state.m_SpeedParamID, modifier);
    (slot == kCurrentStateSlot ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = modifier;
    // The sign of the state's speed is dropped here; EvaluateStateMotions passes the signed speed
    // on to the clips. Input speed 1, modifier 0.5 and state speed -2 give 1, so normalized time
    // still runs forward.
    return input.m_Speed * modifier * std::fabs(state.m_Speed);
}

namespace
{
// One step of the slot's state at its speed: the slot's fields, their duration set to the state's at that speed, and
// the normalized time the step adds.
struct StateAdvance
{
    SlotFields fields;
    float increment;
};

StateAdvance AdvanceState(const ValueArrayConstant* parameters, const StateConstant& state,
                          const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                          StateSlot slot, float duration)
{
    const float speed = GetStateSpeed(parameters, state, input, memory, slot);
    // The duration must not be 0. With a duration of 2, a speed of 0.5 and a delta of 0.1, the
    // increment is 0.5 * 0.1 / 2 = 0.025 and the slot's duration becomes 4.
    StateAdvance advance{Fields(memory, output, slot), speed * input.m_DeltaTime / duration};
    advance.fields.duration = DurationAtSpeed(duration, speed);
    return advance;
}

// The state's time parameter, where it has one that the parameters hold.
bool FindTimeParameter(const ValueArrayConstant* parameters, const StateConstant& state,
                       const StateMachineInput& input, float& value)
{
    return state.m_TimeParamID != 0 && FindFloatParameter(parameters, input.m_Values, state.m_TimeParamID, value);
}
}

// Runs the blend tree of each motion set, copies the leaf weights and motions into the slot's
// mixers and returns the blended duration at speed 1. It writes no times: those depend on the
// returned duration and are set by EvaluateState.
float EvaluateStateMotions(const StateConstant& state, StateMachineOutput& output, StateMachineMemory& memory,
                           StateSlot slot, BlendTreeWorkspaceSet& blendTrees, const ValueArrayConstant* parameters,
                           const StateMachineInput& input)
{
    bool mirror = state.m_Mirror;
    if (state.m_MirrorParamID != 0)
        FindBoolParameter(parameters, input.m_Values, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        FindFloatParameter(parameters, input.m_Values, state.m_CycleOffsetParamID, cycleOffset);

    float duration = 0.0f;
    // A state without motion sets has duration 0; EvaluateState replaces that before dividing by
    // it.
    if (state.m_BlendTreeConstantIndexCount == 0)
        return duration;
    cycleOffset = std::min(std::max(cycleOffset, 0.0f), 1.0f);
    // The mirrored state plays half a cycle later. Only the state's own mirror flag counts here,
    // not that of a leaf.
    const float mirrorOffset = mirror ? 0.5f : 0.0f;
    const uint32_t motionSets = MotionSetCount(memory, blendTrees);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        StateMixer* mixer = SlotMixer(output, i, slot);
        const uint32_t inputCount = mixer != nullptr ? mixer->GetInputCount() : 0;
        // The tree reports only its active leaves, so the weights are zeroed first; otherwise an
        // input that has faded out would keep its last weight. This also silences a set that has
        // no tree.
        for (uint32_t j = 0; j < inputCount; ++j)
            mixer->SetInputWeight(j, 0.0f);
        const BlendTreeConstant* tree = GetStateBlendTree(state, i);
        if (tree == nullptr)
            continue;

        BlendTreeInput& treeInput = *blendTrees.m_Inputs[i];
        BlendTreeOutput& treeOutput = *blendTrees.m_Outputs[i];
        treeInput.m_ParameterConstant = parameters;
        treeInput.m_ParameterValues = input.m_Values;
        EvaluateBlendTree(*tree, treeInput, treeOutput, *blendTrees.m_Workspaces[i], input.m_AnimationSet);

        for (uint32_t k = 0; k < treeOutput.m_MaxBlendCount; ++k)
        {
            const BlendTreeLeafOutput& leaf = treeOutput.m_OutputBlendArray[k];
            // The first leaf with clip index -1 ends the list; the entries behind it are not read.
            if (leaf.m_ClipIndex == -1)
                break;
            // The placeholder is the last input; a leaf never lands on it.
            if (leaf.m_LeafIndex < 0 || uint32_t(leaf.m_LeafIndex) + 1 >= inputCount)
                continue;
            const uint32_t leafInput = uint32_t(leaf.m_LeafIndex);
            mixer->SetInputWeight(leafInput, leaf.m_BlendValue);
            StateClipMotion motion;
            motion.m_Speed = state.m_Speed * leaf.m_TimeScale;
            // Two mirrors cancel out: a mirrored leaf in a mirrored state plays unmirrored.
            motion.m_Mirror = mirror != leaf.m_Mirror;
            // The parts add up without wrapping: a mirrored state with offset 0.25 and a leaf
            // offset of 0.1 give 0.85, and larger sums may pass 1.
            motion.m_CycleOffset = mirrorOffset + cycleOffset + leaf.m_CycleOffset;
            motion.m_NameID = state.m_NameID;
            motion.m_PathID = state.m_PathID;
            motion.m_FullPathID = state.m_FullPathID;
            motion.m_TagID = state.m_TagID;
            motion.m_Loop = state.m_Loop;
            mixer->SetInputMotion(leafInput, motion);
        }

        // A later motion set with a tree hides this one's duration by its weight.
        float visible = 1.0f;
        // Walks from the last set down to i + 1. With weights 1 and 0.25 and trees in both sets,
        // set 0 keeps 1 - 1 * 0.25 = 0.75.
        for (uint32_t j = state.m_BlendTreeConstantIndexCount; j-- > i + 1;)
            if (GetStateBlendTree(state, j) != nullptr)
                visible -= visible * MotionSetWeight(input, j);
        // With the same weights and durations 2 and 4, set 0 adds 0.75 * 2 * 1 = 1.5 and set 1
        // adds 1 * 4 * 0.25 = 1, so the state lasts 2.5.
        duration += visible * treeOutput.m_BlendedDuration * MotionSetWeight(input, i);
    }
    return duration;
}

// Evaluates one slot in order: motions first for the duration, then speed and time, then the times
// of the weighted clips. Pass a memo only for the current slot, because the memo path evaluates
// that slot whatever the slot argument says.
void EvaluateState(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                   StateMachineOutput& output, StateMachineMemory& memory, StateSlot slot,
                   BlendTreeWorkspaceSet& blendTrees, bool dynamicStart, StateMotionsMemo* motionsMemo,
                   bool targetsHold)
{
    bool reused = false;
    float duration = motionsMemo != nullptr ? EvaluateCurrentStateMotions(state, output, memory, blendTrees, parameters,
                                                                          input, *motionsMemo, targetsHold, reused)
                                            : EvaluateStateMotions(state, output, memory, slot, blendTrees, parameters, input);
    // A state without motion gets a loop of length 1, which avoids a division by zero below and
    // still lets its time advance.
    if (duration == 0.0f)
        duration = 1.0f;
    // Kept before the speed is applied, so that a later step can apply the speed of that step.
    if (slot == kNextStateSlot)
        memory.m_NextStateBaseDuration = duration;

    const StateAdvance advance = AdvanceState(parameters, state, input, output, memory, slot, duration);
    SlotFields fields = advance.fields;
    const float increment = advance.increment;

    GotoStateRequest* request = input.m_GotoStateRequest;
    float time;
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // A request without a state ID is a seek within this state. Normalized time 0.5 and a
        // fixed time of 1 at duration 4 give 0.5 + 0.25 = 0.75.
        time = request->m_NormalizedTime + request->m_FixedTime / fields.duration;
        // Places the previous time one increment behind the target, so the clips see an ordinary
        // step rather than a jump from the old position.
        fields.previousTime = time - increment;
        memory.m_ActiveGotoState = false;
        request->m_FixedTime = 0.0f;
    }
    else if (dynamicStart && request != nullptr)
    {
        // The first step of a requested transition starts at the time StartRequestedTransition
        // stored, plus the fixed part. That part is then zeroed so it is applied once.
        time = memory.m_NextStatePreviousTime + request->m_FixedTime / fields.duration;
        fields.previousTime = time - increment;
        request->m_FixedTime = 0.0f;
    }
    else
    {
        time = fields.previousTime + increment;
    }

    float timeParameter = 0.0f;
    const bool hasTimeParameter = FindTimeParameter(parameters, state, input, timeParameter);
    const ClipTimeWrite write{state, memory, fields, time};
    if (reused)
    {
        // The weights, clips and parameters are the memo's: only the times move.
        if (targetsHold)
        {
            WriteClipTimesThroughTargets(motionsMemo->m_ClipInputs.data(), motionsMemo->m_ClipInputs.size(), write,
                                         hasTimeParameter, timeParameter);
        }
        else
        {
            // The memo is good but its targets are not, so the times go through the mixers once
            // more and the targets are taken again for the next step.
            for (const StateMotionsMemo::ClipInput& clip : motionsMemo->m_ClipInputs)
                clip.m_Mixer->SetInputTime(clip.m_Input, ClipTime(write, *clip.m_Clip, clip.m_TimeParameters,
                                                                  hasTimeParameter, timeParameter));
            TakeClipTargets(*motionsMemo, input.m_ConnectionsVersion);
        }
        FinishReusedStep(motionsMemo->m_Placeholders.data(), motionsMemo->m_Placeholders.size(), state, input, output,
                         fields, time);
        // Weights and placeholders are left untouched; the mixers still hold what the memo's
        // evaluation wrote.
        return;
    }

    // Sets beyond the state's own tree list are left out, so a state without any records no
    // message and no placeholder here.
    const uint32_t motionSets = std::min(MotionSetCount(memory, blendTrees), state.m_BlendTreeConstantIndexCount);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        StateMixer* mixer = SlotMixer(output, i, slot);
        if (mixer == nullptr || mixer->GetInputCount() == 0)
            continue;
        // The last input is the placeholder. The zero test above keeps this subtraction from
        // wrapping around.
        const uint32_t placeholder = mixer->GetInputCount() - 1;
        const BlendTreeConstant* tree = GetStateBlendTree(state, i);
        bool weighted = false;
        for (uint32_t j = 0; tree != nullptr && j < placeholder; ++j)
        {
            const float weight = mixer->GetInputWeight(j);
            const AnimationClip* clip = mixer->GetInputClip(j);
            // Inputs without weight or clip get no time and no memo entry, so reused steps skip
            // them too.
            if (weight == 0.0f || clip == nullptr)
                continue;
            weighted = weighted || weight > 0.0f;
            float* pair = mixer->GetInputTimeParameters(j);
            mixer->SetInputTime(j, ClipTime(write, *clip, pair, hasTimeParameter, timeParameter));
            if (motionsMemo != nullptr)
                motionsMemo->m_ClipInputs.push_back({mixer, j, clip, pair, {}});
        }
        // The placeholder gets full weight when the set has no weighted clip and the state does
        // not write default values. Either a positively weighted clip or m_WriteDefaultValues
        // keeps it at 0.
        const bool placeholderUsed = !((tree != nullptr && weighted) || state.m_WriteDefaultValues);
        mixer->SetInputWeight(placeholder, placeholderUsed ? 1.0f : 0.0f);
        if (placeholderUsed)
            mixer->MarkPlaceholder();
        // One flag serves all sets, so the last set handled here decides its value.
        output.m_PlaceholderUsed = placeholderUsed;
        if (motionsMemo != nullptr)
            motionsMemo->m_Placeholders.push_back({mixer, placeholderUsed});
        if (fields.messages == kNoStateMachineMessage)
            fields.messages = input.m_FirstEval == 1 ? kStateEnterMessages : kStateUpdateMessages;
    }
    if (motionsMemo != nullptr)
        TakeClipTargets(*motionsMemo, input.m_ConnectionsVersion);
    // Written after the clip times, which read the old value through the slot's reference. This is
    // the step that makes the new time permanent.
    fields.previousTime = time;
    output.m_IKOnFeet = output.m_IKOnFeet || state.m_IKOnFeet;
}

void BindStateClips(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                    const StateMachineMemory& memory, StateSlot slot)
{
    const StateConstant* state = SlotState(machine, memory, slot);
    if (state == nullptr)
        return;
    for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(*state, i);
        StateMixer* mixer = SlotMixer(output, i, slot);
        if (tree == nullptr || mixer == nullptr || mixer->GetInputCount() == 0)
            continue;
        // An input count of 0 was ruled out above, so this cannot wrap; the placeholder input
        // never receives a clip here.
        const uint32_t placeholder = mixer->GetInputCount() - 1;
        uint32_t leafInput = 0;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            const uint32_t clipID = tree->m_NodeArray[n]->m_ClipID;
            // Nodes without a clip use up no input. Clip IDs none, 4, none, 7 put clip 4 on input
            // 0 and clip 7 on input 1.
            if (clipID == kNoClipID)
                continue;
            // Surplus leaves are counted but not bound.
            if (leafInput < placeholder)
                mixer->SetInputClip(leafInput, SetClip(input.m_AnimationSet, clipID));
            ++leafInput;
        }
        // Clears the clips a previous state with more leaves had bound, so they cannot play on in
        // this one.
        for (; leafInput < placeholder; ++leafInput)
            mixer->SetInputClip(leafInput, nullptr);
    }
}

void CleanAfterTransition(const StateMachineConstant&, StateMachineOutput& output, StateMachineMemory& memory)
{
    // Completes in the mixers what CompleteTransition did in the memory. The interruption flag
    // also falls only here, so a frozen blend keeps counting as input until the mixers are done
    // with it.
    for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
        if (StateMachineMixer* mixer = MachineMixer(output, i))
            mixer->FinishTransition();
    memory.m_CleanAfterTransition = false;
    memory.m_InInterruptedTransition = false;
}

uint32_t CountWeightedStateInputs(const StateMachineOutput& output, const StateMachineMemory& memory,
                                  uint32_t motionSet, StateSlot slot)
{
    // During an interruption the current side is a frozen blend rather than a state's clips, so it
    // counts as one weighted input without asking the state mixer.
    if (slot == kCurrentStateSlot && memory.m_InInterruptedTransition)
        return 1;
    const StateMixer* mixer = SlotMixer(output, motionSet, slot);
    return mixer != nullptr ? mixer->CountWeightedInputs() : 0;
}

void BindCurrentState(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                      StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const StateConstant* state = SlotState(machine, memory, kCurrentStateSlot);
    if (state == nullptr || workspace.m_BlendTreeSet == nullptr)
        return;
    BindStateClips(machine, input, output, memory, kCurrentStateSlot);
    // The rebinding and the evaluation below run without the memo and change clips and weights, so
    // both shortcuts have to be dropped. Kept, they could replay clip inputs that no longer apply.
    workspace.m_MotionsMemo.m_Valid = false;
    workspace.m_SteadyStep.m_Valid = false;
    EvaluateState(workspace.m_ParameterConstant, *state, input, output, memory, kCurrentStateSlot,
                  *workspace.m_BlendTreeSet, false);
    // Has to follow EvaluateState, which sets the weights being counted.
    for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
        memory.m_MotionSetAutoWeightArray[i] = CountWeightedStateInputs(output, memory, i, kCurrentStateSlot) != 0 ? 1.0f : 0.0f;
}

namespace
{
// What the general step first resets in the output.
void ResetStepOutput(StateMachineOutput& output)
{
    output.m_Interrupted = false;
    output.m_TransitionEnded = false;
    output.m_IKOnFeet = false;
    output.m_CurrentStateMessages = kNoStateMachineMessage;
    output.m_NextStateMessages = kNoStateMachineMessage;
    output.m_LeftStateMessages = kNoStateMachineMessage;
}

// The memory's and the input's part of a steady step: no transition running, no clean-up, rebind or goto-state
// request, past the first step. Between steps only a goto-state request, which moves the values version, changes
// the memory.
bool IsMemorySteady(const StateMachineInput& input, const StateMachineMemory& memory)
{
    // Any one of these conditions would make the next step do more than move time, which a steady
    // step cannot do.
    return !memory.m_InTransition && !memory.m_InInterruptedTransition && !memory.m_ActiveGotoState &&
           !memory.m_CleanAfterTransition && !memory.m_ResetPlayableGraph && memory.m_TransitionIndex < 0 &&
           input.m_FirstEval == 0;
}

// Whether the step's output and automatic weights are what a steady step of the memo would leave: the output
// reset, the current state's messages and placeholder use as a reused memo reports them, the weights from the
// memo's weighted inputs. Only steps write them, so that a steady step after such a one need not.
bool StepLeftSteadyOutput(const StateConstant& state, const StateMotionsMemo& memo, const StateMachineOutput& output,
                          const StateMachineMemory& memory)
{
    // The memo lists one placeholder per motion set that had a mixer with inputs. With none,
    // EvaluateState wrote no message, so none is expected.
    const bool wroteStateMixers = !memo.m_Placeholders.empty();
    if (output.m_Interrupted || output.m_TransitionEnded || output.m_IKOnFeet != state.m_IKOnFeet ||
        output.m_CurrentStateMessages != (wroteStateMixers ? kStateUpdateMessages : kNoStateMachineMessage) ||
        output.m_NextStateMessages != kNoStateMachineMessage || output.m_LeftStateMessages != kNoStateMachineMessage ||
        (wroteStateMixers && output.m_PlaceholderUsed))
        return false;
    // Indexes the memo's counts by motion set, so the caller first checks that there is one count
    // per set.
    for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
        if (std::bit_cast<uint32_t>(memory.m_MotionSetAutoWeightArray[i]) !=
            std::bit_cast<uint32_t>(memo.m_WeightedInputs[i] != 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// The steady step the memo allows after a general step, when it fits the record; none otherwise. A later step
// that finds its keys (state, connections, clip set, values version, motion set weights) writes what a step
// reusing the memo through its targets writes, and the rest of the general step would change nothing: the state
// has no transition to try, and what the kept time parameter, duration and clip inputs were found from stays while
// the keys hold.
void KeepSteadyStep(const StateMachineConstant& machine, const StateMachineInput& input,
                    const StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    SteadyStateStep& kept = workspace.m_SteadyStep;
    const StateMotionsMemo& memo = workspace.m_MotionsMemo;
    const uint32_t motionSets = memory.m_MotionSetCount;
    // Cleared before the tests, so each early return leaves no steady step behind.
    kept.m_Valid = false;
    // Any-state transitions must be tried in each step, and a first motion set without weighted
    // input makes each step rebind its clips; both rule out a steady step. The upper limits
    // protect the record's fixed-size arrays.
    if (!s_SteadyStepsAllowed || !input.m_ValuesCounted || !IsMemorySteady(input, memory) || !memo.m_Valid ||
        !memo.m_TargetsTaken || memo.m_TargetsVersion != input.m_ConnectionsVersion ||
        memo.m_StateIndex != memory.m_CurrentStateIndex || memo.m_StateIndex >= machine.m_StateConstantCount ||
        workspace.m_BlendTreeSet == nullptr || machine.m_AnyStateTransitionConstantCount != 0 || motionSets == 0 ||
        motionSets > SteadyStateStep::kMostMotionSets || memo.m_WeightedInputs.size() != motionSets ||
        memo.m_WeightedInputs[0] == 0 || memo.m_ClipInputs.size() > SteadyStateStep::kMostClipInputs)
        return;
    const StateConstant& state = *machine.m_StateConstantArray[memo.m_StateIndex];
    if (state.m_TransitionConstantCount != 0 || !StepLeftSteadyOutput(state, memo, output, memory))
        return;
    // A used placeholder must be marked in each step, and a steady step does not do that.
    for (const StateMotionsMemo::PlaceholderUse& placeholder : memo.m_Placeholders)
        if (placeholder.m_Used)
            return;
    kept.m_ClipCount = 0;
    for (const StateMotionsMemo::ClipInput& clip : memo.m_ClipInputs)
    {
        // The steady step calls the clip playable directly, so an input reached through a write
        // function does not qualify.
        if (clip.m_Target.clipPlayable == nullptr)
            return;
        kept.m_Clips[kept.m_ClipCount++] = {clip.m_Target.clipPlayable, clip.m_Clip, clip.m_TimeParameters};
    }
    // The record points into the memory instead of copying it, so the memory must stay in place
    // for as long as the record is valid.
    kept.m_Memory = &memory;
    kept.m_StateIndex = memo.m_StateIndex;
    kept.m_ConnectionsVersion = memo.m_TargetsVersion;
    // One version number stands in for all parameter values. While it is unchanged, the speed
    // modifier and the time parameter saved below need no new lookup.
    kept.m_ValuesVersion = input.m_ValuesVersion;
    kept.m_AnimationSet = memo.m_AnimationSet;
    kept.m_AnimationSetGeneration = memo.m_AnimationSetGeneration;
    kept.m_StateSpeedMagnitude = std::fabs(state.m_Speed);
    // The same replacement of 0 by 1 as in EvaluateState, so both paths advance by equal
    // increments.
    kept.m_Duration = memo.m_Duration == 0.0f ? 1.0f : memo.m_Duration;
    kept.m_SpeedModifier = memory.m_CurrentStateSpeedModifier;
    kept.m_TimeParameter = 0.0f;
    kept.m_HasTimeParameter = FindTimeParameter(workspace.m_ParameterConstant, state, input, kept.m_TimeParameter);
    kept.m_HasMotionSetWeights = input.m_MotionSetWeights != nullptr;
    // Only weights that a full evaluation would read become keys. Missing weights are recorded
    // separately, because null and an array of particular values are different keys.
    kept.m_WeightCount = kept.m_HasMotionSetWeights ? MotionSetCount(memory, *workspace.m_BlendTreeSet) : 0;
    for (uint32_t i = 0; i < kept.m_WeightCount; ++i)
        kept.m_MotionSetWeightBits[i] = std::bit_cast<uint32_t>(input.m_MotionSetWeights[i]);
    kept.m_Valid = true;
}

// Whether the keys of the kept steady step hold for this step.
bool SteadyStepKeysHold(const SteadyStateStep& kept, const AnimationSet* animationSet, const float* motionSetWeights,
                        uint32_t connectionsVersion, uint32_t valuesVersion)
{
    // Kept only where the values version is counted, as the one caller of the workspace counts it.
    if (!kept.m_Valid || kept.m_ValuesVersion != valuesVersion || kept.m_ConnectionsVersion != connectionsVersion ||
        kept.m_StateIndex != kept.m_Memory->m_CurrentStateIndex || kept.m_AnimationSet != animationSet ||
        kept.m_HasMotionSetWeights != (motionSetWeights != nullptr) || !s_SteadyStepsAllowed)
        return false;
    // Read only after the pointer has matched, and only for a set that exists.
    if (animationSet != nullptr && animationSet->generation != kept.m_AnimationSetGeneration)
        return false;
    // Comparing bits lets an unchanged NaN match, while 0 against -0 counts as a change and just
    // costs a general step.
    for (uint32_t i = 0; i < kept.m_WeightCount; ++i)
        if (std::bit_cast<uint32_t>(motionSetWeights[i]) != kept.m_MotionSetWeightBits[i])
            return false;
    return true;
}
}

// Performs a whole step from the kept record when its keys hold: it moves the state's time and the
// clips' times and touches neither weights nor output. On false nothing has been written, so the
// caller can go on with a general step.
bool TakeKeptSteadyStep(StateMachineWorkspace& workspace, float deltaTime, float inputSpeed,
                        const AnimationSet* animationSet, const float* motionSetWeights, uint32_t connectionsVersion,
                        uint32_t valuesVersion)
{
    const SteadyStateStep& kept = workspace.m_SteadyStep;
    if (!SteadyStepKeysHold(kept, animationSet, motionSetWeights, connectionsVersion, valuesVersion))
        return false;
    StateMachineMemory& memory = *kept.m_Memory;
    // AdvanceState's step at the speed modifier the keeping step left, then each clip's time as ClipTime gives it.
    const float speed = inputSpeed * kept.m_SpeedModifier * kept.m_StateSpeedMagnitude;
    // With input speed, modifier and state speed all 1, a delta of 0.1 and a duration of 2 add
    // 0.05: a state at 0.50 moves to 0.55. A clip of length 2 then goes from 1.0 to 1.1.
    const float increment = speed * deltaTime / kept.m_Duration;
    const float duration = DurationAtSpeed(kept.m_Duration, speed);
    memory.m_CurrentStateDuration = duration;
    // Read before the memory is updated at the end, since the clips need both ends of the step.
    const float previousTime = memory.m_CurrentStatePreviousTime;
    const float time = previousTime + increment;
    const bool hasTimeParameter = kept.m_HasTimeParameter;
    const float timeParameter = kept.m_TimeParameter;
    // The time parameter replaces the state's time for the clips only; the state's own time still
    // advances and is stored below.
    const float clipTime = hasTimeParameter ? timeParameter : time;
    const SteadyStateStep::Clip* clips = kept.m_Clips;
    const SteadyStateStep::Clip* const end = clips + kept.m_ClipCount;
    for (const SteadyStateStep::Clip* clip = clips; clip != end; ++clip)
    {
        // Without a time parameter the pair stays marked unset, as the keeping step left it.
        if (hasTimeParameter && clip->m_TimeParameters != nullptr)
            UpdateTimeParameterPair(clip->m_TimeParameters, true, timeParameter);
        const float length = ClipLength(*clip->m_Clip);
        clip->m_Playable->SetSteadyStateStep(previousTime * length, clipTime * length, time, duration);
    }
    memory.m_CurrentStatePreviousTime = time;
    return true;
}

void SetStateMotionsMemoAllowed(bool allowed)
{
    s_MotionsMemoAllowed = allowed;
    // Switching the memo off also stops steady steps, even those already kept, because the key
    // test reads this flag.
    s_SteadyStepsAllowed = s_MotionsMemoAllowed && s_KeptClipTargetsAllowed;
}

void SetKeptClipTargetsAllowed(bool allowed)
{
    s_KeptClipTargetsAllowed = allowed;
    s_SteadyStepsAllowed = s_MotionsMemoAllowed && s_KeptClipTargetsAllowed;
}

// One step in order: try the kept step, clean up after a finished transition, advance the current
// state, start or interrupt transitions, then advance the next state and fade. Transition tests
// come after the current state has moved, so they see this step's time. The early returns leave
// the steady step invalid; KeepSteadyStep sets it again at the end of a suitable step.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // The record belongs to one memory. Comparing addresses first keeps a workspace used with
    // another memory from advancing the wrong one.
    if (workspace.m_SteadyStep.m_Memory == &memory &&
        TakeKeptSteadyStep(workspace, input.m_DeltaTime, input.m_Speed, input.m_AnimationSet, input.m_MotionSetWeights,
                           input.m_ConnectionsVersion, input.m_ValuesVersion))
        return;
    workspace.m_SteadyStep.m_Valid = false;
    // Reset ahead of the early returns below, which skip the full reset of the output.
    output.m_Interrupted = false;
    if (machine.m_StateConstantCount == 0)
    {
        // A machine without states contributes nothing. The smaller count keeps the loop inside
        // the memory's array.
        for (uint32_t i = 0; i < std::min(machine.m_MotionSetCount, memory.m_MotionSetCount); ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0.0f;
        return;
    }
    const StateConstant* current = SlotState(machine, memory, kCurrentStateSlot);
    if (current == nullptr || workspace.m_BlendTreeSet == nullptr)
        return;
    BlendTreeWorkspaceSet& blendTrees = *workspace.m_BlendTreeSet;
    const ValueArrayConstant* parameters = workspace.m_ParameterConstant;
    const uint32_t motionSets = memory.m_MotionSetCount;

    ResetStepOutput(output);
    const float scaledDelta = input.m_DeltaTime * input.m_Speed;

    // The memo holds only across steps in one state with no transition, clean-up, rebind or goto-state request.
    bool steadyState = s_MotionsMemoAllowed && !memory.m_InTransition && !memory.m_InInterruptedTransition && !memory.m_ActiveGotoState &&
                       input.m_FirstEval == 0;
    if (memory.m_CleanAfterTransition)
    {
        // Left over from the step that ended the transition. steadyState was computed without
        // looking at this flag, so it is cleared here as well.
        CleanAfterTransition(machine, output, memory);
        current = SlotState(machine, memory, kCurrentStateSlot);
        steadyState = false;
    }
    // Steady steps since the memo was made left its state mixers' weights, and the state machine mixers at 1 and 0.
    StateMotionsMemo& memo = workspace.m_MotionsMemo;
    // Targets bypass the mixers, so they may be used only at the connections version they were
    // taken at.
    const bool targetsHold = steadyState && s_KeptClipTargetsAllowed && memo.m_Valid && memo.m_TargetsTaken &&
                             memo.m_TargetsVersion == input.m_ConnectionsVersion;
    // When this holds, the kept counts replace a walk over the mixer's inputs. The size test
    // matters because the counts are cleared with each new evaluation and filled only later in the
    // step.
    const bool weightsKept = steadyState && memo.m_Valid && memo.m_StateIndex == memory.m_CurrentStateIndex &&
                             memo.m_WeightedInputs.size() == motionSets &&
                             (targetsHold || memo.m_Mixer == SlotMixer(output, 0, kCurrentStateSlot));
    const uint32_t weightedInputs =
        weightsKept ? memo.m_WeightedInputs[0] : CountWeightedStateInputs(output, memory, 0, kCurrentStateSlot);
    // No weighted input in the first set, or a reset graph, calls for binding the clips again.
    // That changes the mixers, so the memo is given up too. During an interruption the current
    // side is frozen and must not be rebound.
    if (weightedInputs == 0 || (memory.m_ResetPlayableGraph && !memory.m_InInterruptedTransition))
    {
        BindStateClips(machine, input, output, memory, kCurrentStateSlot);
        steadyState = false;
    }
    if (!steadyState)
        memo.m_Valid = false;
    // Full weight on the current state is the starting point; FadeMotionSets changes it later if a
    // transition runs. The writes are skipped when the last steps left these values in place.
    if (!weightsKept || !steadyState)
        for (uint32_t i = 0; i < motionSets; ++i)
            if (StateMachineMixer* mixer = MachineMixer(output, i))
            {
                mixer->SetInputWeight(0, 1.0f);
                mixer->SetInputWeight(1, 0.0f);
            }

    // The current state advances unless an interruption froze it.
    const float startTime = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition)
    {
        EvaluateState(parameters, *current, input, output, memory, kCurrentStateSlot, blendTrees, false,
                      steadyState ? &memo : nullptr, targetsHold);
    }
    else
    {
        memory.m_CurrentStateDuration = DurationAtSpeed(
            memory.m_NextStateBaseDuration, GetStateSpeed(parameters, *current, input, memory, kCurrentStateSlot));
        // A frozen state still reports an update, although its time stands still.
        output.m_CurrentStateMessages = kStateUpdateMessages;
    }

    TransitionInput transitionInput;
    transitionInput.m_Values = input.m_Values;
    TransitionOutput transitionOutput;
    ConditionContext context;
    context.m_ParameterConstant = parameters;
    // Read before a request or a transition below can set the flag; afterwards an interruption
    // would look the same as a fresh start.
    const bool wasInTransition = memory.m_InTransition;
    if (wasInTransition)
        CopyNextToInterrupted(memory);
    // Empty means the memo was just made, so the counts are taken now that EvaluateState has set
    // the weights.
    if (steadyState && memo.m_WeightedInputs.empty())
        for (uint32_t i = 0; i < motionSets; ++i)
            memo.m_WeightedInputs.push_back(CountWeightedStateInputs(output, memory, i, kCurrentStateSlot));
    // Provisional values, 1 for each set in which the current state has weighted input.
    // FadeMotionSets may replace them if a transition runs.
    for (uint32_t i = 0; i < motionSets; ++i)
        memory.m_MotionSetAutoWeightArray[i] =
            (steadyState ? memo.m_WeightedInputs[i] : CountWeightedStateInputs(output, memory, i, kCurrentStateSlot)) != 0
                ? 1.0f
                : 0.0f;

    const bool requestStarted = StartRequestedTransition(machine, input, output, memory, wasInTransition);

    // Transition passes, in the order the running transition's interruption source sets.
    const TransitionConstant* active = GetActiveTransition(machine, memory);
    // With no listed transition running there are two passes: any-state transitions, then those of
    // the current state.
    const uint32_t passCount = active == nullptr ? 2 : GetInterruptionPassCount(active->m_InterruptionSource);
    // Tells whose list the running transition came from; the ordered interruption below needs this
    // to know which part of that list ranks ahead of it.
    const int32_t kind = memory.m_TransitionSourceStateIndex == -1 ? kTransitionFromAnyState
                         : uint32_t(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex
                             ? kTransitionFromCurrentState
                             : kTransitionFromOtherState;
    const int32_t interruptionPass = active != nullptr ? GetInterruptionPass(active->m_InterruptionSource, kind) : -1;
    const bool ordered = wasInTransition && active != nullptr && active->m_OrderedInterruption;
    bool transitionStarted = requestStarted;
    // A transition started by a request is not interrupted by listed transitions, only by another
    // request.
    if (!requestStarted && !memory.m_InDynamicTransition)
    {
        for (uint32_t pass = 0; pass < passCount; ++pass)
        {
            const PassList list = ListOfPass(pass, active);
            const TransitionArray* transitions;
            uint32_t count;
            int32_t source;
            if (list == PassList::kAnyState)
            {
                transitions = &machine.m_AnyStateTransitionConstantArray;
                count = machine.m_AnyStateTransitionConstantCount;
                source = -1;
            }
            else
            {
                const StateSlot slot = list == PassList::kNextState ? kNextStateSlot : kCurrentStateSlot;
                const StateConstant* state = SlotState(machine, memory, slot);
                if (state == nullptr)
                    continue;
                transitions = &state->m_TransitionConstantArray;
                count = state->m_TransitionConstantCount;
                source = int32_t(slot == kNextStateSlot ? memory.m_NextStateIndex : memory.m_CurrentStateIndex);
            }
            // Ordered interruption lets only higher-ranked transitions in. Passes after the
            // running transition's own are emptied, and within its own pass only the entries
            // before it are tried: at index 2 of 5 these are entries 0 and 1.
            if (ordered)
            {
                // Unsigned: no limit for -1.
                if (pass > uint32_t(interruptionPass))
                    count = 0;
                else if (pass == uint32_t(interruptionPass) && kind != kTransitionFromOtherState)
                    count = std::min(count, uint32_t(std::max(memory.m_TransitionIndex, 0)));
            }
            if (list == PassList::kNextState)
            {
                transitionInput.m_Time = memory.m_NextStatePreviousTime;
                transitionInput.m_PreviousTime = memory.m_NextStatePreviousTime - scaledDelta / memory.m_NextStateDuration;
            }
            else
            {
                transitionInput.m_Time = memory.m_CurrentStatePreviousTime;
                // Time from before EvaluateState ran, so the transition tests see the whole span
                // the current state covered in this step.
                transitionInput.m_PreviousTime = startTime;
            }
            const bool started = count != 0 && EvaluateTransitionList(*transitions, count, transitionInput,
                                                                      transitionOutput, context, machine, input,
                                                                      output, memory, workspace, source);
            // Tested right after the list has run, before the mixers are used again. Returning
            // here also skips keeping a steady step.
            if (IsStateMachineGraphInvalid(input))
                return;
            output.m_Interrupted = wasInTransition && started;
            transitionStarted = started;
            // The first transition to start wins, so pass order is priority. The second test also
            // stops the loop when the list evaluation itself began a requested transition.
            if (started || memory.m_InDynamicTransition)
                break;
        }
    }

    if (output.m_Interrupted)
    {
        // The state that was being entered is left before it ever became current, so its exit gets
        // a message of its own.
        output.m_LeftStateMessages = kStateExitMessages;
        // Only the first interruption freezes the current side. A further one during the same
        // blend keeps the frozen pose and just replaces the next state.
        if (!memory.m_InInterruptedTransition)
        {
            for (uint32_t i = 0; i < motionSets; ++i)
                if (StateMachineMixer* mixer = MachineMixer(output, i))
                    mixer->BeginInterruption(output.m_IKOnFeet,
                                             CountWeightedStateInputs(output, memory, i, kCurrentStateSlot) == 0);
            memory.m_InInterruptedTransition = true;
        }
        for (uint32_t i = 0; i < motionSets; ++i)
            if (StateMachineMixer* mixer = MachineMixer(output, i))
                if (StateMixer* interrupted = mixer->GetInterruptedStateMixer())
                    interrupted->MarkInterrupted();
    }
    // Without a transition the step ends here, and this is the only place that tries to keep a
    // steady step. A step that finishes a transition does not reach it.
    if (!memory.m_InTransition)
    {
        KeepSteadyStep(machine, input, output, memory, workspace);
        return;
    }
    // The next state's clips are bound once, when its transition starts, and again only if the
    // graph was reset.
    if (transitionStarted || memory.m_ResetPlayableGraph)
        BindStateClips(machine, input, output, memory, kNextStateSlot);

    // A normalised duration is a fraction of the source state's loop, a fixed one is in seconds.
    const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    const float sourceDuration = memory.m_CurrentStateDuration;
    // In the step that fires, only the overshoot past the exit time counts as progress. In later
    // steps a fixed duration uses the scaled delta as it is, while a normalised one divides it by
    // the source duration, with 1 standing in for 0.
    const float timePart =
        transitionOutput.m_Fired ? 0.0f : scaledDelta / (fixed ? 1.0f : sourceDuration == 0.0f ? 1.0f : sourceDuration);
    // Turns an overshoot measured in loops into seconds for fixed durations: 0.05 of a loop of 2
    // is 0.1, which is 0.2 of a transition lasting 0.5. An infinite source duration uses 1, so the
    // product stays finite.
    const float scale = fixed && std::isfinite(sourceDuration) ? sourceDuration : 1.0f;
    // A transition without duration jumps by a full 1, which avoids dividing by zero and completes
    // it within this same step.
    if (memory.m_TransitionDuration == 0.0f)
        memory.m_TransitionTime += 1.0f;
    else
        memory.m_TransitionTime += (timePart + transitionOutput.m_ExitOvershoot * scale) / memory.m_TransitionDuration;

    const StateConstant* next = SlotState(machine, memory, kNextStateSlot);
    if (next != nullptr)
    {
        // The last argument is true only in the step that starts a requested transition, so the
        // request's fixed time is not applied again later.
        EvaluateState(parameters, *next, input, output, memory, kNextStateSlot, blendTrees,
                      transitionStarted && memory.m_InDynamicTransition);
        output.m_IKOnFeet = output.m_IKOnFeet || next->m_IKOnFeet;
    }
    // Runs after both states have been evaluated, because the fade depends on which of them has
    // weighted inputs.
    FadeMotionSets(output, memory, motionSets);
    // Comes last, since it moves the next state into the current slot; before the fade, the
    // weights would be computed from the wrong slots.
    if (memory.m_TransitionTime >= 1.0f)
        CompleteTransition(output, memory);
}
}
