// The particle renderer's parts on their own: the vertex stream layouts, the
// sort of the draw order, the shared quad indices, the quad and mesh writers
// over hand-filled particle arrays, the mesh budget and cache, and the
// renderer's stored form with its older versions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <xxhash.h>

#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleGeometryJobs.h"
#include "Runtime/Particles/ParticleMeshWriters.h"
#include "Runtime/Particles/ParticleQuadWriters.h"
#include "Runtime/Particles/ParticleSorting.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleTrailGeometry.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// Vertex streams ---------------------------------------------------------------------------------

ParticleVertexStreamState CustomList(std::initializer_list<uint8_t> kinds)
{
    // The flag goes in before the build, which reads it to choose between this list and the
    // default one. The list goes in before the build too, because setting it clears a layout
    // already made.
    ParticleVertexStreamState state;
    state.useCustomVertexStreams = true;
    const std::vector<uint8_t> list(kinds);
    state.SetSerialized(list.data(), list.size());
    BuildParticleVertexLayout(state, nullptr, false);
    return state;
}

int Dimension(const ParticleVertexStreamState& state, int channel)
{
    // The number of floats the channel carries; 0 means the vertex has no such channel.
    return state.channels.channels[channel].dimension;
}

TEST(ParticleVertexStreamsTest, ListsLayOutTheirChannelsAndStrides)
{
    // Expected are the stride in bytes and the floats per texture coordinate set. The custom flag
    // decides whether the list counts at all: in the last row it is off, and the fifth kind
    // changes nothing.
    struct Case
    {
        bool custom;
        std::vector<uint8_t> kinds;
        uint16_t stride;
        int texCoordDimensions[4];
    };
    // Values without a channel of their own are packed into the texture coordinate sets, four
    // floats to a set. Row two: position 12, colour 4, then age and centre as 1 + 3 floats in set
    // 0, so 12 + 4 + 16 = 32 bytes. Row three carries five such floats, and the last one goes to
    // set 1: 12 + 4 + 20 = 36.
    const Case cases[] = {
        {false, {0, 1, 3, 4}, 36, {2, 0, 0, 0}},
        {true, {0, 3, 21, 10}, 32, {4, 0, 0, 0}},
        {true, {0, 3, 4, 24, 21}, 36, {4, 1, 0, 0}},
        {true, {0, 2, 3, 4}, 40, {2, 0, 0, 0}},
        {false, {0, 1, 3, 4, 5}, 36, {2, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ParticleVertexStreamState state;
        state.useCustomVertexStreams = c.custom;
        state.SetSerialized(c.kinds.data(), c.kinds.size());
        BuildParticleVertexLayout(state, nullptr, false);
        SCOPED_TRACE(testing::PrintToString(c.kinds));
        EXPECT_EQ(state.vertexStride, c.stride);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Dimension(state, kShaderChannelTexCoord0 + j), c.texCoordDimensions[j]) << j;
    }
    // The tangent comes last in the vertex whatever its place in the list.
    const ParticleVertexStreamState tangent = CustomList({0, 2, 3, 4});
    // Position fills bytes 0 to 11, the colour 12 to 15 and the texture coordinate 16 to 23, so
    // the tangent's 16 bytes begin at 24 and end at the stride of 40.
    EXPECT_EQ(tangent.channels.channels[kShaderChannelTangent].offset, 24);
    EXPECT_EQ(tangent.channels.channels[kShaderChannelColor].offset, 12);
    EXPECT_EQ(tangent.channels.channels[kShaderChannelTexCoord0].offset, 16);
    EXPECT_EQ(tangent.texCoordSetCount, 1);
}

TEST(ParticleVertexStreamsTest, TheHashIsOfTheEffectiveListAndABuiltLayoutStaysUntilCleared)
{
    ParticleVertexStreamState state;
    BuildParticleVertexLayout(state, nullptr, false);
    // The entries after the end mark are zero, and the hash runs over the whole fixed-size list.
    // The effective list must therefore be zero behind its mark too, or the same kinds could hash
    // differently.
    uint8_t expected[kParticleStreamListBytes] = {0, 1, 3, 4, kParticleVertexStreamEnd};
    EXPECT_EQ(state.layoutHash, XXH32(expected, sizeof(expected), 0x8f37154b));
    EXPECT_EQ(std::memcmp(state.effective, expected, sizeof(expected)), 0);

    // A custom list set but not asked for: the built layout is kept until the hash is cleared.
    state.useCustomVertexStreams = true;
    const uint8_t kinds[] = {0, 3};
    state.SetSerialized(kinds, 2);
    EXPECT_EQ(state.layoutHash, 0u) << "setting the list clears the layout";
    BuildParticleVertexLayout(state, nullptr, false);
    EXPECT_EQ(state.vertexStride, 16);
    const uint32_t built = state.layoutHash;
    // A non-zero hash marks the layout as built, so the next build keeps the custom one, 12 bytes
    // of position and 4 of colour, although the flag is now off. Code that changes the flag has to
    // clear the hash for the change to take effect.
    state.useCustomVertexStreams = false;
    BuildParticleVertexLayout(state, nullptr, false);
    EXPECT_EQ(state.vertexStride, 16);
    EXPECT_EQ(state.layoutHash, built);
}

TEST(ParticleVertexStreamsTest, AnInvalidKindIsReportedAndLaidOutAsIfAbsent)
{
    LogCapture log;
    const ParticleVertexStreamState withInvalid = CustomList({0, 3, 50, 21});
    EXPECT_TRUE(log.HasMessage("Unexpected Particle System vertex stream (50)"));
    const ParticleVertexStreamState without = CustomList({0, 3, 21});
    EXPECT_EQ(withInvalid.vertexStride, without.vertexStride);
    // The value after the bad kind still lands first in the texture coordinate, so no room is kept
    // for the kind left out.
    EXPECT_EQ(Dimension(withInvalid, kShaderChannelTexCoord0), 1);
}

TEST(ParticleVertexStreamsTest, AListKeepsAtMost45Kinds)
{
    std::vector<uint8_t> many(60, kParticleVertexStreamAgePercent);
    ParticleVertexStreamState state;
    state.SetSerialized(many.data(), many.size());
    EXPECT_EQ(state.GetSerializedCount(), 45u);
    // The end mark needs a slot of its own, so the array has to hold at least 46 bytes.
    EXPECT_EQ(state.serialized[45], kParticleVertexStreamEnd);
}

TEST(ParticleVertexStreamsTest, TheLegacyMaskBecomesItsKindsInBitOrder)
{
    struct Case
    {
        int32_t mask;
        std::vector<uint8_t> kinds;
    };
    // One bit can stand for several kinds: 27 has four bits set and gives five kinds, 8192 | 4096
    // has two and gives three. The order follows the bits and not the kind numbers, so 14 stands
    // before 12. A mask of 0 gives an empty list with the end mark in front.
    const Case cases[] = {{27, {0, 1, 3, 4, 5}}, {1 | 32 | 128, {0, 5, 8, 9, 14, 12}}, {8192 | 4096, {38, 25, 27}}, {0, {}}};
    for (const Case& c : cases)
    {
        uint8_t kinds[kParticleStreamListBytes];
        const size_t n = ConvertLegacyParticleStreamMask(c.mask, kinds);
        EXPECT_EQ(std::vector<uint8_t>(kinds, kinds + n), c.kinds) << c.mask;
        EXPECT_EQ(kinds[n], kParticleVertexStreamEnd);
    }
}

// Particles and the camera ---------------------------------------------------------------------

// n particles of size 1 at the given positions, alive for 10 s at age 0.
void FillParticles(ParticleArrays& particles, const std::vector<Vector3f>& positions)
{
    // Room for the count rounded up to 32 and one more block of 32: 33 positions reserve 96, and
    // none still reserve 32. The spare slots take the tail that completes the last group of four.
    particles.Reserve(32 * ((positions.size() + 31) / 32 + 1));
    particles.Resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        particles.position.Set(i, positions[i]);
        particles.velocity.Set(i, Vector3f::zero);
        particles.animatedVelocity.Set(i, Vector3f::zero);
        particles.startSize.x[i] = 1.0f;
        particles.rotation.z[i] = 0.0f;
        particles.color[i] = ColorRGBA32(255, 128, 0, 255);
        particles.randomSeed[i] = uint32_t(i * 7919u);
        particles.agePercent[i] = 0.0f;
        particles.invStartLifetime[i] = 0.1f;
    }
    // The quad writer fills whole groups of four, so the slots behind the last particle must hold
    // copies of it. A test that edits particle values before writing quads calls this again.
    particles.FillGroupTail();
}

