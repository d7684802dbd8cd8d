// The cloud services' REST client against an HTTP server on the loopback
// address: a posted event's JSON and headers as the server receives them, the
// answer's status and headers as the client reports them, and a reset that
// cuts the downloader off from a request still running.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Classes/WWWConnection.h"
#include "Modules/FenraWebRequest/Public/CloudServiceEvent.h"
#include "Modules/FenraWebRequest/Public/RestClient.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Runtime/Serialization/JsonTransfer.h"
#include "Tests/Support/LoopbackHttpServer.h"

using namespace FenraEngine::CloudWebService;

namespace
{
class SessionEvent : public CloudServiceEvent
{
public:
    SessionEvent() : CloudServiceEvent("appStart", 0) {}
    void WriteMembers(JsonWriteTransfer& transfer) const override
    {
        CloudServiceEvent::WriteMembers(transfer);
        core::string platform("LinuxHost");
        transfer.Transfer(platform, "platform");
    }
};

// Four bytes of eight, then the answer waits until the stalls are released.
LoopbackHttpResponse StalledAnswer(const LoopbackHttpRequest&)
{
    LoopbackHttpResponse response;
    response.body = "abcdefgh";
    response.stallAfterBytes = 4;
    return response;
}

class RestClientTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        InstallWWWConnectionService();
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/events", [](const LoopbackHttpRequest& request) {
            LoopbackHttpResponse response;
            response.status = request.method == "POST" ? 201 : 200;
            response.headers = {{"ETag", "\"v7\""}, {"X-Seen", "one"}};
            response.body = R"({"accepted":1})";
            return response;
        });
        m_Server.Route("/late", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.headers = {{"ETag", "\"late\""}};
            response.body = "late";
            response.stallAfterBytes = 0;
            response.stallBeforeHeaders = true;
            return response;
        });
    }
    void TearDown() override
    {
        m_Server.Stop();
        WebRequestModuleTest::TearDown();
    }

    LoopbackHttpServer m_Server;
};
}

TEST_F(RestClientTest, APostedEventArrivesAsItsJsonAndTheAnswerIsRead)
{
    SessionEvent event;
    event.SetTimes(1700000000, 42);
    core::string json;
    event.ToJson(json, 1, "analytics");

    WebRequestRestClient client;
    RecordingRestDownloader downloader;
    client.SetUrl(m_Server.Url("/events").c_str());
    client.SetRequestHeader("Content-Type", "application/json");
    client.SetRequestHeader("event_count", "1");
    client.SetPostData(json.c_str(), json.size());
    client.SetDownloader(&downloader);
    EXPECT_FALSE(client.Post());
    ASSERT_TRUE(WaitUntilDone(*client.GetWebRequest()));
    ASSERT_TRUE(client.IsDone());
    EXPECT_EQ(client.GetResponseCode(), 201);
    ASSERT_NE(client.GetResponseHeader("etag"), nullptr);
    EXPECT_STREQ(client.GetResponseHeader("etag")->c_str(), "\"v7\"");
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.HasFailed());
    EXPECT_EQ(downloader.body, R"({"accepted":1})");

    const std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].Header("event_count"), "1");
    std::string body = seen[0].body;
    JsonReadTransfer read(body.data(), 0, kMemDefault, false);
    ASSERT_TRUE(read.IsRootObject());
    core::string type;
    read.Transfer(type, "type");
    EXPECT_STREQ(type.c_str(), "analytics.appStart.v1");
    const JsonValue* message = read.FindCurrentMember("msg");
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(message->IsObject());
    EXPECT_EQ((*message)["ts"].GetUint64(), 1700000000u);
    EXPECT_EQ((*message)["t_since_start"].GetUint64(), 42u);
    EXPECT_STREQ((*message)["platform"].GetString(), "LinuxHost");
}

