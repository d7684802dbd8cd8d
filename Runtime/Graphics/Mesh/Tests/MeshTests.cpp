// Mesh editing: positions and channels, indices and sub-meshes, triangle
// reads, clearing, bone bounds, copy on write, owner instances and loading.

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace
{
using MeshTest = MeshFixture;

void SetTriangles(Mesh& mesh, std::vector<uint32_t> indices, uint32_t subMesh = 0, int topology = kPrimitiveTriangles)
{
    // A failed assertion returns from this helper only; the calling test carries on with its mesh
    // unchanged.
    ASSERT_TRUE(mesh.SetIndices(indices.data(), uint32_t(indices.size()), subMesh, topology, 0));
}

TEST_F(MeshTest, ANewMeshHasOneEmptySubMeshAndPendingChanges)
{
    Mesh& mesh = MakeMesh();
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // Both flags are set from the start, so the first upload does not mistake an empty new mesh
    // for one that is up to date.
    EXPECT_EQ(mesh.GetChangeFlags(), Mesh::kVerticesChanged | Mesh::kIndicesChanged);
    EXPECT_TRUE(mesh.GetIsReadable());
    EXPECT_EQ(mesh.GetSubMeshIndexPointer(0), nullptr);
    // A negative channel number gets a plain false and is not used as a shift count.
    EXPECT_FALSE(mesh.HasChannel(-1));
}

TEST_F(MeshTest, FewerPositionsThanTheIndicesReachAreRefused)
{
    struct Case
    {
        uint32_t highestIndex;
        bool accepted;
    };
    // Ten positions cover indices 0 to 9. A mesh that uses index 11 must refuse them and keep its
    // 12 vertices, while one that uses index 9 takes them.
    for (const Case& c : {Case{11, false}, Case{9, true}})
    {
        Mesh& mesh = MakeLineMesh(12);
        SetTriangles(mesh, {0, 1, c.highestIndex});
        LogCapture log;
        std::vector<Vector3f> positions(10, Vector3f(1, 2, 3));
        positions[0] = Vector3f(-1, 0, 0);
        mesh.SetVertices(positions.data(), 10);
        EXPECT_EQ(log.HasMessage("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                 "referenced by the triangles array."),
                  !c.accepted);
        EXPECT_EQ(mesh.GetVertexCount(), c.accepted ? 10u : 12u);
        if (c.accepted)
        {
            // The vertex count changed from 12 to 10, so the bounds are computed again: x reaches
            // down to -1, and the first position also gives the lowest y and z.
            EXPECT_EQ(mesh.GetBounds().GetMin(), Vector3f(-1, 0, 0));
        }
    }
}

TEST_F(MeshTest, TheSameNumberOfPositionsKeepsTheBounds)
{
    Mesh& mesh = MakeLineMesh(4);
    const AABB before = mesh.GetBounds();
    // The count stays at 4, so the old box is kept although every vertex has moved to (100, 100,
    // 100). Callers who move vertices this way must recalculate the bounds themselves.
    std::vector<Vector3f> moved(4, Vector3f(100, 100, 100));
    mesh.SetVertices(moved.data(), 4);
    EXPECT_EQ(mesh.GetBounds(), before);
    std::vector<Vector3f> read(4);
    mesh.GetPositionsAsFloat3(read.data());
    EXPECT_EQ(read[3], Vector3f(100, 100, 100));
}

TEST_F(MeshTest, ChannelArraysOfTheWrongLengthAreRefusedAndEmptyOnesRemoveTheChannel)
{
    Mesh& mesh = MakeLineMesh(3);
    std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    mesh.SetNormals(normals.data(), 3);
    ASSERT_TRUE(mesh.HasChannel(kShaderChannelNormal));
    {
        LogCapture log;
        // Two normals for three vertices are refused before anything is written, so vertex 2 still
        // has its old normal.
        std::vector<Vector3f> wrong(2, Vector3f(1, 0, 0));
        mesh.SetNormals(wrong.data(), 2);
        EXPECT_TRUE(log.HasMessage("Mesh.normals is out of bounds. The supplied array needs to be the same size as "
                                   "the Mesh.vertices array."));
        int stride = 0;
        Vector3f kept;
        std::memcpy(&kept, mesh.GetVertexData().GetChannelPointer(kShaderChannelNormal, 2, stride), sizeof(kept));
        EXPECT_EQ(kept, Vector3f(0, 1, 0));
    }
    {
        LogCapture log;
        std::vector<float> uv(4, 0.0f);
        // The channel is counted from 0 but named from 1 in the message, so uv set 1 is reported
        // as uv2. The last two arguments are two floats per vertex and two vertices.
        mesh.SetUV(1, uv.data(), 2, 2);
        EXPECT_TRUE(log.HasMessage("Mesh.uv2 is out of bounds."));
    }
    // A count of zero is not treated as a wrong length; it removes the channel.
    mesh.SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelNormal));
}

