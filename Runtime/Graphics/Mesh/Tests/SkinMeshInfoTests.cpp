// The skinning record and its CPU skin job: the block layout, the copy and
// blend-shape paths, every bone count over the packed and strided layouts
// (buffers sized exactly, so a sanitizer sees any access past them), and the
// blend-shape channel and frame selection.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/BlendShapeSkinning.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/Simd/BatchTransforms.h"

namespace
{
// A record shares one memory block with its matrices and weights and is reference counted, so
// unique_ptr has to hand it to the release function instead of calling delete.
struct RecordDeleter
{
    void operator()(SkinMeshInfo* info) const { SkinMeshInfo::ReleaseIfAny(info); }
};
using Record = std::unique_ptr<SkinMeshInfo, RecordDeleter>;

// A rotation of 90 degrees about z, translated; and a plain translation.
void MakeBones(Matrix4x4f* bones, int count)
{
    // Bone b gets the z angle 0.5 * b, the position (b, 2b, -1) and the y scale 1 + 0.25b; bone 3
    // sits at (3, 6, -1) with y scale 1.75. No two bones are alike, so a wrong bone index changes
    // the result.
    for (int b = 0; b < count; ++b)
    {
        const Quaternionf rotation = EulerToQuaternion(Vector3f(0, 0, 0.5f * float(b)));
        bones[b].SetTRS(Vector3f(float(b), 2.0f * float(b), -1.0f), rotation, Vector3f(1, 1 + 0.25f * float(b), 1));
    }
}

// Position, optional normal at 12, optional tangent (4 floats) after them.
std::vector<uint8_t> MakeVertices(int count, int stride, bool normals, bool tangents)
{
    std::vector<uint8_t> bytes(size_t(count) * size_t(stride));
    for (int i = 0; i < count; ++i)
    {
        // The ten floats are the position (0 to 2), the normal (3 to 5) and the tangent with its
        // sign (6 to 9). The sign is -1 on odd vertices, so a kernel that writes a constant there
        // is noticed.
        float values[10] = {float(i), 1.0f + float(i) * 0.5f, -float(i), 0, 1, 0, 1, 0, 0, (i & 1) ? -1.0f : 1.0f};
        uint8_t* vertex = bytes.data() + size_t(i) * size_t(stride);
        std::memcpy(vertex, values, 12);
        if (normals)
            std::memcpy(vertex + 12, values + 3, 12);
        // The tangent follows directly on whatever comes before it: byte 24 after a normal, byte
        // 12 without one.
        if (tangents)
            std::memcpy(vertex + (normals ? 24 : 12), values + 6, 16);
    }
    return bytes;
}

// The plain reference that the kernels are compared with: each bone transforms the vector and the
// results are summed by weight. Points take the bone's translation and directions do not. The sum
// is not normalised, so the kernels must not normalise either.
Vector3f Blend(const Matrix4x4f* bones, const float* weights, const int32_t* indices, int count, const Vector3f& v,
               bool point)
{
    Vector3f sum(0, 0, 0);
    for (int b = 0; b < count; ++b)
    {
        const Matrix4x4f& m = bones[indices[b]];
        Vector3f r = point ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        sum = sum + r * weights[b];
    }
    return sum;
}

Vector3f ReadVector(const uint8_t* at)
{
    Vector3f v;
    // The bytes are copied because a position inside a byte buffer need not be aligned for floats.
    std::memcpy(&v.x, at, 12);
    return v;
}

// The kernels may add and multiply in another order than the reference, so the last digits can
// differ and an exact comparison would fail.
void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// One vertex layout to run: the bone count picks the weight format, and the stride with the two
// flags decides where normals and tangents lie.
struct LayoutCase
{
    int bonesPerVertex;
    int stride;
    bool normals;
    bool tangents;
};

class SkinMeshLayouts : public testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST(SkinMeshInfo, CreateReservesOneMatrixForNoBonesAndPlacesWeightsAfterTheMatrices)
{
    // Even with no bones there is room for one matrix, so the matrix pointer is not null. The
    // weights pointer is null when there are no blend shapes.
    Record empty(SkinMeshInfo::Create(0, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(empty.get()) % 64, 0u);
    ASSERT_NE(empty->boneMatrices, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(empty->boneMatrices) % 64, 0u);
    EXPECT_EQ(empty->blendShapeWeights, nullptr);
    EXPECT_TRUE(empty->releaseAfterJob);
    // The creator holds the one reference, which is what RecordDeleter gives back.
    EXPECT_EQ(empty->refCount.load(), 1);

    Record shapes(SkinMeshInfo::Create(0, 3));
    ASSERT_NE(shapes, nullptr);
    // A matrix is 16 floats, or 64 bytes. The weights come after the single reserved matrix here,
    // and after 5 * 64 = 320 bytes in the record with five bones.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(shapes->blendShapeWeights), reinterpret_cast<uint8_t*>(shapes->boneMatrices) + 64);
    Record bones(SkinMeshInfo::Create(5, 2));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(bones->blendShapeWeights), reinterpret_cast<uint8_t*>(bones->boneMatrices) + 5 * 64);
    // Writing the whole tail stays inside the block.
    std::memset(bones->boneMatrices, 0, 5 * 64 + 2 * sizeof(float));
}

TEST(SkinMeshInfo, WithoutBonesOrBlendShapesTheVerticesAreCopied)
{
    std::vector<uint8_t> source = MakeVertices(5, 24, true, false), destination(source.size());
    Record info(SkinMeshInfo::Create(0, 0));
    info->sourceVertices = source.data();
    info->destinationVertices = destination.data();
    info->sourceStride = info->destinationStride = 24;
    info->vertexCount = 5;
    // With neither bones nor shapes there is nothing to compute, so whole vertices are copied and
    // the normals come along unchanged.
    SkinMeshInfo::Skin(*info);
    EXPECT_EQ(source, destination);
}

TEST(SkinMeshInfo, TheJobSkinsIntoTheMappedRangeAndReleasesTheRecord)
{
    std::vector<uint8_t> source = MakeVertices(3, 12, false, false), mapped(source.size()), unused(source.size());
    SkinMeshInfo* info = SkinMeshInfo::Create(0, 0);
    info->sourceVertices = source.data();
    info->destinationVertices = unused.data();
    // When a mapped device range is present the job writes there in place of destinationVertices;
    // that is why the ordinary buffer is a separate one.
    info->deviceOutput.vertexData = mapped.data();
    info->sourceStride = info->destinationStride = 12;
    info->vertexCount = 3;
    // The job gives up one reference when it ends. The extra one keeps the record alive so the
    // count can be read afterwards: 2 before the job, 1 after it.
    info->refCount.fetch_add(1);
    SkinMeshJob(info);
    EXPECT_EQ(mapped, source);
    EXPECT_EQ(info->refCount.load(), 1);
    SkinMeshInfo::Release(info);
}

// Runs one layout with seven vertices, an odd number, so kernels that work on several vertices at
// a time also have to handle a remainder. Each result is checked against Blend.
TEST_P(SkinMeshLayouts, EveryVertexUpToTheLastIsSkinnedAndTangentSignsKept)
{
    const LayoutCase layout = GetParam();
    constexpr int kVertices = 7, kBones = 4;
    const std::vector<uint8_t> source = MakeVertices(kVertices, layout.stride, layout.normals, layout.tangents);
    // Exactly sized: the last vertex must not be read or written past.
    std::vector<uint8_t> destination(source.size(), 0xCD);
    std::vector<BoneInfluence4> weights4(kVertices);
    std::vector<BoneInfluence2> weights2(kVertices);
    std::vector<int32_t> weights1(kVertices);
    for (int i = 0; i < kVertices; ++i)
    {
        // The weights of a vertex add up to 1 and its bones wrap round the four available: vertex
        // 5 uses bones 1, 2, 3 and 0.
        weights4[i] = {{0.4f, 0.3f, 0.2f, 0.1f}, {i % kBones, (i + 1) % kBones, (i + 2) % kBones, (i + 3) % kBones}};
        weights2[i] = {{0.75f, 0.25f}, {i % kBones, (i + 3) % kBones}};
        weights1[i] = i % kBones;
    }
    Record info(SkinMeshInfo::Create(kBones, 0));
    MakeBones(info->boneMatrices, kBones);
    info->bonesPerVertex = layout.bonesPerVertex;
    info->boneCount = kBones;
    // The record holds an untyped pointer, so the array has to match bonesPerVertex. For one bone
    // it is a bare list of indices with no weights.
    info->boneWeights = layout.bonesPerVertex == 4   ? static_cast<const void*>(weights4.data())
                        : layout.bonesPerVertex == 2 ? static_cast<const void*>(weights2.data())
                                                     : static_cast<const void*>(weights1.data());
    info->sourceVertices = source.data();
    info->destinationVertices = destination.data();
    info->sourceStride = info->destinationStride = layout.stride;
    info->hasNormals = layout.normals;
    info->hasTangents = layout.tangents;
    info->normalOffset = 12;
    // This must agree with where MakeVertices put the tangent.
    info->tangentOffset = layout.normals ? 24 : 12;
    info->vertexCount = kVertices;
    SkinMeshInfo::Skin(*info);

    const float one = 1.0f;
    for (int i = 0; i < kVertices; ++i)
    {
        // The one-bone format stores no weight, so the reference takes a constant 1 in its place.
        const float* w = layout.bonesPerVertex == 4 ? weights4[i].weight : layout.bonesPerVertex == 2 ? weights2[i].weight : &one;
        const int32_t* b = layout.bonesPerVertex == 4 ? weights4[i].boneIndex
                           : layout.bonesPerVertex == 2 ? weights2[i].boneIndex : &weights1[i];
        const uint8_t* from = source.data() + size_t(i) * layout.stride;
        const uint8_t* to = destination.data() + size_t(i) * layout.stride;
        SCOPED_TRACE(i);
        ExpectNear(ReadVector(to), Blend(info->boneMatrices, w, b, layout.bonesPerVertex, ReadVector(from), true));
        if (layout.normals)
            ExpectNear(ReadVector(to + 12), Blend(info->boneMatrices, w, b, layout.bonesPerVertex, ReadVector(from + 12), false));
        // Tangents are compared where normals are present too; in the layouts with tangents alone,
        // just the positions are checked.
        if (layout.tangents && layout.normals)
        {
            ExpectNear(ReadVector(to + 24), Blend(info->boneMatrices, w, b, layout.bonesPerVertex, ReadVector(from + 24), false));
            // The fourth tangent float lies at 24 + 12 = 36. It is a sign and not a direction, so
            // it must come through bit for bit.
            EXPECT_EQ(std::memcmp(to + 36, from + 36, 4), 0);
        }
    }
}

// The strides follow from the contents: 12 for a position, 24 with a normal, 40 with a normal and
// a tangent, and 28 with a tangent alone. The 32 is a position and normal with 8 spare bytes.
INSTANTIATE_TEST_SUITE_P(PackedAndStrided, SkinMeshLayouts,
                         testing::Values(LayoutCase{1, 12, false, false}, LayoutCase{2, 24, true, false},
                                         LayoutCase{4, 24, true, false}, LayoutCase{4, 40, true, true},
                                         LayoutCase{2, 40, true, true}, LayoutCase{1, 40, true, true},
                                         // Tangents without normals: positions only, through the strided kernels.
                                         LayoutCase{4, 28, false, true}, LayoutCase{2, 28, false, true},
                                         // A stride the vectorised kernels do not take.
                                         LayoutCase{4, 32, true, false}));

TEST(SkinMeshInfo, OtherBoneCountsPerVertexSkinNothing)
{
    std::vector<uint8_t> source = MakeVertices(2, 12, false, false), destination(source.size(), 0xAB);
    std::vector<BoneInfluence4> weights(2);
    Record info(SkinMeshInfo::Create(1, 0));
    info->boneMatrices[0].SetIdentity();
    // Kernels exist for one, two and four bones. With 3 the call has to return without writing, so
    // the fill value 0xAB must still be in every byte of the output.
    info->bonesPerVertex = 3;
    info->boneCount = 1;
    info->boneWeights = weights.data();
    info->sourceVertices = source.data();
    info->destinationVertices = destination.data();
    info->sourceStride = info->destinationStride = 12;
    info->vertexCount = 2;
    SkinMeshInfo::Skin(*info);
    EXPECT_EQ(destination, std::vector<uint8_t>(source.size(), 0xAB));
}

namespace
{
// Vertices of position and normal, each vertex at (i, 0, 0), normal (0, 0, 1).
struct BlendShapeFixture
{
    static constexpr int kVertices = 4;
    BlendShapeData data{kMemDefault};
    std::vector<uint8_t> source;
    std::vector<uint8_t> destination;
    // Declared last, so the record is released before the vertex arrays and shape data it points
    // to.
    Record info;

