// The network transport over a scripted connection: the reports a platform
// connection makes are played by the test, so that status, headers, data,
// failures, aborts and the timeout reach the request in a known order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Modules/FenraWebRequest/Public/TransportiPhone.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Platform/Host/Clock.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// What the transport asked of its connection.
struct ScriptedConnection
{
    // Atomic because the test thread reads it while the request may create its connection on
    // another thread.
    std::atomic<TransportiPhone*> transport{nullptr};
    std::string method;
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    // True when Start received the body bytes; false when it received null, for a streamed or
    // absent body.
    bool bodyBuffered = false;
    int32_t length = 0;
    uint64_t timeoutSeconds = 0;
    // Start raises this last. The plain fields above are written before it, so a test may read
    // them once it has seen the new count.
    std::atomic<int> starts{0};
    std::atomic<int> cancels{0};
    std::atomic<int> destroys{0};
};
// Points into the running test's fixture from SetUp to TearDown. One record serves all connections
// of a test, so a later hop overwrites what an earlier one left.
ScriptedConnection* s_Connection = nullptr;

// Connections that record what the transport asks of them in s_Connection.
class ScriptedConnections final : public WebConnectionService
{
public:
    WebConnectionHandle Create(TransportiPhone* transport, const char* method, const HeaderHelper& headers,
                               const char* url) override
    {
        s_Connection->method = method;
        s_Connection->url = url;
        // A redirect creates another connection on the same record; without this the headers of
        // both hops would pile up.
        s_Connection->headers.clear();
        for (const HeaderHelper::Entry& entry : headers.Entries())
            s_Connection->headers.push_back(std::string(entry.name.c_str()) + ": " + entry.value.c_str());
        s_Connection->transport = transport;
        // The record itself is the handle. It must not be null, which would mean that no
        // connection could be made.
        return s_Connection;
    }
    void Start(WebConnectionHandle, const void* body, int32_t length, uint64_t timeoutSeconds) override
    {
        s_Connection->bodyBuffered = body != nullptr;
        // Copied, because the bytes belong to the upload handler and may be gone when the test
        // compares them.
        s_Connection->body = body != nullptr ? std::string(static_cast<const char*>(body), size_t(length)) : "";
        s_Connection->length = length;
        s_Connection->timeoutSeconds = timeoutSeconds;
        ++s_Connection->starts;
    }
    void Cancel(WebConnectionHandle) override { ++s_Connection->cancels; }
    // Only counted: the record is a member of the fixture and must not be freed here.
    void Destroy(WebConnectionHandle) override { ++s_Connection->destroys; }
};

class NetworkTransportTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        s_Connection = &m_Connection;
        // Remembered before the scripted connections take over the service, so that TearDown can
        // put it back.
        if (ServiceRegistry::IsInstalled<WebConnectionService>())
            m_Previous = &ServiceRegistry::Get<WebConnectionService>();
        ServiceRegistry::Install<WebConnectionService>(m_Connections);
    }
    void TearDown() override
    {
        // Undone before the earlier service is installed again, so the registry holds one at a
        // time.
        ServiceRegistry::Uninstall<WebConnectionService>(m_Connections);
        if (m_Previous != nullptr)
            ServiceRegistry::Install<WebConnectionService>(*m_Previous);
        s_Connection = nullptr;
        // Done for each test, so a virtual time set by one cannot reach the next.
        PlatformHost::ClearVirtualClock();
        WebRequestModuleTest::TearDown();
    }

    // Sends and waits until the connection was started.
    TransportiPhone& Send(FenraWebRequest& request)
    {
        EXPECT_EQ(request.BeginWebRequest(), 0);
        // Waits for a count of 1, so a test that sends a second request must first set starts back
        // to 0.
        return WaitForStart(1);
    }
    // Waits (running the main-thread jobs) until the connection was started that often.
    TransportiPhone& WaitForStart(int starts)
    {
        // At one millisecond or more a pass, this gives up after about a minute at the earliest
        // instead of hanging.
        for (int pass = 0; pass < 60000 && m_Connection.starts < starts; ++pass)
        {
            GetBackgroundJobQueue().ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Checked for equality, so a connection started too often fails as well as one that did
        // not start.
        EXPECT_EQ(m_Connection.starts, starts);
        return *m_Connection.transport;
    }
    // A redirect answer of the current hop.
    static void Redirect(TransportiPhone& transport, int64_t status, const char* location)
    {
        transport.OnResponse(status);
        if (location != nullptr)
            transport.OnResponseHeader("Location", location);
        // The answer ends with its headers: no data and no OnFinished follow, so the transport has
        // to act on the redirect at this point.
        transport.OnHeadersComplete(0);
    }

    ScriptedConnection m_Connection;
    ScriptedConnections m_Connections;
    // The connections installed before the test, given back after it.
    WebConnectionService* m_Previous = nullptr;
};

