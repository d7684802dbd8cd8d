/*
 * Checks where the app's folders lie, first under an explicit root and then by the XDG variables
 * and the desktop's user folders, and how a file is marked as excluded from backups. The root and
 * the environment belong to the whole process, so the fixture's TearDown resets both. Tests of the
 * defaults set their variables or files first and call SetFolderRoot(nullptr) afterwards, before
 * asking for a path.
 */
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
        unsetenv("XDG_CONFIG_HOME");
        SetFolderRoot(nullptr);
    }
};

TEST_F(PlatformFolders, ARootHoldsAllFiveFolders)
{
    SetFolderRoot("/sandbox/app");
    EXPECT_STREQ(GetBundlePath(), "/sandbox/app/Bundle");
    EXPECT_STREQ(GetDocumentsDirectoryPath(), "/sandbox/app/Documents");
    EXPECT_STREQ(GetLibraryDirectoryPath(), "/sandbox/app/Library");
    EXPECT_STREQ(GetCachesDirectoryPath(), "/sandbox/app/Library/Caches");
    EXPECT_STREQ(GetPicturesDirectoryPath(), "/sandbox/app/Pictures");
}

// The pictures folder is the one the desktop's user-dirs.dirs names, relative to the home or absolute; without
// an entry it is ~/Pictures.
TEST_F(PlatformFolders, PicturesGoWhereTheDesktopsUserFoldersSay)
{
    TemporaryFolder config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    struct Case
    {
        const char* dirs;
        std::string pictures;
    };
    // The first case has a comment and another folder's entry ahead of the one wanted. The last
    // lacks its closing quote and counts as no entry, so it ends in the same ~/Pictures as a file
    // without one.
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/unterminated\n", home + "/Pictures"},
    };
    for (const Case& c : cases)
    {
        // Mode "w" empties the file, so no entry of the previous case is left in it.
        FILE* dirs = std::fopen((config / "user-dirs.dirs").c_str(), "w");
        ASSERT_NE(nullptr, dirs);
        std::fputs(c.dirs, dirs);
        std::fclose(dirs);
        SetFolderRoot(nullptr);
        EXPECT_EQ(GetPicturesDirectoryPath(), c.pictures) << c.dirs;
    }
}

TEST_F(PlatformFolders, DefaultsFollowTheXdgDirectories)
{
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    // A relative path in an XDG variable is not used, so the caches fall back to .cache under the
    // home, checked below only when HOME is set.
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
    // With 5001 characters the root is longer than PATH_MAX on Linux (4096). The path must come
    // back empty, since a shortened one would name some other folder.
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
    // Some file systems store no extended attributes; there the test is skipped, because the
    // checks below could not tell anything.
    if (size < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    // The mark is a single byte with the value 1.
    EXPECT_EQ(size, 1);
    EXPECT_EQ(value, 1);

    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));
    EXPECT_LT(getxattr(path.c_str(), kExcludedFromBackupAttribute, &value, sizeof(value)), 0);
    // Removing the mark from a file that has none still succeeds, so callers need not check for it
    // first.
    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));

    EXPECT_FALSE(SetExcludedFromBackup((folder / "missing").c_str(), true));
}
}
