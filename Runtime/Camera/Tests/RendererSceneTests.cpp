// The renderer scene: handles, queued changes, visibility notifications.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The destructor body runs before the members are destroyed, so the scene goes while the renderers
// its nodes point to still exist.
class RendererSceneTest : public testing::Test
{
protected:
    RendererSceneTest() { CreateRendererScene(); }
    ~RendererSceneTest() override { DestroyRendererScene(); }

    RendererScene& Scene() { return GetRendererScene(); }

    // count renderers with instance ids 1, 2, ..., joined through their own registration.
    void AddRenderers(int count)
    {
        // The id is taken before the push, so the renderer at index i has id i + 1, also when a
        // test calls this twice.
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<TestRenderer>(kRendererMesh, int32_t(renderers.size() + 1)));
            renderers.back()->RefreshSceneState();
        }
    }
    TestRenderer& R(int index) { return *renderers[index]; }

    // One culling's dynamic visible list.
    void SeeDynamic(std::vector<int32_t> handles)
    {
        Scene().NotifyBecameVisible(nullptr, 0, handles.data(), int(handles.size()));
    }

    // Scene nodes hold raw renderer pointers. Owning each renderer separately keeps its address
    // when the vector grows.
    std::vector<std::unique_ptr<TestRenderer>> renderers;
};

// Removes itself from the scene when it stops being visible.
class SelfRemovingRenderer : public TestRenderer
{
public:
    // The base call comes first so that the change is counted. The removal needs the current
    // handle, so the handle is reset to -1 only after it.
    void BecameInvisible() override
    {
        TestRenderer::BecameInvisible();
        GetRendererScene().RemoveRenderer(GetSceneHandle());
        SetSceneHandle(-1);
    }
};
} // namespace

TEST_F(RendererSceneTest, NewNodesCarryTheRendererAndItsLayerWithTheDefaultRecord)
{
    AddRenderers(1);
    // Set after renderer 0 has joined. The layer 0 expected of node 1 is therefore renderer 1's
    // own.
    R(0).layer = 5;
    AddRenderers(1);
    ASSERT_EQ(Scene().GetNodeCount(), 2);
    EXPECT_EQ(R(0).GetSceneHandle(), 0);
    EXPECT_EQ(R(1).GetSceneHandle(), 1);
    const SceneNode& node = Scene().GetNodes()[1];
    EXPECT_EQ(node.renderer, &R(1));
    EXPECT_EQ(node.layer, 0);
    EXPECT_EQ(node.sceneCullingMask, uint64_t(1) << 63);
    EXPECT_EQ(node.occlusionIndex, -1);
    EXPECT_EQ(node.rendererByte, 1);
    EXPECT_EQ(node.lodGroupManagerIndex, 0);
    EXPECT_EQ(node.lodMask, 0);
    EXPECT_EQ(node.flags, 0u);
    EXPECT_EQ(Scene().GetStateByte(1), 0);
    EXPECT_EQ(Scene().GetStaticCount(), 0);
    EXPECT_EQ(Scene().GetDynamicCount(), 2);
    EXPECT_GE(GlobalCallbacks::Get().cullingFinished.GetCount(), 1u) << "the scene hears of every culling";
}

TEST_F(RendererSceneTest, RemovalsQueuedWhileLockedGoFromTheHighestHandleDown)
{
    AddRenderers(10);
    Scene().SetLocked(true);
    // While the scene is locked, a removal still answers with the renderer but only marks its
    // node.
    EXPECT_EQ(Scene().RemoveRenderer(3), &R(3));
    EXPECT_EQ(Scene().RemoveRenderer(7), &R(7));
    // Queuing the same handle twice must remove one node only: 10 nodes less handles 3 and 7 leave
    // 8.
    Scene().RemoveRenderer(7);
    EXPECT_EQ(Scene().GetNodeCount(), 10) << "the arrays keep their size while jobs may read them";
    EXPECT_TRUE(Scene().GetNodes()[3].IsRemovalPending());
    EXPECT_TRUE(Scene().GetNodes()[7].IsRemovalPending());
    Scene().ApplyPendingChanges();
    EXPECT_EQ(Scene().GetNodeCount(), 10) << "nothing while locked";
    Scene().SetLocked(false);
    // The last node fills each hole. Going downwards, that last node is never one still queued:
    // with 3 and 9 queued, taking 3 first would move node 9 into slot 3 and leave handle 9 past
    // the end.
    Scene().ApplyPendingChanges();

    ASSERT_EQ(Scene().GetNodeCount(), 8);
    // 7 first: node 9 moves to 7; then 3: node 8 moves to 3.
    EXPECT_EQ(Scene().GetNodes()[7].renderer, &R(9));
    EXPECT_EQ(Scene().GetNodes()[3].renderer, &R(8));
    EXPECT_EQ(R(9).GetSceneHandle(), 7);
    EXPECT_EQ(R(8).GetSceneHandle(), 3);
    // The mark left together with renderer 3; the node moved into the slot brings its own flags.
    EXPECT_FALSE(Scene().GetNodes()[3].IsRemovalPending());
}

