/*
 * Checks how the director tracks the audio clock and how it schedules graphs, without loading a
 * scene. The clock tests pass a time record and a fake mixer straight to UpdateDSPClock. The
 * scheduling tests mostly use one graph with one switchable playable, step it with PlayerLoop and
 * compare how often the playable was prepared. Graph operations are posted and carried out at a
 * flush, so the manager's tables are read only after a PlayerLoop or a Flush. The manager is
 * shared between tests, which therefore have to leave no graph behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/Modules/IAudio.h"

namespace
{
// Has a constant output format and a clock that moves only when a test writes it, so the drift
// between mixer and record is exactly what the test chose.
class FakeAudio : public IAudio
{
public:
    uint64_t GetDSPClock() override { return clock; }
    uint32_t GetOutputSampleRate() override { return 48000; }
    uint32_t GetDSPBufferSize() override { return 1024; }
    uint64_t clock = 0;
};

// Only the elapsed time is set. The other fields keep their defaults, and the first update of such
// a record is a restart.
DirectorTimeRecord RecordWithElapsed(float seconds)
{
    DirectorTimeRecord record;
    record.unscaledDeltaTime = seconds;
    return record;
}

// A playable whose worker-thread answer the test turns.
class SwitchablePlayable : public Playable
{
public:
    SwitchablePlayable() : Playable(0) {}
    bool CanEvaluateOnWorkerThread() const override { return workerAllowed; }
    void PrepareFrame(const PlayableNodeContext&) override { ++prepared; }
    // As playables do, a changed answer counts as a change.
    void SetWorkerAllowed(bool allowed)
    {
        workerAllowed = allowed;
        CountPlayableChange();
    }
    bool workerAllowed = true;
    int prepared = 0;
};

// Pulls its source so that the playable gets prepared, and adds no callbacks to the frame.
class NoCallbackOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetKind() const override { return 0; }
    void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>&) const override {}
    void ChangedNotification() override {}
};

class DirectorManagerTest : public testing::Test
{
protected:
    void SetUp() override { GetDirectorManager(); }
    void TearDown() override
    {
        // Null if the test built no graph here or destroyed it itself. The flush then carries out
        // the destruction, so the next test starts without this graph in the tables.
        if (m_Graph != nullptr)
            PlayableGraph::Destroy(m_Graph->GetHandle());
        GetDirectorManager().Flush();
    }

    // The graph owns the playable, so the reference is good only until either is freed. Call it
    // once per test: a second call would replace m_Graph, and TearDown would miss the first graph.
    SwitchablePlayable& PulledPlayable()
    {
        m_Graph = PlayableGraph::Create();
        auto* playable = m_Graph->CreatePlayable<SwitchablePlayable>();
        m_Graph->CreateOutput<NoCallbackOutput>("out")->SetSourcePlayable(playable);
        return *playable;
    }

    PlayableGraph* m_Graph = nullptr;
};
}

TEST(DSPClockTest, WithoutAnAudioModuleEveryTrackingFieldIsZero)
{
    DirectorTimeRecord record = RecordWithElapsed(0.02f);
    // Starts from values other than zero, so that the zeros expected below can only come from the
    // update.
    record.dspSampleClock = 500;
    record.idealSampleClock = 700;
    record.dspDeltaTime = 0.1f;
    UpdateDSPClock(record, nullptr);
    EXPECT_EQ(record.dspSampleClock, 0u);
    EXPECT_EQ(record.idealSampleClock, 0u);
    EXPECT_EQ(record.dspDeltaTime, 0.0f);
    EXPECT_EQ(record.unscaledDeltaTime, 0.02f);
}

TEST(DSPClockTest, TheSampleClockStartsAtTheMixersClockAndThenAdvancesByTheElapsedTime)
{
    FakeAudio audio;
    audio.clock = 96000;
    // A 64th of a second: 750 samples at 48 kHz.
    DirectorTimeRecord record = RecordWithElapsed(1.0f / 64.0f);
    UpdateDSPClock(record, &audio);
    EXPECT_EQ(record.dspSampleClock, 96000u) << "a restart takes the mixer's clock without an advance";
    EXPECT_EQ(record.dspDeltaTime, 0.0f);

    // The mixer moves by the same 750 samples as the elapsed time gives, so there is no drift. A
    // 64th of a second is exact in binary, which keeps the sample count free of rounding.
    audio.clock += 750;
    UpdateDSPClock(record, &audio);
    EXPECT_EQ(record.dspSampleClock, 96750u);
    EXPECT_FLOAT_EQ(record.dspDeltaTime, 1.0f / 64.0f);
    EXPECT_EQ(record.lastDSPClockRead, 96750u);
}

TEST(DSPClockTest, TheIdealClockJumpsToTheMixersClockPastTwoBuffersOfDrift)
{
    struct Case
    {
        uint64_t mixerClock;
        uint64_t expectedIdeal;
    };
    // The ideal clock advances 750 samples from 10000; two buffers are 2048 samples.
    const Case cases[] = {{10750, 10750}, {10750 + 2048, 10750}, {10750 + 2049, 10750 + 2049}, {10750 - 2049, 10750 - 2049}};
    // With the mixer at 12798 the drift is exactly 2048 and the ideal clock stays at 10750. At
    // 12799 it is 2049, one past the limit, and the clock jumps. At 8701 it is 2049 the other way,
    // and the clock jumps backwards.
    for (const Case& c : cases)
    {
        FakeAudio audio;
        audio.clock = c.mixerClock;
        DirectorTimeRecord record = RecordWithElapsed(1.0f / 64.0f);
        // These fields describe a clock already running in the fake's format, so the update
        // advances it. A restart would take the mixer's clock in every case and hide the limit.
        record.outputSampleRate = 48000;
        record.dspBufferSize = 1024;
        record.idealSampleClock = 10000;
        record.dspSampleClock = 10000;
        record.lastDSPClockRead = 10000;
        UpdateDSPClock(record, &audio);
        EXPECT_EQ(record.idealSampleClock, c.expectedIdeal) << "mixer at " << c.mixerClock;
    }
}

TEST(DSPClockTest, AfterAPauseEndsTheClockRestartsFromTheMixer)
{
    FakeAudio audio;
    audio.clock = 48000;
    DirectorTimeRecord record = RecordWithElapsed(0.02f);
    UpdateDSPClock(record, &audio);
    record.ResetDSPTracking();
    // The mixer has moved on by 432000 samples, 9 seconds at 48 kHz, while the elapsed time of
    // 0.02 s is worth only 960. The restart takes over the whole difference at once.
    audio.clock = 480000;
    UpdateDSPClock(record, &audio);
    EXPECT_EQ(record.dspSampleClock, 480000u) << "no catching up over the pause";
    EXPECT_EQ(record.dspDeltaTime, 0.0f);
}

TEST_F(DirectorManagerTest, AGraphOnTheDSPClockGetsNoDeltaWithoutAnAudioModule)
{
    SwitchablePlayable& playable = PulledPlayable();
    m_Graph->SetTimeUpdateMode(kTimeUpdateDSPClock);
    m_Graph->Play();
    PlayerLoop();
    PlayerLoop();
    // A delta of zero does not hold back the evaluation: the playable is still prepared once per
    // loop.
    EXPECT_EQ(playable.prepared, 2);
    EXPECT_EQ(m_Graph->GetLastDeltaTime(), 0.0);
    EXPECT_EQ(GetDirectorManager().GetFrameRecord().dspSampleClock, 0u);
}

TEST_F(DirectorManagerTest, AWorkerPassThatMeetsAMainThreadPlayableSkipsItAndMovesTheGraph)
{
    SwitchablePlayable& playable = PulledPlayable();
    m_Graph->Play();
    PlayerLoop();
    // A graph given no update phase is found in phase 2. The second argument picks the table, true
    // for the worker thread and false for the main thread.
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, true), 1u);
    EXPECT_EQ(playable.prepared, 1);

    playable.SetWorkerAllowed(false);
    // The graph still sits in the worker table from the loop before, so this pass meets the
    // changed answer, skips the graph and asks for the move. The move is applied by the next
    // loop's flush, so one frame is lost: prepared goes 1, 1, 2.
    PlayerLoop();
    EXPECT_EQ(playable.prepared, 1) << "skipped in the worker pass";
    EXPECT_FALSE(m_Graph->HasFlag(PlayableGraph::kWorkerThreadAllowed));
    PlayerLoop();
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, false), 1u);
    EXPECT_EQ(playable.prepared, 2) << "evaluated on the main thread from the next flush";

    // A re-check moves it back once every playable allows it again.
    playable.SetWorkerAllowed(true);
    m_Graph->RecheckThreading();
    PlayerLoop();
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, true), 1u);
}

TEST_F(DirectorManagerTest, TheGraphsWorkerThreadAnswerIsTakenAgainWhenAPlayableJoinsOrTheGraphIsRechecked)
{
    SwitchablePlayable& playable = PulledPlayable();
    EXPECT_TRUE(m_Graph->CanAllEvaluateOnWorkerThread());
    // Written directly, without the change count that SetWorkerAllowed makes, so the new answer
    // can only come from the playable joining next. That one allows the worker thread itself, so
    // the false must be the first playable's.
    playable.workerAllowed = false;
    m_Graph->CreatePlayable<SwitchablePlayable>();
    EXPECT_FALSE(m_Graph->CanAllEvaluateOnWorkerThread()) << "a playable joining the graph has every playable asked again";
    playable.workerAllowed = true;
    m_Graph->RecheckThreading();
    EXPECT_TRUE(m_Graph->CanAllEvaluateOnWorkerThread());
}

TEST_F(DirectorManagerTest, ThePhaseBeforeRenderingRunsOnlyInFramesThatRenderOnAValidDevice)
{
    SwitchablePlayable& playable = PulledPlayable();
    m_Graph->SetUpdatePhase(6);
    m_Graph->Play();
    SetRenderingEnabledForFrame(false);
    PlayerLoop();
    SetRenderingEnabledForFrame(true);
    PlayerLoop();
    EXPECT_EQ(playable.prepared, 0) << "no device here: the render phase is skipped";
    GetDirectorManager().Flush();
    // The graph is in the phase's table, so the zero above comes from the skipped phase and not
    // from a graph that never got there.
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(6, true), 1u);
}

TEST_F(DirectorManagerTest, AnOutputWhoseSourceIsDestroyedLosesItBeforeThePlayableIsFreed)
{
    SwitchablePlayable& playable = PulledPlayable();
    PlayableOutput& output = *m_Graph->GetOutputs()[0];
    m_Graph->Play();
    PlayerLoop();
    // Taken while the playable is alive: after the next loop the reference dangles, but a handle
    // can still be asked whether it is valid.
    const HPlayable handle = playable.GetHandle();
    m_Graph->DestroyPlayable(handle);
    // Destruction has two stages. The output stops offering the source at once, while the memory
    // and the output's stored handle go only in the frame's late step.
    EXPECT_EQ(output.GetUsableSource(), nullptr) << "a playable pending destruction is no usable source";
    PlayerLoop();
    EXPECT_FALSE(handle.IsValid()) << "freed by the late step of the frame";
    EXPECT_EQ(output.GetSourceHandle(), kNullPlayableHandle);
}

TEST_F(DirectorManagerTest, AnExhaustedSizeClassIsRefilledOncePerFrame)
{
    const int created = ConnectionPool::CreatedCount(2);
    PlayableConnections* taken[64];
    int count = 0;
    // Takes entries until one has to be created, which shows that no free one was left. The bound
    // of 64 keeps the loop inside the array.
    while (count < 64)
    {
        taken[count++] = ConnectionPool::Acquire(2);
        if (ConnectionPool::CreatedCount(2) > created)
            break;
    }
    // If 4 entries existed and all were free, the fifth Acquire makes the count 5 and the refill
    // brings it to 10.
    const int afterExhaustion = ConnectionPool::CreatedCount(2);
    PlayerLoop();
    EXPECT_EQ(ConnectionPool::CreatedCount(2), 2 * afterExhaustion) << "the refill doubles the class";
    for (int i = 0; i < count; ++i)
        ConnectionPool::Release(taken[i]);
    EXPECT_EQ(ConnectionPool::InUseCount(2), 0);
}

TEST_F(DirectorManagerTest, OperationsPostedAfterADestructionAreDropped)
{
    PulledPlayable();
    m_Graph->Play();
    PlayerLoop();
    PlayableGraph* graph = m_Graph;
    // Cleared so that TearDown does not destroy the graph a second time.
    m_Graph = nullptr;
    PlayableGraph::Destroy(graph->GetHandle());
    // Both calls fall between Destroy and the flush that carries it out. Were they applied after
    // the destruction, the graph could turn up in a table again.
    graph->Stop();
    graph->DisallowWorkerThread();
    GetDirectorManager().Flush();
    EXPECT_TRUE(GetDirectorManager().GetPlayingGraphs().empty());
    EXPECT_TRUE(GetDirectorManager().GetIdleGraphs().empty());
}

TEST_F(DirectorManagerTest, EveryGraphOfAPhaseTableIsPreparedOnceAFrameWhateverTheTablesLength)
{
    // Shorter and longer than the graphs a prepare asks for ahead, on the worker and on the main thread.
    for (const int count : {1, 3, 4, 5, 9})
    {
        for (const bool worker : {true, false})
        {
            std::vector<PlayableGraph*> graphs;
            std::vector<SwitchablePlayable*> playables;
            for (int i = 0; i < count; ++i)
            {
                PlayableGraph* graph = PlayableGraph::Create();
                auto* playable = graph->CreatePlayable<SwitchablePlayable>();
                // Turned before the graph plays, so the graph enters the right table at the first
                // flush. Starting in the worker table would cost the main-thread round one skipped
                // frame and give 3 instead of 4.
                playable->SetWorkerAllowed(worker);
                graph->CreateOutput<NoCallbackOutput>("out")->SetSourcePlayable(playable);
                graph->Play();
                graphs.push_back(graph);
                playables.push_back(playable);
            }
            for (int frame = 0; frame < 4; ++frame)
                PlayerLoop();
            EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, worker), size_t(count));
            // An exact count finds both a graph left out of a pass and one prepared twice.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(playables[i]->prepared, 4) << count << " graphs, worker " << worker << ", graph " << i;
            for (PlayableGraph* graph : graphs)
                PlayableGraph::Destroy(graph->GetHandle());
            // Carries out the destructions now, so the next round's table holds only its own
            // graphs. m_Graph stays null in this test, which leaves TearDown nothing to destroy.
            GetDirectorManager().Flush();
        }
    }
}
