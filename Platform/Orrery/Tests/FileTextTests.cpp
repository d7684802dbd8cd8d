/*
 * Runs File's text calls against real files in a temporary folder that is created and removed
 * around each test. The tests write, replace and read back UTF-8 text, then make writes fail and
 * look at what is left on disk. RaisedClass reports a failure as the class name of the managed
 * exception, or "none".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
class FileTextTest : public OrreryTest
{
protected:
    void SetUp() override
    {
        OrreryTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        m_Folder = std::filesystem::temp_directory_path() / ("orrery-file-text-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        OrreryTest::TearDown();
    }
    String* PathOf(const char* name) { return String::New((m_Folder / name).string().c_str()); }

    std::filesystem::path m_Folder;
};

// A plain function pointer takes lambdas without captures, which is why the path is passed as a
// separate argument.
std::string RaisedClass(void (*call)(String*), String* path)
{
    try
    {
        call(path);
    }
    catch (const ManagedException& raised)
    {
        return orrery_api_class_name(raised.Get()->GetClass());
    }
    return "none";
}

TEST_F(FileTextTest, TextIsWrittenAsUtf8ReplacingTheFileAndReadsBack)
{
    String* path = PathOf("paths.json");
    File::WriteAllText(path, String::New("first"));
    // C3 A9 is one character in two UTF-8 bytes, so this covers text beyond ASCII; it also has to
    // replace "first" whole, not add to it.
    File::WriteAllText(path, String::New("{\"x\": \"\xC3\xA9\"}"));
    EXPECT_EQ(File::ReadAllText(path)->ToUtf8(), "{\"x\": \"\xC3\xA9\"}");
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "paths.json.tmp")) << "the temporary file is renamed over it";
    File::WriteAllText(path, nullptr);
    EXPECT_EQ(File::ReadAllText(path)->ToUtf8(), "");
}

TEST_F(FileTextTest, AMissingFileOrFolderRaisesIOExceptionAndAFailedWriteKeepsTheOldFile)
{
    EXPECT_EQ(RaisedClass([](String* p) { File::ReadAllText(p); }, PathOf("missing.json")), "IOException");
    EXPECT_EQ(RaisedClass([](String* p) { File::WriteAllText(p, String::New("text")); }, PathOf("no-folder/a.json")),
              "IOException");
    // A folder in the way of the rename: the write fails and what was there stays.
    std::filesystem::create_directories(m_Folder / "taken" / "inner");
    EXPECT_EQ(RaisedClass([](String* p) { File::WriteAllText(p, String::New("text")); }, PathOf("taken")), "IOException");
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder / "taken" / "inner"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "taken.tmp"));
}
}
}