TEST_F(NetworkTransportTest, A404BodyReachesTheHandlerAndEndsAsAnHttpErrorWithTheHandlerAborted)
{
    FenraWebRequest* request = FenraWebRequest::Create();
    auto* handler = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    request->SetUrl("http://127.0.0.1:9/missing");
    request->SetRequestHeader("X-Test", "yes");
    request->SetDownloadHandler(handler);
    TransportiPhone& transport = Send(*request);
    EXPECT_EQ(m_Connection.method, "GET");
    EXPECT_EQ(m_Connection.url, "http://127.0.0.1:9/missing");
    // The script's header comes first; the version header is added by the request.
    EXPECT_EQ(m_Connection.headers, (std::vector<std::string>{"X-Test: yes", "X-Fenra-Version: 7.4.10d1"}));
    EXPECT_EQ(m_Connection.length, 0);
    transport.OnResponse(404);
    transport.OnResponseHeader("Set-Cookie", "a=1");
    // The same header a second time does not replace the first; the record joins them as
    // "a=1,b=2".
    transport.OnResponseHeader("Set-Cookie", "b=2");
    // The announced length, 9, is that of "not found".
    transport.OnHeadersComplete(9);
    transport.OnData("not found", 9, 9);
    transport.OnFinished();
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetState(), kWebRequestHttpError);
    EXPECT_EQ(request->GetError(), kWebErrorGenericHttpError);
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_STREQ(request->GetResponses().Last()->Headers().Find("set-cookie")->c_str(), "a=1,b=2");
    // The status makes the request fail, but the body of the error page is kept for the script to
    // read.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(handler->GetData()), handler->GetDataLength()), "not found");
    EXPECT_FALSE(handler->IsDone()) << "a failed request aborts its handler instead of completing it";
    EXPECT_EQ(m_Connection.destroys, 1);
    request->Release();
    handler->Release();
}

TEST_F(NetworkTransportTest, PlatformFailuresMapToRequestErrors)
{
    // Pairs of platform code and request error. Several codes may share one error, as -1001 and
    // -72007 both give 14, and -1005, -1207 and 0 give 2, the unknown error.
    const std::pair<int64_t, int32_t> rows[] = {
        {-999, 17},  {-1001, 14}, {-72007, 14}, {-1003, 7},  {-1004, 8},  {-1007, 18}, {-1009, 38},
        {-1010, 30}, {-1015, 26}, {-1016, 26},  {-1102, 12}, {-1200, 16}, {-1201, 23}, {-1206, 23},
        {-3003, 11}, {122, 27},   {300, 20},    {303, 32},   {305, 5},    {306, 6},    {-1005, 2},
        {-1207, 2},  {0, 2},
    };
    for (const auto& [platform, error] : rows)
        EXPECT_EQ(TransportiPhone::MapPlatformError(platform), error) << platform;

    FenraWebRequest* request = FenraWebRequest::Create();
    request->SetUrl("http://127.0.0.1:9/");
    // The failure arrives before any response, so the request must end without a status or
    // headers.
    Send(*request).OnFailed(-1009);
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorNoInternetConnection);
    request->Release();
}

TEST_F(NetworkTransportTest, AbortingARunningRequestCancelsTheConnectionOnceAndEndsWith17)
{
    FenraWebRequest* request = FenraWebRequest::Create();
    request->SetUrl("http://127.0.0.1:9/slow");
    TransportiPhone& transport = Send(*request);
    transport.OnResponse(200);
    transport.OnHeadersComplete(100);
    request->Abort();
    // The second abort must not reach the connection again: cancels stays at 1.
    request->Abort();
    // Cancel does not wait, so a report already under way can still come in. This one must not
    // turn the aborted request into a finished one.
    transport.OnFinished();
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    EXPECT_EQ(m_Connection.cancels, 1);
    request->Release();
}

