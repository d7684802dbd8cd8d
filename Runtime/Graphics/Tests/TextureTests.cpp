#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureDimension.h"

TEST(Texture, DecodeValuesFollowTheUsageMode)
{
    struct DecodeCase
    {
        int usage;
        int linear;
        Vector4f values;
    };
    const DecodeCase cases[] = {
        {2, 0, {5, 1, 0, 1}},           {5, 1, {34.493244f, 2.2f, 0, 1}}, {9, 0, {5, 1, 0, 1}},
        {1, 0, {2, 1, 0, 0}},           {7, 1, {4.5947938f, 1, 0, 0}},    {4, 1, {2, 1, -1, 0}},
        {0, 1, {1, 1, 0, 0}},           {3, 0, {1, 1, 0, 0}},             {10, 1, {1, 1, 0, 0}},
        {-1, 0, {1, 1, 0, 0}},
    };
    for (const DecodeCase& test : cases)
        EXPECT_EQ(test.values, GetTextureDecodeValues(test.usage, test.linear)) << test.usage << " " << test.linear;
}

TEST(Texture, DimensionNames)
{
    const char* names[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        EXPECT_STREQ(names[dimension], GetTextureDimensionName(dimension));
    EXPECT_STREQ("unknown", GetTextureDimensionName(7));
    EXPECT_STREQ("unknown", GetTextureDimensionName(-1));
}
