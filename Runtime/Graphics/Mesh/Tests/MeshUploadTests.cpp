// The GPU copy of meshes on the recording device (strip and quad conversion,
// buffer reuse, draw streams, abnormal bounds), the mesh messages and the
// mesh ids.

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
using MeshUploadTest = MeshFixture;
using MeshMessagesTest = MeshFixture;

// The recorded bytes are read back as 16-bit indices, so the count is half the byte size and the
// helper suits 16-bit index buffers alone. Copying with memcpy avoids casting a byte pointer to a
// wider type.
std::vector<uint16_t> IndicesOf(RecordingGfxDevice& device, const GfxBuffer* buffer)
{
    const std::vector<uint8_t>& bytes = device.BytesOf(buffer);
    std::vector<uint16_t> indices(bytes.size() / 2);
    std::memcpy(indices.data(), bytes.data(), indices.size() * 2);
    return indices;
}

// Counts the log lines that begin with the prefix. Searching backwards from position 0 can match
// nowhere but at the start, and the comparison adds 1 or 0, so whatever follows the call name does
// not matter.
int CountCalls(const std::vector<std::string>& log, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : log)
        count += line.rfind(prefix, 0) == 0;
    return count;
}

// Each case draws sub-mesh 0 from a list of plain triangles that the upload appends behind the
// original indices in the same buffer. The sub-mesh records where that list starts and how long it
// is.
TEST_F(MeshUploadTest, StripsAndQuadsGetTriangleListsAfterTheirIndices)
{
    struct Case
    {
        int topology;
        std::vector<uint32_t> indices;
        std::vector<uint16_t> converted;
    };
    // Ten quad indices hold two whole quads; 8 and 9 are left over and dropped. Quad 0 1 2 3
    // becomes 0 1 2 and 0 2 3. The strip has four windows: 0 1 2 is kept, 1 2 2 and 2 2 3 repeat a
    // vertex and vanish, and 2 3 4 sits at odd position 3, so its first two indices swap to keep
    // the winding, giving 3 2 4.
    const Case cases[] = {
        {kPrimitiveQuads, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {kPrimitiveTriangleStrip, {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeLineMesh(10);
        ASSERT_TRUE(mesh.SetIndices(c.indices.data(), uint32_t(c.indices.size()), 0, c.topology, 0));
        mesh.UploadMeshData();
        const SubMesh& subMesh = mesh.GetSubMesh(0);
        // The offset is in bytes while the count beside it is in indices: 20 bytes for the ten
        // quad indices, 12 for the six strip indices.
        EXPECT_EQ(subMesh.convertedFirstByte, c.indices.size() * 2);
        EXPECT_EQ(subMesh.convertedIndexCount, c.converted.size());
        std::vector<uint16_t> uploaded = IndicesOf(device, mesh.GetMeshBuffers().indexBuffer);
        EXPECT_EQ(std::vector<uint16_t>(uploaded.begin() + c.indices.size(), uploaded.end()), c.converted);
        // The mesh's own indices are not rewritten.
        EXPECT_EQ(mesh.GetIndexCount(), c.indices.size());
        // The flag is true for the strip and false for the quads, yet both must report the
        // converted range: quads are drawn as triangles without being asked to.
        const MeshDrawRange range = mesh.GetSubMeshDrawRange(0, c.topology == kPrimitiveTriangleStrip);
        EXPECT_EQ(range.topology, kPrimitiveTriangles);
        EXPECT_EQ(range.indexCount, c.converted.size());
    }
}

// A second upload of the same mesh shows the difference: the static buffer is thrown away for a
// new one, while the dynamic buffer is written in place.
TEST_F(MeshUploadTest, StaticBuffersAreRecreatedAndDynamicOnesUpdated)
{
    for (bool dynamic : {false, true})
    {
        Mesh& mesh = MakeLineMesh(4);
        // Usage is part of the buffer description, so the mark has to be set before the first
        // upload creates the buffer.
        if (dynamic)
            mesh.MarkDynamic();
        mesh.UploadMeshData();
        const GfxBuffer* first = mesh.GetMeshBuffers().vertexStreams[0].buffer;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetDesc().usage, dynamic ? kGfxBufferUsageDynamic : kGfxBufferUsageStatic);
        // Dropping the calls of the first upload leaves just those of the second to be counted.
        deviceLog.clear();
        // The vertex count stays at four, so the data still fits the existing buffer and a dynamic
        // one has no reason to be recreated.
        std::vector<Vector3f> moved(4, Vector3f(1, 1, 1));
        mesh.SetVertices(moved.data(), 4);
        mesh.UploadMeshData();
        EXPECT_EQ(CountCalls(deviceLog, "UpdateBuffer"), dynamic ? 1 : 0);
        EXPECT_EQ(CountCalls(deviceLog, "CreateBuffer"), dynamic ? 0 : 1);
        // An upload has to clear both change bits, or the next one would send unchanged data
        // again.
        EXPECT_EQ(mesh.GetChangeFlags() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged), 0);
    }
}

TEST_F(MeshUploadTest, TheFrequentRebuildFlagReachesBothBufferDescriptions)
{
    for (bool frequent : {false, true})
    {
        Mesh& mesh = MakeLineMesh(3);
        // The index buffer is dereferenced below, so the mesh gets a triangle to put in it.
        const uint32_t triangle[3] = {0, 1, 2};
        ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0));
        // As with the usage, the flag is set ahead of the upload that builds the descriptions.
        if (frequent)
            mesh.SetFrequentRebuild();
        mesh.UploadMeshData();
        EXPECT_EQ(mesh.GetMeshBuffers().vertexStreams[0].buffer->GetDesc().frequentRebuild, frequent);
        EXPECT_EQ(mesh.GetMeshBuffers().indexBuffer->GetDesc().frequentRebuild, frequent);
    }
}

