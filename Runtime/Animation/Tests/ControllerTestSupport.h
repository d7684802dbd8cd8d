#pragma once

// Controller constants built in memory for the evaluation tests: parameters,
// blend trees (with the 2D pair data baked as the evaluation reads it),
// states, transitions and selectors; and state machine mixers that record
// what the state machine step gives them.

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/StateMachineMixer.h"
#include "Runtime/Animation/Director/StateMachineRecords.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace controller_test
{
using namespace kinetra;

// Copies a list into blob storage of the allocator and points the array at it.
template<typename T, typename U>
void FillArray(uint32_t& count, OffsetPtr<T>& array, std::initializer_list<U> values, memory::Allocator& allocator)
{
    // The count and the pointer are always set together. An empty list gives a count of 0, and
    // readers have to go by that count.
    count = uint32_t(values.size());
    T* elements = NewBlobElements<T>(count, allocator);
    uint32_t i = 0;
    // The explicit conversion lets the list's type differ from the stored one.
    for (const U& value : values)
        elements[i++] = T(value);
    array.Set(elements);
}

// For vectors that already hold the stored type, such as the computed pair tables and index lists.
template<typename T>
void FillArray(uint32_t& count, OffsetPtr<T>& array, const std::vector<T>& values, memory::Allocator& allocator)
{
    count = uint32_t(values.size());
    T* elements = NewBlobElements<T>(count, allocator);
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = values[i];
    array.Set(elements);
}

// Stores pointers only. The targets are neither copied nor owned, so two slots may refer to the
// same object, and a null target is passed on as it is.
template<typename T>
void FillSlots(uint32_t& count, OffsetPtr<BlobSlot<T>>& slots, const std::vector<T*>& targets,
               memory::Allocator& allocator)
{
    count = uint32_t(targets.size());
    BlobSlot<T>* elements = NewBlobElements<BlobSlot<T>>(count, allocator);
    for (uint32_t i = 0; i < count; ++i)
        elements[i].Set(targets[i]);
    slots.Set(elements);
}

// The animator parameters: a constant and a value array shaped after it.
class Parameters
{
public:
    explicit Parameters(memory::Allocator& allocator) : m_Allocator(allocator) {}

    void Add(uint32_t id, uint32_t type)
    {
        // The index is the position among entries of the same storage, not among all parameters.
        // Adding float, trigger, bool gives 0, 0, 1. The count is taken before the push so that
        // the new entry does not count itself.
        uint32_t index = 0;
        for (const ValueConstant& entry : m_Entries)
            if (SameStorage(entry.m_Type, type))
                ++index;
        m_Entries.push_back(ValueConstant{id, type, index});
    }
    // Copies the entries collected so far. A parameter added afterwards would not reach the
    // constant or the values.
    void Build()
    {
        m_Constant = m_Allocator.Construct<ValueArrayConstant>();
        FillArray(m_Constant->m_ValueCount, m_Constant->m_ValueArray, m_Entries, m_Allocator);
        // The value array takes its shape from the constant, so the constant must be filled first.
        m_Values = CreateValueArray(*m_Constant, m_Allocator);
    }
    // The setters do not check the type. The index is valid only in the array of the parameter's
    // own storage, so SetFloat must be given the ID of a float parameter.
    void SetFloat(uint32_t id, float value) { m_Values->m_FloatValues[Entry(id).m_Index] = value; }
    void SetInt(uint32_t id, int32_t value) { m_Values->m_IntValues[Entry(id).m_Index] = value; }
    // Triggers are set and read through the bool accessors as well.
    void SetBool(uint32_t id, bool value) { m_Values->m_BoolValues[Entry(id).m_Index] = value; }
    bool GetBool(uint32_t id) const { return m_Values->m_BoolValues[Entry(id).m_Index]; }
    const ValueConstant& Entry(uint32_t id) const
    {
        // The result of the search is used as an index without a check, so the ID must be one that
        // was added before Build.
        return m_Constant->m_ValueArray[uint32_t(FindValue(m_Constant, id))];
    }

    const ValueArrayConstant* Constant() const { return m_Constant; }
    // Returns the live array, not a copy. A constant that points at it sees values set later.
    ValueArray* Values() const { return m_Values; }

private:
    static bool SameStorage(uint32_t a, uint32_t b)
    {
        // Treats a trigger as a bool, so both draw their indices from one sequence. Other types
        // are compared as they are.
        auto storage = [](uint32_t type) { return type == kValueTypeTrigger ? kValueTypeBool : type; };
        return storage(a) == storage(b);
    }

    memory::Allocator& m_Allocator;
    std::vector<ValueConstant> m_Entries;
    ValueArrayConstant* m_Constant = nullptr;
    ValueArray* m_Values = nullptr;
};

// Nodes are added parent first; Build links them into a tree.
class TreeBuilder
{
public:
    explicit TreeBuilder(memory::Allocator& allocator) : m_Allocator(allocator) {}

    // A node's index is the number of nodes added before it. Leaves must therefore be added in the
    // order their parents' child lists expect.
    BlendTreeNodeConstant& Leaf(uint32_t clip, float duration = 1.0f)
    {
        BlendTreeNodeConstant& node = NewNode();
        node.m_ClipID = clip;
        node.m_Duration = duration;
        return node;
    }
    // Child indices may refer to nodes that are added later; nothing here checks that they exist.
    // The returned reference stays valid as the tree grows, because the builder's list holds
    // pointers and not the nodes themselves.
    BlendTreeNodeConstant& Blend(uint32_t type, uint32_t xParameter, uint32_t yParameter,
                                 std::initializer_list<uint32_t> children)
    {
        BlendTreeNodeConstant& node = NewNode();
        node.m_BlendType = type;
        node.m_BlendEventID = xParameter;
        node.m_BlendEventYID = yParameter;
        FillArray(node.m_ChildCount, node.m_ChildIndices, children, m_Allocator);
        return node;
    }
    // One threshold per child, in child order. The number is not compared with the node's child
    // count.
    void Thresholds(BlendTreeNodeConstant& node, std::initializer_list<float> thresholds)
    {
        auto* data = m_Allocator.Construct<Blend1dDataConstant>();
        FillArray(data->m_ChildThresholdCount, data->m_ChildThresholdArray, thresholds, m_Allocator);
        node.m_Blend1dData.Set(data);
    }
    // One parameter per child, in child order, from which that child's weight is read.
    void Direct(BlendTreeNodeConstant& node, std::initializer_list<uint32_t> parameters, bool normalized)
    {
        auto* data = m_Allocator.Construct<BlendDirectDataConstant>();
        FillArray(data->m_ChildBlendEventIDCount, data->m_ChildBlendEventIDArray, parameters, m_Allocator);
        data->m_NormalizedBlendValues = normalized;
        node.m_BlendDirectData.Set(data);
    }
    // Positions with every other child as neighbour; the pair data is baked for the node's blend type.
    void Positions(BlendTreeNodeConstant& node, const std::vector<Vector2f>& positions)
    {
        const uint32_t n = uint32_t(positions.size());
        std::vector<float> magnitudes;
        // One entry for each ordered pair, n * n in all. The diagonal keeps its zeros.
        std::vector<Vector2f> pairVectors(n * n, Vector2f(0.0f, 0.0f));
        std::vector<float> pairInverses(n * n, 0.0f);
        for (uint32_t i = 0; i < n; ++i)
            magnitudes.push_back(std::sqrt(positions[i].x * positions[i].x + positions[i].y * positions[i].y));
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
            {
                // A child has no step to itself. In the Cartesian branch the squared length would
                // be 0 and its inverse a division by zero.
                if (i == j)
                    continue;
                // The row is the target child j and the column the starting child i. With two
                // children, the pair from 0 to 1 is at 2 and the pair from 1 to 0 at 1. Swapping
                // the two would reverse the direction of each stored vector.
                const uint32_t k = j * n + i;
                // The blend type decides what is baked, so it must not be changed after this call.
                if (node.m_BlendType == kBlendTreeFreeformDirectional2D)
                {
                    // Polar: the signed angle from child i to child j and the magnitude step.
                    const Vector2f& a = positions[i];
                    const Vector2f& b = positions[j];
                    // Rounding can push the cosine of two parallel vectors slightly beyond 1,
                    // where acos returns NaN. The clamp prevents that.
                    float angle = std::acos(std::fmin(std::fmax((a.x * b.x + a.y * b.y) / (magnitudes[i] * magnitudes[j]), -1.0f), 1.0f));
                    // acos only gives angles from 0 to pi, so the sign comes from the cross
                    // product. From (0, 1) to (1, 0) it is 0 * 0 - 1 * 1 = -1, and the angle
                    // becomes -pi/2.
                    if (a.x * b.y - a.y * b.x < 0.0f)
                        angle = -angle;
                    pairVectors[k] = Vector2f(angle, magnitudes[j] - magnitudes[i]);
                    pairInverses[k] = 1.0f;
                }
                else
                {
                    const Vector2f step(positions[j].x - positions[i].x, positions[j].y - positions[i].y);
                    pairVectors[k] = step;
                    // The inverse of the squared distance turns a dot product with the step into a
                    // fraction of the way, 0 at child i and 1 at child j. For (0, 1) and (1, 0)
                    // the step is (1, -1) and the inverse 0.5. The two positions must differ, or
                    // this divides by zero.
                    pairInverses[k] = 1.0f / (step.x * step.x + step.y * step.y);
                }
            }
        auto* data = m_Allocator.Construct<Blend2dDataConstant>();
        FillArray(data->m_ChildPositionCount, data->m_ChildPositionArray, positions, m_Allocator);
        FillArray(data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, magnitudes, m_Allocator);
        FillArray(data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, pairVectors, m_Allocator);
        FillArray(data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, pairInverses, m_Allocator);
        // Set by hand because each list contains an array of its own, which the fill helpers do
        // not build.
        data->m_ChildNeighborListCount = n;
        MotionNeighborList* lists = NewBlobElements<MotionNeighborList>(n, m_Allocator);
        for (uint32_t i = 0; i < n; ++i)
        {
            std::vector<uint32_t> others;
            // Lists the other children in ascending order. With three children, child 1 gets 0 and
            // 2.
            for (uint32_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(j);
            FillArray(lists[i].m_NeighborCount, lists[i].m_NeighborArray, others, m_Allocator);
        }
        data->m_ChildNeighborListArray.Set(lists);
        node.m_Blend2dData.Set(data);
    }
    memory::Allocator& Allocator() { return m_Allocator; }
    // Node 0, the first one added, is the root. The tree refers to the builder's nodes without
    // copying them, so a second Build would give a tree sharing the same nodes, and the two could
    // not both be destroyed.
    BlendTreeConstant* Build()
    {
        auto* tree = m_Allocator.Construct<BlendTreeConstant>();
        FillSlots(tree->m_NodeCount, tree->m_NodeArray, m_Nodes, m_Allocator);
        return tree;
    }

private:
    // The node is constructed in the allocator and only its address is kept, so later additions do
    // not move it.
    BlendTreeNodeConstant& NewNode()
    {
        m_Nodes.push_back(m_Allocator.Construct<BlendTreeNodeConstant>());
        return *m_Nodes.back();
    }

    memory::Allocator& m_Allocator;
    std::vector<BlendTreeNodeConstant*> m_Nodes;
};

inline ConditionConstant* MakeCondition(uint32_t mode, uint32_t parameter, float threshold, memory::Allocator& allocator)
{
    auto* condition = allocator.Construct<ConditionConstant>();
    condition->m_ConditionMode = mode;
    condition->m_EventID = parameter;
    condition->m_EventThreshold = threshold;
    return condition;
}

// The destination is a state index and is not checked. Fields not set here keep their constructed
// values, and a test can change them through the returned pointer. An empty condition list gives a
// count of 0.
inline TransitionConstant* MakeTransition(uint32_t destination, std::vector<ConditionConstant*> conditions,
                                          memory::Allocator& allocator)
{
    auto* transition = allocator.Construct<TransitionConstant>();
    transition->m_DestinationState = destination;
    FillSlots(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, conditions, allocator);
    return transition;
}

// A state playing one tree (or none) in each motion set.
inline StateConstant* MakeState(uint32_t nameID, std::vector<BlendTreeConstant*> trees,
                                std::vector<TransitionConstant*> transitions, memory::Allocator& allocator)
{
    auto* state = allocator.Construct<StateConstant>();
    state->m_NameID = nameID;
    // The offset keeps the two IDs apart: name 1 has full path 100001. A lookup by one cannot
    // match the other as long as name IDs stay below 100000.
    state->m_FullPathID = nameID + 100000;
    std::vector<int32_t> indices;
    std::vector<BlendTreeConstant*> played;
    for (BlendTreeConstant* tree : trees)
    {
        // The index is the tree's place in the compacted list, so it is taken before the push.
        // Trees {A, null, B} give indices {0, -1, 1} and a list of {A, B}.
        indices.push_back(tree != nullptr ? int32_t(played.size()) : -1);
        if (tree != nullptr)
            played.push_back(tree);
    }
    // There is one index per motion set, nulls included, while the tree array below holds only the
    // trees that exist. The two counts differ when a set plays nothing.
    FillArray(state->m_BlendTreeConstantIndexCount, state->m_BlendTreeConstantIndexArray, indices, allocator);
    FillSlots(state->m_BlendTreeCount, state->m_BlendTreeConstantArray, played, allocator);
    FillSlots(state->m_TransitionConstantCount, state->m_TransitionConstantArray, transitions, allocator);
    return state;
}

// The motion set count is given separately and not derived from the states. It should match the
// number of trees passed to each MakeState. The default state is left for the test to choose.
inline StateMachineConstant* MakeStateMachine(std::vector<StateConstant*> states,
                                              std::vector<TransitionConstant*> anyState, uint32_t motionSets,
                                              memory::Allocator& allocator)
{
    auto* machine = allocator.Construct<StateMachineConstant>();
    FillSlots(machine->m_StateConstantCount, machine->m_StateConstantArray, states, allocator);
    FillSlots(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, anyState, allocator);
    machine->m_MotionSetCount = motionSets;
    return machine;
}

// A state mixer whose inputs remember what the step set on them.
class RecordingStateMixer final : public StateMixer
{
public:
    struct Input
    {
        float weight = 0.0f;
        AnimationClip* clip = nullptr;
        StateClipMotion motion;
        StateClipTime time;
        float timeParameters[2] = {0.0f, 0.0f};
        // Time writes through SetInputTime and through the input's time target.
        int timeUpdates = 0;
        int targetUpdates = 0;
    };

    // One input more than there are leaves: the last is the placeholder. With two leaves, inputs 0
    // and 1 are clips and input 2 is the placeholder.
    explicit RecordingStateMixer(uint32_t leafInputs) : m_Inputs(leafInputs + 1) {}

    uint32_t GetInputCount() const override { return uint32_t(m_Inputs.size()); }
    float GetInputWeight(uint32_t input) const override { return m_Inputs[input].weight; }
    void SetInputWeight(uint32_t input, float weight) override { m_Inputs[input].weight = weight; }
    AnimationClip* GetInputClip(uint32_t input) const override { return m_Inputs[input].clip; }
    void SetInputClip(uint32_t input, AnimationClip* clip) override { m_Inputs[input].clip = clip; }
    void SetInputMotion(uint32_t input, const StateClipMotion& motion) override { m_Inputs[input].motion = motion; }
    void SetInputTime(uint32_t input, const StateClipTime& time) override
    {
        m_Inputs[input].time = time;
        ++m_Inputs[input].timeUpdates;
    }
    // Hands out a function and a pointer straight to the input, so a later write bypasses the
    // mixer. The pointer holds because the inputs are not resized after construction. The cast is
    // needed because the getter is const while the target writes.
    StateClipTimeTarget GetInputTimeTarget(uint32_t input) const override
    {
        return {nullptr, &WriteThroughTarget, const_cast<Input*>(&m_Inputs[input])};
    }
    // Gives direct access to two floats. Writes through the pointer are not counted, and only
    // indices 0 and 1 are valid.
    float* GetInputTimeParameters(uint32_t input) override { return m_Inputs[input].timeParameters; }
    void MarkPlaceholder() override { ++placeholderMarks; }
    void MarkInterrupted() override { ++interruptedMarks; }

    Input& operator[](uint32_t input) { return m_Inputs[input]; }
    float PlaceholderWeight() const { return m_Inputs.back().weight; }

    int placeholderMarks = 0;
    int interruptedMarks = 0;

private:
    // Static, because the time target stores a plain function pointer and passes the object
    // separately. The void pointer must be the Input given out by GetInputTimeTarget. It has its
    // own counter, so tests can tell which route a time took.
    static void WriteThroughTarget(void* input, const StateClipTime& time)
    {
        static_cast<Input*>(input)->time = time;
        ++static_cast<Input*>(input)->targetUpdates;
    }

    std::vector<Input> m_Inputs;
};

// Three state mixers in the current, next and interruption places, moved as the graph's mixer moves them.
class RecordingStateMachineMixer final : public StateMachineMixer
{
public:
    explicit RecordingStateMachineMixer(uint32_t leafInputs)
        : m_Mixers{RecordingStateMixer(leafInputs), RecordingStateMixer(leafInputs), RecordingStateMixer(leafInputs)}
    {
    }

    // The answer depends on the place, not on a fixed mixer, so the same call can return another
    // mixer after a transition ends.
    StateMixer* GetStateMixer(bool current) override { return &Place(current ? 0 : 1); }
    // Names the mixer itself and not a place. During an interruption it is also the current one,
    // because BeginInterruption has moved it to place 0.
    StateMixer* GetInterruptedStateMixer() override { return &m_Mixers[m_InterruptionMixer]; }
    // Weights belong to the machine mixer's three inputs and do not move when the places are
    // exchanged. The input must be 0, 1 or 2.
    void SetInputWeight(uint32_t input, float weight) override { weights[input] = weight; }
    void BeginInterruption(bool ikOnFeet, bool currentHasNoWeightedInput) override
    {
        ++interruptions;
        interruptionIK = ikOnFeet;
        m_CurrentHadNoWeightedInput = currentHasNoWeightedInput;
        // The interruption mixer becomes current and the former current state is set aside in the
        // third place: {0, 1, 2} becomes {2, 1, 0}. The next state stays where it is.
        std::swap(m_Places[0], m_Places[2]);
        m_Interrupting = true;
    }
    bool CurrentHadNoWeightedInput() const override { return m_CurrentHadNoWeightedInput; }
    void FinishTransition() override
    {
        ++finishedTransitions;
        if (m_Interrupting)
        {
            // Next to the current place, the former current state to the next place, the interruption mixer back.
            const uint32_t next = m_Places[1];
            // The next mixer was saved first because its place is overwritten here. {2, 1, 0}
            // becomes {1, 0, 2}, the same order a plain transition reaches by its swap, with the
            // interruption mixer back in the third place.
            m_Places[1] = m_Places[2];
            m_Places[2] = m_Places[0];
            m_Places[0] = next;
            m_Interrupting = false;
        }
        else
        {
            std::swap(m_Places[0], m_Places[1]);
        }
        // Looked up after the exchange, so place 1 is now the state that has just been left.
        RecordingStateMixer& former = Place(1);
        // Stops before the last input, so the placeholder's weight is kept. Writing j + 1 avoids
        // subtracting from an unsigned count.
        for (uint32_t j = 0; j + 1 < former.GetInputCount(); ++j)
        {
            former.SetInputWeight(j, 0.0f);
            former.SetInputClip(j, nullptr);
        }
        // Only the next and interruption inputs are cleared. The weight of input 0 is left as the
        // caller set it.
        weights[1] = 0.0f;
        weights[2] = 0.0f;
    }

    RecordingStateMixer& Place(uint32_t place) { return m_Mixers[m_Places[place]]; }
    RecordingStateMixer& Current() { return Place(0); }
    RecordingStateMixer& Next() { return Place(1); }

    float weights[3] = {0.0f, 0.0f, 0.0f};
    int interruptions = 0;
    int finishedTransitions = 0;
    bool interruptionIK = false;

private:
    RecordingStateMixer m_Mixers[3];
    // Maps each place to a mixer and is always a permutation of 0 to 2. Exchanging indices and not
    // mixers keeps pointers to a mixer or its inputs valid across transitions.
    uint32_t m_Places[3] = {0, 1, 2};
    // Must equal the initial third entry of m_Places, since GetInterruptedStateMixer relies on the
    // two agreeing.
    const uint32_t m_InterruptionMixer = 2;
    // Keeps the value from the latest interruption. Finishing a transition does not reset it.
    bool m_CurrentHadNoWeightedInput = false;
    bool m_Interrupting = false;
};

// A behaviour sender that records the messages sent to it and can drop the graph on one.
class RecordingBehaviourSender final : public IStateMachineBehaviourSender
{
public:
    bool IsGraphValid() const override { return valid; }
    bool HasBehavioursToNotify() const override { return true; }
    // Suppression is only reported here. A message sent regardless is still recorded, so a test
    // can notice a caller that ignores the flag.
    bool AreMessagesSuppressed() const override { return suppressed; }
    void SendStateMachineMessage(uint32_t stateID, int32_t layerIndex, uint32_t message) override
    {
        // The message is recorded before the graph is dropped, so the one that caused the drop is
        // also in the list. Any further entry was sent after the graph had become invalid.
        sent.push_back({stateID, layerIndex, message});
        if (invalidateOnMessage)
            valid = false;
    }

    struct Message
    {
        uint32_t stateID;
        int32_t layerIndex;
        uint32_t message;
    };
    // Messages are kept in the order they were sent, which lets tests check the sequence as well
    // as the content.
    std::vector<Message> sent;
    bool valid = true;
    bool suppressed = false;
    // Once a message has cleared valid, nothing here sets it again. A test that goes on has to do
    // so itself.
    bool invalidateOnMessage = false;
};
}
