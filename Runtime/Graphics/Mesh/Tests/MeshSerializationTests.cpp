// The stored form of meshes: raw and compressed geometry through the stream
// and converting reads, older stored versions, swapped bytes, meshes that
// share geometry, and stored ranges that reach past their data.

#include <vector>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
using MeshSerializationTest = MeshFixture;

// A mesh of 4 vertices with normals and uvs and two triangles.
Mesh& MakeQuad(Mesh& mesh)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetNormals(normals, 4);
    mesh.SetUV(0, uvs, 2, 4);
    mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles, 0);
    return mesh;
}

// What a stored mesh holds beside its raw geometry.
struct StoredGeometry
{
    dynamic_array<uint8_t> indexBuffer{kMemTest};
    CompressedMesh compressed;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The converting read finds fields by name, so these two names must match the ones the
        // mesh stores; the mesh's other fields are passed over.
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(compressed, "m_CompressedMesh");
    }
};

// Reads by one of two paths. With a type tree, fields are matched by their stored description;
// without one, the bytes are taken in order, and the read must end exactly at the last byte or the
// writing and reading layouts have drifted apart.
void ReadBack(const StoredForm& stored, Mesh& target, bool typeTree)
{
    if (typeTree)
        ConvertingReadObject(stored, target);
    else
        EXPECT_EQ(StreamReadObject(stored, target), stored.bytes.size());
}

