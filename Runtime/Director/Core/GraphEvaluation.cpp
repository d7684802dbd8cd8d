// The per-frame walk of a playable graph: from each output's source down
// through the inputs, the effective weight, speed, delay and play state of
// every playable from its path, the advance of the playing ones, and the
// start, stop and play-state callbacks.

#include <algorithm>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/BehaviourCallbacks.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"

namespace
{
struct Visitor
{
    bool allowed = true;
    // The start, stop and destroy walks visit a playable as often as paths reach it: a loop through the inputs
    // ends at this depth, with an error.
    int depth = 0;
    bool tooDeep = false;
};
constexpr int kDeepestWalk = 1024;
bool s_SteadyWalkAllowed = true;
bool s_SteadyFrameAllowed = true;

int32_t CombinePlayState(int32_t parentState, const Playable& playable)
{
    if (parentState == kPlayStateDelayed || playable.GetDelay() > 0.0)
        return kPlayStateDelayed;
    return parentState == kPlayStatePaused ? int32_t(kPlayStatePaused) : playable.GetRawPlayState();
}

void DeliverPlayStateChange(Playable& playable, const PlayableNodeContext& node)
{
    const PlayableFrameData& frame = *node.frame;
    const int32_t type = frame.evaluationType;
    if ((type == kEvaluateGraphStart || type == kEvaluateManual) && !playable.HasFlag(Playable::kGraphStartDelivered))
    {
        DeliverBehaviourCallback(playable, kCallbackOnGraphStart, &node, node.deltaTime);
        playable.SetFlag(Playable::kGraphStopDelivered, false);
        playable.SetFlag(Playable::kDone, false);
        playable.SetFlag(Playable::kGraphStartDelivered, true);
    }
    const int32_t state = frame.effectivePlayState;
    if (state != playable.lastDeliveredPlayState)
    {
        playable.lastDeliveredPlayState = state;
        playable.CountStateChange();
        playable.OnPlayStateChanged(state);
        const BehaviourCallback callback = state == kPlayStatePaused    ? kCallbackOnBehaviourPause
                                           : state == kPlayStatePlaying ? kCallbackOnBehaviourPlay
                                                                        : kCallbackOnBehaviourDelay;
        DeliverBehaviourCallback(playable, callback, &node, node.deltaTime);
    }
    if (type == kEvaluateGraphStop && playable.HasFlag(Playable::kGraphStartDelivered) &&
        !playable.HasFlag(Playable::kGraphStopDelivered))
    {
        DeliverBehaviourCallback(playable, kCallbackOnGraphStop, &node, node.deltaTime);
        playable.SetFlag(Playable::kGraphStartDelivered, false);
        playable.SetFlag(Playable::kGraphStopDelivered, true);
    }
}

// The graph start and stop callbacks and a changed play state's; an update whose play
// state is the one last delivered has none, which the walk checks without a call.
void PlayStateChange(Playable& playable, const PlayableNodeContext& node)
{
    if (node.frame->evaluationType != kEvaluateUpdate || node.frame->effectivePlayState != playable.lastDeliveredPlayState)
        DeliverPlayStateChange(playable, node);
}

bool Visit(PlayableNodeContext& node)
{
    PlayableFrameData& frame = *node.frame;
    Playable& playable = *node.playable;
    const int32_t type = frame.evaluationType;
    if (type == kEvaluateGraphStart || type == kEvaluateGraphStop || type == kEvaluateGraphDestroy)
    {
        PlayStateChange(playable, node);
        return true;
    }
    if (frame.frameId == playable.lastVisitedFrameId)
        return false;
    playable.lastVisitedFrameId = frame.frameId;

    if (frame.parentEffectivePlayState == kPlayStateDelayed)
    {
        PlayStateChange(playable, node);
        playable.PrepareData(node);
    }
    else
    {
        if (frame.parentEffectivePlayState == kPlayStatePlaying && playable.GetDelay() > 0.0)
        {
            const double remaining = playable.GetDelay() - node.deltaTime * frame.effectiveParentSpeed;
            if (remaining <= 0.0)
            {
                playable.SetRawPlayState(kPlayStatePlaying);
                playable.SetDelay(0.0);
                node.deltaTime = -remaining / frame.effectiveParentSpeed;
                frame.effectivePlayState = kPlayStatePlaying;
            }
            else
            {
                playable.SetDelay(remaining);
                node.deltaTime = 0.0;
            }
        }
        if (playable.GetDelay() > 0.0)
        {
            PlayStateChange(playable, node);
            playable.PrepareData(node);
        }
        else
        {
            if (frame.effectivePlayState == kPlayStatePlaying)
            {
                playable.AdvanceTime(node.deltaTime * frame.effectiveSpeed);
                if (node.parent == nullptr)
                    frame.rootTime = playable.GetTime();
            }
            PlayStateChange(playable, node);
            if (frame.effectivePlayState == kPlayStatePlaying)
                playable.PrepareFrame(node);
        }
    }
    if (playable.HasFlag(Playable::kConnectionsChanged))
    {
        node.changed = true;
        playable.SetFlag(Playable::kConnectionsChanged, false);
    }
    return true;
}

// What a visited playable hands on to its inputs.
struct VisitedState
{
    int32_t playState;
    float speed;
    float weight;
    double parentDelay;
    double delay;
};

void Traverse(Visitor& visitor, PlayableNodeContext& node);

void TraverseInputs(Visitor& visitor, PlayableNodeContext& node, int firstPort, const VisitedState& state)
{
    PlayableFrameData& frame = *node.frame;
    Playable* playable = node.playable;
    for (int port = firstPort; port < playable->GetInputCount(); ++port)
    {
        const PortEntry& input = playable->GetInput(port);
        Playable* source = input.playable;
        if (source == nullptr)
            continue;
        frame.weight = input.weight;
        frame.effectiveWeight = state.weight * input.weight;
        frame.effectiveParentDelay = state.parentDelay + state.speed * state.delay;
        frame.parentEffectivePlayState = state.playState;
        frame.effectiveParentSpeed = state.speed;
        frame.effectivePlayState = CombinePlayState(state.playState, *source);
        frame.effectiveSpeed = state.speed * float(source->GetSpeed());
        PlayableNodeContext child{&frame, source, playable, node.deltaTime, input.weight, node.changed};
        Traverse(visitor, child);
        node.changed = node.changed || child.changed;
    }
}

void Traverse(Visitor& visitor, PlayableNodeContext& node)
{
    Playable* playable = node.playable;
    if (playable == nullptr)
        return;
    PlayableFrameData& frame = *node.frame;
    if (node.parent == nullptr)
    {
        visitor.allowed = true;
        frame.rootTime = playable->GetTime();
        frame.weight = node.weight;
        frame.effectiveWeight = node.weight;
        frame.effectiveParentDelay = 0.0;
        frame.effectiveParentSpeed = 1.0f;
        frame.effectivePlayState = CombinePlayState(frame.effectivePlayState, *playable);
        frame.effectiveSpeed = float(playable->GetSpeed());
    }
    if (visitor.depth == kDeepestWalk)
    {
        if (!visitor.tooDeep)
            ErrorString("The playable graph walk stopped 1024 playables deep: its inputs form a loop.");
        visitor.tooDeep = true;
        return;
    }
    visitor.allowed = visitor.allowed && playable->CanEvaluateOnWorkerThread();
    if ((!visitor.allowed && frame.onWorkerThread != 0) || !Visit(node))
        return;
    const VisitedState state{frame.effectivePlayState, frame.effectiveSpeed, frame.effectiveWeight,
                             frame.effectiveParentDelay, playable->GetDelay()};
    ++visitor.depth;
    TraverseInputs(visitor, node, 0, state);
    --visitor.depth;
}

// The longest tree an output lists.
constexpr size_t kMostListedSteps = 4096;

// The source's tree in visiting order; unusable when a playable is reached twice (shared inputs, a loop).
void BuildWalkList(PlayableWalkList& list, Playable& source, HPlayable sourceHandle, uint32_t changeCount,
                   const PlayableGraph& graph)
{
    list.steps.clear();
    list.steadySteps.clear();
    list.source = &source;
    list.sourceHandle = sourceHandle;
    list.changeCount = changeCount;
    list.usable = false;
    list.steady = false;
    list.graph = &graph;
    list.workerThreadAllowed = true;
    list.steps.push_back({&source, nullptr, -1, 0, false, false, 0.0f, 0.0f, 0.0});
    // Depth first with an explicit stack of (step, next port), so that inputs keep the walk's order.
    dynamic_array<std::pair<int32_t, int32_t>> pending(kMemTempAlloc);
    pending.push_back({0, 0});
    while (!pending.empty())
    {
        auto& [step, port] = pending.back();
        const Playable& consumer = *list.steps[step].playable;
        if (port >= consumer.GetInputCount())
        {
            pending.pop_back();
            continue;
        }
        const int32_t at = port++;
        Playable* input = consumer.GetInput(at).playable;
        if (input == nullptr)
            continue;
        if (list.steps.size() == kMostListedSteps)
            return;
        const int32_t parent = step;
        list.steps.push_back({input, &consumer.GetInput(at), parent, at, false, false, 0.0f, 0.0f, 0.0});
        pending.push_back({int32_t(list.steps.size() - 1), 0});
    }
    // Inputs follow their consumers: from the last step up, each consumer learns whether a step below it prepares.
    for (size_t i = list.steps.size(); i-- > 0;)
    {
        PlayableWalkStep& step = list.steps[i];
        step.prepares = !step.playable->HasFlag(Playable::kPlainPrepare);
        step.weighed = step.weighed || step.prepares;
        if (step.weighed && step.parent >= 0)
            list.steps[step.parent].weighed = true;
    }
    dynamic_array<const Playable*> sorted(kMemTempAlloc);
    for (size_t i = 0; i < list.steps.size(); ++i)
    {
        const PlayableWalkStep& step = list.steps[i];
        list.steadySteps.push_back({step.playable, 0.0f,
                                    (step.weighed ? PlayableSteadyStep::kWeighed : PlayableSteadyStep::kPlain) |
                                        (step.prepares ? PlayableSteadyStep::kPrepares : PlayableSteadyStep::kPlain)});
        sorted.push_back(step.playable);
        list.workerThreadAllowed = list.workerThreadAllowed && step.playable->CanEvaluateOnWorkerThread();
        if (step.playable->GetGraph() != &graph)
            list.graph = nullptr;
    }
    std::sort(sorted.begin(), sorted.end());
    list.usable = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// A listed playable that this frame's walk would only advance and prepare: first visit, playing, no delay, its
// last delivered play state playing, no connection change to report.
bool IsSteady(const Playable& playable, uint64_t frameId)
{
    return playable.lastVisitedFrameId != frameId && !playable.HasFlag(Playable::kConnectionsChanged) &&
           playable.GetDelay() == 0.0 && playable.GetRawPlayState() == kPlayStatePlaying &&
           playable.lastDeliveredPlayState == kPlayStatePlaying;
}

// The rest of the walk as the recursion goes on from the step's input port on: the step's inputs from that port,
// then the later inputs of each consumer above it. The step's delay is given (it may have moved while it
// prepared its frame); the consumers above it were visited undelayed.
void FinishByRecursion(const PlayableWalkList& list, int32_t at, int32_t firstPort, double delay,
                       PlayableNodeContext& root, Visitor& visitor)
{
    PlayableFrameData& frame = *root.frame;
    bool changed = root.changed;
    while (at >= 0)
    {
        const PlayableWalkStep& step = list.steps[at];
        const int32_t parent = step.parent;
        PlayableNodeContext node{&frame, step.playable,
                                 parent >= 0 ? list.steps[parent].playable : nullptr, root.deltaTime, 1.0f, changed};
        const VisitedState state{kPlayStatePlaying, step.effectiveSpeed, step.effectiveWeight,
                                 step.effectiveParentDelay, delay};
        TraverseInputs(visitor, node, firstPort, state);
        changed = node.changed;
        firstPort = step.port + 1;
        delay = 0.0;
        at = parent;
    }
    root.changed = changed;
}

// The step's weight and delay from its consumer's, as the recursion hands them on.
void Weigh(PlayableWalkStep* steps, PlayableWalkStep& step)
{
    if (step.parent < 0)
    {
        step.effectiveWeight = 1.0f;
        step.effectiveParentDelay = 0.0;
        return;
    }
    const PlayableWalkStep& above = steps[step.parent];
    step.effectiveWeight = above.effectiveWeight * step.input->weight;
    // As the recursion sums it: the consumer's delay (0 here) times its speed, so that an infinite speed gives what
    // it gives there.
    step.effectiveParentDelay = above.effectiveParentDelay + above.effectiveSpeed * 0.0;
}

// The weights and delays of the steps from this one up to the nearest that this frame's loop weighed, top down.
// The input weights read are those the loop would have read: only plainly prepared steps ran since.
void WeighUnweighedChain(PlayableWalkStep* steps, int32_t at)
{
    if (at < 0 || steps[at].weighed)
        return;
    WeighUnweighedChain(steps, steps[at].parent);
    Weigh(steps, steps[at]);
}

// The recursion's walk from an unsteady step on: the weights above it, then its consumer's inputs from its port.
void HandOverAt(PlayableWalkList& list, int32_t at, PlayableNodeContext& root, Visitor& visitor)
{
    const PlayableWalkStep& step = list.steps[at];
    WeighUnweighedChain(list.steps.data(), step.parent);
    FinishByRecursion(list, step.parent, step.port, 0.0, root, visitor);
}

// What follows the prepare step of a listed playable: the connection change it marked is reported; false, with the
// rest of the walk done by the recursion, when the step changed the tree (the change count left the list's) or
// delayed itself.
bool EndListedPrepare(PlayableWalkList& list, int32_t at, Playable& playable, uint32_t listChangeCount,
                      PlayableNodeContext& root, Visitor& visitor)
{
    if (playable.HasFlag(Playable::kConnectionsChanged))
    {
        root.changed = true;
        playable.SetFlag(Playable::kConnectionsChanged, false);
    }
    if (GetPlayableChangeCount() != listChangeCount || playable.GetDelay() != 0.0)
    {
        FinishByRecursion(list, at, 0, playable.GetDelay(), root, visitor);
        return false;
    }
    return true;
}

// The prepare step of a listed playable that prepares a frame of its own, with the frame the recursion hands it;
// false, with the rest of the walk done by the recursion, when the step changed the tree or delayed itself.
bool PrepareListedStep(PlayableWalkList& list, int32_t at, PlayableNodeContext& root, Visitor& visitor)
{
    PlayableWalkStep* steps = list.steps.data();
    const PlayableWalkStep& step = steps[at];
    Playable& playable = *step.playable;
    PlayableFrameData& frame = *root.frame;
    Playable* consumer = step.parent < 0 ? nullptr : steps[step.parent].playable;
    const float inputWeight = step.parent < 0 ? 1.0f : step.input->weight;
    frame.weight = inputWeight;
    frame.effectiveWeight = step.effectiveWeight;
    frame.effectiveParentDelay = step.effectiveParentDelay;
    frame.parentEffectivePlayState = kPlayStatePlaying;
    frame.effectiveParentSpeed = step.parent < 0 ? 1.0f : steps[step.parent].effectiveSpeed;
    frame.effectivePlayState = kPlayStatePlaying;
    frame.effectiveSpeed = step.effectiveSpeed;
    PlayableNodeContext node{&frame, &playable, consumer, root.deltaTime, inputWeight, false};
    playable.PrepareFrame(node);
    return EndListedPrepare(list, at, playable, list.changeCount, root, visitor);
}

// The listed walk from a step on that checks each playable and reads its speed; false when a playable was not
// steady or a prepare step changed the tree, and the recursion did the rest.
bool WalkCheckedFrom(PlayableWalkList& list, int32_t first, PlayableNodeContext& root, Visitor& visitor)
{
    PlayableFrameData& frame = *root.frame;
    const uint64_t frameId = frame.frameId;
    const double deltaTime = root.deltaTime;
    PlayableWalkStep* steps = list.steps.data();
    const int32_t count = int32_t(list.steps.size());
    for (int32_t i = first; i < count; ++i)
    {
        PlayableWalkStep& step = steps[i];
        Playable& playable = *step.playable;
        if (!IsSteady(playable, frameId))
        {
            HandOverAt(list, i, root, visitor);
            return false;
        }
        step.effectiveSpeed = step.parent < 0 ? float(playable.GetSpeed())
                                              : steps[step.parent].effectiveSpeed * float(playable.GetSpeed());
        if (step.weighed)
            Weigh(steps, step);
        playable.lastVisitedFrameId = frameId;
        playable.AdvanceTime(deltaTime * step.effectiveSpeed);
        if (step.parent < 0)
            frame.rootTime = playable.GetTime();
        if (step.prepares && !PrepareListedStep(list, i, root, visitor))
            return false;
    }
    return true;
}

// What a steady walk holds to: the walking graph, the change count its list was made at and the state count the
// list was found steady at. A graph's steady frame has them in its record, so that only a hand-over reads the list.
struct SteadyKeys
{
    const PlayableGraph* graph;
    uint32_t changeCount;
    uint32_t stateCount;
};

// The weight of a weighed step and the prepare step of one that prepares, in a steady walk; false when the rest
// of the walk was handed to the recursion or to the checked walk. In a graph's steady frame a playable that can
// takes its steady prepare step, without the frame.
template<bool kSteadyFrame>
bool FinishSteadyStep(PlayableWalkList& list, int32_t at, const PlayableSteadyStep& step, const SteadyKeys& keys,
                      PlayableNodeContext& root, Visitor& visitor)
{
    if ((step.kind & PlayableSteadyStep::kWeighed) != 0)
        Weigh(list.steps.data(), list.steps[at]);
    if ((step.kind & PlayableSteadyStep::kPrepares) == 0)
        return true;
    Playable& playable = *step.playable;
    const bool prepared = kSteadyFrame && playable.TakeSteadyPrepare(root.deltaTime)
                              ? EndListedPrepare(list, at, playable, keys.changeCount, root, visitor)
                              : PrepareListedStep(list, at, root, visitor);
    if (!prepared)
        return false;
    if (keys.graph->GetPlayableStateCount() == keys.stateCount)
        return true;
    WalkCheckedFrom(list, at + 1, root, visitor);
    return false;
}

// The listed walk of a frame at the state count the last checked walk found steady: one loop over the steady
// steps with the kept speeds, weighing and preparing where a step asks for it. A playable already visited in the
// frame hands the walk to the recursion (the source was found unvisited); a prepare step that moves the state
// count, to the checked walk. The steps are the list's or, in a graph's steady frame, the graph's copy of them.
template<bool kSteadyFrame>
void WalkSteadyList(PlayableWalkList& list, const PlayableSteadyStep* steps, int32_t count, const SteadyKeys& keys,
                    PlayableNodeContext& root, Visitor& visitor)
{
    PlayableFrameData& frame = *root.frame;
    const uint64_t frameId = frame.frameId;
    const double deltaTime = root.deltaTime;
    Playable& source = *steps[0].playable;
    source.lastVisitedFrameId = frameId;
    source.AdvanceTime(deltaTime * steps[0].effectiveSpeed);
    frame.rootTime = source.GetTime();
    if (steps[0].kind != PlayableSteadyStep::kPlain &&
        !FinishSteadyStep<kSteadyFrame>(list, 0, steps[0], keys, root, visitor))
        return;
    for (int32_t i = 1; i < count; ++i)
    {
        const PlayableSteadyStep& step = steps[i];
        Playable& playable = *step.playable;
        if (playable.lastVisitedFrameId == frameId)
        {
            HandOverAt(list, i, root, visitor);
            return;
        }
        playable.lastVisitedFrameId = frameId;
        playable.AdvanceTime(deltaTime * step.effectiveSpeed);
        if (step.kind != PlayableSteadyStep::kPlain &&
            !FinishSteadyStep<kSteadyFrame>(list, i, step, keys, root, visitor))
            return;
    }
}

// The walk of a listed tree in one loop, handing over to the recursion where a playable is not steady or a
// prepare step changed the tree; false, with nothing done, when the whole frame needs the recursion.
bool WalkListedTree(PlayableWalkList& list, PlayableNodeContext& root, Visitor& visitor)
{
    PlayableFrameData& frame = *root.frame;
    if (frame.evaluationType != kEvaluateUpdate || (frame.onWorkerThread != 0 && !list.workerThreadAllowed))
        return false;
    const Playable& source = *list.steps[0].playable;
    // The playables lie apart in the heap: ask for them all at once rather than one after the other.
    for (size_t i = 1; i < list.steadySteps.size(); ++i)
        __builtin_prefetch(list.steadySteps[i].playable, 1);
    const uint32_t stateCount = list.graph != nullptr ? list.graph->GetPlayableStateCount() : 0;
    // At the state count a checked walk found steady, only the source's visit is left to check.
    if (list.steady && list.steadyStateCount == stateCount && s_SteadyWalkAllowed)
    {
        if (source.lastVisitedFrameId == frame.frameId)
            return false;
        WalkSteadyList<false>(list, list.steadySteps.data(), int32_t(list.steadySteps.size()),
                              {list.graph, list.changeCount, list.steadyStateCount}, root, visitor);
        return true;
    }
    if (!IsSteady(source, frame.frameId))
        return false;
    const bool walkedAll = WalkCheckedFrom(list, 0, root, visitor);
    list.steady = walkedAll && list.graph != nullptr && list.graph->GetPlayableStateCount() == stateCount;
    list.steadyStateCount = stateCount;
    if (list.steady)
    {
        for (size_t i = 0; i < list.steps.size(); ++i)
            list.steadySteps[i].effectiveSpeed = list.steps[i].effectiveSpeed;
    }
    return true;
}

// An output's walk in a graph's steady frame, from the graph's copy of its steady steps; the recursion's when the
// source was already visited in the frame, as the list's steady walk hands it over. The director asked for the
// steps' playables a graph before (PrefetchWalks).
void WalkSteadyFrameOutput(PlayableWalkList& list, const PlayableSteadyStep* steps, int32_t count,
                           const SteadyKeys& keys, PlayableNodeContext& root, Visitor& visitor)
{
    if (steps[0].playable->lastVisitedFrameId == root.frame->frameId)
        Traverse(visitor, root);
    else
        WalkSteadyList<true>(list, steps, count, keys, root, visitor);
}
}

[[gnu::always_inline]] inline void PlayableGraph::PrefetchWalk(int stage) const
{
    switch (stage)
    {
    case 0:
        // The graph's lines up to the steady record's end: an update reads none after it.
        for (const char* line = reinterpret_cast<const char*>(this);
             line < reinterpret_cast<const char*>(&m_SteadyFrame + 1); line += 64)
            __builtin_prefetch(line);
        break;
    case 1:
        if (!m_SteadyFrame.kept)
        {
            __builtin_prefetch(m_Outputs.data());
            break;
        }
        __builtin_prefetch(m_SteadyFrame.outputs.data());
        for (size_t line = 0; line < m_SteadyFrame.steps.size() * sizeof(PlayableSteadyStep); line += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(m_SteadyFrame.steps.data()) + line);
        break;
    case 2:
        if (!m_SteadyFrame.kept)
        {
            for (const PlayableOutput* output : m_Outputs)
                __builtin_prefetch(&output->WalkList());
            break;
        }
        for (const PlayableSteadyFrame::Output& walked : m_SteadyFrame.outputs)
            __builtin_prefetch(walked.output);
        break;
    default:
        if (m_SteadyFrame.kept)
        {
            // The record's steps came in a stage ago: the playables they name, which the walk advances.
            for (const PlayableSteadyStep& step : m_SteadyFrame.steps)
                __builtin_prefetch(step.playable, 1);
            break;
        }
        for (const PlayableOutput* output : m_Outputs)
            __builtin_prefetch(output->WalkList().steadySteps.data());
        break;
    }
}

// GCC finds a function that writes nothing free of effects and drops the calls that see its body: kept out of that
// analysis. (Clang keeps prefetches as effects.)
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::noipa]]
#endif
void PlayableGraph::PrefetchWalks(PlayableGraph* const* graphs, int first, int count)
{
    // Unrolled, so that each stage's code is its own, without the switch.
#pragma GCC unroll 4
    for (int stage = kWalkPrefetchStages - 1, at = first; stage >= 0; --stage, ++at)
    {
        if (at >= 0 && at < count)
            graphs[at]->PrefetchWalk(stage);
    }
}

