// Stored files written whole beside other writers of the same file, and the
// lock that makes a read-merge-write of one file by several processes safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Host/DurableFiles.h"
#include "Tests/Support/TemporaryFolder.h"

namespace durable_files_test
{
namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Another player writing the same file is half way through its temporary
// file: a write of this process takes a file of its own and leaves that one.
TEST(DurableFiles, AWriteLeavesAnotherWritersTemporaryFileAlone)
{
    TemporaryFolder folder;
    const std::string path = folder / "KeyValueStore.json";
    const std::string others[] = {path + ".tmp", path + ".tmp.1.0"};
    for (const std::string& other : others)
        std::ofstream(other) << "another writer's half";
    for (const char* text : {"first", "second"})
    {
        ASSERT_TRUE(PlatformHost::WriteFileAtomically(path, text));
        EXPECT_EQ(ReadWhole(path), text);
    }
    for (const std::string& other : others)
        EXPECT_EQ(ReadWhole(other), "another writer's half") << other;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3) << "no temporary file of this process is left";
}

TEST(DurableFiles, ALockHeldElsewhereIsRefusedUntilItIsReleased)
{
    TemporaryFolder folder;
    const std::string path = folder / "KeyValueStore.json";
    {
        const PlatformHost::FileLock held(path, 0.0);
        ASSERT_TRUE(held.Held());
        const PlatformHost::FileLock waiting(path, 0.02);
        EXPECT_FALSE(waiting.Held());
    }
    const PlatformHost::FileLock after(path, 0.0);
    EXPECT_TRUE(after.Held());
    EXPECT_TRUE(std::filesystem::exists(path + ".lock"));
}
}
}
