// The solver's output written through the embedder's textures: RGB9e5 and
// RGBM irradiance at the texels the updater points to, a texture of another
// format refused and reported, and the output written on the worker thread
// before a flush returns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GISolver/GeoData.h"
#include "Platform/GISolver/Tests/BoxRoom.h"
#include "Platform/GISolver/UpdateManager.h"

namespace
{
using namespace gisolver;

// The top five bits hold the exponent that the three channels share, and each channel has nine
// bits of mantissa. The value is mantissa * 2^(exponent - 24), where 24 is the bias 15 plus the 9
// mantissa bits. For example, exponent 16 and mantissa 256 give 256 * 2^-8 = 1.
float DecodeRGB9E5Channel(uint32_t packed, int channel)
{
    const int exponent = int(packed >> 27);
    return float((packed >> (9 * channel)) & 511u) * std::ldexp(1.0f, exponent - 24);
}

// One object plays both the texture and its updater and exposes a caller's byte vector as the
// texels. It holds references to the vector and to the release counter, so both must outlive it.
class ImageTexture : public IGpuTexture, public IGpuTextureUpdater
{
public:
    ImageTexture(std::vector<uint8_t>& image, int rowPitch, int format, int& releases)
        : m_Image(image), m_RowPitch(rowPitch), m_Format(format), m_Releases(releases)
    {
    }
    // Counts the call and frees nothing, so a test can check who released the texture. The object
    // itself stays the test's to delete or to keep on the stack.
    void Release() override { ++m_Releases; }
    IGpuTextureUpdater* GetUpdater() const override { return const_cast<ImageTexture*>(this); }
    void* GetTexels() const override { return m_Image.data(); }
    int32_t GetRowPitch() const override { return m_RowPitch; }
    int32_t GetSliceIndex() const override { return 0; }
    bool IsReady() const override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    // An exact match, so asking for any format but the one given to the constructor takes the
    // refusal path.
    bool HasTextureFormat(int32_t format) const override { return format == m_Format; }

private:
    std::vector<uint8_t>& m_Image;
    int m_RowPitch;
    int m_Format;
    int& m_Releases;
};

// The list lives as long as the process and is shared by all tests, so a test clears it before it
// counts reports.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> s_Reports;
    return s_Reports;
}

// A plain function can carry no state of its own, so the text is copied into the shared list; the
// leading int is ignored.
void Report(int, const char* message)
{
    Reports().push_back(message);
}
}  // namespace

TEST(OutputTexture, SharedExponentTexelsDecodeToTheValuesPacked)
{
    const struct
    {
        float r, g, b;
    } cases[] = {{0, 0, 0}, {1, 0.5f, 0.25f}, {0.7f, 0.7f, 0.0f}, {3.0f, 1.5f, 0.75f}};
    for (const auto& value : cases)
    {
        const uint32_t packed = PackRGB9E5(value.r, value.g, value.b);
        // Red is the largest channel of every case and so sets the shared exponent. That is why
        // all three tolerances are scaled by red: for red = 1 the step between mantissas is 1/256,
        // also for the smaller channels.
        EXPECT_NEAR(DecodeRGB9E5Channel(packed, 0), value.r, value.r / 256.0f + 1e-6f);
        EXPECT_NEAR(DecodeRGB9E5Channel(packed, 1), value.g, value.r / 256.0f + 1e-6f);
        EXPECT_NEAR(DecodeRGB9E5Channel(packed, 2), value.b, value.r / 256.0f + 1e-6f);
    }
}

// Linear projects decode rgb * 5 * a to the light; gamma projects decode rgb * 5 * a^(1/2.2) to its gamma form.
TEST(OutputTexture, RGBMTexelsDecodeToTheLightInTheProjectsColourSpace)
{
    const float cases[][3] = {{0.1f, 0.05f, 0.0f}, {1, 0.5f, 0.25f}, {0.7f, 0.7f, 0.7f}, {3.0f, 1.5f, 0.75f}, {4.9f, 0, 1}};
    for (const auto& value : cases)
        for (bool gamma : {false, true})
        {
            uint8_t texel[4];
            EncodeRGBM(value[0], value[1], value[2], gamma, texel);
            // An alpha of 51 is 0.2, which gives a multiplier of 1 in linear and about 2.41 in
            // gamma.
            const float multiplier = 5.0f * std::pow(float(texel[3]) / 255.0f, gamma ? 1.0f / 2.2f : 1.0f);
            for (int c = 0; c < 3; ++c)
            {
                const float expected = gamma ? std::pow(value[c], 1.0f / 2.2f) : value[c];
                // The tolerance is one step of an 8-bit channel at this texel's multiplier, so a
                // larger alpha allows a larger error.
                EXPECT_NEAR(float(texel[c]) / 255.0f * multiplier, expected, multiplier / 255.0f + 1e-3f)
                    << (gamma ? "gamma " : "linear ") << value[0] << " channel " << c;
            }
        }
}

