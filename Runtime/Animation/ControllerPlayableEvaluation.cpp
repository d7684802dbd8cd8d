#include "Runtime/Animation/ControllerPlayableEvaluation.h"

#include <algorithm>
#include <new>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/ControllerEvaluation.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/StateMachineMixer.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/Playable.h"

namespace
{
using namespace kinetra;

// One place mixer of a state-machine mixer seen as a state mixer. The place
// holds one bound clip playable per state and a last placeholder input; a
// leaf the step gives a clip is routed to the input already playing that
// clip, so a state change needs no rebinding. Only a clip no input plays is
// set on the leaf's own input.
class PlaceMixerAdapter final : public StateMixer
{
public:
    explicit PlaceMixerAdapter(AnimationMixerPlayable& mixer)
        : m_Mixer(mixer), m_TimeParameters(kMemAnimation), m_LeafInputs(kMemAnimation)
    {
        const size_t inputs = size_t(std::max(mixer.GetInputCount(), 0));
        m_TimeParameters.resize_fill(inputs * 2, 0.0f);
        m_LeafInputs.resize_fill(inputs, 0);
        Reset();
    }

    AnimationMixerPlayable& Mixer() const { return m_Mixer; }
    // Every leaf back on its own input, every weight 0.
    void Reset()
    {
        for (size_t i = 0; i < m_LeafInputs.size(); ++i)
        {
            m_LeafInputs[i] = int(i);
            m_Mixer.SetInputWeight(int(i), 0.0f);
        }
    }
    uint32_t GetInputCount() const override { return uint32_t(m_LeafInputs.size()); }
    float GetInputWeight(uint32_t input) const override
    {
        return input < m_LeafInputs.size() && m_LeafInputs[input] != kUnrouted ? WeightAt(m_LeafInputs[input]) : 0.0f;
    }
    void SetInputWeight(uint32_t input, float weight) override
    {
        if (input < m_LeafInputs.size() && m_LeafInputs[input] != kUnrouted)
            m_Mixer.SetInputWeight(m_LeafInputs[input], weight);
    }
    uint32_t CountWeightedInputs() const override
    {
        uint32_t count = 0;
        for (const int routed : m_LeafInputs)
            count += routed != kUnrouted && WeightAt(routed) != 0.0f ? 1u : 0u;
        return count;
    }
    AnimationClip* GetInputClip(uint32_t input) const override
    {
        AnimationClipPlayable* clip = Clip(input);
        return clip != nullptr ? clip->GetClip() : nullptr;
    }
    void SetInputClip(uint32_t input, AnimationClip* clip) override
    {
        if (input + 1 >= m_LeafInputs.size() || GetInputClip(input) == clip)
            return;
        const float weight = GetInputWeight(input);
        SetInputWeight(input, 0.0f);
        // A leaf without a clip plays nothing; the clips stay bound for other states.
        if (clip == nullptr)
        {
            m_LeafInputs[input] = kUnrouted;
            return;
        }
        int found = -1;
        for (int i = 0; i + 1 < int(m_LeafInputs.size()) && found < 0; ++i)
            if (ClipAt(i) != nullptr && ClipAt(i)->GetClip() == clip && !IsRouted(i, input))
                found = i;
        m_LeafInputs[input] = found >= 0 ? found : int(input);
        if (found < 0)
            if (AnimationClipPlayable* playable = ClipAt(int(input)))
                playable->SetClip(clip);
        SetInputWeight(input, weight);
    }
    void SetInputMotion(uint32_t input, const StateClipMotion& motion) override
    {
        if (AnimationClipPlayable* playable = Clip(input))
        {
            playable->SetMirror(motion.m_Mirror);
            playable->SetCycleOffset(motion.m_CycleOffset);
            // A leaf may play through an input made for another state, or for no state: it reports its own.
            AnimatorStateInfo& info = playable->EditStateInfo();
            info.nameHash = int32_t(motion.m_NameID), info.pathHash = int32_t(motion.m_PathID);
            info.fullPathHash = int32_t(motion.m_FullPathID), info.tagHash = int32_t(motion.m_TagID);
            info.loop = motion.m_Loop ? 1 : 0;
        }
    }
    void SetInputTime(uint32_t input, const StateClipTime& time) override
    {
        if (AnimationClipPlayable* playable = Clip(input))
            playable->SetStateStep(time);
    }
    StateClipTimeTarget GetInputTimeTarget(uint32_t input) const override { return {Clip(input)}; }
    float* GetInputTimeParameters(uint32_t input) override
    {
        return size_t(input) * 2 + 1 < m_TimeParameters.size() ? &m_TimeParameters[size_t(input) * 2] : nullptr;
    }
    void MarkPlaceholder() override {}
    void MarkInterrupted() override {}

private:
    static constexpr int kUnrouted = -1;

