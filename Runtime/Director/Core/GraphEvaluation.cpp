// The per-frame walk of a playable graph: from each output's source down
// through the inputs, the effective weight, speed, delay and play state of
// every playable from its path, the advance of the playing ones, and the
// start, stop and play-state callbacks.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/BehaviourCallbacks.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"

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
    visitor.allowed = visitor.allowed && playable->CanEvaluateOnWorkerThread();
    if ((!visitor.allowed && frame.onWorkerThread != 0) || !Visit(node))
        return;

    const int32_t playState = frame.effectivePlayState;
    const float speed = frame.effectiveSpeed;
    const float weight = frame.effectiveWeight;
    const double parentDelay = frame.effectiveParentDelay;
    const double delay = playable->GetDelay();
    for (int port = 0; port < playable->GetInputCount(); ++port)
    {
        const PortEntry& input = playable->GetInput(port);
        Playable* source = input.playable;
        if (source == nullptr)
            continue;
        frame.weight = input.weight;
        frame.effectiveWeight = weight * input.weight;
        frame.effectiveParentDelay = parentDelay + speed * delay;
        frame.parentEffectivePlayState = playState;
        frame.effectiveParentSpeed = speed;
        frame.effectivePlayState = CombinePlayState(playState, *source);
        frame.effectiveSpeed = speed * float(source->GetSpeed());
        PlayableNodeContext child{&frame, source, playable, node.deltaTime, input.weight, node.changed};
        Traverse(visitor, child);
        node.changed = node.changed || child.changed;
    }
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
    PlayableNodeContext root{&copy, source, nullptr, frame.deltaTime, 1.0f, false};
    Traverse(visitor, root);
    if (!visitor.allowed && frame.onWorkerThread != 0)
        DisallowWorkerThread();
    if (root.changed)
        output.MarkChanged();
}
