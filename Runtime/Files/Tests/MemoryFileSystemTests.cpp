#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::string ReadAll(MemoryFileData& data)
{
    std::string bytes(data.GetSize(), '?');
    EXPECT_EQ(data.Read(0, bytes.size(), bytes.data()), bytes.size());
    return bytes;
}

TEST(MultiBlocksMemoryFileData, SparseWritesReadAsZeroAndGrowWholeBlocks)
{
    MultiBlocksMemoryFileData* data = FENRA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    EXPECT_EQ(data->Write(9000, 10, "0123456789"), 10u);
    EXPECT_EQ(data->GetSize(), 9010u);
    EXPECT_EQ(ReadAll(*data), std::string(9000, '\0') + "0123456789");

    // A read across the block boundary, and one cut at the end.
    EXPECT_EQ(data->Write(8190, 4, "abcd"), 4u);
    char buffer[8] = {};
    EXPECT_EQ(data->Read(8189, 6, buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), std::string("\0abcd\0", 6));
    EXPECT_EQ(data->Read(9008, 8, buffer), 2u);
    EXPECT_EQ(data->Read(9010, 8, buffer), 0u);
    LogCapture log;
    EXPECT_EQ(data->Write(UINT64_MAX - 2, 4, "wrap"), 0u);
    EXPECT_TRUE(log.HasMessage("beyond the largest file size"));
    data->Release();
}

TEST(MultiBlocksMemoryFileData, ShrinkingAndGrowingAgainShowsZeros)
{
    MultiBlocksMemoryFileData* data = FENRA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 16);
    data->Write(0, 40, std::string(40, 'x').c_str());
    data->SetSize(10);
    data->SetSize(40);
    EXPECT_EQ(ReadAll(*data), std::string(10, 'x') + std::string(30, '\0'));
    data->Release();
}

TEST(MultiBlocksMemoryFileData, LockedBufferHoldsEveryByteAndClonesAreIndependent)
{
    for (uint64_t size : {uint64_t(0), uint64_t(100), uint64_t(20000)})
    {
        MultiBlocksMemoryFileData* data = FENRA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
        std::string bytes(size, 'q');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        data->Write(0, size, bytes.data());

        void* locked = nullptr;
        EXPECT_TRUE(data->LockBuffer(locked));
        EXPECT_EQ(locked == nullptr, size == 0) << size;
        if (locked != nullptr)
        {
            EXPECT_EQ(std::string(static_cast<char*>(locked), size), bytes) << size;
        }
        data->UnlockBuffer(locked);

        MemoryFileData* copy = data->Clone();
        EXPECT_EQ(copy->GetRefCount(), 1);
        copy->Write(0, 1, "!");
        EXPECT_EQ(ReadAll(*data), bytes) << size;
        EXPECT_EQ(copy->GetSize(), std::max<uint64_t>(size, 1));
        copy->Release();
        data->Release();
    }
}

TEST(SingleBlockMemoryFileData, WrapsCallerMemoryWithoutWritingBeyondIt)
{
    char caller[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    char guard = 'G';
    SingleBlockMemoryFileData* data = FENRA_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, caller, 6, false);
    EXPECT_FALSE(data->OwnsBytes());
    EXPECT_EQ(data->GetSize(), 6u);

    // Written in place, cut at the end of the wrapped memory.
    EXPECT_EQ(data->Write(4, 4, "WXYZ"), 2u);
    EXPECT_EQ(std::string(caller, 8), "abcdWXgh");
    EXPECT_EQ(data->Write(6, 1, "!"), 0u);
    EXPECT_EQ(guard, 'G');

    // Growing copies the bytes into memory of its own; new bytes are zero.
    data->SetSize(10);
    EXPECT_TRUE(data->OwnsBytes());
    EXPECT_EQ(ReadAll(*data), std::string("abcdWX\0\0\0\0", 10));
    EXPECT_EQ(data->Write(12, 2, "yz"), 2u);
    EXPECT_EQ(ReadAll(*data), std::string("abcdWX\0\0\0\0\0\0yz", 14));
    EXPECT_EQ(std::string(caller, 8), "abcdWXgh");
    data->Release();
}

