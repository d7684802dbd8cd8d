/*
 * Checks how paths find their handlers and how entries, accessors and file adapters work on top of
 * that. The process-wide FileSystem asks the mounted handlers from the last one mounted to the
 * first and falls back to its root handler, so a test that mounts a handler or changes the current
 * directory has to undo it. The HandlerChain tests bypass mounting and bind entries to a chain
 * directly. The adapter test goes without a handler altogether and reads and writes through an
 * IFile held in memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/IFile.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A local handler that claims the paths beginning with its prefix.
class PrefixHandler : public LocalFileSystemiPhone
{
public:
    // Keeps the pointer and not a copy, so the prefix text must outlive the handler.
    explicit PrefixHandler(const char* prefix) : m_Prefix(prefix) {}
    // Compares only the length of the prefix: "mem:" accepts both "mem:/a" and "mem:a", while
    // "mem:/" accepts only the first.
    bool Accepts(const char* path) override { return std::strncmp(path, m_Prefix, std::strlen(m_Prefix)) == 0; }
    // A claimed path counts as absolute, which is why "res:icon" comes through ToAbsolutePath
    // unchanged.
    bool IsAbsolute(const char* path) override { return Accepts(path); }
    bool ResolvesRelativePaths(const char*) override { return false; }
    const char* GetName() override { return m_Prefix; }

private:
    const char* m_Prefix;
};

// Mounts handlers for one test and unmounts them afterwards.
class FileSystemMounts : public testing::Test
{
protected:
    // The handler is recorded only after a successful mount, as a failed ASSERT leaves this helper
    // at once; the calling test goes on, though.
    void Mount(FileSystemHandler& handler)
    {
        ASSERT_TRUE(GetFileSystem()->Mount(&handler));
        m_Mounted.push_back(&handler);
    }
    // A handler the test has already unmounted is still in the list; Unmount answers false for it,
    // and the result is ignored.
    void TearDown() override
    {
        for (FileSystemHandler* handler : m_Mounted)
            GetFileSystem()->Unmount(handler);
    }

    std::vector<FileSystemHandler*> m_Mounted;
};

TEST_F(FileSystemMounts, UnclaimedPathsGoToRoot)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_EQ(fileSystem.FindHandler("/data/level0"), fileSystem.GetRoot());
    PrefixHandler res("res:");
    Mount(res);
    EXPECT_EQ(fileSystem.FindHandler("res:icon.png"), &res);
    EXPECT_EQ(fileSystem.FindHandler("/data/level0"), fileSystem.GetRoot());
}

TEST_F(FileSystemMounts, TheLastMountedHandlerIsAskedFirst)
{
    FileSystem& fileSystem = *GetFileSystem();
    PrefixHandler first("mem:");
    PrefixHandler second("mem:/");
    Mount(first);
    Mount(second);
    EXPECT_EQ(fileSystem.FindHandler("mem:/a"), &second);
    // "mem:a" lacks the slash that the newer handler wants, so the search goes on to the older
    // one.
    EXPECT_EQ(fileSystem.FindHandler("mem:a"), &first);
    // A handler can be mounted only once, and null is refused.
    EXPECT_FALSE(fileSystem.Mount(&first));
    EXPECT_FALSE(fileSystem.Mount(nullptr));

    // Unmounting keeps the order of the rest.
    EXPECT_TRUE(fileSystem.Unmount(&second));
    EXPECT_FALSE(fileSystem.Unmount(&second));
    // "mem:/a" also begins with "mem:", so the remaining handler takes it over.
    EXPECT_EQ(fileSystem.FindHandler("mem:/a"), &first);

    // Backslashes become slashes when the entry takes its path.
    FileSystemEntry entry("mem:\\x\\y");
    EXPECT_EQ(entry.Handler(), &first);
    EXPECT_STREQ(entry.Path(), "mem:/x/y");
}

TEST_F(FileSystemMounts, AbsolutePaths)
{
    FileSystem& fileSystem = *GetFileSystem();
    PrefixHandler res("res:");
    Mount(res);
    // The current directory is shared by the whole process; the call returns the former one, which
    // is put back at the end.
    core::string previous = fileSystem.SetCurrentDirectory("/data");
    EXPECT_EQ(fileSystem.ToAbsolutePath("res:icon"), "res:icon");
    EXPECT_EQ(fileSystem.ToAbsolutePath("level0"), "/data/level0");
    EXPECT_TRUE(fileSystem.IsAbsolutePath("res:icon"));
    EXPECT_TRUE(fileSystem.IsAbsolutePath("/x"));
    EXPECT_FALSE(fileSystem.IsAbsolutePath("x"));
    fileSystem.SetCurrentDirectory(previous.c_str());
}

TEST(FileSystemCurrentDirectory, AnOverLongDirectoryIsRefused)
{
    FileSystem& fileSystem = *GetFileSystem();
    core::string previous = fileSystem.SetCurrentDirectory("/start");
    // One character over the limit: the slash plus kFileSystemMaxPathLength letters.
    std::string tooLong = "/" + std::string(kFileSystemMaxPathLength, 'd');
    EXPECT_EQ(fileSystem.SetCurrentDirectory(tooLong.c_str()), "/start");
    // This is the check that shows the refusal: the call above returns the directory in force
    // before it, which would be "/start" on success too.
    EXPECT_EQ(fileSystem.GetCurrentDirectory(), "/start");
    fileSystem.SetCurrentDirectory(previous.c_str());
}

TEST(HandlerChain, ListsEveryHandlersItemsAndDoesNotTouch)
{
    TemporaryFolder first;
    TemporaryFolder second;
    first.WriteFile("a.txt", "a");
    second.WriteFile("b.txt", "bb");

    LocalFileSystemiPhone local;
    PrefixHandler archive(second.Path().c_str());
    HandlerChain chain;
    chain.Add(&local);
    chain.Add(&archive);
    EXPECT_STREQ(chain.GetName(), "Chain");

    FileSystemEntryList list;
    FileSystemEntry firstFolder;
    // Binds the entry to the chain itself, with no mounting and no search by prefix.
    firstFolder.SetPathWithHandler(first.Path().c_str(), &chain);
    FileSystemEntry secondFolder;
    secondFolder.SetPathWithHandler(second.Path().c_str(), &chain);
    EXPECT_TRUE(chain.Enumerate(firstFolder, list, false, nullptr, 0));
    // The one file is counted twice: enumeration also asks the archive handler, although the
    // folder does not begin with its prefix.
    EXPECT_EQ(list.Count(), 2u);  // both handlers list the same folder

    FileSystemEntry file;
    file.SetPathWithHandler((second / "b.txt").c_str(), &chain);
    EXPECT_TRUE(chain.Exists(file));
    EXPECT_EQ(chain.Size(file), 2u);
    // False even though the file exists: the chain does not pass a touch on to its handlers.
    EXPECT_FALSE(chain.Touch(file));
    EXPECT_TRUE(chain.IsAbsolute(second.Path().c_str()));

    // An open through the chain is served by the handler that opened it.
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(file, kFilePermissionRead));
    // Both handlers work on the local disk; the one added last serves the open. The accessor's
    // entry now names it instead of the chain.
    EXPECT_EQ(accessor.Entry().Handler(), &archive);
    char buffer[2];
    uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(2, buffer, &read));
    EXPECT_EQ(read, 2u);
}

TEST(HandlerChain, PathQueriesWithoutAMeaningAnswerTheirDefaults)
{
    TemporaryFolder folder;
    folder.WriteFile("a.txt", "a");
    LocalFileSystemiPhone local;
    HandlerChain chain;
    chain.Add(&local);
    FileSystemEntry file;
    file.SetPathWithHandler((folder / "a.txt").c_str(), &chain);

    EXPECT_TRUE(local.ExistsWithOption(file, 0));
    // The file exists, so a false answer here comes from the option and not from the path.
    EXPECT_FALSE(local.ExistsWithOption(file, 1));
    EXPECT_TRUE(chain.ExistsWithOption(file, 2));
    EXPECT_FALSE(chain.ExistsWithOption(file, 3));
    EXPECT_FALSE(chain.QueryPathFlag(file, 4));
    EXPECT_TRUE(chain.GetPathInfo(file).IsZero());
    // Has to be checked before ReservedOperation, which records an error in the same entry; the
    // queries above leave none behind.
    EXPECT_EQ(file.Error(), kFileSystemErrorNone);
    EXPECT_FALSE(chain.ReservedOperation(file));
    EXPECT_EQ(file.Error(), kFileSystemErrorNotSupported);
}

// A file in memory that counts its closes, for the adapter entry.
class CountingFile : public IFile
{
public:
    // The counter lives outside the file, so a test can read it after the file is gone.
    explicit CountingFile(int* closes) : m_Closes(closes) {}
    bool IsValid() override { return true; }
    bool Close() override
    {
        ++*m_Closes;
        return true;
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        // Testing the position first keeps the unsigned subtraction from wrapping. With 5 bytes
        // held, a read of 4 at position 3 gives 2 and still succeeds; a read at the end gives 0
        // and fails.
        uint64_t count = position < m_Data.size() ? std::min<uint64_t>(size, m_Data.size() - position) : 0;
        std::memcpy(buffer, m_Data.data() + position, count);
        *bytesRead = count;
        return count > 0;
    }
    // There is no file position: Read starts at 0 each time, Write appends, and Seek succeeds
    // without effect.
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override { return ReadAt(0, size, buffer, bytesRead); }
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        // Grows the data only when the write passes its end; a gap before the position is filled
        // with zero bytes.
        if (m_Data.size() < position + size)
            m_Data.resize(position + size);
        std::memcpy(m_Data.data() + position, data, size);
        *bytesWritten = size;
        return true;
    }
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override { return WriteAt(m_Data.size(), size, data, bytesWritten); }
    bool Seek(int64_t, FileOrigin) override { return true; }
    int64_t Position() override { return 0; }
    bool SetLength(uint64_t length) override
    {
        m_Data.resize(length);
        return true;
    }
    uint64_t Size() override { return m_Data.size(); }

private:
    std::string m_Data;
    int* m_Closes;
};

TEST(IFileAdapter, ServesTheEntryAndGoesAwayOnClose)
{
    int closes = 0;
    CountingFile* file = FENRA_NEW(CountingFile, kMemFile)(&closes);
    // The entry works through the adapter alone, so it has no file system handler.
    FileSystemEntry entry = MakeAdapterEntry(kMemFile, file, true);
    EXPECT_EQ(entry.Handler(), nullptr);

    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(entry, kFilePermissionReadWrite));
    uint64_t written = 0;
    EXPECT_TRUE(accessor.WriteAt(3, 2, "xy", &written));
    // Writing 2 bytes at position 3 of an empty file makes it 5 long, the 3 skipped bytes
    // included.
    EXPECT_EQ(accessor.Size(), 5u);
    char buffer[2];
    uint64_t read = 0;
    EXPECT_TRUE(accessor.ReadAt(3, 2, buffer, &read));
    EXPECT_EQ(std::string(buffer, 2), "xy");

    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(closes, 1);
    // Closing detaches the adapter from the entry, so the second Close finds nothing to close and
    // answers false.
    EXPECT_EQ(accessor.Entry().AccessorHandler(), nullptr);
    EXPECT_FALSE(accessor.Close());
}

TEST(FileSystemEntryList, KeepsElementsInBlocksOf32)
{
    FileSystemEntryList list;
    // 70 entries take three blocks: 32, 32 and 6.
    for (int i = 0; i < 70; ++i)
        std::snprintf(list.AddEntry().path, kFileSystemPathCapacity, "item%d", i);
    ASSERT_EQ(list.Count(), 70u);
    FileEntryInfo* first = &list[0];
    // Index 33 is the second slot of the second block and 69 the sixth slot of the third, so both
    // lookups cross block borders.
    EXPECT_STREQ(list[33].path, "item33");
    EXPECT_STREQ(list[69].path, "item69");
    EXPECT_EQ(&list[0], first);
}
}
