// Script playables evaluated by hand: the behaviour callbacks of a stop and a
// restart, the frame data's flags, a class without callbacks, a callback that
// throws, one that evaluates its own graph, and a domain torn down under the
// callback cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Export/Core/Playables.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Tests/Support/LogCapture.h"

// The engine's own graph classes share the managed API's names: this file compiles alone.
using namespace std::string_literals;

namespace playable_behaviour_test
{
namespace
{
using FenraEngine::Playables::FrameData;
using FenraEngine::Playables::Playable;
using FenraEngine::Playables::PlayableBehaviour;
using FenraEngine::Playables::PlayableGraph;
using FenraEngine::Playables::ScriptPlayable;
using FenraEngine::Playables::ScriptPlayableOutput;
using export_test::ManagedApiTest;
using export_test::RaisedMessage;
using orrery::ClassOf;

// Filled by every Probe alike and without saying which one, so a graph with two Probes yields one
// merged list. As a static it outlives a test, hence the clear in SetUp.
std::vector<std::string> s_Calls;
// Grows by one per PrepareFrame that a Probe receives, so its size is the number of Probe
// preparations.
std::vector<FrameData> s_Frames;
// A null handle switches the nested evaluation in PrepareFrame off; one test points it at its own
// graph.
PlayableGraph s_Reentered{};

class Probe : public PlayableBehaviour
{
public:
    void OnGraphStart(Playable) { s_Calls.push_back("OnGraphStart"); }
    void OnGraphStop(Playable) { s_Calls.push_back("OnGraphStop"); }
    void OnPlayableDestroy(Playable) { s_Calls.push_back("OnPlayableDestroy"); }
    void OnBehaviourPlay(Playable, FrameData) { s_Calls.push_back("OnBehaviourPlay"); }
    void OnBehaviourPause(Playable, FrameData) { s_Calls.push_back("OnBehaviourPause"); }
    void PrepareFrame(Playable, FrameData data)
    {
        s_Calls.push_back("PrepareFrame");
        s_Frames.push_back(data);
        // Runs after the frame is recorded, so the outer call is counted even if the nested one
        // misbehaves. The nested evaluation has to be refused: if it walked the graph, it would
        // come back here without end.
        if (s_Reentered.m_Handle != nullptr)
            s_Reentered.Evaluate(1.0f);
    }
};

class Thrower : public PlayableBehaviour
{
public:
    void PrepareFrame(Playable, FrameData) { orrery::ThrowNew<orrery::ArgumentException>("thrown by a playable"); }
};

// Has no method table below, so the callback cache has nothing to find for it.
class Mute : public PlayableBehaviour
{
};

const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(Probe, OnGraphStart),    ORRERY_METHOD(Probe, OnGraphStop),      ORRERY_METHOD(Probe, OnPlayableDestroy),
    ORRERY_METHOD(Probe, OnBehaviourPlay), ORRERY_METHOD(Probe, OnBehaviourPause), ORRERY_METHOD(Probe, PrepareFrame)};
const orrery::MethodDefinition kThrowerMethods[] = {ORRERY_METHOD(Thrower, PrepareFrame)};
// The parent is the address of the ClassOf function, not its result: no class has to exist yet
// when these statics are set up.
const orrery::ClassDefinition kBehaviourClasses[] = {
    {.namespaceName = "Tests", .name = "Probe", ORRERY_CLASS(Probe), .parent = &ClassOf<PlayableBehaviour>,
     .methods = kProbeMethods},
    {.namespaceName = "Tests", .name = "Thrower", ORRERY_CLASS(Thrower), .parent = &ClassOf<PlayableBehaviour>,
     .methods = kThrowerMethods},
    {.namespaceName = "Tests", .name = "Mute", ORRERY_CLASS(Mute), .parent = &ClassOf<PlayableBehaviour>},
};
const orrery::AssemblyDefinition kBehaviourAssembly{"PlayableBehaviourTests", kBehaviourClasses};

class PlayableBehaviourTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, which brings up the domain. The registration outlives that
        // domain: the teardown test starts a second one without registering again and still finds
        // Probe.
        orrery::RegisterAssembly(kBehaviourAssembly);
        ManagedApiTest::SetUp();
        GetDirectorManager();
        s_Calls.clear();
        s_Frames.clear();
        s_Reentered = {};
        m_Graph = PlayableGraph::Create();
    }
    void TearDown() override
    {
        s_Reentered = {};
        // Destroy posts the playables' last callbacks and Flush delivers them, so both have to
        // come before the base TearDown frees the classes they are called on. Some tests have
        // destroyed the graph already; Destroy then gets a stale handle.
        m_Graph.Destroy();
        GetDirectorManager().Flush();
        ManagedApiTest::TearDown();
    }

    // A graph whose output pulls on the playable.
    template<class T>
    ScriptPlayable<T> Pulled()
    {
        auto playable = ScriptPlayable<T>::Create(m_Graph);
        // The output's own handle is dropped: the graph keeps the output, and evaluation reaches
        // the playable through it.
        ScriptPlayableOutput::Create(m_Graph, orrery::String::New("out")).SetSourcePlayable(playable);
        return playable;
    }

    PlayableGraph m_Graph{};
};
}