    bool IsRouted(int mixerInput, uint32_t exceptLeaf) const
    {
        for (size_t leaf = 0; leaf < m_LeafInputs.size(); ++leaf)
            if (leaf != exceptLeaf && m_LeafInputs[leaf] == mixerInput && WeightAt(mixerInput) > 0.0f)
                return true;
        return false;
    }
    // The place mixer's input weight (a plain mixer's, read without a call), -1 past its ports.
    float WeightAt(int input) const
    {
        return input < m_Mixer.GetInputCount() ? m_Mixer.GetInput(input).weight : -1.0f;
    }
    AnimationClipPlayable* Clip(uint32_t input) const
    {
        return input < m_LeafInputs.size() && m_LeafInputs[input] != kUnrouted ? ClipAt(m_LeafInputs[input]) : nullptr;
    }
    AnimationClipPlayable* ClipAt(int input) const
    {
        if (input >= m_Mixer.GetInputCount())
            return nullptr;
        Playable* source = m_Mixer.GetInput(input).playable;
        return source != nullptr && source->GetKind() == kAnimationPlayableKind
                   ? static_cast<AnimationPlayable*>(source)->AsClipPlayable()
                   : nullptr;
    }

    AnimationMixerPlayable& m_Mixer;
    dynamic_array<float> m_TimeParameters;
    // The place's input each leaf plays through.
    dynamic_array<int> m_LeafInputs;
};

// A state-machine mixer playable, whose inputs are the current place, the
// next place and the interruption pose, rewired at the step's transition events.
class StateMachineMixerAdapter final : public StateMachineMixer
{
public:
    explicit StateMachineMixerAdapter(AnimationStateMachineMixerPlayable& mixer) : m_Mixer(mixer)
    {
        for (int i = 0; i < mixer.GetInputCount() && m_PlaceCount < 2; ++i)
            if (auto* place = dynamic_cast<AnimationMixerPlayable*>(mixer.GetInput(i).playable);
                place != nullptr && dynamic_cast<AnimationPosePlayable*>(place) == nullptr)
                new (&m_Places[m_PlaceCount++]) PlaceMixerAdapter(*place);
    }
    ~StateMachineMixerAdapter()
    {
        for (uint32_t i = 0; i < m_PlaceCount; ++i)
            m_Places[i].~PlaceMixerAdapter();
    }
    bool IsComplete() const { return m_PlaceCount == 2; }

    StateMixer* GetStateMixer(bool current) override
    {
        // In an interruption the current place holds the pose; the interrupted state mixer stands for it.
        if (current && m_Mixer.GetMode() == kStateMixerInterrupted)
            return GetInterruptedStateMixer();
        return AdapterAt(current ? 0 : 1);
    }
    StateMixer* GetInterruptedStateMixer() override
    {
        StateMixer* atTwo = AdapterAt(2);
        return atTwo != nullptr ? atTwo : AdapterAt(0);
    }
    void SetInputWeight(uint32_t input, float weight) override
    {
        if (int(input) < m_Mixer.GetInputCount())
            m_Mixer.SetInputWeight(int(input), weight);
    }
    void BeginInterruption(bool ikOnFeet, bool currentHasNoWeightedInput) override
    {
        (void)ikOnFeet;
        m_CurrentHadNoWeightedInput = currentHasNoWeightedInput;
        m_Mixer.Interrupt(!currentHasNoWeightedInput);
    }
    bool CurrentHadNoWeightedInput() const override { return m_CurrentHadNoWeightedInput; }
    void FinishTransition() override
    {
        if (m_Mixer.GetMode() == kStateMixerInterrupted)
            m_Mixer.EndInterruptedTransition();
        else
            m_Mixer.SwapCurrentAndNext();
        // The former state's place keeps its clips for later states, unweighted.
        if (PlaceMixerAdapter* former = AdapterAt(1))
            former->Reset();
        for (int i = 1; i < m_Mixer.GetInputCount(); ++i)
            m_Mixer.SetInputWeight(i, 0.0f);
    }

private:
    PlaceMixerAdapter* AdapterAt(int input)
    {
        if (input >= m_Mixer.GetInputCount())
            return nullptr;
        const Playable* playable = m_Mixer.GetInput(input).playable;
        for (uint32_t i = 0; i < m_PlaceCount; ++i)
            if (&m_Places[i].Mixer() == playable)
                return &m_Places[i];
        return nullptr;
    }

