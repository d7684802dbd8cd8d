// The vertex copy of dynamic batching: mirroring, generated normals and
// tangents, the output layout, and the faster forms against the general one.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TransformBatchVertices.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Integer entries keep every product exact, so that every form of the
// transform (with or without fused multiply-add) gives the same bytes.
Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    // Listed column by column, with the translation (5, -6, 7) in the last four. A point (x, y, z)
    // becomes (2x - y + 5, x + 3y + 2z - 6, y + 4z + 7).
    const float columns[16] = {2, 1, 0, 0, -1, 3, 1, 0, 0, 2, 4, 0, 5, -6, 7, 1};
    std::memcpy(m.m_Data, columns, sizeof(columns));
    return m;
}

// The offset is in bytes but the count is in floats. Copying avoids reading floats through a byte
// pointer.
std::vector<float> Floats(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes.data() + offset, count * sizeof(float));
    return values;
}

std::vector<uint8_t> Transform(const BatchVertexSource& source, uint32_t count, uint32_t flags, uint32_t color = 0)
{
    // Four bytes of 0xEE follow the space the vertices need, so a write past the end can be
    // noticed. The returned end pointer must stop right before them.
    std::vector<uint8_t> out(size_t(GetBatchVertexSize(source, flags)) * count + 4, 0xEE);
    uint8_t* end = TransformBatchVertices(out.data(), TestMatrix(), count, source, flags, color);
    EXPECT_EQ(size_t(end - out.data()), out.size() - 4);
    return out;
}
} // namespace

TEST(TransformBatchVertices, BothMirrorsFlipPositionsButNotTangents)
{
    // Position (1, 2, 3), tangent (1, 0, 0, -1).
    const float vertex[7] = {1, 2, 3, 1, 0, 0, -1};
    BatchVertexSource source = {reinterpret_cast<const uint8_t*>(vertex), sizeof(vertex)};
    // Offsets are in bytes from the start of a vertex: the tangent follows the three position
    // floats.
    source.tangentOffset = 12;
    const std::vector<uint8_t> out = Transform(source, 1, kBatchMirrorX | kBatchMirrorY);
    // M x (-1, -2, 3, 1).
    EXPECT_EQ(Floats(out, 0, 3), (std::vector<float>{-2 + 2 + 0 + 5, -1 - 6 + 6 - 6, 0 - 2 + 12 + 7}));
    // M's first column, the source w.
    EXPECT_EQ(Floats(out, 12, 4), (std::vector<float>{2, 1, 0, -1}));
}

TEST(TransformBatchVertices, AGeneratedNormalPrecedesColourAndExtraAndTheOwnTangentComesLast)
{
    // Position, tangent (0, 1, 0, 1), then two extra dwords.
    const float vertex[9] = {0, 0, 0, 0, 1, 0, 1, 7, 8};
    BatchVertexSource source = {reinterpret_cast<const uint8_t*>(vertex), sizeof(vertex)};
    source.tangentOffset = 12;
    // The extra data has its own pointer and stride. Here it lies in the same vertices, after 12
    // bytes of position and 16 of tangent.
    source.extra = source.vertices + 28;
    source.extraStride = source.stride;
    source.extraBytes = 8;
    const std::vector<uint8_t> out = Transform(source, 1, kBatchGenerateNormal | kBatchWriteColor, 0x11223344);
    // In output order these are position at 0, normal at 12, color at 24, extra at 28 and tangent
    // at 36, which makes 52 bytes.
    ASSERT_EQ(GetBatchVertexSize(source, kBatchGenerateNormal | kBatchWriteColor), 12u + 12u + 4u + 8u + 16u);
    EXPECT_EQ(Floats(out, 0, 3), (std::vector<float>{5, -6, 7}));
    // The generated normal is the matrix's third column, copied without normalizing it.
    EXPECT_EQ(Floats(out, 12, 3), (std::vector<float>{0, 2, 4}));
    uint32_t color;
    std::memcpy(&color, out.data() + 24, 4);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(Floats(out, 28, 2), (std::vector<float>{7, 8}));
    // The source tangent points along y, so it becomes the second column, and its w of 1 is
    // carried over.
    EXPECT_EQ(Floats(out, 36, 4), (std::vector<float>{-1, 3, 1, 1}));
}

TEST(TransformBatchVertices, FlatGeometryGetsNormalsFacingAwayAndTangentsWithNegativeW)
{
    const float vertex[3] = {0, 0, 0};
    const BatchVertexSource source = {reinterpret_cast<const uint8_t*>(vertex), sizeof(vertex)};
    const std::vector<uint8_t> out = Transform(source, 1, kBatchFlat2D | kBatchGenerateNormal | kBatchGenerateTangent);
    // The normal is the third column negated. Float comparison treats -0 and 0 as equal, so the
    // sign of the first component is not tested here.
    EXPECT_EQ(Floats(out, 12, 3), (std::vector<float>{-0.0f, -2, -4}));
    // The generated tangent is the first column with a w of -1, placed after the 12-byte position
    // and the 12-byte normal.
    EXPECT_EQ(Floats(out, 24, 4), (std::vector<float>{2, 1, 0, -1}));

    // With non-uniform scale the normal comes from the inverse transpose.
    Matrix4x4f scale = Matrix4x4f::identity;
    // The matrix scales by (2, 1, 4). Its inverse transpose has 1/4 in z, so the negated normal is
    // -0.25 there, while the plain matrix would give -4.
    scale.Get(0, 0) = 2;
    scale.Get(2, 2) = 4;
    uint8_t scaled[40];
    TransformBatchVertices(scaled, scale, 1, source, kBatchFlat2D | kBatchGenerateNormal | kBatchInverseTransposeNormals,
                           0);
    float normal[3];
    std::memcpy(normal, scaled + 12, sizeof(normal));
    EXPECT_FLOAT_EQ(normal[2], -0.25f);
}

