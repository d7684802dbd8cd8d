// Sprite render nodes drawn on the recording device: which runs become
// dynamic batches, the neutral colour and flip of a batch, and a node that
// outlives its sprite's render data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/2D/Common/SpriteRenderNode.h"
#include "Runtime/2D/Common/Tests/SpriteNodeTestSupport.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
constexpr uint32_t kPositionColorUV =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Keeps the vectors of every applied sheet by property id. With
// holdReleases it stands for a render thread that has not drawn yet: the
// shared data released through it stays referenced until ReleaseHeld.
class SheetDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    // Looks up the renderer colour before the flip, so when a sheet holds both, they land in
    // vectors in that order. A negative index means the sheet lacks the property.
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override
    {
        for (int id : {GetRendererColorPropertyID(), GetFlipPropertyID()})
            if (const int index = sheet->FindVectorIndex(id); index >= 0)
                vectors.push_back(sheet->GetVector(index));
        RecordingGfxDevice::ApplyShaderPrograms(sheet);
    }
    void ReleaseSharedRenderData(SharedRenderData* data) override
    {
        if (holdReleases)
            held.push_back(data);
        else
            RecordingGfxDevice::ReleaseSharedRenderData(data);
    }
    // Calls the base class directly; going through the override while holdReleases is set would
    // append to the list being walked.
    void ReleaseHeld()
    {
        for (SharedRenderData* data : held)
            RecordingGfxDevice::ReleaseSharedRenderData(data);
        held.clear();
    }
    // Grows with every applied sheet; a test clears it before the draw it wants to look at.
    std::vector<Vector4f> vectors;
    bool holdReleases = false;
    // Each entry stands for one reference not yet given back, so the same data may appear more
    // than once.
    std::vector<SharedRenderData*> held;
};

class SpriteRenderNodeTest : public testing::Test
{
protected:
    // The property ids and the stencil states are shared setup that the sprite drawing relies on,
    // so they come before any node is drawn. The cursor allocates from the queue's page memory,
    // where the node records therefore live.
    SpriteRenderNodeTest()
    {
        InitSpriteShaderPropertyIDs();
        CreateSpriteMaskStencilStates();
        cursor.Initialize(queue.GetPageMemory());
    }
    ~SpriteRenderNodeTest() override { ForgetSpriteMaskStencilStates(); }

    // rfind with position 0 can match at the start of the line alone, so it tests for a prefix.
    int CountLines(const char* prefix) const
    {
        int count = 0;
        for (const std::string& line : log)
            count += line.rfind(prefix, 0) == 0;
        return count;
    }

    // Gives up the references of each node before the list is cleared; the release function finds
    // its node by queue and index, so the nodes must still be there.
    void ReleaseNodes()
    {
        for (int i = 0; i < int(queue.GetNodes().size()); ++i)
            ReleaseSpriteNodeData(queue, i);
        queue.GetNodes().clear();
    }

    // The payload comes back with one reference, which AddNode hands on to the node.
    static SharedMeshData* MakePayload(uint32_t vertexCount, uint32_t indexCount)
    {
        auto* payload = FENRA_NEW(SharedMeshData, kMemSprites)(kMemSprites);
        FillSpritePayload(*payload, vertexCount, indexCount);
        return payload;
    }

    // A node holding the payload (its reference taken over) and a buffer set of its own.
    void AddNode(SharedMeshData* payload, int maskInteraction = 0)
    {
        AddSpriteTestNode(queue, cursor, Matrix4x4f::identity, ColorRGBAf(1, 1, 1, 1), maskInteraction,
                          FENRA_NEW(SpriteMeshBuffers, kMemSprites)(kMemSprites), payload);
    }

    // DrawSpriteNodes over every node; answers the meshes of each batch, 1 for each single draw.
    std::vector<int> DrawAll(uint32_t channels, bool dynamicBatching = true)
    {
        std::vector<int> indices;
        for (int i = 0; i < int(queue.GetNodes().size()); ++i)
            indices.push_back(i);
        // Drops the lines of earlier draws, so the counts taken from the log, here and in
        // CountLines afterwards, belong to this draw alone.
        log.clear();
        RenderNodeDrawArguments arguments{channels, 0, nullptr, dynamicBatching};
        DrawSpriteNodes(queue, indices.data(), int(indices.size()), &arguments);
        std::vector<int> draws;
        // -1 means outside a batch; from BeginDynamicBatching on, it counts the meshes.
        int batched = -1;
        // Set at the end of a batch so that the DrawBuffers line that follows is not taken for a
        // single draw. Begin, two meshes, End, DrawBuffers, DrawBuffers therefore gives {2, 1}.
        bool batchDrawPending = false;
        for (const std::string& line : log)
        {
            if (line.rfind("BeginDynamicBatching", 0) == 0)
                batched = 0;
            else if (line.rfind("DynamicBatchMesh", 0) == 0)
                ++batched;
            else if (line.rfind("EndDynamicBatching", 0) == 0)
            {
                draws.push_back(batched);
                batched = -1;
                batchDrawPending = true;
            }
            else if (line.rfind("DrawBuffers", 0) == 0 && batched < 0)
            {
                // The batch's own draw follows its end.
                if (!batchDrawPending)
                    draws.push_back(1);
                batchDrawPending = false;
            }
        }
        return draws;
    }