TEST(OutputTexture, TheWorkerWritesEachTexelsPatchIntoTheTexturesBeforeAFlushReturns)
{
    gisolver_test::BoxRoom room = gisolver_test::MakeBoxRoom();
    const int width = room.data.outputWidth, height = room.data.outputHeight;
    // The output's rows lie in a wider image.
    const int imageWidth = width + 4;
    // With the room's 6 x 6 output the image is 10 texels wide and 8 rows high, 320 bytes, and its
    // row pitch is 40 bytes rather than 24. Code that ignored the pitch would put every row after
    // the first in the wrong place.
    std::vector<uint8_t> irradiance(size_t(imageWidth) * size_t(height + 2) * 4), directions(irradiance.size());
    int releases = 0;
    auto* irradianceTexture = new ImageTexture(irradiance, imageWidth * 4, kTextureFormatRGB9E5, releases);
    auto* directionTexture = new ImageTexture(directions, imageWidth * 4, kTextureFormatRGBA8, releases);
    {
        // The inner scope destroys the manager, and the system with it, before the releases are
        // counted.
        UpdateManager manager(nullptr);
        auto system = std::make_unique<RadiositySystem>(Hash128(1, 1), room.data);
        system->SetAlbedo(room.albedo);
        system->SetOutputTextures(irradianceTexture, directionTexture, kTextureFormatRGB9E5);
        manager.AddSystem(std::move(system));
        Light light;
        light.guid = Hash128(2, 2);
        light.type = kPointLight;
        light.position = Vector3f(2, 2, 2);
        light.color = {1, 1, 1};
        light.range = 10;
        manager.SetLight(light);
        manager.StartWorker();
        for (int pass = 0; pass < 4; ++pass)
            manager.UpdatePass();
        // The worker may still be writing the image and the irradiance until this returns, so
        // neither is read earlier.
        manager.Flush();
        RadiositySystem* solved = manager.FindSystem(Hash128(1, 1));
        ASSERT_NE(solved, nullptr);
        int written = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int32_t patch = room.data.texelPatches[size_t(y) * size_t(width) + size_t(x)];
                uint32_t packed;
                // Texel (2, 1) starts at byte 1 * 40 + 2 * 4 = 48. Copying the bytes avoids
                // reading a byte array through a uint32_t pointer.
                std::memcpy(&packed, irradiance.data() + size_t(y) * size_t(imageWidth) * 4 + size_t(x) * 4, 4);
                const float expected = patch >= 0 ? solved->GetIrradiance()[size_t(patch)].r : 0.0f;
                EXPECT_NEAR(DecodeRGB9E5Channel(packed, 0), expected, expected / 128.0f + 1e-6f);
                // Counts the lit texels; without it an image left black would pass if the solved
                // light were black too.
                written += patch >= 0 && expected > 0.0f ? 1 : 0;
                EXPECT_EQ(directions[size_t(y) * size_t(imageWidth) * 4 + size_t(x) * 4 + 3], 255);
            }
        EXPECT_GT(written, 0);
        manager.StopWorker();
    }
    EXPECT_EQ(releases, 2) << "the system released its textures with itself";
    delete irradianceTexture;
    delete directionTexture;
}

TEST(OutputTexture, ATextureOfAnotherFormatIsReportedAndNotUsed)
{
    gisolver_test::BoxRoom room = gisolver_test::MakeBoxRoom();
    std::vector<uint8_t> image(size_t(room.data.outputWidth) * size_t(room.data.outputHeight) * 4);
    int releases = 0;
    ImageTexture texture(image, room.data.outputWidth * 4, kTextureFormatRGBA8, releases);
    SetLogHandler(&Report);
    Reports().clear();
    RadiositySystem system(Hash128(1, 1), room.data);
    system.SetOutputTextures(&texture, nullptr, kTextureFormatRGB9E5);
    // Taken off before the first assertion, since a failing ASSERT returns from the test and would
    // leave the handler installed for later tests.
    SetLogHandler(nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], "SetGpuTexture: incompatible texture format");
    EXPECT_EQ(releases, 1) << "handed back at once";
    // The irradiance texture was refused and the directionality texture is null, so there is
    // nothing to write to.
    EXPECT_FALSE(system.WriteOutputTextures());
}
