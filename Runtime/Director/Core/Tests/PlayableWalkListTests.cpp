/*
 * Checks that the shortcuts for walking a playable graph give the same result as walking it by
 * recursion. One scene is run for nine frames in each of four modes with the same change made
 * midway, while the playables and the scene write what they were handed and the state after each
 * frame to a global trace; the traces must match string for string. The fixture selects the mode
 * through two global switches and restores them. The remaining tests cover graphs that get no
 * usable list, a destroyed source and a record that has to be made again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Written by the playables, the outputs and WalkScene::Frame, then taken out by Play as the result
// of one run.
std::vector<std::string> g_WalkTrace;
// Kept out of the trace because it differs between modes by design: it tells whether the steady
// path ran at all.
int g_SteadyPrepares = 0;

// Hexadecimal floating point shows the exact bits of a value, 0.5 being 0x1p-1, so two walks that
// round differently give different strings where a short decimal form could hide it.
std::string Exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%a", value);
    return text;
}

// A playable with a frame step of its own: records what the walk handed it, and may change the graph once.
class PreparingPlayable : public Playable
{
public:
    explicit PreparingPlayable(std::string name) : Playable(0), m_Name(std::move(name)) {}
    void PrepareFrame(const PlayableNodeContext& node) override
    {
        const PlayableFrameData& frame = *node.frame;
        // Recorded before the change runs, so the entry shows what the walk handed over and not
        // what the change did to it.
        g_WalkTrace.push_back(m_Name + " dt " + Exact(node.deltaTime) + " w " + Exact(node.weight) + " ew " +
                              Exact(frame.effectiveWeight) + " es " + Exact(frame.effectiveSpeed) + " eps " +
                              Exact(frame.effectiveParentSpeed) + " epd " + Exact(frame.effectiveParentDelay) +
                              " state " + std::to_string(frame.effectivePlayState) + "/" +
                              std::to_string(frame.parentEffectivePlayState));
        // The member is emptied before the call, so the change runs once even if the playable is
        // prepared again, and the function being run is a separate object that the change cannot
        // overwrite.
        if (change)
            std::exchange(change, nullptr)();
    }
    void PrepareData(const PlayableNodeContext&) override { g_WalkTrace.push_back(m_Name + " data"); }
    void OnPlayStateChanged(int32_t state) override { g_WalkTrace.push_back(m_Name + " state " + std::to_string(state)); }

    std::string m_Name;
    std::function<void()> change;
};

// Listed as plainly prepared, as the leaves of a controller's tree are: records only what a delayed walk hands it.
class DataRecordingPlayable : public Playable
{
public:
    explicit DataRecordingPlayable(std::string name) : Playable(0), m_Name(std::move(name))
    {
        // This class has no PrepareFrame of its own, so being listed as plain skips no step that
        // the trace would miss.
        SetFlag(kPlainPrepare, true);
    }
    void PrepareData(const PlayableNodeContext& node) override
    {
        g_WalkTrace.push_back(m_Name + " data ew " + Exact(node.frame->effectiveWeight) + " epd " +
                              Exact(node.frame->effectiveParentDelay));
    }

    std::string m_Name;
};

// A frame step that reads only the delta time: a graph's steady frame takes it without the walk's frame. May change
// the graph once.
class SteadyPreparingPlayable : public Playable
{
public:
    explicit SteadyPreparingPlayable(std::string name) : Playable(0), m_Name(std::move(name)) {}
    void PrepareFrame(const PlayableNodeContext& node) override { Prepare(node.deltaTime); }
    // Goes through the same Prepare as PrepareFrame, so the trace is the same whichever of the two
    // the walk calls. The counter is the one difference between them.
    bool TakeSteadyPrepare(double deltaTime) override
    {
        g_SteadyPrepares += 1;
        Prepare(deltaTime);
        return true;
    }

    std::string m_Name;
    std::function<void()> change;

private:
    // Sees the delta time alone, since the steady path has no frame data to offer. Anything else
    // recorded here would differ between the modes.
    void Prepare(double deltaTime)
    {
        g_WalkTrace.push_back(m_Name + " dt " + Exact(deltaTime));
        if (change)
            std::exchange(change, nullptr)();
    }
};

class CountingOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetKind() const override { return 0; }
    void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>&) const override {}
    // Part of the trace, so the modes must also agree on the frame in which an output hears of a
    // change.
    void ChangedNotification() override { g_WalkTrace.push_back("output changed"); }
};

// root (prepares) <- a (plain, speed 0.5) <- c (plain, loops) <- f (plain, records delayed walks)
//                                         <- d (plain, holds)
//                 <- b (prepares)        <- e (prepares)
//                                         <- g (prepares from the delta time alone)
struct WalkScene
{
    PlayableGraph* graph;
    CountingOutput* output;
    // Stays null unless a change adds a second output.
    CountingOutput* second = nullptr;
    PreparingPlayable* root;
    PreparingPlayable* b;
    PreparingPlayable* e;
    DataRecordingPlayable* f;
    SteadyPreparingPlayable* g;
    // The spare is left unconnected, so changes have a playable at hand to wire in. Its state is
    // traced from the start, which also shows that nothing walks it before then.
    Playable *a, *c, *d, *spare;

    // The parameter g hides the member of the same name, so the member is written as this->g in
    // the body.
    explicit WalkScene(PlayableGraph& g) : graph(&g)
    {
        root = g.CreatePlayable<PreparingPlayable>("root");
        b = g.CreatePlayable<PreparingPlayable>("b");
        e = g.CreatePlayable<PreparingPlayable>("e");
        a = Plain(), c = Plain(), d = Plain(), spare = Plain();
        f = g.CreatePlayable<DataRecordingPlayable>("f");
        this->g = g.CreatePlayable<SteadyPreparingPlayable>("g");
        output = g.CreateOutput<CountingOutput>("out");
        output->SetSourcePlayable(root);
        // The order of these calls fixes the port numbers the changes rely on: a and b are root's
        // inputs 0 and 1, c and d are a's, e and g are b's.
        ConnectPlayables(a, 0, root, -1);
        ConnectPlayables(b, 0, root, -1);
        ConnectPlayables(c, 0, a, -1);
        ConnectPlayables(d, 0, a, -1);
        ConnectPlayables(e, 0, b, -1);
        ConnectPlayables(f, 0, c, -1);
        ConnectPlayables(this->g, 0, b, -1);
        c->SetInputWeight(0, 0.375f);
        root->SetInputWeight(0, 0.5f);
        a->SetInputWeight(1, 0.25f);
        // With a frame step of 0.1 this moves c and d by 0.05 a frame. Over nine frames that is
        // 0.45, enough for c to loop past 0.25 and for d to be held at 0.3.
        a->SetSpeed(0.5);
        c->SetDuration(0.25);
        c->SetWrapMode(kPlayableWrapLoop);
        d->SetDuration(0.3);
        d->SetWrapMode(kPlayableWrapHold);
    }
    // Makes a base playable marked as plainly prepared, in this scene's graph unless another is
    // given.
    Playable* Plain(PlayableGraph* in = nullptr)
    {
        Playable* playable = (in != nullptr ? in : graph)->CreatePlayable<Playable>(0);
        playable->SetFlag(Playable::kPlainPrepare, true);
        return playable;
    }
    // A graph whose playable the change connects into this one.
    PlayableGraph* other = nullptr;
    // Walks after the first in a frame find every playable visited.
    int walksPerFrame = 1;

    void Frame()
    {
        // Evaluate is not used, so the scene moves the frame id itself. It moves once per frame,
        // not per walk, so that a second walk finds the playables marked as visited.
        graph->frameId += 1;
        for (int walk = 0; walk < walksPerFrame; ++walk)
            graph->PrepareFrame(kEvaluateUpdate, 0, 0, false, 0.1);
        // Comes after the walks, so a source changed by a prepare step is reported in the same
        // frame.
        graph->TellChangedOutputs();
        // The plain playables have no names, so the lines are numbered by place in this list: 0 is
        // root, 1 is a, 7 is the spare.
        int index = 0;
        for (Playable* playable : {static_cast<Playable*>(root), a, c, d, static_cast<Playable*>(b),
                                   static_cast<Playable*>(e), static_cast<Playable*>(g), spare})
        {
            // One digit per flag in the order given below: "10010" is a playable that looped and
            // advanced normally.
            std::string flags;
            for (Playable::Flag flag : {Playable::kLooped, Playable::kHeldAtDuration, Playable::kDone,
                                        Playable::kAdvancedNormally, Playable::kConnectionsChanged})
                flags += playable->HasFlag(flag) ? '1' : '0';
            g_WalkTrace.push_back(std::to_string(index++) + " t " + Exact(playable->GetTime()) + " prev " +
                                  Exact(playable->GetPreviousTime()) + " delay " + Exact(playable->GetDelay()) +
                                  " flags " + flags +
                                  " visited " + std::to_string(playable->lastVisitedFrameId == graph->frameId));
        }
    }
};

struct WalkChange
{
    const char* name;
    std::function<void(WalkScene&)> apply;
    // Made two frames after the change, once the walk may trust the state count again.
    std::function<void(WalkScene&)> later = nullptr;
};

enum class WalkMode
{
    // The graph's steady frame record.
    kSteadyFrame,
    // The kept list with its kept speeds, but with the graph's own record switched off.
    kListed,
    // The kept list checks every playable each frame.
    kChecked,
    // The change count moves before every frame, so that no frame walks a list.
    kRecursion,
};

class PlayableWalkListTest : public testing::Test
{
protected:
    void SetUp() override { GetDirectorManager(); }

    void TearDown() override
    {
        // The switches are static and outlive the test. The last run leaves both off, and later
        // tests need them on.
        PlayableGraph::SetSteadyWalkAllowed(true);
        PlayableGraph::SetSteadyFrameAllowed(true);
    }

    // The trace of nine frames with the change made before the sixth and its later part before the eighth.
    // steadyAtChange: the walk trusted the kept speeds (and in kSteadyFrame kept the graph's record) when the change
    // came.
    std::vector<std::string> Play(const WalkChange& change, WalkMode mode, bool& steadyAtChange)
    {
        // Also drops what the destruction at the end of the previous run may have recorded.
        g_WalkTrace.clear();
        g_SteadyPrepares = 0;
        PlayableGraph::SetSteadyWalkAllowed(mode == WalkMode::kListed || mode == WalkMode::kSteadyFrame);
        PlayableGraph::SetSteadyFrameAllowed(mode == WalkMode::kSteadyFrame);
        PlayableGraph* graph = PlayableGraph::Create();
        PlayableGraph* other = nullptr;
        std::vector<std::string> trace;
        {
            WalkScene scene(*graph);
            for (int frame = 0; frame < 9; ++frame)
            {
                if (frame == 5)
                {
                    // Read before the change is applied. If the list were stale or not yet steady
                    // at this point, the fast modes would be walking the slow way and equal traces
                    // would prove nothing.
                    const PlayableWalkList& list = scene.output->WalkList();
                    steadyAtChange = list.usable && list.changeCount == GetPlayableChangeCount() && list.steady &&
                                     list.steadyStateCount == graph->GetPlayableStateCount() &&
                                     (mode != WalkMode::kSteadyFrame || graph->KeepsSteadyFrame());
                    change.apply(scene);
                }
                // Frames 5 and 6 have run since the change, so this part meets a walk that has had
                // time to settle again.
                if (frame == 7 && change.later)
                    change.later(scene);
                if (mode == WalkMode::kRecursion)
                    CountPlayableChange();
                // Marks the frames, so that a mismatch can be placed in one of them.
                g_WalkTrace.push_back("frame " + std::to_string(frame));
                scene.Frame();
            }
            // Copied out before the scene goes; the graphs are destroyed further down, after its
            // scope has closed.
            other = scene.other;
        }
        // Taken before the graphs are destroyed, so entries made by the destruction are not
        // compared.
        trace.swap(g_WalkTrace);
        // The other graph has no outputs: its destroy walk warns.
        LogCapture log;
        for (PlayableGraph* made : {graph, other})
            if (made != nullptr)
                PlayableGraph::Destroy(made->GetHandle());
        GetDirectorManager().Flush();
        return trace;
    }
};
}

TEST_F(PlayableWalkListTest, AListedWalkGivesWhatTheCheckedWalkAndTheRecursionGiveThroughEveryChange)
{
    // Each row is played in all four modes on a new scene, so the rows do not affect one another.
    // They cover changes made between frames and changes made by a prepare step while the walk is
    // under way.
    const WalkChange changes[] = {
        {"nothing", [](WalkScene&) {}},
        {"a speed", [](WalkScene& s) { s.a->SetSpeed(2.0); }},
        {"an input weight", [](WalkScene& s) { s.a->SetInputWeight(0, 0.75f); }},
        {"a paused inner playable", [](WalkScene& s) { s.a->Pause(); }},
        {"a paused prepared playable", [](WalkScene& s) { s.b->Pause(); }},
        {"a paused source", [](WalkScene& s) { s.root->Pause(); }},
        {"a delay", [](WalkScene& s) { s.d->SetDelay(0.15); }},
        // The weights down to c are worked out only when its delay hands the walk to the recursion.
        {"a new weight above a delay in a plain subtree",
         [](WalkScene& s) {
             s.root->SetInputWeight(0, 0.625f);
             s.a->SetInputWeight(0, 0.75f);
             s.c->SetDelay(0.15);
         }},
        {"a negative delay", [](WalkScene& s) { s.a->SetDelay(-0.5); }},
        {"a set time", [](WalkScene& s) { s.c->SetTime(0.2); }},
        {"an added input", [](WalkScene& s) { ConnectPlayables(s.spare, 0, s.e, -1); }},
        {"a dropped input", [](WalkScene& s) { DisconnectPlayable(s.a, 0); }},
        {"fewer ports", [](WalkScene& s) { s.root->SetInputCount(1); }},
        {"more ports", [](WalkScene& s) { s.a->SetInputCount(9); }},
        {"an infinite speed", [](WalkScene& s) { s.a->SetSpeed(std::numeric_limits<double>::infinity()); }},
        {"a rewiring prepare step",
         [](WalkScene& s) {
             // Runs in the next frame, when apply has long returned. The captured reference names
             // the scene held by Play, which is still alive then.
             s.root->change = [&s] {
                 // Port 1 of a is d. The wiring changes below root while root itself is being
                 // prepared, before the walk has reached d.
                 DisconnectPlayable(s.a, 1);
                 ConnectPlayables(s.spare, 0, s.root, -1);
             };
         }},
        {"a prepare step adding an input to itself",
         [](WalkScene& s) { s.root->change = [&s] { ConnectPlayables(s.spare, 0, s.root, -1); }; }},
        {"a prepare step pausing a later playable", [](WalkScene& s) { s.root->change = [&s] { s.e->Pause(); }; }},
        {"a prepare step delaying itself", [](WalkScene& s) { s.b->change = [&s] { s.b->SetDelay(0.05); }; }},
        {"a prepare step delaying a playable already walked",
         [](WalkScene& s) { s.b->change = [&s] { s.a->SetDelay(0.05); }; }},
        {"a prepare step changing weights and speeds",
         [](WalkScene& s) {
             // Root is prepared before its inputs, so the new weight and speeds must take effect
             // in this same walk, even where older values had been kept.
             s.root->change = [&s] {
                 s.root->SetInputWeight(1, 0.125f);
                 s.b->SetSpeed(3.0);
                 s.a->SetSpeed(4.0);
             };
         }},
        {"a new source", [](WalkScene& s) { s.output->SetSourcePlayable(s.a); }},
        {"a steady prepare step delaying itself", [](WalkScene& s) { s.g->change = [&s] { s.g->SetDelay(0.05); }; }},
        {"a steady prepare step adding an input to itself",
         [](WalkScene& s) { s.g->change = [&s] { ConnectPlayables(s.spare, 0, s.g, -1); }; }},
        {"a steady prepare step rewiring",
         [](WalkScene& s) {
             // The same rewiring as from root, but made from g, below b: a has been walked by
             // then, so the changed connections lie behind the walk and not ahead of it.
             s.g->change = [&s] {
                 DisconnectPlayable(s.a, 1);
                 ConnectPlayables(s.spare, 0, s.root, -1);
             };
         }},
        {"a steady prepare step changing a speed", [](WalkScene& s) { s.g->change = [&s] { s.a->SetSpeed(4.0); }; }},
        // Both outputs walk from the record until the first one's prepare step moves the second's source.
        {"a second output, then its source moved by the first's prepare step",
         [](WalkScene& s) {
             // The spare becomes a source here and starts to be walked. The later part moves this
             // output to d, which the first output also reaches through a.
             s.second = s.graph->CreateOutput<CountingOutput>("second");
             s.second->SetSourcePlayable(s.spare);
         },
         [](WalkScene& s) { s.root->change = [&s] { s.second->SetSourcePlayable(s.d); }; }},
        {"a raw paused play state", [](WalkScene& s) { s.c->SetRawPlayState(kPlayStatePaused); }},
        {"a speed set as it is, then another", [](WalkScene& s) { s.c->SetSpeed(1.0); }, [](WalkScene& s) { s.c->SetSpeed(0.25); }},
        {"a prepare step pausing a later plain playable",
         [](WalkScene& s) { s.root->change = [&s] { s.d->Pause(); }; }},
        {"a prepare step setting a later plain playable's time",
         [](WalkScene& s) { s.b->change = [&s] { s.f->SetTime(0.5); }; }},
        {"a shorter duration and a new wrap mode",
         [](WalkScene& s) {
             // A duration of 0.05 equals the distance c moves in one frame, so it meets its end
             // with each step, while d goes from being held to looping.
             s.c->SetDuration(0.05);
             s.d->SetWrapMode(kPlayableWrapLoop);
         }},
        {"a second walk in the frame", [](WalkScene& s) { s.walksPerFrame = 2; }},
        // The other graph's playable counts its changes there: this graph's walk checks it each frame.
        {"an input from another graph",
         [](WalkScene& s) {
             // Play reads this pointer when the frames are done and destroys the second graph as
             // well. The spare now names a playable of that graph, and the trace follows it there.
             s.other = PlayableGraph::Create();
             s.spare = s.Plain(s.other);
             ConnectPlayables(s.spare, 0, s.e, -1);
         },
         [](WalkScene& s) { s.spare->SetSpeed(3.0); }},
    };
    for (const WalkChange& change : changes)
    {
        bool steady = false, recorded = false, ignored = false;
        const std::vector<std::string> framed = Play(change, WalkMode::kSteadyFrame, recorded);
        // Has to be read before the next Play, which sets the counter back to zero.
        EXPECT_GT(g_SteadyPrepares, 0) << change.name << ": the steady prepare step was taken";
        const std::vector<std::string> walked = Play(change, WalkMode::kListed, steady);
        // Without the graph's record the steady step is not offered, so this run really took the
        // list and not the same path as the first.
        EXPECT_EQ(g_SteadyPrepares, 0) << change.name;
        const std::vector<std::string> checked = Play(change, WalkMode::kChecked, ignored);
        const std::vector<std::string> recursed = Play(change, WalkMode::kRecursion, ignored);
        EXPECT_TRUE(steady) << change.name << ": the kept speeds were in use when the change came";
        EXPECT_TRUE(recorded) << change.name << ": the graph's record was in use when the change came";
        // The recursion is the yardstick for the other three, so a mismatch names the mode that
        // strayed from it.
        EXPECT_EQ(framed, recursed) << change.name;
        EXPECT_EQ(walked, recursed) << change.name;
        EXPECT_EQ(checked, recursed) << change.name;
    }
}

TEST_F(PlayableWalkListTest, ASharedInputOrALoopIsNeverListed)
{
    // Both shapes let a playable be reached by more than one path, which a flat list cannot
    // express: the entry would need two parents or no end.
    for (const bool loop : {false, true})
    {
        PlayableGraph* graph = PlayableGraph::Create();
        {
            WalkScene scene(*graph);
            // Shared: c under both a and b. A loop: root under e.
            if (loop)
                scene.e->SetInput(scene.root, -1, 0);
            else
                scene.b->SetInput(scene.c, -1, 0);
            for (int frame = 0; frame < 4; ++frame)
                scene.Frame();
            EXPECT_FALSE(scene.output->WalkList().usable) << (loop ? "a loop" : "a shared input");
            // Four steps of 0.1 at a's speed of 0.5 give 0.2, still short of the loop at 0.25.
            // Being advanced again through b would give more.
            EXPECT_NEAR(scene.c->GetTime(), 4 * 0.05, 1e-12) << "walked once a frame";
        }
        LogCapture log;
        PlayableGraph::Destroy(graph->GetHandle());
        GetDirectorManager().Flush();
        // A loop is reported once when the graph is destroyed; a shared input is no error and logs
        // nothing.
        EXPECT_EQ(log.GetEntries().size(), loop ? 1u : 0u) << "the destroy walk ends";
        EXPECT_EQ(log.HasMessage("its inputs form a loop"), loop);
    }
}

TEST_F(PlayableWalkListTest, ADestroyedSourceIsNotWalkedFromItsList)
{
    PlayableGraph* graph = PlayableGraph::Create();
    {
        WalkScene scene(*graph);
        // A source with no connections: destroying it disconnects nothing.
        scene.output->SetSourcePlayable(scene.spare);
        // Gives the output time to build a list for the spare, so the destruction below meets a
        // list in use.
        for (int frame = 0; frame < 3; ++frame)
            scene.Frame();
        ASSERT_TRUE(scene.output->WalkList().usable);
        const double walked = scene.spare->GetTime();
        // The playable is queued and not yet freed, so its time can still be read after the frame.
        // With no connections to undo, the destruction itself has to keep the walk off the list.
        graph->DestroyPlayable(scene.spare->GetHandle());
        scene.Frame();
        EXPECT_EQ(scene.spare->GetTime(), walked) << "a playable waiting for destruction is no output's source";
    }
    PlayableGraph::Destroy(graph->GetHandle());
    GetDirectorManager().Flush();
}

TEST_F(PlayableWalkListTest, ARecordWhoseKeyMovedIsMadeAgain)
{
    PlayableGraph* graph = PlayableGraph::Create();
    {
        WalkScene scene(*graph);
        // One entry per frame, taken after the walk: index 4 is the last frame before the change
        // and index 5 the frame that meets it.
        std::vector<bool> kept;
        for (int frame = 0; frame < 10; ++frame)
        {
            // A change anywhere moves the key of every graph's record.
            if (frame == 5)
                CountPlayableChange();
            scene.Frame();
            kept.push_back(graph->KeepsSteadyFrame());
        }
        EXPECT_TRUE(kept[4]) << "kept before the change";
        EXPECT_FALSE(kept[5]) << "dropped by the frame whose walk found the key moved";
        // The last frame is the one tested, leaving open how many frames the record needs to come
        // back.
        EXPECT_TRUE(kept.back()) << "made again once the lists walk steadily at the new count";
    }
    g_WalkTrace.clear();
    PlayableGraph::Destroy(graph->GetHandle());
    GetDirectorManager().Flush();
}