// An orthographic camera at z = -10 looking along +z, the view 10 units wide.
struct CameraSetup
{
    ParticleRenderMatrices matrices;
    ParticleRendererSettings settings;

    explicit CameraSetup(uint16_t renderMode = kParticleRenderModeBillboard)
    {
        // View z becomes -z - 10, and what lies ahead is negative: a particle at z = 0 gets -10,
        // one at z = -20 gets +10 and is behind the camera.
        Matrix4x4f view = Matrix4x4f::identity;
        view.Get(2, 2) = -1.0f;
        view.Get(2, 3) = -10.0f;
        SetupParticleJobMatrices(matrices, view, Matrix4x4f::identity, Matrix4x4f::identity);
        // Limits on the drawn size in world units: 0.5 of a view 10 units wide gives at most 5.
        matrices.orthographicSizeLimits[0] = 0.0f;
        matrices.orthographicSizeLimits[1] = 0.5f * 10.0f;
        // The sheet's two tile counts sit from bit 0 and from bit 12, here 1 by 1, so a quad shows
        // the whole texture.
        matrices.flags = 1u | (1u << 12);
        settings.renderMode = renderMode;
        BuildParticleVertexLayout(settings.streams, nullptr, false);
    }
};

// With frames, each particle's texture sheet value (the sheet's tiles and mask set in the camera's flags).
std::vector<ParticleStandardVertex> WriteQuads(CameraSetup& camera, const ParticleArrays& particles,
                                               const std::vector<float>& frames = {})
{
    ParticleRenderTempArrays temp;
    temp.Allocate(particles.GetCount(), !frames.empty(), camera.settings.sortMode != 0);
    PrepareParticleSystemGeometry(particles, temp, camera.matrices, camera.settings);
    // The frame values go in after the preparation and before the writing, so the writer sees them
    // whatever the preparation put there.
    for (size_t i = 0; i < frames.size(); ++i)
        temp.frames[i] = frames[i];
    // Four vertices per particle, with the count rounded up because the writer fills whole groups:
    // 1 particle needs 16 vertices, 6 need 32.
    std::vector<ParticleStandardVertex> vertices(4 * ((particles.GetCount() + 3) & ~size_t(3)));
    const MeshParticleBudget noMeshes;
    WriteParticleQuads({camera.matrices, camera.settings, particles, temp, noMeshes},
                       reinterpret_cast<uint8_t*>(vertices.data()));
    temp.Free();
    return vertices;
}

void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Sorting -----------------------------------------------------------------------------------------

std::vector<uint32_t> SortedIndices(const std::vector<Vector3f>& positions, int mode, const std::vector<float>& ages = {})
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, positions);
    for (size_t i = 0; i < ages.size(); ++i)
        particles.agePercent[i] = ages[i];
    CameraSetup camera;
    // The sort fills its records up to a multiple of four, so 5 positions need 8 records; a buffer
    // of the bare count would be overrun.
    std::vector<ParticleSortEntry> records((positions.size() + 3) & ~size_t(3));
    SortParticles(camera.matrices.systemToCamera, camera.matrices.cameraToWorld, particles, mode, records.data());
    std::vector<uint32_t> order;
    for (const ParticleSortEntry& entry : records)
        order.push_back(entry.index);
    return order;
}

TEST(ParticleSortingTest, ByDistanceTheFarthestComesFirstAndParticlesBehindTheCameraLast)
{
    // z = -20 lies behind the camera at -10; z = -10 is level with it.
    const std::vector<Vector3f> positions = {{0, 0, 1}, {0, 0, 30}, {0, 0, -20}, {0, 0, 5}, {0, 0, -10}};
    // Seen from z = -10 the distances are 11, 40, behind, 15 and 0, which puts 1, 3 and 0 first.
    // The particle level with the camera and the one behind it may come in either order.
    const std::vector<uint32_t> order = SortedIndices(positions, kParticleSortByDistance);
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(order[0], 1u);
    EXPECT_EQ(order[1], 3u);
    EXPECT_EQ(order[2], 0u);
    EXPECT_TRUE((order[3] == 2u && order[4] == 4u) || (order[3] == 4u && order[4] == 2u));
    // The records up to the next multiple of 4 repeat the last.
    for (size_t i = 5; i < 8; ++i)
        EXPECT_EQ(order[i], order[4]);
}

TEST(ParticleSortingTest, ByRemainingLifeTheYoungestOrTheOldestComesFirst)
{
    const std::vector<Vector3f> positions(6, Vector3f::zero);
    const std::vector<float> ages = {10, 90, 50, 0, 70, 30};
    // Descending remaining life means ascending age: 0, 10, 30, 50, 70, 90 belong to particles 3,
    // 0, 5, 2, 4, 1. The last index also fills the two spare records, as 6 rounds up to 8.
    EXPECT_EQ(SortedIndices(positions, kParticleSortByRemainingLifeDescending, ages),
              (std::vector<uint32_t>{3, 0, 5, 2, 4, 1, 1, 1}));
    EXPECT_EQ(SortedIndices(positions, kParticleSortByRemainingLifeAscending, ages),
              (std::vector<uint32_t>{1, 4, 2, 5, 0, 3, 3, 3}));
    EXPECT_TRUE(SortedIndices({}, kParticleSortByDistance).empty());
}