    AnimationStateMachineMixerPlayable& m_Mixer;
    union
    {
        PlaceMixerAdapter m_Places[2];
    };
    uint32_t m_PlaceCount = 0;
    bool m_CurrentHadNoWeightedInput = false;
};

// What a controller playable keeps between its steps.
struct ControllerRecords
{
    memory::KinetraAllocator heap{kMemAnimation};
    ControllerInput* input = nullptr;
    // The playable's own memory.
    ControllerMemory* memory = nullptr;
    ControllerWorkspace* workspace = nullptr;
    // The adapters of every state machine's mixers, in the playable's order; made once the tree exists.
    dynamic_array<StateMachineMixerAdapter*> adapters{kMemAnimation};
    dynamic_array<StateMachineMixer*> mixers{kMemAnimation};
    dynamic_array<uint32_t> firstMixer{kMemAnimation};
    // Per state machine the layer that drives its step, and the synced layers whose weights time its motion
    // sets, in layer order from firstTimingLayer; found with the adapters.
    dynamic_array<int32_t> drivers{kMemAnimation};
    struct TimingLayer
    {
        int layer;
        uint32_t motionSet;
    };
    dynamic_array<TimingLayer> timingLayers{kMemAnimation};
    dynamic_array<uint32_t> firstTimingLayer{kMemAnimation};
    dynamic_array<float> motionSetWeights{kMemAnimation};
    // Per state machine what its step works on, found with the adapters.
    struct MachineStep
    {
        const StateMachineConstant* machine;
        StateMachineWorkspace* workspace;
        StateMachineOutput* output;
        StateMachineMemory* memory;
        StateMachineMixer** mixers;
    };
    dynamic_array<MachineStep> steps{kMemAnimation};
    // A controller of one state machine whose motion set weights no synced layer times: once bound, a frame may
    // try that machine's kept steady step (the playable's steadyWorkspace).
    bool hasSteadyStep = false;
    bool bound = false;
};

// Moves whenever a controller's state machines are dropped, and with them its kept steady step.
uint32_t s_StateMachinesDropped = 0;

// The kept steady step a thread took last, with the drop count it was taken at: written to only while the count
// stands, so never once dropped.
struct TakenSteadyStep
{
    SteadyStateStep* step;
    uint32_t droppedAt;
};
thread_local TakenSteadyStep t_LastSteadyStep{};

// The steady steps of a thread keep their order between frames: each fetches ahead the lines the one after it
// read the last time, which that one noted in it.
void FetchLinesAhead(const SteadyStateStep& kept)
{
    // A fetch never faults, on a null or stale address either.
    for (const void* const& noted : kept.m_LinesAhead)
        __builtin_prefetch(__atomic_load_n(&noted, __ATOMIC_RELAXED));
}

// The lines this step read, noted in the step the thread took before it.
void NoteLinesInLastStep(const AnimatorControllerPlayable& playable, SteadyStateStep& kept)
{
    const uint32_t dropped = __atomic_load_n(&s_StateMachinesDropped, __ATOMIC_ACQUIRE);
    TakenSteadyStep& last = t_LastSteadyStep;
    if (last.step != nullptr && last.step != &kept && last.droppedAt == dropped)
    {
        // Another thread may fetch them meanwhile, where the threads' steps changed.
        const void** lines = last.step->m_LinesAhead;
        uint32_t count = 0;
        const auto note = [&](const void* line) {
            if (count < SteadyStateStep::kMostLinesAhead)
                __atomic_store_n(&lines[count++], line, __ATOMIC_RELAXED);
        };
        note(&playable.stateMachines);
        note(&kept);
        note(&kept.m_Memory);
        note(kept.m_LinesAhead);
        note(kept.m_Memory);
        for (uint32_t c = 0; c < kept.m_ClipCount; ++c)
        {
            note(kept.m_Clips[c].m_Playable);
            note(kept.m_Clips[c].m_Playable->GetSteadyLine());
        }
        // The rest fetch the step's first line again.
        while (count < SteadyStateStep::kMostLinesAhead)
            note(&kept);
    }
    last = {&kept, dropped};
}

ControllerRecords* Records(const AnimatorControllerPlayable& playable)
{
    return static_cast<ControllerRecords*>(playable.stateMachines);
}

void DestroyAdapters(AnimatorControllerPlayable& playable, ControllerRecords& records)
{
    playable.steadyWorkspace = nullptr;
    for (StateMachineMixerAdapter* adapter : records.adapters)
        FENRA_DELETE(adapter, kMemAnimation);
    records.adapters.clear();
    records.mixers.clear();
    records.firstMixer.clear();
    records.drivers.clear();
    records.timingLayers.clear();
    records.firstTimingLayer.clear();
    records.steps.clear();
    records.hasSteadyStep = false;
    records.bound = false;
}

// The first layer that plays the machine's motion set 0 drives its step (layer 0 when none does).
void FindMachineLayers(const ControllerConstant& constant, uint32_t sm, ControllerRecords& records)
{
    const uint32_t motionSets = std::max(constant.m_StateMachineArray[sm]->m_MotionSetCount, 1u);
    int32_t driver = -1;
    records.firstTimingLayer.push_back(uint32_t(records.timingLayers.size()));
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray[i];
        if (layer.m_StateMachineIndex != sm || layer.m_StateMachineMotionSetIndex >= motionSets)
            continue;
        if (layer.m_StateMachineMotionSetIndex == 0)
        {
            if (driver < 0)
                driver = int32_t(i);
        }
        else if (layer.m_SyncedLayerAffectsTiming)
        {
            records.timingLayers.push_back({int(i), layer.m_StateMachineMotionSetIndex});
        }
    }
    records.drivers.push_back(driver < 0 ? 0 : driver);
}

