// The cloud web services manager (manager 19) and its service handlers: the
// handlers by type, the service folders and their clean-up, state files read
// and written, and queued downloads run one at a time from the per-frame update.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace FenraEngine::CloudWebService;
namespace fs = std::filesystem;

namespace
{
class RecordingListener : public ICloudServiceHandlerListener
{
public:
    struct Download
    {
        std::string fileName;
        std::string etag;
        bool contentChanged;
    };
    void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool contentChanged,
                          int32_t) override
    {
        downloads.push_back({fileName.c_str(), etag.c_str(), contentChanged});
    }
    void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.push_back(std::string(fileName.c_str()) + "=" + contents.c_str() + (ok ? " ok" : " failed"));
    }
    size_t ReadCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reads.size();
    }
    std::vector<Download> downloads;
    std::mutex mutex;
    std::vector<std::string> reads;
};

class CloudServiceHandlerTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        PlatformHost::SetFolderRoot(m_Root.Path().c_str());
    }
    void TearDown() override
    {
        PlatformHost::SetFolderRoot(nullptr);
        WebRequestModuleTest::TearDown();
    }
    std::string Documents() const { return m_Root.Path() + "/Documents"; }

    TemporaryFolder m_Root;
    ScopedManager<CloudWebServicesManager> m_Manager{kCloudWebServicesManagerSlot};
};
}

TEST_F(CloudServiceHandlerTest, OnlyTheAnalyticsAndEditorTypesHaveHandlers)
{
    EXPECT_EQ(GetCloudWebServicesManager(), m_Manager.Get());
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopCloudServicesUpdate], nullptr);
    CloudServiceHandler* analytics = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(m_Manager->GetOrCreateHandler(kCloudServiceAnalytics), analytics);
    EXPECT_NE(m_Manager->GetOrCreateHandler(kCloudServiceEditor), nullptr);
    for (int32_t type : {0, 3, -1})
        EXPECT_EQ(m_Manager->GetOrCreateHandler(type), nullptr) << type;
    EXPECT_STREQ(GetCloudServiceName(kCloudServiceAnalytics), "Analytics");
}

TEST_F(CloudServiceHandlerTest, InitializeMakesTheServiceFoldersAfterTheCleanupAsked)
{
    const std::string archive = Documents() + "/Fenra/p1/Analytics/ArchivedEvents";
    fs::create_directories(archive + "/old");
    std::ofstream(Documents() + "/Fenra/p1/Analytics/config") << "kept?";
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("p1"), CloudServiceHandler::kDeleteArchivedEvents));
    EXPECT_STREQ(handler->GetArchiveFolder().c_str(), archive.c_str());
    EXPECT_TRUE(fs::is_directory(archive));
    EXPECT_FALSE(fs::exists(archive + "/old"));
    EXPECT_TRUE(fs::exists(Documents() + "/Fenra/p1/Analytics/config"));
    EXPECT_FALSE(handler->Initialize(core::string("p1"), 0));
    ASSERT_TRUE(handler->Shutdown());
    EXPECT_FALSE(handler->Shutdown());

    ASSERT_TRUE(handler->Initialize(core::string("p1"), CloudServiceHandler::kDeleteServiceFolder |
                                                            CloudServiceHandler::kDeleteArchivedEvents));
    EXPECT_FALSE(fs::exists(Documents() + "/Fenra/p1/Analytics/config"));
    EXPECT_TRUE(fs::is_directory(archive));
    EXPECT_TRUE(fs::is_empty(archive));
    handler->Shutdown();

    LogCapture log;
    EXPECT_FALSE(handler->Initialize(core::string(".."), 0));
    EXPECT_TRUE(log.HasMessage("Cloud service folder cannot be made for '..'."));
    EXPECT_FALSE(handler->IsStarted());
}

TEST_F(CloudServiceHandlerTest, WithoutAPersistentDataFolderTheCachesFolderHoldsTheService)
{
    // A file where the documents folder would be: no persistent data path.
    std::ofstream(Documents()) << "not a folder";
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("p2"), 0));
    EXPECT_STREQ(handler->GetServiceFolder().c_str(), (m_Root.Path() + "/Library/Caches/Fenra/p2/Analytics").c_str());
    EXPECT_TRUE(fs::is_directory(m_Root.Path() + "/Library/Caches/Fenra/p2/Analytics/ArchivedEvents"));
}