TEST(ParticleSortingTest, LargeRangesSortByKeyBitsInBothDirections)
{
    std::mt19937 random(7);
    for (size_t count : {size_t(31), size_t(32), size_t(65), size_t(1000), size_t(5000)})
    {
        std::vector<ParticleSortEntry> records(count);
        // With 200 possible keys the larger counts must contain equal ones. Their order among
        // themselves isn't checked, which is why the comparison below allows equality. The fixed
        // seed makes a failure repeatable.
        for (size_t i = 0; i < count; ++i)
            records[i] = {uint32_t(i), float(random() % 200)};
        for (bool descending : {true, false})
        {
            std::vector<ParticleSortEntry> sorted = records;
            SortParticleEntries(sorted.data(), count, descending);
            for (size_t i = 1; i < count; ++i)
                EXPECT_TRUE(descending ? sorted[i - 1].key >= sorted[i].key : sorted[i - 1].key <= sorted[i].key) << count;
            std::vector<uint32_t> indices;
            for (const ParticleSortEntry& entry : sorted)
                indices.push_back(entry.index);
            // Sorted by index, the records must read 0 to count - 1, which finds a record lost as
            // well as one written twice.
            std::sort(indices.begin(), indices.end());
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(indices[i], i) << "every record stays";
        }
    }
}

// Quad indices and writers -------------------------------------------------------------------

TEST(ParticleGeometryJobTest, TheIndexJobWritesTwoTrianglesPerQuad)
{
    // The 0xFFFF filling makes an index that was not written stand out. Quad q uses vertices 4q to
    // 4q + 3, split along the diagonal from corner 0 to corner 2.
    std::vector<uint16_t> indices(24, 0xFFFF);
    WriteQuadIndices(indices.data(), 24);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    // Five indices are too few for a quad, so nothing is written, not even a first triangle.
    std::vector<uint16_t> few(5, 0xFFFF);
    WriteQuadIndices(few.data(), 5);
    EXPECT_EQ(few, std::vector<uint16_t>(5, 0xFFFF));
}

TEST(ParticleQuadWritersTest, BillboardsFaceTheViewWithTheirCornersAndColour)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {{1, 2, 0}});
    CameraSetup camera;
    const std::vector<ParticleStandardVertex> vertices = WriteQuads(camera, particles);
    ASSERT_EQ(vertices.size(), 16u) << "one particle pads to a group of four";
    // Size 1 puts the corners half a unit from the centre (1, 2). They run clockwise from the top
    // left, and the texture's v is 1 along the top edge.
    ExpectNear(vertices[0].position, {0.5f, 2.5f, 0});
    ExpectNear(vertices[1].position, {1.5f, 2.5f, 0});
    ExpectNear(vertices[2].position, {1.5f, 1.5f, 0});
    ExpectNear(vertices[3].position, {0.5f, 1.5f, 0});
    EXPECT_EQ(vertices[0].uv[0], 0.0f);
    EXPECT_EQ(vertices[0].uv[1], 1.0f);
    EXPECT_EQ(vertices[2].uv[0], 1.0f);
    EXPECT_EQ(vertices[2].uv[1], 0.0f);
    EXPECT_EQ(vertices[1].color.r, 255);
    EXPECT_EQ(vertices[1].color.g, 128);
    // The padding repeats the last particle.
    ExpectNear(vertices[12].position, vertices[0].position);
}

TEST(ParticleQuadWritersTest, ASheetsFrameValuesPickTheirTilesLeftToRightFromTheTop)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    CameraSetup camera;
    // Four by four tiles, with channel 0 set in the mask from bit 24. A value picks frame
    // floor(value * 16): 0.01 gives 0, 6.5 / 16 gives 6 and 0.9999 gives 15, while 1 would give 16
    // and is held at 15.
    camera.matrices.flags = 4u | (4u << 12) | (1u << 24) | kParticleFlagFrames;
    // Frames 0, 6 (column 2, row 1), 15 and, from a value of 1, held at the last.
    const std::vector<ParticleStandardVertex> vertices = WriteQuads(camera, particles, {0.01f, 6.5f / 16.0f, 0.9999f, 1.0f});
    struct Case
    {
        size_t particle;
        float u0, v0, u2, v2;
    };
    // Corner 0 is the top left and corner 2 the bottom right, so these two fix the tile. Frame 6
    // runs in u from 2 / 4 to 3 / 4 and in v from 1 - 1 / 4 down to 1 - 2 / 4.
    const Case cases[] = {{0, 0.0f, 1.0f, 0.25f, 0.75f}, {1, 0.5f, 0.75f, 0.75f, 0.5f}, {2, 0.75f, 0.25f, 1.0f, 0.0f},
                          {3, 0.75f, 0.25f, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.particle);
        const ParticleStandardVertex* quad = &vertices[4 * c.particle];
        EXPECT_FLOAT_EQ(quad[0].uv[0], c.u0);
        EXPECT_FLOAT_EQ(quad[0].uv[1], c.v0);
        EXPECT_FLOAT_EQ(quad[2].uv[0], c.u2);
        EXPECT_FLOAT_EQ(quad[2].uv[1], c.v2);
    }
    // A share of 1 mirrors every frame both ways; 0 none.
    camera.matrices.flags |= kParticleFlagFlips;
    // Index 0 of the shares mirrors along u and index 1 along v. For frame 6, corner 0 moves from
    // u 0.5 to 0.75 first, and from v 0.75 to 0.5 once the second share is set too.
    camera.matrices.flipShares[0] = 1.0f;
    const std::vector<ParticleStandardVertex> flipped = WriteQuads(camera, particles, {0.01f, 6.5f / 16.0f, 0.9999f, 1.0f});
    EXPECT_FLOAT_EQ(flipped[4].uv[0], 0.75f) << "corner 0 takes the frame's right edge";
    EXPECT_FLOAT_EQ(flipped[4].uv[1], 0.75f);
    camera.matrices.flipShares[1] = 1.0f;
    const std::vector<ParticleStandardVertex> both = WriteQuads(camera, particles, {0.01f, 6.5f / 16.0f, 0.9999f, 1.0f});
    EXPECT_FLOAT_EQ(both[4].uv[0], 0.75f);
    EXPECT_FLOAT_EQ(both[4].uv[1], 0.5f);

    // Sprite mode: the frame's rectangle, and the billboard sized by its ratios.
    const SpriteFrameData sprites[2] = {{0, 0, 0.25f, 0.5f, 0, 0, 1, 2}, {0.25f, 0, 0.75f, 0.25f, 0, 0, 2, 1}};
    // Assigning the flags afresh also drops the flip bit, so the shares of 1 left from above no
    // longer mirror anything.
    camera.matrices.flags = 1u | (1u << 12) | (1u << 24) | kParticleFlagFrames;
    camera.matrices.spriteFrames = sprites;
    camera.matrices.spriteFrameCount = 2;
    // With two sprites 0.75 * 2 = 1.5 picks sprite 1, and 0.25 * 2 = 0.5 picks sprite 0.
    const std::vector<ParticleStandardVertex> sprite = WriteQuads(camera, particles, {0.75f, 0.25f, 0.75f, 0.75f});
    EXPECT_FLOAT_EQ(sprite[0].uv[0], 0.25f);
    EXPECT_FLOAT_EQ(sprite[0].uv[1], 0.25f);
    EXPECT_FLOAT_EQ(sprite[2].uv[0], 0.75f);
    EXPECT_FLOAT_EQ(sprite[2].uv[1], 0.0f);
    // The last two numbers of a sprite's data are its width and height ratios. Sprite 1 has 2 and
    // 1, so a particle of size 1 reaches 1 to either side and 0.5 up and down.
    ExpectNear(sprite[0].position, {-1.0f, 0.5f, 0});
    ExpectNear(sprite[2].position, {1.0f, -0.5f, 0});
    // The second particle shows the first frame: twice as tall as wide.
    ExpectNear(sprite[4].position, {0.5f, 1.0f, 0});
    camera.matrices.spriteFrames = nullptr;
    camera.matrices.spriteFrameCount = 0;

    // Without channel 0 in the mask the quads keep the whole texture.
    camera.matrices.flags = 4u | (4u << 12) | (2u << 24) | kParticleFlagFrames;
    const std::vector<ParticleStandardVertex> unmasked = WriteQuads(camera, particles, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(unmasked[4].uv[0], 0.0f);
    EXPECT_EQ(unmasked[4].uv[1], 1.0f);
}