    BlendShapeFixture() : source(kVertices * 24), destination(kVertices * 24)
    {
        for (int i = 0; i < kVertices; ++i)
        {
            const float v[6] = {float(i), 0, 0, 0, 0, 1};
            std::memcpy(source.data() + i * 24, v, 24);
        }
    }

    // A channel of frames with the full weights; frame f moves vertex 1 by (f + 1) on y, its normal by 1 on x.
    void AddChannel(std::initializer_list<float> fullWeights, bool hasNormals = true, uint32_t vertex = 1)
    {
        MeshBlendShapeChannel channel;
        // A channel names its frames by start and count in the shared shape list, so the start has
        // to be read before this channel's shapes are added.
        channel.frameIndex = int32_t(data.shapes.size());
        channel.frameCount = int32_t(fullWeights.size());
        int f = 0;
        for (float full : fullWeights)
        {
            MeshBlendShape shape;
            // Shapes refer to their offsets in the same way. Each shape here owns one offset, so
            // the start is the number of offsets stored so far.
            shape.firstVertex = uint32_t(data.vertices.size());
            shape.vertexCount = 1;
            shape.hasNormals = hasNormals;
            BlendShapeVertex offset;
            offset.vertex = Vector3f(0, float(f + 1), 0);
            offset.normal = Vector3f(1, 0, 0);
            offset.index = vertex;
            data.vertices.push_back(offset);
            data.shapes.push_back(shape);
            // Full weights run parallel to the shapes, one per frame, and both lists have to grow
            // together.
            data.fullWeights.push_back(full);
            ++f;
        }
        data.channels.push_back(channel);
    }

