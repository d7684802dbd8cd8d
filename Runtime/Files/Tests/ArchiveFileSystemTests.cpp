#include <gtest/gtest.h>

#include <cstdio>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/Tests/ArchiveFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// An archive written into a temporary data folder, mounted over that folder.
class MountedArchive : public testing::Test
{
protected:
    std::string WriteArchive(const std::string& name, const std::vector<FixtureFile>& files,
                             const ArchiveWriterSettings& settings = {})
    {
        return m_Folder.WriteFile(name, WriteArchiveBytes(files, settings));
    }
    ArchiveFileSystem& Handler()
    {
        if (m_Handler == nullptr)
            m_Handler = std::make_unique<ArchiveFileSystem>(kMemFile, m_Folder.Path().c_str());
        return *m_Handler;
    }
    // Reads a whole file of the archive handler; "<missing>" when it does not open.
    std::string ReadWhole(const std::string& path)
    {
        FileSystemEntry entry;
        entry.SetPathWithHandler(path.c_str(), &Handler());
        if (!Handler().Open(entry, kFilePermissionRead, kFileOpenDefault))
            return "<missing>";
        std::string contents(Handler().Size(entry), '\0');
        uint64_t read = 0;
        bool ok = contents.empty() || Handler().ReadAt(entry, 0, contents.size(), contents.data(), &read);
        Handler().Close(entry);
        return ok && read == contents.size() ? contents : "<short>";
    }
    std::string InFolder(const std::string& name) const { return m_Folder / name; }

    TemporaryFolder m_Folder;
    std::unique_ptr<ArchiveFileSystem> m_Handler;
};

struct WriterCase
{
    const char* name;
    int32_t blockCompression;
    bool streamed;
    int32_t blockInfoCompression;
    bool blockInfoAtEnd;
};

const WriterCase kWriterCases[] = {
    {"StoredBlocksPlainInfo", kCompressionNone, false, kCompressionNone, false},
    {"Lz4BlocksLz4Info", kCompressionLz4, false, kCompressionLz4, false},
    {"Lz4HCBlocksLz4HCInfo", kCompressionLz4HC, false, kCompressionLz4HC, false},
    {"LzmaBlocksLzmaInfoAtEnd", kCompressionLzma, false, kCompressionLzma, true},
    {"StreamedLzmaBlocksInfoAtEnd", kCompressionLzma, true, kCompressionNone, true},
};

class ArchiveWriterRoundTrip : public MountedArchive, public testing::WithParamInterface<WriterCase>
{
};

TEST_P(ArchiveWriterRoundTrip, FilesReadBackByDataFolderPathIncludingAcrossBlocks)
{
    const WriterCase& param = GetParam();
    ArchiveWriterSettings settings;
    settings.blockCompression = param.blockCompression;
    settings.streamedBlocks = param.streamed;
    settings.blockInfoCompression = param.blockInfoCompression;
    settings.blockInfoAtEnd = param.blockInfoAtEnd;
    settings.blockSize = 4096;
    const std::vector<FixtureFile> files = {
        {"globalgamemanagers", CompressibleText(300)},
        {"level0", CompressibleText(150000, 3)},  // well over one 64 KB window
        {"Resources/fenra_builtin_extra", CompressibleText(9000, 5)},
        {"empty.txt", ""},
    };
    std::string archive = WriteArchive("data.fenra3d", files, settings);
    ASSERT_TRUE(Handler().Mount(archive.c_str()));

    for (const FixtureFile& file : files)
        EXPECT_EQ(ReadWhole(InFolder(file.path)), file.contents) << file.path;

    // A read that starts inside one block and ends three blocks later.
    FileSystemEntry entry;
    entry.SetPathWithHandler(InFolder("level0").c_str(), &Handler());
    ASSERT_TRUE(Handler().Open(entry, kFilePermissionRead, kFileOpenDefault));
    std::string middle(3 * 4096, '\0');
    uint64_t read = 0;
    ASSERT_TRUE(Handler().ReadAt(entry, 4096 + 1000, middle.size(), middle.data(), &read));
    EXPECT_EQ(read, middle.size());
    EXPECT_EQ(middle, files[1].contents.substr(4096 + 1000, middle.size()));
    EXPECT_TRUE(Handler().Close(entry));
}