TEST(ParticleQuadWritersTest, DeadParticlesCollapseAndTheMaximumSizeHoldsOnScreen)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {{0, 0, 0}, {3, 0, 0}});
    // An age of 100 percent means dead: the quad is still written, with its four corners on one
    // point, so the later quads keep their places in the buffer.
    particles.agePercent[0] = 100.0f;
    // The size of 20 is cut to 0.5 * 10 = 5, which puts corner 1, checked as vertex 5, 2.5 from
    // the centre on both axes.
    particles.startSize.x[1] = 20.0f;
    particles.FillGroupTail();
    CameraSetup camera;
    const std::vector<ParticleStandardVertex> vertices = WriteQuads(camera, particles);
    for (int c = 0; c < 4; ++c)
        ExpectNear(vertices[size_t(c)].position, Vector3f::zero);
    // Half of m_MaxParticleSize (0.5) of the 10-unit view.
    EXPECT_NEAR(vertices[5].position.x - 3.0f, 2.5f, 1e-4f);
    EXPECT_NEAR(vertices[5].position.y, 2.5f, 1e-4f);
}

// View billboards with 2D rotation go four at a time; with 3D rotation (here
// about z only) one at a time. Both must write the same quads.
TEST(ParticleQuadWritersTest, TheFourWideBillboardsMatchTheOneAtATimeWriter)
{
    struct Case
    {
        const char* name;
        float angle;
        Vector3f pivot;
        float normalWeight;
        bool sheet, sorted, clamped;
    };
    const Case cases[] = {
        {"plain", 0.0f, Vector3f::zero, 0.0f, false, false, false},
        {"rotated", 0.7f, Vector3f::zero, 0.0f, false, false, false},
        {"pivoted", 0.0f, Vector3f(0.5f, -0.25f, 0.2f), 0.0f, false, false, false},
        {"weighted normals", -1.3f, Vector3f::zero, 0.7f, false, false, false},
        {"sheet frames", 0.3f, Vector3f::zero, 0.5f, true, false, false},
        {"sorted", 2.0f, Vector3f(0.1f, 0.2f, 0.0f), 0.3f, false, true, false},
        {"clamped", 0.0f, Vector3f::zero, 0.0f, false, false, true},
    };
    const std::vector<Vector3f> positions = {{0, 0, 1}, {1, 2, 3}, {-2, 1, 0}, {3, -1, 2}, {0.5f, 0.5f, 5}, {-1, -1, 1}};
    const std::vector<float> frames = {0.01f, 0.3f, 0.5f, 0.7f, 0.9f, 0.2f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each row, since the 3D rotation enabled further down would otherwise stay
        // on and the first pass would no longer use the four-wide writer.
        ParticleArrays particles(kMemTempAlloc);
        FillParticles(particles, positions);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            particles.rotation.z[i] = c.angle * float(i + 1);
            // The clamped sizes run 4, 6, 8, 10, 12, 14 against the limit of 5, so the first group
            // of four mixes capped and uncapped particles.
            particles.startSize.x[i] = c.clamped ? 4.0f + float(i) * 2.0f : 0.5f + 0.25f * float(i);
        }
        particles.FillGroupTail();
        CameraSetup camera;
        camera.settings.pivot = c.pivot;
        camera.matrices.normalWeight = c.normalWeight;
        camera.matrices.bendVector = Vector3f(0.0f, 0.3f, -1.0f);
        camera.settings.sortMode = c.sorted ? 1 : 0;
        if (c.sheet)
            camera.matrices.flags = 4u | (4u << 12) | (1u << 24) | kParticleFlagFrames;
        const std::vector<float> sheet = c.sheet ? frames : std::vector<float>();
        const std::vector<ParticleStandardVertex> fourWide = WriteQuads(camera, particles, sheet);
        // This call is what moves the second pass to the one-at-a-time writer. The x and y angles
        // are set to zero so that the z angle from above remains the whole rotation, and the tail
        // is filled again to cover the new arrays.
        particles.Enable3DRotation();
        for (size_t i = 0; i < positions.size(); ++i)
        {
            particles.rotation.x[i] = 0.0f;
            particles.rotation.y[i] = 0.0f;
        }
        particles.FillGroupTail();
        const std::vector<ParticleStandardVertex> single = WriteQuads(camera, particles, sheet);
        ASSERT_EQ(fourWide.size(), single.size());
        // The six real particles are compared; the two that pad the second group get no frame
        // value from this test and are left out.
        for (size_t v = 0; v < 4 * positions.size(); ++v)
        {
            SCOPED_TRACE(v);
            ExpectNear(fourWide[v].position, single[v].position);
            ExpectNear(fourWide[v].normal, single[v].normal);
            EXPECT_EQ(fourWide[v].color.r, single[v].color.r);
            EXPECT_FLOAT_EQ(fourWide[v].uv[0], single[v].uv[0]);
            EXPECT_FLOAT_EQ(fourWide[v].uv[1], single[v].uv[1]);
        }
    }
}