    // Skins with shapes and no bones, so the output is the source plus the weighted offsets. There
    // may be more weights than channels, which one test uses on purpose.
    void Apply(std::initializer_list<float> weights)
    {
        info.reset(SkinMeshInfo::Create(0, int(weights.size())));
        // The weights live in the record's own block, so they are copied in and the caller's list
        // need not outlive the call.
        std::copy(weights.begin(), weights.end(), info->blendShapeWeights);
        info->blendShapeCount = int32_t(weights.size());
        info->blendShapes = &data;
        info->sourceVertices = source.data();
        info->destinationVertices = destination.data();
        info->sourceStride = info->destinationStride = 24;
        info->hasNormals = true;
        info->normalOffset = 12;
        info->vertexCount = kVertices;
        SkinMeshInfo::Skin(*info);
    }

    Vector3f Position(int i) const { return ReadVector(destination.data() + i * 24); }
    Vector3f Normal(int i) const { return ReadVector(destination.data() + i * 24 + 12); }
};

// One channel with the full weights of its frames, the weight applied to it, and the movement that
// should come out.
struct FrameCase
{
    std::vector<float> fullWeights;
    float weight;
    // Offset on y of vertex 1: frame f adds (f + 1) times its weight.
    float expectedY;
};
} // namespace

TEST(BlendShapeSkinning, ChannelWeightsChooseAndInterpolateFrames)
{
    // Between two frames the weight is shared by distance. For 75 between 50 and 100 each frame
    // gets (75 - 50) / 50 = 0.5, so y is 0.5 * 1 + 0.5 * 2 = 1.5.
    const FrameCase cases[] = {
        {{100}, 50, 0.5f},            // one frame: weight / full weight
        {{100}, 150, 1.0f},           // capped at full application
        {{50, 100}, 25, 0.5f},        // below the first frame: that frame scaled
        {{50, 100}, 75, 0.5f + 1.0f}, // halfway: frame 0 x 0.5 + frame 1 (2) x 0.5
        {{50, 100}, 100, 2.0f},       // the second frame alone
        {{50, 100}, 120, 2.0f},       // past the last frame: the last frame x 1
        {{100}, 0.00005f, 0.0f},      // below the threshold
    };
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.weight);
        BlendShapeFixture fixture;
        // The channel is built by hand because AddChannel takes an initializer list and the case
        // holds a vector.
        MeshBlendShapeChannel channel;
        channel.frameIndex = 0;
        channel.frameCount = int32_t(c.fullWeights.size());
        for (size_t f = 0; f < c.fullWeights.size(); ++f)
        {
            MeshBlendShape shape;
            shape.firstVertex = uint32_t(f);
            shape.vertexCount = 1;
            shape.hasNormals = true;
            BlendShapeVertex offset;
            offset.vertex = Vector3f(0, float(f + 1), 0);
            offset.index = 1;
            fixture.data.vertices.push_back(offset);
            fixture.data.shapes.push_back(shape);
            fixture.data.fullWeights.push_back(c.fullWeights[f]);
        }
        fixture.data.channels.push_back(channel);
        fixture.Apply({c.weight});
        ExpectNear(fixture.Position(1), Vector3f(1, c.expectedY, 0));
        // Vertex 0 has no offset in any frame and has to stay where it is.
        ExpectNear(fixture.Position(0), Vector3f(0, 0, 0));
    }
}