TEST_F(RestClientTest, TheHeaderMapAndThePostDataDecideWhatIsSent)
{
    struct Case
    {
        const char* name;
        const char* value;
        uint64_t postLength;
        const char* contentTypeSeen;
        const char* bodySeen;
    };
    // A lower-case "content-type" is sent as given and is not the body's content type;
    // a name with a space is left out and the request still goes.
    const Case cases[] = {
        {"content-type", "text/plain", 4, "text/plain", "body"},
        {"Bad Name", "x", 4, "application/octet-stream", "body"},
        {"X-Extra", "1", 0, "", ""},
    };
    for (const Case& c : cases)
    {
        WebRequestRestClient client;
        client.SetUrl(m_Server.Url("/events").c_str());
        client.SetRequestHeader(c.name, c.value);
        client.SetPostData("body", c.postLength);
        EXPECT_FALSE(client.Post()) << c.name;
        ASSERT_TRUE(WaitUntilDone(*client.GetWebRequest())) << c.name;
        EXPECT_EQ(client.GetWebRequest()->GetUploadHandler() != nullptr, c.postLength != 0) << c.name;
        EXPECT_EQ(client.GetResponseCode(), 201) << c.name;
        const LoopbackHttpRequest seen = m_Server.Requests().back();
        EXPECT_EQ(seen.Header("Content-Type"), c.contentTypeSeen) << c.name;
        EXPECT_EQ(seen.body, c.bodySeen) << c.name;
        EXPECT_EQ(seen.Header("Bad Name"), "");
    }
}

TEST_F(RestClientTest, TheResponseCodeIsAskedUntilItArrivesThenKept)
{
    WebRequestRestClient client;
    client.SetUrl(m_Server.Url("/late").c_str());
    EXPECT_FALSE(client.Get());
    EXPECT_EQ(client.GetResponseCode(), 0);
    EXPECT_FALSE(client.IsDone());
    m_Server.ReleaseStalls();
    ASSERT_TRUE(WaitUntilDone(*client.GetWebRequest()));
    EXPECT_EQ(client.GetResponseCode(), 200);
    ASSERT_NE(client.GetResponseHeader("ETag"), nullptr);

    // The next request of the same client starts afresh, its headers too.
    client.SetUrl(m_Server.Url("/missing").c_str());
    EXPECT_FALSE(client.Get());
    ASSERT_TRUE(WaitUntilDone(*client.GetWebRequest()));
    EXPECT_EQ(client.GetResponseCode(), 404);
    EXPECT_EQ(client.GetResponseHeader("ETag"), nullptr);
}

TEST_F(RestClientTest, AResetOrAnAbortEndsTheDownloadersPartInARunningRequest)
{
    for (bool abort : {false, true})
    {
        // A server of its own: released stalls stay released.
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Start());
        server.Route("/stalled", &StalledAnswer);
        WebRequestRestClient client;
        RecordingRestDownloader downloader;
        client.SetUrl(server.Url("/stalled").c_str());
        client.SetDownloader(&downloader);
        EXPECT_FALSE(client.Get());
        FenraWebRequest* request = client.GetWebRequest();
        request->Retain();
        // The first bytes are in: the request is in progress, its answer stalled.
        for (int pass = 0; pass < 60000 && request->GetDownloadedBytes() < 4; ++pass)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (abort)
            client.Abort();
        else
            client.Reset();
        EXPECT_EQ(client.GetWebRequest(), nullptr);
        server.ReleaseStalls();
        ASSERT_TRUE(WaitUntilDone(*request));
        EXPECT_EQ(request->GetError() == kWebErrorAborted, abort);
        request->Release();
        // An abort tells the downloader before the reset cuts it off; after a
        // reset alone the rest of the body and the end reach nobody.
        EXPECT_EQ(downloader.IsDone(), abort);
        EXPECT_EQ(downloader.HasFailed(), abort);
        EXPECT_EQ(downloader.body, "abcd");
    }
}
