/*
 * Runs the same tests over the tables of transform kernels: the scalar one, plus the SSE2 and FMA
 * ones when their getters return a table. Most tests feed seeded random floats to the scalar
 * reference and to the table under test, then compare the outputs, with guard bytes behind them to
 * show writes past the end. Others use identities or small numbers whose result is known exactly.
 * A last test goes through the public functions instead of a table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/BatchTransformKernels.h"

namespace
{
// Fills output buffers before a kernel runs; a changed byte behind the expected output shows that
// the kernel wrote too far.
constexpr uint8_t kGuard = 0xCD;

std::vector<float> RandomFloats(size_t count, unsigned seed)
{
    // The generator is seeded from the argument, so a failing case comes back with the same values
    // on the next run.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-4.0f, 4.0f);
    std::vector<float> values(count);
    for (float& value : values)
        value = distribution(generator);
    return values;
}

Matrix4x4f RandomMatrix(unsigned seed)
{
    Matrix4x4f m;
    std::vector<float> values = RandomFloats(16, seed);
    // Sixteen random entries, so the last row is not 0, 0, 0, 1 and a matrix product may not take
    // it for granted.
    memcpy(m.m_Data, values.data(), sizeof(m.m_Data));
    return m;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// Compares float by float with a tolerance for fused multiply-add rounding;
// bytes that are not numbers (colours, copied words) must match exactly.
void ExpectSameFloats(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
{
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t offset = 0; offset + 4 <= expected.size(); offset += 4)
    {
        float e, a;
        memcpy(&e, expected.data() + offset, 4);
        memcpy(&a, actual.data() + offset, 4);
        // Equal bits pass before any arithmetic, so a word that happens to read as NaN still
        // compares equal to its copy; ASSERT_NEAR would reject it.
        if (memcmp(&e, &a, 4) == 0)
            continue;
        // The tolerance is 0.0001 up to magnitude 1 and grows with the value above that: an
        // expected 50 allows 0.005.
        ASSERT_NEAR(e, a, 1e-4f * std::fmax(1.0f, std::fabs(e))) << "at byte " << offset;
    }
}

std::vector<uint8_t> RandomBytesOfFloats(size_t bytes, unsigned seed)
{
    // The size must be a multiple of four: the copy below takes that many bytes out of bytes / 4
    // floats.
    std::vector<float> floats = RandomFloats(bytes / 4, seed);
    std::vector<uint8_t> result(bytes);
    memcpy(result.data(), floats.data(), bytes);
    return result;
}

// Gives a test the table under test and the scalar reference. The scalar table is itself one of
// the parameters; for it the comparisons are trivial, and the guard bytes and fixed expectations
// do the checking.
class BatchTransformKernelTest : public testing::TestWithParam<const BatchTransformKernels*>
{
protected:
    const BatchTransformKernels& kernels = *GetParam();
    const BatchTransformKernels& reference = GetScalarBatchTransformKernels();
};

std::vector<const BatchTransformKernels*> KernelTables()
{
    std::vector<const BatchTransformKernels*> tables = {&GetScalarBatchTransformKernels()};
    // The getter returns null when this form is not available, and the suite then runs without it.
    if (const BatchTransformKernels* sse2 = GetSse2BatchTransformKernels())
        tables.push_back(sse2);
    if (const BatchTransformKernels* fma = GetFmaBatchTransformKernels())
        tables.push_back(fma);
    return tables;
}

// The table's name becomes part of the test name, so names must be unique and made of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Forms, BatchTransformKernelTest, testing::ValuesIn(KernelTables()),
    [](const testing::TestParamInfo<const BatchTransformKernels*>& info) { return std::string(info.param->name); });

TEST_P(BatchTransformKernelTest, MatrixProductsEqualTheReferenceAndMayOverwriteTheirInput)
{
    Matrix4x4f a = RandomMatrix(1), b = RandomMatrix(2);
    Matrix4x4f expected, actual;
    reference.multiplyMatrices(&a, &b, &expected);
    kernels.multiplyMatrices(&a, &b, &actual);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-4f * std::fmax(1.0f, std::fabs(expected[i])));

    // The output is also the first factor, so a kernel must not overwrite entries it still has to
    // read. The same kernel made both results, so they must be equal without tolerance.
    Matrix4x4f inPlace = a;
    kernels.multiplyMatrices(&inPlace, &b, &inPlace);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inPlace[i], actual[i]);

    Matrix4x4f copy;
    kernels.copyMatrix(a.m_Data, copy.m_Data);
    EXPECT_EQ(memcmp(&a, &copy, sizeof(a)), 0);
}

TEST_P(BatchTransformKernelTest, MatrixArrayProductWithIdentitiesCopiesAAndMatchesTheReference)
{
    // Zero must be accepted with empty arrays; the odd counts leave a remainder for a kernel that
    // takes matrices in pairs.
    for (size_t count : {0u, 1u, 2u, 5u})
    {
        std::vector<Matrix4x4f> a(count), b(count, Identity()), out(count);
        for (size_t i = 0; i < count; ++i)
            a[i] = RandomMatrix(10 + i);
        // With the base and b as identities, the products only multiply by one and add zeros,
        // which does not round, so the output must equal a bit for bit.
        Matrix4x4f base = Identity();
        kernels.multiplyMatrixArrayWithBase(&base, a.data(), b.data(), out.data(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(memcmp(&out[i], &a[i], sizeof(Matrix4x4f)), 0) << count << " " << i;

        // General case, written over a itself.
        base = RandomMatrix(3);
        for (size_t i = 0; i < count; ++i)
            b[i] = RandomMatrix(20 + i);
        std::vector<Matrix4x4f> expected(count);
        // The reference has to run first, because the next call writes its results over a. The
        // tolerance is wider than for a single product, as two products in a row add up their
        // rounding.
        reference.multiplyMatrixArrayWithBase(&base, a.data(), b.data(), expected.data(), count);
        kernels.multiplyMatrixArrayWithBase(&base, a.data(), b.data(), a.data(), count);
        for (size_t i = 0; i < count; ++i)
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(expected[i][e], a[i][e], 1e-3f * std::fmax(1.0f, std::fabs(expected[i][e])));
    }
}

size_t StridedRecordSize(int slot)
{
    // Bytes written per vertex. Slots 1 to 6 write a 12-byte position, 7 to 12 add a normal, and
    // from 13 on a 16-byte tangent follows; within a group each slot copies one more word. Slot 9
    // gives 24 + 8 = 32, slot 15 gives 40 + 8 = 48.
    if (slot <= 6)
        return 12 + 4 * (slot - 1);
    if (slot <= 12)
        return 24 + 4 * (slot - 7);
    return 40 + 4 * (slot - 13);
}

// Every slot over 1 and 7 vertices, sources sized exactly (so a sanitizer
// build catches any read past them) and a guard after the destination.
TEST_P(BatchTransformKernelTest, EveryStridedSlotEqualsTheReferenceAndStaysInsideItsBuffers)
{
    const Matrix4x4f matrix = RandomMatrix(4);
    EXPECT_EQ(kernels.transformVerticesStrided[0], nullptr);
    for (int slot = 1; slot < kTransformVerticesStridedSlotCount; ++slot)
    {
        const size_t stride = slot >= 7 ? 44 : 32;
        // The number of copied words repeats every six slots: slot 15 gives 14 % 6 = 2.
        const size_t extraWords = (slot - 1) % 6;
        for (size_t vertices : {1u, 7u})
        {
            // Each stream ends right after the last vertex's own bytes.
            const size_t before = (vertices - 1) * stride;
            // For 7 vertices of slot 15, six strides of 44 make 264, so the main stream has 288
            // bytes and the tangents 280. The extra stream has one word beyond those copied, so it
            // is not empty for slots that copy none.
            std::vector<uint8_t> main = RandomBytesOfFloats(before + (slot >= 7 ? 24 : 12), slot);
            std::vector<uint8_t> extra = RandomBytesOfFloats(before + 4 * extraWords + 4, slot + 100);
            std::vector<uint8_t> tangent = RandomBytesOfFloats(before + 16, slot + 200);
            const size_t size = vertices * StridedRecordSize(slot);
            std::vector<uint8_t> expected(size + 16, kGuard), actual(size + 16, kGuard);
            // The end pointer lies right after the last vertex's own bytes, not a whole stride
            // after its start, and the kernel must still process that vertex.
            reference.transformVerticesStrided[slot](main.data(), main.data() + main.size(), extra.data(), matrix, expected.data(), stride, tangent.data());
            kernels.transformVerticesStrided[slot](main.data(), main.data() + main.size(), extra.data(), matrix, actual.data(), stride, tangent.data());
            ExpectSameFloats(expected, actual);
            // The guard is checked byte by byte because the float comparison is too loose for it:
            // read as a float, the pattern is about -4.3e8, which would allow an error of some
            // 43000.
            for (size_t i = size; i < actual.size(); ++i)
                ASSERT_EQ(actual[i], kGuard) << "slot " << slot << " wrote past its output";
        }
    }
}

TEST_P(BatchTransformKernelTest, IdentityPositionTransformIsExactAndEmptyRangesWriteNothing)
{
    const size_t vertices = 5;
    std::vector<uint8_t> positions = RandomBytesOfFloats(vertices * 12, 7);
    std::vector<uint8_t> out(vertices * 12 + 8, kGuard);
    const Matrix4x4f identity = Identity();
    // Slot 1 copies no extra words and has no tangent, so the tangent pointer may be null. Source
    // and output are both packed at 12 bytes a vertex.
    kernels.transformVerticesStrided[1](positions.data(), positions.data() + positions.size(), positions.data(), identity, out.data(), 12, nullptr);
    EXPECT_EQ(memcmp(out.data(), positions.data(), positions.size()), 0);
    for (size_t i = positions.size(); i < out.size(); ++i)
        EXPECT_EQ(out[i], kGuard);

    std::vector<uint8_t> untouched(64, kGuard);
    // Begin equals end here and in the skinning call below, so nothing may be written, and the
    // null influence pointer is not a problem.
    kernels.transformVerticesStrided[13](positions.data(), positions.data(), positions.data(), identity, untouched.data(), 40, positions.data());
    kernels.skin1[0](&identity, positions.data(), positions.data(), nullptr, untouched.data());
    for (uint8_t byte : untouched)
        EXPECT_EQ(byte, kGuard);
}

TEST_P(BatchTransformKernelTest, SlotFifteenCopiesTwoWordsAndKeepsTheTangentW)
{
    const Matrix4x4f identity = Identity();
    // One vertex: position (1, 2, 3) and normal (0, 1, 0). Under the identity both must come back
    // bit for bit.
    const float main[6] = {1, 2, 3, 0, 1, 0};
    const uint32_t extra[2] = {0xAABBCCDD, 0x11223344};
    const float tangent[4] = {1, 0, 0, -1};
    uint8_t out[48];
    kernels.transformVerticesStrided[15](reinterpret_cast<const uint8_t*>(main), reinterpret_cast<const uint8_t*>(main) + 24,
        reinterpret_cast<const uint8_t*>(extra), identity, out, 24, reinterpret_cast<const uint8_t*>(tangent));
    EXPECT_EQ(memcmp(out, main, 24), 0);
    EXPECT_EQ(memcmp(out + 24, extra, 8), 0);
    // The record is 24 bytes of position and normal, 8 copied bytes, then the tangent at 32. Its w
    // of -1 must pass through untouched, since it is a sign and not part of the direction.
    EXPECT_EQ(memcmp(out + 32, tangent, 16), 0);
}

TEST_P(BatchTransformKernelTest, SpriteVerticesEqualTheReference)
{
    const Matrix4x4f matrix = RandomMatrix(5);
    // A source vertex has 20 bytes. The first form adds the 4-byte colour passed as an argument,
    // the second a 12-byte normal, the third a 16-byte tangent.
    const size_t recordSizes[3] = {24, 36, 52};
    for (int form = 0; form < 3; ++form)
    {
        std::vector<uint8_t> source = RandomBytesOfFloats(3 * 20, 9);
        const size_t size = 3 * recordSizes[form];
        std::vector<uint8_t> expected(size + 16, kGuard), actual(size + 16, kGuard);
        reference.transformSpriteVertices[form](matrix, source.data(), source.data() + source.size(), 0xFF336699u, expected.data());
        kernels.transformSpriteVertices[form](matrix, source.data(), source.data() + source.size(), 0xFF336699u, actual.data());
        ExpectSameFloats(expected, actual);
    }
    // The normal is the negated z axis and the tangent (x axis, -1).
    std::vector<uint8_t> source(20, 0);
    uint8_t out[52];
    kernels.transformSpriteVertices[2](matrix, source.data(), source.data() + 20, 7u, out);
    float normal[3], tangent[4];
    memcpy(normal, out + 12, 12);
    memcpy(tangent, out + 36, 16);
    // The matrix is stored by columns, so elements 8 to 10 are the z axis and 0 to 2 the x axis.
    // The raw entries are expected, with no scaling to unit length.
    EXPECT_FLOAT_EQ(normal[2], -matrix[10]);
    EXPECT_FLOAT_EQ(tangent[0], matrix[0]);
    EXPECT_EQ(tangent[3], -1.0f);
}

TEST_P(BatchTransformKernelTest, SkinningEqualsTheReferenceForEveryBoneCountAndChannelSet)
{
    std::vector<Matrix4x4f> bones = {RandomMatrix(30), RandomMatrix(31), RandomMatrix(32), RandomMatrix(33)};
    // Position alone, with a normal, and with normal and tangent. The skinned vertex has the same
    // size as its source, so one size serves both buffers.
    const size_t vertexSizes[3] = {12, 24, 40};
    const size_t vertices = 6;
    std::vector<int32_t> one(vertices);
    std::vector<BoneInfluence2> two(vertices);
    std::vector<BoneInfluence4> four(vertices);
    for (size_t i = 0; i < vertices; ++i)
    {
        // Bone indices cycle through the four matrices, and the weights of a vertex add up to 1.
        one[i] = static_cast<int32_t>(i % 4);
        two[i] = {{0.25f, 0.75f}, {static_cast<int32_t>(i % 4), static_cast<int32_t>((i + 1) % 4)}};
        four[i] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}};
    }
    for (int channels = 0; channels < 3; ++channels)
    {
        std::vector<uint8_t> source = RandomBytesOfFloats(vertices * vertexSizes[channels], 40 + channels);
        const uint8_t* end = source.data() + source.size();
        // Runs one skinning call on the reference and on the tested table, each into its own
        // guarded buffer, so the three bone counts below share the same checks.
        auto compare = [&](auto run) {
            std::vector<uint8_t> expected(source.size() + 16, kGuard), actual(source.size() + 16, kGuard);
            run(reference, expected.data());
            run(kernels, actual.data());
            ExpectSameFloats(expected, actual);
            for (size_t i = source.size(); i < actual.size(); ++i)
                ASSERT_EQ(actual[i], kGuard);
        };
        compare([&](const BatchTransformKernels& k, uint8_t* out) { k.skin1[channels](bones.data(), source.data(), end, one.data(), out); });
        compare([&](const BatchTransformKernels& k, uint8_t* out) { k.skin2[channels](bones.data(), source.data(), end, two.data(), out); });
        compare([&](const BatchTransformKernels& k, uint8_t* out) { k.skin4[channels](bones.data(), source.data(), end, four.data(), out); });
    }
}

TEST_P(BatchTransformKernelTest, HalfAndHalfOfOneBoneEqualsThatBoneAlone)
{
    // Bone 0 is not meant to be used: both influences name bone 1, and 0.5 M + 0.5 M = M. A kernel
    // that picked the wrong bone would differ.
    std::vector<Matrix4x4f> bones = {RandomMatrix(50), RandomMatrix(51)};
    std::vector<uint8_t> source = RandomBytesOfFloats(4 * 40, 52);
    const std::vector<int32_t> one(4, 1);
    const std::vector<BoneInfluence2> two(4, BoneInfluence2{{0.5f, 0.5f}, {1, 1}});
    std::vector<uint8_t> single(source.size()), blended(source.size());
    kernels.skin1[2](bones.data(), source.data(), source.data() + source.size(), one.data(), single.data());
    kernels.skin2[2](bones.data(), source.data(), source.data() + source.size(), two.data(), blended.data());
    ExpectSameFloats(single, blended);
}

TEST_P(BatchTransformKernelTest, BoxOverlapCountsTouchingAndNeedsAllThreeAxes)
{
    // Four boxes with centres at x = 0, 10, 20 and 30, zero on y and z, reaching 1 to either side
    // on the three axes.
    FourBoxes four = {};
    for (int j = 0; j < 4; ++j)
    {
        four.centerX[j] = 10.0f * j;
        four.extentX[j] = four.extentY[j] = four.extentZ[j] = 1.0f;
    }
    struct Case
    {
        // Centre x, y, z, then extents x, y, z. Boxes overlap when on each axis the centres are no
        // further apart than the two extents together: 32 - 30 = 2 equals 1 + 1 and counts, while
        // 2.5 on z exceeds 1 + 0.4 and does not.
        float box[6];
        int expected;
    } cases[] = {
        {{0, 0, 0, 0.5f, 0.5f, 0.5f}, 1},   // inside the first
        {{32, 0, 0, 1, 1, 1}, 1},            // touches the fourth on x
        {{5, 0, 0, 1, 1, 1}, 0},             // between two on x
        {{0, 0, 2.5f, 1, 1, 0.4f}, 0},       // apart on z only
        {{-21, 2, 0, 20, 1, 1}, 1},          // touches on y, overlaps on x
    };
    for (const Case& c : cases)
        EXPECT_EQ(kernels.anyBoxOverlapsFour(c.box, 1, four), c.expected) << c.box[0] << " " << c.box[1] << " " << c.box[2];
    // With a count of zero the box must not be looked at, although it would overlap.
    EXPECT_EQ(kernels.anyBoxOverlapsFour(cases[0].box, 0, four), 0);
    float two[12];
    // The first box misses and the second touches, so the kernel must go on after a miss.
    memcpy(two, cases[2].box, 24);
    memcpy(two + 6, cases[1].box, 24);
    EXPECT_EQ(kernels.anyBoxOverlapsFour(two, 2, four), 1);
}
}

TEST(BatchTransforms, PublicCallsUseAWorkingTable)
{
    EXPECT_EQ(GetTransformVerticesStrided(0), nullptr);
    // Valid slots run from 1 to 18; the accessor returns null outside them, negative numbers
    // included.
    EXPECT_EQ(GetTransformVerticesStrided(19), nullptr);
    EXPECT_EQ(GetTransformVerticesStrided(-1), nullptr);
    EXPECT_NE(GetTransformVerticesStrided(18), nullptr);
    {
        const float position[3] = {1, 2, 3};
        float moved[3] = {};
        Matrix4x4f shift = Identity();
        // Element 12 is the x translation, so x becomes 1 + 10 = 11 while z stays 3.
        shift.m_Data[12] = 10;
        const uint8_t* source = reinterpret_cast<const uint8_t*>(position);
        // Slot 0 has no kernel: the call reports false and leaves the output alone.
        EXPECT_FALSE(TransformVerticesStrided(0, source, source + 12, nullptr, shift, reinterpret_cast<uint8_t*>(moved), 12, nullptr));
        EXPECT_EQ(moved[0], 0.0f);
        EXPECT_TRUE(TransformVerticesStrided(1, source, source + 12, nullptr, shift, reinterpret_cast<uint8_t*>(moved), 12, nullptr));
        EXPECT_EQ(moved[0], 11.0f);
        EXPECT_EQ(moved[2], 3.0f);
    }
    Matrix4x4f a = RandomMatrix(60), identity = Identity(), out;
    MultiplyMatrices4x4(&a, &identity, &out);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out[i], a[i]);
}