TEST_F(RendererSceneTest, QueuedAdditionsAndRemovalsOfOneRenderer)
{
    AddRenderers(2);
    Scene().SetLocked(true);
    // Added, then destroyed before the queue is applied: never added.
    TestRenderer passing(kRendererMesh, 50);
    passing.RefreshSceneState();
    // A repeated refresh must not leave a second entry that the single cancel below would miss;
    // the loop at the end checks this.
    passing.RefreshSceneState();
    EXPECT_EQ(passing.GetSceneHandle(), -1);
    Scene().CancelPendingAddition(&passing);
    // Removed and added again: it leaves its slot first, then joins anew.
    Scene().RemoveRenderer(R(0).GetSceneHandle());
    // Its old node is still in the array here, only marked for removal, yet the new addition has
    // to be queued.
    R(0).RefreshSceneState();
    Scene().SetLocked(false);
    // Removal first: renderer 1 moves from slot 1 to 0, then renderer 0 is appended at 1. With the
    // addition first, renderer 1 would have kept handle 1.
    Scene().ApplyPendingChanges();

    ASSERT_EQ(Scene().GetNodeCount(), 2);
    EXPECT_EQ(Scene().GetNodes()[0].renderer, &R(1));
    EXPECT_EQ(R(1).GetSceneHandle(), 0);
    EXPECT_EQ(Scene().GetNodes()[1].renderer, &R(0));
    EXPECT_EQ(R(0).GetSceneHandle(), 1) << "a new handle";
    for (int handle = 0; handle < Scene().GetNodeCount(); ++handle)
        EXPECT_NE(Scene().GetNodes()[handle].renderer, &passing);
}

TEST_F(RendererSceneTest, AHandleOutsideTheScenIsRefused)
{
    AddRenderers(2);
    // The two nearest handles outside the range: -1, which a renderer outside the scene also
    // carries, and 2, equal to the node count.
    for (int handle : {-1, 2})
    {
        LogCapture log;
        EXPECT_EQ(Scene().RemoveRenderer(handle), nullptr);
        EXPECT_TRUE(log.HasMessage("Invalid SceneHandle")) << handle;
    }
    EXPECT_EQ(Scene().GetNodeCount(), 2);
}

TEST_F(RendererSceneTest, ARendererSeenForThreeFramesHearsOnceOfEachChange)
{
    AddRenderers(2);
    // Ending a frame turns "seen now" into "seen last frame". The next sighting finds that state
    // and sends no second notification.
    for (int frame = 0; frame < 3; ++frame)
    {
        SeeDynamic({0});
        // A second camera in the same frame changes nothing.
        SeeDynamic({0});
        EXPECT_EQ(R(0).becameVisible, 1) << frame;
        EXPECT_TRUE(R(0).IsVisible());
        Scene().EndFrameVisibility();
        EXPECT_EQ(Scene().GetStateByte(0), kSceneNodeVisibleLastFrame);
    }
    EXPECT_EQ(R(0).becameInvisible, 0);
    // The first frame end without a sighting sends the notification and uses up the remembered
    // state, so the one after it sends nothing.
    Scene().EndFrameVisibility();
    EXPECT_EQ(R(0).becameInvisible, 1);
    EXPECT_FALSE(R(0).IsVisible());
    Scene().EndFrameVisibility();
    EXPECT_EQ(R(0).becameInvisible, 1);
    EXPECT_EQ(R(1).becameVisible + R(1).becameInvisible, 0) << "never seen";

    SeeDynamic({0});
    EXPECT_EQ(R(0).becameVisible, 2) << "a new visibility period";
}

