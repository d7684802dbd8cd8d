#include <gtest/gtest.h>

#include "Runtime/Core/Containers/DynamicBitset.h"

TEST(DynamicBitset, ResizeGivesNewBitsTheValueAndKeepsOldOnes)
{
    DynamicBitset bits(kMemTest);
    EXPECT_EQ(bits.find_first(), -1);
    bits.Resize(40);
    EXPECT_EQ(bits.find_first(), -1);
    bits.set(33);
    bits.set(3);
    EXPECT_EQ(bits.find_first(), 3);
    bits.flip(3);
    EXPECT_EQ(bits.find_first(), 33);

    // Growth with true sets the old last word's tail and the new words.
    bits.Resize(70, true);
    EXPECT_TRUE(bits.test(33));
    EXPECT_FALSE(bits.test(39));
    for (size_t bit = 40; bit < 70; ++bit)
        EXPECT_TRUE(bits.test(bit)) << bit;

    // Bits cut off by a shrink do not come back on a growth with false.
    bits.Resize(35);
    bits.Resize(64, false);
    EXPECT_TRUE(bits.test(33));
    for (size_t bit = 35; bit < 64; ++bit)
        EXPECT_FALSE(bits.test(bit)) << bit;
    bits.reset(33);
    EXPECT_EQ(bits.find_first(), -1);

    bits.Resize(0);
    EXPECT_EQ(bits.size(), 0u);
    EXPECT_EQ(bits.find_first(), -1);
}