TEST(ParticleQuadWritersTest, AStretchedParticleWithoutVelocityIsAZeroWidthStrip)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {{1, 0, 0}, {0, 0, 0}});
    particles.velocity.Set(1, Vector3f(2, 0, 0));
    particles.FillGroupTail();
    CameraSetup camera(kParticleRenderModeStretch);
    const std::vector<ParticleStandardVertex> vertices = WriteQuads(camera, particles);
    for (int c = 0; c < 4; ++c)
        ExpectNear(vertices[size_t(c)].position, Vector3f(1, 0, 0));
    // Head at the particle, tail two units (length scale x size) behind it, one unit wide.
    ExpectNear(vertices[4].position, {0, -0.5f, 0});
    // The corner order differs from a billboard's: 0 and 3 are at the head, 1 and 2 at the tail.
    ExpectNear(vertices[5].position, {-2, -0.5f, 0});
    ExpectNear(vertices[6].position, {-2, 0.5f, 0});
    ExpectNear(vertices[7].position, {0, 0.5f, 0});
}

TEST(ParticleQuadWritersTest, CustomStreamsCarryTheParticleValuesAfterTheColour)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {{4, 5, 6}});
    particles.agePercent[0] = 25.0f;
    particles.FillGroupTail();
    CameraSetup camera;
    camera.settings.streams.useCustomVertexStreams = true;
    const uint8_t kinds[] = {0, 3, 21, 10, 11};
    camera.settings.streams.SetSerialized(kinds, sizeof(kinds));
    BuildParticleVertexLayout(camera.settings.streams, nullptr, false);
    // 12 position + 4 colour + 4 age + 12 centre + 4 corner index = 36 bytes, or 9 floats a
    // vertex. The standard vertex type of WriteQuads doesn't fit this layout, so its steps are
    // repeated here over plain floats.
    ASSERT_EQ(camera.settings.streams.vertexStride, 36);
    ParticleRenderTempArrays temp;
    temp.Allocate(1, false, false);
    PrepareParticleSystemGeometry(particles, temp, camera.matrices, camera.settings);
    std::vector<float> vertices(16 * 9);
    const MeshParticleBudget noMeshes;
    WriteParticleQuads({camera.matrices, camera.settings, particles, temp, noMeshes}, reinterpret_cast<uint8_t*>(vertices.data()));
    temp.Free();
    // Vertex 2: position, colour, age, centre, corner index.
    const float* vertex = vertices.data() + 2 * 9;
    // Index 3 holds the packed colour, so the values begin at 4. The age arrives as a fraction, 25
    // percent as 0.25, and the corner index as a float.
    EXPECT_FLOAT_EQ(vertex[4], 0.25f);
    EXPECT_FLOAT_EQ(vertex[5], 4.0f);
    EXPECT_FLOAT_EQ(vertex[6], 5.0f);
    EXPECT_FLOAT_EQ(vertex[7], 6.0f);
    EXPECT_FLOAT_EQ(vertex[8], 2.0f);
}

// Meshes --------------------------------------------------------------------------------------

// Meshes and renderers on the recording device.
class ParticleMeshTest : public testing::Test
{
protected:
    ParticleMeshTest()
    {
        StartGameObjectClasses();
        GetEngineMessageHandler().BuildSupportTable();
        SetGfxDevice(&m_Device);
    }
    ~ParticleMeshTest() override
    {
        // The objects are destroyed in list order while the recording device is still set. The
        // index capability is global and some tests turn it off, so the value saved at
        // construction is put back for whatever runs next.
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        GetGraphicsCaps().has32BitIndices = m_Had32BitIndices;
        SetGfxDevice(nullptr);
    }
    // A mesh of `vertices` vertices in a triangle list of one (or two) sub-meshes.
    Mesh& MakeMesh(uint32_t vertices, uint32_t subMeshes = 1)
    {
        auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        std::vector<Vector3f> positions(vertices);
        for (uint32_t v = 0; v < vertices; ++v)
            positions[v] = Vector3f(float(v % 3), float(v % 2), 0.0f);
        mesh->SetVertices(positions.data(), vertices);
        std::vector<uint16_t> indices;
        // Whole triangles go in: 24 vertices give 24 indices, while 100 give 99 and leave the last
        // vertex unused.
        for (uint32_t t = 0; t + 2 < vertices; t += 3)
            indices.insert(indices.end(), {uint16_t(t), uint16_t(t + 1), uint16_t(t + 2)});
        mesh->SetSubMeshCount(subMeshes, false);
        for (uint32_t s = 0; s < subMeshes; ++s)
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), s, kPrimitiveTriangles, kMeshIndicesSource16Bit);
        return *mesh;
    }
    ParticleSystemRenderer& MakeRenderer()
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(Object::ProduceObject(
            ParticleSystemRenderer::s_ClassTypeRecord, &ParticleSystemRenderer::s_ClassTypeRecord, 0, kMemBaseObject,
            kCreateObjectDefault));
        // Put in front so that the destructor frees the renderers before the meshes and textures
        // they refer to.
        m_Objects.insert(m_Objects.begin(), renderer);
        return *renderer;
    }

    // Declared before the device, which is built around this log: members are constructed in the
    // order of declaration and destroyed in reverse, so the log outlives its user.
    std::vector<std::string> m_DeviceLog;
    RecordingGfxDevice m_Device{m_DeviceLog};
    bool m_Had32BitIndices = GetGraphicsCaps().has32BitIndices;
    std::vector<Object*> m_Objects;
};

class ParticleSheetSpritesTest : public ParticleMeshTest
{
protected:
    Texture2D& MakeTexture(int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord,
                                                                      0, kMemTexture, kCreateObjectDefault));
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        return *texture;
    }
    Sprite& MakeSprite(Texture2D& texture, const Rectf& rect)
    {
        auto* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(sprite);
        // The texture and rectangle are written straight into the render data, from which
        // UpdateSpriteData works out the frame. The rectangle is x, y, width and height in pixels.
        sprite->GetRenderData().texture = PPtr<Texture2D>(&texture);
        sprite->GetRenderData().textureRect = rect;
        sprite->SetPivot(Vector2f(0.5f, 0.5f));
        return *sprite;
    }
    static void SetSprites(UVModule& module, std::initializer_list<Object*> objects)
    {
        module.sprites.clear();
        for (Object* object : objects)
            module.sprites.push_back(SpriteData{PPtr<Object>(object)});
    }
    static int32_t MainTexture(const Renderer& renderer)
    {
        // -1 stands for a renderer without a property block as well as for a block without
        // _MainTex.
        const ShaderPropertySheet* sheet = renderer.GetPropertyBlock();
        if (sheet == nullptr)
            return -1;
        const int offset = sheet->FindPropertyOffset(FastPropertyName::GetID("_MainTex"));
        return offset < 0 ? -1 : sheet->GetTextureEntry(offset).textureID;
    }
};