TEST(TransformBatchVertices, OnlyWholeExtraDwordsAreCopied)
{
    const uint8_t vertex[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    BatchVertexSource source = {vertex, sizeof(vertex)};
    source.extra = vertex + 12;
    source.extraStride = sizeof(vertex);
    // Ten bytes hold two whole dwords and a remainder of two bytes. The remainder is dropped, so
    // the vertex takes 12 + 8 = 20 bytes.
    source.extraBytes = 10;
    const std::vector<uint8_t> out = Transform(source, 1, 0);
    ASSERT_EQ(GetBatchVertexSize(source, 0), 20u);
    EXPECT_EQ(std::memcmp(out.data() + 12, vertex + 12, 8), 0);
    // The first guard byte is where a ninth extra byte would have landed.
    EXPECT_EQ(out[20], 0xEE);
}

TEST(TransformBatchVertices, TheFasterFormsGiveTheGeneralFormsBytes)
{
    // Sprites: 20-byte vertices (position, uv); meshes: 40 bytes (position,
    // normal, two dwords, tangent at 24) or 64 bytes with five dwords.
    std::vector<float> sprites, meshes;
    for (int i = 0; i < 5; ++i)
    {
        const float f = float(i);
        sprites.insert(sprites.end(), {f, -f, 2 * f, f + 1, f + 2});
        // Twelve floats make 48 bytes per mesh vertex: position at 0, normal at 12, two extra
        // dwords at 24 and the tangent at 32.
        meshes.insert(meshes.end(), {f, 1 - f, 3, 0, 1, 0, f, -f, 1, 0, 0, -1});
    }
    // An offset of -1 means the source has no such attribute. The flags then decide whether one is
    // generated.
    struct Case
    {
        bool sprite;
        uint32_t flags;
        int normalOffset;
        int tangentOffset;
        uint32_t extraBytes;
    };
    // The rows vary mirroring, generated and own attributes, and extra data. The one with 11 extra
    // bytes also checks that both forms cut the size down to whole dwords.
    const Case cases[] = {
        {true, kBatchFlat2D | kBatchWriteColor, -1, -1, 8},
        {true, kBatchFlat2D | kBatchWriteColor | kBatchGenerateNormal | kBatchMirrorX, -1, -1, 8},
        {true, kBatchFlat2D | kBatchWriteColor | kBatchGenerateNormal | kBatchGenerateTangent | kBatchMirrorY, -1, -1, 11},
        // Not the kernels' case: a mirrored generated tangent, or a tangent without a normal.
        {true, kBatchFlat2D | kBatchWriteColor | kBatchGenerateNormal | kBatchGenerateTangent | kBatchMirrorX, -1, -1, 8},
        {true, kBatchFlat2D | kBatchWriteColor | kBatchGenerateTangent, -1, -1, 8},
        {false, 0, -1, -1, 0},
        {false, 0, 12, -1, 8},
        {false, 0, 12, 32, 8},
        {false, 0, -1, 32, 8},
        {false, kBatchWriteZeros, 12, 32, 8},
    };
    for (const Case& c : cases)
    {
        BatchVertexSource source = {reinterpret_cast<const uint8_t*>(c.sprite ? sprites.data() : meshes.data()),
                                    c.sprite ? 20u : 48u};
        source.normalOffset = c.normalOffset;
        source.tangentOffset = c.tangentOffset;
        // Without extra bytes the pointer and stride keep their defaults, so the transform gets no
        // extra stream at all.
        if (c.extraBytes != 0)
        {
            // Skips the 12-byte position of a sprite, or the position and normal of a mesh.
            source.extra = source.vertices + (c.sprite ? 12 : 24);
            source.extraStride = source.stride;
            source.extraBytes = c.extraBytes;
        }
        const size_t size = size_t(GetBatchVertexSize(source, c.flags)) * 5;
        std::vector<uint8_t> fast(size), general(size);
        // Both calls get identical input, and the color matters just for the rows that have
        // kBatchWriteColor set.
        TransformBatchVertices(fast.data(), TestMatrix(), 5, source, c.flags, 0xFF00FF00u);
        TransformBatchVerticesGeneral(general.data(), TestMatrix(), 5, source, c.flags, 0xFF00FF00u);
        // Compares bytes, not floats within a tolerance, which works because the matrix and the
        // vertices hold small integers and no result is rounded.
        EXPECT_EQ(fast, general) << "flags " << c.flags << " normal " << c.normalOffset << " tangent "
                                 << c.tangentOffset;
    }
}
