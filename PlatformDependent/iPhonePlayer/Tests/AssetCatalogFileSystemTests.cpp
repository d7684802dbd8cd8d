/*
 * Runs the asset catalog handler against real files in a temporary folder. The fixture writes a
 * small catalog plus one file beside it, and the tests address them through "res:" paths bound to
 * the handler. One test covers which names and permissions are accepted, the other follows a
 * single open entry through reads, seeks and its close. The expected sizes and offsets rest on the
 * exact contents that the fixture writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PlatformDependent/iPhonePlayer/AssetCatalogFileSystemHandler.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
class AssetCatalogTest : public ::testing::Test
{
protected:
    // The 36 bytes of data.bin differ from one another, so the text read back shows the offset it
    // came from. The file outside the catalog really exists, so refusing it cannot be put down to
    // a missing file.
    void SetUp() override
    {
        std::filesystem::create_directories(m_Folder / "catalog/inner");
        std::ofstream(m_Folder / "catalog/data.bin") << std::string("0123456789abcdefghijklmnopqrstuvwxyz");
        std::ofstream(m_Folder / "catalog/inner/child.txt") << "child";
        std::ofstream(m_Folder / "outside.txt") << "secret";
    }
    FileSystemEntry EntryFor(const char* path)
    {
        FileSystemEntry entry;
        entry.SetPathWithHandler(path, &m_Handler);
        return entry;
    }

    // Must stay declared before the handler, whose initializer reads the folder's path.
    TemporaryFolder m_Folder;
    AssetCatalogFileSystemHandler m_Handler{"res:", (m_Folder / "catalog").c_str()};
};

TEST_F(AssetCatalogTest, NamesAndPermissions)
{
    FileSystemEntry plain = EntryFor("res:data.bin");
    FileSystemEntry slashes = EntryFor("res://data.bin");
    EXPECT_TRUE(m_Handler.Exists(plain));
    EXPECT_TRUE(m_Handler.Exists(slashes));
    EXPECT_EQ(m_Handler.Size(slashes), 36u);
    FileSystemEntry nested = EntryFor("res:inner/child.txt");
    EXPECT_EQ(m_Handler.Size(nested), 5u);

    // In turn: an empty name, a missing file, two ways of climbing out of the catalog, and a
    // directory, which does not count as a file here.
    for (const char* refused : {"res:", "res:missing", "res:../outside.txt", "res:inner/../../outside.txt", "res:inner"})
    {
        FileSystemEntry entry = EntryFor(refused);
        EXPECT_FALSE(m_Handler.Exists(entry)) << refused;
        EXPECT_FALSE(m_Handler.Open(entry, kFilePermissionRead, kFileOpenDefault)) << refused;
        EXPECT_EQ(m_Handler.Size(entry), 0u) << refused;
    }
    for (FilePermission permission : {kFilePermissionWrite, kFilePermissionReadWrite, kFilePermissionAppend})
        EXPECT_FALSE(m_Handler.Open(plain, permission, kFileOpenDefault));
    // The entry was not opened successfully, so there is nothing to close.
    EXPECT_FALSE(m_Handler.Close(plain));

    EXPECT_TRUE(m_Handler.Accepts("res:x"));
    EXPECT_FALSE(m_Handler.Accepts("RES:x"));
    EXPECT_EQ(m_Handler.ToAbsolute("x"), "res:/x");
    EXPECT_STREQ(m_Handler.GetName(), "AssetCatalog");
    EXPECT_FALSE(m_Handler.IsSymbolicLink(plain));
    EXPECT_EQ(plain.Error(), kFileSystemErrorNotSupported);
}

TEST_F(AssetCatalogTest, ReadsAndSeeks)
{
    FileSystemEntry entry = EntryFor("res:data.bin");
    ASSERT_TRUE(m_Handler.Open(entry, kFilePermissionRead, kFileOpenDefault));
    const uint64_t length = 36;
    char buffer[100] = {};
    uint64_t read = 0;
    // Offset 26 leaves 10 of the 36 bytes. The read is cut short but still succeeds, and it moves
    // the position to the end.
    ASSERT_TRUE(m_Handler.ReadAt(entry, length - 10, 100, buffer, &read));
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(std::string(buffer, 10), "qrstuvwxyz");
    EXPECT_EQ(m_Handler.Position(entry), int64_t(length));
    ASSERT_TRUE(m_Handler.Read(entry, 100, buffer, &read));
    EXPECT_EQ(read, 0u);
    // A start beyond the end is an empty read, not a failure.
    ASSERT_TRUE(m_Handler.ReadAt(entry, length + 5, 4, buffer, &read));
    EXPECT_EQ(read, 0u);

    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        bool succeeds;
        int64_t position;
    };
    // The rows run in order on one entry, so each starts from the position the row before it left.
    // A refused seek keeps that position: 1 past the end fails and stays at 35. The end itself,
    // 36, is allowed, and an origin outside the three named ones succeeds and goes to 0.
    const Case cases[] = {
        {0, kFileOriginEnd, true, 36},
        {-1, kFileOriginEnd, true, 35},
        {1, kFileOriginEnd, false, 35},
        {4, kFileOriginBegin, true, 4},
        {3, kFileOriginCurrent, true, 7},
        {37, kFileOriginBegin, false, 7},
        {36, kFileOriginBegin, true, 36},
        {-40, kFileOriginCurrent, false, 36},
        {5, FileOrigin(9), true, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Handler.Seek(entry, c.offset, c.origin), c.succeeds) << c.offset << " " << c.origin;
        EXPECT_EQ(m_Handler.Position(entry), c.position) << c.offset << " " << c.origin;
    }
    // Three before the end is offset 33, the "x".
    ASSERT_TRUE(m_Handler.Seek(entry, -3, kFileOriginEnd));
    ASSERT_TRUE(m_Handler.Read(entry, 2, buffer, &read));
    EXPECT_EQ(std::string(buffer, 2), "xy");

    uint64_t written = 0;
    EXPECT_FALSE(m_Handler.Write(entry, 1, "z", &written));
    EXPECT_TRUE(m_Handler.Close(entry));
    EXPECT_FALSE(m_Handler.Read(entry, 1, buffer, &read));
    EXPECT_FALSE(m_Handler.Seek(entry, 0, kFileOriginBegin));
}
}