TEST(BlendShapeSkinning, FramesWithoutNormalsLeaveNormalsAndTheSourceIsUntouched)
{
    BlendShapeFixture withNormals;
    withNormals.AddChannel({100}, true);
    withNormals.Apply({100});
    // The offset (1, 0, 0) is added to the normal (0, 0, 1) and the sum is left at its length, not
    // scaled back to 1.
    ExpectNear(withNormals.Normal(1), Vector3f(1, 0, 1));

    BlendShapeFixture without;
    without.AddChannel({100}, false);
    // Copied before the call so that a write into the source shows up in the last check.
    const std::vector<uint8_t> source = without.source;
    without.Apply({100});
    ExpectNear(without.Position(1), Vector3f(1, 1, 0));
    ExpectNear(without.Normal(1), Vector3f(0, 0, 1));
    EXPECT_EQ(without.source, source);
}

TEST(BlendShapeSkinning, OffsetsPastTheVerticesAndChannelsPastTheFramesAreSkipped)
{
    BlendShapeFixture fixture;
    // The vertices are 0 to 3, so index 4 is the first one outside, and a write there would run
    // past the destination.
    fixture.AddChannel({100}, true, BlendShapeFixture::kVertices); // vertex index at the count
    fixture.AddChannel({100});
    // The second channel starts at shape 1, so five frames would reach shape 5, while the data
    // ends at shape 2.
    fixture.data.channels[1].frameCount = 5;                      // frames past the data
    fixture.AddChannel({100});
    // Shape 2 starts at offset 2, and 40 offsets from there would run far past the three that
    // exist.
    fixture.data.shapes[2].vertexCount = 40;                      // offsets past the data
    // The fourth weight has no channel. Each of the four weights is at full strength, so a single
    // one that was not skipped would change the output.
    fixture.Apply({100, 100, 100, 100});                          // a weight past the channels
    EXPECT_EQ(fixture.destination, fixture.source);
}

