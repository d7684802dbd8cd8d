// The director's steps in the real player's loop: a graph's output callbacks
// in each of the seven phases, in the frame's order, on both device modes.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
// File-wide because the callbacks are plain functions without access to a test object. Each phase
// gets its own function, with its number as the template argument.
std::vector<int> s_Phases;

template<int Phase>
void RecordPhase(const dynamic_array<PlayableOutput*>&)
{
    s_Phases.push_back(Phase);
}

// Asks for a callback in every phase.
class EveryPhaseOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetKind() const override { return 0; }
    void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>& requests) const override
    {
        // Requested from last to first, so the ascending order the test expects can only come from
        // the phases and not from the order of the requests.
        requests.push_back({&RecordPhase<6>, 6});
        requests.push_back({&RecordPhase<5>, 5});
        requests.push_back({&RecordPhase<4>, 4});
        requests.push_back({&RecordPhase<3>, 3});
        requests.push_back({&RecordPhase<2>, 2});
        requests.push_back({&RecordPhase<1>, 1});
        requests.push_back({&RecordPhase<0>, 0});
    }
    void ChangedNotification() override {}
};

class CountingPlayable : public Playable
{
public:
    CountingPlayable() : Playable(0) {}
    void PrepareFrame(const PlayableNodeContext& node) override
    {
        ++prepared;
        lastDelta = node.deltaTime;
    }
    int prepared = 0;
    double lastDelta = 0.0;
};
}

TEST(DirectorPhasesThroughTheDevice, TheSevenPhasesRunInTheFramesOrderAndTheRenderPhaseEvaluates)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());

    PlayableGraph* graph = PlayableGraph::Create();
    graph->SetTimeUpdateMode(kTimeUpdateGameTime);
    graph->SetUpdatePhase(6);
    auto* playable = graph->CreatePlayable<CountingPlayable>();
    graph->CreateOutput<EveryPhaseOutput>("every")->SetSourcePlayable(playable);
    graph->Play();
    game.RunFrames(1);
    // The first frame, in which the graph starts playing, is left out of both the log and the
    // count.
    s_Phases.clear();
    const int before = playable->prepared;
    game.RunFrames(3);

    // Each frame: the fixed steps' phases 0 and 1 (none or more), then 2 to 6.
    int frames = 0;
    size_t i = 0;
    while (i < s_Phases.size())
    {
        // A frame with two fixed steps logs 0 1 0 1 2 3 4 5 6: this loop skips the two pairs,
        // leaving i at 4, and the next five entries must be 2 to 6.
        while (i + 1 < s_Phases.size() && s_Phases[i] == 0 && s_Phases[i + 1] == 1)
            i += 2;
        // Fatal, because the range built below would otherwise run past the end of an incomplete
        // frame.
        ASSERT_LE(i + 5, s_Phases.size());
        EXPECT_EQ(std::vector<int>(s_Phases.begin() + long(i), s_Phases.begin() + long(i) + 5),
                  (std::vector<int>{2, 3, 4, 5, 6}));
        i += 5;
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(playable->prepared - before, 3) << "a graph in the render phase is evaluated in every rendered frame";
    EXPECT_GT(playable->lastDelta, 0.0) << "with the game's delta time";

    // Copied out before the graph goes, as the playable must not be touched once the next frame
    // has carried out the destruction.
    const HPlayable handle = playable->GetHandle();
    PlayableGraph::Destroy(graph->GetHandle());
    game.RunFrames(1);
    EXPECT_FALSE(handle.IsValid());
    game.Stop();
}
