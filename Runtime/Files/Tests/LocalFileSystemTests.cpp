#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LocalFileSystem : public testing::Test
{
protected:
    LocalFileSystemHandler& Local() { return GetFileSystem()->GetLocal(); }

    TemporaryFolder m_Folder;
};

TEST_F(LocalFileSystem, OpeningAMissingFile)
{
    FileAccessor reader;
    EXPECT_FALSE(reader.Open((m_Folder / "missing").c_str(), kFilePermissionRead));
    EXPECT_EQ(reader.Entry().Error(), kFileSystemErrorNotFound);
    EXPECT_TRUE(reader.WasOpened());
    EXPECT_TRUE(reader.Close());

    // Read-write creates a missing file.
    FileAccessor writer;
    EXPECT_TRUE(writer.Open((m_Folder / "created").c_str(), kFilePermissionReadWrite));
    EXPECT_TRUE(fs::exists(m_Folder / "created"));
}

TEST_F(LocalFileSystem, ReadWriteOpenKeepsAnExistingFile)
{
    std::string path = m_Folder.WriteFile("keep.txt", "precious");
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionReadWrite));
    char buffer[8] = {};
    uint64_t read = 0;
    EXPECT_TRUE(file.Read(sizeof(buffer), buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "precious");
    file.Close();
    EXPECT_EQ(ReadAll(path), "precious");

    // A read-write open of a folder fails without touching it.
    FileAccessor folder;
    EXPECT_FALSE(folder.Open(m_Folder.Path().c_str(), kFilePermissionReadWrite));
    EXPECT_TRUE(fs::is_directory(m_Folder.Path()));
}

TEST_F(LocalFileSystem, AppendStartsAtTheEndAndReadStopsThere)
{
    std::string path = m_Folder.WriteFile("log.txt", "12345");
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionAppend));
        EXPECT_EQ(file.Position(), 5);
        uint64_t written = 0;
        EXPECT_TRUE(file.Write(2, "67", &written));
        EXPECT_EQ(written, 2u);
    }
    EXPECT_EQ(ReadAll(path), "1234567");

    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionRead));
    char buffer[4];
    uint64_t read = 99;
    EXPECT_TRUE(file.ReadAt(5, 4, buffer, &read));
    EXPECT_EQ(read, 2u);
    EXPECT_FALSE(file.Read(4, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(file.Size(), 7u);
}

TEST_F(LocalFileSystem, AShortWriteIsAFailure)
{
    std::string path = m_Folder / "limited.bin";
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionWrite));

    // With the file-size limit at 100 bytes, write(2) takes 100 of 200 bytes.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 100;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    char data[200] = {};
    uint64_t written = 0;
    bool result = file.Write(sizeof(data), data, &written);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(result);
    EXPECT_EQ(written, 100u);
    EXPECT_EQ(file.Entry().Error(), kFileSystemErrorFailed);
}

TEST_F(LocalFileSystem, ParentAndLastComponent)
{
    struct Case
    {
        const char* path;
        bool found;
        const char* parent;
    };
    const Case cases[] = {{"/a/b/", true, "/a"}, {"/a", true, ""}, {"a\\b", true, "a"}, {"plain", false, ""}};
    for (const Case& c : cases)
    {
        core::string parent;
        EXPECT_EQ(Local().GetParentDirectory(c.path, parent), c.found) << c.path;
        if (c.found)
        {
            EXPECT_EQ(parent, c.parent) << c.path;
        }
    }
    EXPECT_STREQ(Local().GetLastPathComponent("dir\\file"), "file");
    EXPECT_STREQ(Local().GetLastPathComponent("a/b\\c"), "b\\c");
    EXPECT_STREQ(Local().GetLastPathComponent("file"), "file");
}

TEST_F(LocalFileSystem, ToAbsoluteUsesHomeAndTheCurrentDirectory)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Local().ToAbsolute("~/x"), core::string(home) + "/x");
    core::string previous = GetFileSystem()->SetCurrentDirectory("/data");
    EXPECT_EQ(Local().ToAbsolute("x"), "/data/x");
    EXPECT_EQ(Local().ToAbsolute("/abs"), "/abs");
    GetFileSystem()->SetCurrentDirectory(previous.c_str());
}