void PlayableGraph::SetSteadyWalkAllowed(bool allowed)
{
    s_SteadyWalkAllowed = allowed;
}

void PlayableGraph::SetSteadyFrameAllowed(bool allowed)
{
    s_SteadyFrameAllowed = allowed;
}

void PlayableGraph::PrepareFrame(int32_t type, uint64_t clock, uint32_t sampleRate, bool onWorkerThread,
                                 double deltaTime)
{
    if (m_Evaluating)
    {
        ErrorString(kRecursiveEvaluationError);
        return;
    }
    m_Evaluating = true;
    PlayableFrameData frame;
    frame.frameId = frameId;
    frame.deltaTime = deltaTime;
    frame.clock = clock;
    frame.sampleRate = sampleRate;
    frame.evaluationType = type;
    frame.onWorkerThread = onWorkerThread ? 1 : 0;
    if (type == kEvaluateGraphStop || type == kEvaluateGraphDestroy)
        frame.effectivePlayState = kPlayStatePaused;
    m_LastDeltaTime = deltaTime;
    if (m_Outputs.empty())
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
    // Any other frame drops the steady record; one that ends with every output's list steady keeps it again.
    PlayableSteadyFrame& kept = m_SteadyFrame;
    const bool steady = type == kEvaluateUpdate && kept.kept && s_SteadyFrameAllowed && s_SteadyWalkAllowed &&
                        kept.outputs.size() == m_Outputs.size() && (!onWorkerThread || kept.workerThreadAllowed);
    kept.kept = steady;
    // Every output's walk starts from the frame as made here: the last one walks it in place.
    bool walkedFromRecord = steady;
    for (size_t i = 0; i + 1 < m_Outputs.size(); ++i)
    {
        PlayableFrameData copy = frame;
        walkedFromRecord &= WalkOutput(i, copy, steady);
    }
    if (!m_Outputs.empty())
        walkedFromRecord &= WalkOutput(m_Outputs.size() - 1, frame, steady);
    // A record whose key no longer held for some output is made again, as after any other frame.
    if (type == kEvaluateUpdate && !walkedFromRecord)
        KeepSteadyFrame();
    m_Evaluating = false;
}

