#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace fs = std::filesystem;

core::string Path(const std::string& text)
{
    return core::string(text.c_str());
}

TEST(FileUtilities, ExistenceQueries)
{
    TemporaryFolder folder;
    std::string file = folder.WriteFile("f.txt", "abc");
    EXPECT_TRUE(IsFileOrDirectoryCreated(Path(file)));
    EXPECT_FALSE(IsFileOrDirectoryCreated(""));
    EXPECT_TRUE(IsExistingFile(Path(file)));
    EXPECT_FALSE(IsDirectoryCreated(Path(file)));
    EXPECT_TRUE(IsDirectoryCreated(Path(folder.Path())));
    EXPECT_FALSE(IsExistingFile(Path(folder.Path())));
    EXPECT_EQ(GetFileLength(Path(file)), 3u);
}

TEST(FileUtilities, CreateDirectoryRecursive)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "x");
    EXPECT_TRUE(CreateDirectoryRecursive(Path(folder / "x/y/z")));
    EXPECT_TRUE(fs::is_directory(folder / "x/y/z"));
    EXPECT_TRUE(CreateDirectoryRecursive(Path(folder / "x/y/z")));

    folder.WriteFile("p/q", "a file");
    EXPECT_FALSE(CreateDirectoryRecursive(Path(folder / "p/q/r")));
    EXPECT_FALSE(fs::exists(folder / "p/q/r"));
    EXPECT_TRUE(fs::is_regular_file(folder / "p/q"));

    // Relative paths resolve against the current directory.
    core::string previous = GetFileSystem()->SetCurrentDirectory(folder.Path().c_str());
    EXPECT_TRUE(CreateDirectoryAtPath("rel/sub", true));
    EXPECT_TRUE(fs::is_directory(folder / "rel/sub"));
    EXPECT_FALSE(CreateDirectoryAtPath("one/two", false));
    GetFileSystem()->SetCurrentDirectory(previous.c_str());
}

TEST(FileUtilities, CreateDirectoryReportsAFailure)
{
    TemporaryFolder folder;
    LogCapture log;
    EXPECT_FALSE(CreateDirectory(Path(folder / "missing/parent")));
    EXPECT_NE(log.GetConsoleText().find("CreateDirectory '" + (folder / "missing/parent") + "' failed: "), std::string::npos);
    folder.WriteFile("file", "");
    EXPECT_FALSE(CreateDirectory(Path(folder / "file")));
    EXPECT_TRUE(CreateDirectory(Path(folder.Path())));
}

TEST(FileUtilities, CreateEmptyFileAndDelete)
{
    TemporaryFolder folder;
    EXPECT_TRUE(CreateEmptyFile(Path(folder / "new")));
    EXPECT_EQ(fs::file_size(folder / "new"), 0u);
    std::string kept = folder.WriteFile("kept", "data");
    EXPECT_TRUE(CreateEmptyFile(Path(kept)));
    EXPECT_EQ(fs::file_size(kept), 4u);
    EXPECT_FALSE(CreateEmptyFile(Path(folder.Path())));

    folder.WriteFile("tree/a/b", "");
    EXPECT_FALSE(DeleteFileOrDirectory(Path(folder / "tree"), false));
    EXPECT_TRUE(DeleteFileOrDirectory(Path(folder / "tree"), true));
    EXPECT_FALSE(fs::exists(folder / "tree"));
    EXPECT_FALSE(DeleteFileOrDirectory(Path(folder / "tree"), true));

    folder.WriteFile("other/c", "");
    EXPECT_TRUE(DeleteRecursive(Path(folder / "other")));
    EXPECT_FALSE(DeleteRecursive(Path(folder / "other")));
}

