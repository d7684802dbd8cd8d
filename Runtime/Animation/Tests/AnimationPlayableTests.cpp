// The animation playables' wiring rules: the animation traversal passes
// through playables of other kinds, a changed clip or layer mask marks the
// top of its chain for rebinding, a layer mixer keeps one layer per input,
// and a clip playable without a clip contributes nothing.
#include <gtest/gtest.h>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"

namespace
{
// A playable of the kind every output accepts, as script playables are.
class PassThroughPlayable : public Playable
{
public:
    PassThroughPlayable() : Playable(kAnyPlayableKind) {}
};

class AnimationPlayableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetDirectorManager();
        graph = PlayableGraph::Create();
    }
    void TearDown() override
    {
        PlayableGraph::Destroy(graph->GetHandle());
        GetDirectorManager().Flush();
    }
    PlayableGraph* graph = nullptr;
};

TEST_F(AnimationPlayableTest, TheAnimationInputPassesThroughPlayablesOfOtherKinds)
{
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
    auto* between = graph->CreatePlayable<PassThroughPlayable>();
    auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    ASSERT_TRUE(ConnectPlayables(clip, 0, between, -1));
    ASSERT_TRUE(ConnectPlayables(between, 0, mixer, -1));
    EXPECT_EQ(AnimationInput(*mixer, 0), clip);
    EXPECT_EQ(AnimationInput(*mixer, 1), nullptr);
    EXPECT_EQ(AnimationInput(*mixer, -1), nullptr);
}

TEST_F(AnimationPlayableTest, AChangedClipOrLayerMaskMarksTheTopOfItsChainForRebinding)
{
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
    auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    ConnectPlayables(clip, 0, mixer, -1);
    ConnectPlayables(mixer, 0, layers, -1);
    // Any object stands for a clip here: only its identity is compared.
    clip->SetClip(reinterpret_cast<AnimationClip*>(uintptr_t(16)));
    EXPECT_TRUE(clip->AreBindingsDirty());
    EXPECT_FALSE(clip->NeedsRebind());
    EXPECT_TRUE(layers->NeedsRebind());
    EXPECT_FALSE(mixer->NeedsRebind());

    layers->SetNeedsRebind(false);
    clip->SetClip(reinterpret_cast<AnimationClip*>(uintptr_t(16)));
    EXPECT_FALSE(layers->NeedsRebind()) << "the same clip again changes nothing";
    clip->SetClip(nullptr);
    layers->SetNeedsRebind(false);

    // The layer mixer is its own chain's top: a mask marks only it.
    layers->SetLayerMask(0, ~uint64_t(0), 0x7FFFFu, nullptr);
    EXPECT_TRUE(layers->AreBindingsDirty());
    EXPECT_FALSE(layers->NeedsRebind());
}

TEST_F(AnimationPlayableTest, ALayerMixerKeepsOneLayerPerInputWithItsOwnWeight)
{
    auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    for (int i = 0; i < 3; ++i)
        ConnectPlayables(graph->CreatePlayable<AnimationClipPlayable>(), 0, layers, -1);
    EXPECT_EQ(layers->GetLayerCount(), 3);
    layers->SetInputWeight(1, 0.5f);
    EXPECT_FLOAT_EQ(layers->GetLayerWeight(1), 0.5f);
    // A negative weight is refused by the port but kept by the layer.
    layers->SetInputWeight(1, -1.0f);
    EXPECT_FLOAT_EQ(layers->GetInputWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(layers->GetLayerWeight(1), -1.0f);
    layers->SetInputCount(2);
    EXPECT_EQ(layers->GetLayerCount(), 2);
    layers->SetLayerAdditive(1, true);
    ASSERT_NE(layers->GetLayer(1), nullptr);
    EXPECT_EQ(layers->GetLayer(1)->additive, 1);
    EXPECT_EQ(layers->GetLayer(2), nullptr);
}

TEST_F(AnimationPlayableTest, AClipPlayableWithoutAClipHasNoAssetAndCollectsNothing)
{
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
    EXPECT_EQ(clip->GetAsset(), nullptr);
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clip->CollectClips(clips);
    EXPECT_TRUE(clips.empty());
    dynamic_array<AnimationEventRecord> events(kMemTempAlloc);
    clip->CollectAnimationEvents(events, 1.0f);
    EXPECT_TRUE(events.empty());
    dynamic_array<AnimationClipPlayable*> playables(kMemTempAlloc);
    clip->CollectClipPlayables(playables);
    ASSERT_EQ(playables.size(), 1u);
    EXPECT_EQ(playables[0], clip);
}

TEST_F(AnimationPlayableTest, TheAnimationOutputTakesAnimationAndScriptPlayablesOnly)
{
    class OtherKind : public Playable
    {
    public:
        OtherKind() : Playable(1) {}
    };
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Out");
    EXPECT_TRUE(output->SetSourcePlayable(graph->CreatePlayable<AnimationMixerPlayable>()));
    EXPECT_TRUE(output->IsChanged());
    EXPECT_TRUE(output->SetSourcePlayable(graph->CreatePlayable<PassThroughPlayable>()));
    EXPECT_FALSE(output->SetSourcePlayable(graph->CreatePlayable<OtherKind>()));
    EXPECT_EQ(output->GetTarget(), nullptr);
}
}
