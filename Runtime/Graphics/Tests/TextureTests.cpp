#include <gtest/gtest.h>

#include "Runtime/Graphics/TextureDimension.h"

TEST(Texture, DimensionNames)
{
    const char* names[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    for (int dimension = 0; dimension <= kTexDimCubeArray; ++dimension)
        EXPECT_STREQ(names[dimension], GetTextureDimensionName(dimension));
    EXPECT_STREQ("unknown", GetTextureDimensionName(7));
    EXPECT_STREQ("unknown", GetTextureDimensionName(-1));
}
