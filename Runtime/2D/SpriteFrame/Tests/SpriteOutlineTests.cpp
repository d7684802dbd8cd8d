/*
 * Checks sprite outlines from small textures and meshes built in code, through
 * Sprite::GenerateOutlinePaths and through its steps directly. The tests cover the rounding of the
 * pixel rectangle, the clamping of extrude, the failures that must leave the paths alone and the
 * chaining of mesh edges. GetPixels32 is tested here as well, because tracing reads the texture
 * through it, and so is Polygon2D, which takes its paths from a sprite. The fixture frees the
 * sprites it made, while textures come from its base class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/2D/SpriteFrame/SpriteOutline.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class SpriteOutlineTest : public TextureTest
{
protected:
    // The sprites go first, while the base fixture that made their textures is still whole.
    ~SpriteOutlineTest() override
    {
        for (Sprite* sprite : m_Sprites)
            DestroyAndFreeObject(sprite);
        ProcessDeferredReleases();
        ProcessDeferredReleases();
    }

    // A readable RGBA32 texture whose solid (alpha 255) pixels are those the predicate picks.
    template<typename Solid>
    Texture2D& MakeTexture(int width, int height, Solid solid)
    {
        Texture2D& texture = Make<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        // Starts fully transparent; pixel (x, y) lies at y * width + x.
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (solid(x, y))
                    pixels[size_t(y) * width + x] = ColorRGBA32(255, 255, 255, 255);
        texture.SetPixels32(0, pixels.data(), int(pixels.size()));
        return texture;
    }

    // A sprite over the whole texture with its pivot in the centre, at ppu pixels per unit.
    Sprite& MakeSprite(const Texture2D& texture, float ppu)
    {
        auto* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        // Recorded at once, so the destructor frees the sprite even when a failed assertion ends
        // the test early.
        m_Sprites.push_back(sprite);
        // The offset keeps its default, and the outline is measured from the rectangle's centre.
        sprite->SetRect(Rectf(0.0f, 0.0f, float(texture.GetDataWidth()), float(texture.GetDataHeight())));
        sprite->SetPixelsToUnits(ppu);
        sprite->GetRenderData().texture = PPtr<Texture2D>(&texture);
        return *sprite;
    }

private:
    std::vector<Sprite*> m_Sprites;
};

// Exact comparison, including the order of paths and the point each one starts at. The sizes must
// be compared before std::equal, which trusts the second range to be as long as the first.
bool SamePaths(const SpriteOutlinePaths& a, const SpriteOutlinePaths& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() || !std::equal(a[i].begin(), a[i].end(), b[i].begin()))
            return false;
    return true;
}

// All cases use an 8 x 8 texture, so a rounded end of 9 is still accepted and 10 is not.
TEST(SpriteOutline, PixelRectanglesMayOverhangTheTextureByOnePixel)
{
    struct Case
    {
        Rectf rect;
        bool invalid;
        int x0, y0, x1, y1;
    };
    // In the second case 1.5 + 6 = 7.5 ceils to 8 and 0.25 + 3.5 = 3.75 to 4. An end of 9.5 ceils
    // to 10 and fails, and a start of -0.5 floors to -1 and fails.
    const Case cases[] = {
        {{0.0f, 0.0f, 8.0f, 8.0f}, false, 0, 0, 8, 8},
        {{1.5f, 0.25f, 6.0f, 3.5f}, false, 1, 0, 8, 4},
        // Rounding reaches one pixel past the edge: clamped.
        {{0.5f, 0.5f, 8.0f, 8.0f}, false, 0, 0, 8, 8},
        {{0.0f, 0.0f, 10.0f, 8.0f}, true, 0, 0, 0, 0},
        {{0.0f, 0.0f, 8.0f, 9.5f}, true, 0, 0, 0, 0},
        {{-0.5f, 0.0f, 4.0f, 4.0f}, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const OutlinePixelRect rect = ComputeOutlinePixelRect(8, 8, c.rect);
        EXPECT_EQ(rect.invalid, c.invalid) << c.rect.width << " x " << c.rect.height;
        // An invalid result carries no meaningful coordinates, so they are not compared.
        if (c.invalid)
            continue;
        EXPECT_EQ(rect.x0, c.x0);
        EXPECT_EQ(rect.y0, c.y0);
        EXPECT_EQ(rect.x1, c.x1);
        EXPECT_EQ(rect.y1, c.y1);
    }
}

TEST_F(SpriteOutlineTest, TracedOutlinesLieAroundThePivotInUnitsWithTheExtrudeClamped)
{
    // A 4 x 4 block in the middle of an 8 x 8 texture, at 2 pixels per unit.
    const Texture2D& block = MakeTexture(8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6; });
    // At 2 pixels per unit the block reaches 1 unit from the centre and the sprite 2, which are
    // the limits checked below.
    Sprite& sprite = MakeSprite(block, 2.0f);
    SpriteOutlinePaths paths(kMemDefault);
    // The extrude of 0 is raised to 1 before tracing, so the outline may lie outside the block,
    // and the test asks only for a range.
    sprite.GenerateOutlinePaths(200, 1, paths, 0, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_GE(paths[0].size(), 4u);
    // Starting from opposite infinities makes the first point set both corners.
    Vector2f low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
    for (const Vector2f& p : paths[0])
    {
        low = Vector2f(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Vector2f(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    // Equal distances on both sides show that the pivot, and not a corner of the texture, is the
    // origin.
    EXPECT_FLOAT_EQ(low.x, -high.x);
    EXPECT_FLOAT_EQ(low.y, -high.y);
    EXPECT_GE(high.x, 1.0f) << "at least the block's half size in units";
    EXPECT_LE(high.x, 2.0f) << "within the sprite";

    // One solid pixel in the middle of an 80 x 80 texture: extrude 0 traces as 1 and 40 as 32.
    const Texture2D& dot = MakeTexture(80, 80, [](int x, int y) { return x == 40 && y == 40; });
    // The dot has at least 32 pixels of room on every side, so the largest extrude still fits
    // inside the texture.
    Sprite& dotSprite = MakeSprite(dot, 1.0f);
    SpriteOutlinePaths traced[5];
    // The values lie on both sides of the limits. 31 and 32 must differ, or the match of 32 and 40
    // would say nothing about the clamp.
    const int extrudes[5] = {0, 1, 31, 32, 40};
    for (int i = 0; i < 5; ++i)
    {
        dotSprite.GenerateOutlinePaths(200, 1, traced[i], extrudes[i], 0.25f);
        ASSERT_EQ(traced[i].size(), 1u) << extrudes[i];
    }
    EXPECT_TRUE(SamePaths(traced[0], traced[1]));
    EXPECT_FALSE(SamePaths(traced[2], traced[3]));
    EXPECT_TRUE(SamePaths(traced[3], traced[4]));

    // A negative extrude takes the sprite's own.
    dotSprite.SetExtrude(32);
    // The sprite's own extrude is now 32, so passing -1 must trace the same paths as passing 32
    // did.
    SpriteOutlinePaths own(kMemDefault);
    dotSprite.GenerateOutlinePaths(200, 1, own, -1, 0.25f);
    EXPECT_TRUE(SamePaths(own, traced[3]));
}

// Each case starts with one path holding one known point and expects exactly that back after the
// failure.
TEST_F(SpriteOutlineTest, UnreadablePixelsAndBadRectanglesLeaveThePathsAsTheyWere)
{
    const Vector2f kept(7.0f, 7.0f);
    struct Case
    {
        const char* name;
        TextureFormat format;
        intptr_t nativeTexture;
        float rectWidth;
        bool logged;
    };
    // The first two cases fail while reading pixels and log an error. The third ends at 10 on a
    // texture 8 wide and is refused before any read, so nothing is logged.
    const Case cases[] = {
        {"no CPU image", kTexFormatRGBA32, 1, 8.0f, true},
        {"no decoder", kTexFormatBC7, 0, 8.0f, true},
        {"two pixels past the edge", kTexFormatRGBA32, 0, 10.0f, false},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = Make<Texture2D>();
        ASSERT_TRUE(texture.InitTexture(8, 8, c.format, 0, 1, -1, c.nativeTexture, kTexDim2D)) << c.name;
        Sprite& sprite = MakeSprite(texture, 1.0f);
        // Replaces the full-texture rectangle that MakeSprite set.
        sprite.SetRect(Rectf(0.0f, 0.0f, c.rectWidth, 8.0f));
        SpriteOutlinePaths paths(kMemDefault);
        // An existing path makes an early clear or resize of the output visible.
        paths.resize_fill(1, dynamic_array<Vector2f>(kMemDefault));
        paths[0].push_back(kept);
        LogCapture log("Sprite outline generation failed");
        sprite.GenerateOutlinePaths(200, 1, paths, 0, 0.25f);
        ASSERT_EQ(paths.size(), 1u) << c.name;
        ASSERT_EQ(paths[0].size(), 1u) << c.name;
        EXPECT_EQ(paths[0][0], kept) << c.name << ": not scaled either";
        ASSERT_EQ(log.GetEntries().size(), c.logged ? 1u : 0u) << c.name;
        if (c.logged)
        {
            EXPECT_EQ(log.GetEntries()[0].message,
                      "Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                      "the texture readable?");
        }
    }
}

// Covers the pixel read that tracing depends on: block decoding, the capacity check and formats
// without a decoder.
TEST_F(SpriteOutlineTest, PixelReadsDecompressBlocksAndCheckTheBufferSize)
{
    // 6 x 6 DXT1 decodes through an 8 x 8 image; its 6 x 6 corner is written.
    Texture2D& dxt = Make<Texture2D>();
    ASSERT_TRUE(dxt.InitTexture(6, 6, kTexFormatDXT1, 0, 1, -1, 0, kTexDim2D));
    // Four blocks of opaque red: colour 0 is 0xF800 and every texel picks it.
    const uint8_t red[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    // 6 x 6 pixels take 2 x 2 blocks of 4 x 4, at 8 bytes each.
    for (int block = 0; block < 4; ++block)
        std::memcpy(dxt.GetUnsharedImageData()->GetBytes() + block * 8, red, 8);
    // 36 pixels for the image and one more as a guard, which must keep its value.
    std::vector<ColorRGBA32> pixels(37, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(dxt.GetPixels32(0, pixels.data(), 36));
    EXPECT_TRUE(pixels[0] == ColorRGBA32(255, 0, 0, 255));
    EXPECT_TRUE(pixels[35] == ColorRGBA32(255, 0, 0, 255));
    EXPECT_TRUE(pixels[36] == ColorRGBA32(1, 2, 3, 4)) << "nothing past the 6 x 6 pixels";

    struct Case
    {
        const char* name;
        TextureFormat format;
        int side;
        int64_t capacity;
        const char* message;
    };
    // 63 and 35 are each one short of the full image. 64 would hold the 8 x 8 PVRTC image but not
    // the 256 pixels its decoder needs.
    const Case cases[] = {
        {"uncompressed", kTexFormatRGBA32, 8, 63,
         "GetPixels32 failed: insufficent pixel buffer size (63), must be at least 8 x 8"},
        // PVRTC 2 bits per pixel decodes at least 16 x 16 pixels.
        {"PVRTC", kTexFormatPVRTC_RGB2, 8, 64,
         "GetPixels32 failed: insufficent pixel buffer size (64), must be at least 16 x 16"},
        {"DXT1", kTexFormatDXT1, 6, 35, "GetPixels32 failed: insufficent pixel buffer size (35), must be at least 6 x 6"},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = Make<Texture2D>();
        ASSERT_TRUE(texture.InitTexture(c.side, c.side, c.format, 0, 1, -1, 0, kTexDim2D)) << c.name;
        // Large enough for every case; only the capacity passed to the call is too small.
        std::vector<ColorRGBA32> buffer(256);
        LogCapture log("GetPixels32");
        EXPECT_FALSE(texture.GetPixels32(0, buffer.data(), c.capacity)) << c.name;
        ASSERT_EQ(log.GetEntries().size(), 1u) << c.name;
        EXPECT_EQ(log.GetEntries()[0].message, c.message);
    }

    // Formats that no decoder reads answer false without touching the buffer.
    for (TextureFormat format : {kTexFormatBC7, kTexFormatBC6H, kTexFormatATC_RGB4, kTexFormatEAC_R_SIGNED})
    {
        Texture2D& texture = Make<Texture2D>();
        ASSERT_TRUE(texture.InitTexture(8, 8, format, 0, 1, -1, 0, kTexDim2D)) << format;
        // The fill value differs from what a cleared buffer would hold, so a write to the first
        // pixel would show.
        std::vector<ColorRGBA32> buffer(64, ColorRGBA32(9, 9, 9, 9));
        EXPECT_FALSE(texture.GetPixels32(0, buffer.data(), 64)) << format;
        EXPECT_TRUE(buffer[0] == ColorRGBA32(9, 9, 9, 9)) << format;
    }
}

// Builds a quad of two triangles as the sprite's mesh, checks its outline and then what Polygon2D
// makes of the same sprite.
TEST_F(SpriteOutlineTest, APolygonSpriteIsOutlinedByItsMeshBoundary)
{
    // Every pixel is solid, so a traced outline would lie about 4 units out; points at 1 unit can
    // only come from the mesh.
    const Texture2D& texture = MakeTexture(8, 8, [](int, int) { return true; });
    Sprite& sprite = MakeSprite(texture, 1.0f);
    sprite.SetIsPolygon(true);
    SharedMeshData* mesh = sprite.GetRenderData().AcquireWritableSharedMeshData();
    mesh->ResizeVertices(4);
    mesh->ResizeIndices(6);
    const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // The triangles share the edge between corners 0 and 2 and run through it in opposite
    // directions, as triangles of the same winding do.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    int stride = 0;
    // Fetched after the resize, which sets up the vertex storage. Vertices are written stride
    // bytes apart, because the channel may be interleaved with others.
    uint8_t* positions = mesh->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
    for (int i = 0; i < 4; ++i)
        std::memcpy(positions + i * stride, &corners[i], sizeof(Vector3f));
    std::memcpy(mesh->indexBuffer.data(), indices, sizeof(indices));
    // Gives back the reference from the acquire once the mesh is filled; the outline call acquires
    // its own.
    mesh->Release();

    SpriteOutlinePaths paths(kMemDefault);
    sprite.GenerateOutlinePaths(200, 1, paths, 0, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    // The shared diagonal is inside; the four outer edges chain round the quad.
    const std::vector<Vector2f> expected = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    ASSERT_EQ(paths[0].size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(paths[0][i], expected[i]) << i;

    // The polygon takes the outline, or the physics shape when the sprite has one, moved by the offset.
    Polygon2D polygon;
    // With a zero offset the path is the outline itself, so its third point is corner (1, 1).
    polygon.GenerateFromSprite(sprite, Vector2f(0.0f, 0.0f), 200, true, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(1.0f, 1.0f));
    dynamic_array<Vector2f> shape(kMemDefault);
    shape.push_back(Vector2f(0.0f, 0.0f));
    shape.push_back(Vector2f(2.0f, 0.0f));
    shape.push_back(Vector2f(0.0f, 2.0f));
    sprite.GetPhysicsShape().push_back(shape);
    // Three points instead of four show that the physics shape has replaced the outline. The
    // offset of 0.5 in y turns (2, 0) into (2, 0.5) and (0, 2) into (0, 2.5).
    polygon.GenerateFromSprite(sprite, Vector2f(0.0f, 0.5f), 200, true, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    ASSERT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(2.0f, 0.5f));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(0.0f, 2.5f));
}

// Index 9 lies past the three vertices, so the second triangle is dropped whole. Its edge 0-2
// therefore counts once, and all three edges of the first triangle remain.
TEST(SpriteOutline, MeshBoundariesSkipTrianglesOutsideTheVertices)
{
    const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 9};
    dynamic_array<Vector2f> path(kMemDefault);
    // The positions are three floats each, so the stride is that of a Vector3f although only x and
    // y are read.
    ExtractMeshBoundaryPath(reinterpret_cast<const uint8_t*>(indices), 2, 6, reinterpret_cast<const uint8_t*>(vertices),
                            int(sizeof(Vector3f)), 3, path);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[1], Vector2f(1.0f, 0.0f));
}
} // namespace
