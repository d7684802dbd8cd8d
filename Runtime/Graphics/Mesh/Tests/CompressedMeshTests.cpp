// Packed bit vectors and the compressed form of meshes: packing tables,
// bone weights in 31sts, uv descriptions, and the refusal of data whose
// counts or sizes do not agree.

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"
#include "Runtime/Math/Vector3.h"

namespace
{
using CompressedMeshTest = MeshFixture;

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Each case checks the bit size actually used, the exact bytes, with items packed from the lowest
// bit up, and the values read back.
TEST(PackedBitVector, FloatsPackIntoTheirRange)
{
    struct Case
    {
        std::vector<float> values;
        int bits;
        uint32_t flags;
        uint8_t bitSize;
        std::vector<uint8_t> data;
        std::vector<float> unpacked;
    };
    // Equal values need no bits, since the start alone restores them. At 2 bits there are steps 0
    // to 3: 0.5 becomes 1.5, is rounded to 2 and comes back as 2/3, and the codes 0, 2, 3 make the
    // byte 00111000. A request for 30 bits is cut to 24, so 1 is stored as three bytes of 0xFF.
    const Case cases[] = {
        {{1, 1, 1}, 8, 0, 0, {}, {1, 1, 1}},
        {{0, 0.5f, 1}, 2, 0, 2, {0b00111000}, {0, 2.0f / 3.0f, 1}},
        {{0, 1}, 30, 0, 24, {0, 0, 0, 0xFF, 0xFF, 0xFF}, {0, 1}},
        // Widened by the range: 0..4 gains two bits, 0..0.25 loses two.
        {{0, 4}, 8, kPackWidenByRange, 10, {0, 0xFC, 0x0F}, {0, 4}},
        {{0, 0.25f}, 10, kPackWidenByRange, 8, {0, 0xFF}, {0, 0.25f}},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorFloat vector;
        // The arguments after the data are floats per step, bytes between steps and number of
        // steps: here one float every 4 bytes.
        vector.Pack(c.values.data(), 1, 4, int(c.values.size()), c.bits, c.flags);
        EXPECT_EQ(vector.m_BitSize, c.bitSize) << c.bits;
        EXPECT_EQ(Bytes(vector.m_Data), c.data) << c.bits;
        std::vector<float> unpacked(c.values.size());
        vector.Unpack(unpacked.data(), 1, 4, 0);
        for (size_t i = 0; i < unpacked.size(); ++i)
            EXPECT_NEAR(unpacked[i], c.unpacked[i], 1e-4f) << c.bits << " " << i;
    }
    PackedBitVectorFloat empty;
    // With a count of 0 the null pointer is not read. The limits keep their starting infinities,
    // so the range is -inf minus inf, which is -inf, while the cut from 30 to 24 bits still
    // applies.
    empty.Pack(nullptr, 1, 4, 0, 30, 0);
    EXPECT_EQ(empty.m_NumItems, 0u);
    EXPECT_EQ(empty.m_Range, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.m_Start, std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.m_BitSize, 24);
}

TEST(PackedBitVector, IntegersQuaternionsAndKeyTimes)
{
    PackedBitVectorInt zeros;
    const uint32_t none[3] = {0, 0, 0};
    zeros.Pack(none, 3);
    // The width follows the largest value, so zeros alone take no bits and no bytes.
    EXPECT_EQ(zeros.m_BitSize, 0);
    EXPECT_TRUE(zeros.m_Data.empty());

    PackedBitVectorInt wide;
    const uint32_t values[2] = {5, 300};
    wide.Pack(values, 2);
    // 300 lies between 256 and 511 and needs 9 bits. Two items make 18 bits, rounded up to 3
    // bytes.
    EXPECT_EQ(wide.m_BitSize, 9);
    EXPECT_EQ(wide.m_Data.size(), 3u);
    uint16_t back[2];
    wide.Unpack(back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 300);

    struct Case
    {
        float q[4];
        uint32_t code;
    };
    // The code is the index of the largest component, plus 4 if that component is negative: w
    // gives 3, four equal components give the first index 0, and y = -0.8 gives 1 + 4 = 5.
    const Case quaternions[] = {{{0, 0, 0, 1}, 3}, {{0.5f, 0.5f, 0.5f, 0.5f}, 0}, {{0, -0.8f, 0.6f, 0}, 5}};
    for (const Case& c : quaternions)
    {
        PackedBitVectorQuat packed;
        packed.Pack(c.q, 1);
        EXPECT_EQ(packed.m_Data[0] & 7u, c.code);
        float unpacked[4];
        packed.Unpack(unpacked);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(unpacked[k], c.q[k], 0.005f) << c.code << " " << k;
    }

    PackedBitVectorInt times;
    const float keys[2] = {0.005f, 1.0f};
    PackKeyTimes(times, keys, 2);
    // Times are held in hundredths, so 0.005 is below the first step and comes back as 0, while
    // 1.0 is stored as 100.
    EXPECT_EQ(times.Get(0), 0u);
    EXPECT_EQ(times.Get(1), 100u);
    float restored[2];
    UnpackKeyTimes(times, restored);
    EXPECT_EQ(restored[0], 0.0f);
    EXPECT_EQ(restored[1], 1.0f);
}

// A mesh of vertexCount vertices on the x axis with the given skin.
Mesh& MakeSkinned(MeshFixture& fixture, Mesh& mesh, const std::vector<BoneWeights4>& skin)
{
    std::vector<Vector3f> positions;
    for (size_t i = 0; i < skin.size(); ++i)
        positions.emplace_back(float(i), 0.0f, 0.0f);
    // Positions go in first, so the mesh already has one vertex for each skin entry that follows.
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetBoneWeights(skin.data(), uint32_t(skin.size()));
    (void)fixture;
    return mesh;
}

TEST_F(CompressedMeshTest, BoneWeightsAreStoredIn31stsAndRestored)
{
    struct Case
    {
        BoneWeights4 weights;
        std::vector<uint32_t> weightItems;
        uint32_t boneItems;
        float restored[4];
    };
    // Weights are cut to whole 31sts and the last one used takes what is left to 31. A full weight
    // is stored as 31 and ends its vertex. 0.25 gives 7.75, cut to 7; after three of these the
    // fourth must be 10, so only its bone is stored. 0.5 gives 15, and the second weight becomes
    // 16, although 0.3 alone would give 9.
    const Case cases[] = {
        {{{1, 0, 0, 0}, {3, 0, 0, 0}}, {31}, 1, {1, 0, 0, 0}},
        {{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}}, {7, 7, 7}, 4, {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {{{0.5f, 0.3f, 0, 0}, {1, 2, 0, 0}}, {15, 16}, 2, {15 / 31.0f, 16 / 31.0f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeSkinned(*this, MakeMesh(), {c.weights});
        CompressedMesh compressed;
        CompressMesh(compressed, mesh, kMeshCompressionBitCounts[1]);
        std::vector<uint32_t> items(compressed.m_Weights.m_NumItems);
        compressed.m_Weights.Unpack(items.data());
        EXPECT_EQ(items, c.weightItems);
        EXPECT_EQ(compressed.m_BoneIndices.m_NumItems, c.boneItems);

        Mesh& restored = MakeMesh();
        ASSERT_TRUE(DecompressMesh(compressed, restored));
        const BoneWeights4& weights = restored.GetSharedData().skin[0];
        for (int slot = 0; slot < 4; ++slot)
        {
            EXPECT_FLOAT_EQ(weights.weight[slot], c.restored[slot]) << slot;
            // A slot without weight must come back with bone 0.
            EXPECT_EQ(weights.boneIndex[slot], c.restored[slot] != 0 ? c.weights.boneIndex[slot] : 0) << slot;
        }
    }
}

TEST_F(CompressedMeshTest, AMeshRoundTripsThroughItsCompressedForm)
{
    Mesh& mesh = MakeLineMesh(4);
    // The first two normals differ only in the sign of z, so that sign has to survive packing.
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, -1}, {0.6f, 0, 0.8f}, {0, 1, 0}};
    mesh.SetNormals(normals, 4);
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.SetUV(0, uvs, 2, 4);
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles, 0);
    CompressedMesh compressed;
    CompressMesh(compressed, mesh, kMeshCompressionBitCounts[2]);
    // Each uv set has four bits: 4 marks it as present and the low two hold its dimension less
    // one. One two-dimensional set gives 4 + 1 = 5.
    EXPECT_EQ(compressed.m_UVInfo, 0x5u);
    EXPECT_EQ(compressed.m_Vertices.m_BitSize, 16);
    EXPECT_EQ(compressed.m_Normals.m_BitSize, 8);

    Mesh& restored = MakeMesh();
    ASSERT_TRUE(DecompressMesh(compressed, restored));
    ASSERT_EQ(restored.GetVertexCount(), 4u);
    EXPECT_EQ(restored.GetIndexCount(), 6u);
    std::vector<Vector3f> positions(4), restoredNormals(4);
    restored.GetPositionsAsFloat3(positions.data());
    restored.ExtractChannelAsFloats(kShaderChannelNormal, 3, &restoredNormals[0].x);
    for (int i = 0; i < 4; ++i)
    {
        // At 16 bits over a range of 3 a step is about 0.00005, far below this tolerance; the
        // 8-bit normals need the wider one.
        EXPECT_NEAR(positions[i].x, float(i), 1e-3f);
        EXPECT_NEAR(restoredNormals[i].x, normals[i].x, 0.01f) << i;
        EXPECT_NEAR(restoredNormals[i].y, normals[i].y, 0.01f) << i;
        EXPECT_NEAR(restoredNormals[i].z, normals[i].z, 0.01f) << i;
    }
}

TEST_F(CompressedMeshTest, TheUVDescriptionAndTheColourRangeChooseTheFormats)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.Pack(positions, 3, 12, 2, 16, 0);
    // Two vertices with a two-float set and a three-float set need 4 + 6 = 10 floats, packed as
    // one run.
    std::vector<float> uvs(2 * 2 + 2 * 3, 0.5f);
    compressed.m_UV.Pack(uvs.data(), int(uvs.size()), 0, 1, 8, 0);
    // The low digit 5 describes a two-dimensional set 0, and the digit 6 = 4 + 2 a
    // three-dimensional set 1.
    compressed.m_UVInfo = 0x65;
    // One component lies below 0, outside what a normalized colour can hold, so the float format
    // is expected.
    const float colors[8] = {-0.1f, 0, 0, 1, 1, 1, 1, 1};
    compressed.m_FloatColors.Pack(colors, 4, 16, 2, 8, 0);
    Mesh& mesh = MakeMesh();
    ASSERT_TRUE(DecompressMesh(compressed, mesh));
    const VertexData& vertices = mesh.GetVertexData();
    EXPECT_EQ(vertices.GetChannel(kShaderChannelTexCoord0).dimension, 2);
    EXPECT_EQ(vertices.GetChannel(kShaderChannelTexCoord1).dimension, 3);
    EXPECT_EQ(vertices.GetChannel(kShaderChannelColor).format, kChannelFormatFloat);
}