TEST_F(LocalFileSystem, DeleteNeverFollowsLinks)
{
    TemporaryFolder outside;
    outside.WriteFile("kept/inner.txt", "outside");
    m_Folder.WriteFile("tree/a/b.txt", "b");
    m_Folder.WriteFile("tree/c.txt", "c");
    fs::create_directory_symlink(outside / "kept", m_Folder / "tree/a/link-to-folder");
    fs::create_symlink(outside / "kept/inner.txt", m_Folder / "tree/link-to-file");

    FileSystemEntry tree((m_Folder / "tree").c_str());
    EXPECT_FALSE(tree.Delete(false));
    EXPECT_TRUE(fs::exists(m_Folder / "tree/c.txt"));

    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(fs::exists(m_Folder / "tree"));
    EXPECT_EQ(ReadAll(outside / "kept/inner.txt"), "outside");

    // A link to a folder is removed as a link even when asked recursively.
    fs::create_directory_symlink(outside / "kept", m_Folder / "link");
    FileSystemEntry link((m_Folder / "link").c_str());
    EXPECT_TRUE(link.Delete(true));
    EXPECT_FALSE(fs::exists(m_Folder / "link"));
    EXPECT_TRUE(fs::exists(outside / "kept/inner.txt"));
}

TEST_F(LocalFileSystem, CopyFile)
{
    std::string empty = m_Folder.WriteFile("empty", "");
    EXPECT_TRUE(Local().CopyFile(empty.c_str(), (m_Folder / "empty-copy").c_str()));
    EXPECT_EQ(fs::file_size(m_Folder / "empty-copy"), 0u);

    std::string large(150 * 1024, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 + 7);
    std::string source = m_Folder.WriteFile("large", large);
    std::string target = m_Folder.WriteFile("target", "to be replaced");
    EXPECT_TRUE(Local().CopyFile(source.c_str(), target.c_str()));
    EXPECT_EQ(ReadAll(target), large);

    // A copy onto itself would empty the file: refused.
    EXPECT_FALSE(Local().CopyFile(source.c_str(), source.c_str()));
    EXPECT_EQ(ReadAll(source), large);
    EXPECT_FALSE(Local().CopyFile((m_Folder / "missing").c_str(), (m_Folder / "out").c_str()));
}

TEST_F(LocalFileSystem, IsLockedSeesAnotherHoldersLock)
{
    std::string path = m_Folder.WriteFile("sub/locked.bin", "x");
    FileSystemEntry file(path.c_str());
    FileSystemEntry folder((m_Folder / "sub").c_str());
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(folder.IsLocked());

    int holder = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(file.IsLocked());
    EXPECT_TRUE(folder.IsLocked());
    close(holder);

    // The test took no lock of its own.
    EXPECT_FALSE(file.IsLocked());
    int other = open(path.c_str(), O_RDONLY);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

TEST_F(LocalFileSystem, LockOpensAndUnlockCloses)
{
    std::string path = m_Folder.WriteFile("lock", "content");
    FileSystemEntry entry(path.c_str());
    FileAccessor through;
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &through));
    char buffer[7];
    uint64_t read = 0;
    EXPECT_TRUE(through.ReadAt(0, 7, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "content");

    FileSystemEntry second(path.c_str());
    EXPECT_FALSE(second.Lock(kFileLockExclusive));
    EXPECT_TRUE(entry.Lock(kFileLockUnlock));
    EXPECT_TRUE(second.Lock(kFileLockShared));
    EXPECT_TRUE(second.Lock(kFileLockUnlock));
    EXPECT_FALSE(second.Lock(kFileLockUnlock));
    EXPECT_EQ(ReadAll(path), "content");
}

TEST_F(LocalFileSystem, BackupFlagsFollowBitsZeroAndThree)
{
    std::string path = m_Folder.WriteFile("cache.bin", "x");
    FileSystemEntry entry(path.c_str());
    auto marked = [&] {
        unsigned char value = 0;
        return getxattr(path.c_str(), PlatformHost::kExcludedFromBackupAttribute, &value, 1) == 1 && value == 1;
    };
    EXPECT_TRUE(entry.SetFlags(10, 10));
    if (!marked())
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    EXPECT_TRUE(entry.SetFlags(1, 0));
    EXPECT_TRUE(marked());
    EXPECT_TRUE(entry.SetFlags(8, 0));
    EXPECT_FALSE(marked());
}

TEST_F(LocalFileSystem, FreeSpace)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(Local().GetFreeSpace(m_Folder.Path().c_str(), bytes));
    EXPECT_GT(bytes, 0u);

    LogCapture log;
    EXPECT_FALSE(Local().GetFreeSpace((m_Folder / "missing").c_str(), bytes));
    EXPECT_NE(log.GetConsoleText().find("statvfs failed with errno="), std::string::npos);
}

TEST_F(LocalFileSystem, ReadOnlyAndTimes)
{
    std::string path = m_Folder.WriteFile("file", "x");
    FileSystemEntry entry(path.c_str());
    EXPECT_FALSE(Local().IsReadOnly(entry));
    EXPECT_TRUE(Local().SetReadOnly(entry, true));
    EXPECT_TRUE(Local().IsReadOnly(entry));
    EXPECT_TRUE(Local().SetReadOnly(entry, false));
    EXPECT_FALSE(Local().IsReadOnly(entry));

    EXPECT_TRUE(Local().Touch(entry));
    const DateTimeTicks now = DateTimeFromUnixTime(time(nullptr));
    EXPECT_NEAR(static_cast<double>(Local().GetModificationTime(entry)), static_cast<double>(now), 5.0 * 10000000);
    FileSystemEntry missing((m_Folder / "missing").c_str());
    EXPECT_EQ(Local().GetModificationTime(missing), 0);
}

