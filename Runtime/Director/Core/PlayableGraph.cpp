/*
 * Runs a graph's life: it adopts playables, evaluates them on request and tears everything down.
 * Playables die in two steps: DestroyPlayable cuts the connections and marks one at once, while
 * its memory stays until DestroyPendingPlayables runs, which Evaluate does only after the output
 * callbacks. Adding, marking and freeing each count a playable change, and that count is what
 * expires the cached worker thread answer.
 */
#include "Runtime/Director/Core/PlayableGraph.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
template<typename T>
void EraseOne(dynamic_array<T>& array, const T& value)
{
    auto found = std::find(array.begin(), array.end(), value);
    if (found != array.end())
        array.erase(found);
}

// Inputs depth first, each input's own inputs before it, the playable last.
void CollectSubtree(Playable& playable, dynamic_array<Playable*>& order)
{
    // There is no visited check, so an input shared by two consumers is listed once per path. With
    // A fed by B and C, and both of those fed by D, the order is D, B, D, C, A.
    for (int i = 0; i < playable.GetInputCount(); ++i)
    {
        if (Playable* input = playable.GetInput(i).playable)
            CollectSubtree(*input, order);
    }
    order.push_back(&playable);
}
}

PlayableGraph::PlayableGraph() : m_Outputs(kMemDirector), m_Playables(kMemDirector), m_PendingDestructions(kMemDirector) {}

PlayableGraph* PlayableGraph::Create()
{
    // On a cache line's start, so that what an update reads of the graph lies in its first lines.
    auto* graph = FENRA_NEW_ALIGNED(PlayableGraph, kMemDirector, 64)();
    GetDirectorManager().AddIdleGraph(*graph);
    return graph;
}

void PlayableGraph::Destroy(HPlayableGraph handle)
{
    PlayableGraph* graph = handle.Resolve();
    if (graph == nullptr)
        return;
    // Released before the post, so a second Destroy with the same handle resolves to null and the
    // destruction is posted once.
    ReleaseHandleSlot(kGraphHandleKind, graph->m_HandleSlot);
    GetDirectorManager().Post(*graph, kDirectorDestroy);
}

bool PlayableGraph::CanAllEvaluateOnWorkerThread() const
{
    // The answer holds while the playable change count stays where it was taken.
    const uint32_t changes = GetPlayableChangeCount();
    if (changes == m_WorkerThreadAnswerAt)
        return m_AllEvaluateOnWorkerThread;
    bool all = true;
    for (const Playable* playable : m_Playables)
        all = all && playable->CanEvaluateOnWorkerThread();
    m_AllEvaluateOnWorkerThread = all;
    m_WorkerThreadAnswerAt = changes;
    return all;
}

void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    // This can only narrow the permission: once the flag is off, Play does not raise it again,
    // even if every playable would now allow it.
    if (HasFlag(kWorkerThreadAllowed))
        SetFlag(kWorkerThreadAllowed, CanAllEvaluateOnWorkerThread());
    // A manual graph is flagged as playing too, but the director is not told, so Evaluate remains
    // what drives it.
    if (m_TimeUpdateMode != kTimeUpdateManual)
        GetDirectorManager().Post(*this, kDirectorPlay);
    SetFlag(kPlaying, true);
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    GetDirectorManager().Post(*this, kDirectorStop);
    SetFlag(kPlaying, false);
}

void PlayableGraph::SetTimeUpdateMode(GraphTimeUpdateMode mode)
{
    if (mode == kTimeUpdateManual)
        GetDirectorManager().Post(*this, kDirectorStop);
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetUpdatePhase(uint32_t phase)
{
    if (IsPlaying())
        return;
    if (phase >= uint32_t(kDirectorPhaseCount))
    {
        ErrorString(FormatString("A PlayableGraph's update phase must be 0 to %d; %u is ignored.", kDirectorPhaseCount - 1,
                                 phase));
        return;
    }
    m_UpdatePhase = phase;
}

void PlayableGraph::RecheckThreading()
{
    // Moves the count past the one the cached answer was taken at, so the next
    // CanAllEvaluateOnWorkerThread asks the playables again.
    CountPlayableChange();
    if (IsPlaying())
        GetDirectorManager().Post(*this, kDirectorRecheckThreading);
}

void PlayableGraph::DisallowWorkerThread()
{
    // Tested before the flag is cleared below: the move is posted once, and further calls find the
    // flag off and post nothing.
    if (IsPlaying() && HasFlag(kWorkerThreadAllowed))
        GetDirectorManager().Post(*this, kDirectorMoveToMainThread);
    SetFlag(kWorkerThreadAllowed, false);
}

void PlayableGraph::AddPlayable(Playable* playable)
{
    m_Playables.push_back(playable);
    m_PlayableCount += 1;
    CountPlayableChange();
    playable->SetGraph(this);
    if (!playable->CanEvaluateOnWorkerThread())
        DisallowWorkerThread();
}

void PlayableGraph::DestroyPlayable(HPlayable handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr)
        return;
    DisconnectAllInputs(*playable);
    DisconnectFromConsumers(*playable);
    // Counted even when nothing was connected: kept walks hold their source while the count stays.
    CountPlayableChange();
    // From here the handle still resolves, but an output's GetUsableSource already returns null
    // for this playable.
    playable->SetFlag(Playable::kPendingDestruction, true);
    m_PendingDestructions.push_back(handle);
}