TEST_F(NetworkTransportTest, MethodTextsAndBodiesGoToTheConnectionAsSet)
{
    struct Case
    {
        int32_t method;
        const char* custom;
        bool chunked;
        const char* text;
    };
    const Case cases[] = {
        {kWebRequestMethodPost, nullptr, false, "POST"},
        {kWebRequestMethodPut, nullptr, true, "PUT"},
        {kWebRequestMethodHead, nullptr, false, "HEAD"},
        {kWebRequestMethodCustom, "PATCH", false, "PATCH"},
        {9, nullptr, false, "unknown"},
    };
    for (const Case& test : cases)
    {
        // The record is shared by all cases and Send expects exactly one start.
        m_Connection.starts = 0;
        FenraWebRequest* request = FenraWebRequest::Create();
        auto* upload = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)("body bytes", 10);
        request->SetUrl("http://127.0.0.1:9/");
        // A custom method is set by its text alone; the method number of that row is not used.
        if (test.custom != nullptr)
            request->SetCustomMethod(test.custom);
        else
            request->SetMethod(test.method);
        request->SetChunked(test.chunked);
        request->SetUploadHandler(upload);
        TransportiPhone& transport = Send(*request);
        EXPECT_EQ(m_Connection.method, test.text);
        EXPECT_EQ(m_Connection.length, 10) << test.text;
        // Without chunking Start gets the whole body; with it Start gets null, yet the length of
        // 10 is still passed.
        EXPECT_EQ(m_Connection.bodyBuffered, !test.chunked) << test.text;
        std::string sent = m_Connection.body;
        if (test.chunked)
        {
            // Plays the platform's side of a streamed body: borrow a chunk, use it, then advance
            // by its length. After all 10 bytes the next chunk is null, which tells the connection
            // to stop.
            uint64_t length = 0;
            const uint8_t* chunk = transport.GetUploadChunk(&length);
            sent.assign(reinterpret_cast<const char*>(chunk), size_t(length));
            transport.AdvanceUpload(length);
            EXPECT_EQ(transport.GetUploadChunk(&length), nullptr);
        }
        EXPECT_EQ(sent, "body bytes") << test.text;
        transport.OnResponse(200);
        transport.OnHeadersComplete(0);
        transport.OnFinished();
        ASSERT_TRUE(WaitUntilDone(*request));
        EXPECT_EQ(request->GetState(), kWebRequestDone) << test.text;
        request->Release();
        upload->Release();
    }
}

TEST_F(NetworkTransportTest, DataAfterTheTimeoutAbortsTheRequestWith14)
{
    // Set before the send, so that the start of the request is measured on the virtual clock too.
    PlatformHost::SetVirtualClock(100.0);
    FenraWebRequest* request = FenraWebRequest::Create();
    auto* handler = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    request->SetUrl("http://127.0.0.1:9/");
    request->SetTimeoutMs(2500);
    request->SetDownloadHandler(handler);
    TransportiPhone& transport = Send(*request);
    // The connection takes whole seconds, and 2500 ms is cut down to 2.
    EXPECT_EQ(m_Connection.timeoutSeconds, 2u);
    transport.OnResponse(200);
    transport.OnHeadersComplete(6);
    transport.OnData("abc", 3, 6);
    // At 102.5 the full 2500 ms have passed. The three bytes arriving now end the request with 14
    // instead of being stored, so the handler keeps only "abc".
    PlatformHost::AdvanceVirtualClock(2.5);
    transport.OnData("def", 3, 6);
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorTimeout);
    EXPECT_EQ(handler->GetDataLength(), 3u) << "the late data is dropped";
    request->Release();
    handler->Release();
}

TEST_F(NetworkTransportTest, ARequestWithoutHandlersHasNoProgressUntilDone)
{
    FenraWebRequest* request = FenraWebRequest::Create();
    request->SetUrl("http://127.0.0.1:9/");
    auto* operation = FENRA_NEW(FenraWebRequestAsyncOperation, kMemWebRequest)(request);
    TransportiPhone& transport = Send(*request);
    // With neither an upload nor a download handler there is nothing to measure, so the progress
    // goes from 0 straight to 1.
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_FALSE(operation->IsDone());
    transport.OnResponse(204);
    transport.OnHeadersComplete(0);
    transport.OnFinished();
    // Watches the request's own flag and runs no main-thread jobs, so the operation must read as
    // done before WaitUntilDone is called.
    for (int pass = 0; pass < 200000 && !request->IsDone(); ++pass)
        std::this_thread::yield();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();
    ASSERT_TRUE(WaitUntilDone(*request));
    request->Release();
}