TEST_F(MeshUploadTest, LoadingConvertsTheChannelsTheDeviceCannotReadToFloat)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared by the whole process, so the changed table is put back at the
    // end. The checks in the loop are of the kind that carries on after a failure, which lets the
    // restore run.
    const GraphicsCaps saved = caps;
    // Half floats only as pairs.
    caps.vertexFormatComponents[kChannelFormatFloat16] = 0x2;
    struct Case
    {
        int channel;
        ChannelFormat stored;
        ChannelFormat loaded;
    };
    // In the component mask, bit n stands for n + 1 components, so 0x2 accepts two halves and
    // refuses four. Normals also end with three components: a four-component float normal is cut
    // to three although its number format does not change. The colour passes through as it is.
    const Case cases[] = {
        {kShaderChannelTexCoord0, {kChannelFormatFloat16, 2}, {kChannelFormatFloat16, 2}},
        {kShaderChannelTexCoord0, {kChannelFormatFloat16, 4}, {kChannelFormatFloat, 4}},
        {kShaderChannelColor, {kChannelFormatColor, 4}, {kChannelFormatColor, 4}},
        {kShaderChannelNormal, {kChannelFormatFloat16, 4}, {kChannelFormatFloat, 3}},
        {kShaderChannelNormal, {kChannelFormatFloat, 4}, {kChannelFormatFloat, 3}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeLineMesh(2);
        mesh.AddChannelWithFormat(c.channel, c.stored.format, c.stored.dimension);
        // The conversion belongs to loading, so this call is what rewrites the channel added
        // above.
        mesh.AwakeAfterLoad(kAwakeAfterCreation);
        const ChannelInfo& info = mesh.GetVertexData().GetChannel(c.channel);
        EXPECT_EQ(info.format, c.loaded.format) << c.channel << " " << int(c.stored.dimension);
        EXPECT_EQ(info.dimension, c.loaded.dimension) << c.channel << " " << int(c.stored.dimension);
        // Positions survive the relayout.
        Vector3f positions[2];
        mesh.GetPositionsAsFloat3(positions);
        // Vertex 1 lies at x = 1. Checking it rather than vertex 0 also catches a wrong stride
        // after the layout has changed.
        EXPECT_EQ(positions[1].x, 1.0f);
    }
    caps = saved;
}