// Adapters over the playable's state-machine mixers; false when the tree is missing a part.
bool MakeAdapters(const AnimatorControllerPlayable& playable, ControllerRecords& records)
{
    const ControllerConstant& constant = *playable.GetConstant();
    for (uint32_t sm = 0; sm < constant.m_StateMachineCount; ++sm)
    {
        FindMachineLayers(constant, sm, records);
        records.firstMixer.push_back(uint32_t(records.mixers.size()));
        const uint32_t sets = std::max(constant.m_StateMachineArray[sm]->m_MotionSetCount, 1u);
        for (uint32_t set = 0; set < sets; ++set)
        {
            AnimationStateMachineMixerPlayable* mixer = playable.GetStateMachineMixer(sm, set);
            if (mixer == nullptr)
                return false;
            auto* adapter = FENRA_NEW(StateMachineMixerAdapter, kMemAnimation)(*mixer);
            records.adapters.push_back(adapter);
            records.mixers.push_back(adapter);
            if (!adapter->IsComplete())
                return false;
        }
    }
    return true;
}

bool CreateStateMachines(AnimatorControllerPlayable& playable)
{
    const ControllerConstant* constant = playable.GetConstant();
    if (constant == nullptr)
        return false;
    auto* records = FENRA_NEW(ControllerRecords, kMemAnimation)();
    records->input = CreateControllerInput(*constant, records->heap);
    records->memory = playable.GetMemory();
    records->workspace = CreateControllerWorkspace(*constant, records->heap);
    if (records->input == nullptr || records->memory == nullptr || records->workspace == nullptr)
    {
        ErrorString("The animator controller's state machines could not be made");
        DestroyControllerWorkspace(records->workspace, records->heap);
        DestroyControllerInput(records->input, records->heap);
        FENRA_DELETE(records, kMemAnimation);
        return false;
    }
    records->memory->m_FirstEval = 1;
    playable.stateMachines = records;
    return true;
}