// Without the managed URL resolver each redirect target is empty; the
// scripted connection answers every hop all the same.
TEST_F(NetworkTransportTest, The33rdRedirectExceedsTheDefaultLimitAndOneWithoutLocationIsInvalid)
{
    LogCapture log("redirect failed");
    FenraWebRequest* request = FenraWebRequest::Create();
    request->SetUrl("http://127.0.0.1:9/loop");
    Redirect(Send(*request), 301, "http://127.0.0.1:9/loop");
    // Waits for each hop's connection before answering it. With the first answer above this makes
    // 33 redirects: 32 are followed, and the 33rd ends the request, leaving 33 response records.
    for (int hop = 2; hop <= 33; ++hop)
        Redirect(WaitForStart(hop), 301, "http://127.0.0.1:9/loop");
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetError(), kWebErrorTooManyRedirects);
    EXPECT_EQ(request->GetResponses().Count(), 33u);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    request->Release();

    m_Connection.starts = 0;
    FenraWebRequest* invalid = FenraWebRequest::Create();
    invalid->SetUrl("http://127.0.0.1:9/");
    // A null location leaves the header out. The request fails with 30, but the response code
    // stays 302.
    Redirect(Send(*invalid), 302, nullptr);
    ASSERT_TRUE(WaitUntilDone(*invalid));
    EXPECT_EQ(invalid->GetError(), kWebErrorInvalidRedirect);
    EXPECT_EQ(invalid->GetResponseCode(), 302);
    invalid->Release();
}

TEST_F(NetworkTransportTest, A307SendsTheBodyAgainAndA302TurnsThePostIntoAGetWithoutIt)
{
    for (int64_t status : {307, 302})
    {
        LogCapture log;
        m_Connection.starts = 0;
        FenraWebRequest* request = FenraWebRequest::Create();
        auto* upload = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)("form=1", 6);
        request->SetUrl("http://127.0.0.1:9/post");
        request->SetMethod(kWebRequestMethodPost);
        request->SetUploadHandler(upload);
        Redirect(Send(*request), status, "http://127.0.0.1:9/next");
        TransportiPhone& second = WaitForStart(2);
        // The record now holds the second hop, since its Create and Start overwrote the first. A
        // 307 repeats method and body, while a 302 becomes a GET whose missing body is recorded as
        // an empty string.
        EXPECT_EQ(m_Connection.method, status == 307 ? "POST" : "GET") << status;
        EXPECT_EQ(m_Connection.body, status == 307 ? "form=1" : "") << status;
        // The message belongs to the switch to GET: this request has no download handler to take
        // the answer. The 307 stays a POST and must not log it.
        EXPECT_EQ(log.HasMessage("expects a GET, but DownloadHandler is not set"), status == 302) << status;
        second.OnResponse(200);
        second.OnHeadersComplete(0);
        second.OnFinished();
        ASSERT_TRUE(WaitUntilDone(*request));
        // The redirect and the final answer each keep a record.
        EXPECT_EQ(request->GetResponses().Count(), 2u);
        request->Release();
        upload->Release();
    }
}

TEST_F(NetworkTransportTest, TheModuleInstallsTheManagersFrameStepAndRemovesItAtCleanup)
{
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopWebRequestUpdate], nullptr);
    WebRequestModuleCleanup();
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopWebRequestUpdate], nullptr);
    EXPECT_FALSE(GetFenraWebRequestManager().IsInitialized());
    LogCapture log("Cannot create web request");
    // Create still returns a request when the system is not initialized. It only logs the message,
    // so the object has to be released as usual.
    FenraWebRequest* unlisted = FenraWebRequest::Create();
    EXPECT_TRUE(log.HasMessage("Cannot create web request without initializing the system"));
    unlisted->Release();
    // Started again so that TearDown and the tests after this one find the module running.
    WebRequestModuleInitialize();
}
}