    // Declared ahead of device, which is constructed with it, just as queue precedes cursor.
    // Members are destroyed in reverse, so the log outlives the device and the device outlives the
    // queue.
    std::vector<std::string> log;
    SheetDevice device{log};
    RenderNodeQueue queue{kMemTempAlloc};
    PageCursor cursor;
};

// The limit on small sprites applies to the one that opens a batch. In the last case 200 vertices
// with three channels would make 600, under the 900 that still batches, but the two channels
// skipped before uv2 count as well: 200 * 5 = 1000.
TEST_F(SpriteRenderNodeTest, OnlySmallSpritesStartBatchesAndLargerOnesJoinWithinTheTotals)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        std::vector<uint32_t> vertexCounts;
        std::vector<int> draws;
    };
    const uint32_t position = 1u << kShaderChannelVertex;
    const Case cases[] = {
        {"301 vertices first draw alone", position, {301, 4}, {1, 1}},
        {"301 vertices join a small sprite's batch", position, {4, 301}, {2}},
        {"three channels: 300 vertices start a batch", kPositionColorUV, {300, 4}, {2}},
        {"three channels: 301 vertices do not", kPositionColorUV, {301, 4}, {1, 1}},
        {"a gap between colour and uv2 counts its channels", position | (1u << kShaderChannelColor) |
                                                                 (1u << kShaderChannelTexCoord2),
         {200, 4}, {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (uint32_t vertices : c.vertexCounts)
            AddNode(MakePayload(vertices, 6));
        EXPECT_EQ(DrawAll(c.channels), c.draws);
        // The queue is emptied between cases, or the next one would draw these nodes too.
        ReleaseNodes();
    }
}

TEST_F(SpriteRenderNodeTest, BatchesStayWithinTheVertexAndIndexTotalsAndOneMaskInteraction)
{
    // 300-vertex sprites of 3 indices: 218 fit 65535 vertices, the 219th starts the next batch.
    for (int i = 0; i < 219; ++i)
        AddNode(MakePayload(300, 3));
    // 218 * 300 = 65400 vertices, while one more sprite would make 65700. The indices come to just
    // 654, so the vertex total alone causes the split.
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{218, 1}));
}

TEST_F(SpriteRenderNodeTest, BatchesKeepBelow32000IndicesAndSplitOnTheMaskInteraction)
{
    // 5,000 quads: 20,000 vertices and 30,000 indices in one batch.
    for (int i = 0; i < 5000; ++i)
        AddNode(MakePayload(4, 6));
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{5000}));
    ReleaseNodes();

    // 450 indices each: 71 make 31950, a 72nd would pass 32000.
    for (int i = 0; i < 72; ++i)
        AddNode(MakePayload(4, 450));
    // 72 * 450 = 32400 indices, but no more than 288 vertices, so here the index total decides.
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{71, 1}));

    ReleaseNodes();
    AddNode(MakePayload(4, 6));
    AddNode(MakePayload(4, 6));
    AddNode(MakePayload(4, 6), 1);
    AddNode(MakePayload(4, 6), 1);
    // The nodes carry mask interactions 0, 0, 1, 1. The run breaks where the value changes,
    // although all four would fit one batch.
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{2, 2}));
    EXPECT_EQ(CountLines("SetStencilState"), 1) << "the masked batch's stencil state";
    EXPECT_EQ(DrawAll(kPositionColorUV, false), (std::vector<int>{1, 1, 1, 1})) << "the pass allows no batching";

    // Unmasked sprites after masked ones draw without the stencil test again.
    ReleaseNodes();
    AddNode(MakePayload(4, 6), 1);
    AddNode(MakePayload(4, 6), 0);
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{1, 1}));
    // Once for the masked sprite and once more to leave its state; otherwise the unmasked sprite
    // would be drawn with the stencil test still on.
    EXPECT_EQ(CountLines("SetStencilState"), 2);
}