// Someone still drawing with an acquired set must go on seeing the same buffers, so the mesh moves
// to another set instead of altering the shared one.
TEST_F(MeshUploadTest, AHeldBufferSetIsNotChangedByAReupload)
{
    Mesh& mesh = MakeLineMesh(4);
    mesh.UploadMeshData();
    // This takes a reference that the test owns. It keeps the set alive after the mesh has let go
    // of it and is given back by the Release at the end.
    MeshBuffers* held = mesh.AcquireMeshBuffers();
    GfxBuffer* heldStream = held->vertexStreams[0].buffer;
    mesh.MakeBuffersPrivate();
    EXPECT_NE(&mesh.GetMeshBuffers(), held);
    EXPECT_EQ(held->vertexStreams[0].buffer, heldStream);
    held->Release();
}

TEST_F(MeshUploadTest, DrawStreamsJoinTheAdditionalMeshAndDefaultStreams)
{
    Mesh& mesh = MakeMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    const BoneWeights4 weights[3] = {};
    mesh.SetBoneWeights(weights, 3);
    const float uvs[6] = {};
    mesh.SetUV(0, uvs, 2, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0));
    // Skinned, so split: position (and tangent) in stream 0, texture coordinates in stream 1.
    Mesh& extra = MakeMesh();
    extra.SetVertices(positions, 3);
    extra.SetBoneWeights(weights, 3);
    const Vector4f tangents[3] = {};
    extra.SetTangents(tangents, 3);
    const float uv2[6] = {};
    extra.SetUV(1, uv2, 2, 3);
    // With the positions gone, this mesh adds its tangents and second texture coordinates without
    // offering a second position channel.
    extra.RemoveChannel(kShaderChannelVertex);
    extra.UploadMeshData();

    MeshVertexStreams streams;
    ASSERT_TRUE(mesh.GetVertexBuffers(streams, 0xFF, &extra, 0));
    // Two streams of the mesh itself plus two of the additional mesh.
    EXPECT_EQ(streams.streamCount, 4);
    EXPECT_NE(streams.indexBuffer, nullptr);

    const uint32_t savedDefaults = GetGraphicsCaps().defaultChannelMask;
    // The mesh has no tangents. Because the device now lists them, asking for them adds one
    // default stream: 2 + 1 = 3.
    GetGraphicsCaps().defaultChannelMask = 1u << kShaderChannelTangent;
    MeshVertexStreams alone;
    ASSERT_TRUE(mesh.GetVertexBuffers(alone, 1u << kShaderChannelTangent, nullptr, 0));
    EXPECT_EQ(alone.streamCount, 3);
    MeshVertexStreams notNeeded;
    // Normals are missing too but are not in the default mask, so no stream is added and the count
    // stays at two.
    mesh.GetVertexBuffers(notNeeded, 1u << kShaderChannelNormal, nullptr, 0);
    EXPECT_EQ(notNeeded.streamCount, 2);
    GetGraphicsCaps().defaultChannelMask = savedDefaults;
}

TEST_F(MeshUploadTest, AMeshWithoutVerticesHasNoDrawStreams)
{
    Mesh& mesh = MakeMesh();
    MeshVertexStreams streams;
    // A stale count is planted so that the check can tell a reset output from an untouched one.
    streams.streamCount = 3;
    EXPECT_FALSE(mesh.GetVertexBuffers(streams, 0xFF, nullptr, 0));
    EXPECT_EQ(streams.streamCount, 0);
    EXPECT_EQ(streams.indexBuffer, nullptr);
}

