/*
 * Builds small temporary files, reads them through a block cacher and compares the result with the
 * bytes that were written. LockedBytes copies one block while it is locked; other checks lock by
 * hand, read directly, or put a BlockCachedReader on top of the cacher. Several tests shrink or
 * rewrite the file after the cacher was constructed, so the outcome tells when the disk was read
 * and how a failed read is reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Serialization/BlockCachedReader.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Block size given to the cachers here. Block n starts at byte n * 7168, and the tests derive
// their file sizes and offsets from that.
constexpr uint64_t kCache = 7168;

std::string WriteBytes(const TemporaryFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    return folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
}

// The cacher reads through the process-wide async read manager.
class FileCacherReadTest : public testing::Test
{
    // A fixture member, so it exists before a test body creates its cacher and is destroyed only
    // after the body's locals are gone.
    ScopedAsyncReadManager m_Reader;
};

// Returns a copy because the block's pointers are used only between lock and unlock. An empty
// vector stands for a refused lock; the unlock call is made in both cases.
std::vector<uint8_t> LockedBytes(FileCacherRead& cacher, int32_t block)
{
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    bool locked = cacher.LockCacheBlock(block, &start, &end);
    std::vector<uint8_t> bytes = locked ? std::vector<uint8_t>(start, end) : std::vector<uint8_t>();
    cacher.UnlockCacheBlock(block);
    return bytes;
}

TEST_F(FileCacherReadTest, LastBlockHoldsTheRestOfTheFile)
{
    TemporaryFolder folder;
    // Two full blocks and 5 more bytes: block 2 is the short last one, and block 3 would start
    // past the end.
    std::vector<uint8_t> bytes = PatternBytes(2 * kCache + 5);
    FileCacherRead cacher(kMemFile, core::string(WriteBytes(folder, "data", bytes).c_str()), kCache, false);
    EXPECT_EQ(cacher.GetFileLength(), bytes.size());
    EXPECT_EQ(cacher.GetCacheSize(), kCache);

    std::vector<uint8_t> last = LockedBytes(cacher, 2);
    EXPECT_EQ(last, std::vector<uint8_t>(bytes.end() - 5, bytes.end()));
    EXPECT_EQ(LockedBytes(cacher, 1), std::vector<uint8_t>(bytes.begin() + kCache, bytes.begin() + 2 * kCache));
    EXPECT_TRUE(LockedBytes(cacher, 3).empty());
}

TEST_F(FileCacherReadTest, ReaderSeesTheWholeFile)
{
    TemporaryFolder folder;
    std::vector<uint8_t> bytes = PatternBytes(5 * kCache + 123);
    FileCacherRead cacher(kMemFile, core::string(WriteBytes(folder, "data", bytes).c_str()), kCache, false);
    BlockCachedReader reader;
    reader.InitRead(cacher, 0, bytes.size());

    std::vector<uint8_t> back(bytes.size());
    // Three ways of reading share one running position: 100 bytes, then 21504 bytes starting in
    // the middle of block 0, then single bytes from 21604 on. If one of them advanced wrongly, the
    // bytes after it would be shifted.
    reader.Read(back.data(), 100);
    reader.ReadDirect(back.data() + 100, 3 * kCache);
    for (uint64_t i = 100 + 3 * kCache; i < bytes.size(); ++i)
        reader.ReadUInt8(back[i]);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(reader.End(), bytes.size());
    EXPECT_FALSE(reader.HasFailed());

    uint16_t value = 0;
    reader.InitRead(cacher, 0, bytes.size());
    // The value straddles two blocks: its low byte is the last of block 0, at 7167, and its high
    // byte the first of block 1.
    reader.ReadUInt16At(value, kCache - 1);
    EXPECT_EQ(value, bytes[kCache - 1] | (bytes[kCache] << 8));
    reader.End();
}

TEST_F(FileCacherReadTest, ReadAheadFetchesTheFollowingBlockWithTheLockedOne)
{
    for (bool readAhead : {false, true})
    {
        TemporaryFolder folder;
        std::vector<uint8_t> bytes = PatternBytes(3 * kCache);
        std::string path = WriteBytes(folder, "data", bytes);
        FileCacherRead cacher(kMemFile, core::string(path.c_str()), kCache, readAhead);
        // This lock is what may bring in block 1 as well. Without read-ahead, block 1 is first
        // read after the file has changed.
        LockedBytes(cacher, 0);
        // The worker serves requests in order: once a later one is done, so is the read-ahead.
        uint8_t byte = 0;
        AsyncReadCommand later;
        later.path = path.c_str();
        later.buffer = &byte;
        later.size = 1;
        AsyncReadRequest(later);
        AsyncReadWaitForCompletion(later);
        ASSERT_EQ(later.status.load(), kAsyncReadDone);

        // Change block 1 on disk: only a block fetched before the change keeps the old bytes.
        std::vector<uint8_t> changed(bytes);
        // The length stays the same, so only the contents tell an early fetch from a late one.
        std::fill(changed.begin() + kCache, changed.begin() + 2 * kCache, 0xEE);
        WriteBytes(folder, "data", changed);
        std::vector<uint8_t> block1 = LockedBytes(cacher, 1);
        EXPECT_EQ(block1[0], readAhead ? bytes[kCache] : 0xEE) << readAhead;
    }
}

TEST_F(FileCacherReadTest, FailedBlockReadServesNoStaleBytes)
{
    TemporaryFolder folder;
    std::vector<uint8_t> bytes = PatternBytes(3 * kCache);
    std::string path = WriteBytes(folder, "data", bytes);
    FileCacherRead cacher(kMemFile, core::string(path.c_str()), kCache, false);
    // Fills the cache with good bytes first, so that the failing reads below have old data they
    // could wrongly hand out.
    EXPECT_EQ(LockedBytes(cacher, 0).size(), kCache);

    // Only 3584 bytes remain, so block 1, which starts at 7168, lies wholly past the new end.
    std::filesystem::resize_file(path, kCache / 2);  // the file shrinks under the cacher
    LogCapture log;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    EXPECT_FALSE(cacher.LockCacheBlock(1, &start, &end));
    EXPECT_TRUE(log.HasMessage("Could not read"));
    EXPECT_FALSE(cacher.LockCacheBlock(1, &start, &end));  // still not served from the old slot

    BlockCachedReader reader;
    reader.InitRead(cacher, kCache, kCache);
    // Starts non-zero, so the expected 0 proves that a failed read clears its target.
    uint32_t value = 0xFFFFFFFF;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HasFailed());
    reader.End();
}

TEST_F(FileCacherReadTest, FailedReadAheadIsReadAgainAndReported)
{
    TemporaryFolder folder;
    std::vector<uint8_t> bytes = PatternBytes(3 * kCache);
    std::string path = WriteBytes(folder, "data", bytes);
    FileCacherRead cacher(kMemFile, core::string(path.c_str()), kCache, true);
    // Done after construction but before the first lock: block 0 is still whole, while block 1 has
    // 10 bytes left of its 7168.
    std::filesystem::resize_file(path, kCache + 10);  // block 1 is now short

    EXPECT_EQ(LockedBytes(cacher, 0), std::vector<uint8_t>(bytes.begin(), bytes.begin() + kCache));
    LogCapture log;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    EXPECT_FALSE(cacher.LockCacheBlock(1, &start, &end));
    EXPECT_TRUE(log.HasMessage("Could not read"));
}

TEST_F(FileCacherReadTest, DirectReadChecksTheLengthAndTheReadItself)
{
    TemporaryFolder folder;
    std::vector<uint8_t> bytes = PatternBytes(2 * kCache);
    std::string path = WriteBytes(folder, "data", bytes);
    FileCacherRead cacher(kMemFile, core::string(path.c_str()), kCache, false);

    std::vector<uint8_t> out(kCache);
    EXPECT_TRUE(cacher.DirectRead(out.data(), kCache, kCache));
    EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin() + kCache, bytes.end()));

    LogCapture log;
    // 7169 bytes from position 7168 would end one byte past the 14336 bytes of the file.
    EXPECT_FALSE(cacher.DirectRead(out.data(), kCache + 1, kCache));
    // Taken as unsigned, 14336 - 21504 would be a huge number and let the single byte through.
    EXPECT_FALSE(cacher.DirectRead(out.data(), 3 * kCache, 1));  // position past the end: no wrap-around
    EXPECT_TRUE(log.HasMessage("m_FileSize - position < size"));

    // The same range succeeded above and still fits the length the cacher knows, but the disk now
    // ends at 7168. The failure therefore comes from the read itself and carries the other
    // message.
    std::filesystem::resize_file(path, kCache);
    log.Clear();
    EXPECT_FALSE(cacher.DirectRead(out.data(), kCache, kCache));
    EXPECT_TRUE(log.HasMessage("Could not read"));
}

TEST_F(FileCacherReadTest, MissingFileHasNoBytes)
{
    TemporaryFolder folder;
    FileCacherRead cacher(kMemFile, core::string((folder / "missing").c_str()), kCache, false);
    EXPECT_EQ(cacher.GetFileLength(), 0u);
    EXPECT_TRUE(LockedBytes(cacher, 0).empty());

    LogCapture log;
    BlockCachedReader reader;
    // Asks for 4 bytes where there are none: the value is zeroed, and the log gives both the
    // reason and the path.
    reader.InitRead(cacher, 0, 4);
    uint32_t value = 1;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(log.HasMessage("[Position out of bounds!]"));
    EXPECT_TRUE(log.HasMessage((folder / "missing").c_str()));
    reader.End();
}
}
