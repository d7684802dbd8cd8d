/*
 * Runs an animator controller as a node of a playable graph. Setting a controller allocates its
 * memory (parameters, layer weights, state machines) and then builds a tree below this node: a
 * layer mixer, under it a mixer for each state machine and motion set, and under those two places
 * of clips and a pose. A prepare hands the elapsed time to the evaluation hooks and then brings
 * the layer weights onto the layer mixer. Parameter calls write into the same memory that the step
 * uses. The memory must exist before the tree is built.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/ControllerEvaluation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace kinetra;

namespace
{
// The setter keeps the pointer and copies nothing, so the table must stay alive while it is set.
// It may be null, and so may its hooks: callers test both, and a controller without them still
// builds its tree but is not stepped.
const AnimatorControllerEvaluation* s_Evaluation = nullptr;
// While false, LayerWeightsKept fails on each call, so PrepareFrame goes through ApplyLayerWeights
// each time and TakeSteadyPrepare refuses.
bool s_KeptLayerWeightsAllowed = true;

// The setting word of the playables a controller makes for its tree.
constexpr int32_t kControllerTreeSetting = 7;

// The leaf clip a state plays in the motion set: the clip of its blend tree's first node when that is a leaf.
AnimationClip* StateClip(const StateConstant& state, uint32_t motionSet, const RuntimeAnimatorController& controller)
{
    // A state may have fewer tree indices than the machine has motion sets, and an index may be
    // negative. Both mean that the state plays nothing in this set, and the caller gets null.
    if (motionSet >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t tree = state.m_BlendTreeConstantIndexArray[motionSet];
    if (tree < 0 || uint32_t(tree) >= state.m_BlendTreeCount)
        return nullptr;
    const BlendTreeConstant& blendTree = *state.m_BlendTreeConstantArray[tree];
    if (blendTree.m_NodeCount == 0)
        return nullptr;
    const uint32_t clip = blendTree.m_NodeArray[0]->m_ClipID;
    const dynamic_array<PPtr<AnimationClip>>& clips = controller.GetAnimationClips();
    return clip < clips.size() ? clips[clip].Resolve() : nullptr;
}

// The most leaves any state's blend tree of the motion set has: a place needs an input for each of them.
uint32_t MostLeaves(const StateMachineConstant& machine, uint32_t motionSet)
{
    // States without a tree in this motion set are passed over, so the result is 0 when none has
    // one. Trees with 3 and 5 leaves give 5, the maximum and not the sum.
    uint32_t most = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        if (motionSet >= state.m_BlendTreeConstantIndexCount)
            continue;
        const int32_t tree = state.m_BlendTreeConstantIndexArray[motionSet];
        if (tree < 0 || uint32_t(tree) >= state.m_BlendTreeCount)
            continue;
        const BlendTreeConstant& blendTree = *state.m_BlendTreeConstantArray[tree];
        uint32_t leaves = 0;
        for (uint32_t n = 0; n < blendTree.m_NodeCount; ++n)
            leaves += blendTree.m_NodeArray[n]->m_ClipID != kNoClipID ? 1u : 0u;
        most = std::max(most, leaves);
    }
    return most;
}
}

void SetAnimatorControllerEvaluation(const AnimatorControllerEvaluation* evaluation)
{
    s_Evaluation = evaluation;
}

const AnimatorControllerEvaluation* GetAnimatorControllerEvaluation()
{
    return s_Evaluation;
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
{
    SetSettingWord(3);
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // Only the memory is freed here; the tree and the behaviour instances are taken down by
    // Release. FreeMemory may already have run there, which is why it nulls its pointers.
    FreeMemory();
}

namespace
{
// The hide flags of a behaviour cloned for one playable: not saved, not shown.
constexpr uint32_t kClonedBehaviourHideFlags = 61;

bool IsSharedBetweenAnimators(const ScriptBehaviour& behaviour)
{
    // A behaviour without a script cache counts as not shared and so gets a clone for each
    // playable.
    const ScriptClassCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->sharedBetweenAnimators;
}
}

// Fills m_BehaviourInstances in step with the controller's behaviour list, one id for each entry
// in the same order, so an index means the same behaviour in both. A list that is already filled
// is left as it is; DestroyBehaviourInstances has to empty it first.
void AnimatorControllerPlayable::CreateBehaviourInstances()
{
    if (!IsValid() || m_Controller == nullptr || !m_BehaviourInstances.empty())
        return;
    const size_t count = m_Controller->GetStateMachineBehaviours().size();
    core::string lastClass;
    for (size_t i = 0; i < count; ++i)
    {
        // The list is fetched again on each turn and the entry copied, because the Awake of a
        // clone made on the turn before may have changed the controller.
        const PPtr<ScriptBehaviour> entry = m_Controller->GetStateMachineBehaviours()[i];
        ScriptBehaviour* source = entry.Resolve();
        if (source == nullptr || source->GetScriptClass() == nullptr || IsSharedBetweenAnimators(*source))
        {
            // Shared and unresolved behaviours are entered under the controller's own id.
            // DestroyBehaviourInstances must therefore tell them from clones before it destroys
            // anything.
            m_BehaviourInstances.push_back(entry.GetInstanceID());
            CountPlayableChange();
            continue;
        }
        // Taken before the clone is made, so that the error below does not have to go back to the
        // source after Awake has run.
        lastClass = source->GetScriptClassName();
        Object* clone = CloneObject(*source);
        const bool isBehaviour = clone != nullptr && clone->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord);
        // A failed clone still takes a place, as id 0, to keep the indices in step. The id is
        // stored before the reset check below, so the clean-up there reaches the newest clone as
        // well.
        m_BehaviourInstances.push_back(isBehaviour ? clone->GetInstanceID() : 0);
        // The animators look at the instances again.
        CountPlayableChange();
        if (isBehaviour)
            clone->SetHideFlags(kClonedBehaviourHideFlags);
        // A clone's Awake may have reset the animator, taking this playable's controller away.
        if (m_Controller == nullptr || m_Controller->GetStateMachineBehaviours().empty())
        {
            DestroyBehaviourInstances();
            FreeMemory();
            ErrorString(FormatString("An animator Reset was caused during %s::Awake. This will lead to undefined behaviour",
                                     lastClass.c_str()));
            return;
        }
    }
}

void AnimatorControllerPlayable::DestroyBehaviourInstances()
{
    dynamic_array<int32_t> instances(kMemTempAlloc);
    // The member is emptied before the first object is destroyed, so code that runs during
    // destruction finds no instances and cannot destroy one twice.
    instances.swap(m_BehaviourInstances);
    if (!instances.empty())
        CountPlayableChange();
    for (int32_t id : instances)
    {
        // The list holds ids and not pointers, since an instance may already have been destroyed
        // elsewhere. Shared behaviours are passed over because they were never cloned for this
        // playable.
        Object* object = Object::FindLiveObject(id);
        if (object == nullptr || !object->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord) ||
            IsSharedBetweenAnimators(*static_cast<ScriptBehaviour*>(object)))
            continue;
        // The controller's own entries (unresolved classes) stay.
        bool own = false;
        // Without a controller there is nothing to compare with, and an id in the list then counts
        // as a clone.
        if (m_Controller != nullptr)
            for (const PPtr<ScriptBehaviour>& entry : m_Controller->GetStateMachineBehaviours())
                own = own || entry.GetInstanceID() == id;
        if (!own)
            DestroyObjectImmediate(object, false);
    }
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourDescription() const
{
    return m_Controller != nullptr ? &m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

void AnimatorControllerPlayable::SendStateMachineMessage(uint32_t stateID, int32_t layerIndex, uint32_t message)
{
    // The animator is kept as an instance id. Once it has been destroyed the lookup fails and the
    // message is dropped.
    Object* animator = Object::FindLiveObject(m_MessageAnimator);
    if (animator != nullptr && animator->IsDerivedFrom(Animator::s_ClassTypeRecord))
        ::SendStateMachineMessage(*this, *static_cast<Animator*>(animator), stateID, layerIndex, message);
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again changes nothing: the state machines keep their place and
    // the parameters their values.
    if (controller == m_Controller)
        return;
    // This must come before m_Controller changes, because the old controller's list is what shows
    // which ids are its own entries and must survive.
    DestroyBehaviourInstances();
    m_Controller = controller;
    // The memory has to be built before the instances, as CreateBehaviourInstances gives up on a
    // playable that is not valid. The instances in turn must exist before the threading test
    // below, which asks whether there are any.
    Rebuild();
    CreateBehaviourInstances();
    // State machine behaviours are scripts called from inside the step: their graph is prepared on the main thread.
    const bool multiThreaded =
        controller != nullptr && controller->GetMultiThreadedStateMachine() && !HasBehaviourInstances();
    if (multiThreaded != m_MultiThreaded)
    {
        m_MultiThreaded = multiThreaded;
        CountPlayableChange();
        if (PlayableGraph* graph = GetGraph())
        {
            if (multiThreaded)
                graph->RecheckThreading();
            else
                graph->DisallowWorkerThread();
        }
    }
}

void AnimatorControllerPlayable::Rebuild()
{
    // BuildTree reads the constant that BuildMemory sets and makes nothing when that is null, so
    // the two builds cannot change places. A null or unusable controller thus ends with neither
    // memory nor tree.
    DestroyTree();
    FreeMemory();
    BuildMemory();
    BuildTree();
    MarkBindingsDirty(*this);
}

void AnimatorControllerPlayable::BuildMemory()
{
    m_Constant = m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    if (m_Controller == nullptr)
        return;
    // Having no controller is a normal state and passes silently. Only a controller without usable
    // values is warned about, and m_Constant is nulled so that BuildTree makes no tree for it.
    if (m_Constant == nullptr || m_Constant->m_Values.IsNull())
    {
        m_Constant = nullptr;
        WarningStringWithInstanceID(
            FormatString("The Animator Controller (%s) you have used is not valid. Animations will not play",
                         m_Controller->GetName()),
            m_Controller->GetInstanceID());
        return;
    }
    // The controller builds its clips' animation set when first asked: here on the main thread, before a step
    // (perhaps on a worker) reads it.
    m_Controller->GetAnimationSetBindings();
    // The parameters and layer weights live in the controller memory, which the state machines step.
    m_Memory = CreateControllerMemory(*m_Constant, m_Allocator);
    // Memory without a value array is of no use to the parameter methods, so it counts as a failed
    // allocation. Nulling the constant as well keeps BuildTree from building on it.
    if (m_Memory == nullptr || m_Memory->m_Values.IsNull())
    {
        DestroyControllerMemory(m_Memory, m_Allocator);
        m_Memory = nullptr;
        m_Constant = nullptr;
        return;
    }
    // m_Values and m_LayerWeights point into the controller memory and are not blocks of their
    // own. FreeMemory nulls them without deallocating; freeing them separately would be a double
    // free.
    m_Values = m_Memory->m_Values.Get();
    ++m_StepInputChanges;
    m_LayerWeights = m_Memory->m_LayerWeights.Get();
    m_LayerWeightsApplied = false;
    const uint32_t layers = m_Constant->m_LayerCount;
    if (layers > 0)
    {
        // The base layer starts at full weight. ApplyLayerWeights uses 1 for layer 0 in any case,
        // whatever is stored here later.
        m_LayerWeights[0] = 1.0f;
        // The allocator returns raw memory, so each element is constructed in place. FreeMemory
        // hands the block back without running destructors, so PendingStateChange must not come to
        // own anything.
        m_PendingChanges = static_cast<PendingStateChange*>(m_Allocator.Allocate(sizeof(PendingStateChange) * layers, 4));
        for (uint32_t i = 0; i < layers; ++i)
            new (&m_PendingChanges[i]) PendingStateChange();
    }
    const uint32_t parameters = m_Constant->m_Values->m_ValueCount;
    if (parameters > 0)
    {
        m_ParameterCurves = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * parameters, 4));
        // -1 stands for no curve, because 0 is a valid curve index.
        for (uint32_t i = 0; i < parameters; ++i)
            m_ParameterCurves[i] = -1;
    }
    if (s_Evaluation != nullptr && s_Evaluation->createStateMachines != nullptr)
        s_Evaluation->createStateMachines(*this);
}

void AnimatorControllerPlayable::FreeMemory()
{
    // The state machines go first, while the controller memory they step still exists. The hook is
    // called only when there are machines, so a second FreeMemory does not reach it.
    if (s_Evaluation != nullptr && s_Evaluation->destroyStateMachines != nullptr && stateMachines != nullptr)
        s_Evaluation->destroyStateMachines(*this);
    stateMachines = nullptr;
    steadyWorkspace = nullptr;
    DestroyControllerMemory(m_Memory, m_Allocator);
    m_Memory = nullptr;
    for (void* block : {static_cast<void*>(m_PendingChanges), static_cast<void*>(m_ParameterCurves)})
        if (block != nullptr)
            m_Allocator.Deallocate(block);
    m_Values = nullptr;
    m_LayerWeights = nullptr;
    m_PendingChanges = nullptr;
    m_ParameterCurves = nullptr;
}

namespace
{
// A playable of the controller's own tree: none has a behaviour or prepares a frame of its own.
template<typename T>
T* CreateTreePlayable(PlayableGraph& graph)
{
    // The setting word and the flag are set here, before the playable is connected anywhere, so
    // the nodes of the tree all start out alike.
    T* playable = graph.CreatePlayable<T>();
    playable->SetSettingWord(kControllerTreeSetting);
    playable->SetFlag(Playable::kPlainPrepare, true);
    return playable;
}
}

void AnimatorControllerPlayable::BuildTree()
{
    PlayableGraph* graph = GetGraph();
    if (m_Constant == nullptr || graph == nullptr)
        return;
    m_LayerMixer = CreateTreePlayable<AnimationLayerMixerPlayable>(*graph);
    m_LayerMixerHandle = m_LayerMixer->GetHandle();
    m_LayerWeightsApplied = false;
    // The first build appends an input with -1. A rebuild finds that input still there after the
    // old tree has gone and connects to input 0 again, so the playable does not gain a port with
    // each controller.
    if (GetInputCount() == 0)
        ConnectAnimation(m_LayerMixer, 0, this, -1);
    else
        ConnectAnimation(m_LayerMixer, 0, this, 0);

    for (uint32_t sm = 0; sm < m_Constant->m_StateMachineCount; ++sm)
    {
        const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[sm];
        // Records where this machine's mixers begin in the flat list. Machines with 1, 2 and 0
        // motion sets begin at 0, 1 and 3, and the closing entry is 4, because a machine without
        // sets still gets one mixer.
        m_FirstStateMachineMixer.push_back(uint32_t(m_StateMachineMixers.size()));
        for (uint32_t set = 0; set < std::max(machine.m_MotionSetCount, 1u); ++set)
        {
            auto* mixer = CreateTreePlayable<AnimationStateMachineMixerPlayable>(*graph);
            mixer->SetMode(kStateMixerThreeInputs);
            // One clip input per state, and as many as the largest blend tree has leaves, then the placeholder.
            const uint32_t clipInputs = std::max(machine.m_StateConstantCount, MostLeaves(machine, set));
            AnimationMixerPlayable* places[2];
            for (AnimationMixerPlayable*& place : places)
            {
                place = CreateTreePlayable<AnimationMixerPlayable>(*graph);
                // The bound is inclusive to make room for the placeholder. With 4 states and a
                // largest tree of 6 leaves, clipInputs is 6 and 7 clips are made: 0 to 3 get the
                // states' clips, 4 and 5 are spare leaf inputs, and 6 is the placeholder.
                for (uint32_t s = 0; s <= clipInputs; ++s)
                {
                    auto* clip = CreateTreePlayable<AnimationClipPlayable>(*graph);
                    // The last input is the placeholder of a state that plays nothing.
                    if (s < machine.m_StateConstantCount)
                    {
                        const StateConstant& state = *machine.m_StateConstantArray[s];
                        clip->SetClip(StateClip(state, set, *m_Controller));
                        clip->SetStateConstant(&state);
                        AnimatorStateInfo& info = clip->EditStateInfo();
                        // The ids are unsigned in the constant and signed in the state info; the
                        // casts keep the bits, so 0xFFFFFFFF becomes -1. GotoState compares these
                        // signed hashes with the hash it is given.
                        info.nameHash = int32_t(state.m_NameID), info.pathHash = int32_t(state.m_PathID);
                        info.fullPathHash = int32_t(state.m_FullPathID), info.tagHash = int32_t(state.m_TagID);
                        info.speed = state.m_Speed, info.speedMultiplier = 1.0f, info.loop = state.m_Loop ? 1 : 0;
                    }
                    ConnectAnimation(clip, 0, place, -1);
                    // The clips are appended in order, so input s belongs to state s. All start
                    // silent, and the default state of the first place is raised afterwards.
                    place->SetInputWeight(int(s), 0.0f);
                }
            }
            // The current place starts in the default state.
            if (machine.m_DefaultState < machine.m_StateConstantCount)
                places[0]->SetInputWeight(int(machine.m_DefaultState), 1.0f);
            auto* pose = CreateTreePlayable<AnimationPosePlayable>(*graph);
            // The order of these three inputs is relied on elsewhere: the current place, the next
            // place, then the pose. CollectAnimationEvents visits only the first two. At the start
            // the current place alone has weight.
            ConnectAnimation(places[0], 0, mixer, -1);
            ConnectAnimation(places[1], 0, mixer, -1);
            ConnectAnimation(pose, 0, mixer, -1);
            mixer->SetInputWeight(0, 1.0f);
            mixer->SetInputWeight(1, 0.0f);
            mixer->SetInputWeight(2, 0.0f);
            m_StateMachineMixers.push_back(mixer);
        }
    }
    // Closes the last machine's range. GetStateMachineMixer takes a range's end from the next
    // entry, so without this one lookups in the last machine would return null.
    m_FirstStateMachineMixer.push_back(uint32_t(m_StateMachineMixers.size()));
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i];
        AnimationStateMachineMixerPlayable* mixer =
            GetStateMachineMixer(layer.m_StateMachineIndex, layer.m_StateMachineMotionSetIndex);
        // Layers are connected in order, so layer i is input i of the layer mixer. The mask calls
        // below and ApplyLayerWeights both use the layer index as the input index.
        ConnectAnimation(mixer, 0, m_LayerMixer, -1);
        const SkeletonMask* mask = layer.m_SkeletonMask.IsNull() ? nullptr : layer.m_SkeletonMask.Get();
        // Joins two 32-bit words of the body mask: word0 = 1 and word1 = 1 give 0x100000001. The
        // cast to 64 bits comes before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        const uint64_t low = uint64_t(layer.m_BodyMask.word0) | uint64_t(layer.m_BodyMask.word1) << 32;
        m_LayerMixer->SetLayerMask(int(i), low, layer.m_BodyMask.word2, mask);
    }
    // A step of zero time runs the state machines once over the finished tree, ahead of the first
    // frame. It has to follow all the connections above.
    if (s_Evaluation != nullptr && s_Evaluation->advance != nullptr && stateMachines != nullptr)
        s_Evaluation->advance(*this, 0.0f);
    if (!LayerWeightsKept())
        ApplyLayerWeights();
}

void AnimatorControllerPlayable::ReconnectOverrides()
{
    // Swaps the clips inside the existing tree, without a rebuild, so weights, transitions and
    // parameter values carry on undisturbed.
    if (m_Constant == nullptr || m_Controller == nullptr)
        return;
    for (uint32_t sm = 0; sm < m_Constant->m_StateMachineCount; ++sm)
    {
        const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[sm];
        for (uint32_t set = 0; set < std::max(machine.m_MotionSetCount, 1u); ++set)
        {
            AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(sm, set);
            if (mixer == nullptr)
                continue;
            // The current and next places, wherever the transitions have moved them; the pose playable has no clips.
            for (int place = 0; place < mixer->GetInputCount(); ++place)
            {
                auto* states = dynamic_cast<AnimationMixerPlayable*>(mixer->GetInput(place).playable);
                if (states == nullptr)
                    continue;
                // Limits the loop to the inputs that stand for states; the spare leaf inputs and
                // the placeholder have no state constant to look up.
                const int count = std::min(states->GetInputCount(), int(machine.m_StateConstantCount));
                for (int s = 0; s < count; ++s)
                    if (auto* clip = dynamic_cast<AnimationClipPlayable*>(states->GetInput(s).playable))
                        if (clip->GetClip() != nullptr)
                            clip->SetClip(StateClip(*machine.m_StateConstantArray[s], set, *m_Controller));
            }
        }
    }
}

void AnimatorControllerPlayable::DestroyTree()
{
    // Through the handle: a graph that goes as a whole, or a subgraph above this playable, may have freed the tree
    // first, which leaves the pointer dangling and the handle invalid.
    PlayableGraph* graph = GetGraph();
    if (graph != nullptr)
        graph->DestroySubgraph(m_LayerMixerHandle);
    // The members are cleared even when there was no graph to ask, because methods such as
    // InputStep take a non-null m_LayerMixer to mean that the tree is alive.
    m_LayerMixer = nullptr;
    m_LayerMixerHandle = kNullPlayableHandle;
    m_StateMachineMixers.clear();
    m_FirstStateMachineMixer.clear();
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t stateMachine,
                                                                                     uint32_t motionSet) const
{
    // The index is widened before 1 is added. A layer without a state machine carries 0xFFFFFFFF,
    // which in 32 bits would wrap to 0 and pass this test. With three machines the list has 4
    // entries, so index 2 passes and 3 does not.
    if (size_t(stateMachine) + 1 >= m_FirstStateMachineMixer.size())
        return nullptr;
    // The next entry bounds the motion set. With starts 0, 1 and 3, machine 1 and set 1 give
    // position 2, which is below 3; set 2 gives 3 and returns null instead of another machine's
    // mixer.
    const uint32_t at = m_FirstStateMachineMixer[stateMachine] + motionSet;
    return at < m_FirstStateMachineMixer[stateMachine + 1] ? m_StateMachineMixers[at] : nullptr;
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::LayerStateMachineMixer(uint32_t layer) const
{
    if (m_Constant == nullptr || layer >= m_Constant->m_LayerCount)
        return nullptr;
    const LayerConstant& constant = *m_Constant->m_LayerArray[layer];
    return GetStateMachineMixer(constant.m_StateMachineIndex, constant.m_StateMachineMotionSetIndex);
}

void AnimatorControllerPlayable::InputStep(const AnimationEvaluationConstant& constant,
                                           AnimationEvaluationOutput* output)
{
    if (m_LayerMixer != nullptr)
        for (int i = 0; i < m_LayerMixer->GetInputCount(); ++i)
            if (AnimationPlayable* layer = AnimationInput(*m_LayerMixer, i))
            {
                // A layer with an output of its own in the mixer writes there; the others write
                // straight to the caller's output.
                AnimationEvaluationOutput* layerOutput = m_LayerMixer->GetLayerOutput(i);
                layer->InputStep(constant, layerOutput != nullptr ? layerOutput : output);
            }
    // The change marks are cleared only after the layers have been visited.
    ClearInputsChanged();
    if (m_LayerMixer != nullptr)
        m_LayerMixer->ClearInputsChanged();
}

bool AnimatorControllerPlayable::HasPoseToCapture() const
{
    for (const AnimationStateMachineMixerPlayable* mixer : m_StateMachineMixers)
        if (mixer->IsPoseCaptureRequested())
            return true;
    return false;
}

void AnimatorControllerPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight)
{
    if (m_LayerMixer == nullptr || m_Memory == nullptr)
        return;
    for (uint32_t layer = 0; layer < m_Constant->m_LayerCount && int(layer) < m_LayerMixer->GetInputCount(); ++layer)
    {
        // Weights multiply on the way down. A caller weight of 1, a layer at 0.5, a place at 0.4
        // and a clip at 1 collect events at 0.2.
        const float layerWeight = m_LayerMixer->GetInputWeight(int(layer)) * weight;
        AnimationStateMachineMixerPlayable* machine = LayerStateMachineMixer(layer);
        const uint32_t sm = m_Constant->m_LayerArray[layer]->m_StateMachineIndex;
        // A layer at exactly 0 is skipped as a whole, so a state just left in it is not collected
        // either.
        if (layerWeight == 0.0f || machine == nullptr || sm >= m_Memory->m_StateMachineCount)
            continue;
        // A state whose transition has just ended is collected at weight 0, so its clips see it left.
        const bool collectLeftState = m_Memory->m_StateMachineMemory[sm].Get()->m_CleanAfterTransition;
        // The bound of 2 leaves out the pose input, which has no clips. In the interrupted mode
        // the current place is left out too.
        for (int place = 0; place < 2 && place < machine->GetInputCount(); ++place)
        {
            if (place == 0 && machine->GetMode() == kStateMixerInterrupted)
                continue;
            AnimationPlayable* states = AnimationInput(*machine, place);
            if (states == nullptr)
                continue;
            const float stateWeight = layerWeight * machine->GetInputWeight(place);
            // The last input is the placeholder, which the i + 1 keeps out.
            for (int i = 0; i + 1 < states->GetInputCount(); ++i)
            {
                AnimationPlayable* clip = AnimationInput(*states, i);
                if (clip == nullptr)
                    continue;
                const float clipWeight = states->GetInputWeight(i);
                // A clip with weight is collected when its place has weight, or at weight 0 when
                // the place has just been left. A clip without weight in a place that has some is
                // not collected, but its event weight is set to 0.
                if (clipWeight != 0.0f && (stateWeight != 0.0f || collectLeftState))
                    clip->CollectAnimationEvents(events, stateWeight * clipWeight);
                else if (clipWeight == 0.0f && stateWeight > 0.0f)
                    clip->SetEventWeight(0.0f);
            }
        }
    }
}

namespace
{
// Whether the mixer's layer already holds the weight and blending that setting them would leave: the layer's
// weight bit for bit, its input's weight too unless the input refuses it (negative, NaN).
bool LayerHolds(const AnimationLayerMixerPlayable& mixer, int index, float weight, bool additive)
{
    const AnimationLayer* layer = mixer.GetLayer(index);
    // Comparing bits makes a NaN equal to itself, so a layer holding one is not set again each
    // frame, as it would be with ==. It also keeps 0.0 and -0.0 apart.
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    // The counts are compared first, so a mixer whose layers do not match its inputs is never
    // taken as holding the weight. The negated comparison catches NaN as well as negative weights,
    // which weight < 0 would not.
    return mixer.GetLayerCount() == mixer.GetInputCount() && layer != nullptr && bits(layer->weight) == bits(weight) &&
           layer->additive == (additive ? 1 : 0) &&
           (!(weight >= 0.0f) || bits(mixer.GetInput(index).weight) == bits(weight));
}
}

void AnimatorControllerPlayable::SetKeptLayerWeightsAllowed(bool allowed)
{
    s_KeptLayerWeightsAllowed = allowed;
}

// Tells whether the weights last applied still stand, without visiting the layers. The count
// shared by all mixers is tried first; only when it has moved is this mixer's own count looked at.
bool AnimatorControllerPlayable::LayerWeightsKept()
{
    if (!s_KeptLayerWeightsAllowed || !m_LayerWeightsApplied || m_LayerMixer == nullptr)
        return false;
    const uint32_t anyChanges = AnimationLayerMixerPlayable::GetAnyLayerChangeCount();
    if (anyChanges == m_AppliedAnyLayerChanges)
        return true;
    // Some mixer changed: this one holds while its own count stands.
    if (m_LayerMixer->GetLayerChangeCount() != m_AppliedLayerChanges)
        return false;
    // Remembering the new shared count lets the next call succeed on the first test. If weights
    // were applied at counts 10 and 3 and another mixer moves the shared count to 11, this mixer's
    // 3 still matches and 11 is stored.
    m_AppliedAnyLayerChanges = anyChanges;
    return true;
}

void AnimatorControllerPlayable::ApplyLayerWeights()
{
    if (m_LayerMixer == nullptr || m_Constant == nullptr)
        return;
    for (uint32_t i = 0; i < m_Constant->m_LayerCount && int(i) < m_LayerMixer->GetInputCount(); ++i)
    {
        // Layer 0 is mixed at full weight even if SetLayerWeight has stored something else for it.
        const float weight = i == 0 ? 1.0f : m_LayerWeights[i];
        const bool additive = m_Constant->m_LayerArray[i]->m_LayerBlendingMode == kLayerBlendingAdditive;
        if (LayerHolds(*m_LayerMixer, int(i), weight, additive))
            continue;
        m_LayerMixer->SetInputWeight(int(i), weight);
        m_LayerMixer->SetLayerAdditive(int(i), additive);
    }
    // The counts are read after the loop because the calls in it may raise them. Read earlier,
    // this method's own changes could look like someone else's on the next check.
    m_AppliedAnyLayerChanges = AnimationLayerMixerPlayable::GetAnyLayerChangeCount();
    m_AppliedLayerChanges = m_LayerMixer->GetLayerChangeCount();
    m_LayerWeightsApplied = true;
}

void AnimatorControllerPlayable::PrepareFrame(const PlayableNodeContext& node)
{
    AnimationPlayable::PrepareFrame(node);
    if (!IsValid() || GetInputCount() == 0)
        return;
    // Notes that an input was present at this change count. While the count stands,
    // TakeSteadyPrepare can rely on that and need not ask for the inputs again.
    m_InputPortCountedAt = GetPlayableChangeCount();
    // The message state goes from 0 to 1 at the first prepare with time in it, and FinishStep
    // moves it to 2. Preparing with zero time leaves it at 0, so evaluating in place does not use
    // up the first step.
    if (node.deltaTime != 0.0 && m_MessageState == 0)
        m_MessageState = 1;
    if (s_Evaluation != nullptr && s_Evaluation->advance != nullptr && stateMachines != nullptr)
        s_Evaluation->advance(*this, float(node.deltaTime));
    // Weights come after the step, since state machine behaviours run inside it and may call
    // SetLayerWeight. Applied before, such a change would reach the mixer a frame late.
    if (!LayerWeightsKept())
        ApplyLayerWeights();
}

// A shorter way through PrepareFrame, for frames in which inputs and layer weights still stand;
// false means that it was not taken. advanceSteadily is the last condition because it does the
// stepping: the tests before it must have passed, or time would be spent on a frame that is then
// refused. The message state moves only after success.
bool AnimatorControllerPlayable::TakeSteadyPrepare(double deltaTime)
{
    // Made without a behaviour, the base's prepare step would deliver nothing.
    if (!IsValid() || (m_InputPortCountedAt != GetPlayableChangeCount() && GetInputCount() == 0) ||
        s_Evaluation == nullptr || s_Evaluation->advanceSteadily == nullptr || stateMachines == nullptr ||
        !LayerWeightsKept() || !s_Evaluation->advanceSteadily(*this, float(deltaTime)))
        return false;
    if (deltaTime != 0.0 && m_MessageState == 0)
        m_MessageState = 1;
    return true;
}

void AnimatorControllerPlayable::FinishStep()
{
    // Only 1 moves on to 2, so a step that had no time in it, or a later one, changes nothing.
    if (IsValid() && m_MessageState == 1)
        m_MessageState = 2;
}

void AnimatorControllerPlayable::Release()
{
    // The tree goes first, through the graph, which must still be reachable. The behaviours follow
    // while the controller can still tell its own entries from clones. The base is released last.
    DestroyTree();
    DestroyBehaviourInstances();
    FreeMemory();
    AnimationPlayable::Release();
}

void AnimatorControllerPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Controller == nullptr)
        return;
    // Goes by the controller's list and not by the tree's inputs, so clips that no state is
    // playing are included. Clips that do not resolve are left out, and one listed twice is added
    // twice.
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        if (AnimationClip* resolved = clip.Resolve())
            clips.push_back(resolved);
}

void AnimatorControllerPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
}

void AnimatorControllerPlayable::RegisterUsers(UserList& users)
{
    if (m_Controller != nullptr)
        m_Controller->AddUser(users);
    AnimationPlayable::RegisterUsers(users);
}

Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

// Parameters ------------------------------------------------------------------

int32_t AnimatorControllerPlayable::ResolveParameter(uint32_t id, bool write, uint32_t type, uint32_t alsoType,
                                                     const ValueConstant*& parameter) const
{
    // Cleared first because the setters and getters test this pointer and not the status. It is
    // set only on the way to kParameterDone.
    parameter = nullptr;
    if (!IsValid())
        return kParameterNoController;
    const int32_t index = FindValue(m_Constant->m_Values.Get(), id);
    if (index < 0)
        return kParameterNotFound;
    // Only writes are refused for a parameter driven by a curve; reading it is allowed. This comes
    // before the type check, so a write of the wrong type to such a parameter reports the curve.
    if (write && m_ParameterCurves != nullptr && m_ParameterCurves[index] != -1)
        return kParameterControlledByCurve;
    const ValueConstant& found = m_Constant->m_Values->m_ValueArray[index];
    // m_Index counts within the array of the parameter's own type, so a float listed third may
    // have index 0. A type that matches none of the branches keeps the count at 0, and the index
    // test then refuses it. Bools and triggers share one array.
    uint32_t count = 0;
    if (found.m_Type == kValueTypeFloat)
        count = m_Values->m_FloatCount;
    else if (found.m_Type == kValueTypeInt)
        count = m_Values->m_IntCount;
    else if (found.m_Type == kValueTypeBool || found.m_Type == kValueTypeTrigger)
        count = m_Values->m_BoolCount;
    if ((found.m_Type != type && found.m_Type != alsoType) || found.m_Index >= count)
        return kParameterTypeMismatch;
    parameter = &found;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetParameterCurve(uint32_t parameterIndex) const
{
    return m_ParameterCurves != nullptr && IsValid() && parameterIndex < m_Constant->m_Values->m_ValueCount
               ? m_ParameterCurves[parameterIndex]
               : -1;
}

void AnimatorControllerPlayable::ClearParameterCurves()
{
    if (m_ParameterCurves != nullptr && IsValid())
        for (uint32_t i = 0; i < m_Constant->m_Values->m_ValueCount; ++i)
            m_ParameterCurves[i] = -1;
}

void AnimatorControllerPlayable::Bind(const AnimationEvaluationConstant& constant)
{
    AnimationPlayable::Bind(constant);
    // Old curve indices mean nothing in the new bindings. Left in place, they would block writes
    // to parameters that no curve drives any more.
    ClearParameterCurves();
    const AnimationSetBindings* bindings = constant.bindings;
    if (bindings == nullptr || m_ParameterCurves == nullptr || !IsValid())
        return;
    // A float curve of the animator's own game object whose attribute is a parameter's name drives that parameter.
    for (uint64_t curve = 0; curve < bindings->floatBindingCount; ++curve)
    {
        const ClipGenericBinding& binding = bindings->floatBindings[curve];
        if (binding.typeID != Animator::s_ClassTypeRecord.persistentTypeID || binding.path != 0)
            continue;
        // From here on the setters refuse this parameter, and EvaluateRootMotion fills it. If two
        // curves carry the same attribute, the later one is kept.
        const int32_t parameter = FindValue(m_Constant->m_Values.Get(), binding.attribute);
        if (parameter >= 0)
            m_ParameterCurves[parameter] = int32_t(curve);
    }
}

void AnimatorControllerPlayable::Unbind()
{
    // Dropping the links lets scripts write these parameters again; the values last taken from the
    // curves stay.
    ClearParameterCurves();
    AnimationPlayable::Unbind();
}

// Compares bytes, so storing the same NaN again is no change while 0.0 over -0.0 is.
// m_StepInputChanges goes up only for a real change, so setting a parameter to the same value each
// frame does not count as new input for the step.
template<typename Value>
void AnimatorControllerPlayable::StoreValue(Value& slot, Value value)
{
    if (std::memcmp(&slot, &value, sizeof(Value)) == 0)
        return;
    slot = value;
    ++m_StepInputChanges;
}

void AnimatorControllerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                    AnimationEvaluationOutput& output)
{
    // The base runs first, and the curve values are read from the output after it.
    AnimationPlayable::EvaluateRootMotion(constant, output);
    if (m_ParameterCurves == nullptr || !IsValid() || output.values == nullptr || output.written == nullptr)
        return;
    const ValueArray& curves = *output.values;
    for (uint32_t i = 0; i < m_Constant->m_Values->m_ValueCount; ++i)
    {
        const int32_t curve = m_ParameterCurves[i];
        // A curve that was not written this time leaves its parameter at the previous value, as
        // does an index beyond the output's floats.
        if (curve < 0 || uint32_t(curve) >= curves.m_FloatCount || !output.written->m_FloatValues[curve])
            continue;
        const float value = curves.m_FloatValues[curve];
        const ValueConstant& parameter = m_Constant->m_Values->m_ValueArray[i];
        // Curves hold floats, so other types are converted. Integers round to the nearest with
        // halves going up: 2.5 gives 3 and -2.5 gives -2. Bools and triggers are true outside a
        // band of 0.001 around zero, so 0.0005 is false and -0.5 is true.
        if (parameter.m_Type == kValueTypeFloat && parameter.m_Index < m_Values->m_FloatCount)
            StoreValue(m_Values->m_FloatValues[parameter.m_Index], value);
        else if (parameter.m_Type == kValueTypeInt && parameter.m_Index < m_Values->m_IntCount)
            StoreValue(m_Values->m_IntValues[parameter.m_Index], int32_t(std::floor(value + 0.5f)));
        else if ((parameter.m_Type == kValueTypeBool || parameter.m_Type == kValueTypeTrigger) &&
                 parameter.m_Index < m_Values->m_BoolCount)
            StoreValue(m_Values->m_BoolValues[parameter.m_Index], value > 0.001f || value < -0.001f);
    }
}

void AnimatorControllerPlayable::SetParameterCurve(uint32_t parameterIndex, int32_t curve)
{
    // The curve index is stored unchecked, as EvaluateRootMotion tests its range on use. Passing
    // -1 detaches the parameter.
    if (m_ParameterCurves != nullptr && IsValid() && parameterIndex < m_Constant->m_Values->m_ValueCount)
        m_ParameterCurves[parameterIndex] = curve;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    const ValueConstant* parameter;
    const int32_t status = ResolveParameter(id, true, kValueTypeFloat, kValueTypeFloat, parameter);
    // A non-null parameter means that the id, the type, the index and the curve test all passed;
    // otherwise nothing is written and the status says why. The other setters work the same way.
    if (parameter != nullptr)
        StoreValue(m_Values->m_FloatValues[parameter->m_Index], value);
    return status;
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    const ValueConstant* parameter;
    const int32_t status = ResolveParameter(id, true, kValueTypeInt, kValueTypeInt, parameter);
    if (parameter != nullptr)
        StoreValue(m_Values->m_IntValues[parameter->m_Index], value);
    return status;
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    const ValueConstant* parameter;
    // Triggers are accepted here too, so a trigger is raised by storing true in its bool slot.
    const int32_t status = ResolveParameter(id, true, kValueTypeBool, kValueTypeTrigger, parameter);
    if (parameter != nullptr)
        StoreValue(m_Values->m_BoolValues[parameter->m_Index], value);
    return status;
}

void AnimatorControllerPlayable::ResetConsumedTrigger(uint32_t boolIndex)
{
    // Takes a position in the bool array and not a parameter id. It does not go through
    // ResolveParameter, so a trigger driven by a curve can be reset as well.
    if (IsValid() && boolIndex < m_Values->m_BoolCount)
        StoreValue(m_Values->m_BoolValues[boolIndex], false);
}

int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    const ValueConstant* parameter;
    const int32_t status = ResolveParameter(id, false, kValueTypeFloat, kValueTypeFloat, parameter);
    // The output is written on failure too, as 0, so callers that ignore the status do not read an
    // old value.
    value = parameter != nullptr ? m_Values->m_FloatValues[parameter->m_Index] : 0.0f;
    return status;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    const ValueConstant* parameter;
    const int32_t status = ResolveParameter(id, false, kValueTypeInt, kValueTypeInt, parameter);
    value = parameter != nullptr ? m_Values->m_IntValues[parameter->m_Index] : 0;
    return status;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    const ValueConstant* parameter;
    const int32_t status = ResolveParameter(id, false, kValueTypeBool, kValueTypeTrigger, parameter);
    value = parameter != nullptr && m_Values->m_BoolValues[parameter->m_Index];
    return status;
}

// Layers and states -----------------------------------------------------------

int AnimatorControllerPlayable::GetLayerIndex(uint32_t nameHash) const
{
    if (!IsValid())
        return -1;
    // With two layers of the same name hash, the lower index wins.
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
        if (m_Constant->m_LayerArray[i]->m_Binding == nameHash)
            return int(i);
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    // Returns the stored weight, which for layer 0 may differ from the 1 that is applied. An
    // invalid layer gives 0 without a warning.
    return IsValid() && layer >= 0 && layer < GetLayerCount() ? m_LayerWeights[layer] : 0.0f;
}

void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (IsValid() && layer >= 0 && layer < GetLayerCount())
    {
        m_LayerWeights[layer] = weight;
        // The mixer is not touched here. Clearing the flag makes LayerWeightsKept fail, so the
        // steady way is refused and the next PrepareFrame applies the new weight.
        m_LayerWeightsApplied = false;
    }
}

namespace
{
// The controller an invalid layer index was asked of, for the warning.
const char* InvalidLayerControllerName(const RuntimeAnimatorController* controller)
{
    return controller != nullptr ? controller->GetName() : "";
}
}

AnimatorStateInfo AnimatorControllerPlayable::GetStateInfo(int layer, AnimatorStateKind kind) const
{
    AnimatorStateInfo info;
    if (!IsValid())
        return info;
    // Unlike GotoState, this does not take -1 as a request to search the layers.
    if (layer < 0 || layer >= GetLayerCount())
    {
        WarningStringWithInstanceID(FormatString("Invalid Layer Index '%d' (controller '%s')", layer, InvalidLayerControllerName(m_Controller)),
                                    m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
        return info;
    }
    if (s_Evaluation != nullptr && s_Evaluation->stateInfo != nullptr && stateMachines != nullptr)
    {
        // The hook may have filled part of the info before failing, so it is reset and the caller
        // gets either a full answer or the default.
        if (!s_Evaluation->stateInfo(*this, layer, kind, info))
            info = AnimatorStateInfo();
    }
    return info;
}

const PendingStateChange* AnimatorControllerPlayable::GetPendingStateChange(int layer) const
{
    // The pointer leads into the playable's own block, one entry for each layer, and is good only
    // until the memory is freed or rebuilt. The entry may be one that is no longer pending.
    return IsValid() && layer >= 0 && layer < GetLayerCount() ? &m_PendingChanges[layer] : nullptr;
}

void AnimatorControllerPlayable::ClearPendingStateChange(int layer)
{
    // Only the flag is cleared; the other fields keep the last request until GotoState overwrites
    // them.
    if (IsValid() && layer >= 0 && layer < GetLayerCount())
        m_PendingChanges[layer].pending = false;
}

// Does not change state itself. It finds the layer and records one request there, which
// GetPendingStateChange hands out; a second call before that request is cleared replaces the
// first.
void AnimatorControllerPlayable::GotoState(int layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                                           float normalizedTransitionTime, bool fixedTime)
{
    if (!IsValid())
        return;
    auto stateIndex = [](const StateMachineConstant& machine, uint32_t hash) {
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            // A caller may pass the hash of the full path, the path or the bare name. States are
            // tried in order, so a name used twice finds the first of them.
            if (state.m_FullPathID == hash || state.m_PathID == hash || state.m_NameID == hash)
                return int(s);
        }
        return -1;
    };
    if (layer == -1)
    {
        // With neither a layer nor a state given, the request goes to the base layer.
        if (stateHash == 0)
            layer = 0;
        else
        {
            for (uint32_t i = 0; i < m_Constant->m_LayerCount && layer == -1; ++i)
            {
                const LayerConstant& candidate = *m_Constant->m_LayerArray[i];
                // Synchronized layers use a motion set other than 0 of a state machine and cannot
                // be sent to a state, so the search passes them over.
                if (candidate.m_StateMachineMotionSetIndex != 0 ||
                    candidate.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
                    continue;
                if (stateIndex(*m_Constant->m_StateMachineArray[candidate.m_StateMachineIndex], uint32_t(stateHash)) >= 0)
                    layer = int(i);
            }
            // The layer stays -1 after this warning, and the range check below ends the call.
            if (layer == -1)
                WarningString("Animator.GotoState: State could not be found");
        }
    }
    if (layer < 0 || layer >= GetLayerCount())
    {
        WarningStringWithInstanceID(FormatString("Invalid Layer Index '%d' (controller '%s')", layer, InvalidLayerControllerName(m_Controller)),
                                    m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
        return;
    }
    const LayerConstant& target = *m_Constant->m_LayerArray[layer];
    // This value marks a layer without a state machine, which is no error. It has to be tested
    // before the range check, which would warn about it.
    if (target.m_StateMachineIndex == 0xFFFFFFFFu)
        return;
    if (target.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        WarningString("Animator.GotoState: Cannot find statemachine");
        return;
    }
    if (target.m_StateMachineMotionSetIndex != 0)
    {
        WarningString("Calling Animator.GotoState on Synchronize layer");
        return;
    }
    // Negative infinity stands for no time given. It becomes 0, and if the layer is already in
    // that state and not in a transition, the call is dropped so the state plays on. An explicit
    // time of 0 skips this test and is recorded, as is a hash of 0.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        normalizedTime = 0.0f;
        const bool inTransition =
            s_Evaluation != nullptr && s_Evaluation->inTransition != nullptr && stateMachines != nullptr &&
            s_Evaluation->inTransition(*this, layer);
        const AnimatorStateInfo current = GetStateInfo(layer, kCurrentState);
        if (!inTransition && (current.fullPathHash == stateHash || current.pathHash == stateHash ||
                              current.nameHash == stateHash) &&
            stateHash != 0)
            return;
    }
    // With an explicit layer the hash has not been compared with the machine's states, so a
    // request may name a state that does not exist.
    PendingStateChange& change = m_PendingChanges[layer];
    change.stateHash = stateHash;
    // The one time argument goes into one of two fields and the other is zeroed: 1.5 with
    // fixedTime gives offsets of 0 and 1.5, and without it 1.5 and 0.
    change.normalizedTimeOffset = fixedTime ? 0.0f : normalizedTime;
    change.fixedTimeOffset = fixedTime ? normalizedTime : 0.0f;
    change.transitionDuration = transitionDuration;
    change.normalizedTransitionTime = normalizedTransitionTime;
    change.fixedTime = fixedTime;
    change.pending = true;
    // A request counts as new input for the step, just like a changed parameter.
    ++m_StepInputChanges;
}