TEST_F(SpriteRenderNodeTest, ABatchSetsTheNeutralRendererColorAndFlip)
{
    AddNode(MakePayload(4, 6));
    AddNode(MakePayload(4, 6));
    device.vectors.clear();
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{2}));
    // One colour and one flip for the whole batch. A single draw covers both sprites, so these
    // vectors cannot carry values that belong to just one of them.
    ASSERT_EQ(device.vectors.size(), 2u);
    EXPECT_EQ(device.vectors[0], Vector4f(1, 1, 1, 1));
    EXPECT_EQ(device.vectors[1], Vector4f(1, 1, 0, 0));
}

TEST_F(SpriteRenderNodeTest, ABatchedSpriteKeepsItsMeshDataUntilTheDeviceHasDrawnTheBatch)
{
    AddNode(MakePayload(4, 6));
    AddNode(MakePayload(4, 6));
    // Plain pointers that take no reference, so the counts checked below are not raised by the
    // test itself.
    std::vector<SharedMeshData*> payloads;
    for (int i = 0; i < 2; ++i)
        payloads.push_back(static_cast<SpriteRenderNodeData*>(queue.GetNode(i).typeData)->meshData);
    // Must be set before drawing, since the references are let go through the device while the
    // batch is being built.
    device.holdReleases = true;
    EXPECT_EQ(DrawAll(kPositionColorUV), (std::vector<int>{2}));
    // The queue lets go of its nodes (their references were the last) before the render thread drew.
    ReleaseNodes();
    ASSERT_EQ(device.held.size(), 2u) << "one reference per batched mesh, let go through the device";
    for (SharedMeshData* payload : payloads)
    {
        // The node's reference is gone, so the one left is the reference the device is holding for
        // the batch.
        EXPECT_EQ(payload->refCount.load(), 1);
        EXPECT_EQ(payload->vertexData.GetVertexCount(), 4u) << "the vertices the batch reads are still there";
    }
    // Gives back the last references, after which the pointers in payloads must not be used.
    device.ReleaseHeld();
}

TEST_F(SpriteRenderNodeTest, ANodeOutlivesItsRenderDataAndFreesEverythingAtItsRelease)
{
    // The render data a node references, with device buffers.
    SpriteRenderData* source = new SpriteRenderData();
    {
        SharedMeshData* payload = source->AcquireWritableSharedMeshData();
        FillSpritePayload(*payload, 4, 6);
        payload->Release();
    }
    // Cleared by hand: this render data has no texture, and without one UpdateUVs leaves the flag
    // set.
    source->uvDirty = 0;
    source->UploadMeshBuffers();
    // Both acquire calls take a new reference, and the node's record becomes its holder;
    // ReleaseSpriteNodeData gives them back.
    AddSpriteTestNode(queue, cursor, Matrix4x4f::identity, ColorRGBAf(1, 1, 1, 1), 0, source->AcquireMeshBuffers(),
                      source->AcquireSharedMeshData());
    auto* data = static_cast<SpriteRenderNodeData*>(queue.GetNode(0).typeData);
    // Drops the render data's own references, so from here on the node's are what keep the payload
    // and the buffers alive.
    delete source;

    log.clear();
    RenderNodeDrawArguments arguments{kPositionColorUV, 0, nullptr, false};
    DrawSpriteNode(queue, 0, &arguments);
    EXPECT_EQ(CountLines("DrawBuffers"), 1) << "drawn from the payload it holds";
    InstancedDrawSetup setup;
    EXPECT_EQ(GetSpriteNodeInstancingData(data, int(kPositionColorUV), 0, setup), kInstancedSetupDraw)
        << "its buffers live on";
    EXPECT_NE(setup.indexBuffer, nullptr);
    // The range still covers the six indices of the payload filled in above.
    EXPECT_EQ(setup.range.indexCount, 6u);

    log.clear();
    ReleaseSpriteNodeData(queue, 0);
    // Deleted through the deferred release queue.
    ProcessDeferredReleases();
    ProcessDeferredReleases();
    EXPECT_EQ(CountLines("DeleteBuffer"), 2) << "vertex and index buffers go with the last reference";
    // The record itself lies in the queue's page memory, so it can still be read after the
    // release; its cleared pointers show that both references were given up.
    EXPECT_EQ(data->meshData, nullptr);
    EXPECT_EQ(data->meshBuffers, nullptr);
}
} // namespace
