// The cache files of generated outputs: their header, round trip, and the
// refusal of damaged files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The byte count is the caller's and is not checked against the size and mip count, so a test has
// to pass a matching one. The pattern i * 7 / 5, cut to eight bits, starts 0, 1, 2, 4, 5, 7, so a
// shifted or lost byte shows up when the pixels are compared.
ProceduralGeneratedOutput MakeOutput(uint16_t width, uint16_t height, uint8_t mipCount, size_t bytes)
{
    ProceduralGeneratedOutput output;
    output.descriptor = {width, height, 0, 0x5a, mipCount};
    output.pixels.resize_uninitialized(bytes);
    // The resize leaves the bytes unset, so the loop has to write each one.
    for (size_t i = 0; i < bytes; ++i)
        output.pixels[i] = uint8_t(i * 7 / 5);
    return output;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts four bytes together lowest first, whatever the byte order of the machine. Each char goes
// through uint8_t, since a signed char of 0xF0 would otherwise spread ones into the higher bits:
// 01 0D 00 F0 has to give 0xF0000D01.
uint32_t Word(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}
}

TEST(ProceduralOutputCache, TheFolderAndFileNamesFollowTheHashAndUID)
{
    Hash128 hash;
    hash.bytes[0] = 1;
    hash.bytes[1] = 200;
    // The hash bytes are printed in decimal without padding: 1, 200 and fourteen zeros give these
    // 18 characters.
    EXPECT_EQ(GetProceduralCacheFolderName(hash), "120000000000000000");
    // The UID lies above the signed 32-bit range, so printing it as signed would give a negative
    // name.
    EXPECT_EQ(GetProceduralCacheFilePath(core::string("/c/12"), 4000000000u), "/c/12/4000000000.cache");
}

TEST(ProceduralOutputCache, AFullChainOutputIsWrittenWithItsHeaderAndReadBack)
{
    TemporaryFolder folder;
    const core::string path((folder / "7.cache").c_str());
    // 64 x 64 with mip count 0 in 32-bit RGBA: seven levels, 5461 pixels.
    const ProceduralGeneratedOutput output = MakeOutput(64, 64, 0, 21844);
    ASSERT_TRUE(WriteProceduralCacheFile(path, 4, 0, output));
    const std::string bytes = FileBytes(path.c_str());
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(Word(bytes, 0), 0xF0000D01u);
    EXPECT_EQ(Word(bytes, 4), 64u | 64u << 16);
    EXPECT_EQ(uint8_t(bytes[9]), 0x5a) << "the kept byte";
    EXPECT_EQ(uint8_t(bytes[10]), 0) << "the mip byte stays 0";
    EXPECT_EQ(Word(bytes, 16), 21844u);
    // The header takes 20 bytes, and its word at 12 counts the stored bytes that follow it.
    EXPECT_EQ(bytes.size(), Word(bytes, 12) + 20u);

    ProceduralGeneratedOutput read;
    ASSERT_TRUE(ReadProceduralCacheFile(path, read));
    EXPECT_EQ(read.descriptor.width, 64);
    EXPECT_EQ(read.descriptor.height, 64);
    EXPECT_EQ(read.descriptor.kept, 0x5a);
    EXPECT_EQ(read.descriptor.mipCount, 0);
    ASSERT_EQ(read.pixels.size(), 21844u);
    EXPECT_TRUE(std::equal(read.pixels.begin(), read.pixels.end(), output.pixels.begin()));
}

TEST(ProceduralOutputCache, AnExistingFileOfAnUploadedTextureIsKept)
{
    TemporaryFolder folder;
    const std::string written = folder.WriteFile("3.cache", "old");
    const core::string path(written.c_str());
    // Keeping the old file counts as success, so the result alone does not tell whether anything
    // was written; the contents do.
    EXPECT_TRUE(WriteProceduralCacheFile(path, 4, 4, MakeOutput(2, 2, 1, 16)));
    EXPECT_EQ(FileBytes(written), "old");
    EXPECT_TRUE(WriteProceduralCacheFile(path, 4, 1, MakeOutput(2, 2, 1, 16)));
    EXPECT_NE(FileBytes(written), "old") << "a placeholder's file is written again";
}

TEST(ProceduralOutputCache, DamagedFilesAreRefusedAndLeaveTheOutputAlone)
{
    TemporaryFolder folder;
    const core::string good((folder / "1.cache").c_str());
    ASSERT_TRUE(WriteProceduralCacheFile(good, 4, 0, MakeOutput(8, 8, 1, 256)));
    const std::string bytes = FileBytes(good.c_str());
    struct Case
    {
        const char* name;
        std::string contents;
    };
    std::string foreign = bytes;
    foreign[0] = 0;
    std::string claimsTooMuch = bytes;
    // Byte 19 is the top byte of the uncompressed size at 16, so 256 (0x100) turns into
    // 0x7F000100.
    claimsTooMuch[19] = char(0x7f);
    std::string corrupt = bytes;
    // The header stays whole, so its sizes still agree with the file and the refusal has to come
    // from the decompression.
    for (size_t i = 20; i < corrupt.size(); ++i)
        corrupt[i] = char(0xff);
    const Case cases[] = {
        {"one byte longer", bytes + "x"},
        {"truncated", bytes.substr(0, bytes.size() - 1)},
        {"header only", bytes.substr(0, 12)},
        {"foreign magic", foreign},
        {"an uncompressed size past what LZ4 can give", claimsTooMuch},
        {"a corrupt block", corrupt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const core::string path(folder.WriteFile("damaged.cache", c.contents).c_str());
        // The output starts with known contents, so a read that changes it before failing is
        // caught below.
        ProceduralGeneratedOutput read = MakeOutput(1, 1, 1, 4);
        EXPECT_FALSE(ReadProceduralCacheFile(path, read));
        EXPECT_EQ(read.pixels.size(), 4u);
        EXPECT_EQ(read.descriptor.width, 1);
    }
    ProceduralGeneratedOutput missing;
    EXPECT_FALSE(ReadProceduralCacheFile(core::string((folder / "none.cache").c_str()), missing));
}