TEST_F(MeshTest, ByteColoursAfterFloatColoursTurnTheChannelBackToBytes)
{
    Mesh& mesh = MakeLineMesh(2);
    // Values outside 0 to 1 check the clamping on the way to bytes: 2.0 gives 255, -1.0 gives 0,
    // and 0.5 is 127.5 of 255 and rounds up to 128.
    const ColorRGBAf floats[2] = {{2.0f, 0.5f, -1.0f, 1.0f}, {0, 0, 0, 0}};
    mesh.SetColors(floats, 2);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelColor).format, kChannelFormatFloat);
    ColorRGBA32 read[2];
    mesh.GetColors32(read);
    EXPECT_EQ(read[0], ColorRGBA32(255, 128, 0, 255));
    const ColorRGBA32 bytes[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Setting bytes must change the channel's format as well; bytes written into a float channel
    // would be read back as other colours.
    mesh.SetColors32(bytes, 2);
    const ChannelInfo& channel = mesh.GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(channel.format, kChannelFormatColor);
    EXPECT_EQ(channel.dimension, 4);
    mesh.GetColors32(read);
    EXPECT_EQ(read[1], ColorRGBA32(5, 6, 7, 8));
}

TEST_F(MeshTest, SetIndicesChecksCountsAndRanges)
{
    struct Case
    {
        uint32_t count;
        int topology;
        uint32_t subMesh;
        uint32_t largest;
        const char* message;
    };
    // Seven is no multiple of 3, while 8 makes two whole quads. Sub-mesh 1 does not exist in a new
    // mesh, and index 4 is one past the last of 4 vertices.
    const Case cases[] = {
        {7, kPrimitiveTriangles, 0, 3,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {8, kPrimitiveQuads, 0, 3, nullptr},
        {3, kPrimitiveTriangles, 1, 3, "Failed setting triangles. Submesh index is out of bounds."},
        {3, kPrimitiveTriangles, 0, 4,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeLineMesh(4);
        std::vector<uint32_t> indices(c.count, 0);
        // The largest value sits in the last place, so a check that stops early would miss it.
        indices.back() = c.largest;
        LogCapture log;
        EXPECT_EQ(mesh.SetIndices(indices.data(), c.count, c.subMesh, c.topology, 0), c.message == nullptr);
        if (c.message != nullptr)
            EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
        else
            EXPECT_EQ(mesh.GetSubMesh(0).indexCount, c.count);
    }
    LogCapture log;
    Mesh& empty = MakeLineMesh(3);
    // A null array with a count above zero is refused before it is read.
    EXPECT_FALSE(empty.SetIndices(nullptr, 3, 0, kPrimitiveTriangles, 0));
    EXPECT_TRUE(log.HasMessage("failed setting triangles. triangles is NULL"));
}

TEST_F(MeshTest, SixteenBitIndicesGiveTheirVertexRangeAndAreRangeChecked)
{
    // Indices on both sides of 0x8000, in whole eight-index runs and in the tail.
    struct Case
    {
        uint32_t at;
        uint16_t value;
        bool accepted;
    };
    // With 21 indices, places 0 to 15 form two runs of eight and 16 to 20 the tail, so place 5
    // tests a run and 19 the tail. Values from 32768 up would turn negative in a signed 16-bit
    // comparison. The mesh has 40000 vertices, so 39000 is accepted and 40000 is the first value
    // out of range.
    for (const Case& c : {Case{0, 2, true}, Case{5, 39000, true}, Case{19, 32768, true}, Case{5, 40000, false},
                          Case{19, 40000, false}})
    {
        Mesh& mesh = MakeLineMesh(40000);
        std::vector<uint16_t> indices(21, 30000);
        indices[c.at] = c.value;
        LogCapture log;
        ASSERT_EQ(mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                                  kMeshIndicesSource16Bit | kMeshIndicesDontRecalculateBounds),
                  c.accepted)
            << c.at << " " << c.value;
        if (!c.accepted)
            continue;
        // All other indices are 30000, so the value under test is one end of the range. For 39000
        // the range starts at 30000 and holds 9001 vertices; for 2 it starts at 2 and holds 29999.
        const uint32_t lowest = std::min<uint32_t>(c.value, 30000), highest = std::max<uint32_t>(c.value, 30000);
        EXPECT_EQ(mesh.GetSubMesh(0).firstVertex, lowest);
        EXPECT_EQ(mesh.GetSubMesh(0).vertexCount, highest - lowest + 1);
        dynamic_array<uint32_t> stored;
        mesh.GetIndices(stored, 0, false);
        EXPECT_EQ(ToVector(stored), std::vector<uint32_t>(indices.begin(), indices.end()));
    }
}

TEST_F(MeshTest, GrowingOneSubMeshMovesTheFollowingOnes)
{
    Mesh& mesh = MakeLineMesh(8);
    mesh.SetSubMeshCount(2, false);
    SetTriangles(mesh, {0, 1, 2}, 0);
    SetTriangles(mesh, {5, 6, 7}, 1);
    // Three 16-bit indices of sub-mesh 0 come first, so sub-mesh 1 starts at byte 6.
    ASSERT_EQ(mesh.GetSubMesh(1).firstByte, 6u);
    // Six indices now take 12 bytes, so the data of sub-mesh 1 must move up by 6 bytes and its
    // firstByte must follow.
    SetTriangles(mesh, {0, 1, 2, 2, 3, 4}, 0);
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 12u);
    dynamic_array<uint32_t> indices;
    mesh.GetIndices(indices, 1, false);
    EXPECT_EQ(ToVector(indices), (std::vector<uint32_t>{5, 6, 7}));
    // Only the place in the index buffer changes; the vertices that sub-mesh 1 uses are still 5 to
    // 7.
    EXPECT_EQ(mesh.GetSubMesh(1).firstVertex, 5u);
    EXPECT_EQ(mesh.GetSubMesh(1).vertexCount, 3u);
    EXPECT_EQ(mesh.GetIndexCount(), 9u);
    EXPECT_EQ(mesh.GetPrimitiveCount(), 3u);
}