TEST(SingleBlockMemoryFileData, TakesOwnershipOrStartsEmptyWithRoom)
{
    char* owned = static_cast<char*>(FENRA_MALLOC(kMemFile, 4));
    std::memcpy(owned, "own!", 4);
    SingleBlockMemoryFileData* adopted = FENRA_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, owned, 4, true);
    EXPECT_TRUE(adopted->OwnsBytes());
    EXPECT_EQ(adopted->Write(4, 3, "ed."), 3u);  // owned memory grows
    EXPECT_EQ(ReadAll(*adopted), "own!ed.");
    adopted->Release();  // frees the adopted bytes

    SingleBlockMemoryFileData* empty = FENRA_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 64, false);
    EXPECT_EQ(empty->GetSize(), 0u);
    void* locked = reinterpret_cast<void*>(1);
    empty->LockBuffer(locked);
    EXPECT_EQ(locked, nullptr);
    empty->UnlockBuffer(locked);
    empty->Release();
}

TEST(MemoryFile, ModesDecideWhatMayBeReadAndWritten)
{
    MemoryFile writer(kMemFile, nullptr, kFilePermissionWrite);
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(5, "hello", &count));
    EXPECT_EQ(writer.Position(), 5);
    char buffer[8];
    EXPECT_FALSE(writer.ReadAt(0, 5, buffer, &count));

    MemoryFile reader(kMemFile, writer.GetData(), kFilePermissionRead);
    EXPECT_FALSE(reader.Write(1, "x", &count));
    EXPECT_FALSE(reader.SetLength(0));
    EXPECT_TRUE(reader.ReadAt(1, 8, buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "ello");
    EXPECT_EQ(reader.Position(), 5);
    // At the end a read of nothing succeeds; beyond it, it fails.
    EXPECT_TRUE(reader.ReadAt(5, 1, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(reader.ReadAt(6, 1, buffer, &count));

    EXPECT_TRUE(writer.SetLength(2));
    EXPECT_EQ(reader.Size(), 2u);
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsValid());
    EXPECT_FALSE(reader.Seek(0, kFileOriginBegin));
    EXPECT_EQ(reader.Size(), 0u);
}

TEST(MemoryFile, SeeksLikeTheLocalFiles)
{
    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        bool accepted;
        int64_t position;  // after the seek, from position 4 of a 10-byte file
    };
    const Case cases[] = {
        {0, kFileOriginEnd, true, 10},       {-3, kFileOriginEnd, true, 7},      {1, kFileOriginEnd, false, 4},
        {-10, kFileOriginEnd, true, 0},      {-11, kFileOriginEnd, false, 4},    {10, kFileOriginBegin, true, 10},
        {11, kFileOriginBegin, false, 4},    {-1, kFileOriginBegin, false, 4},   {3, kFileOriginCurrent, true, 7},
        {-5, kFileOriginCurrent, false, 4},  {INT64_MAX, kFileOriginCurrent, false, 4},
        {INT64_MIN, kFileOriginEnd, false, 4},
    };
    for (const Case& c : cases)
    {
        MemoryFile file(kMemFile, nullptr, kFilePermissionReadWrite);
        uint64_t written = 0;
        file.Write(10, "0123456789", &written);
        ASSERT_TRUE(file.Seek(4, kFileOriginBegin));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.accepted) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.Position(), c.position) << c.offset << " from " << c.origin;
    }
}

TEST(MemoryFile, EntryOverCallerBytes)
{
    char bytes[] = "archive block";
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(CreateMemoryFileEntry(kMemFile, kFilePermissionRead, bytes, 13, false), kFilePermissionRead));
    char buffer[16] = {};
    uint64_t read = 0;
    EXPECT_TRUE(accessor.ReadAt(8, 5, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "block");
    EXPECT_EQ(accessor.Size(), 13u);
    EXPECT_TRUE(accessor.Close());
}