void DestroyStateMachines(AnimatorControllerPlayable& playable)
{
    ControllerRecords* records = Records(playable);
    if (records == nullptr)
        return;
    __atomic_add_fetch(&s_StateMachinesDropped, 1, __ATOMIC_ACQ_REL);
    DestroyAdapters(playable, *records);
    DestroyControllerWorkspace(records->workspace, records->heap);
    DestroyControllerInput(records->input, records->heap);
    FENRA_DELETE(records, kMemAnimation);
    playable.stateMachines = nullptr;
}

// The pending script state changes become the layers' goto-state requests.
void TakePendingStateChanges(AnimatorControllerPlayable& playable, ControllerRecords& records)
{
    for (int layer = 0; layer < playable.GetLayerCount(); ++layer)
    {
        const PendingStateChange* change = playable.GetPendingStateChange(layer);
        if (change == nullptr || !change->pending)
            continue;
        GotoStateRequest& request = records.input->m_GotoStateRequests[layer];
        request.m_StateID = change->stateHash;
        request.m_NormalizedTime = change->normalizedTimeOffset;
        request.m_FixedTime = change->fixedTimeOffset;
        request.m_TransitionDuration = change->transitionDuration;
        request.m_NormalizedTransitionTime = change->normalizedTransitionTime;
        request.m_FixedDuration = change->fixedTime;
        // The layer's state machine takes the request at its next step.
        const uint32_t sm = playable.GetConstant()->m_LayerArray[layer]->m_StateMachineIndex;
        if (sm < playable.GetConstant()->m_StateMachineCount)
            records.memory->m_StateMachineMemory[sm].Get()->m_ActiveGotoState = true;
        playable.ClearPendingStateChange(layer);
    }
}

// The motion set weights MachineInput gives a machine whose weights no synced layer times.
constexpr float kOnlyFirstMotionSet[SteadyStateStep::kMostMotionSets] = {1.0f};

// The step's input for the state machine, driven by its driver layer.
StateMachineInput MachineInput(const AnimatorControllerPlayable& playable, ControllerRecords& records, uint32_t sm,
                               float deltaTime)
{
    const StateMachineConstant& machine = *playable.GetConstant()->m_StateMachineArray[sm];
    records.motionSetWeights.resize_fill(std::max(machine.m_MotionSetCount, 1u), 0.0f);
    std::fill(records.motionSetWeights.begin(), records.motionSetWeights.end(), 0.0f);
    records.motionSetWeights[0] = 1.0f;
    for (uint32_t i = records.firstTimingLayer[sm]; i < records.firstTimingLayer[sm + 1]; ++i)
        records.motionSetWeights[records.timingLayers[i].motionSet] = playable.GetLayerWeight(records.timingLayers[i].layer);
    const int32_t driver = records.drivers[sm];
    const AnimationSetBindings* bindings = playable.GetController()->GetAnimationSetBindings();
    StateMachineInput input;
    input.m_DeltaTime = deltaTime;
    input.m_AnimationSet = bindings != nullptr ? bindings->animationSet : nullptr;
    input.m_Speed = records.input->m_Speed;
    input.m_Values = playable.GetValues();
    input.m_MotionSetWeights = records.motionSetWeights.data();
    input.m_GotoStateRequest = &records.input->m_GotoStateRequests[driver];
    input.m_FirstEval = records.memory->m_FirstEval;
    input.m_LayerIndex = driver;
    input.m_BehaviourSender = &const_cast<AnimatorControllerPlayable&>(playable);
    input.m_ConnectionsVersion = GetPlayableChangeCount();
    input.m_ValuesVersion = playable.GetStepInputChangeCount();
    input.m_ValuesCounted = true;
    return input;
}