TEST_F(PlayableBehaviourTest, StopDeliversPauseAndGraphStopOnceAndPlayStartsAgain)
{
    Pulled<Probe>();
    m_Graph.Play();
    // Play and Stop post their changes; the callbacks arrive with the flush.
    GetDirectorManager().Flush();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"OnGraphStart", "OnBehaviourPlay"}));
    s_Calls.clear();
    // The graph is playing here, so all three calls change its state: three changes with two
    // callbacks each give the six entries below.
    m_Graph.Stop();
    m_Graph.Play();
    m_Graph.Stop();
    GetDirectorManager().Flush();
    // Stop, start, stop in one flush: each delivered once, in the order posted.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"OnBehaviourPause", "OnGraphStop", "OnGraphStart", "OnBehaviourPlay",
                                                 "OnBehaviourPause", "OnGraphStop"}));
    s_Calls.clear();
    m_Graph.Destroy();
    GetDirectorManager().Flush();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"OnPlayableDestroy"})) << "stopped playables are not stopped twice";
}

TEST_F(PlayableBehaviourTest, FrameDataCarriesTheManualAndSeekFlags)
{
    Playable probe = Pulled<Probe>();
    m_Graph.Evaluate(0.5f);
    m_Graph.Evaluate(0.25f);
    probe.SetTime(2.0);
    m_Graph.Evaluate(0.25f);
    // Fatal on a mismatch, since the checks below index the frames 0 to 2.
    ASSERT_EQ(s_Frames.size(), 3u);
    EXPECT_EQ(s_Calls.front(), "OnGraphStart"s) << "a manual evaluation starts the graph's playables";
    EXPECT_TRUE(s_Frames[0].get_evaluationIsManual());
    EXPECT_EQ(s_Frames[0].get_deltaTime(), 0.5f);
    // The id moves by 2 between two manual evaluations, where the played frames in
    // PlayableGraphPlayerTests move it by 1.
    EXPECT_EQ(s_Frames[1].get_frameId(), s_Frames[0].get_frameId() + 2);
    EXPECT_FALSE(s_Frames[1].get_seekOccurred());
    EXPECT_TRUE(s_Frames[2].get_seekOccurred());
    // Adding the last delta of 0.25 would have given 2.25.
    EXPECT_EQ(probe.GetTime(), 2.0) << "the advance after a seek keeps the time set";
}

TEST_F(PlayableBehaviourTest, AClassWithoutCallbacksIsNeverCalledAndStaysOnTheMainThread)
{
    // -1 is the answer for a class without callbacks. A class that has some gets an index above 0.
    EXPECT_EQ(GetDirectorManager().GetCallbackCache().Resolve(ClassOf<Mute>()), -1);
    EXPECT_GT(GetDirectorManager().GetCallbackCache().Resolve(ClassOf<Probe>()), 0);
    Pulled<Mute>();
    LogCapture log;
    m_Graph.Evaluate(0.1f);
    EXPECT_TRUE(log.GetEntries().empty());
    m_Graph.Play();
    GetDirectorManager().Flush();
    // The flush above has to apply the Play first; then the graph is counted once under false and
    // not at all under true.
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, false), 1u);
    EXPECT_EQ(GetDirectorManager().GetPhaseGraphCount(2, true), 0u);
}