TEST_F(ParticleSheetSpritesTest, UsableSpritesBecomeFramesAndLendTheRendererTheirTexture)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    Texture2D& texture = MakeTexture(128, 128);
    Sprite& a = MakeSprite(texture, Rectf(0, 0, 32, 64));
    Sprite& b = MakeSprite(texture, Rectf(32, 0, 64, 32));
    UVModule module;
    module.SetEnabled(true);
    module.mode = kUVModuleSprites;
    // The null entry and the texture, which is no sprite, make no frames, so four entries give
    // two. On the 128 pixel texture b covers u from 32 / 128 = 0.25 to 96 / 128 = 0.75 and v up to
    // 32 / 128 = 0.25.
    SetSprites(module, {nullptr, &texture, &a, &b});
    module.UpdateSpriteData(renderer);
    ASSERT_EQ(module.spriteFrames.size(), 2u);
    const float expected[2][8] = {{0, 0, 0.25f, 0.5f, 0, 0, 1, 2}, {0.25f, 0, 0.75f, 0.25f, 0, 0, 2, 1}};
    // The comparison is bytewise, so a zero must be a plain +0 and a frame must begin with eight
    // floats in this order.
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ(0, std::memcmp(&module.spriteFrames[k], expected[k], sizeof(expected[k]))) << k;
    EXPECT_EQ(MainTexture(renderer), texture.GetTextureID());
    EXPECT_TRUE(module.rendererPropertiesSet);

    // Sprites on two textures all show the first.
    Texture2D& other = MakeTexture(64, 64);
    Sprite& c = MakeSprite(other, Rectf(0, 0, 16, 16));
    SetSprites(module, {&a, &c});
    module.UpdateSpriteData(renderer);
    ASSERT_EQ(module.spriteFrames.size(), 2u);
    // The sprite on the other texture keeps its place, so frame numbers don't shift, but it shows
    // the rectangle of a.
    EXPECT_EQ(0, std::memcmp(&module.spriteFrames[1], expected[0], sizeof(expected[0])));

    // Back in grid mode the renderer's own properties go, whoever put them there.
    renderer.GetOrCreatePropertyBlock().SetFloat(FastPropertyName::GetID("_Other"), 0, 1.0f);
    // The extra property set above did not come from the module; that it goes as well shows that
    // the whole block is dropped and not just the texture.
    module.mode = kUVModuleGrid;
    module.UpdateSpriteData(renderer);
    EXPECT_EQ(renderer.GetPropertyBlock(), nullptr);
    EXPECT_FALSE(module.rendererPropertiesSet);

    // Only empty entries: one empty frame of size ratio 1 and no texture.
    module.mode = kUVModuleSprites;
    SetSprites(module, {nullptr, nullptr});
    module.UpdateSpriteData(renderer);
    ASSERT_EQ(module.spriteFrames.size(), 1u);
    const float empty[8] = {0, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(0, std::memcmp(&module.spriteFrames[0], empty, sizeof(empty)));
    EXPECT_EQ(MainTexture(renderer), -1);
}

TEST_F(ParticleMeshTest, TheCacheSkipsEmptySlotsAndMeshesOfSeveralSubMeshesSilently)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    Mesh& single = MakeMesh(6);
    Mesh& twoParts = MakeMesh(6, 2);
    // Slot 0 is left empty. The cache is packed, so the mesh from slot 2 becomes cached mesh 0,
    // and a cache index must not be taken for a slot index.
    renderer.SetMeshReference(1, PPtr<Mesh>(&twoParts));
    renderer.SetMeshReference(2, PPtr<Mesh>(&single));
    LogCapture log;
    renderer.RebuildMeshCache();
    EXPECT_EQ(renderer.GetCachedMesh(0), &single);
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_GT(renderer.GetLargestMeshExtent(), 0.0f);
}

TEST_F(ParticleMeshTest, TheBudgetStopsBeforeTheSixteenBitLimitAndSaysHowFarItWent)
{
    GetGraphicsCaps().has32BitIndices = false;
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, PPtr<Mesh>(&MakeMesh(100)));
    renderer.RebuildMeshCache();
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, std::vector<Vector3f>(1000, Vector3f::zero));
    MeshParticleBudget budget;
    LogCapture log;
    // 100 vertices for 1000 particles make 100000. Without 32-bit indices whole meshes are counted
    // up to the limit of 65535: 655 particles and 65500 vertices, as one more would reach 65600.
    EXPECT_TRUE(ComputeMeshParticleBudget(renderer, budget, particles, false));
    EXPECT_EQ(budget.meshCount, 1);
    EXPECT_EQ(budget.vertexTotal, 65500u);
    EXPECT_EQ(budget.indexFormat, 0);
    EXPECT_TRUE(log.HasMessage("Mesh particle system has too many vertices - some particles will be ignored (100000 exceeds limit of 65535)"));
    // The budget holds a reference on the mesh's shared data, which whoever asked for the budget
    // has to release.
    budget.entries[0].sharedData->Release();
}

TEST_F(ParticleMeshTest, TheWriterDrawsWholeMeshesUpToTheLimitWithShiftedIndices)
{
    GetGraphicsCaps().has32BitIndices = false;
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, PPtr<Mesh>(&MakeMesh(24)));
    renderer.RebuildMeshCache();
    ParticleArrays particles(kMemTempAlloc);
    std::vector<Vector3f> positions(3000);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = Vector3f(float(i), 0, 0);
    FillParticles(particles, positions);
    particles.EnableAxisOfRotation();
    MeshParticleBudget budget;
    ASSERT_TRUE(ComputeMeshParticleBudget(renderer, budget, particles, false));
    // 65535 / 24 leaves 2730 whole meshes, so 270 of the 3000 particles aren't drawn. The mesh has
    // as many indices as vertices, hence the equal totals.
    EXPECT_EQ(budget.vertexTotal, 2730u * 24u);
    EXPECT_EQ(budget.indexTotal, 2730u * 24u);

    CameraSetup camera(kParticleRenderModeMesh);
    // World alignment without rotation keeps the mesh's own axes, so its vertex 0 at the origin
    // lands exactly on the particle.
    camera.settings.renderAlignment = kParticleAlignWorld;
    // The renderer builds the layout for mesh mode and the settings copy it; the buffer size and
    // the offsets read below depend on that stride.
    renderer.SetRenderMode(kParticleRenderModeMesh);
    renderer.BuildVertexLayout();
    camera.settings.streams = renderer.GetStreams();
    const uint32_t stride = camera.settings.streams.vertexStride;
    ParticleRenderTempArrays temp;
    temp.Allocate(particles.GetCount(), false, false);
    PrepareParticleSystemGeometry(particles, temp, camera.matrices, camera.settings);
    std::vector<uint8_t> vertices(size_t(budget.vertexTotal) * stride);
    std::vector<uint16_t> indices(budget.indexTotal);
    WriteMeshParticles({camera.matrices, camera.settings, particles, temp, budget}, vertices.data(),
                       reinterpret_cast<uint8_t*>(indices.data()));
    temp.Free();
    // Particle 1's first vertex: the mesh's vertex 0 at the particle's position, its indices shifted by 24.
    Vector3f first;
    // Copied out as bytes because the stride is known only at run time, which leaves no vertex
    // type to cast to. Mesh 1 begins after the 24 vertices of mesh 0.
    std::memcpy(&first, vertices.data() + 24 * stride, 12);
    ExpectNear(first, Vector3f(1, 0, 0));
    EXPECT_EQ(indices[24], 24);
    EXPECT_EQ(indices.back(), 2729 * 24 + 23);
    // White mesh colour (absent) leaves the particle colour.
    EXPECT_EQ(vertices[12], 255);
    EXPECT_EQ(vertices[13], 128);
    budget.entries[0].sharedData->Release();
}

