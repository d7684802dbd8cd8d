/*
 * Exercises playable graphs by having test playables, output passes and destructors append short
 * strings to one global log, then comparing that log, the clocks and the handles with what
 * building, playing, evaluating and destroying should give. The fixture empties the log first,
 * remembers the graphs made through NewGraph and destroys them at the end, then flushes the
 * director manager, because the flush is what releases them. A test that destroys a graph itself
 * has to take it off that list beforehand. Some tests run frames through PlayerLoop, others call
 * Evaluate or work on a single playable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Shared by playables, passes and destructors, so the order between them can be compared too.
// TearDown still adds ".freed" entries after a test has ended, hence the clear in SetUp.
std::vector<std::string> g_Events;

// A playable that records its frame operations.
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(const char* name, int32_t kind = 0) : Playable(kind), m_Name(name) {}
    void PrepareData(const PlayableNodeContext&) override { g_Events.push_back(m_Name + ".data"); }
    void PrepareFrame(const PlayableNodeContext& node) override
    {
        g_Events.push_back(m_Name + ".frame");
        // The delta handed to this node, which can be smaller than the frame's: a delay ending
        // inside a step of 0.3 leaves 0.1 here.
        lastDelta = node.deltaTime;
        lastType = node.frame->evaluationType;
    }
    void OnPlayStateChanged(int32_t state) override { g_Events.push_back(m_Name + ".state" + std::to_string(state)); }
    // Logging from the destructor separates the moment a playable is freed from the moment its
    // handle turns invalid, and shows the order of destruction.
    ~RecordingPlayable() override { g_Events.push_back(m_Name + ".freed"); }

    std::string m_Name;
    double lastDelta = -1.0;
    int32_t lastType = -1;
};

void RecordPhase3(const dynamic_array<PlayableOutput*>& outputs)
{
    // The number is how many outputs one call received, so two outputs served together give a
    // single "pass3x2" and not "pass3x1" twice.
    g_Events.push_back("pass3x" + std::to_string(outputs.size()));
}
void RecordPhase4(const dynamic_array<PlayableOutput*>& outputs)
{
    g_Events.push_back("pass4x" + std::to_string(outputs.size()));
}

class TestOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetKind() const override { return 0; }
    void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>& requests) const override
    {
        // Each TestOutput names the same two functions, which lets the outputs of a graph be
        // gathered into one call per phase.
        requests.push_back({&RecordPhase3, 3});
        requests.push_back({&RecordPhase4, 4});
    }
    void ChangedNotification() override { ++changedCount; }
    int changedCount = 0;
};

class PlayableGraphTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        GetDirectorManager();
    }
    void TearDown() override
    {
        // Destroy ends the graph's handle and leaves the memory to the Flush below. The pointers
        // in the list must still be live here, so a graph already released may not be in it.
        for (PlayableGraph* graph : m_Graphs)
            PlayableGraph::Destroy(graph->GetHandle());
        GetDirectorManager().Flush();
    }

    PlayableGraph& NewGraph()
    {
        PlayableGraph* graph = PlayableGraph::Create();
        m_Graphs.push_back(graph);
        return *graph;
    }
    // Takes a graph off the cleanup list before the test destroys it; otherwise TearDown would
    // call GetHandle on a released graph.
    void Forget(PlayableGraph& graph) { std::erase(m_Graphs, &graph); }

    std::vector<PlayableGraph*> m_Graphs;
};

// Compares addresses, so it asks for this very graph and reads nothing from it.
bool Contains(const dynamic_array<PlayableGraph*>& list, const PlayableGraph& graph)
{
    return std::find(list.begin(), list.end(), &graph) != list.end();
}
}

TEST_F(PlayableGraphTest, ANewPlayableHasOneOutputAndPortsFollowTheirRules)
{
    PlayableGraph& graph = NewGraph();
    auto* a = graph.CreatePlayable<RecordingPlayable>("a");
    auto* b = graph.CreatePlayable<RecordingPlayable>("b");
    EXPECT_EQ(a->GetInputCount(), 0);
    EXPECT_EQ(a->GetOutputCount(), 1);

    // An input port of -1 appends a new port: a had none, and afterwards port 0 exists with a
    // weight of 1.
    ASSERT_TRUE(ConnectPlayables(b, 0, a, -1));
    EXPECT_EQ(a->GetInputWeight(0), 1.0f);
    a->SetInputWeight(0, 0.25f);
    // A negative weight is refused and 0.25 stays. That leaves -1 free to be the answer for a
    // missing port, as with port 5 below.
    a->SetInputWeight(0, -1.0f);
    EXPECT_EQ(a->GetInputWeight(0), 0.25f);
    EXPECT_EQ(a->GetInputWeight(5), -1.0f);
    // The arguments are the source, this playable's input port and the source's output port. Port
    // 0 exists and is rewired; port 3, tried below, does not, and only -1 appends.
    EXPECT_TRUE(a->SetInput(b, 0, 0));
    EXPECT_EQ(a->GetInputWeight(0), 0.25f) << "replacing a source keeps the port's weight";
    EXPECT_FALSE(a->SetInput(b, 3, 0));

    LogCapture log;
    // Output 0 of b already feeds a, and an output port in use by a playable is not taken over
    // silently: the caller has to disconnect first, as happens further down.
    EXPECT_FALSE(b->SetOutput(a, 0));
    EXPECT_TRUE(log.HasMessage("Cannot connect output 0, it is already connected"));
    EXPECT_FALSE(b->SetOutput(a, 4));
    EXPECT_TRUE(log.HasMessage("attempting to explicitely set an output connection to a non-existing port"));
    DisconnectPlayable(a, 7);
    EXPECT_TRUE(log.HasMessage("Attempt to disconnect invalid input (7)"));

    DisconnectPlayable(a, 0);
    // Disconnecting clears both ends of the link, but the input port itself remains and reads as a
    // null playable with port -1.
    EXPECT_EQ(a->GetInput(0).playable, nullptr);
    EXPECT_EQ(a->GetInput(0).port, -1);
    EXPECT_EQ(b->GetOutput(0).playable, nullptr);
    // The marker stands for a graph output in place of a consuming playable. A port that holds it
    // accepts a new connection, unlike one that feeds a playable.
    EXPECT_TRUE(b->SetOutput(kPlayableOutputMarker, 0));
    EXPECT_TRUE(b->SetOutput(a, 0)) << "a port feeding an output may be rewired";
}

// What may change a choice of inputs by weights and delays moves the weight count: a weight crossing 0 or 1, a new
// delay; a weight moving between them, or writing what is there, does not.
TEST_F(PlayableGraphTest, TheWeightCountMovesWhereAChoiceOfInputsMayChange)
{
    PlayableGraph& graph = NewGraph();
    auto* mixer = graph.CreatePlayable<RecordingPlayable>("mixer");
    auto* input = graph.CreatePlayable<RecordingPlayable>("input");
    ASSERT_TRUE(ConnectPlayables(input, 0, mixer, -1));
    struct Case
    {
        const char* change;
        void (*make)(Playable& mixer, Playable& input);
        bool counted;
    };
    // The rows run in order on the same two playables, so each starts from the state the previous
    // one left: 1 to 0.5 counts, 0.5 to 0.25 does not, 0.25 to 0 counts. Moving or inserting a row
    // changes what its neighbours test.
    const Case cases[] = {
        {"a full weight made a part", [](Playable& m, Playable&) { m.SetInputWeight(0, 0.5f); }, true},
        {"the same weight", [](Playable& m, Playable&) { m.SetInputWeight(0, 0.5f); }, false},
        {"another part", [](Playable& m, Playable&) { m.SetInputWeight(0, 0.25f); }, false},
        {"a weight of 0", [](Playable& m, Playable&) { m.SetInputWeight(0, 0.0f); }, true},
        {"a part again", [](Playable& m, Playable&) { m.SetInputWeight(0, 0.75f); }, true},
        {"a full weight", [](Playable& m, Playable&) { m.SetInputWeight(0, 1.0f); }, true},
        {"a refused weight", [](Playable& m, Playable&) { m.SetInputWeight(0, -1.0f); }, false},
        {"a weight of a missing port", [](Playable& m, Playable&) { m.SetInputWeight(3, 0.25f); }, false},
        {"a part", [](Playable& m, Playable&) { m.SetInputWeight(0, 0.5f); }, true},
        {"a new delay", [](Playable&, Playable& i) { i.SetDelay(0.5); }, true},
        {"the same delay", [](Playable&, Playable& i) { i.SetDelay(0.5); }, false},
        {"Play ending a delay", [](Playable&, Playable& i) { i.Play(); }, true},
        {"Pause without a delay", [](Playable&, Playable& i) { i.Pause(); }, false},
    };
    for (const Case& c : cases)
    {
        // Tested for having moved, not for by how much, so a change that counts more than once
        // still passes.
        const uint32_t before = GetPlayableWeightCount();
        c.make(*mixer, *input);
        EXPECT_EQ(GetPlayableWeightCount() != before, c.counted) << c.change;
    }
    // The refused and misplaced weights left nothing behind: 0.5 is the last weight port 0
    // accepted, and Play had already ended the delay of 0.5.
    EXPECT_EQ(mixer->GetInputWeight(0), 0.5f);
    EXPECT_EQ(input->GetDelay(), 0.0);
}

TEST_F(PlayableGraphTest, PortRecordsMoveUpASizeClassOrDoubleInTheLargest)
{
    PlayableGraph& graph = NewGraph();
    auto* mixer = graph.CreatePlayable<RecordingPlayable>("mixer");
    // Null sources are enough here, since an appended port takes up room in the record whether or
    // not it is connected.
    for (int i = 0; i < 3; ++i)
        mixer->SetInput(nullptr, -1, 0);
    EXPECT_EQ(mixer->GetConnections().sizeClass, 0);
    mixer->SetInput(nullptr, -1, 0);
    EXPECT_EQ(mixer->GetConnections().sizeClass, 1);
    EXPECT_EQ(mixer->GetConnections().inputs.capacity(), 8u);
    // Growth happens before the last slot is used: 63 inputs sit in a capacity of 64, and adding
    // the 64th takes it to 128.
    while (mixer->GetInputCount() < 63)
        mixer->SetInput(nullptr, -1, 0);
    EXPECT_EQ(mixer->GetConnections().sizeClass, 4);
    EXPECT_EQ(mixer->GetConnections().inputs.capacity(), 64u);
    mixer->SetInput(nullptr, -1, 0);
    EXPECT_EQ(mixer->GetConnections().inputs.capacity(), 128u);
    // The single output port must survive the moves of the record.
    EXPECT_EQ(mixer->GetOutputCount(), 1);
}

TEST_F(PlayableGraphTest, AdvanceTimeFollowsTheWrapMode)
{
    struct Case
    {
        PlayableWrapMode mode;
        double duration, start, step, time;
        Playable::Flag flag;
        bool flagSet;
    };
    // For a duration of 1 and a step of 0.3 from 0.8, the sum 1.1 wraps to 0.1 when looping and
    // stops at 1.0 for hold and none, which differ in the flag they set. From 0.2 the end is not
    // reached and no flag appears. A loop of zero duration stays at 0 and still counts as looped.
    const Case cases[] = {
        {kPlayableWrapLoop, 0.0, 0.0, 0.3, 0.0, Playable::kLooped, true},
        {kPlayableWrapLoop, 1.0, 0.8, 0.3, 0.1, Playable::kLooped, true},
        {kPlayableWrapLoop, 1.0, 0.2, 0.3, 0.5, Playable::kLooped, false},
        {kPlayableWrapHold, 1.0, 0.8, 0.3, 1.0, Playable::kHeldAtDuration, true},
        {kPlayableWrapHold, 1.0, 0.2, 0.3, 0.5, Playable::kHeldAtDuration, false},
        {kPlayableWrapNone, 1.0, 0.8, 0.3, 1.0, Playable::kDone, true},
        {kPlayableWrapNone, 1.0, 0.2, 0.3, 0.5, Playable::kDone, false},
    };
    PlayableGraph& graph = NewGraph();
    for (const Case& c : cases)
    {
        // A fresh playable for each row, so that no flag or time carries over from the one before.
        auto* p = graph.CreatePlayable<RecordingPlayable>("p");
        p->SetWrapMode(c.mode);
        p->SetDuration(c.duration);
        p->SetTime(c.start);
        // Uses up the seek made by SetTime. Without it the real step would be the first advance
        // after a seek, and the time would stay at the start value.
        p->AdvanceTime(0.0);
        p->AdvanceTime(c.step);
        EXPECT_NEAR(p->GetTime(), c.time, 1e-12) << c.mode << " from " << c.start;
        EXPECT_EQ(p->HasFlag(c.flag), c.flagSet) << c.mode << " from " << c.start;
        EXPECT_TRUE(p->HasFlag(Playable::kAdvancedNormally));
    }
    // A seek is reported once: the advance after SetTime keeps the time.
    auto* seeked = graph.CreatePlayable<RecordingPlayable>("s");
    seeked->SetTime(0.4);
    seeked->AdvanceTime(0.3);
    EXPECT_EQ(seeked->GetTime(), 0.4);
    EXPECT_FALSE(seeked->HasFlag(Playable::kTimeSet));
    EXPECT_FALSE(seeked->HasFlag(Playable::kAdvancedNormally));
}

TEST_F(PlayableGraphTest, HandlesTurnInvalidAtDestroyBeforeTheGraphIsFreed)
{
    EXPECT_FALSE(kNullPlayableHandle.IsValid());
    EXPECT_FALSE(kNullGraphHandle.IsValid());
    PlayableGraph& graph = NewGraph();
    // The flush in this test releases the graph, so the fixture must not touch it again.
    Forget(graph);
    auto* a = graph.CreatePlayable<RecordingPlayable>("a");
    graph.CreateOutput<TestOutput>("out")->SetSourcePlayable(a);
    const HPlayableGraph handle = graph.GetHandle();
    const HPlayable playable = a->GetHandle();
    ASSERT_TRUE(handle.IsValid());
    PlayableGraph::Destroy(handle);
    // The two kinds of handle end at different times: the graph's at Destroy, the playable's at
    // the flush, when the nodes are released.
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(playable.IsValid());
    EXPECT_TRUE(Contains(GetDirectorManager().GetIdleGraphs(), graph));
    GetDirectorManager().Flush();
    EXPECT_FALSE(playable.IsValid()) << "destroying a graph releases its nodes";
    // The graph has been released by now; its address alone is looked up.
    EXPECT_FALSE(Contains(GetDirectorManager().GetIdleGraphs(), graph));
    EXPECT_EQ(g_Events.back(), "a.freed");
}

TEST_F(PlayableGraphTest, PlayedGraphIsEvaluatedInItsPhaseThroughThePlayerLoop)
{
    PlayableGraph& graph = NewGraph();
    graph.SetTimeUpdateMode(kTimeUpdateGameTime);
    auto* root = graph.CreatePlayable<RecordingPlayable>("root");
    auto* leaf = graph.CreatePlayable<RecordingPlayable>("leaf");
    ConnectPlayables(leaf, 0, root, -1);
    auto* output = graph.CreateOutput<TestOutput>("out");
    output->SetSourcePlayable(root);
    graph.Play();
    // The second Play must not start the graph twice: the first frame below holds one "state1" for
    // each playable.
    graph.Play();
    // Play by itself does not move the graph between the manager's lists; that happens in the next
    // player loop.
    EXPECT_TRUE(Contains(GetDirectorManager().GetIdleGraphs(), graph));

    PlayerLoop();
    EXPECT_TRUE(Contains(GetDirectorManager().GetPlayingGraphs(), graph));
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, true), 1u);
    // State changes for both playables come before any frame step, parents come before their
    // inputs, and the passes follow in the order of their phase numbers.
    const std::vector<std::string> firstFrame = {"root.state1", "leaf.state1", "root.frame", "leaf.frame",
                                                 "pass3x1",     "pass4x1"};
    EXPECT_EQ(g_Events, firstFrame) << "one start, then one update in phase 2, then the output passes";
    EXPECT_EQ(root->lastType, kEvaluateUpdate);
    EXPECT_EQ(output->changedCount, 1) << "the output is told once of its new source";

    g_Events.clear();
    PlayerLoop();
    const std::vector<std::string> secondFrame = {"root.frame", "leaf.frame", "pass3x1", "pass4x1"};
    EXPECT_EQ(g_Events, secondFrame);
    EXPECT_EQ(output->changedCount, 1);

    // The phase is fixed while playing; after Stop it is stored at once, unless there is no such phase.
    graph.SetUpdatePhase(5);
    // The call made while playing is dropped, not put off: the phase still reads 2 after Stop.
    EXPECT_EQ(graph.GetUpdatePhase(), 2u);
    graph.Stop();
    {
        LogCapture log;
        graph.SetUpdatePhase(7);
        EXPECT_TRUE(log.HasMessage("A PlayableGraph's update phase must be 0 to 6; 7 is ignored."));
    }
    EXPECT_EQ(graph.GetUpdatePhase(), 2u);
    graph.SetUpdatePhase(5);
    graph.Play();
    PlayerLoop();
    // The graph is counted in its new phase and has left the old one, so it is not updated twice a
    // frame.
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(5, true), 1u);
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, true), 0u);
}

TEST_F(PlayableGraphTest, ManualGraphStaysIdleAndEvaluatesOnlyWhenAsked)
{
    PlayableGraph& graph = NewGraph();
    graph.SetTimeUpdateMode(kTimeUpdateManual);
    auto* root = graph.CreatePlayable<RecordingPlayable>("root");
    graph.CreateOutput<TestOutput>("out")->SetSourcePlayable(root);
    graph.Play();
    // Playing and being in the playing list are separate: a manual graph reports that it plays,
    // yet stays idle and the loop passes it by.
    EXPECT_TRUE(graph.IsPlaying());
    PlayerLoop();
    EXPECT_TRUE(Contains(GetDirectorManager().GetIdleGraphs(), graph));
    EXPECT_TRUE(std::find(g_Events.begin(), g_Events.end(), "root.frame") == g_Events.end());

    const uint64_t before = graph.frameId;
    graph.Evaluate(0.25);
    // One Evaluate moves the frame id by two, so code comparing ids across it must not expect
    // steps of one.
    EXPECT_EQ(graph.frameId, before + 2);
    EXPECT_EQ(root->lastType, kEvaluateManual);
    EXPECT_EQ(root->lastDelta, 0.25);
    EXPECT_EQ(root->GetTime(), 0.25);
    EXPECT_EQ(g_Events.back(), "pass4x1");
}

TEST_F(PlayableGraphTest, ADelayedPlayableWaitsThenAdvancesByTheRemainder)
{
    PlayableGraph& graph = NewGraph();
    auto* root = graph.CreatePlayable<RecordingPlayable>("root");
    auto* delayed = graph.CreatePlayable<RecordingPlayable>("delayed");
    delayed->SetDelay(0.5);
    ConnectPlayables(delayed, 0, root, -1);
    graph.CreateOutput<TestOutput>("out")->SetSourcePlayable(root);

    graph.Evaluate(0.3);
    // The delay is paid first: 0.5 less 0.3 leaves 0.2 and the clock stays at 0. The second step
    // of 0.3 pays that 0.2, and the remaining 0.1 becomes both the playable's time and its delta.
    EXPECT_NEAR(delayed->GetDelay(), 0.2, 1e-12);
    EXPECT_EQ(delayed->GetTime(), 0.0);
    // While it waits, the playable gets PrepareData and is told of state 2.
    EXPECT_NE(std::find(g_Events.begin(), g_Events.end(), "delayed.data"), g_Events.end());
    EXPECT_NE(std::find(g_Events.begin(), g_Events.end(), "delayed.state2"), g_Events.end());
    graph.Evaluate(0.3);
    EXPECT_EQ(delayed->GetDelay(), 0.0);
    EXPECT_NEAR(delayed->GetTime(), 0.1, 1e-12);
    EXPECT_NEAR(delayed->lastDelta, 0.1, 1e-12);
}

TEST_F(PlayableGraphTest, ASharedPlayableIsAdvancedOncePerFrame)
{
    PlayableGraph& graph = NewGraph();
    auto* left = graph.CreatePlayable<RecordingPlayable>("left");
    auto* right = graph.CreatePlayable<RecordingPlayable>("right");
    auto* shared = graph.CreatePlayable<RecordingPlayable>("shared");
    // A new playable has one output port and a port in use refuses a second consumer, so sharing
    // needs a port for each parent.
    shared->SetOutputCount(2);
    ConnectPlayables(shared, 0, left, -1);
    ConnectPlayables(shared, 1, right, -1);
    graph.CreateOutput<TestOutput>("l")->SetSourcePlayable(left);
    graph.CreateOutput<TestOutput>("r")->SetSourcePlayable(right);
    graph.Evaluate(0.5);
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "shared.frame"), 1);
    // Both outputs reach the shared playable, but a second advance in the same frame would give
    // 1.0.
    EXPECT_EQ(shared->GetTime(), 0.5);
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "pass3x2"), 1) << "one call with both outputs";
}

TEST_F(PlayableGraphTest, DestroySubgraphDestroysTheLeavesFirst)
{
    PlayableGraph& graph = NewGraph();
    auto* root = graph.CreatePlayable<RecordingPlayable>("root");
    auto* mid = graph.CreatePlayable<RecordingPlayable>("mid");
    auto* leaf = graph.CreatePlayable<RecordingPlayable>("leaf");
    ConnectPlayables(leaf, 0, mid, -1);
    ConnectPlayables(mid, 0, root, -1);
    graph.DestroySubgraph(root->GetHandle());
    // Repeated on purpose: playables already waiting are not queued again, so three are pending
    // and not six.
    graph.DestroySubgraph(root->GetHandle());
    ASSERT_EQ(graph.GetPendingDestructions().size(), 3u);
    graph.DestroyPendingPlayables();
    // The reverse of the order in which they were created, so a playable is freed after the inputs
    // below it.
    const std::vector<std::string> order = {"leaf.freed", "mid.freed", "root.freed"};
    EXPECT_EQ(g_Events, order);
    EXPECT_EQ(graph.GetPlayableCount(), 0);
}

TEST_F(PlayableGraphTest, EvaluationErrorsAreLoggedAndChangeNothing)
{
    PlayableGraph& graph = NewGraph();
    LogCapture log;
    graph.Evaluate(0.1);
    EXPECT_TRUE(log.HasMessage("PlayableGraph being evaluated with no outputs. Playables will not be updated"));

    auto* root = graph.CreatePlayable<RecordingPlayable>("root");
    graph.CreateOutput<TestOutput>("out")->SetSourcePlayable(root);
    // Evaluates its own graph from inside the walk. The inner call must be refused before it
    // touches the frame id, or the outer walk would go on under a different id than it began with.
    struct Reentrant : Playable
    {
        Reentrant() : Playable(0) {}
        void PrepareFrame(const PlayableNodeContext&) override
        {
            const uint64_t before = GetGraph()->frameId;
            GetGraph()->Evaluate(1.0);
            sameFrame = GetGraph()->frameId == before;
        }
        bool sameFrame = false;
    };
    auto* reentrant = graph.CreatePlayable<Reentrant>();
    ConnectPlayables(reentrant, 0, root, -1);
    graph.Evaluate(0.1);
    // The log also holds the earlier message about missing outputs, so entries equal to the
    // recursion error are counted. One entry shows that the refused call did not recurse further.
    EXPECT_EQ(std::count_if(log.GetEntries().begin(), log.GetEntries().end(),
                            [](const LogCapture::Entry& e) { return e.message == kRecursiveEvaluationError; }),
              1);
    EXPECT_TRUE(reentrant->sameFrame);
    // The root moved by the outer step of 0.1 alone; nothing of the inner 1.0 reached it.
    EXPECT_EQ(root->GetTime(), 0.1) << "the outer walk goes on";
}