TEST_F(MeshTest, TrianglesReadBackByTopology)
{
    struct Case
    {
        int topology;
        std::vector<uint32_t> indices;
        std::vector<uint32_t> triangles;
    };
    // A strip turns every second triangle round to keep the winding, so 1, 2, 3 is read as 2, 1,
    // 3. In the second strip the repeated 2 makes 1, 2, 2 and 2, 2, 3, which have no area and are
    // dropped. A quad is split along its 0 to 2 diagonal.
    const Case cases[] = {
        {kPrimitiveTriangleStrip, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {kPrimitiveTriangleStrip, {0, 1, 2, 2, 3}, {0, 1, 2}},
        {kPrimitiveQuads, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeLineMesh(4);
        SetTriangles(mesh, c.indices, 0, c.topology);
        dynamic_array<uint32_t> triangles;
        mesh.GetTriangles(triangles, 0, false);
        EXPECT_EQ(ToVector(triangles), c.triangles);
    }
    // Lines cannot be turned into triangles, so that read logs an error and gives nothing, while
    // the plain index read still works.
    Mesh& lines = MakeLineMesh(4);
    SetTriangles(lines, {0, 1, 2, 3}, 0, kPrimitiveLineStrip);
    LogCapture log;
    dynamic_array<uint32_t> triangles, indices;
    lines.GetTriangles(triangles, 0, false);
    EXPECT_TRUE(log.HasMessage("Failed getting triangles. Submesh topology is lines or points."));
    EXPECT_TRUE(triangles.empty());
    lines.GetIndices(indices, 0, false);
    EXPECT_EQ(ToVector(indices), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(MeshTest, ABaseVertexIsAddedWhenAsked)
{
    Mesh& mesh = MakeLineMesh(6);
    const uint32_t indices[] = {0, 1, 2};
    // The last argument is the base vertex. Indices are stored as given, and 3 is added only for
    // callers who ask for it.
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles, 0, 3));
    dynamic_array<uint32_t> plain, shifted;
    mesh.GetTriangles(plain, 0, false);
    mesh.GetTriangles(shifted, 0, true);
    EXPECT_EQ(ToVector(plain), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(ToVector(shifted), (std::vector<uint32_t>{3, 4, 5}));
    // The bounds always take the base vertex into account: the sub-mesh draws vertices 3 to 5, so
    // its box starts at x = 3.
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB.GetMin(), Vector3f(3, 0, 0));
}

TEST_F(MeshTest, ClearKeepingTheLayoutLeavesOneEmptySubMeshAndTheFormats)
{
    Mesh& mesh = MakeLineMesh(4);
    const ColorRGBA32 colors[4] = {};
    mesh.SetColors32(colors, 4);
    SetTriangles(mesh, {0, 1, 2});
    const VertexChannelFormats formats = mesh.GetVertexData().GetChannelFormats();
    const AABB bounds = mesh.GetBounds();
    // Clearing with true empties the vertices and indices but keeps the channel layout and the
    // bounds, so a mesh that is refilled keeps its formats.
    mesh.Clear(true);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
    const VertexChannelFormats after = mesh.GetVertexData().GetChannelFormats();
    EXPECT_EQ(std::memcmp(&formats, &after, sizeof(formats)), 0);
    EXPECT_TRUE(mesh.HasChannel(kShaderChannelColor));
    EXPECT_EQ(mesh.GetBounds(), bounds);
    Mesh& other = MakeLineMesh(2);
    // Clearing with false drops the channels too, so not even the position channel is left in the
    // mask.
    other.Clear(false);
    EXPECT_EQ(other.GetChannelMask(), 0u);
}

TEST_F(MeshTest, ABoneIndexPastTheBindPosesIsReported)
{
    Mesh& mesh = MakeLineMesh(2);
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindPoses(poses, 2);
    // Each entry lists four weights and then four bone indices. Vertex 1 names bone 2, but two
    // bind poses allow only bones 0 and 1.
    BoneWeights4 weights[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    {
        LogCapture log;
        // One bad index empties the whole result instead of leaving out a single bone.
        EXPECT_TRUE(mesh.GetBonesBounds().empty());
        EXPECT_TRUE(log.HasMessage("Bone index is not within the number of bones."));
    }
    weights[1].boneIndex[0] = 1;
    // Setting the weights again must also discard the earlier failed result, or the next call
    // would still return an empty list.
    mesh.SetBoneWeights(weights, 2);
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetBonesBounds();
    ASSERT_EQ(bounds.size(), 2u);
    // Bone 1 moves only vertex 1, so its box is that one point.
    EXPECT_EQ(bounds[1].m_Min, Vector3f(1, 0, 0));
    // The four-bone weights can also be had in smaller forms: two bones per vertex, or one bare
    // bone index per vertex. There is no form for three, so that request gives null.
    const auto* two = static_cast<const BoneWeights2*>(mesh.GetBoneWeights(2));
    EXPECT_EQ(two[0].weight[0], 1.0f);
    EXPECT_EQ(static_cast<const int32_t*>(mesh.GetBoneWeights(1))[1], 1);
    EXPECT_EQ(mesh.GetBoneWeights(3), nullptr);
}

// A bone's box holds its vertices wherever a blend shape may move them.
TEST_F(MeshTest, BoneBoundsSpanTheBlendShapesMovedPositions)
{
    Mesh& mesh = MakeLineMesh(2);
    // With an identity bind pose, bone space equals mesh space and the expected box can be read
    // off the positions.
    mesh.SetBindPoses(&Matrix4x4f::identity, 1);
    const BoneWeights4 weights[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    BlendShapeData& shapes = mesh.GetBlendShapes();
    for (const Vector3f& delta : {Vector3f(0, 5, 0), Vector3f(0, -2, 0)})
    {
        BlendShapeVertex moved;
        moved.vertex = delta;
        // Both deltas belong to vertex 1 at (1, 0, 0), which can therefore reach (1, 5, 0) and (1,
        // -2, 0). With vertex 0 at the origin the box runs from (0, -2, 0) to (1, 5, 0).
        moved.index = 1;
        shapes.vertices.push_back(moved);
    }
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetBonesBounds();
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(bounds[0].m_Min, Vector3f(0, -2, 0));
    EXPECT_EQ(bounds[0].m_Max, Vector3f(1, 5, 0));
}

// Sub-mesh bounds read positions of any stored format.
TEST_F(MeshTest, HalfPositionsGiveTheSubMeshItsBounds)
{
    Mesh& mesh = MakeLineMesh(3);
    // The positions 0, 1 and 2 are exact in half precision, so the boxes can be compared without a
    // tolerance.
    mesh.AddChannelWithFormat(kShaderChannelVertex, kChannelFormatFloat16, 3);
    ASSERT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelVertex).format, kChannelFormatFloat16);
    SetTriangles(mesh, {0, 1, 2});
    // The box is given as centre and half size: x from 0 to 2 has its centre at 1 and reaches 1 to
    // each side.
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB, AABB(Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB, AABB(Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
}

TEST_F(MeshTest, AHeldSnapshotStaysUnchangedByEdits)
{
    Mesh& mesh = MakeLineMesh(3);
    SetTriangles(mesh, {0, 1, 2});
    // The snapshot holds a reference of its own, so later edits must go to a copy and not to the
    // data it points at.
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    std::vector<Vector3f> moved(3, Vector3f(9, 9, 9));
    mesh.SetVertices(moved.data(), 3);
    mesh.SetSubMeshCount(0, false);
    EXPECT_NE(&mesh.GetSharedData(), held);
    // The mesh has dropped its sub-meshes, but the snapshot still has its three 16-bit indices, 6
    // bytes in all.
    EXPECT_EQ(held->indexBuffer.size(), 6u);
    int stride = 0;
    Vector3f first;
    std::memcpy(&first, held->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride), sizeof(first));
    EXPECT_EQ(first, Vector3f(0, 0, 0));
    // The mesh gave up its reference when it moved to the copy, so the test holds the last one and
    // has to release it.
    EXPECT_EQ(held->refCount.load(), 1);
    held->Release();
}

TEST_F(MeshTest, RecalculatedNormalsAreUnitFaceNormals)
{
    Mesh& mesh = MakeMesh();
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), so this winding faces
    // positive z.
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    SetTriangles(mesh, {0, 1, 2});
    mesh.RecalculateNormals();
    int stride = 0;
    Vector3f normal;
    std::memcpy(&normal, mesh.GetVertexData().GetChannelPointer(kShaderChannelNormal, 1, stride), sizeof(normal));
    EXPECT_EQ(normal, Vector3f(0, 0, 1));
}

TEST_F(MeshTest, ATransformedCopyMovesPositionsAndKeepsTheSourceBounds)
{
    Mesh& source = MakeLineMesh(3);
    const Vector3f normals[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    source.SetNormals(normals, 3);
    Mesh& copy = MakeMesh();
    Matrix4x4f matrix;
    // An uneven scale shows whether normals are handled apart from positions: vertex 2 moves from
    // x = 2 to x = 4, while the normal along y must keep length 1 despite the factor of 4.
    matrix.SetScale(Vector3f(2, 4, 1));
    copy.CopyTransformed(source, matrix);
    std::vector<Vector3f> read(3);
    copy.GetPositionsAsFloat3(read.data());
    EXPECT_EQ(read[2], Vector3f(4, 0, 0));
    // The copy takes the source's box as it is, so the box does not fit the scaled positions until
    // the bounds are recalculated.
    EXPECT_EQ(copy.GetBounds(), source.GetBounds());
    int stride = 0;
    Vector3f normal;
    std::memcpy(&normal, copy.GetVertexData().GetChannelPointer(kShaderChannelNormal, 0, stride), sizeof(normal));
    EXPECT_EQ(normal, Vector3f(0, 1, 0));
}

TEST_F(MeshTest, AnOwnerGetsOneInstanceNamedAfterTheSource)
{
    Mesh& source = MakeLineMesh(3, "Rock");
    Object& owner = MakeRendererUser();
    Mesh* first = Mesh::InstantiateForOwner(&source, owner);
    // The instance already belongs to this owner, so it is returned as it is. A second copy would
    // waste memory and add another suffix to the name.
    Mesh* second = Mesh::InstantiateForOwner(first, owner);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, &source);
    EXPECT_STREQ(first->GetName(), "Rock Instance");
    EXPECT_EQ(first->GetVertexCount(), 3u);
    EXPECT_EQ(first->GetOwnerInstanceID(), owner.GetInstanceID());
    // The instance did not come from MakeMesh, so the fixture would not free it.
    Destroy(*first);
}

TEST_F(MeshTest, ANonReadableMeshDropsItsCPUCopyAfterLoadingUnlessSkinned)
{
    for (bool skinned : {false, true})
    {
        Mesh& mesh = MakeLineMesh(3);
        SetTriangles(mesh, {0, 1, 2});
        if (skinned)
        {
            // The weights are all zero; it is their presence that makes the mesh count as skinned
            // and keep its data on the CPU.
            const BoneWeights4 weights[3] = {};
            mesh.SetBoneWeights(weights, 3);
        }
        // The flag has to be set before the awake call, which is where the CPU copy is dropped.
        mesh.SetIsReadable(false);
        mesh.AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(mesh.GetVertexCount(), skinned ? 3u : 0u);
        EXPECT_EQ(mesh.GetIndexCount(), skinned ? 3u : 0u);
        // The GPU copy was made before the CPU copy went.
        EXPECT_NE(mesh.GetMeshBuffers().indexBuffer, nullptr);
    }
}

}