TEST(ParticleMeshChoiceTest, IndicesCopyBetweenWidthsAndTheChoiceFollowsTheSeed)
{
    const uint32_t source32[] = {0, 1, 2, 2, 1, 3};
    uint16_t narrow[6];
    // Adds the base vertex 10 to each index and returns the position behind the last one written,
    // where a further copy can go on.
    EXPECT_EQ(CopyMeshIndices(narrow, source32, 6, 10), narrow + 6);
    EXPECT_EQ(std::vector<uint16_t>(narrow, narrow + 6), (std::vector<uint16_t>{10, 11, 12, 12, 11, 13}));
    const uint16_t source16[] = {65535, 0, 1};
    uint32_t wide[3];
    // The sum is taken at 32 bits: 65535 + 1 gives 65536 and doesn't wrap to 0.
    CopyMeshIndices(wide, source16, 3, 1);
    EXPECT_EQ(wide[0], 65536u);
    // Both ends of the seed range are included; the largest seed must not give an index equal to
    // the count.
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(ChooseParticleMesh(seed, 1), 0);
        const int chosen = ChooseParticleMesh(seed, 3);
        EXPECT_GE(chosen, 0);
        EXPECT_LT(chosen, 3);
        EXPECT_EQ(ChooseParticleMesh(seed, 3), chosen) << "the same in every frame";
    }
}

// The renderer's settings and stored form ------------------------------------------------------

TEST_F(ParticleMeshTest, LoadingClampsTheSizesAndTheNormalDirection)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMinParticleSize(-1.0f);
    renderer.SetMaxParticleSize(-2.0f);
    renderer.SetNormalDirection(1.5f);
    // CheckConsistency does the clamping: sizes below 0 become 0 and the normal direction is cut
    // to 1. When the maximum lies under the minimum, as in the second half, the maximum moves: 0.1
    // goes up to 0.3.
    renderer.CheckConsistency();
    EXPECT_EQ(renderer.GetMinParticleSize(), 0.0f);
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.0f);
    EXPECT_EQ(renderer.GetNormalDirection(), 1.0f);
    renderer.SetMinParticleSize(0.3f);
    renderer.SetMaxParticleSize(0.1f);
    renderer.CheckConsistency();
    EXPECT_FLOAT_EQ(renderer.GetMaxParticleSize(), 0.3f);
}

TEST_F(ParticleMeshTest, TheStoredFormRoundTripsAndOlderVersionsAreUpgraded)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetRenderMode(kParticleRenderModeStretch);
    renderer.SetSortMode(kParticleSortByDistance);
    renderer.SetPivot(Vector3f(2, 0, 0));
    renderer.GetStreams().useCustomVertexStreams = true;
    const uint8_t kinds[] = {0, 3, 4, 21};
    renderer.GetStreams().SetSerialized(kinds, sizeof(kinds));
    StoredForm stored = StoreObject(renderer);
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting ? "converting read" : "stream read");
        ParticleSystemRenderer& loaded = MakeRenderer();
        if (converting)
            ConvertingReadObject(stored, loaded);
        else
            EXPECT_EQ(StreamReadObject(stored, loaded), stored.bytes.size());
        // Storing the loaded renderer again compares all stored bytes at once, and with them
        // fields this test has no getter for. The four-iterator form of equal also fails on a
        // different length.
        const StoredForm again = StoreObject(loaded);
        EXPECT_TRUE(std::equal(stored.bytes.begin(), stored.bytes.end(), again.bytes.begin(), again.bytes.end()));
        EXPECT_EQ(loaded.GetStreams().GetSerializedCount(), 4u);
        EXPECT_EQ(loaded.GetStreams().layoutHash, 0u);
    }
    // Version 3 in stretch mode halves the pivot; in mesh mode it aligns to the system.
    stored.tree.GetNode(stored.tree.Root()).version = 3;
    // The version was changed in the type tree alone and the bytes stayed as they were. The
    // converting read goes by that number and applies the old meaning, so the stored pivot of 2
    // arrives as 1.
    ParticleSystemRenderer& stretched = MakeRenderer();
    ConvertingReadObject(stored, stretched);
    EXPECT_FLOAT_EQ(stretched.GetPivot().x, 1.0f);
    renderer.SetRenderMode(kParticleRenderModeMesh);
    StoredForm meshForm = StoreObject(renderer);
    meshForm.tree.GetNode(meshForm.tree.Root()).version = 3;
    ParticleSystemRenderer& meshRenderer = MakeRenderer();
    ConvertingReadObject(meshForm, meshRenderer);
    EXPECT_EQ(meshRenderer.GetRenderAlignment(), kParticleAlignLocal);
}
}

// Trails ----------------------------------------------------------------------------------------

namespace
{
// The vertex as the trail writers lay it out: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. The tests cast such vertices to raw bytes, so the assertion below has to catch a
// stride that no longer fits.
struct TrailVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(TrailVertex) == kTrailVertexStride);

// The ribbons of the particles seen by a camera at z = -10 looking along +z.
std::vector<TrailVertex> WriteRibbons(const ParticleTrailSettings& settings, const ParticleArrays& particles)
{
    CameraSetup camera;
    TrailGeometryJobData job{&settings, &particles, false, false, camera.matrices.view, camera.matrices.cameraToWorld,
                             Matrix4x4f::identity, Vector3f::one};
    const uint32_t count = GetRibbonTrailVertexCount(settings, particles.GetCount());
    std::vector<TrailVertex> vertices(count);
    WriteRibbonTrails(job, reinterpret_cast<uint8_t*>(vertices.data()), count);
    return vertices;
}
}