TEST_F(CloudServiceHandlerTest, StateFilesAreWrittenAndReadWholeOrNotAtAll)
{
    RecordingListener listener;
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    handler->SetListener(&listener);
    core::string contents;
    EXPECT_FALSE(handler->WriteFile(core::string("values"), "x", 1)) << "not started";
    EXPECT_FALSE(handler->ReadFileAsync(core::string("values")));
    ASSERT_TRUE(handler->Initialize(core::string("p3"), 0));
    EXPECT_TRUE(handler->WriteFile(core::string("values"), "{\"a\":1}", 7));
    EXPECT_TRUE(handler->ReadFile(core::string("values"), contents));
    EXPECT_STREQ(contents.c_str(), "{\"a\":1}");
    EXPECT_FALSE(handler->ReadFile(core::string("missing"), contents));
    EXPECT_TRUE(contents.empty());
    EXPECT_TRUE(handler->WriteFile(core::string("empty"), "", 0));
    EXPECT_FALSE(handler->ReadFile(core::string("empty"), contents));

    EXPECT_TRUE(handler->ReadFileAsync(core::string("values")));
    EXPECT_TRUE(handler->ReadFileAsync(core::string("missing")));
    // The answers come from the worker, in the order asked.
    for (int pass = 0; pass < 60000 && listener.ReadCount() < 2; ++pass)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    handler->Shutdown();
    EXPECT_EQ(listener.reads, (std::vector<std::string>{"values={\"a\":1} ok", "missing= failed"}));
}

TEST_F(CloudServiceHandlerTest, QueuedDownloadsRunOneAtATimeInQueueOrder)
{
    TemporaryFolder sources;
    for (const char* name : {"a", "b", "c"})
        std::ofstream(sources.Path() + "/" + name) << "body of " << name;
    RecordingListener listener;
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    handler->SetListener(&listener);
    const dynamic_array<HeaderHelper::Entry> noHeaders(kMemTest);
    EXPECT_FALSE(handler->QueueFileDownload(core::string("a"), core::string("file:///a"), noHeaders, core::string()));
    ASSERT_TRUE(handler->Initialize(core::string("p4"), 0));
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(handler->QueueFileDownload(core::string((std::string("copy-") + name).c_str()),
                                               core::string(("file://" + sources.Path() + "/" + name).c_str()),
                                               noHeaders, core::string()));
    EXPECT_EQ(handler->GetQueuedDownloadCount(), 3u);
    for (int frame = 0; frame < 60000 && listener.downloads.size() < 3; ++frame)
    {
        const size_t before = listener.downloads.size();
        GetBackgroundJobQueue().ExecuteMainThreadJobs();
        m_Manager->Update();
        EXPECT_LE(listener.downloads.size(), before + 1) << "one per frame at most";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listener.downloads.size(), 3u);
    const char* names[] = {"copy-a", "copy-b", "copy-c"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(listener.downloads[i].fileName, names[i]);
        // No "ETag" in the answer: changed, with an empty tag.
        EXPECT_TRUE(listener.downloads[i].contentChanged);
        EXPECT_EQ(listener.downloads[i].etag, "");
    }
    std::ifstream copy(Documents() + "/Fenra/p4/Analytics/copy-b");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "body of b");
    EXPECT_EQ(handler->GetQueuedDownloadCount(), 0u);
}

TEST_F(CloudServiceHandlerTest, AnEditorOrStoppedHandlerLeavesTheUpdateList)
{
    CloudServiceHandler* editor = m_Manager->GetOrCreateHandler(kCloudServiceEditor);
    CloudServiceHandler* analytics = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(editor->Initialize(core::string("p5"), 0));
    ASSERT_TRUE(analytics->Initialize(core::string("p5"), 0));
    EXPECT_TRUE(editor->Update());
    EXPECT_FALSE(analytics->Update());
    m_Manager->Update();
    analytics->Shutdown();
    EXPECT_TRUE(analytics->Update());
}

TEST_F(CloudServiceHandlerTest, ReleasingTheLastReferenceShutsTheHandlerDownAndForgetsIt)
{
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("p6"), 0));
    handler->Retain();
    handler->Release();
    EXPECT_TRUE(handler->IsStarted());
    handler->Release();
    CloudServiceHandler* fresh = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsStarted());
}

TEST_F(CloudServiceHandlerTest, TheManagerStoresNothingOfItsOwnAndReadsBackWithItsHandlers)
{
    CloudServiceHandler* handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    const StoredForm stored = StoreObject(*m_Manager);
    EXPECT_STREQ(stored.tree.Root().TypeName(), "CloudWebServicesManager");
    EXPECT_TRUE(stored.tree.Root().FirstChild().IsEmpty());
    EXPECT_TRUE(stored.bytes.empty());
    for (bool converting : {false, true})
    {
        if (converting)
            ConvertingReadObject(stored, *m_Manager);
        else
            EXPECT_EQ(StreamReadObject(stored, *m_Manager), 0u);
        EXPECT_EQ(m_Manager->GetOrCreateHandler(kCloudServiceAnalytics), handler) << converting;
    }
}