TEST_F(RendererSceneTest, ChangesMadeByVisibilityCallbacksWaitForTheEndOfTheStep)
{
    SelfRemovingRenderer leaving;
    leaving.RefreshSceneState();
    AddRenderers(1);
    SeeDynamic({0, 1});
    Scene().EndFrameVisibility();
    // The first call only ages the state; this one notifies both. Had handle 0 left at once,
    // renderer 1 would have moved from slot 1 into slot 0, which a walk up the handles has already
    // passed.
    Scene().EndFrameVisibility();
    EXPECT_EQ(leaving.becameInvisible, 1);
    EXPECT_EQ(R(0).becameInvisible, 1) << "told although the first renderer left meanwhile";
    ASSERT_EQ(Scene().GetNodeCount(), 1);
    EXPECT_EQ(Scene().GetNodes()[0].renderer, &R(0));
    // A lock left behind would keep every later change in the queue.
    EXPECT_FALSE(Scene().IsLocked());
}

TEST_F(RendererSceneTest, StaticSlotsFollowTheirListAndAreEmptiedNotRemoved)
{
    AddRenderers(4);
    // Renderer 3, an id no renderer has, renderer 1.
    const int32_t ids[] = {3, 99, 1};
    // Ids are index + 1, so slot 0 gets R(2), slot 1 stays empty for id 99 and slot 2 gets R(0).
    // The two unlisted renderers follow as dynamic nodes: 3 + 2 = 5.
    Scene().RebuildStaticPart(ids, 3);
    ASSERT_EQ(Scene().GetStaticCount(), 3);
    ASSERT_EQ(Scene().GetNodeCount(), 5);
    EXPECT_EQ(Scene().GetNodes()[0].renderer, &R(2));
    EXPECT_EQ(Scene().GetNodes()[1].renderer, nullptr);
    EXPECT_EQ(Scene().GetNodes()[2].renderer, &R(0));
    for (int handle = 0; handle < 3; ++handle)
        EXPECT_EQ(Scene().GetNodes()[handle].occlusionIndex, handle);
    // The order of the dynamic nodes is left open; only handle and node have to agree.
    for (int index = 0; index < 4; ++index)
    {
        const int handle = R(index).GetSceneHandle();
        EXPECT_EQ(Scene().GetNodes()[handle].renderer, &R(index)) << index;
    }

    EXPECT_EQ(Scene().RemoveRenderer(0), &R(2));
    EXPECT_EQ(Scene().GetNodeCount(), 5) << "a static slot keeps its index";
    EXPECT_EQ(Scene().GetNodes()[0].renderer, nullptr);
    // Handle 3 is the first one behind the static slots, so this removal does shrink the array.
    Scene().RemoveRenderer(3);
    EXPECT_EQ(Scene().GetNodeCount(), 4);
    EXPECT_EQ(Scene().GetDynamicCount(), 1);
}

TEST_F(RendererSceneTest, PreviousMatricesCatchUpForRenderersMovedInTheFrame)
{
    AddRenderers(2);
    for (int index = 0; index < 2; ++index)
    {
        R(index).Transform().worldMatrix.m_Data[12] = 5.0f;
        R(index).SetLastMovedFrame(index == 0 ? 7 : 6);
    }
    // Renderer 0 last moved in frame 7 and takes over its current matrix. Renderer 1 moved in
    // frame 6 and keeps the old value.
    Scene().UpdatePreviousMatrices(7);
    EXPECT_EQ(R(0).GetTransformInfo().previousWorldMatrix.m_Data[12], 5.0f);
    EXPECT_EQ(R(1).GetTransformInfo().previousWorldMatrix.m_Data[12], 0.0f);
}

TEST_F(RendererSceneTest, ClearingIntermediateRenderersDestroysThemFromTheIndexOn)
{
    struct Counted : TestRenderer
    {
        explicit Counted(int& destroyed) : destroyed(destroyed) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    RendererList& list = Scene().GetGlobalIntermediateRenderers();
    for (int i = 0; i < 3; ++i)
    {
        SceneNode node = MakeEmptySceneNode();
        node.renderer = new Counted(destroyed);
        // Nodes and bounds are parallel arrays, so each entry needs a push to both.
        list.nodes.push_back(node);
        list.bounds.push_back(AABB::zero);
    }
    Scene().ClearIntermediateRenderers(1);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.bounds.size(), 1u);
    // Done here rather than left to the fixture, because the last renderer writes to the local
    // counter when it is destroyed.
    DestroyRendererScene();
    EXPECT_EQ(destroyed, 3) << "the scene clears the rest when it goes";
}
