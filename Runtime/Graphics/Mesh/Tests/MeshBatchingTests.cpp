// Mesh node batching on the recording device: static-batch runs merge their
// ranges into one draw, and the dynamic-batching limits.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/MeshRendererBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Tests/RendererTestFixture.h"

namespace
{
// Puts nodes with mesh records into a queue and counts the draws that reach the recording device's
// log.
class MeshBatchingTest : public RendererFixture
{
protected:
    // One node per entry over the mesh, statically batched when asked.
    void AddNode(RenderNodeQueue& queue, Mesh& mesh, uint16_t staticSubMeshes)
    {
        // The cursor hands out memory from one queue's pages. When a test moves on to another
        // queue it is bound anew, so a record lives in the same queue as its node.
        if (cursor.allocator != &queue.GetPageMemory())
            cursor.Initialize(queue.GetPageMemory());
        RenderNode node{};
        node.worldMatrix.SetIdentity();
        node.staticBatchSubMeshCount = staticSubMeshes;
        node.meshId = mesh.GetMeshID();
        node.drawFlags = kRenderNodeBatchable;
        auto* record = static_cast<MeshRenderingData*>(cursor.Allocate(int(sizeof(MeshRenderingData))));
        SetupMeshRenderingData(*record, mesh, nullptr, 0, nullptr, nullptr);
        node.typeData = record;
        node.release = &ReleaseMeshNode;
        queue.GetNodes().push_back(node);
    }
    PageCursor cursor;
    int CountDraws() const
    {
        // rfind with position 0 matches at the start of the line alone, so a line that merely
        // mentions the name later is not counted.
        return int(std::count_if(deviceLog.begin(), deviceLog.end(),
                                 [](const std::string& line) { return line.rfind("DrawBuffers(", 0) == 0; }));
    }
};

TEST_F(MeshBatchingTest, AStaticBatchRunOfNeighbouringSubMeshesIsOneDraw)
{
    Mesh& mesh = MakeBoxMesh({0.0f, 2.0f, 4.0f});
    mesh.UploadMeshData();
    RenderNodeQueue queue(kMemTempAlloc);
    for (int i = 0; i < 3; ++i)
        AddNode(queue, mesh, 1);
    // Each item pairs node i with sub-mesh i, so the three ranges are neighbours in the mesh.
    const MeshBatchItem items[3] = {{0, 0}, {1, 1}, {2, 2}};
    // Drops what the mesh upload logged, so the count covers the batch alone.
    deviceLog.clear();
    RenderMeshBatch(queue, items, 3, MeshBatchPass{false}, 1u << kShaderChannelVertex);
    EXPECT_EQ(CountDraws(), 1);

    // Without the static batch each node is its own draw.
    RenderNodeQueue plain(kMemTempAlloc);
    for (int i = 0; i < 3; ++i)
        AddNode(plain, mesh, 0);
    deviceLog.clear();
    RenderMeshBatch(plain, items, 3, MeshBatchPass{false}, 1u << kShaderChannelVertex);
    EXPECT_EQ(CountDraws(), 3);
}

TEST_F(MeshBatchingTest, DynamicBatchingLimits)
{
    Mesh& mesh = MakeBoxMesh();
    mesh.UploadMeshData();
    RenderNodeQueue queue(kMemTempAlloc);
    AddNode(queue, mesh, 0);
    const auto& record = *static_cast<const MeshRenderingData*>(queue.GetNode(0).typeData);
    struct Case
    {
        uint32_t vertices;
        uint32_t channels;
        bool batched;
    };
    // With one channel the vertex count is the limit: 300 passes and 301 does not. The mask 0x1F
    // has five channels, so 180 vertices make 900 values and pass, while 200 make 1000 and fail
    // although 200 is below 300.
    const Case cases[] = {{300, 1, true}, {301, 1, false}, {180, 0x1F, true}, {200, 0x1F, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CanDynamicBatch(record, c.channels, c.vertices, false), c.batched) << c.vertices << " " << c.channels;
    EXPECT_FALSE(CanDynamicBatch(record, 1, 8, true)) << "the sub-mesh flag excludes it";
}

TEST_F(MeshBatchingTest, TexCoordGapsAreFilled)
{
    EXPECT_EQ(FillTexCoordChannelGaps(0x01u), 0x01u);
    // Bits 2 and 5 are set, and the gap at bits 3 and 4 is filled, giving 0x3C.
    EXPECT_EQ(FillTexCoordChannelGaps(0x24u), 0x3Cu);
    // Bits 3 and 6 grow to bits 3 to 6. Bits 0 and 7 lie outside the filled range, so they stay
    // and the gap next to them is not bridged.
    EXPECT_EQ(FillTexCoordChannelGaps(0x81u | 0x48u), 0x81u | 0x78u);
}
} // namespace