TEST(ParticleTrailTest, RibbonsJoinTheParticlesOldestFirstAndKeepTheirStripsApart)
{
    ParticleArrays particles(kMemTempAlloc);
    std::vector<Vector3f> positions;
    for (int i = 0; i < 10; ++i)
        positions.emplace_back(float(i), 0.0f, 0.0f);
    FillParticles(particles, positions);
    // Particle i is the oldest when i is 0: ages fall along x.
    for (size_t i = 0; i < 10; ++i)
        particles.agePercent[i] = 90.0f - float(i) * 5.0f;
    ParticleTrailSettings settings;
    // The particles are dealt to the ribbons in turn, which gives 4 + 3 + 3 points. A strip takes
    // two vertices a point and two more for its doubled ends, so 10 + 8 + 8 = 26.
    settings.ribbonCount = 3;
    settings.inheritParticleColor = false;
    const std::vector<TrailVertex> vertices = WriteRibbons(settings, particles);
    ASSERT_EQ(vertices.size(), 26u);
    // Ribbon 0 takes particles 0, 3, 6, 9: ten vertices, the first and last repeated.
    ExpectNear(vertices[0].position, vertices[1].position);
    for (int point = 0; point < 4; ++point)
    {
        SCOPED_TRACE(point);
        const float x = float(3 * point);
        // Size 1: half a unit either side of the point, across the strip.
        ExpectNear(vertices[size_t(1 + 2 * point)].position, {x, 0.5f, 0.0f});
        ExpectNear(vertices[size_t(2 + 2 * point)].position, {x, -0.5f, 0.0f});
        EXPECT_FLOAT_EQ(vertices[size_t(1 + 2 * point)].u, float(point) / 3.0f);
        EXPECT_EQ(vertices[size_t(1 + 2 * point)].v, 1.0f);
        EXPECT_EQ(vertices[size_t(2 + 2 * point)].v, 0.0f);
    }
    // Doubled ends make triangles without area, so one strip can follow another in the same buffer
    // with nothing visible drawn between them.
    ExpectNear(vertices[9].position, vertices[8].position);
    // Ribbons 1 and 2: particles 1, 4, 7 and 2, 5, 8, eight vertices each.
    ExpectNear(vertices[11].position, {1.0f, 0.5f, 0.0f});
    // Ribbon 1 starts at vertex 10 and ribbon 2 at 18. The first vertex of a ribbon is the doubled
    // one, so 11 and 19 are checked.
    ExpectNear(vertices[19].position, {2.0f, 0.5f, 0.0f});
    EXPECT_EQ(vertices[11].color.r, 255);
}

TEST(ParticleTrailTest, ARibbonOfOnePointWritesZerosAndSplitRibbonsZeroTheRest)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    particles.EnableRibbonGroup();
    for (size_t i = 0; i < 4; ++i)
    {
        particles.agePercent[i] = 40.0f - float(i) * 10.0f;
        // Two groups of two, with ages 40 and 30 in group 1 and 20 and 10 in group 2. Group 2
        // comes out first, and inside a group the older particle leads.
        particles.ribbonGroup[i] = i < 2 ? 1u : 2u;
    }
    ParticleTrailSettings settings;
    settings.splitSubEmitterRibbons = true;
    const std::vector<TrailVertex> vertices = WriteRibbons(settings, particles);
    // Reserved 2 x 2 x (4 + 1); two strips of two points, 6 vertices each, then zeros.
    ASSERT_EQ(vertices.size(), 20u);
    ExpectNear(vertices[1].position, {2.0f, 0.5f, 0.0f});
    ExpectNear(vertices[7].position, {0.0f, 0.5f, 0.0f});
    for (size_t i = 12; i < 20; ++i)
        ExpectNear(vertices[i].position, Vector3f::zero);

    ParticleArrays single(kMemTempAlloc);
    // A position away from the origin tells written zeros from a strip collapsed onto the
    // particle. One point reserves 2 x 1 + 2 = 4 vertices.
    FillParticles(single, {{5, 5, 0}});
    const std::vector<TrailVertex> lone = WriteRibbons(ParticleTrailSettings(), single);
    ASSERT_EQ(lone.size(), 4u);
    for (const TrailVertex& vertex : lone)
        ExpectNear(vertex.position, Vector3f::zero);
}

TEST(ParticleTrailTest, EachParticlesTrailRunsFromItsPositionBackThroughItsRecordedPoints)
{
    ParticleArrays particles(kMemTempAlloc);
    FillParticles(particles, {Vector3f(3.0f, 0.0f, 0.0f), Vector3f(0.0f, 5.0f, 0.0f)});
    particles.SetUsesTrailHistory(true);
    // Particle 0 recorded (0, 0, 0), (1, 0, 0), (2, 0, 0); particle 1 nothing.
    for (uint32_t k = 0; k < 3; ++k)
    {
        float* point = particles.TrailPoint(0, k);
        point[0] = float(k);
        point[1] = point[2] = point[3] = 0.0f;
    }
    // Count, oldest and newest describe the recorded points together: three points in slots 0 to
    // 2, with the newest included. They have to agree with the points written above.
    particles.trailCount[0] = 3;
    particles.trailOldest[0] = 0;
    particles.trailNewest[0] = 2;
    ParticleTrailSettings settings;
    settings.mode = kParticleTrailModePerParticle;
    settings.inheritParticleColor = false;
    settings.sizeAffectsWidth = false;
    const uint32_t count = GetTrailVertexCount(settings, particles);
    // The particle's present position joins its three recorded points. Particle 1 has no history,
    // so it adds no vertices.
    ASSERT_EQ(count, 10u) << "2 x 4 points + 2";
    CameraSetup camera;
    TrailGeometryJobData job{&settings, &particles, false, false, camera.matrices.view, camera.matrices.cameraToWorld,
                             Matrix4x4f::identity, Vector3f::one};
    std::vector<TrailVertex> vertices(count);
    WriteTrails(job, reinterpret_cast<uint8_t*>(vertices.data()), count);
    // Head (3, 0) first, then the points newest first; each point's two vertices straddle it by half the width.
    ExpectNear(vertices[0].position, vertices[1].position);
    ExpectNear(vertices[8].position, vertices[9].position);
    for (int point = 0; point < 4; ++point)
    {
        const Vector3f middle = (vertices[1 + 2 * point].position + vertices[2 + 2 * point].position) * 0.5f;
        // The middle and the distance are compared and not the two vertices themselves, so the
        // test leaves open which side of the trail comes first.
        ExpectNear(middle, Vector3f(float(3 - point), 0.0f, 0.0f));
        EXPECT_NEAR(Magnitude(vertices[1 + 2 * point].position - vertices[2 + 2 * point].position), 1.0f, 1e-4f);
    }
}