void PlayableGraph::KeepSteadyFrame()
{
    PlayableSteadyFrame& kept = m_SteadyFrame;
    kept.kept = false;
    kept.steps.clear();
    kept.outputs.clear();
    if (!s_SteadyFrameAllowed || !s_SteadyWalkAllowed || m_Outputs.empty())
        return;
    const uint32_t changeCount = GetPlayableChangeCount();
    kept.workerThreadAllowed = true;
    for (PlayableOutput* output : m_Outputs)
    {
        PlayableWalkList& list = output->WalkList();
        // The next frame walks this list steadily while the key holds; its last walk started at the count too.
        if (!list.usable || !list.steady || list.graph != this || list.changeCount != changeCount ||
            list.lastWalkChangeCount != changeCount || list.steadyStateCount != m_PlayableStateCount ||
            list.sourceHandle != output->GetSourceHandle())
        {
            kept.steps.clear();
            kept.outputs.clear();
            return;
        }
        kept.outputs.push_back({output, &list, list.sourceHandle, uint32_t(kept.steps.size()),
                                uint32_t(list.steadySteps.size())});
        PlayableSteadyStep* source =
            kept.steps.insert(kept.steps.end(), list.steadySteps.begin(), list.steadySteps.end());
        // A source is weighed 1 with no delay: the checked walk that found the list steady left it so.
        source->kind &= ~uint32_t(PlayableSteadyStep::kWeighed);
        kept.workerThreadAllowed = kept.workerThreadAllowed && list.workerThreadAllowed;
    }
    kept.changeCount = changeCount;
    kept.stateCount = m_PlayableStateCount;
    kept.kept = true;
}

