/*
 * Builds archives byte by byte or through the writer and checks what the header parser and the
 * mounted file system make of them. The parser tests hand a string to
 * ReadArchiveHeaderAndDirectory through Parse and look at the result code or the filled
 * ArchiveStorageInfo. The legacy helpers nest: LegacyStream lays out the files, WebArchive
 * compresses such a stream, and WebOrRawArchive puts the header in front. Tests on LegacyArchive
 * write the bytes to a temporary folder, mount them and read files back, so they cover block
 * decoding as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Tests/ArchiveFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The source gets a pointer into the string instead of a file, so a test can cut or damage an
// archive at any byte. Parsing starts at offset 0.
ArchiveResult Parse(const std::string& bytes, ArchiveStorageInfo& info)
{
    MemoryArchiveByteSource source(bytes.data(), bytes.size());
    return ReadArchiveHeaderAndDirectory(source, 0, info);
}

ArchiveResult Parse(const std::string& bytes)
{
    ArchiveStorageInfo info;
    return Parse(bytes, info);
}

// Text ends a string with a zero byte, so this prefix is 8 + 4 + 6 + 9 + 8 + 12 = 47 bytes long.
// The block info isn't part of it: a caller appends it, or leaves it out to get a short archive.
// The low six bits of flags give the compression of that info, so 0x42 means type 2 and 0x44 type
// 4.
std::string HeaderWithSizes(uint32_t compressed, uint32_t uncompressed, uint32_t flags, uint64_t totalSize = 100)
{
    return ByteBuilder().Text("FenraFS").U32(6).Text("5.x.x").Text("7.4.10d1").U64(totalSize).U32(compressed).U32(uncompressed).U32(flags).bytes;
}

struct MalformedCase
{
    const char* name;
    std::string bytes;
    ArchiveResult expected;
};

TEST(ArchiveFormat, EveryMalformedHeaderReturnsItsCode)
{
    // The archive ends with 5 bytes of data behind the directory. The last case drops 9 bytes,
    // which takes the data and the last 4 bytes of the directory.
    std::string oneBlock = BuildCurrentArchive({{5, 0, "hello"}}, {{0, 5, 0, "level0"}});
    // The info is 16 zero bytes, the block count and 4 more bytes, 24 in all. A count of 1000
    // therefore claims entries that the section can't hold.
    std::string manyBlocks = HeaderWithSizes(24, 24, 0x40) + ByteBuilder().Zeros(16).U32(1000).U16(0).U16(0).bytes;
    // Truncated is expected where bytes run out, invalid where a value is unknown or contradicts
    // another, such as 10 compressed bytes for 5 decoded ones. Compressed info that fails to
    // decode counts as truncated too. The sizes just under 4 GiB must be refused although they
    // agree with each other, because the source is far shorter.
    const MalformedCase cases[] = {
        {"Empty", "", kArchiveTruncated},
        {"UnknownSignature", ByteBuilder().Text("FenraZip").U32(6).bytes, kArchiveInvalid},
        {"SignatureWithoutEnd", "FenraF", kArchiveTruncated},
        {"VersionSeven", BuildCurrentArchive({{5, 0, "hello"}}, {}, 0x40, 7), kArchiveInvalid},
        {"CutAfterVersion", ByteBuilder().Text("FenraFS").U32(6).bytes, kArchiveTruncated},
        {"CompressedInfoLargerThanDecoded", HeaderWithSizes(10, 5, 0x42), kArchiveInvalid},
        {"UnknownInfoCompression", HeaderWithSizes(5, 10, 0x44) + "12345", kArchiveInvalid},
        {"InfoThatDoesNotDecode", HeaderWithSizes(5, 40, 0x42) + "\xff\xff\xff\xff\xff", kArchiveTruncated},
        {"InfoAtTheEndOfAnArchiveOfNoSize", HeaderWithSizes(5, 10, 0xC0, 0), kArchiveTruncated},
        {"BlockCountBeyondTheSection", manyBlocks, kArchiveTruncated},
        {"StoredSectionLargerThanTheFile",
         HeaderWithSizes(0xFFFFFFF0u, 0xFFFFFFF0u, 0x40) + ByteBuilder().Zeros(16).U32(0x7FFFFFFF).U32(1).bytes,
         kArchiveTruncated},
        {"CutInsideTheDirectory", oneBlock.substr(0, oneBlock.size() - 9), kArchiveTruncated},
    };
    for (const MalformedCase& test : cases)
    {
        LogCapture log;
        EXPECT_EQ(Parse(test.bytes), test.expected) << test.name;
    }
}

TEST(ArchiveFormat, UnknownInfoCompressionIsReported)
{
    LogCapture log("not supported");
    EXPECT_EQ(Parse(HeaderWithSizes(5, 10, 0x44) + "12345"), kArchiveInvalid);
    // The number in the message is the compression type alone: 0x44 without the bit 0x40 is 4.
    EXPECT_TRUE(log.HasMessage("Decompressing this format (4) is not supported on this platform."));
}

TEST(ArchiveFormat, EveryCutOfTheHeaderAndBlockInfoIsTruncated)
{
    // The info is cut in its plain form and in both compressed forms, since a partial LZ4 or LZMA
    // section has to end in the same code as a missing plain byte.
    for (int32_t infoCompression : {kCompressionNone, kCompressionLz4, kCompressionLzma})
    {
        ArchiveWriterSettings settings;
        settings.blockInfoCompression = infoCompression;
        std::string archive = WriteArchiveBytes({{"level0", CompressibleText(3000)}, {"a/b.txt", "b"}}, settings);
        ArchiveStorageInfo whole;
        ASSERT_EQ(Parse(archive, whole), kArchiveOk);
        // The whole archive is parsed first because its header tells where the data begins. Every
        // shorter length, from 0 to dataOffset - 1, must then fail.
        size_t dataOffset = whole.header.DataOffset();
        for (size_t cut = 0; cut < dataOffset; ++cut)
            ASSERT_EQ(Parse(archive.substr(0, cut)), kArchiveTruncated) << "cut at " << cut << " of " << dataOffset;
        // At exactly dataOffset bytes the header and directory are complete, and parsing succeeds
        // although not one data byte is there. The parser must not demand the blocks themselves.
        ArchiveStorageInfo withoutData;
        EXPECT_EQ(Parse(archive.substr(0, dataOffset), withoutData), kArchiveOk);
        EXPECT_EQ(withoutData.directory.size(), 3u);  // the folder "a" too
    }
}

TEST(ArchiveFormat, AWebHeaderOfVersionSixIsReadAsTheCurrentLayout)
{
    std::string current = WriteArchiveBytes({{"level0", CompressibleText(500)}}, {});
    ArchiveStorageInfo expected;
    ASSERT_EQ(Parse(current, expected), kArchiveOk);
    // The converted header counts one byte more than the current layout's.
    size_t headerSize = expected.header.HeaderSize();
    // Position 7 is the zero byte that ends "FenraFS", so the version and all later fields are
    // kept as they were. The new signature is one byte longer and the extra zero adds another,
    // which is why dataStart moves by 2 below.
    std::string web = "FenraWeb" + current.substr(7, headerSize - 7) + '\0' + current.substr(headerSize);
    ArchiveStorageInfo info;
    ASSERT_EQ(Parse(web, info), kArchiveOk);
    EXPECT_EQ(info.header.signature, "FenraFS");
    EXPECT_EQ(info.header.flags & kArchiveConvertedWebHeader, kArchiveConvertedWebHeader);
    EXPECT_EQ(info.dataStart, expected.dataStart + 2);
    ASSERT_EQ(info.directory.size(), 1u);
    EXPECT_EQ(info.directory[0].path, "level0");
}

// Legacy layouts, written byte by byte into a temporary folder.
class LegacyArchive : public testing::Test
{
protected:
    // A failed mount is recorded but the handler is still returned, so a test goes on and its
    // reads fail as well. The caller owns the handler, which as a local of the test goes before
    // m_Folder does.
    std::unique_ptr<ArchiveFileSystem> Mount(const std::string& name, const std::string& bytes)
    {
        std::string path = m_Folder.WriteFile(name, bytes);
        auto handler = std::make_unique<ArchiveFileSystem>(kMemFile, m_Folder.Path().c_str());
        EXPECT_TRUE(handler->Mount(path.c_str()));
        return handler;
    }
    // Returns "<missing>" when the file can't be opened, which tells that case apart from a file
    // that opens but yields no bytes. The result is cut to the count ReadAt reports, so a failed
    // read gives an empty string and not a run of zeros.
    std::string Read(ArchiveFileSystem& handler, const std::string& name)
    {
        FileSystemEntry entry;
        entry.SetPathWithHandler((m_Folder / name).c_str(), &handler);
        if (!handler.Open(entry, kFilePermissionRead, kFileOpenDefault))
            return "<missing>";
        std::string contents(handler.Size(entry), '\0');
        uint64_t read = 0;
        handler.ReadAt(entry, 0, contents.size(), contents.data(), &read);
        handler.Close(entry);
        return contents.substr(0, read);
    }

    TemporaryFolder m_Folder;
};

// A data stream that begins with the legacy directory of the files.
std::string LegacyStream(const std::vector<FixtureFile>& files)
{
    // The directory takes 4 bytes for the count and, for a file, its path, a zero byte and two
    // 4-byte numbers. For "level0", "sharedassets0.assets" and "notes.txt" that is 4 + 15 + 29 +
    // 18 = 66.
    uint32_t directorySize = 4;
    for (const FixtureFile& file : files)
        directorySize += static_cast<uint32_t>(file.path.size() + 1 + 8);
    ByteBuilder stream;
    stream.U32(static_cast<uint32_t>(files.size()));
    // Offsets count from the start of the stream, so the first file begins where the directory
    // ends. With one-byte files behind those 66 bytes the offsets are 66, 67 and 68. The contents
    // must be appended in the same order.
    uint32_t offset = directorySize;
    for (const FixtureFile& file : files)
    {
        stream.Text(file.path).U32(offset).U32(static_cast<uint32_t>(file.contents.size()));
        offset += static_cast<uint32_t>(file.contents.size());
    }
    for (const FixtureFile& file : files)
        stream.Raw(file.contents);
    return stream.bytes;
}

// "FenraWeb" or "FenraRaw" of version 3 over the stored bytes, with the levels' ends.
std::string WebOrRawArchive(const char* signature, const std::string& stored,
                            const std::vector<std::pair<uint32_t, uint32_t>>& levels)
{
    // The header holds its own size, so it is built twice: once with 0 to measure it and once with
    // the result. That works because the field has a fixed width.
    auto header = [&](uint32_t headerSize) {
        ByteBuilder bytes;
        bytes.Text(signature).U32(3).Text("5.x.x").Text("7.4.10d1").U32(0).U32(headerSize).U32(1);
        bytes.U32(static_cast<uint32_t>(levels.size()));
        for (const auto& [compressedEnd, uncompressedEnd] : levels)
            bytes.U32(compressedEnd).U32(uncompressedEnd);
        return bytes;
    };
    // The 8 bytes added are the total size and the zero that follow the levels. With two levels
    // the header is 60 + 8 = 68 bytes.
    uint32_t headerSize = static_cast<uint32_t>(header(0).Size() + 8);
    return header(headerSize).U32(static_cast<uint32_t>(headerSize + stored.size())).U32(0).Raw(stored).bytes;
}

std::string WebArchive(const std::string& stream)
{
    LzmaCompressor compressor;
    std::string unit(compressor.GetMaxCompressedSize(static_cast<int32_t>(stream.size())), '\0');
    // Compress takes the capacity in size and leaves the number of bytes written there, hence the
    // resize afterwards.
    uint64_t size = unit.size();
    EXPECT_TRUE(compressor.Compress(stream.data(), stream.size(), unit.data(), size));
    unit.resize(size);
    // The decoded length goes in as 8 bytes, lowest first, between the 5 LZMA property bytes and
    // the compressed data. The level's compressed end counts these 8 bytes too.
    std::string length(8, '\0');
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<char>(static_cast<uint64_t>(stream.size()) >> (8 * i));
    std::string stored = unit.substr(0, 5) + length + unit.substr(5);
    return WebOrRawArchive("FenraWeb", stored, {{static_cast<uint32_t>(stored.size()), static_cast<uint32_t>(stream.size())}});
}

TEST(LegacyArchiveHeader, AWebHeaderBecomesOneStreamedLzmaBlockOfTheLastLevel)
{
    std::string bytes = WebOrRawArchive("FenraWeb", std::string(300, 'x'), {{100, 400}, {250, 900}});
    ArchiveStorageInfo info;
    ASSERT_EQ(Parse(bytes, info), kArchiveOk);
    ASSERT_EQ(info.blocks.size(), 1u);
    // The last level ends at 250, and the 8-byte length inside the LZMA data isn't counted: 250 -
    // 8 = 242. The first level, 100 and 400, plays no part.
    EXPECT_EQ(info.blocks[0].compressedSize, 242u);
    EXPECT_EQ(info.blocks[0].uncompressedSize, 900u);
    EXPECT_EQ(info.blocks[0].flags, 0x41);  // LZMA, streamed
    EXPECT_TRUE(info.skipLzmaLength);
    // The stored bytes are plain text and no LZMA data, yet parsing succeeds: the directory lies
    // inside the compressed stream and is left for later.
    EXPECT_FALSE(info.directoryRead);
    EXPECT_EQ(info.dataStart, info.header.compressedBlockInfoSize);
    EXPECT_EQ(info.dataStart, bytes.size() - 300);
}

TEST(LegacyArchiveHeader, MoreLevelsToDownloadThanLevelsIsTruncated)
{
    // The 2 is the number of levels to download and the 1 after it the number of levels that
    // follow, here one that ends at 5 and 5.
    std::string bytes = ByteBuilder().Text("FenraRaw").U32(1).Text("5.x.x").Text("7.4.10d1").U32(0).U32(40).U32(2).U32(1).U32(5).U32(5).bytes;
    EXPECT_EQ(Parse(bytes), kArchiveTruncated);
}

TEST_F(LegacyArchive, AWebArchiveGetsItsDirectoryFromTheDecodedStream)
{
    std::vector<FixtureFile> files = {{"level0", CompressibleText(70000)}, {"sharedassets0.assets", CompressibleText(5000, 9)}};
    auto handler = Mount("web.fenra3d", WebArchive(LegacyStream(files)));
    for (const FixtureFile& file : files)
        EXPECT_EQ(Read(*handler, file.path), file.contents) << file.path;
}

TEST_F(LegacyArchive, ARawArchiveFlagsSerializedFilesByExtension)
{
    std::string stream = LegacyStream({{"level0", "L"}, {"sharedassets0.assets", "S"}, {"notes.txt", "N"}});
    // A raw stream isn't compressed, so both ends of its level are the same. For the same reason
    // the parser can read the directory at once.
    std::string bytes = WebOrRawArchive("FenraRaw", stream, {{static_cast<uint32_t>(stream.size()), static_cast<uint32_t>(stream.size())}});
    ArchiveStorageInfo info;
    ASSERT_EQ(Parse(bytes, info), kArchiveOk);
    ASSERT_EQ(info.directory.size(), 3u);
    EXPECT_EQ(info.directory[0].flags, kArchiveNodeSerializedFile);
    EXPECT_EQ(info.directory[1].flags, kArchiveNodeSerializedFile);
    EXPECT_EQ(info.directory[2].flags, 0u);
    auto handler = Mount("raw.fenra3d", bytes);
    EXPECT_EQ(Read(*handler, "notes.txt"), "N");
    EXPECT_EQ(Read(*handler, "level0"), "L");
}

// "FenraArchive": the header at 13 + 8, the directory and block table after it.
std::string LegacyLayout(uint32_t version, const std::vector<FixtureNode>& nodes, const std::vector<FixtureBlock>& blocks)
{
    ByteBuilder header;
    header.Text("FenraArchive").U64(21).U32(version).Text("5.x.x").Text("7.4.10d1").Zeros(24);
    // The header is 64 bytes long here, so the stored value is 47 while the table starts at 72,
    // behind the two offset fields. The value thus counts from 25, just after the version, whereas
    // dataOffset counts from the start of the file.
    uint32_t directoryOffset = static_cast<uint32_t>(header.Size() + 4 - 21);
    ByteBuilder table;
    table.U32(static_cast<uint32_t>(nodes.size()));
    for (const FixtureNode& node : nodes)
        table.U64(node.offset).U64(node.size).U32(node.flags).Text(node.path);
    table.U32(static_cast<uint32_t>(blocks.size()));
    // With no blocks the table stops after the zero count, without the closing entries written
    // below.
    if (!blocks.empty())
    {
        uint64_t uncompressedEnd = 0, compressedEnd = 0;
        // There is one more uncompressed position than blocks, starting with 0. Blocks of 3000 and
        // 11 bytes give 0, 3000 and 3011.
        table.U64(0);
        for (const FixtureBlock& block : blocks)
            table.U64(uncompressedEnd += block.uncompressedSize);
        for (const FixtureBlock& block : blocks)
        {
            // Here the start of the block is written before its size is added. The type and the
            // streamed bit, one flags value in FixtureBlock, become two separate words.
            table.U64(compressedEnd).U32(block.flags & 0x3F).U32(block.flags >> 6 & 1);
            compressedEnd += block.stored.size();
        }
        // The closing entry carries the end of the last block, from which its stored size follows.
        table.U64(compressedEnd).U32(0).U32(0);
    }
    uint32_t dataOffset = static_cast<uint32_t>(header.Size() + 4 + 4 + table.Size());
    header.U32(directoryOffset).U32(dataOffset).Raw(table.bytes);
    for (const FixtureBlock& block : blocks)
        header.Raw(block.stored);
    return header.bytes;
}

TEST(LegacyArchiveHeader, TheArchiveLayoutNeedsVersionFive)
{
    ArchiveStorageInfo info;
    ASSERT_EQ(Parse(LegacyLayout(5, {{0, 0, 1, "Folder"}}, {}), info), kArchiveOk);
    EXPECT_TRUE(info.blocks.empty());
    ASSERT_EQ(info.directory.size(), 1u);
    EXPECT_EQ(info.directory[0].path, "Folder");
    EXPECT_EQ(info.header.flags, kArchiveBlockInfoHasDirectory);
    EXPECT_EQ(Parse(LegacyLayout(4, {}, {})), kArchiveInvalid);
}

TEST_F(LegacyArchive, TheArchiveLayoutReadsCompressedAndStoredBlocks)
{
    std::string first = CompressibleText(3000), second = "plain bytes";
    Lz4Compressor compressor;
    std::string packed(compressor.GetMaxCompressedSize(3000), '\0');
    uint64_t size = packed.size();
    ASSERT_TRUE(compressor.Compress(first.data(), first.size(), packed.data(), size));
    packed.resize(size);
    // The file is 3011 bytes long and runs across both blocks, so one read has to join decoded LZ4
    // output with bytes copied as stored.
    std::string bytes = LegacyLayout(5, {{0, 3000 + second.size(), 4, "level0"}},
                                     {{3000, kCompressionLz4, packed}, {static_cast<uint32_t>(second.size()), 0, second}});
    auto handler = Mount("old.fenra3d", bytes);
    EXPECT_EQ(Read(*handler, "level0"), first + second);
}

TEST_F(LegacyArchive, ABlockOfEqualSizesIsCopiedWithoutDecoding)
{
    // Type 1 (LZMA) over bytes that are no LZMA data: stored after all.
    auto handler = Mount("equal.fenra3d", BuildCurrentArchive({{5, kCompressionLzma, "hello"}}, {{0, 5, 0, "level0"}}));
    EXPECT_EQ(Read(*handler, "level0"), "hello");
}

TEST_F(LegacyArchive, AStreamedLz4BlockCannotBeRead)
{
    Lz4Compressor compressor;
    std::string text = CompressibleText(2000);
    std::string packed(compressor.GetMaxCompressedSize(2000), '\0');
    uint64_t size = packed.size();
    ASSERT_TRUE(compressor.Compress(text.data(), text.size(), packed.data(), size));
    packed.resize(size);
    // 0x42 is LZ4, type 2, with the streamed bit 0x40. Mounting and opening still work, so the
    // result is an empty string and not "<missing>".
    auto handler = Mount("lz4s.fenra3d", BuildCurrentArchive({{2000, 0x42, packed}},
                                                             {{0, 2000, 0, "level0"}}));
    EXPECT_EQ(Read(*handler, "level0"), "");
}
}