INSTANTIATE_TEST_SUITE_P(Settings, ArchiveWriterRoundTrip, testing::ValuesIn(kWriterCases),
                         [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST_F(MountedArchive, HeaderFlagsAndOffsetsFollowTheBlockInfoPlacement)
{
    ArchiveWriterSettings settings;
    settings.blockInfoCompression = kCompressionLz4HC;
    ArchiveStorageReader* reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    std::string path = WriteArchive("a.fenra3d", {{"level0", CompressibleText(5000)}}, settings);
    ASSERT_EQ(reader->Initialize(FileSystemEntry(path.c_str()), 0, true), kArchiveOk);
    const ArchiveStorageHeader& header = reader->GetHeader();
    EXPECT_EQ(header.flags, 0x43u);
    EXPECT_EQ(header.BlockInfoOffset(), static_cast<int64_t>(header.HeaderSize()));
    EXPECT_EQ(header.DataOffset(), header.HeaderSize() + header.compressedBlockInfoSize);
    EXPECT_EQ(header.HeaderSize(), 8 + 4 + 6 + 9 + 8 + 4 + 4 + 4u);
    reader->CloseIfIdle();
    reader->Release();

    settings.blockInfoCompression = kCompressionLzma;
    settings.blockInfoAtEnd = true;
    reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    path = WriteArchive("b.fenra3d", {{"level0", CompressibleText(5000)}}, settings);
    ASSERT_EQ(reader->Initialize(FileSystemEntry(path.c_str()), 0, true), kArchiveOk);
    EXPECT_EQ(reader->GetHeader().flags, 0xC1u);
    EXPECT_EQ(reader->GetHeader().BlockInfoOffset(),
              reader->GetHeader().totalSize - static_cast<int64_t>(reader->GetHeader().compressedBlockInfoSize));
    EXPECT_EQ(reader->GetHeader().DataOffset(), reader->GetHeader().HeaderSize());
    reader->CloseIfIdle();
    reader->Release();
}

TEST_F(MountedArchive, IncompressibleBlocksAreStoredWithTypeZero)
{
    ArchiveWriterSettings settings;
    settings.blockSize = 4096;
    std::string noise = RandomBytes(2 * 4096);
    std::string path = WriteArchive("a.fenra3d", {{"noise", noise}, {"text", CompressibleText(4096)}}, settings);
    ArchiveStorageReader* reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    ASSERT_EQ(reader->Initialize(FileSystemEntry(path.c_str()), 0, true), kArchiveOk);
    const dynamic_array<ArchiveStorageBlock>& blocks = reader->GetBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].flags, 0);
    EXPECT_EQ(blocks[0].compressedSize, 4096u);
    EXPECT_EQ(blocks[1].flags, 0);
    EXPECT_EQ(blocks[2].CompressionType(), kCompressionLz4);
    EXPECT_LT(blocks[2].compressedSize, 4096u);
    std::string back(noise.size(), '\0');
    uint64_t read = 0;
    EXPECT_TRUE(reader->ReadAt(0, noise.size(), back.data(), &read));
    EXPECT_EQ(back, noise);
    reader->CloseIfIdle();
    reader->Release();
}

// Reads straight from the storage reader, whose data stream is four blocks.
class StorageReaderTest : public MountedArchive
{
protected:
    void Open(const ArchiveWriterSettings& settings)
    {
        m_Stream = CompressibleText(4 * 4096, 11);
        m_Path = WriteArchive("a.fenra3d", {{"level0", m_Stream}}, settings);
        m_Reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
        ASSERT_EQ(m_Reader->Initialize(FileSystemEntry(m_Path.c_str()), 0, true), kArchiveOk);
        m_Reader->CloseIfIdle();
    }
    void TearDown() override
    {
        if (m_Reader != nullptr)
            m_Reader->Release();
    }
    static ArchiveWriterSettings Lz4Blocks(int32_t compression = kCompressionLz4)
    {
        ArchiveWriterSettings settings;
        settings.blockCompression = compression;
        settings.blockSize = 4096;
        return settings;
    }