// Abnormal bounds make the upload give up: it logs the mesh name, releases the old buffers and
// empties the data, but leaves the channel layout in place so the mesh can be filled again.
TEST_F(MeshUploadTest, AnInfinitePositionUploadsNothingAndClearsTheMeshKeepingItsLayout)
{
    Mesh& mesh = MakeLineMesh(3, "Broken");
    const uint32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0));
    // A good upload comes first, so that there are real buffers for the failing one to release.
    mesh.UploadMeshData();
    ASSERT_NE(mesh.GetMeshBuffers().indexBuffer, nullptr);
    std::vector<Vector3f> positions(3, Vector3f(0, 0, 0));
    positions[1].x = std::numeric_limits<float>::infinity();
    mesh.SetVertices(positions.data(), 3);
    // The upload judges the bounds, so the infinity has to travel from the vertex into them first.
    mesh.RecalculateBounds();
    LogCapture log;
    deviceLog.clear();
    mesh.UploadMeshData();
    EXPECT_TRUE(log.HasMessage("Mesh 'Broken': abnormal mesh bounds - most likely it has some invalid vertices"));
    EXPECT_EQ(mesh.GetBounds(), AABB::zero);
    EXPECT_EQ(CountCalls(deviceLog, "CreateBuffer"), 0);
    EXPECT_EQ(mesh.GetMeshBuffers().indexBuffer, nullptr);
    EXPECT_EQ(mesh.GetMeshBuffers().vertexStreams[0].buffer, nullptr);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
    EXPECT_TRUE(mesh.HasChannel(kShaderChannelVertex)) << "the layout stays";
    MeshVertexStreams streams;
    // Asking for draw streams afterwards must fail as well, without creating buffers for the
    // emptied mesh.
    EXPECT_FALSE(mesh.GetVertexBuffers(streams, 0xFF, nullptr, 0));
    EXPECT_EQ(CountCalls(deviceLog, "CreateBuffer"), 0);
}

TEST_F(MeshUploadTest, SkinBuffersHoldTheWeightsPerBoneCount)
{
    Mesh& mesh = MakeLineMesh(2);
    const BoneWeights4 weights[2] = {{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    struct Case
    {
        int bones;
        uint32_t size;
    };
    // For two vertices, four bones take 16 bytes of weights and 16 of indices each, 64 in all. Two
    // bones take 8 + 8 each, 32 in all. One bone needs no weight, just a 4-byte index, so 8 in
    // all.
    for (const Case& c : {Case{4, 64}, Case{2, 32}, Case{1, 8}})
    {
        GfxBuffer* buffer = mesh.GetSkinBuffer(c.bones);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetDesc().size, c.size);
        // Asking again with the same bone count returns the buffer already made.
        EXPECT_EQ(mesh.GetSkinBuffer(c.bones), buffer);
    }
    // A mesh without bone weights has nothing to put in a skin buffer and answers null.
    EXPECT_EQ(MakeLineMesh(2).GetSkinBuffer(4), nullptr);
}

// With GPU skinning, compute shaders or not, the skin buffer is a structured
// buffer and the skinned stream a vertex and structured one, each with an id.
TEST_F(MeshUploadTest, GPUSkinningAloneMakesTheSkinAndSkinnedStreamBuffersStructured)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    for (bool gpuSkinning : {false, true})
    {
        caps.hasGPUSkinning = gpuSkinning;
        // Compute support is switched off in both passes, so the difference between them comes
        // from the GPU skinning capability.
        caps.shaderCaps &= ~uint32_t(kGfxCapsCompute);
        // Buffers keep the target they were created with, so each pass starts with a new mesh.
        Mesh& mesh = MakeLineMesh(2);
        const BoneWeights4 weights[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
        mesh.SetBoneWeights(weights, 2);
        GfxBuffer* skin = mesh.GetSkinBuffer(1);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->GetDesc().target, gpuSkinning ? uint32_t(kGfxBufferTargetStructured) : uint32_t(kGfxBufferTargetVertex));
        EXPECT_EQ(skin->GetDesc().id != 0, gpuSkinning);
        const GfxBuffer* positions = mesh.GetMeshBuffers().vertexStreams[0].buffer;
        ASSERT_NE(positions, nullptr);
        EXPECT_EQ(positions->GetDesc().target,
                  gpuSkinning ? uint32_t(kGfxBufferTargetVertex | kGfxBufferTargetStructured) : uint32_t(kGfxBufferTargetVertex));
    }
    caps = saved;
}