TEST(FileUtilities, ReadTextFileAndReadFromFile)
{
    TemporaryFolder folder;
    std::string path = folder.WriteFile("text", "line one\nline two");
    core::string text("stale");
    EXPECT_TRUE(ReadTextFile(text, Path(path)));
    EXPECT_EQ(text, "line one\nline two");

    std::string empty = folder.WriteFile("empty", "");
    EXPECT_TRUE(ReadTextFile(text, Path(empty)));
    EXPECT_TRUE(text.empty());

    text = "stale";
    EXPECT_FALSE(ReadTextFile(text, Path(folder / "missing")));
    EXPECT_TRUE(text.empty());
    text = "stale";
    EXPECT_FALSE(ReadTextFile(text, Path(folder.Path())));
    EXPECT_TRUE(text.empty());

    char buffer[3];
    EXPECT_TRUE(ReadFromFile(Path(path), buffer, 5, 3));
    EXPECT_EQ(std::string(buffer, 3), "one");
    EXPECT_FALSE(ReadFromFile(Path(path), buffer, 16, 3));
}

TEST(FileUtilities, FolderContentsModes)
{
    TemporaryFolder folder;
    folder.WriteFile("a", "");
    folder.WriteFile("sub/b", "");
    core::string previous = GetFileSystem()->SetCurrentDirectory(folder.Path().c_str());

    PathSet relative;
    EXPECT_TRUE(GetFolderContents(".", relative, kFolderContentsRelativeToCurrentDirectory, ""));
    EXPECT_EQ(relative.size(), 2u);
    EXPECT_EQ(relative.count("./a"), 1u);

    PathSet toBase;
    GetFolderContents(Path(folder / "sub"), toBase, kFolderContentsRelativeToBase, Path(folder.Path()));
    ASSERT_EQ(toBase.size(), 1u);
    EXPECT_EQ(*toBase.begin(), "sub/b");

    PathSet outsideBase;
    GetFolderContents(Path(folder / "sub"), outsideBase, kFolderContentsRelativeToBase, "/elsewhere");
    EXPECT_EQ(*outsideBase.begin(), Path(folder / "sub/b"));

    PathSet full;
    GetFolderContentsAtPath(Path(folder.Path()), kEnumerateSkipVisibleDirectories, full, kFolderContentsFullPath, "");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(*full.begin(), Path(folder / "a"));
    GetFileSystem()->SetCurrentDirectory(previous.c_str());
}

TEST(FileUtilities, StandardFolders)
{
    TemporaryFolder root;
    PlatformHost::SetFolderRoot(root.Path().c_str());
    EXPECT_EQ(GetApplicationFolder(), Path(root / "Bundle"));
    EXPECT_EQ(GetPlayerDataFolder(), Path(root / "Bundle/Data"));
    EXPECT_EQ(GetStreamingRawFolder(), Path(root / "Bundle/Data/Raw"));
    EXPECT_EQ(GetSharedDataFolder(), "Shared");
    EXPECT_EQ(GetFileSystem()->GetLocal().GetManagedFolder(), Path(root / "Bundle/Data/Managed"));
    EXPECT_EQ(GetPersistentDataPath(), Path(root / "Documents"));
    EXPECT_TRUE(fs::is_directory(root / "Documents"));
    EXPECT_EQ(GetTemporaryCachePath(), Path(root / "Library/Caches"));
    EXPECT_TRUE(fs::is_directory(root / "Library/Caches"));

    // A documents folder that cannot be created gives an empty path.
    root.WriteFile("blocked", "a file where a folder should be");
    PlatformHost::SetFolderRoot((root / "blocked").c_str());
    EXPECT_EQ(GetPersistentDataPath(), "");
    PlatformHost::SetFolderRoot(nullptr);
}

TEST(File, ReadsAndWritesSequentially)
{
    TemporaryFolder folder;
    core::string path = Path(folder / "file.bin");
    File file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(path, kFilePermissionWrite));
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(path, kFilePermissionRead));
    EXPECT_EQ(file.GetFileLength(), 11u);
    char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(6, buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.ReadAt(0, buffer, 5), 5u);
    EXPECT_EQ(file.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], ' ');
    EXPECT_FALSE(file.Write("x", 1));
}

TEST(File, RetriedOpenGivesUpAfterFiveTries)
{
    TemporaryFolder folder;
    File file;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(Path(folder / "never/there"), kFilePermissionRead, File::kRetryOpen));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 0.75);
    EXPECT_FALSE(file.IsOpen());
}
}