    std::string m_Stream;
    std::string m_Path;
    ArchiveStorageReader* m_Reader = nullptr;
};

TEST_F(StorageReaderTest, ReadsAtTheStreamEndFailAndInTheLastBlockSucceed)
{
    Open(Lz4Blocks());
    ASSERT_TRUE(m_Reader->OpenFile());
    char buffer[16];
    uint64_t read = 99;
    EXPECT_FALSE(m_Reader->ReadAt(m_Stream.size(), 1, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(m_Reader->ReadAt(m_Stream.size() + 100, 1, buffer, &read));
    ASSERT_TRUE(m_Reader->ReadAt(m_Stream.size() - 10, sizeof(buffer), buffer, &read));
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(std::string(buffer, 10), m_Stream.substr(m_Stream.size() - 10));
    m_Reader->CloseIfIdle();
}

TEST_F(StorageReaderTest, AReadStopsEarlyWhereABlockGivesNothing)
{
    Open(Lz4Blocks(kCompressionNone));
    ASSERT_TRUE(m_Reader->OpenFile());
    // Cut the file inside block 3 (index 2): blocks 3 and 4 lose their bytes.
    uint64_t dataStart = m_Reader->GetHeader().DataOffset();
    std::filesystem::resize_file(m_Path, dataStart + 2 * 4096 + 100);
    std::string out(3 * 4096, '\0');
    uint64_t read = 0;
    ASSERT_TRUE(m_Reader->ReadAt(4096 + 50, out.size(), out.data(), &read));
    EXPECT_EQ(read, 4096u - 50 + 100);
    EXPECT_EQ(out.substr(0, read), m_Stream.substr(4096 + 50, read));
    m_Reader->CloseIfIdle();
}

TEST_F(StorageReaderTest, TwoThreadsReadingOneBlockDecodeItOnce)
{
    Open(Lz4Blocks());
    ASSERT_TRUE(m_Reader->OpenFile());
    // Rows: each thread's offset and length inside block 1; halves, then two overlapping parts.
    const std::vector<std::pair<uint64_t, uint64_t>> cases[] = {{{0, 2048}, {2048, 2048}}, {{0, 4000}, {96, 4000}}};
    uint32_t decodedBefore = 0;
    for (const auto& reads : cases)
    {
        std::vector<std::string> results(reads.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < reads.size(); ++i)
            threads.emplace_back([&, i] {
                results[i].resize(reads[i].second);
                uint64_t read = 0;
                m_Reader->ReadAt(4096 + reads[i].first, reads[i].second, results[i].data(), &read);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (size_t i = 0; i < reads.size(); ++i)
            EXPECT_EQ(results[i], m_Stream.substr(4096 + reads[i].first, reads[i].second));
        EXPECT_EQ(m_Reader->GetDecodedBlockCount(), decodedBefore + 1);
        // The next row reads the same block afresh.
        m_Reader->CloseIfIdle();
        ASSERT_TRUE(m_Reader->OpenFile());
        decodedBefore = m_Reader->GetDecodedBlockCount();
    }
    m_Reader->CloseIfIdle();
}

TEST_F(StorageReaderTest, WholeBlocksNotInTheCacheAreDecodedStraightIntoTheDestination)
{
    Open(Lz4Blocks());
    ASSERT_TRUE(m_Reader->OpenFile());
    auto read = [&](uint64_t position, uint64_t size) {
        std::string out(size, '\0');
        uint64_t got = 0;
        EXPECT_TRUE(m_Reader->ReadAt(position, size, out.data(), &got));
        out.resize(got);
        return out;
    };
    // A part of block 1 is decoded into the cache; the whole block then comes from there.
    EXPECT_EQ(read(4096 + 10, 64), m_Stream.substr(4096 + 10, 64));
    EXPECT_EQ(read(4096, 4096), m_Stream.substr(4096, 4096));
    EXPECT_EQ(m_Reader->GetDecodedBlockCount(), 1u);
    // Blocks 2 and 3 whole, in one read, with the end of block 1 before them.
    EXPECT_EQ(read(4096 + 4000, 96 + 2 * 4096), m_Stream.substr(4096 + 4000));
    EXPECT_EQ(m_Reader->GetDecodedBlockCount(), 3u);
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 1u);
    m_Reader->CloseIfIdle();

    // The last block cut short gives nothing, read whole or in part.
    std::filesystem::resize_file(m_Path, std::filesystem::file_size(m_Path) - 10);
    ASSERT_TRUE(m_Reader->OpenFile());
    EXPECT_EQ(read(3 * 4096, 4096), "");
    EXPECT_EQ(read(3 * 4096 + 8, 100), "");
    EXPECT_EQ(read(2 * 4096, 2 * 4096), m_Stream.substr(2 * 4096, 4096));
    m_Reader->CloseIfIdle();
}

TEST_F(StorageReaderTest, TheDecodedBlockCacheIsBoundedWhateverTheReaders)
{
    ArchiveWriterSettings settings = Lz4Blocks(kCompressionLzma);
    settings.blockSize = 1024;
    Open(settings);
    ASSERT_TRUE(m_Reader->OpenFile());
    // More readers than kept blocks, each on blocks of its own at once.
    constexpr int kReaders = 2 * kArchiveMaxCachedBlocks;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int reader = 0; reader < kReaders; ++reader)
        threads.emplace_back([&, reader] {
            ready.fetch_add(1);
            while (ready.load() < kReaders)
                std::this_thread::yield();
            // Parts of blocks, so that they are decoded into the cache.
            char buffer[1000];
            for (uint64_t block = reader % 16; block < m_Stream.size() / 1024; block += 16)
            {
                uint64_t read = 0;
                if (!m_Reader->ReadAt(block * 1024 + 8, sizeof(buffer), buffer, &read) ||
                    std::string(buffer, read) != m_Stream.substr(block * 1024 + 8, sizeof(buffer)))
                    wrong.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(m_Reader->GetCachedBlockCount(), 1u);
    EXPECT_LE(m_Reader->GetCachedBlockCount(), kArchiveMaxCachedBlocks);
    m_Reader->CloseIfIdle();
}

TEST_F(StorageReaderTest, AfterTheLastCloseACompressedBlockIsDecodedAgain)
{
    Open(Lz4Blocks());
    char buffer[64];
    uint64_t read = 0;
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(m_Reader->OpenFile());
        ASSERT_TRUE(m_Reader->ReadAt(10, sizeof(buffer), buffer, &read));
        ASSERT_TRUE(m_Reader->ReadAt(20, sizeof(buffer), buffer, &read));
        m_Reader->CloseIfIdle();
        EXPECT_EQ(m_Reader->GetCachedBlockCount(), 0u);
    }
    EXPECT_EQ(m_Reader->GetDecodedBlockCount(), 2u);
}

TEST_F(StorageReaderTest, AFailedOpenCountsNoUser)
{
    Open(Lz4Blocks());
    std::string moved = m_Path + ".moved";
    std::filesystem::rename(m_Path, moved);
    {
        LogCapture log("Unable to open archive file");
        EXPECT_FALSE(m_Reader->OpenFile());
        EXPECT_TRUE(log.HasMessage("Unable to open archive file: " + m_Path));
    }
    std::filesystem::rename(moved, m_Path);
    ASSERT_TRUE(m_Reader->OpenFile());
    char buffer[64];
    uint64_t read = 0;
    ASSERT_TRUE(m_Reader->ReadAt(0, sizeof(buffer), buffer, &read));
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 1u);
    // One open, one close: the file closes and the decoded blocks go.
    m_Reader->CloseIfIdle();
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 0u);
    EXPECT_FALSE(m_Reader->ReadAt(0, sizeof(buffer), buffer, &read));
}

TEST_F(MountedArchive, OpeningFailsWhenTheArchiveFileCannotBeOpened)
{
    std::string path = WriteArchive("data.fenra3d", {{"level0", CompressibleText(100)}});
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    std::filesystem::rename(path, path + ".moved");
    FileSystemEntry entry;
    entry.SetPathWithHandler(InFolder("level0").c_str(), &Handler());
    {
        LogCapture log("Unable to open archive file");
        EXPECT_FALSE(Handler().Open(entry, kFilePermissionRead, kFileOpenDefault));
        EXPECT_EQ(entry.Data(), nullptr);
    }
    std::filesystem::rename(path + ".moved", path);
    EXPECT_EQ(ReadWhole(InFolder("level0")), CompressibleText(100));
}

TEST_F(MountedArchive, MountingTheSameArchiveTwiceFailsAndChangesNothing)
{
    std::string path = WriteArchive("data.fenra3d", {{"level0", "first"}});
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    EXPECT_FALSE(Handler().Mount(path.c_str()));
    EXPECT_EQ(ReadWhole(InFolder("level0")), "first");
}

TEST_F(MountedArchive, TheLaterMountServesAPathBothArchivesHold)
{
    std::string first = WriteArchive("one.fenra3d", {{"level0", "first"}, {"only-first", "1"}});
    std::string second = WriteArchive("two.fenra3d", {{"level0", "second"}});
    ASSERT_TRUE(Handler().Mount(first.c_str()));
    ASSERT_TRUE(Handler().Mount(second.c_str()));
    EXPECT_EQ(ReadWhole(InFolder("level0")), "second");
    EXPECT_EQ(ReadWhole(InFolder("only-first")), "1");
}

TEST_F(MountedArchive, PathsResolveBelowTheMountPointOnly)
{
    std::string path = WriteArchive("data.fenra3d", {{"globalgamemanagers", "managers"}});
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    EXPECT_EQ(ReadWhole(InFolder("globalgamemanagers")), "managers");
    // Only one leading "/" is dropped.
    EXPECT_EQ(ReadWhole(m_Folder.Path() + "//globalgamemanagers"), "<missing>");
    EXPECT_FALSE(Handler().Accepts("globalgamemanagers"));
    EXPECT_TRUE(Handler().Accepts(InFolder("globalgamemanagers").c_str()));
    EXPECT_EQ(Handler().ToAbsolute("globalgamemanagers"), core::string(InFolder("globalgamemanagers").c_str()));
}

TEST_F(MountedArchive, OpenForWritingAndClosingWhatIsNotOpenFail)
{
    std::string path = WriteArchive("data.fenra3d", {{"level0", "x"}});
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    FileSystemEntry entry;
    entry.SetPathWithHandler(InFolder("level0").c_str(), &Handler());
    EXPECT_FALSE(Handler().Open(entry, kFilePermissionWrite, kFileOpenDefault));
    EXPECT_EQ(entry.Error(), kFileSystemErrorNone);
    EXPECT_FALSE(Handler().Close(entry));
    uint64_t written = 0;
    ASSERT_TRUE(Handler().Open(entry, kFilePermissionRead, kFileOpenDefault));
    EXPECT_FALSE(Handler().Write(entry, 1, "y", &written));
    EXPECT_TRUE(Handler().Close(entry));
}

TEST_F(MountedArchive, SeeksAgreeWithTheLocalFiles)
{
    std::string contents = CompressibleText(100);
    std::string path = WriteArchive("data.fenra3d", {{"level0", contents}});
    std::string loose = m_Folder.WriteFile("loose/level0", contents);
    ASSERT_TRUE(Handler().Mount(path.c_str()));

    struct SeekCase
    {
        int64_t offset;
        FileOrigin origin;
    };
    const SeekCase cases[] = {{-10, kFileOriginEnd}, {0, kFileOriginEnd}, {100, kFileOriginBegin}, {40, kFileOriginBegin},
                              {5, kFileOriginCurrent}};
    FileAccessor local;
    FileSystemEntry entry;
    entry.SetPathWithHandler(InFolder("level0").c_str(), &Handler());
    ASSERT_TRUE(Handler().Open(entry, kFilePermissionRead, kFileOpenDefault));
    ASSERT_TRUE(local.Open(loose.c_str(), kFilePermissionRead));
    for (const SeekCase& seek : cases)
    {
        ASSERT_TRUE(local.Seek(seek.offset, seek.origin));
        EXPECT_TRUE(Handler().Seek(entry, seek.offset, seek.origin)) << seek.offset << " from " << seek.origin;
        EXPECT_EQ(Handler().Position(entry), local.Position()) << seek.offset << " from " << seek.origin;
    }
    // Beyond either end fails and keeps the position.
    EXPECT_FALSE(Handler().Seek(entry, 10, kFileOriginEnd));
    EXPECT_FALSE(Handler().Seek(entry, -101, kFileOriginEnd));
    EXPECT_FALSE(Handler().Seek(entry, -1, kFileOriginBegin));
    EXPECT_EQ(Handler().Position(entry), local.Position());

    char buffer[8];
    uint64_t read = 99;
    EXPECT_TRUE(Handler().ReadAt(entry, 100, sizeof(buffer), buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(Handler().ReadAt(entry, 101, sizeof(buffer), buffer, &read));
    EXPECT_TRUE(Handler().Close(entry));
}

TEST_F(MountedArchive, EnumerationListsDirectChildrenOrEverythingBelow)
{
    std::string path = WriteArchive("data.fenra3d", {{"level0", "a"},
                                                     {"Resources/fenra_builtin_extra", "b"},
                                                     {"Resources/Sub/deep.txt", "c"},
                                                     {"Resources-old.tmp", "d"},
                                                     {"Resources/notes.TMP", "e"}});
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    auto list = [&](const std::string& folder, bool recursive, uint32_t filter) {
        FileSystemEntry entry;
        entry.SetPathWithHandler(folder.c_str(), &Handler());
        FileSystemEntryList items;
        std::set<std::string> paths;
        if (!Handler().Enumerate(entry, items, recursive, nullptr, filter))
            paths.insert("<failed>");
        for (size_t i = 0; i < items.Count(); ++i)
            paths.insert(std::string(items[i].path) + (items[i].isDirectory ? "/" : ""));
        return paths;
    };
    const std::string base = m_Folder.Path() + "/";
    EXPECT_EQ(list(m_Folder.Path(), false, 0),
              (std::set<std::string>{base + "level0", base + "Resources/", base + "Resources-old.tmp"}));
    EXPECT_EQ(list(InFolder("Resources"), false, 0),
              (std::set<std::string>{base + "Resources/fenra_builtin_extra", base + "Resources/Sub/",
                                     base + "Resources/notes.TMP"}));
    EXPECT_EQ(list(InFolder("Resources/"), true, kEnumerateSkipVisibleDirectories | kEnumerateSkipTemporaryFiles),
              (std::set<std::string>{base + "Resources/fenra_builtin_extra", base + "Resources/Sub/deep.txt"}));
    EXPECT_EQ(list(InFolder("Missing"), false, 0), (std::set<std::string>{"<failed>"}));
}

TEST_F(MountedArchive, DirectoriesAndParentsAreKnown)
{
    std::string path = WriteArchive("data.fenra3d", {{"Resources/fenra_builtin_extra", "b"}});
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    FileSystemEntry folder, file;
    folder.SetPathWithHandler(InFolder("Resources").c_str(), &Handler());
    file.SetPathWithHandler(InFolder("Resources/fenra_builtin_extra").c_str(), &Handler());
    EXPECT_TRUE(Handler().IsDirectory(folder));
    EXPECT_FALSE(Handler().IsDirectory(file));
    EXPECT_TRUE(Handler().Exists(file));
    EXPECT_EQ(Handler().Size(file), 1u);
    core::string parent;
    EXPECT_TRUE(Handler().GetParentDirectory(InFolder("Resources/fenra_builtin_extra").c_str(), parent));
    EXPECT_EQ(parent, core::string(InFolder("Resources").c_str()));
}

TEST_F(MountedArchive, ThePlayerDataArchiveGoesInFrontOfTheLocalFiles)
{
    std::string first = WriteArchive("data.fenra3d", {{"level0", "archived"}});
    std::string second = WriteArchive("more.fenra3d", {{"level1", "more"}});
    m_Folder.WriteFile("level0", "loose");
    m_Folder.WriteFile("loose.txt", "only loose");

    FileSystem fileSystem;
    FileSystemHandler* local = fileSystem.GetRoot();
    {
        LogCapture log;
        EXPECT_FALSE(fileSystem.InstallPlayerDataArchive(m_Folder.Path().c_str(), InFolder("missing.fenra3d").c_str()));
        EXPECT_EQ(fileSystem.GetRoot(), local);
        EXPECT_TRUE(log.GetEntries().empty());
        EXPECT_EQ(log.GetConsoleText(), "");
    }
    LogCapture log("Loading player data");
    ASSERT_TRUE(fileSystem.InstallPlayerDataArchive(m_Folder.Path().c_str(), first.c_str()));
    EXPECT_NE(log.GetConsoleText().find("Loading player data from " + first), std::string::npos);
    ArchiveFileSystem* archive = fileSystem.GetPlayerDataArchive();
    ASSERT_NE(archive, nullptr);
    ASSERT_TRUE(fileSystem.InstallPlayerDataArchive(m_Folder.Path().c_str(), second.c_str()));
    EXPECT_EQ(fileSystem.GetPlayerDataArchive(), archive);
    EXPECT_STREQ(fileSystem.GetRoot()->GetName(), "Chain");

    auto read = [&](const std::string& name) {
        FileSystemEntry entry;
        entry.SetPathWithHandler(InFolder(name).c_str(), fileSystem.GetRoot());
        if (!fileSystem.GetRoot()->Open(entry, kFilePermissionRead, kFileOpenDefault))
            return std::string("<missing>");
        std::string contents(64, '\0');
        uint64_t count = 0;
        entry.AccessorHandler()->ReadAt(entry, 0, contents.size(), contents.data(), &count);
        entry.AccessorHandler()->Close(entry);
        return contents.substr(0, count);
    };
    EXPECT_EQ(read("level0"), "archived");
    EXPECT_EQ(read("level1"), "more");
    EXPECT_EQ(read("loose.txt"), "only loose");
    // Messages name a packed file with the archive that holds it.
    EXPECT_EQ(fileSystem.GetArchiveNoteOf(InFolder("level1").c_str()), core::string((" (in archive " + second + ")").c_str()));
    EXPECT_EQ(fileSystem.GetArchiveNoteOf(InFolder("loose.txt").c_str()), core::string());
}

// In front of the local files of the process file system, as the player's
// data archive is, the handler is asked about the archive file itself while
// the reader opens it:
// mounting and opening take the two locks in one order (the thread sanitizer
// checks the order).
TEST_F(MountedArchive, MountingAndOpeningThroughTheProcessFileSystemTakeTheLocksInOneOrder)
{
    std::string path = WriteArchive("data.fenra3d", {{"level0", CompressibleText(100)}});
    HandlerChain chain;
    chain.Add(&GetFileSystem()->GetLocal());
    chain.Add(&Handler());
    ASSERT_TRUE(GetFileSystem()->Mount(&chain));
    ASSERT_TRUE(Handler().Mount(path.c_str()));
    EXPECT_FALSE(Handler().Mount(path.c_str()));
    EXPECT_EQ(ReadWhole(InFolder("level0")), CompressibleText(100));
    EXPECT_TRUE(GetFileSystem()->Unmount(&chain));
    m_Handler.reset();  // its archive entry is bound to the chain
}

TEST_F(MountedArchive, AnArchiveThatCannotBeReadIsNotMounted)
{
    std::string path = m_Folder.WriteFile("bad.fenra3d", std::string("NotAnArchive\0rest", 17));
    LogCapture log("Unable to read header");
    EXPECT_FALSE(Handler().Mount(path.c_str()));
    EXPECT_TRUE(log.HasMessage("Unable to read header from archive file: " + path));
    // Truncated archives fail without a message.
    std::string archive = WriteArchiveBytes({{"level0", "x"}}, {});
    std::string truncated = m_Folder.WriteFile("cut.fenra3d", archive.substr(0, 30));
    EXPECT_FALSE(Handler().Mount(truncated.c_str()));
    EXPECT_EQ(log.GetEntries().size(), 1u);
}
}
