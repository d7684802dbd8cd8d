// The meta pass's image steps: dilation of uncovered texels from their
// covered neighbours (within their chart when a chart map is given), its
// weights, and the halving; the albedo refused without a graphics device.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/MetaPass.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Tests/Support/LogCapture.h"

namespace
{
GIChartMap ChartsOf(int width, int height, std::vector<int32_t> charts)
{
    GIChartMap map;
    map.width = width;
    map.height = height;
    map.chartIDs.assign(charts.data(), charts.data() + charts.size());
    return map;
}
}  // namespace

TEST(MetaPassImageTest, AGapBetweenTwoChartsIsFilledOnlyFromItsOwnChart)
{
    // Red covered in chart 1, the gap in chart 1, blue covered in chart 2.
    const uint8_t input[3 * 4] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255};
    const GIChartMap charts = ChartsOf(3, 1, {1, 1, 2});
    uint8_t output[3 * 4] = {};
    DilateRGBA8(input, output, 3, 1, &charts);
    EXPECT_EQ(output[4], 255);
    EXPECT_EQ(output[6], 0) << "nothing of the other chart's blue";
    EXPECT_EQ(output[7], 255);
    DilateRGBA8(input, output, 3, 1, nullptr);
    EXPECT_EQ(output[4], 127) << "without charts the mean of both, truncated";
    EXPECT_EQ(output[6], 127);
    EXPECT_EQ(output[0], 255) << "a covered texel is copied";
}

TEST(MetaPassImageTest, TheFilledAlphaIsTheMeanWeightAndColoursAreWeightedByAlpha)
{
    // A 2 x 2 image: two covered texels of alpha 255 and 51, one uncovered texel, one left uncovered by no one.
    const uint8_t input[2 * 2 * 4] = {200, 0, 0, 255, 0, 100, 0, 51, 0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t output[2 * 2 * 4] = {};
    DilateRGBA8(input, output, 2, 2, nullptr);
    // Weights 1 and 0.2: red 200 x 1 / 1.2, green 100 x 0.2 / 1.2, alpha 1.2 / 2.
    EXPECT_EQ(output[8], uint8_t(200.0f / 255.0f / 1.2f * 255.0f));
    EXPECT_EQ(output[9], uint8_t(100.0f / 255.0f * 0.2f / 1.2f * 255.0f));
    EXPECT_EQ(output[11], uint8_t(0.6f * 255.0f));

    uint16_t half[2 * 4] = {FloatToHalf(2.0f), FloatToHalf(0.0f), FloatToHalf(0.0f), FloatToHalf(1.0f), 0, 0, 0, 0};
    uint16_t dilated[2 * 4] = {};
    DilateRGBAHalf(half, dilated, 2, 1, nullptr);
    EXPECT_FLOAT_EQ(HalfToFloat(dilated[4]), 2.0f) << "half floats keep values past 1";
    EXPECT_FLOAT_EQ(HalfToFloat(dilated[7]), 1.0f);
}

TEST(MetaPassImageTest, HalvingAveragesFourTexelsAndRoundsTheSidesDown)
{
    std::vector<uint8_t> image(3 * 3 * 4, 0);
    const uint8_t corner[4] = {10, 20, 30, 40};
    for (int texel : {0, 1, 3, 4})
        for (int c = 0; c < 4; ++c)
            image[size_t(texel) * 4 + size_t(c)] = uint8_t(corner[c] + texel);
    int width = 3, height = 3;
    HalveRGBA8(image.data(), width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(image[0], (10 * 4 + 0 + 1 + 3 + 4) >> 2);
    std::vector<uint16_t> half(2 * 2 * 4, FloatToHalf(1.0f));
    half[0] = FloatToHalf(5.0f);
    width = height = 2;
    HalveRGBAHalf(half.data(), width, height);
    EXPECT_FLOAT_EQ(HalfToFloat(half[0]), 2.0f);
}

TEST(MetaPassImageTest, AlbedoNeedsAGraphicsDevice)
{
    LogCapture log("Global Illumination");
    dynamic_array<uint8_t> output(kMemTest);
    EXPECT_FALSE(RenderAlbedo(8, 8, nullptr, 0, output, 1, 1, kMetaAlbedo, true, nullptr));
    EXPECT_TRUE(log.HasMessage("Error: Global Illumination requires a graphics device to render albedo."));
    EXPECT_TRUE(output.empty());
}