TEST(BlendShapeSkinning, FourVerticesGetTheirOffsetsFoundBySearch)
{
    BlendShapeFixture fixture;
    fixture.AddChannel({50, 100});
    // Both offsets started on vertex 1. Moving the second to vertex 3 puts one frame on each of
    // two vertices, with untouched ones between them.
    fixture.data.vertices[1].index = 3; // the second frame moves vertex 3
    // The record is filled by hand instead of through Apply, because the function under test takes
    // its vertices as arguments and needs no source or destination buffer.
    fixture.info.reset(SkinMeshInfo::Create(0, 1));
    fixture.info->blendShapeWeights[0] = 75;
    fixture.info->blendShapeCount = 1;
    fixture.info->blendShapes = &fixture.data;
    fixture.info->hasNormals = true;
    const uint32_t indices[4] = {0, 1, 2, 3};
    // The arrays hold four x values, then four y, then four z. They start at zero, so what comes
    // out is the offsets alone.
    float positions[12] = {};
    float normals[12] = {};
    ApplyBlendShapesToFourVertices(*fixture.info, indices, positions, normals);
    // Frame 0 (vertex 1, y + 1) and frame 1 (vertex 3, y + 2), each x 0.5.
    const float expectedY[4] = {0, 0.5f, 0, 1.0f};
    for (int k = 0; k < 4; ++k)
    {
        // Entry 4 + k is the y of vertex k. The normal offsets lie along x, so they are read from
        // entry k, where a moved vertex has 1 * 0.5.
        EXPECT_FLOAT_EQ(positions[4 + k], expectedY[k]);
        EXPECT_FLOAT_EQ(normals[k], expectedY[k] > 0 ? 0.5f : 0.0f);
    }
}