TEST_F(PlayableBehaviourTest, AThrowingCallbackIsLoggedAndTheWalkGoesOn)
{
    Playable root = ScriptPlayable<Probe>::Create(m_Graph, 2);
    // Thrower sits on input 0 and the second Probe on input 1, so the walk meets the exception
    // before it reaches that Probe.
    m_Graph.Connect(ScriptPlayable<Thrower>::Create(m_Graph), 0, root, 0);
    Playable after = ScriptPlayable<Probe>::Create(m_Graph);
    m_Graph.Connect(after, 0, root, 1);
    ScriptPlayableOutput::Create(m_Graph, orrery::String::New("out")).SetSourcePlayable(root);
    LogCapture log("thrown by a playable");
    m_Graph.Evaluate(0.1f);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    // Root and the second Probe; Thrower records no frame.
    EXPECT_EQ(s_Frames.size(), 2u) << "the playable after the throwing one is prepared too";
    // The float 0.1f is about 0.1000000015, so this expects the delta as it was passed in, not the
    // double 0.1.
    EXPECT_EQ(after.GetTime(), 0.1f);
}

TEST_F(PlayableBehaviourTest, ACallbackThatEvaluatesItsOwnGraphIsRefused)
{
    Playable probe = Pulled<Probe>();
    s_Reentered = m_Graph;
    LogCapture log("evaluated recursively");
    m_Graph.Evaluate(0.1f);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(s_Frames.size(), 1u);
    // The nested call asked for 1.0 more; had it counted, the time would be 1.1.
    EXPECT_FLOAT_EQ(float(probe.GetTime()), 0.1f);
}

TEST_F(PlayableBehaviourTest, ADomainsTeardownForgetsTheCallbacksOfItsClasses)
{
    BehaviourCallbackCache& cache = GetDirectorManager().GetCallbackCache();
    // Kept across the teardown on purpose: the old index must still be accepted by Lookup and then
    // yield no method.
    const int16_t index = cache.Resolve(ClassOf<Probe>());
    ASSERT_NE(cache.Lookup(index).methods[kCallbackPrepareFrame], nullptr);
    m_Graph.Destroy();
    GetDirectorManager().Flush();
    // Just the base part, so the fixture's lists and the director manager behind the cache
    // reference stay as they are.
    ManagedApiTest::TearDown();
    // The class and its methods are freed: a later class may take the address.
    EXPECT_EQ(cache.Lookup(index).methods[kCallbackPrepareFrame], nullptr);

    // Pairs with the base TearDown above, so that the fixture's own TearDown finds a live domain
    // to end. s_Frames is still empty, as nothing was evaluated before.
    ManagedApiTest::SetUp();
    m_Graph = PlayableGraph::Create();
    Pulled<Probe>();
    m_Graph.Evaluate(0.1f);
    EXPECT_EQ(s_Frames.size(), 1u) << "the new domain's class resolves afresh";
}

TEST_F(PlayableBehaviourTest, HandleCallsCheckTheirPlayable)
{
    Playable probe = ScriptPlayable<Probe>::Create(m_Graph);
    EXPECT_TRUE(probe.GetHandle().IsPlayableOfType<Probe>());
    // Three kinds of invalid handle raise three exceptions: version 0 with a null pointer was
    // never made, a stale version was deleted, and get_Null is the null playable.
    EXPECT_EQ(RaisedMessage([] { Playable{{nullptr, 0}}.GetTime(); }),
              "ArgumentException: The playable passed as an argument is invalid. To create a valid playable, please "
              "use the appropriate Create method");
    m_Graph.DestroyPlayable(probe);
    EXPECT_TRUE(probe.IsValid()) << "destroyed at the next clean-up of pending playables";
    EXPECT_EQ(m_Graph.GetPlayableCount(), 1);
    // A delta of zero runs the clean-up of pending playables without advancing time.
    m_Graph.Evaluate(0.0f);
    EXPECT_FALSE(probe.IsValid());
    EXPECT_EQ(m_Graph.GetPlayableCount(), 0);
    EXPECT_EQ(RaisedMessage([&] { probe.GetTime(); }),
              "InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted.");
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means the
    // message begins with this name.
    EXPECT_EQ(RaisedMessage([] { Playable::get_Null().SetTime(1.0); }).rfind("ArgumentNullException", 0), 0u);
}
}