// A memory file system of the test's own, and entries bound to it.
class MemoryFileSystemTest : public testing::Test
{
protected:
    FileSystemEntry Entry(const char* path)
    {
        FileSystemEntry entry;
        entry.SetPathWithHandler(path, &m_Files);
        return entry;
    }
    bool Open(FileAccessor& accessor, const char* path, FilePermission permission)
    {
        return accessor.OpenEntry(Entry(path), permission);
    }
    void WriteFile(const char* path, const std::string& contents)
    {
        FileAccessor writer;
        ASSERT_TRUE(Open(writer, path, kFilePermissionWrite)) << path;
        uint64_t written = 0;
        ASSERT_TRUE(writer.Write(contents.size(), contents.data(), &written));
        ASSERT_TRUE(writer.Close());
    }
    std::string ReadFile(const char* path)
    {
        FileAccessor reader;
        if (!Open(reader, path, kFilePermissionRead))
            return "<cannot open>";
        std::string contents(reader.Size(), '\0');
        uint64_t read = 0;
        if (!contents.empty())
            reader.ReadAt(0, contents.size(), contents.data(), &read);
        return contents;
    }
    std::set<std::string> List(const char* path, bool recursive, uint32_t filter = 0)
    {
        FileSystemEntryList list;
        FileSystemEntry entry = Entry(path);
        EXPECT_TRUE(m_Files.Enumerate(entry, list, recursive, nullptr, filter)) << path;
        std::set<std::string> paths;
        for (size_t i = 0; i < list.Count(); ++i)
            paths.insert(std::string(list[i].path) + (list[i].isDirectory ? "/" : ""));
        return paths;
    }
    bool Exists(const char* path)
    {
        FileSystemEntry entry = Entry(path);
        return m_Files.Exists(entry);
    }

    MemoryFileSystem m_Files{"mem:/"};
};

TEST_F(MemoryFileSystemTest, PathsNameNodesWithoutRegardToCase)
{
    EXPECT_EQ(m_Files.MakeKey("mem:/Dir/File.TXT/"), "dir/file.txt");
    EXPECT_EQ(m_Files.MakeKey("dir/file.txt"), "dir/file.txt");
    EXPECT_EQ(m_Files.MakeKey("/data/mem://x"), "x");
    EXPECT_TRUE(m_Files.Accepts("/data/mem:x"));
    EXPECT_FALSE(m_Files.Accepts("/data/x"));
    EXPECT_TRUE(m_Files.IsAbsolute("mem:/a"));
    EXPECT_EQ(m_Files.ToAbsolute("a/b"), "mem:/a/b");
    EXPECT_EQ(m_Files.ToAbsolute("mem:/a"), "mem:/a");
    EXPECT_STREQ(m_Files.GetName(), "Memory");
    EXPECT_STREQ(m_Files.GetLastPathComponent("a\\b"), "b");

    core::string parent;
    EXPECT_TRUE(m_Files.GetParentDirectory("mem:/top", parent));  // the root exists
    EXPECT_FALSE(m_Files.GetParentDirectory("mem:/d/x", parent));
    EXPECT_EQ(parent, "mem:/d");
}

TEST_F(MemoryFileSystemTest, AWriterKeepsReadersOutUntilItCloses)
{
    FileAccessor writer;
    ASSERT_TRUE(Open(writer, "mem:/A.txt", kFilePermissionWrite));
    uint64_t written = 0;
    ASSERT_TRUE(writer.Write(3, "abc", &written));
    FileSystemEntry entry = Entry("a.TXT");
    EXPECT_TRUE(m_Files.IsLocked(entry));
    FileAccessor reader;
    EXPECT_FALSE(Open(reader, "mem:/a.TXT", kFilePermissionRead));
    FileAccessor secondWriter;
    EXPECT_FALSE(Open(secondWriter, "mem:/a.txt", kFilePermissionAppend));
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(m_Files.IsLocked(entry));
    EXPECT_EQ(ReadFile("mem:/a.TXT"), "abc");

    // Readers share; a writer may join them, then new readers wait for it.
    FileAccessor first;
    FileAccessor second;
    ASSERT_TRUE(Open(first, "a.txt", kFilePermissionRead));
    ASSERT_TRUE(Open(second, "a.txt", kFilePermissionRead));
    FileAccessor appender;
    ASSERT_TRUE(Open(appender, "a.txt", kFilePermissionAppend));
    EXPECT_TRUE(appender.Write(1, "d", &written));
    FileAccessor third;
    EXPECT_FALSE(Open(third, "a.txt", kFilePermissionRead));
    appender.Close();
    first.Close();
    second.Close();
    EXPECT_EQ(ReadFile("a.txt"), "abcd");
}