void PlayableGraph::DestroySubgraph(HPlayable handle)
{
    Playable* root = handle.Resolve();
    if (root == nullptr || root->HasFlag(Playable::kPendingDestruction))
        return;
    DisconnectFromConsumers(*root);
    // The whole list is taken before anything is destroyed, because DestroyPlayable disconnects
    // inputs and would cut off the branches still to be collected.
    dynamic_array<Playable*> order(kMemTempAlloc);
    CollectSubtree(*root, order);
    for (Playable* playable : order)
    {
        // A shared input appears in the list more than once; the mark set at its first turn skips
        // the later ones.
        if (!playable->HasFlag(Playable::kPendingDestruction))
            DestroyPlayable(playable->GetHandle());
    }
}

void PlayableGraph::DestroyPendingPlayables()
{
    // Outputs let go of their sources while the marked playables still exist, since
    // GetUsableSource reads the mark from the playable itself.
    for (PlayableOutput* output : m_Outputs)
    {
        if (output->GetUsableSource() == nullptr && output->GetSourceHandle() != kNullPlayableHandle)
            output->SetSourcePlayable(nullptr);
    }
    // Works on a copy with the member list already emptied, so a handle queued during this loop is
    // kept for the next call instead of changing the list being walked.
    dynamic_array<HPlayable> pending(kMemTempAlloc);
    pending.assign(m_PendingDestructions.begin(), m_PendingDestructions.end());
    m_PendingDestructions.clear();
    for (HPlayable handle : pending)
    {
        Playable* playable = handle.Resolve();
        // DestroyPlayable does not test the mark, so one handle may be queued twice; an entry that
        // no longer resolves is passed over.
        if (playable == nullptr)
            continue;
        playable->Release();
        EraseOne(m_Playables, playable);
        m_PlayableCount -= 1;
        CountPlayableChange();
        FENRA_DELETE(playable, kMemDirector);
    }
}

bool PlayableGraph::Evaluate(double deltaTime)
{
    if (m_Evaluating)
    {
        ErrorString(kRecursiveEvaluationError);
        return false;
    }
    // The id moves twice per evaluation: starting from 10, the walk and the callbacks run at 11,
    // and the graph is left at 12.
    frameId += 1;
    PrepareFrame(kEvaluateManual, 0, 0, false, deltaTime);
    TellChangedOutputs();
    RunOutputCallbacksByPhase(m_Outputs);
    DestroyPendingPlayables();
    frameId += 1;
    return true;
}

void PlayableGraph::TellChangedOutputs()
{
    if (!m_AnOutputChanged)
        return;
    // Cleared before the loop, so a mark raised by a notification is not lost and brings the next
    // call back here.
    m_AnOutputChanged = false;
    for (PlayableOutput* output : m_Outputs)
        output->TellIfChanged();
}

void PlayableGraph::DestroyContents()
{
    dynamic_array<Playable*> playables(kMemTempAlloc);
    playables.assign(m_Playables.begin(), m_Playables.end());
    for (Playable* playable : playables)
        DestroyPlayable(playable->GetHandle());
    // Must come before the outputs are deleted, because it goes through m_Outputs to clear their
    // sources.
    DestroyPendingPlayables();
    for (PlayableOutput* output : m_Outputs)
    {
        // Called while the output is still whole: from the base destructor, the virtual
        // ReleaseHook would no longer reach the derived class.
        output->ReleaseForTeardown();
        FENRA_DELETE(output, kMemDirector);
    }
    m_Outputs.clear();
}

PlayableGraph::~PlayableGraph()
{
    // Does nothing after Destroy, which left the slot null, unless GetHandle has acquired a new
    // one since.
    ReleaseHandleSlot(kGraphHandleKind, m_HandleSlot);
}
