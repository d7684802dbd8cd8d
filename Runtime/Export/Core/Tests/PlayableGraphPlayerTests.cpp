// A graph of script playables built by a script behaviour through the managed
// API, played by the real player: the director's steps evaluate it in the
// player loop and call the behaviours' callbacks with their frame data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Playables.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace playable_graph_test
{
namespace
{
using namespace FenraEngine::Playables;
using orrery::ClassOf;

// One recorded event with the player frame it fell in. Callbacks that receive no frame data leave
// data at its default.
struct Call
{
    std::string what;
    int frame;
    FrameData data;
};
// Shared by the recorders and the builder, so the position of an update among the callbacks of its
// frame can be compared.
std::vector<Call> s_Calls;

void Record(std::string what, const FrameData& data = {})
{
    s_Calls.push_back({std::move(what), FenraEngine::Time::get_frameCount(), data});
}

class Recorder : public PlayableBehaviour
{
public:
    // Set by the builder before Play, because every callback reads it to name its playable.
    int32_t m_Id;
    std::string Name() const { return m_Id == 0 ? "root" : "leaf"; }
    void OnGraphStart(Playable) { Record(Name() + ".OnGraphStart"); }
    void OnGraphStop(Playable) { Record(Name() + ".OnGraphStop"); }
    void OnPlayableDestroy(Playable) { Record(Name() + ".OnPlayableDestroy"); }
    void OnBehaviourPlay(Playable, FrameData data) { Record(Name() + ".OnBehaviourPlay", data); }
    void OnBehaviourPause(Playable, FrameData data) { Record(Name() + ".OnBehaviourPause", data); }
    void PrepareFrame(Playable, FrameData data) { Record(Name() + ".PrepareFrame", data); }
};

// Overrides none of the callbacks: never called.
class Silent : public PlayableBehaviour
{
};

// What the builder saw, read after the run.
bool s_Connected = false;
// These start at the opposite of what the test expects, so a builder that did not run cannot pass
// for one that did.
bool s_RootIsRecorder = false;
bool s_SilentIsSilent = false;
int32_t s_CountBeforeDestroy = -1;
bool s_GraphValidAfterDestroy = true;
bool s_RootValidAfterFlush = true;
std::string s_DeletedTypeRaises;

// Builds and plays the graph in Start, destroys it in the fourth update and looks at the stale
// handles in the fifth, leaving its findings in the statics above.
class GraphBuilder : public FenraEngine::ScriptBehaviour
{
public:
    // The test derives its run length and its expected frames from this number, so it can be
    // changed here alone as long as a steady frame remains between the first and the last.
    static constexpr int kDestroyAfterUpdates = 4;

    void Start()
    {
        m_Graph = PlayableGraph::Create();
        m_Graph.SetTimeUpdateMode(DirectorUpdateMode::GameTime);
        auto root = ScriptPlayable<Recorder>::Create(m_Graph, 1);
        auto leaf = ScriptPlayable<Recorder>::Create(m_Graph);
        root.GetBehaviour()->m_Id = 0;
        leaf.GetBehaviour()->m_Id = 1;
        // Connected to nothing and pulled by no output, yet it belongs to the graph: with root and
        // leaf it makes the count of 3 read before the destruction.
        Playable silent = ScriptPlayable<Silent>::Create(m_Graph);
        m_Root = root;
        s_Connected = m_Graph.Connect(leaf, 0, root, 0);
        // Input 0 is the leaf's. Its weight of 0.5 under a root of 1.0 is what the test reads back
        // as the leaf's weight and effective weight.
        Playable(root).SetInputWeight(0, 0.5f);
        auto output = ScriptPlayableOutput::Create(m_Graph, orrery::String::New("out"));
        output.SetSourcePlayable(root);
        // Asked through the plain Playable, whose C++ type no longer tells Recorder, so the answer
        // has to come from the node.
        s_RootIsRecorder = m_Root.GetHandle().IsPlayableOfType<Recorder>();
        s_SilentIsSilent = silent.GetHandle().IsPlayableOfType<Silent>();
        m_Graph.Play();
    }

    void Update()
    {
        // Frame data serves here as a carrier: it keeps the script's delta time beside the call,
        // to be compared with what the playables receive in the same frame.
        FenraEngine::Playables::FrameData update{};
        update.m_DeltaTime = FenraEngine::Time::get_deltaTime();
        Record("Update", update);
        // Counted after the record above, so the destroying frame still lists its "Update" first.
        if (++m_Updates == kDestroyAfterUpdates)
        {
            s_CountBeforeDestroy = m_Graph.GetPlayableCount();
            m_Graph.Destroy();
            // Read at once, before any flush: the graph handle is already invalid, while the
            // callbacks of the destruction are still to come.
            s_GraphValidAfterDestroy = m_Graph.IsValid();
        }
        else if (m_Updates == kDestroyAfterUpdates + 1)
        {
            // Waits for the next update because the nodes are released at the flush that follows
            // Destroy.
            s_RootValidAfterFlush = m_Root.IsValid();
            s_DeletedTypeRaises = export_test::RaisedMessage([&] { m_Root.GetHandle().GetPlayableType(); });
        }
    }

    PlayableGraph m_Graph{};
    Playable m_Root{};
    int32_t m_Updates = 0;
};

const orrery::FieldDefinition kRecorderFields[] = {ORRERY_FIELD(Recorder, m_Id)};
const orrery::MethodDefinition kRecorderMethods[] = {
    ORRERY_METHOD(Recorder, OnGraphStart),    ORRERY_METHOD(Recorder, OnGraphStop),
    ORRERY_METHOD(Recorder, OnPlayableDestroy), ORRERY_METHOD(Recorder, OnBehaviourPlay),
    ORRERY_METHOD(Recorder, OnBehaviourPause), ORRERY_METHOD(Recorder, PrepareFrame)};
const orrery::MethodDefinition kBuilderMethods[] = {ORRERY_METHOD(GraphBuilder, Start),
                                                    ORRERY_METHOD(GraphBuilder, Update)};
// The classes have no namespace, and the scene names the builder by assembly and bare class name.
const orrery::ClassDefinition kPlayableGraphClasses[] = {
    {.namespaceName = "", .name = "Recorder", ORRERY_CLASS(Recorder), .parent = &ClassOf<PlayableBehaviour>,
     .fields = kRecorderFields, .methods = kRecorderMethods},
    {.namespaceName = "", .name = "Silent", ORRERY_CLASS(Silent), .parent = &ClassOf<PlayableBehaviour>},
    {.namespaceName = "", .name = "GraphBuilder", ORRERY_CLASS(GraphBuilder),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kBuilderMethods},
};
const orrery::AssemblyDefinition kPlayableGraphAssembly{"PlayableGraphTests", kPlayableGraphClasses};

// Keeps the recorded order; a frame without calls gives an empty list.
std::vector<std::string> CallsOfFrame(int frame)
{
    std::vector<std::string> names;
    for (const Call& call : s_Calls)
    {
        if (call.frame == frame)
            names.push_back(call.what);
    }
    return names;
}

// Returns the first match or null. The pointer leads into s_Calls, so it holds until the next
// Record; the test searches after the game has stopped.
const Call* Find(const std::string& what, int frame)
{
    for (const Call& call : s_Calls)
    {
        if (call.what == what && call.frame == frame)
            return &call;
    }
    return nullptr;
}
}

TEST(PlayableGraphPlayerTest, AScriptGraphRunsInTheDirectorsStepsUntilItIsDestroyed)
{
    orrery::RegisterAssembly(kPlayableGraphAssembly);
    s_Calls.clear();
    SceneDocument scene;
    scene.AddGameObject("Builder", {SceneDocument::Script("PlayableGraphTests.dll:GraphBuilder")});
    GameTestScene game{{"PlayableGraphTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));

    // Opened before Start so that messages of the start-up are checked too.
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // 4 + 3 = 7 frames: the fourth update destroys the graph, the fifth inspects the handles, and
    // two frames are left over.
    game.RunFrames(GraphBuilder::kDestroyAfterUpdates + 3);
    game.Stop();

    EXPECT_TRUE(s_Connected);
    EXPECT_TRUE(s_RootIsRecorder);
    EXPECT_TRUE(s_SilentIsSilent);
    ASSERT_FALSE(s_Calls.empty());

    // The first frame with an update: the play is applied at the first
    // director step's flush (start, play: a fixed step's, when one runs), then
    // the graph is evaluated in the update step, after the update.
    const int first = s_Calls.front().frame;
    std::vector<std::string> firstFrame = CallsOfFrame(first);
    // The start callbacks may fall before or after the update, depending on whether a fixed step
    // ran first. So the update is checked against the first preparation alone and then taken out
    // before the whole list is compared.
    const auto update = std::find(firstFrame.begin(), firstFrame.end(), "Update");
    ASSERT_NE(update, firstFrame.end());
    // If root.PrepareFrame were missing, the search would give the end and this would still hold;
    // the comparison of the whole list catches that case.
    EXPECT_LT(update - firstFrame.begin(),
              std::find(firstFrame.begin(), firstFrame.end(), "root.PrepareFrame") - firstFrame.begin());
    firstFrame.erase(update);
    const std::vector<std::string> started = {"root.OnGraphStart",   "root.OnBehaviourPlay", "leaf.OnGraphStart",
                                              "leaf.OnBehaviourPlay", "root.PrepareFrame",    "leaf.PrepareFrame"};
    EXPECT_EQ(firstFrame, started);

    // The next frames: one update, then each playable prepared once, with the frame's delta time.
    for (int frame = first + 1; frame < first + GraphBuilder::kDestroyAfterUpdates - 1; ++frame)
    {
        // With first = 1 the loop covers frames 2 and 3; frame 4 is the one that destroys the
        // graph.
        const std::vector<std::string> steady = {"Update", "root.PrepareFrame", "leaf.PrepareFrame"};
        EXPECT_EQ(CallsOfFrame(frame), steady) << "frame " << frame;
        const Call* update = Find("Update", frame);
        const Call* root = Find("root.PrepareFrame", frame);
        const Call* leaf = Find("leaf.PrepareFrame", frame);
        // Stops the test before a null result is dereferenced.
        ASSERT_TRUE(update && root && leaf);
        EXPECT_FLOAT_EQ(root->data.get_deltaTime(), update->data.get_deltaTime());
        // The first pass compares with the starting frame, so the ids have to run on from there
        // without a gap.
        EXPECT_EQ(root->data.get_frameId(), Find("root.PrepareFrame", frame - 1)->data.get_frameId() + 1);
        EXPECT_EQ(root->data.get_effectiveWeight(), 1.0f);
        EXPECT_EQ(leaf->data.get_weight(), 0.5f);
        EXPECT_EQ(leaf->data.get_effectiveWeight(), 0.5f);
        EXPECT_EQ(leaf->data.get_effectiveSpeed(), 1.0f);
        // The counterpart of Evaluate called by hand, which sets this flag.
        EXPECT_FALSE(root->data.get_evaluationIsManual());
        EXPECT_FALSE(root->data.get_seekOccurred());
    }

    // Destroyed in an update: paused, stopped and destroyed at the update step's flush, never prepared again.
    const int destroyed = first + GraphBuilder::kDestroyAfterUpdates - 1;
    // Both pauses come first, then stop and destroy together for one playable after the other. The
    // silent playable is destroyed as well but leaves no entry.
    const std::vector<std::string> teardown = {"Update",           "root.OnBehaviourPause", "leaf.OnBehaviourPause",
                                               "root.OnGraphStop", "root.OnPlayableDestroy", "leaf.OnGraphStop",
                                               "leaf.OnPlayableDestroy"};
    EXPECT_EQ(CallsOfFrame(destroyed), teardown);
    EXPECT_EQ(CallsOfFrame(destroyed + 1), std::vector<std::string>{"Update"});
    EXPECT_EQ(s_CountBeforeDestroy, 3);
    EXPECT_FALSE(s_GraphValidAfterDestroy) << "a graph handle is invalid as soon as Destroy returns";
    EXPECT_FALSE(s_RootValidAfterFlush) << "destroying a graph releases its nodes";
    EXPECT_EQ(s_DeletedTypeRaises,
              "InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted.");
    // Warnings and plain messages are let through.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