TEST_F(MeshMessagesTest, UsersReceiveOnlyTheMessagesTheirClassHandles)
{
    Mesh& mesh = MakeLineMesh(3);
    Object& renderer = MakeRendererUser();
    // A mesh serves as the second user because its class does not handle the bounds message; the
    // delivery list must not mention it.
    Mesh& skinnedLike = MakeMesh("User");
    MeshUserNode rendererNode, otherNode;
    mesh.AddUser(rendererNode, renderer);
    mesh.AddUser(otherNode, skinnedLike);
    s_Delivered.clear();
    mesh.RecalculateBounds();
    const std::string rendererID = std::to_string(renderer.GetInstanceID());
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{rendererID + ":OnDidModifyMeshBounds"}));
}

// The first user removes its own node while the message is going round. Delivery must not depend
// on that node's links afterwards, or the second user would be skipped.
TEST_F(MeshMessagesTest, AUserUnlinkingItselfDoesNotStopDelivery)
{
    Mesh& mesh = MakeLineMesh(3);
    Object& first = MakeRendererUser();
    Object& second = MakeRendererUser();
    MeshUserNode firstNode, secondNode;
    mesh.AddUser(firstNode, first);
    mesh.AddUser(secondNode, second);
    s_Delivered.clear();
    // The fixture unlinks this node when the modify message arrives, that is, in the middle of the
    // walk.
    s_UnlinkOnModify = &firstNode;
    mesh.SetChanged(1, false);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{std::to_string(first.GetInstanceID()) + ":OnDidModifyMesh",
                                                     std::to_string(second.GetInstanceID()) + ":OnDidModifyMesh"}));
    EXPECT_FALSE(firstNode.IsLinked());
}

TEST_F(MeshMessagesTest, DestructionTellsUsersAndListenersAndDetachesThem)
{
    struct Listener : MeshListener
    {
        void OnMeshDestroyed(Mesh&) override { ++destroyed; }
        void OnMeshBoundsChanged(Mesh&) override { ++bounds; }
        int destroyed = 0;
        int bounds = 0;
    } listener;
    Mesh& mesh = MakeLineMesh(3);
    Object& renderer = MakeRendererUser();
    MeshUserNode node;
    mesh.AddUser(node, renderer);
    mesh.AddListener(listener);
    mesh.RecalculateBounds();
    EXPECT_EQ(listener.bounds, 1);
    // The bounds message from above is dropped here, so the deletion message has to be the sole
    // entry below.
    s_Delivered.clear();
    // From here on the mesh reference dangles; the checks below look at the node, the listener and
    // the recorded messages.
    Destroy(mesh);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{std::to_string(renderer.GetInstanceID()) + ":OnDidModifyMeshDelete"}));
    EXPECT_FALSE(node.IsLinked());
    EXPECT_EQ(listener.destroyed, 1);
}

// With ids n, n + 1 and n + 2 handed out, destroying the middle mesh frees n + 1, and the next
// mesh to load gets that id rather than n + 3.
TEST_F(MeshMessagesTest, IdsAreHandedOutAfterLoadingAndTheLastFreedComesBackFirst)
{
    Mesh* meshes[3];
    for (Mesh*& mesh : meshes)
    {
        mesh = &MakeMesh();
        mesh->AwakeAfterLoad(kAwakeAfterLoad);
    }
    const uint32_t second = meshes[1]->GetMeshID();
    EXPECT_EQ(meshes[0]->GetMeshID() + 1, second);
    EXPECT_EQ(second + 1, meshes[2]->GetMeshID());
    Destroy(*meshes[1]);
    Mesh& next = MakeMesh();
    // Creation alone gives no id: it stays 0 until the mesh has been awakened.
    EXPECT_EQ(next.GetMeshID(), 0u);
    next.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(next.GetMeshID(), second);
}
}
