// The file downloaders: the file made at SetFilePath and truncated only by
// the first byte of a body, bodies in pieces, folders refused, the outcome
// flags, and a WebFileDownloader's request over a local file URL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Runtime/FenraConnect/CloudWebService/WebFileDownloader.h"
#include "Modules/FenraWebRequest/Public/RestClient.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace FenraEngine::CloudWebService;

namespace
{
// Reads the file in binary so that no line ending is changed. A file that cannot be opened gives
// an empty string, the same result as an empty file.
std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs. Existing contents are replaced, but missing folders are not created.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Counts each finish notice. Failures arrive through the same call as successes, so the count says
// that a transfer ended, not how.
class CountingListener : public IRestDownloaderListener
{
public:
    void OnDownloadFinished(RestDownloader&) override { ++finished; }
    int finished = 0;
};
}

TEST(RestFileDownloaderTest, SetFilePathMakesTheFolderAndKeepsAnExistingFile)
{
    TemporaryFolder folder;
    // Two folder levels are missing here, so SetFilePath has to create both before it can make the
    // file.
    const std::string fresh = folder.Path() + "/config/deep/remote.json";
    const std::string existing = folder.Path() + "/kept.json";
    WriteText(existing, "old contents");

    RestFileDownloader downloader;
    ASSERT_TRUE(downloader.SetFilePath(core::string(fresh.c_str())));
    EXPECT_TRUE(std::filesystem::is_regular_file(fresh));
    EXPECT_EQ(std::filesystem::file_size(fresh), 0u);
    ASSERT_TRUE(downloader.SetFilePath(core::string(existing.c_str())));
    // Completes without a single OnReceiveData call, which is the case of a response that has no
    // body.
    downloader.OnDownloadComplete();
    // A transfer with no body leaves the file as it was.
    EXPECT_EQ(FileText(existing), "old contents");
    EXPECT_TRUE(downloader.IsDone());

    EXPECT_FALSE(downloader.SetFilePath(core::string(folder.Path().c_str())));
    WriteText(folder.Path() + "/plain", "x");
    // "plain" is a regular file, so no folder of that name can be made for the new file to go in.
    EXPECT_FALSE(downloader.SetFilePath(core::string((folder.Path() + "/plain/below.json").c_str())));
}

TEST(RestFileDownloaderTest, ABodyInPiecesReplacesTheFileWhole)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/body.bin";
    // The old contents are longer than the 2048 new bytes, so a file that was overwritten but not
    // truncated would still end in z characters.
    WriteText(path, std::string(5000, 'z'));
    std::string body(2048, '\0');
    // The pattern includes zero bytes and repeats every 256 bytes. Pieces of 1000 do not line up
    // with that period, so a lost or repeated piece changes the result.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char(i * 13);

    CountingListener listener;
    RestFileDownloader downloader(&listener);
    ASSERT_TRUE(downloader.SetFilePath(core::string(path.c_str())));
    const size_t pieces[] = {1000, 1000, 48};
    size_t offset = 0;
    for (size_t piece : pieces)
    {
        // The return value is the number of bytes taken, and anything less than the piece would
        // mean a write error.
        EXPECT_EQ(downloader.OnReceiveData(body.data() + offset, uint32_t(piece)), piece);
        offset += piece;
    }
    EXPECT_EQ(downloader.GetBytesWritten(), 2048u);
    downloader.OnDownloadComplete();
    EXPECT_EQ(FileText(path), body);
    EXPECT_EQ(listener.finished, 1);
    EXPECT_FALSE(downloader.HasFailed());
    // A later failure replaces the outcome.
    downloader.OnDownloadFailed();
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_TRUE(downloader.HasFailed());
    EXPECT_EQ(listener.finished, 2);
    downloader.Reset();
    EXPECT_FALSE(downloader.IsDone());
}

TEST(RestFileDownloaderTest, AFileThatCannotBeOpenedWritesNothing)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/locked/file.bin";
    RestFileDownloader downloader;
    ASSERT_TRUE(downloader.SetFilePath(core::string(path.c_str())));
    // The file turns into a folder before the body arrives.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 0u);
    // A second piece is refused in the same way, so a failed open does not turn into a partial
    // file later on.
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 0u);
    EXPECT_EQ(downloader.GetBytesWritten(), 0u);
    // Without a path nothing is written either.
    RestFileDownloader unset;
    EXPECT_EQ(unset.OnReceiveData("abc", 3), 0u);
}

class WebFileDownloaderTest : public WebRequestModuleTest
{
};

TEST_F(WebFileDownloaderTest, ALocalFileUrlIsDownloadedIntoTheTargetFile)
{
    TemporaryFolder folder;
    const std::string source = folder.Path() + "/source.json";
    const std::string target = folder.Path() + "/cache/config";
    WriteText(source, R"({"connect":{},"prefs":{}})");

    WebFileDownloader<WebRequestRestClient, WebRequestRestHeaderMap> downloader;
    ASSERT_TRUE(downloader.SetFilePath(core::string(target.c_str())));
    EXPECT_STREQ(downloader.GetFileName().c_str(), target.c_str());
    downloader.GetRestClient().SetUrl(("file://" + source).c_str());
    // Get returns false here and also for the missing source below, so its result does not tell
    // success from failure. The outcome is read from the downloader's flags once the request is
    // done.
    EXPECT_FALSE(downloader.GetRestClient().Get());
    ASSERT_TRUE(WaitUntilDone(*downloader.GetRestClient().GetWebRequest()));
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.HasFailed());
    EXPECT_EQ(FileText(target), R"({"connect":{},"prefs":{}})");

    // A missing source fails the download and leaves the file downloaded before.
    downloader.GetRestClient().SetUrl(("file://" + folder.Path() + "/missing.json").c_str());
    EXPECT_FALSE(downloader.GetRestClient().Get());
    ASSERT_TRUE(WaitUntilDone(*downloader.GetRestClient().GetWebRequest()));
    EXPECT_TRUE(downloader.HasFailed());
    // No byte of a body arrived, so the truncation that comes with the first byte did not happen.
    EXPECT_EQ(FileText(target), R"({"connect":{},"prefs":{}})");
}
