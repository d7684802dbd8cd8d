/*
 * Checks how a sprite is cut into nine regions, how each region is tiled, and the mesh that comes
 * out. The layout and tile-count tests call the computing functions directly with plain numbers.
 * The fixture tests go through Build, which runs the whole builder on a copy of the sprite's
 * render data, waits for the job and copies the vertices and indices out. SetSprite keeps the
 * sprite mapped onto the whole 300 x 300 texture whatever its pixel size, so the expected texture
 * coordinates are plain fractions of the sprite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/2D/Common/SlicedSpriteMesh.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A copy in plain vectors, so that a test can look at the mesh after the shared data's reference
// is released.
struct MeshContents
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
    std::vector<SubMesh> subMeshes;
};

class SlicedSpriteMeshTest : public testing::Test
{
protected:
    SlicedSpriteMeshTest()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord,
                                                                  &Texture2D::s_ClassTypeRecord, 0, kMemTexture,
                                                                  kCreateObjectDefault));
        EXPECT_TRUE(m_Texture->InitTexture(300, 300, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        m_Sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        // 3 x 3 units over the whole texture: u runs from 0 to 1 across the sprite.
        SetSprite(Vector2f(300.0f, 300.0f), Vector4f(100.0f, 100.0f, 100.0f, 100.0f));
        m_Sprite->GetRenderData().texture = PPtr<Texture2D>(m_Texture);
    }
    ~SlicedSpriteMeshTest() override
    {
        DestroyAndFreeObject(m_Sprite);
        DestroyAndFreeObject(m_Texture);
        ProcessDeferredReleases();
        ProcessDeferredReleases();
    }

    // Pixels at 100 per unit, pivot in the centre; the sprite is mapped onto the whole texture.
    void SetSprite(const Vector2f& pixelSize, const Vector4f& border)
    {
        m_Sprite->SetRect(Rectf(0.0f, 0.0f, pixelSize.x, pixelSize.y));
        m_Sprite->SetPivot(Vector2f(0.5f, 0.5f));
        m_Sprite->SetPixelsToUnits(100.0f);
        m_Sprite->SetBorder(border);
        // Texels per unit and the texel at the pivot, for x and then y. At 300 pixels the scale is
        // 100, so x = -1.5 gives -150 + 150 = 0 and x = 1.5 gives 300, which is u = 1. At 100
        // pixels the scale is 300 and the edges at -0.5 and 0.5 again give 0 and 300.
        m_Sprite->GetRenderData().uvTransform =
            Vector4f(300.0f * 100.0f / pixelSize.x, 150.0f, 300.0f * 100.0f / pixelSize.y, 150.0f);
    }

    // Builds into a renderer's own copy of the render data and reads the result back.
    MeshContents Build(const Vector2f& size, int drawMode, bool adaptive, bool* scheduled = nullptr)
    {
        SpriteRenderData copy = m_Sprite->GetRenderData();
        JobWaitHandle handle;
        // The threshold is 0.5 in every build, so an adaptive test only has to choose its size.
        // The result tells whether the filling was left to a job.
        const bool onJob =
            BuildSlicedSpriteMesh(handle, copy.AcquireWritableSharedMeshData(), size, drawMode, adaptive, *m_Sprite, 0.5f);
        // A job may still be writing the vertices and indices, so nothing is read before this. The
        // wait is also made when no job was scheduled; the handle is then still as it was
        // constructed.
        WaitForJob(handle);
        if (scheduled != nullptr)
            *scheduled = onJob;
        SharedMeshData* mesh = copy.AcquireSharedMeshData();
        MeshContents out;
        int positionStride = 0, uvStride = 0;
        // The channels are walked by the stride each call returns, so the reading works whether
        // positions and texture coordinates are interleaved or lie apart.
        const uint8_t* positions = mesh->vertexData.GetChannelPointer(kShaderChannelVertex, 0, positionStride);
        const uint8_t* uvs = mesh->vertexData.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride);
        out.positions.resize(mesh->vertexData.GetVertexCount());
        out.uvs.resize(mesh->vertexData.GetVertexCount());
        for (size_t i = 0; i < out.positions.size(); ++i)
        {
            std::memcpy(&out.positions[i], positions + i * positionStride, sizeof(Vector3f));
            std::memcpy(&out.uvs[i], uvs + i * uvStride, sizeof(Vector2f));
        }
        // The index buffer's size is in bytes, two for each 16-bit index: 54 indices take 108
        // bytes.
        out.indices.resize(mesh->indexBuffer.size() / 2);
        std::memcpy(out.indices.data(), mesh->indexBuffer.data(), mesh->indexBuffer.size());
        out.subMeshes.assign(mesh->subMeshes.begin(), mesh->subMeshes.end());
        EXPECT_EQ(mesh->vertexData.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
        // Drops the reference acquired above. It comes last because the channel pointers lead into
        // this mesh's memory.
        mesh->Release();
        return out;
    }

    Texture2D* m_Texture;
    Sprite* m_Sprite;
};

void ExpectNear(const Vector2f& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, y, 1e-4f) << what;
}

// The regions are numbered row by row from the bottom left, so 4 is the centre and 1, 4 and 7 are
// the middle column. With borders of one unit, a width of 5 splits into 1, 3 and 1 starting at x =
// -2.5. A width of 1 cannot hold both borders, so each gets 0.5 and the middle column is missing
// from the list.
TEST(SliceLayout, PlacesTheNineRegionsAndShrinksOrDropsThoseThatDoNotFit)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        std::vector<int> regions;
        std::vector<float> xs, widths, ys, heights;
    };
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const Case cases[] = {
        {"5 x 4", {5.0f, 4.0f}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {-2.5f, -1.5f, 1.5f}, {1, 3, 1}, {-2, -1, 1}, {1, 2, 1}},
        // Both side columns shrink to half a unit and the middle one goes.
        {"1 wide", {1.0f, 3.0f}, {0, 2, 3, 5, 6, 8}, {-0.5f, 0.0f}, {0.5f, 0.5f}, {-1.5f, -0.5f, 0.5f}, {1, 1, 1}},
        // Mirrored: the same area from origin + size to origin, still left to right.
        {"negative", {-5.0f, 4.0f}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {-2.5f, -1.5f, 1.5f}, {1, 3, 1}, {-2, -1, 1}, {1, 2, 1}},
        {"zero", {0.0f, 0.0f}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SliceRect slices[kMaxSliceRects];
        // Starts at -1, so that the zero-size case can tell a count of 0 that was written from one
        // left untouched.
        int count = -1;
        // A negative size's origin is still -(pivot x size).
        const Vector2f origin(-0.5f * c.size.x, -0.5f * c.size.y);
        ComputeSliceLayout(border, origin, c.size, Vector2f(3.0f, 3.0f), slices, count);
        ASSERT_EQ(count, int(c.regions.size())) << c.name;
        // Zero for the case without size; the loop below then makes no pass, so there is no
        // division by it.
        const size_t columns = c.xs.size();
        for (int i = 0; i < count; ++i)
        {
            const SliceRect& slice = slices[i];
            EXPECT_EQ(slice.region, c.regions[i]) << c.name;
            // The slices come in the same row order even when a column is gone. With two columns,
            // slice 3 is row 1, column 1, which is region 5.
            ExpectNear(slice.targetPosition, c.xs[i % columns], c.ys[i / columns], c.name);
            ExpectNear(slice.targetSize, c.widths[i % columns], c.heights[i / columns], c.name);
        }
    }

    const float noBorder[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SliceRect slices[kMaxSliceRects];
    int count = 0;
    // Without borders the eight outer regions have no area, and the centre takes the whole 3 x 3
    // source and stretches it to 4 x 2.
    ComputeSliceLayout(noBorder, Vector2f(-2.0f, -1.0f), Vector2f(4.0f, 2.0f), Vector2f(3.0f, 3.0f), slices, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(slices[0].region, 4);
    ExpectNear(slices[0].sourceSize, 3.0f, 3.0f, "whole sprite");
    ExpectNear(slices[0].targetSize, 4.0f, 2.0f, "whole size");
}

TEST(SliceLayout, TileCountsFollowTheDrawModeAndTheAdaptiveThreshold)
{
    // The count may be fractional, quads is the number of quads drawn for it, and extent is the
    // length of one whole tile. Continuous tiling of 2.5 units gives 2.5 tiles in 3 quads of
    // extent 1, the last one cut. Adaptive tiling rounds to whole tiles and stretches them: 2.4
    // becomes 2 tiles of 1.2. A target of 0.2 still gets one tile, squeezed to 0.2, although its
    // remainder is below the threshold.
    struct Case
    {
        int drawMode;
        bool adaptive;
        float target;
        double count;
        double quads;
        float extent;
    };
    const Case cases[] = {
        {kSpriteDrawModeSliced, false, 2.5f, 1.0, 1.0, 2.5f},
        {kSpriteDrawModeTiled, false, 2.5f, 2.5, 3.0, 1.0f},
        {kSpriteDrawModeTiled, false, 3.0f, 3.0, 3.0, 1.0f},
        // 0.4 of a tile is not more than the source times the threshold, 0.6 is.
        {kSpriteDrawModeTiled, true, 2.4f, 2.0, 2.0, 1.2f},
        {kSpriteDrawModeTiled, true, 2.6f, 3.0, 3.0, 2.6f / 3.0f},
        {kSpriteDrawModeTiled, true, 0.2f, 1.0, 1.0, 0.2f},
    };
    for (const Case& c : cases)
    {
        const SliceTiles tiles = ComputeSliceTiles(1.0f, c.target, c.drawMode, c.adaptive, 0.5f);
        EXPECT_NEAR(tiles.count, c.count, 1e-6) << c.target << " adaptive " << c.adaptive;
        EXPECT_EQ(tiles.quads, c.quads) << c.target;
        EXPECT_NEAR(tiles.extent, c.extent, 1e-5f) << c.target;
    }
    // Quads 0 and 1 are whole and quad 2 covers the remaining 2.5 - 2 = 0.5 of a tile. With the
    // second argument true the same quad counts as whole.
    const SliceTiles half = ComputeSliceTiles(1.0f, 2.5f, kSpriteDrawModeTiled, false, 0.5f);
    EXPECT_EQ(half.Fraction(1, false), 1.0f);
    EXPECT_EQ(half.Fraction(2, false), 0.5f);
    EXPECT_EQ(half.Fraction(2, true), 1.0f);
}

TEST_F(SlicedSpriteMeshTest, SlicedNineRegionsGiveNineQuadsFilledOnAJob)
{
    // The job system has to exist before the build for the filling to be scheduled. Build waits
    // for its job before it returns, so no filling is under way when the system is destroyed.
    CreateJobSystem();
    bool scheduled = false;
    const MeshContents mesh = Build(Vector2f(5.0f, 4.0f), kSpriteDrawModeSliced, false, &scheduled);
    DestroyJobSystem();
    EXPECT_TRUE(scheduled);
    // Nine quads of four vertices and six indices each: 36 and 54.
    ASSERT_EQ(mesh.positions.size(), 36u);
    ASSERT_EQ(mesh.indices.size(), 54u);
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 54u);
    EXPECT_EQ(mesh.subMeshes[0].vertexCount, 36u);
    EXPECT_EQ(mesh.subMeshes[0].firstByte, 0u);
    // The bounds still have no extent after the build, so they say nothing about the mesh's real
    // size.
    EXPECT_EQ(mesh.subMeshes[0].localAABB.m_Extent, Vector3f(0.0f, 0.0f, 0.0f));

    // The centre quad (fifth): from (-1.5, -1) to (1.5, 1), showing the middle third of the texture.
    const size_t b = 16;
    // Four quads of four vertices come before it, hence the base of 16. The corners run from
    // bottom left through bottom right and top right to top left.
    const Vector2f corners[4] = {{-1.5f, -1.0f}, {1.5f, -1.0f}, {1.5f, 1.0f}, {-1.5f, 1.0f}};
    const Vector2f uvs[4] = {{1.0f / 3, 1.0f / 3}, {2.0f / 3, 1.0f / 3}, {2.0f / 3, 2.0f / 3}, {1.0f / 3, 2.0f / 3}};
    for (size_t i = 0; i < 4; ++i)
    {
        ExpectNear(Vector2f(mesh.positions[b + i].x, mesh.positions[b + i].y), corners[i].x, corners[i].y, "corner");
        EXPECT_EQ(mesh.positions[b + i].z, 0.0f);
        ExpectNear(mesh.uvs[b + i], uvs[i].x, uvs[i].y, "uv");
    }
    // The fifth quad's indices start at 4 x 6 = 24. Both triangles share the diagonal from vertex
    // 16 to vertex 18 and run clockwise with x to the right and y up.
    const uint16_t expected[6] = {16, 18, 17, 16, 19, 18};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(mesh.indices[24 + i], expected[i]);
}

TEST_F(SlicedSpriteMeshTest, ContinuousTilesEndInTheMatchingPartOfTheTexture)
{
    // One unit square and without borders, so the centre region alone is tiled and the quads
    // follow one another from left to right.
    SetSprite(Vector2f(100.0f, 100.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    const MeshContents mesh = Build(Vector2f(2.5f, 1.0f), kSpriteDrawModeTiled, false);
    // From x = -1.25 the three quads start at -1.25, -0.25 and 0.75. They are separate quads of
    // four vertices, because the texture coordinates jump back to 0 where one tile meets the next.
    ASSERT_EQ(mesh.positions.size(), 12u);
    ASSERT_EQ(mesh.indices.size(), 18u);
    // The third quad is half a tile wide and shows the left half of the texture.
    ExpectNear(Vector2f(mesh.positions[8].x, mesh.positions[8].y), 0.75f, -0.5f, "last tile start");
    ExpectNear(Vector2f(mesh.positions[9].x, mesh.positions[9].y), 1.25f, -0.5f, "last tile end");
    ExpectNear(mesh.uvs[8], 0.0f, 0.0f, "left edge");
    ExpectNear(mesh.uvs[10], 0.5f, 1.0f, "half way");
    // Vertex 6 is the top right corner of the second quad, which is not cut.
    ExpectNear(mesh.uvs[6], 1.0f, 1.0f, "whole tile");

    // The remainder of 0.6 exceeds the threshold of 0.5, so it is rounded up to three tiles of
    // about 0.867 units. Each shows the whole texture, the last one included.
    const MeshContents adaptive = Build(Vector2f(2.6f, 1.0f), kSpriteDrawModeTiled, true);
    ASSERT_EQ(adaptive.positions.size(), 12u);
    EXPECT_NEAR(adaptive.positions[9].x - adaptive.positions[8].x, 2.6f / 3.0f, 1e-5f);
    ExpectNear(adaptive.uvs[10], 1.0f, 1.0f, "stretched whole tile");
}

// A 16-bit index cannot go past 65535. 200 x 200 tiles are 40000 quads, which need 160000 vertices
// and 240000 indices, so the builder logs the totals and makes a single quad without a job. A zero
// size ends in the same quad but logs nothing, as no region is left to count.
TEST_F(SlicedSpriteMeshTest, LayoutsPastSixteenBitIndicesFallBackToOneQuad)
{
    struct Case
    {
        const char* name;
        Vector2f pixels;
        Vector4f border;
        Vector2f size;
        const char* message;
    };
    const Case cases[] = {
        {"200 x 200 tiles", {100.0f, 100.0f}, {0, 0, 0, 0}, {200.0f, 200.0f}, "Requires 160000 vertices and 240000 indices"},
        // Borders of 0.001 units at a size of 1e9 ask for about 1e24 tiles: counted without wrapping.
        {"1e9 over 0.001", {0.3f, 0.3f}, {0.1f, 0.1f, 0.1f, 0.1f}, {1e9f, 1e9f}, "Requires "},
        {"zero size", {100.0f, 100.0f}, {0, 0, 0, 0}, {0.0f, 0.0f}, nullptr},
    };
    for (const Case& c : cases)
    {
        SetSprite(c.pixels, c.border);
        // Has to be in place before the build, since the message is logged during it.
        LogCapture log("Cannot generate 9 slice");
        bool scheduled = true;
        const MeshContents mesh = Build(c.size, kSpriteDrawModeTiled, false, &scheduled);
        EXPECT_FALSE(scheduled) << c.name;
        if (c.message == nullptr)
            EXPECT_TRUE(log.GetEntries().empty()) << c.name;
        else
        {
            ASSERT_EQ(log.GetEntries().size(), 1u) << c.name;
            EXPECT_EQ(log.GetEntries()[0].message.rfind(
                          "Cannot generate 9 slice most likely because the size is too big. Requires", 0),
                      0u);
            EXPECT_NE(log.GetEntries()[0].message.find(c.message), std::string::npos) << log.GetEntries()[0].message;
            // A total that overflowed a signed integer could print with a minus sign; the text
            // itself contains no hyphen.
            EXPECT_EQ(log.GetEntries()[0].message.find('-'), std::string::npos) << "no wrapped count";
        }
        ASSERT_EQ(mesh.positions.size(), 4u) << c.name;
        ASSERT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 3, 1, 2, 3})) << c.name;
        // The single quad spans the full size around the pivot, with vertices 0 and 2 as opposite
        // corners. At 1e9 these lie at -5e8 and 5e8, where neighbouring floats are 32 apart, so
        // the small tolerance in effect demands exact values.
        const float x = -0.5f * c.size.x, y = -0.5f * c.size.y;
        ExpectNear(Vector2f(mesh.positions[0].x, mesh.positions[0].y), x, y, c.name);
        ExpectNear(Vector2f(mesh.positions[2].x, mesh.positions[2].y), x + c.size.x, y + c.size.y, c.name);
        ExpectNear(mesh.uvs[0], 0.0f, 0.0f, c.name);
        ExpectNear(mesh.uvs[2], 1.0f, 1.0f, c.name);
        ASSERT_EQ(mesh.subMeshes.size(), 1u);
        EXPECT_EQ(mesh.subMeshes[0].indexCount, 6u);
        EXPECT_EQ(mesh.subMeshes[0].vertexCount, 4u);
    }
}

TEST_F(SlicedSpriteMeshTest, ANegativeSizeMirrorsTheAreaButNotTheTexture)
{
    // With the pivot in the centre the origin is x = +2.5 and the area reaches back to -2.5. The
    // slices are still laid out from the left, so texture coordinates grow with x as they do for a
    // positive size.
    const MeshContents mesh = Build(Vector2f(-5.0f, 4.0f), kSpriteDrawModeSliced, false);
    ASSERT_EQ(mesh.positions.size(), 36u);
    // The bottom-left quad covers x from -2.5 to -1.5 and shows the texture's bottom-left corner.
    ExpectNear(Vector2f(mesh.positions[0].x, mesh.positions[0].y), -2.5f, -2.0f, "first corner");
    ExpectNear(mesh.uvs[0], 0.0f, 0.0f, "first uv");
    // Vertex 2 is the quad's top right corner, one border in: 100 of 300 texels.
    ExpectNear(mesh.uvs[2], 1.0f / 3, 1.0f / 3, "first uv end");
}
} // namespace
