#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/xattr.h>

#include "Platform/Host/PlatformFolders.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
using namespace PlatformHost;

// Restores the default folders and the environment after each test.
class PlatformFolders : public testing::Test
{
protected:
    void TearDown() override
    {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        SetFolderRoot(nullptr);
    }
};

TEST_F(PlatformFolders, ARootHoldsAllFourFolders)
{
    SetFolderRoot("/sandbox/app");
    EXPECT_STREQ(GetBundlePath(), "/sandbox/app/Bundle");
    EXPECT_STREQ(GetDocumentsDirectoryPath(), "/sandbox/app/Documents");
    EXPECT_STREQ(GetLibraryDirectoryPath(), "/sandbox/app/Library");
    EXPECT_STREQ(GetCachesDirectoryPath(), "/sandbox/app/Library/Caches");
}

TEST_F(PlatformFolders, DefaultsFollowTheXdgDirectories)
{
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
    SetFolderRoot(nullptr);
    EXPECT_STREQ(GetDocumentsDirectoryPath(), "/xdg/data/fenra/Documents");
    EXPECT_STREQ(GetLibraryDirectoryPath(), "/xdg/data/fenra/Library");
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    if (!home.empty())
    {
        EXPECT_EQ(GetCachesDirectoryPath(), home + "/.cache/fenra");
    }

    // The bundle is the folder of the running executable.
    std::string bundle = GetBundlePath();
    ASSERT_FALSE(bundle.empty());
    EXPECT_EQ(bundle[0], '/');
    EXPECT_NE(bundle.back(), '/');
}

TEST_F(PlatformFolders, AnOverLongRootGivesEmptyPaths)
{
    std::string root = "/" + std::string(5000, 'r');
    SetFolderRoot(root.c_str());
    EXPECT_STREQ(GetDocumentsDirectoryPath(), "");
}

TEST_F(PlatformFolders, BackupExclusionSetsAndRemovesTheAttribute)
{
    TemporaryFolder folder;
    std::string path = folder.WriteFile("cached.bin", "data");

    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), true));
    unsigned char value = 0;
    ssize_t size = getxattr(path.c_str(), kExcludedFromBackupAttribute, &value, sizeof(value));
    if (size < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    EXPECT_EQ(size, 1);
    EXPECT_EQ(value, 1);

    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));
    EXPECT_LT(getxattr(path.c_str(), kExcludedFromBackupAttribute, &value, sizeof(value)), 0);
    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));

    EXPECT_FALSE(SetExcludedFromBackup((folder / "missing").c_str(), true));
}
}
