// The REST client's adapters and the cloud events' JSON envelope, without a
// network: the download adapter's progress and detach, the upload adapter's
// copy, and the text each event version writes.
#include <gtest/gtest.h>

#include <string>

#include "Modules/FenraWebRequest/Public/CloudServiceEvent.h"
#include "Modules/FenraWebRequest/Public/RestClient.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Runtime/Core/Allocator/Memory.h"

using namespace FenraEngine::CloudWebService;

namespace
{
// A minimal event that adds no fields of its own, so the text ToJson writes for it is the envelope
// alone.
class NamedEvent : public CloudServiceEvent
{
public:
    NamedEvent() : CloudServiceEvent("appStart", 0) {}
};
}

TEST(RestClientAdapterTest, DownloadAdapterPassesTheBodyOnUntilDetached)
{
    // The adapter holds a plain pointer to this local, so the adapter is released before the
    // test's scope ends.
    RecordingRestDownloader downloader;
    auto* adapter = FENRA_NEW(WebRequestDownloadHandler, kMemWebRequest)(&downloader);
    // The full length is reported whatever the downloader took.
    EXPECT_EQ(adapter->OnReceiveData("abcd", 4), 4u);
    // With no content length known yet the adapter reports a fixed half. Once the length is 16,
    // the four bytes received give 4 / 16 = 0.25.
    EXPECT_FLOAT_EQ(adapter->GetProgress(), 0.5f);
    adapter->OnReceiveContentLength(16);
    EXPECT_FLOAT_EQ(adapter->GetProgress(), 0.25f);
    EXPECT_EQ(adapter->GetDataLength(), 4u);
    // The adapter counts bytes but keeps none: the body lives in the downloader, so there is no
    // data pointer to hand out even though the length is 4.
    EXPECT_EQ(adapter->GetData(), nullptr);
    adapter->Detach();
    // After Detach the adapter takes zero bytes, and neither completion nor abort reaches the
    // downloader. That is why the body stays "abcd" and IsDone stays false below.
    EXPECT_EQ(adapter->OnReceiveData("efgh", 4), 0u);
    adapter->OnCompleteContent();
    adapter->OnAbort();
    EXPECT_EQ(downloader.body, "abcd");
    EXPECT_FALSE(downloader.IsDone());
    adapter->Release();
}

TEST(RestClientAdapterTest, DownloadAdapterEndsTheDownloaderOnCompletionOrAbort)
{
    for (bool aborted : {false, true})
    {
        // A new downloader for each pass, because the done and failed states of the first would
        // otherwise carry into the second.
        RestDownloader downloader;
        auto* adapter = FENRA_NEW(WebRequestDownloadHandler, kMemWebRequest)(&downloader);
        if (aborted)
            adapter->OnAbort();
        else
            adapter->OnCompleteContent();
        EXPECT_TRUE(downloader.IsDone());
        EXPECT_EQ(downloader.HasFailed(), aborted);
        // No content length was given, so an abort leaves progress at the unknown-length 0.5,
        // while completion puts it at 1.
        EXPECT_FLOAT_EQ(adapter->GetProgress(), aborted ? 0.5f : 1.0f);
        adapter->Release();
    }
}

TEST(RestClientAdapterTest, UploadAdapterSendsItsOwnCopyWithTheContentType)
{
    char bytes[] = "payload";
    auto* upload = FENRA_NEW(WebRequestUploadHandler, kMemWebRequest)(bytes, 7, core::string("application/json"));
    // Changing the source after construction shows whether the handler copied it; a kept pointer
    // would read back "Xayload".
    bytes[0] = 'X';
    // Eight zeroed bytes for a seven-byte payload leave the terminator that EXPECT_STREQ needs.
    char read[8] = {};
    EXPECT_EQ(upload->Read(read, 1, 8), 7u);
    EXPECT_STREQ(read, "payload");
    EXPECT_FLOAT_EQ(upload->GetProgress(), 1.0f);
    EXPECT_STREQ(upload->GetContentType().c_str(), "application/json");
    upload->Release();

    auto* empty = FENRA_NEW(WebRequestUploadHandler, kMemWebRequest)(nullptr, 0, core::string());
    // With no bytes to send, Read answers with the error value and not with a count of 0.
    EXPECT_EQ(empty->Read(read, 1, 8), UploadHandler::kReadError);
    empty->Release();
}

TEST(RestClientAdapterTest, AClientWithoutARequestIsNotDoneAndHasNoResponse)
{
    WebRequestRestClient client;
    EXPECT_FALSE(client.IsDone());
    EXPECT_EQ(client.GetResponseCode(), 0);
    EXPECT_EQ(client.GetResponseHeader("ETag"), nullptr);
    client.SetRequestHeader("content-type", "text/plain");
    client.SetRequestHeader("Content-Type", "application/json");
    // One entry: names are compared ignoring case.
    EXPECT_EQ(client.GetRequestHeaders().Count(), 1u);
    EXPECT_STREQ(client.GetRequestHeader("CONTENT-TYPE")->c_str(), "application/json");
    // Aborting with no request started has to return normally; there is no state to check
    // afterwards.
    client.Abort();
}

TEST(CloudServiceEventTest, TheEnvelopeFollowsTheVersionAndServiceName)
{
    struct Case
    {
        uint32_t version;
        const char* service;
        uint64_t timeSinceStart;
        const char* expected;
    };
    // Version 0 ignores the service name and puts ts at the top level. Later versions add a ".v"
    // suffix and move the times into msg. A null service drops the prefix, and a time since start
    // of 0 leaves its field out.
    const Case cases[] = {
        {0, "analytics", 0, R"({"type":"appStart","ts":1700})"},
        {1, "analytics", 0, R"({"type":"analytics.appStart.v1","msg":{"ts":1700}})"},
        {2, nullptr, 0, R"({"type":"appStart.v2","msg":{"ts":1700}})"},
        {1, "analytics", 25, R"({"type":"analytics.appStart.v1","msg":{"ts":1700,"t_since_start":25}})"},
    };
    for (const Case& c : cases)
    {
        NamedEvent event;
        event.SetTimes(1700, c.timeSinceStart);
        core::string text;
        event.ToJson(text, c.version, c.service);
        EXPECT_STREQ(text.c_str(), c.expected) << c.version;
    }
}

TEST(CloudServiceEventTest, ADataErrorNamesTheFilesThatWereNotDeleted)
{
    DataErrorEvent event;
    EXPECT_STREQ(event.GetName().c_str(), "error");
    EXPECT_EQ(event.GetContainerFlags(), CloudServiceEvent::kCloseContainer);
    // ASSERT and not EXPECT, since the lines below index both entries.
    ASSERT_EQ(event.files.size(), 2u);
    event.path = "/data/ArchivedEvents";
    event.folder = "17";
    event.files[0].name = "e";
    event.files[0].result = 1;
    // Only locked is set here, so the expected text also shows that untouched fields are written
    // with their defaults, as is ts, for which SetTimes was never called.
    event.files[1].locked = 1;
    core::string text;
    event.ToJson(text, 0, nullptr);
    EXPECT_STREQ(text.c_str(),
                 R"({"type":"error","ts":0,"name":"delete_failed","custom_params":{"path":"/data/ArchivedEvents",)"
                 R"("folder":"17","files":[{"name":"e","result":1,"locked":0},{"name":"","result":0,"locked":1}]}})");
}
