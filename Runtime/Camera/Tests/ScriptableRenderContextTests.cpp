/*
 * Exercises the life of a scriptable render context: one context serving several cameras, the
 * error for a missing blit shader, the references it holds on recorded command buffers and the
 * blocks its command data comes from. The cameras and their manager come from the shared camera
 * fixture. Creating a context here logs the blit error, so each test that causes one keeps a
 * LogCapture for that text alive meanwhile.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ScriptableRenderContextTest = CameraFixture;
} // namespace

TEST_F(ScriptableRenderContextTest, TwoCamerasThroughAnEmptyLoopMakeOneContextAndLoseTheirIntermediateRenderers)
{
    Camera& first = MakeCamera(0.0f);
    Camera& second = MakeCamera(1.0f);
    bool firstDestroyed = false, secondDestroyed = false;
    AddIntermediateRenderer(first.GetInstanceID(), firstDestroyed);
    AddIntermediateRenderer(second.GetInstanceID(), secondDestroyed);
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(&first);
    cameras.push_back(&second);

    // The counter runs on across tests, so only the difference counts: one context for both
    // cameras, not one each.
    const int contextsBefore = ScriptableRenderContext::GetConstructedCount();
    LogCapture log("Unable to use Blit");
    RenderWithScriptableRenderPipeline(cameras, nullptr, nullptr);
    EXPECT_EQ(ScriptableRenderContext::GetConstructedCount(), contextsBefore + 1);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_TRUE(secondDestroyed);
    // The camera's list can still be found after the render; only its contents are gone.
    EXPECT_EQ(FindCameraIntermediateRenderers(first.GetInstanceID())->size(), 0);
}

TEST_F(ScriptableRenderContextTest, WithoutThePipelineAssetOrManagedManagerTheEngineLoopsRender)
{
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    MakeCamera(0.0f);
    EXPECT_FALSE(Manager().RenderCameras(0)) << "no pipeline handled the display";
}

TEST_F(ScriptableRenderContextTest, AMissingBlitShaderIsReportedAndTriedAgainWithTheNextContext)
{
    LogCapture log("Unable to use Blit");
    {
        ScriptableRenderContext context;
        EXPECT_GE(context.GetCommandCapacity(), 128u);
    }
    {
        // The failed shader lookup is not remembered: this second context tries again and logs the
        // second of the two entries.
        ScriptableRenderContext context;
    }
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Unable to use Blit. Shader is not yet initialized!");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
    EXPECT_EQ(GetScriptableRenderContextBlitMaterial(), nullptr);
}

TEST_F(ScriptableRenderContextTest, TheContextDropsItsReferenceOfEveryRecordedBuffer)
{
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Recorded");
    LogCapture log("Unable to use Blit");
    {
        ScriptableRenderContext context;
        context.AddCommandBuffer(*buffer);
        // One reference belongs to the test and one to the context. The context gives back its own
        // on destruction, so the test's Release is the last.
        EXPECT_EQ(buffer->GetRefCount(), 2);
    }
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST_F(ScriptableRenderContextTest, CommandDataComesFromBlocksOf32KBAndLargerDataFromABlockOfItsOwn)
{
    LogCapture log("Unable to use Blit");
    ScriptableRenderContext context;
    EXPECT_EQ(context.GetCommandDataBlockCount(), 0) << "no block before the first data";
    auto* first = static_cast<char*>(context.AllocateCommandData(20 * 1024));
    // 20 KB + 12 KB fill the 32 KB block exactly, so even the single byte requested next needs a
    // new block.
    auto* second = static_cast<char*>(context.AllocateCommandData(12 * 1024));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first + 20 * 1024) << "both fit the first block, one after the other";
    EXPECT_EQ(context.GetCommandDataBlockCount(), 1);
    EXPECT_NE(context.AllocateCommandData(1), nullptr);
    EXPECT_EQ(context.GetCommandDataBlockCount(), 2) << "the full block is left for a fresh one";
    // 40 KB exceeds the block size, which makes this the third block.
    EXPECT_NE(context.AllocateCommandData(40 * 1024), nullptr);
    EXPECT_EQ(context.GetCommandDataBlockCount(), 3);
    EXPECT_EQ(context.AllocateCommandData(-8), nullptr);
}
