// The per-frame walk of a playable graph: from each output's source down
// through the inputs, the effective weight, speed, delay and play state of
// every playable from its path, the advance of the playing ones, and the
// start, stop and play-state callbacks.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/BehaviourCallbacks.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"

namespace
{
struct Visitor
{
    bool allowed = true;
};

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

// The output's source: the walk's starting frame data.
void EnterRoot(Visitor& visitor, PlayableNodeContext& node)
{
    PlayableFrameData& frame = *node.frame;
    visitor.allowed = true;
    frame.rootTime = node.playable->GetTime();
    frame.weight = node.weight;
    frame.effectiveWeight = node.weight;
    frame.effectiveParentDelay = 0.0;
    frame.effectiveParentSpeed = 1.0f;
    frame.effectivePlayState = CombinePlayState(frame.effectivePlayState, *node.playable);
    frame.effectiveSpeed = float(node.playable->GetSpeed());
}

// The frame data of the edge from a visited consumer to one of its inputs.
void EnterInput(PlayableFrameData& frame, const PlayableVisitedState& consumer, const PortEntry& input)
{
    frame.weight = input.weight;
    frame.effectiveWeight = consumer.weight * input.weight;
    frame.effectiveParentDelay = consumer.parentDelay + consumer.speed * consumer.delay;
    frame.parentEffectivePlayState = consumer.playState;
    frame.effectiveParentSpeed = consumer.speed;
    frame.effectivePlayState = CombinePlayState(consumer.playState, *input.playable);
    frame.effectiveSpeed = consumer.speed * float(input.playable->GetSpeed());
}

// False when the playable is not visited (again) and its inputs are skipped.
bool VisitIfAllowed(Visitor& visitor, PlayableNodeContext& node)
{
    visitor.allowed = visitor.allowed && node.playable->CanEvaluateOnWorkerThread();
    return (visitor.allowed || node.frame->onWorkerThread == 0) && Visit(node);
}

PlayableVisitedState HandedState(const PlayableNodeContext& node)
{
    const PlayableFrameData& frame = *node.frame;
    return {frame.effectivePlayState, frame.effectiveSpeed,  frame.effectiveWeight,
            frame.effectiveParentDelay, node.playable->GetDelay(), node.deltaTime};
}

void Traverse(Visitor& visitor, PlayableNodeContext& node);

void TraverseInputs(Visitor& visitor, PlayableNodeContext& node, const PlayableVisitedState& state, int firstPort)
{
    Playable& playable = *node.playable;
    for (int port = firstPort; port < playable.GetInputCount(); ++port)
    {
        const PortEntry& input = playable.GetInput(port);
        if (input.playable == nullptr)
            continue;
        EnterInput(*node.frame, state, input);
        PlayableNodeContext child{node.frame, input.playable, &playable, state.deltaTime, input.weight, node.changed};
        Traverse(visitor, child);
        node.changed = node.changed || child.changed;
    }
}

void Traverse(Visitor& visitor, PlayableNodeContext& node)
{
    if (node.playable == nullptr)
        return;
    if (node.parent == nullptr)
        EnterRoot(visitor, node);
    if (VisitIfAllowed(visitor, node))
        TraverseInputs(visitor, node, HandedState(node), 0);
}

// Lists the tree in the order Traverse visits it; false past the step limit.
bool ListSteps(Playable& playable, int32_t parent, int32_t port, std::vector<PlayableWalkStep>& steps, size_t limit)
{
    if (steps.size() >= limit)
        return false;
    const uint32_t index = uint32_t(steps.size());
    steps.push_back({&playable, parent, port, 0});
    for (int input = 0; input < playable.GetInputCount(); ++input)
        if (Playable* source = playable.GetInput(input).playable)
            if (!ListSteps(*source, int32_t(index), input, steps, limit))
                return false;
    steps[index].subtreeEnd = uint32_t(steps.size());
    return true;
}

void RebuildWalkOrder(PlayableWalkOrder& order, Playable& source, size_t playableCount)
{
    order.source = &source;
    order.changeCount = GetPlayableChangeCount();
    order.steps.clear();
    // Shared inputs are listed once per path; a tree this many times larger than the graph walks by recursion.
    order.usable = ListSteps(source, -1, 0, order.steps, 8 * playableCount + 64);
    order.states.resize(order.steps.size());
}

// After a change in the middle of a stored walk: the rest of the tree by recursion, from the
// step's inputs at firstPort up through the later inputs of each of its consumers.
void FinishWalkByRecursion(Visitor& visitor, PlayableFrameData& frame, const PlayableWalkOrder& order, int32_t at,
                           int32_t firstPort, bool& changed)
{
    while (at >= 0)
    {
        const PlayableWalkStep& entry = order.steps[at];
        const PlayableWalkStep* consumer = entry.parent >= 0 ? &order.steps[entry.parent] : nullptr;
        PlayableNodeContext node{&frame, entry.playable, consumer != nullptr ? consumer->playable : nullptr,
                                 order.states[at].deltaTime, 1.0f, changed};
        TraverseInputs(visitor, node, order.states[at], firstPort);
        changed = node.changed;
        firstPort = entry.port + 1;
        at = entry.parent;
    }
}

// Walks the stored order; the playables visited see the frame data a recursive walk gives them.
bool WalkStoredOrder(Visitor& visitor, PlayableFrameData& frame, PlayableWalkOrder& order)
{
    bool changed = false;
    const uint32_t count = uint32_t(order.steps.size());
    for (uint32_t i = 0; i < count;)
    {
        const PlayableWalkStep& step = order.steps[i];
        PlayableNodeContext node{&frame, step.playable, nullptr, frame.deltaTime, 1.0f, changed};
        if (step.parent < 0)
        {
            EnterRoot(visitor, node);
        }
        else
        {
            const PlayableWalkStep& consumer = order.steps[step.parent];
            const PlayableVisitedState& handed = order.states[step.parent];
            if (step.port >= consumer.playable->GetInputCount() ||
                consumer.playable->GetInput(step.port).playable != step.playable)
            {
                FinishWalkByRecursion(visitor, frame, order, step.parent, step.port, changed);
                order.usable = false;
                return changed;
            }
            const PortEntry& input = consumer.playable->GetInput(step.port);
            EnterInput(frame, handed, input);
            node.parent = consumer.playable;
            node.deltaTime = handed.deltaTime;
            node.weight = input.weight;
        }
        if (!VisitIfAllowed(visitor, node))
        {
            changed = node.changed;
            i = step.subtreeEnd;
            continue;
        }
        changed = node.changed;
        order.states[i] = HandedState(node);
        if (GetPlayableChangeCount() != order.changeCount)
        {
            FinishWalkByRecursion(visitor, frame, order, int32_t(i), 0, changed);
            order.usable = false;
            return changed;
        }
        ++i;
    }
    return changed;
}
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
    for (size_t i = 0; i < m_Outputs.size(); ++i)
        EvaluateOutput(*m_Outputs[i], frame);
    m_Evaluating = false;
}

void PlayableGraph::EvaluateOutput(PlayableOutput& output, PlayableFrameData& frame)
{
    Playable* source = output.GetUsableSource();
    output.FrameHook(frame);
    if (source == nullptr)
        return;
    PlayableFrameData copy = frame;
    Visitor visitor;
    PlayableWalkOrder& order = output.GetWalkOrder();
    if (order.source != source || order.changeCount != GetPlayableChangeCount())
        RebuildWalkOrder(order, *source, m_Playables.size());
    bool changed;
    if (order.usable)
    {
        changed = WalkStoredOrder(visitor, copy, order);
    }
    else
    {
        PlayableNodeContext root{&copy, source, nullptr, frame.deltaTime, 1.0f, false};
        Traverse(visitor, root);
        changed = root.changed;
    }
    if (!visitor.allowed && frame.onWorkerThread != 0)
        DisallowWorkerThread();
    if (changed)
        output.MarkChanged();
}