// A frame in which the only state machine takes the steady step its last step kept: what Advance would do,
// without the pending state changes, trigger resets or the inputs, which such a frame leaves as they are (a state
// change asked for moves the values version, which drops the kept step). False, with nothing done, for any other
// frame.
bool AdvanceSteadily(AnimatorControllerPlayable& playable, float deltaTime)
{
    if (playable.steadyWorkspace == nullptr || playable.GetController() == nullptr)
        return false;
    const AnimationSetBindings* bindings = playable.GetController()->GetAnimationSetBindings();
    if (bindings == nullptr)
        return false;
    SteadyStateStep& kept = playable.steadyWorkspace->m_SteadyStep;
    FetchLinesAhead(kept);
    // What of MachineInput the kept step reads: the first step is past and no synced layer times a motion set.
    if (!TakeKeptSteadyStep(*playable.steadyWorkspace, deltaTime, playable.GetSpeed(), bindings->animationSet,
                            kOnlyFirstMotionSet, GetPlayableChangeCount(), playable.GetStepInputChangeCount()))
        return false;
    NoteLinesInLastStep(playable, kept);
    return true;
}

// Every state machine's step, with the adapters made first.
[[gnu::noinline]] void AdvanceInFull(AnimatorControllerPlayable& playable, ControllerRecords* records, float deltaTime)
{
    if (playable.GetConstant() == nullptr || playable.GetController() == nullptr ||
        playable.GetController()->GetAnimationSetBindings() == nullptr)
        return;
    const ControllerConstant& constant = *playable.GetConstant();
    if (records->adapters.empty())
    {
        if (!MakeAdapters(playable, *records))
        {
            DestroyAdapters(playable, *records);
            return;
        }
        records->firstMixer.push_back(uint32_t(records->mixers.size()));
        records->firstTimingLayer.push_back(uint32_t(records->timingLayers.size()));
        for (uint32_t sm = 0; sm < constant.m_StateMachineCount; ++sm)
            records->steps.push_back({constant.m_StateMachineArray[sm].Get(),
                                      records->workspace->m_StateMachineWorkspaces[sm],
                                      records->workspace->m_StateMachineOutputs[sm],
                                      records->memory->m_StateMachineMemory[sm].Get(),
                                      &records->mixers[records->firstMixer[sm]]});
        records->hasSteadyStep = constant.m_StateMachineCount == 1 && records->timingLayers.empty() &&
                                 std::max(records->steps[0].machine->m_MotionSetCount, 1u) <=
                                     SteadyStateStep::kMostMotionSets;
    }
    records->input->m_Speed = playable.GetSpeed();
    TakePendingStateChanges(playable, *records);
    ValueArray& values = *playable.GetValues();
    ControllerWorkspace& workspace = *records->workspace;
    for (uint32_t sm = 0; sm < constant.m_StateMachineCount; ++sm)
    {
        const ControllerRecords::MachineStep& step = records->steps[sm];
        const StateMachineConstant& machine = *step.machine;
        StateMachineWorkspace& machineWorkspace = *step.workspace;
        StateMachineOutput& output = *step.output;
        StateMachineMemory& memory = *step.memory;
        output.m_StateMachineMixers = step.mixers;
        machineWorkspace.m_ParameterConstant = constant.m_Values.Get();
        machineWorkspace.m_TriggerResetFlags = workspace.m_BoolScratch;
        if (workspace.m_BoolScratch != nullptr)
            std::fill(workspace.m_BoolScratch, workspace.m_BoolScratch + values.m_BoolCount, false);
        if (!records->bound)
            BindCurrentState(machine, MachineInput(playable, *records, sm, 0.0f), output, memory, machineWorkspace);
        EvaluateStateMachine(machine, MachineInput(playable, *records, sm, deltaTime), output, memory,
                             machineWorkspace);
        // Triggers a transition consumed are reset.
        if (workspace.m_BoolScratch != nullptr)
            for (uint32_t i = 0; i < values.m_BoolCount; ++i)
                if (workspace.m_BoolScratch[i])
                    playable.ResetConsumedTrigger(i);
    }
    records->bound = true;
    playable.steadyWorkspace = records->hasSteadyStep ? records->steps[0].workspace : nullptr;
    records->memory->m_FirstEval = 0;
}

void Advance(AnimatorControllerPlayable& playable, float deltaTime)
{
    ControllerRecords* records = Records(playable);
    if (records != nullptr && !AdvanceSteadily(playable, deltaTime))
        AdvanceInFull(playable, records, deltaTime);
}

bool AdvanceKeptSteadyStep(AnimatorControllerPlayable& playable, float deltaTime)
{
    return AdvanceSteadily(playable, deltaTime);
}