TEST_F(MemoryFileSystemTest, OpenModes)
{
    WriteFile("f", "0123456789");
    {
        FileAccessor truncating;
        ASSERT_TRUE(Open(truncating, "f", kFilePermissionWrite));
        EXPECT_EQ(truncating.Size(), 0u);
    }
    EXPECT_EQ(ReadFile("f"), "");
    WriteFile("f", "base");
    {
        FileAccessor readWrite;
        ASSERT_TRUE(Open(readWrite, "f", kFilePermissionReadWrite));
        uint64_t count = 0;
        EXPECT_TRUE(readWrite.WriteAt(1, 2, "AS", &count));
        char buffer[4];
        EXPECT_TRUE(readWrite.ReadAt(0, 4, buffer, &count));
        EXPECT_EQ(std::string(buffer, 4), "bASe");
    }
    FileAccessor invalid;
    EXPECT_FALSE(Open(invalid, "f", static_cast<FilePermission>(4)));
    FileAccessor missing;
    EXPECT_FALSE(Open(missing, "nothing", kFilePermissionRead));

    FileSystemEntry folder = Entry("folder");
    ASSERT_TRUE(m_Files.CreateDirectory(folder));
    EXPECT_FALSE(m_Files.CreateDirectory(folder));
    FileAccessor onFolder;
    EXPECT_FALSE(Open(onFolder, "folder", kFilePermissionWrite));
    EXPECT_TRUE(m_Files.IsDirectory(folder));
    EXPECT_EQ(m_Files.Size(folder), 0u);
}

TEST_F(MemoryFileSystemTest, CopiesShareContentsUntilEitherSideIsWritten)
{
    WriteFile("a", "original");
    ASSERT_TRUE(m_Files.CopyFile("mem:/a", "mem:/b"));
    EXPECT_EQ(ReadFile("b"), "original");

    WriteFile("b", "copy changed");
    EXPECT_EQ(ReadFile("a"), "original");

    ASSERT_TRUE(m_Files.CopyFile("a", "c"));
    WriteFile("a", "source changed");
    EXPECT_EQ(ReadFile("c"), "original");
    EXPECT_EQ(ReadFile("a"), "source changed");

    // Onto itself nothing changes; a folder or a file being written is not replaced.
    EXPECT_TRUE(m_Files.CopyFile("a", "A"));
    EXPECT_EQ(ReadFile("a"), "source changed");
    FileSystemEntry folder = Entry("folder");
    m_Files.CreateDirectory(folder);
    EXPECT_FALSE(m_Files.CopyFile("a", "folder"));
    FileAccessor writer;
    ASSERT_TRUE(Open(writer, "w", kFilePermissionWrite));
    EXPECT_FALSE(m_Files.CopyFile("a", "w"));
    EXPECT_FALSE(m_Files.CopyFile("w", "x"));
    EXPECT_FALSE(m_Files.CopyFile("missing", "x"));
}