TEST_F(LocalFileSystem, EnumerateFiltersItems)
{
    m_Folder.WriteFile("visible.txt", "");
    m_Folder.WriteFile(".hidden", "");
    m_Folder.WriteFile("old.TMP", "");
    m_Folder.WriteFile("backup~", "");
    m_Folder.WriteFile("CVS/entry", "");
    m_Folder.WriteFile(".git/config", "");
    m_Folder.WriteFile("sub/deep.txt", "");

    auto list = [&](uint32_t flags, bool recursive) {
        FileSystemEntryList entries;
        EXPECT_TRUE(GetFileSystem()->Enumerate(m_Folder.Path().c_str(), entries, recursive, flags));
        std::set<std::string> names;
        for (size_t i = 0; i < entries.Count(); ++i)
            names.insert(fs::path(entries[i].path).lexically_relative(m_Folder.Path()).string());
        return names;
    };
    using Names = std::set<std::string>;
    EXPECT_EQ(list(0, false), (Names{"visible.txt", ".hidden", "old.TMP", "backup~", "CVS", ".git", "sub"}));
    EXPECT_EQ(list(kEnumerateSkipVisibleFiles | kEnumerateSkipVisibleDirectories, false), (Names{".hidden", ".git"}));
    EXPECT_EQ(list(kEnumerateSkipHiddenFiles | kEnumerateSkipHiddenDirectories, false),
              (Names{"visible.txt", "old.TMP", "backup~", "CVS", "sub"}));
    EXPECT_EQ(list(kEnumerateSkipIgnoredNames | kEnumerateSkipTemporaryFiles, false), (Names{"visible.txt", "sub"}));
    EXPECT_EQ(list(kEnumerateSkipIgnoredNames, true), (Names{"visible.txt", "old.TMP", "sub", "sub/deep.txt"}));

    FileSystemEntryList entries;
    EXPECT_FALSE(GetFileSystem()->Enumerate((m_Folder / "missing").c_str(), entries, false, 0));
}

// A path of 1040 characters or more below the folder.
std::string LongName(size_t length)
{
    return std::string(length, 'n');
}

TEST_F(LocalFileSystem, OverLongPathsAreRefusedNotCut)
{
    // The first 1039 characters of the long path name an existing folder.
    std::string victim = m_Folder.Path();
    while (victim.size() + 1 + 200 < static_cast<size_t>(kFileSystemMaxPathLength))
        victim += "/" + LongName(200);
    victim += "/" + LongName(kFileSystemMaxPathLength - victim.size() - 1);
    ASSERT_EQ(victim.size(), static_cast<size_t>(kFileSystemMaxPathLength));
    fs::create_directories(victim);
    std::string longPath = victim + "/more/than/fits";

    LogCapture log;
    FileSystemEntry entry(longPath.c_str());
    EXPECT_EQ(entry.Handler(), nullptr);
    EXPECT_STREQ(entry.Path(), "");
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(GetFileSystem()->DeletePath(longPath.c_str(), true));
    EXPECT_TRUE(fs::is_directory(victim));
    EXPECT_TRUE(log.HasMessage("Path is too long"));

    FileAccessor file;
    EXPECT_FALSE(file.Open(longPath.c_str(), kFilePermissionWrite));
    EXPECT_FALSE(fs::exists(victim + "/more"));
}

TEST_F(LocalFileSystem, ListingsLeaveOutItemsWhosePathsDoNotFit)
{
    std::string deep = m_Folder.Path() + "/" + LongName(200);
    while (deep.size() < 1100)
        deep += "/" + LongName(200);
    fs::create_directories(deep);
    m_Folder.WriteFile("short.txt", "");

    LogCapture log;
    FileSystemEntryList entries;
    EXPECT_FALSE(GetFileSystem()->Enumerate(m_Folder.Path().c_str(), entries, true, 0));
    for (size_t i = 0; i < entries.Count(); ++i)
        EXPECT_LE(std::strlen(entries[i].path), static_cast<size_t>(kFileSystemMaxPathLength));

    // A recursive delete cannot reach what it cannot list, so it fails instead
    // of removing some other path.
    FileSystemEntry top((m_Folder.Path() + "/" + LongName(200)).c_str());
    EXPECT_FALSE(top.Delete(true));
    EXPECT_TRUE(fs::exists(deep));
}
}
