/*
 * Checks that TextBuilder assembles one string from appends larger than a chunk and from windows
 * filled by hand, and that copying a CacheAlignedBuffer duplicates its bytes into separate aligned
 * storage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Utilities/CacheAlignedBuffer.h"
#include "Runtime/Utilities/TextBuilder.h"

namespace
{
TEST(TextBuilderTest, AppendsRunAcrossChunksWindowByWindow)
{
    // Chunks this small make the first 8-byte append span several windows.
    TextBuilder builder(kMemTest, 4);
    AppendBytes(builder, "chunked ", 8);
    AppendInt(builder, -12);
    AppendBytes(builder, "/", 1);
    AppendUnsigned(builder, 4000000000u);
    AppendBytes(builder, "", 0);
    // 8 + 3 + 1 + 10 characters; the empty append adds none.
    EXPECT_EQ(builder.GetLength(), 22u);
    EXPECT_STREQ(builder.ToString().c_str(), "chunked -12/4000000000");

    // A writer that fills part of a window continues in the same chunk.
    TextBuilder partial(kMemTest, 8);
    TextBuilder::Window window = partial.GetWritableWindow();
    ASSERT_EQ(window.size, 8u);
    std::memcpy(window.data, "ab", 2);
    // CloseWindow takes the number of bytes written, so 8 - 2 = 6 remain in the chunk for the next
    // window.
    partial.CloseWindow(2);
    EXPECT_EQ(partial.GetWritableWindow().size, 6u);
    partial.CloseWindow(0);
    EXPECT_STREQ(partial.ToString().c_str(), "ab");
}

TEST(CacheAlignedBufferTest, ACopyTakesTheCapacityAndLabelAndTheBytesUpToTheSize)
{
    CacheAlignedBuffer source(kMemTest);
    ASSERT_TRUE(source.Reserve(100));
    std::memcpy(source.data, "0123456789", 10);
    source.size = 10;
    source.userWord = 7;

    const CacheAlignedBuffer copy(source);
    EXPECT_NE(copy.data, source.data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.data) % 64, 0u);
    // The full capacity carries over although only 10 of the 100 bytes are in use.
    EXPECT_EQ(copy.capacity, 100u);
    EXPECT_EQ(copy.size, 10u);
    EXPECT_EQ(copy.label, kMemTest);
    EXPECT_EQ(copy.userWord, 7u);
    EXPECT_EQ(std::memcmp(copy.data, "0123456789", 10), 0);

    // Nothing was reserved, so there is no block to copy and the copy's data stays null too.
    CacheAlignedBuffer none(kMemTest);
    const CacheAlignedBuffer empty(none);
    EXPECT_EQ(empty.data, nullptr);
}
} // namespace