TEST_F(MemoryFileSystemTest, DeletingFoldersAndOpenFiles)
{
    FileSystemEntry dir = Entry("dir");
    m_Files.CreateDirectory(dir);
    WriteFile("dir.txt", "sibling");
    EXPECT_TRUE(m_Files.Delete(dir, false));  // dir.txt is not below dir
    EXPECT_TRUE(Exists("dir.txt"));

    m_Files.CreateDirectory(dir);
    WriteFile("dir/x", "child");
    EXPECT_FALSE(m_Files.Delete(dir, false));
    EXPECT_TRUE(Exists("dir/x"));
    EXPECT_FALSE(m_Files.DeleteRecursive(dir));
    EXPECT_TRUE(m_Files.Delete(dir, true));
    EXPECT_FALSE(Exists("dir"));
    EXPECT_FALSE(Exists("dir/x"));
    EXPECT_TRUE(Exists("dir.txt"));

    FileSystemEntry root = Entry("mem:/");
    EXPECT_FALSE(m_Files.Delete(root, true));

    // An open file outlives its path.
    FileAccessor reader;
    ASSERT_TRUE(Open(reader, "dir.txt", kFilePermissionRead));
    FileSystemEntry sibling = Entry("dir.txt");
    EXPECT_TRUE(m_Files.Delete(sibling, false));
    char buffer[7];
    uint64_t read = 0;
    EXPECT_TRUE(reader.ReadAt(0, 7, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "sibling");
}

TEST_F(MemoryFileSystemTest, MovingFoldersTakesEverythingBelow)
{
    FileSystemEntry d = Entry("mem:/D");
    m_Files.CreateDirectory(d);
    WriteFile("D/x", "x");
    WriteFile("d/sub/y", "y");
    FileSystemEntry x = Entry("d/x");
    m_Files.SetFlags(x, 0, 4);

    FileSystemEntry e = Entry("mem:/e");
    ASSERT_TRUE(m_Files.Move(d, e));
    EXPECT_FALSE(Exists("d"));
    EXPECT_FALSE(Exists("d/x"));
    EXPECT_EQ(ReadFile("e/x"), "x");
    EXPECT_EQ(ReadFile("e/sub/y"), "y");
    FileSystemEntry movedX = Entry("e/x");
    EXPECT_TRUE(m_Files.HasFlag4(movedX));
    EXPECT_EQ(List("e", true), (std::set<std::string>{"e/x", "e/sub/y"}));

    // Onto a folder, onto itself, below itself or away from a writer: refused.
    FileSystemEntry other = Entry("other");
    m_Files.CreateDirectory(other);
    EXPECT_FALSE(m_Files.Move(e, other));
    EXPECT_FALSE(m_Files.Move(e, e));
    FileSystemEntry below = Entry("e/sub/deeper");
    EXPECT_FALSE(m_Files.Move(e, below));
    FileAccessor writer;
    ASSERT_TRUE(Open(writer, "e/x", kFilePermissionAppend));
    FileSystemEntry f = Entry("f");
    EXPECT_FALSE(m_Files.Move(e, f));
    writer.Close();

    // A folder may take the name of an ancestor that is not there; no moved
    // node replaces one that is still to move.
    FileSystemEntry ab = Entry("a/b");
    m_Files.CreateDirectory(ab);
    WriteFile("a/b/b", "deep");
    WriteFile("a/b/x", "shallow");
    FileSystemEntry a = Entry("a");
    ASSERT_TRUE(m_Files.Move(ab, a));
    EXPECT_EQ(ReadFile("a/b"), "deep");
    EXPECT_EQ(ReadFile("a/x"), "shallow");
}

TEST_F(MemoryFileSystemTest, ListingsKeepTheCaseOfCreationAndTheirPrefix)
{
    FileSystemEntry d = Entry("d");
    m_Files.CreateDirectory(d);
    WriteFile("mem:/d/File", "");
    WriteFile("d/x/y", "");
    WriteFile("d.txt", "");
    WriteFile("dz", "");

    EXPECT_EQ(List("mem:/d", false), (std::set<std::string>{"mem:/d/File"}));
    EXPECT_EQ(List("d", false), (std::set<std::string>{"d/File"}));
    EXPECT_EQ(List("D", true), (std::set<std::string>{"d/File", "d/x/y"}));
    EXPECT_EQ(List("mem:/", false), (std::set<std::string>{"mem:/d/", "mem:/d.txt", "mem:/dz"}));
    EXPECT_EQ(List("", true, kEnumerateSkipVisibleFiles), (std::set<std::string>{"d/"}));
    EXPECT_EQ(List("", false, kEnumerateSkipVisibleDirectories | kEnumerateSkipTemporaryFiles),
              (std::set<std::string>{"d.txt", "dz"}));

    FileSystemEntryList list;
    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(m_Files.Enumerate(missing, list, false, nullptr, 0));
}

TEST(MemoryFileSystemMount, MemoryPathsReachTheFileSystemsMemoryFiles)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_EQ(fileSystem.FindHandler("mem:/notes"), &fileSystem.GetMemoryFileSystem());
    EXPECT_EQ(fileSystem.FindHandler("/data/notes"), fileSystem.GetRoot());
    EXPECT_TRUE(fileSystem.IsAbsolutePath("mem:/notes"));

    {
        FileAccessor writer;
        ASSERT_TRUE(writer.Open("mem:/notes", kFilePermissionWrite));
        uint64_t written = 0;
        EXPECT_TRUE(writer.Write(4, "note", &written));
    }
    FileSystemEntry entry("mem:/NOTES");
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(entry.Size(), 4u);
    EXPECT_TRUE(fileSystem.DeletePath("mem:/notes", false));
    EXPECT_FALSE(entry.Exists());
}
}