bool PlayableGraph::WalkOutput(size_t index, PlayableFrameData& frame, bool steady)
{
    const PlayableSteadyFrame& kept = m_SteadyFrame;
    // An earlier output's prepare step may have moved the key, or made this output.
    if (!steady || index >= kept.outputs.size() || GetPlayableChangeCount() != kept.changeCount ||
        m_PlayableStateCount != kept.stateCount ||
        kept.outputs[index].output->GetSourceHandle() != kept.outputs[index].sourceHandle)
    {
        EvaluateOutput(*m_Outputs[index], frame);
        return false;
    }
    const PlayableSteadyFrame::Output& walked = kept.outputs[index];
    PlayableOutput& output = *walked.output;
    output.FrameHook(frame);
    Visitor visitor;
    PlayableNodeContext root{&frame, kept.steps[walked.first].playable, nullptr, frame.deltaTime, 1.0f, false};
    WalkSteadyFrameOutput(*walked.list, kept.steps.data() + walked.first, int32_t(walked.count),
                          {this, kept.changeCount, kept.stateCount}, root, visitor);
    EndOutputWalk(output, visitor.allowed, frame.onWorkerThread != 0, root.changed);
    return true;
}

void PlayableGraph::EvaluateOutput(PlayableOutput& output, PlayableFrameData& frame)
{
    PlayableWalkList& list = output.WalkList();
    // While no playable changed (destroying one counts), the source a list was made from is still the usable
    // source of an output whose handle is the one the list was made from.
    const HPlayable sourceHandle = output.GetSourceHandle();
    Playable* source = list.usable && list.changeCount == GetPlayableChangeCount() && list.sourceHandle == sourceHandle
                           ? list.source
                           : output.GetUsableSource();
    output.FrameHook(frame);
    if (source == nullptr)
        return;
    const bool onWorkerThread = frame.onWorkerThread != 0;
    Visitor visitor;
    PlayableNodeContext root{&frame, source, nullptr, frame.deltaTime, 1.0f, false};
    const uint32_t changeCount = GetPlayableChangeCount();
    const bool listed = list.usable && list.source == source && list.changeCount == changeCount;
    if (!listed || !WalkListedTree(list, root, visitor))
    {
        Traverse(visitor, root);
        if (!listed && changeCount == list.lastWalkChangeCount && changeCount == GetPlayableChangeCount())
            BuildWalkList(list, *source, sourceHandle, changeCount, *this);
    }
    list.lastWalkChangeCount = changeCount;
    EndOutputWalk(output, visitor.allowed, onWorkerThread, root.changed);
}

void PlayableGraph::EndOutputWalk(PlayableOutput& output, bool workerThreadAllowed, bool onWorkerThread, bool changed)
{
    if (!workerThreadAllowed && onWorkerThread)
        DisallowWorkerThread();
    if (changed)
    {
        output.MarkChanged();
        m_AnOutputChanged = true;
    }
}