const StateMachineMemory* LayerMemory(const AnimatorControllerPlayable& playable, int layer)
{
    const ControllerRecords* records = Records(playable);
    const ControllerConstant* constant = playable.GetConstant();
    if (records == nullptr || constant == nullptr || layer < 0 || uint32_t(layer) >= constant->m_LayerCount)
        return nullptr;
    const uint32_t sm = constant->m_LayerArray[layer]->m_StateMachineIndex;
    if (sm >= constant->m_StateMachineCount)
        return nullptr;
    return records->memory->m_StateMachineMemory[sm].Get();
}

bool StateInfo(const AnimatorControllerPlayable& playable, int layer, AnimatorStateKind kind, AnimatorStateInfo& info)
{
    const StateMachineMemory* memory = LayerMemory(playable, layer);
    if (memory == nullptr)
        return false;
    if (kind == kNextState && !memory->m_InTransition)
        return false;
    const ControllerConstant& constant = *playable.GetConstant();
    const StateMachineConstant& machine = *constant.m_StateMachineArray[constant.m_LayerArray[layer]->m_StateMachineIndex];
    // Kind 2 is the state a transition last left, kind 3 the one an interruption last cut off.
    struct Tracked
    {
        uint32_t index;
        float time;
        float duration;
        float speedModifier;
    };
    const Tracked tracked[] = {
        {memory->m_CurrentStateIndex, memory->m_CurrentStatePreviousTime, memory->m_CurrentStateDuration,
         memory->m_CurrentStateSpeedModifier},
        {memory->m_NextStateIndex, memory->m_NextStatePreviousTime, memory->m_NextStateDuration,
         memory->m_NextStateSpeedModifier},
        {memory->m_ExitStateIndex, memory->m_ExitStatePreviousTime, memory->m_ExitStateDuration,
         memory->m_ExitStateSpeedModifier},
        {memory->m_InterruptedStateIndex, memory->m_InterruptedStatePreviousTime, memory->m_InterruptedStateDuration,
         memory->m_InterruptedStateSpeedModifier}};
    if (kind < kCurrentState || kind > kTrackedState3)
        return false;
    const Tracked& slot = tracked[kind];
    const uint32_t index = slot.index;
    if (index >= machine.m_StateConstantCount)
        return false;
    const StateConstant& state = *machine.m_StateConstantArray[index];
    info.nameHash = int32_t(state.m_NameID);
    info.pathHash = int32_t(state.m_PathID);
    info.fullPathHash = int32_t(state.m_FullPathID);
    info.tagHash = int32_t(state.m_TagID);
    info.normalizedTime = slot.time;
    info.length = slot.duration;
    info.speed = state.m_Speed;
    info.speedMultiplier = slot.speedModifier;
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}

bool InTransition(const AnimatorControllerPlayable& playable, int layer)
{
    const StateMachineMemory* memory = LayerMemory(playable, layer);
    return memory != nullptr && memory->m_InTransition;
}

bool StateMachineMessages(const AnimatorControllerPlayable& playable, uint32_t sm, StateMachineMessageRecord& record)
{
    const ControllerRecords* records = Records(playable);
    const ControllerConstant* constant = playable.GetConstant();
    if (records == nullptr || constant == nullptr || sm >= constant->m_StateMachineCount || !records->bound)
        return false;
    const StateMachineOutput& output = *records->workspace->m_StateMachineOutputs[sm];
    const auto bits = [](uint32_t messages) { return messages == kNoStateMachineMessage ? 0u : messages; };
    record.currentStateBits = bits(output.m_CurrentStateMessages);
    record.nextStateBits = bits(output.m_NextStateMessages);
    record.interruptedStateBits = bits(output.m_LeftStateMessages);
    record.swapped = output.m_TransitionEnded;
    return true;
}

const AnimatorControllerEvaluation kEvaluation{&CreateStateMachines,   &DestroyStateMachines,
                                               &Advance,               &AdvanceKeptSteadyStep,
                                               &StateInfo,             &InTransition,
                                               &StateMachineMessages};
}

void InstallControllerPlayableEvaluation()
{
    SetAnimatorControllerEvaluation(&kEvaluation);
}

void UninstallControllerPlayableEvaluation()
{
    SetAnimatorControllerEvaluation(nullptr);
}