TEST_F(CompressedMeshTest, InconsistentDataIsRefusedAndTheMeshKept)
{
    // The undamaged data is just two positions, six items of 16 bits. A new one is built for each
    // case, so damage does not add up.
    auto valid = [] {
        CompressedMesh c;
        const float positions[6] = {0, 0, 0, 1, 1, 1};
        c.m_Vertices.Pack(positions, 3, 12, 2, 16, 0);
        return c;
    };
    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh&);
    };
    // Ten items are not a whole number of positions, and five bytes are fewer than the twelve that
    // six 16-bit items need.
    const Case cases[] = {
        {"10 position items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 10; }},
        {"data shorter than its items", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(5); }},
        {"float bits above 24", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 25; }},
        {"zero-bit triangles claiming 2^24 + 1 items",
         [](CompressedMesh& c) {
             // Items of zero bits need no data, so the data size cannot limit their count; a
             // separate limit has to refuse it.
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_NumItems = (1u << 24) + 1;
         }},
        {"integer bits above 32",
         [](CompressedMesh& c) {
             // One item of 40 bits fills exactly 5 bytes, so the size agrees and only the width is
             // wrong.
             c.m_Triangles.m_BitSize = 40;
             c.m_Triangles.m_NumItems = 1;
             c.m_Triangles.m_Data.resize_fill(5, 0);
         }},
        {"uv sets the uv items do not fill",
         [](CompressedMesh& c) {
             // The description asks for two floats for each of two vertices, four in all, but only
             // two are stored.
             const float uv[2] = {0, 1};
             c.m_UV.Pack(uv, 2, 0, 1, 8, 0);
             c.m_UVInfo = 0x5;
         }},
        {"weights ending before the last vertex",
         [](CompressedMesh& c) {
             // The weight 31 completes the first vertex, which leaves nothing for the second.
             const uint32_t weight = 31, bone = 0;
             c.m_Weights.Pack(&weight, 1);
             c.m_BoneIndices.Pack(&bone, 1);
         }},
        {"bone indices ending before the weights",
         [](CompressedMesh& c) {
             // Both vertices have a complete weight, but there is a bone for only one of them.
             const uint32_t weights[2] = {31, 31}, bone = 0;
             c.m_Weights.Pack(weights, 2);
             c.m_BoneIndices.Pack(&bone, 1);
         }},
    };
    // The base data has to pass, or the refusals below would prove nothing about the damage.
    CompressedMesh good = valid();
    EXPECT_TRUE(IsCompressedMeshValid(good));
    for (const Case& c : cases)
    {
        CompressedMesh damaged = valid();
        c.damage(damaged);
        // The target has three vertices and the data two, so a count of 3 afterwards shows that
        // the mesh was not replaced.
        Mesh& mesh = MakeLineMesh(3);
        LogCapture log;
        EXPECT_FALSE(DecompressMesh(damaged, mesh)) << c.name;
        ASSERT_EQ(log.GetEntries().size(), 1u) << c.name;
        EXPECT_EQ(log.GetEntries()[0].message, "Corrupt compressed mesh");
        EXPECT_EQ(mesh.GetVertexCount(), 3u) << c.name;
    }
}
}
