// A cloud service handler's configuration download against an HTTP server on
// the loopback address: the ETag the server answers against the request's
// "If-None-Match" decides whether the content changed, and a 304 without a
// body keeps the file downloaded before.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/WWWConnection.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace FenraEngine::CloudWebService;

namespace
{
// Keeps every reported download in the order of the calls, so a test can read the newest with
// back() and see from the size that one has arrived. File reads are ignored.
class DownloadListener : public ICloudServiceHandlerListener
{
public:
    struct Download
    {
        std::string etag;
        bool contentChanged;
        int32_t responseCode;
    };
    void OnFileDownloaded(const core::string&, const core::string& etag, bool contentChanged,
                          int32_t responseCode) override
    {
        downloads.push_back({etag.c_str(), contentChanged, responseCode});
    }
    void OnFileRead(const core::string&, const core::string&, bool) override {}
    std::vector<Download> downloads;
};

class CloudServiceDownloadTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        InstallWWWConnectionService();
        // Has to come before a handler is initialized: the handler writes beneath this root, and
        // ConfigFile reads from the same temporary folder. TearDown takes the root away again.
        PlatformHost::SetFolderRoot(m_Root.Path().c_str());
        ASSERT_TRUE(m_Server.Start());
        // The configuration answers 304 without a body to the tag it gave.
        m_Server.Route("/config", [](const LoopbackHttpRequest& request) {
            LoopbackHttpResponse response;
            response.headers = {{"ETag", "\"v2\""}};
            // The quotes are part of the tag, so only "v2" with its quotes matches. A missing
            // header or another tag gets the body, and the ETag goes out with either answer.
            if (request.Header("If-None-Match") == "\"v2\"")
                response.status = 304;
            else
                response.body = request.method == "POST" ? "posted " + request.body : "config v2";
            return response;
        });
    }
    void TearDown() override
    {
        m_Server.Stop();
        PlatformHost::SetFolderRoot(nullptr);
        WebRequestModuleTest::TearDown();
    }

    // Queues the download and runs frames until the listener heard of it.
    void Download(CloudServiceHandler& handler, const char* ifNoneMatch, const char* postData)
    {
        // A null ifNoneMatch sends no such header at all. An empty postData makes the request
        // something other than a POST, which the server answers with the plain configuration.
        dynamic_array<HeaderHelper::Entry> headers(kMemTest);
        if (ifNoneMatch != nullptr)
        {
            headers.emplace_back();
            headers.back().name = "If-None-Match";
            headers.back().value = ifNoneMatch;
        }
        // Taken before queueing, so that the new report shows as growth whatever earlier downloads
        // left in the list.
        const size_t before = m_Listener.downloads.size();
        ASSERT_TRUE(handler.QueueFileDownload(core::string("config"), core::string(m_Server.Url("/config").c_str()),
                                              headers, core::string(postData)));
        // Each round sleeps for a millisecond, so a download that never reports ends the loop
        // after a minute or more instead of hanging the test.
        for (int frame = 0; frame < 60000 && m_Listener.downloads.size() == before; ++frame)
        {
            GetBackgroundJobQueue().ExecuteMainThreadJobs();
            m_Manager->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(m_Listener.downloads.size(), before + 1);
    }
    std::string ConfigFile() const
    {
        // "p1" is the name given to Initialize and "config" the name given to QueueFileDownload. A
        // file that can't be opened reads as an empty string.
        std::ifstream file(m_Root.Path() + "/Documents/Fenra/p1/Analytics/config");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    TemporaryFolder m_Root;
    LoopbackHttpServer m_Server;
    // Declared before the manager and so destroyed after it, because a handler is given a pointer
    // to this listener.
    DownloadListener m_Listener;
    ScopedManager<CloudWebServicesManager> m_Manager{kCloudWebServicesManagerSlot};
};
}

TEST_F(CloudServiceDownloadTest, TheETagDecidesWhetherTheConfigurationChanged)
{
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    handler->SetListener(&m_Listener);
    ASSERT_TRUE(handler->Initialize(core::string("p1"), 0));

    Download(*handler, nullptr, "");
    EXPECT_EQ(m_Listener.downloads.back().etag, "\"v2\"");
    EXPECT_TRUE(m_Listener.downloads.back().contentChanged);
    EXPECT_EQ(m_Listener.downloads.back().responseCode, 200);
    EXPECT_EQ(ConfigFile(), "config v2");

    // An outdated tag gets the full answer again. It counts as changed although the text equals
    // the stored file: the tags are compared, not the contents.
    Download(*handler, "\"v1\"", "");
    EXPECT_TRUE(m_Listener.downloads.back().contentChanged);

    Download(*handler, "\"v2\"", "");
    EXPECT_FALSE(m_Listener.downloads.back().contentChanged);
    EXPECT_EQ(m_Listener.downloads.back().responseCode, 304);
    EXPECT_EQ(ConfigFile(), "config v2") << "a 304 leaves the file";

    // The server echoes the posted text, so the file shows both that the body arrived and that it
    // replaced "config v2".
    Download(*handler, nullptr, "{\"common\":{}}");
    EXPECT_EQ(ConfigFile(), "posted {\"common\":{}}");
    EXPECT_EQ(m_Server.Requests().back().method, "POST");
}
