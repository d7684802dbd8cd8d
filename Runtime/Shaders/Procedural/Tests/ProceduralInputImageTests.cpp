// The pixels an image input reads: a texture's decoded upright, a normal map
// unpacked, and opaque red with the reason when there are none.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Procedural/ProceduralInputImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Copies the bytes into a std::vector, so one EXPECT_EQ checks both their count and their values.
std::vector<uint8_t> Pixels(const ProceduralInputImage& image)
{
    return std::vector<uint8_t>(image.pixels.begin(), image.pixels.end());
}

class ProceduralInputImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord,
                                                                &Texture2D::s_ClassTypeRecord, 0, kMemBaseObject,
                                                                kCreateObjectDefault));
        ASSERT_TRUE(texture->InitTexture(1, 2, kTexFormatRGBA32, 0, 1, 1, 0, 0));
        // The bottom row first, as textures keep them.
        const ColorRGBA32 rows[] = {ColorRGBA32(0, 0, 255, 255), ColorRGBA32(0, 255, 0, 128)};
        texture->SetPixels32(0, rows, 2);
    }
    void TearDown() override { DestroyAndFreeObject(texture); }

    // Declared before device, because members are built in declaration order and the device's
    // initializer uses it.
    std::vector<std::string> log;
    RecordingGfxDevice device{log};
    Texture2D* texture = nullptr;
};
}

// The expected bytes put x from alpha in red, keep y in green and set alpha to 255. Blue is z
// times 255, without the half offset x and y have: for the flat case z is about 0.99998, giving
// 254. The 9s are filler that must not reach the result.
TEST(ProceduralNormalMapUnpacking, XComesFromAlphaAndZCompletesTheUnitNormal)
{
    struct Case
    {
        uint8_t in[4];
        uint8_t out[4];
    };
    const Case cases[] = {
        {{9, 128, 9, 128}, {128, 128, 254, 255}},  // flat
        {{9, 128, 9, 255}, {255, 128, 0, 255}},    // fully along x
        {{9, 0, 9, 0}, {0, 0, 0, 255}},            // outside the unit circle: z is 0, not undefined
    };
    for (const Case& c : cases)
    {
        // The unpacking overwrites its argument, so each case works on a copy.
        uint8_t pixel[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        UnpackNormalMapImage(pixel, 1);
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), std::vector<uint8_t>(c.out, c.out + 4));
    }
}

TEST_F(ProceduralInputImageTest, ATexturesPixelsArriveWithTheTopRowFirst)
{
    ProceduralInputImage image;
    ASSERT_TRUE(DecodeTextureForImageInput(texture, "Rock", image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{0, 255, 0, 128, 0, 0, 255, 255}));

    texture->SetUsageMode(3);
    // The same image is decoded into again, so old pixels must be replaced, not appended to. The
    // top pixel (0, 255, 0, 128) gives x 128, y 255 and z 0. The bottom one becomes (255, 0, 0,
    // 255), which equals the red fallback, so the true result is what tells them apart.
    ASSERT_TRUE(DecodeTextureForImageInput(texture, "Rock", image));
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{128, 255, 0, 255, 255, 0, 0, 255})) << "a normal map is unpacked";
}

TEST_F(ProceduralInputImageTest, WithoutPixelsTheImageIsOpaqueRedAndTheReasonLogged)
{
    ProceduralInputImage image;
    LogCapture capture;
    EXPECT_FALSE(DecodeTextureForImageInput(nullptr, "Rock", image));
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{255, 0, 0, 255})) << "a missing texture: one red pixel";
    // Checked before the second decode, which logs into the same capture.
    EXPECT_TRUE(capture.GetEntries().empty());

    // Drops the pixels kept in memory; the assert below confirms this before the decode relies on
    // it.
    texture->Apply(false, true);
    ASSERT_EQ(texture->GetImageData(), nullptr);
    EXPECT_FALSE(DecodeTextureForImageInput(texture, "Rock", image));
    EXPECT_TRUE(capture.HasMessage(
        "ProceduralMaterial(Rock): Unexpected error (Texture input is not in RAM), try a reimport"));
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255})) << "red at the texture's size";
}