TEST_F(MeshSerializationTest, RawAndCompressedGeometryRoundTripWithAndWithoutTypeTrees)
{
    // Level 0 stores raw buffers and level 2 stores packed ones; each is read back by both paths,
    // which makes four round trips.
    for (int level : {0, 2})
        for (bool typeTree : {false, true})
        {
            Mesh& mesh = MakeQuad(MakeMesh("Quad"));
            const Matrix4x4f pose = Matrix4x4f::identity;
            mesh.SetBindPoses(&pose, 1);
            mesh.SetMeshCompression(uint8_t(level));
            const StoredForm stored = StoreObject(mesh);

            // The same bytes are first read as a StoredGeometry, because a mesh that was read back
            // looks alike whichever form was stored.
            StoredGeometry geometry;
            ConvertingReadRecord(stored, geometry, "Mesh");
            if (level == 0)
            {
                // Six indices of two bytes each make 12 bytes.
                EXPECT_EQ(geometry.indexBuffer.size(), 12u);
                // With compression off the packed record is still present in the stored form, but
                // all its fields must be zero.
                EXPECT_EQ(geometry.compressed.m_Vertices.m_NumItems, 0u);
                EXPECT_EQ(geometry.compressed.m_Vertices.m_Range, 0.0f);
                EXPECT_EQ(geometry.compressed.m_Vertices.m_Start, 0.0f);
                EXPECT_EQ(geometry.compressed.m_Vertices.m_BitSize, 0);
                EXPECT_EQ(geometry.compressed.m_UVInfo, 0u);
            }
            else
            {
                // Geometry is stored in one form only, so the raw index buffer is empty once the
                // triangles are packed.
                EXPECT_TRUE(geometry.indexBuffer.empty());
                EXPECT_EQ(geometry.compressed.m_Vertices.m_BitSize, 16);
                // Two numbers are kept per normal, so four normals give 8 items.
                EXPECT_EQ(geometry.compressed.m_Normals.m_NumItems, 8u);
                EXPECT_EQ(geometry.compressed.m_UV.m_BitSize, 10);
                EXPECT_EQ(geometry.compressed.m_Triangles.m_NumItems, 6u);
            }

            Mesh& read = MakeMesh();
            ReadBack(stored, read, typeTree);
            EXPECT_EQ(read.GetName(), std::string("Quad"));
            ASSERT_EQ(read.GetVertexCount(), 4u) << level << typeTree;
            EXPECT_TRUE(read.HasChannel(kShaderChannelNormal));
            EXPECT_TRUE(read.HasChannel(kShaderChannelTexCoord0));
            dynamic_array<uint32_t> indices(kMemTempAlloc);
            read.GetIndices(indices, 0, true);
            EXPECT_EQ(ToVector(indices), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
            std::vector<Vector3f> positions(4);
            read.GetPositionsAsFloat3(positions.data());
            // Packed positions are rounded. With 16 bits over a range of 0 to 1 a step is about
            // 0.000015, well inside the tolerance of 0.0001.
            EXPECT_NEAR(positions[2].y, 1.0f, 1e-4f);
            EXPECT_EQ(read.GetSharedData().bindPose.size(), 1u);
            // The x positions run from 0 to 1, so the half size is 0.5.
            EXPECT_FLOAT_EQ(read.GetBounds().m_Extent.x, 0.5f);
        }
}

TEST_F(MeshSerializationTest, ReadingIntoAMeshThatSharesItsGeometryLeavesTheOtherAlone)
{
    Mesh& source = MakeQuad(MakeMesh("Source"));
    // The instance starts out on the source's geometry, so a read that wrote in place would change
    // the source as well.
    Mesh* instance = Mesh::InstantiateForOwner(&source, MakeRendererUser());
    Mesh& other = MakeLineMesh(7);
    // Seven vertices against the source's four tell the two meshes apart after the read.
    StreamReadObject(StoreObject(other), *instance);
    EXPECT_EQ(instance->GetVertexCount(), 7u);
    EXPECT_EQ(source.GetVertexCount(), 4u);
    // The fixture does not list this instance, so the test has to free it.
    DestroyAndFreeObject(instance);
}

// Stored forms of older or damaged meshes, field by field.
struct LegacySubMesh
{
    // The value is neither 0 nor 1, which shows that a flag other than 1 is also read as a strip.
    uint32_t isTriStrip = 7;
    // The record is stored under the type name of the real class, so the reader takes it for a
    // sub-mesh of version 1.
    static const char* GetTypeString() { return "SubMesh"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        uint32_t zero = 0;
        transfer.Transfer(zero, "firstByte");
        transfer.Transfer(zero, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};

struct RowMatrix
{
    // Only one of the sixteen elements is stored. An off-diagonal one reveals a swap of rows and
    // columns, which a diagonal element would hide.
    float e01 = 5.0f;
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(e01, "e01");
    }
};

struct Version5Mesh
{
    dynamic_array<LegacySubMesh> subMeshes{kMemTest};
    dynamic_array<RowMatrix> bindPoses{kMemTest};
    dynamic_array<Vector3f> vertices{kMemTest};
    dynamic_array<Vector2f> uvs{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // At this version the positions and uvs are arrays of their own, and the reader has to
        // assemble the vertex data from them.
        transfer.SetVersion(5);
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(bindPoses, "m_BindPose");
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uvs, "m_UV");
    }
};

TEST_F(MeshSerializationTest, AVersion5MeshBuildsItsVertexDataFromTheChannelArrays)
{
    Version5Mesh old;
    old.subMeshes.resize_fill(1);
    old.bindPoses.resize_fill(1);
    for (int i = 0; i < 4; ++i)
    {
        // Each uv carries its vertex number in y, so uvs[3].y must come back as 3 if the order and
        // the stride are right.
        old.vertices.push_back(Vector3f(float(i), 0, 0));
        old.uvs.push_back(Vector2f(0.5f, float(i)));
    }
    const StoredForm stored = StoreRecord(old, "Mesh");
    Mesh& mesh = MakeMesh();
    // The record has only a few of the mesh's fields in an older layout, so it has to be read by
    // name through its type tree.
    ConvertingReadObject(stored, mesh);
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    // Only channels with a stored array may appear; normals and colours were not stored and must
    // not be added as empty channels.
    EXPECT_EQ(mesh.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    std::vector<Vector2f> uvs(4);
    mesh.ExtractChannelAsFloats(kShaderChannelTexCoord0, 2, &uvs[0].x);
    EXPECT_EQ(uvs[3].y, 3.0f);
    EXPECT_EQ(mesh.GetSubMesh(0).topology, kPrimitiveTriangleStrip);
    // e01 is row 0, column 1: memory index 4.
    ASSERT_EQ(mesh.GetSharedData().bindPose.size(), 1u);
    EXPECT_EQ(mesh.GetSharedData().bindPose[0][4], 5.0f);
}

struct IndexFields
{
    // The stored format decides how wide a swap is: with 32-bit indices the bytes are reversed in
    // groups of four.
    int32_t indexFormat = kMeshIndexFormat32;
    dynamic_array<uint8_t> indexBuffer{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(indexFormat, "m_IndexFormat");
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kAlignBytesFlag);
    }
};

TEST_F(MeshSerializationTest, ASwappedIndexBufferIsSwappedInWholeIndices)
{
    IndexFields fields;
    // Ten bytes hold two whole 32-bit indices and two bytes left over, so the tail is covered too.
    for (uint8_t b = 0; b < 10; ++b)
        fields.indexBuffer.push_back(b);
    StoredForm stored = StoreRecord(fields, "Mesh");
    // The other byte order: the format and the count, not the raw bytes.
    std::reverse(stored.bytes.begin(), stored.bytes.begin() + 4);
    std::reverse(stored.bytes.begin() + 4, stored.bytes.begin() + 8);

    Mesh& mesh = MakeMesh();
    MemoryCacheReader source(stored.bytes);
    // The read is driven by hand here so that the swap flag can be given to it.
    ConvertingReadTransfer read(kTransferSwapBytes, kMemTest);
    read.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
    read.BeginTransfer("Base", "Mesh", nullptr, true);
    mesh.TransferConvertingRead(read);
    read.EndTransfer();
    read.GetCachedReader().End();
    const dynamic_array<uint8_t>& bytes = mesh.GetSharedData().indexBuffer;
    // Bytes 0 to 3 become 3, 2, 1, 0 and bytes 4 to 7 become 7, 6, 5, 4. The last two do not fill
    // an index and stay 8, 9.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), (std::vector<uint8_t>{3, 2, 1, 0, 7, 6, 5, 4, 8, 9}));
}

TEST_F(MeshSerializationTest, StoredRangesPastTheirDataAreRefusedAndTheGeometryKept)
{
    struct Case
    {
        const char* name;
        void (*damage)(Mesh&);
    };
    // Each case breaks one range. Nine indices need 18 bytes where the buffer has 6, the frame
    // wants five shape vertices where there are none, and the channel wants two frames where there
    // are none.
    const Case cases[] = {
        {"a sub-mesh past the index buffer", [](Mesh& m) { m.GetWritableSharedData().subMeshes[0].indexCount = 9; }},
        {"a frame past the shape vertices",
         [](Mesh& m) {
             m.GetBlendShapes().shapes.push_back({0, 5, false, false});
             // The weight list grows with the frame list, so the vertex range is the only thing
             // wrong in this case.
             m.GetBlendShapes().fullWeights.push_back(100);
         }},
        {"a channel past the frames",
         [](Mesh& m) { m.GetBlendShapes().channels.push_back({core::string("Smile"), 0, 0, 2}); }},
    };
    for (const Case& c : cases)
        for (bool typeTree : {false, true})
        {
            Mesh& damaged = MakeLineMesh(3, "Damaged");
            const uint32_t triangle[3] = {0, 1, 2};
            damaged.SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0);
            // The damage is done last, straight on the stored fields, because SetIndices would
            // write a matching index count again.
            c.damage(damaged);
            const StoredForm stored = StoreObject(damaged);
            // The target has 4 vertices and 6 indices and the damaged mesh 3 and 3, so the counts
            // below show whose geometry survived.
            Mesh& mesh = MakeQuad(MakeMesh("Kept"));
            LogCapture log;
            ReadBack(stored, mesh, typeTree);
            EXPECT_EQ(mesh.GetVertexCount(), 4u) << c.name;
            EXPECT_EQ(mesh.GetIndexCount(), 6u) << c.name;
            EXPECT_TRUE(mesh.GetBlendShapes().shapes.empty()) << c.name;
            ASSERT_EQ(log.GetEntries().size(), 1u) << c.name;
            // The message carries the stored name and not "Kept": the name has already been taken
            // over when the geometry is refused.
            EXPECT_EQ(log.GetEntries()[0].message,
                      "Mesh 'Damaged': stored sub-meshes or blend shapes reach past their data; the mesh keeps its "
                      "geometry.")
                << c.name;
        }
}
}
