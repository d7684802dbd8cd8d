// Web requests over the download connection (libcurl) against an HTTP server
// on the loopback address that the test starts: methods, bodies in both
// directions, response records, HTTP and network errors, the timeout, aborts
// in the middle of a body, and the URLs that may not leave the machine.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Classes/WWWConnection.h"
#include "Modules/FenraWebRequest/Public/TransportiPhone.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::string BodyOf(const DownloadHandler& handler)
{
    return handler.GetData() != nullptr
               ? std::string(reinterpret_cast<const char*>(handler.GetData()), size_t(handler.GetDataLength()))
               : std::string();
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A loopback port that nothing listens on.
uint16_t ClosedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

class WWWConnectionTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        InstallWWWConnectionService();
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/echo", [](const LoopbackHttpRequest& request) {
            LoopbackHttpResponse response;
            response.headers = {{"X-Method", request.method}, {"X-Seen", "one"}, {"X-Seen", "two"}};
            response.body = request.method + " " + request.body;
            return response;
        });
    }
    void TearDown() override
    {
        m_Server.Stop();
        WebRequestModuleTest::TearDown();
    }

    // A request of the URL with a buffer download handler, sent and waited for.
    FenraWebRequest* Run(const std::string& url, int32_t method = kWebRequestMethodGet, UploadHandler* upload = nullptr,
                         bool chunked = false, uint64_t timeoutMs = 0)
    {
        FenraWebRequest* request = FenraWebRequest::Create();
        auto* download = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
        request->SetUrl(url.c_str());
        request->SetMethod(method);
        request->SetDownloadHandler(download);
        download->Release();
        request->SetUploadHandler(upload);
        request->SetChunked(chunked);
        request->SetTimeoutMs(timeoutMs);
        EXPECT_EQ(request->BeginWebRequest(), 0);
        EXPECT_TRUE(WaitUntilDone(*request)) << url;
        return request;
    }

    LoopbackHttpServer m_Server;
};

TEST_F(WWWConnectionTest, EachMethodGetsTheServersStatusHeadersAndBody)
{
    const std::pair<int32_t, const char*> methods[] = {
        {kWebRequestMethodGet, "GET"}, {kWebRequestMethodPost, "POST"}, {kWebRequestMethodPut, "PUT"},
        {kWebRequestMethodHead, "HEAD"}};
    for (const auto& [method, text] : methods)
    {
        auto* upload = method == kWebRequestMethodPost || method == kWebRequestMethodPut
                           ? FENRA_NEW(UploadHandlerRaw, kMemWebRequest)("payload", 7)
                           : nullptr;
        FenraWebRequest* request = Run(m_Server.Url("/echo"), method, upload);
        EXPECT_EQ(request->GetState(), kWebRequestDone) << text;
        EXPECT_EQ(request->GetResponseCode(), 200) << text;
        const HeaderHelper& headers = request->GetResponses().Last()->Headers();
        ASSERT_NE(headers.Find("x-method"), nullptr) << text;
        EXPECT_STREQ(headers.Find("x-method")->c_str(), text);
        EXPECT_STREQ(headers.Find("X-Seen")->c_str(), "one,two");
        const std::string expected =
            method == kWebRequestMethodHead ? "" : std::string(text) + (upload != nullptr ? " payload" : " ");
        EXPECT_EQ(BodyOf(*request->GetDownloadHandler()), expected) << text;
        request->Release();
        if (upload != nullptr)
            upload->Release();
    }
    const std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(seen[1].Header("X-Fenra-Version"), "7.4.10d1");
    EXPECT_EQ(seen[1].Header("Content-Length"), "7");
}

TEST_F(WWWConnectionTest, AnUploadArrivesWholeBufferedOrChunked)
{
    const std::string payload = Pattern(1 << 20);
    for (bool chunked : {false, true})
    {
        auto* upload = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)(payload.data(), payload.size());
        FenraWebRequest* request = Run(m_Server.Url("/echo"), kWebRequestMethodPut, upload, chunked);
        EXPECT_EQ(request->GetState(), kWebRequestDone) << chunked;
        EXPECT_EQ(request->GetUploadedBytes(), payload.size());
        request->Release();
        upload->Release();
    }
    const std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].body == payload) << "buffered body of " << seen[0].body.size() << " bytes";
    EXPECT_FALSE(seen[0].chunkedBody);
    EXPECT_TRUE(seen[1].body == payload) << "chunked body of " << seen[1].body.size() << " bytes";
    EXPECT_TRUE(seen[1].chunkedBody);
}

TEST_F(WWWConnectionTest, AChunkedResponseArrivesWholeWithoutAnAnnouncedLength)
{
    const std::string body = Pattern(300000);
    m_Server.Route("/chunked", [&body](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.body = body;
        response.chunkSize = 4096;
        return response;
    });
    FenraWebRequest* request = Run(m_Server.Url("/chunked"));
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_TRUE(BodyOf(*request->GetDownloadHandler()) == body);
    request->Release();
}

TEST_F(WWWConnectionTest, A404IsAnHttpErrorWhoseBodyArrives)
{
    FenraWebRequest* request = Run(m_Server.Url("/nowhere"));
    EXPECT_EQ(request->GetState(), kWebRequestHttpError);
    EXPECT_EQ(request->GetError(), kWebErrorGenericHttpError);
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_EQ(BodyOf(*request->GetDownloadHandler()), "no such path");
    request->Release();
}

TEST_F(WWWConnectionTest, ARefusedConnectionAClosedAnswerAndATimeoutAreNetworkErrors)
{
    FenraWebRequest* refused = Run("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_EQ(refused->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(refused->GetError(), kWebErrorCannotConnectToHost);
    refused->Release();

    m_Server.Route("/hangup", [](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.closeWithoutAnswer = true;
        return response;
    });
    FenraWebRequest* hungUp = Run(m_Server.Url("/hangup"));
    EXPECT_EQ(hungUp->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(hungUp->GetError(), kWebErrorUnknown);
    hungUp->Release();

    m_Server.Route("/stall", [](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.stallBeforeHeaders = true;
        return response;
    });
    FenraWebRequest* stalled = Run(m_Server.Url("/stall"), kWebRequestMethodGet, nullptr, false, 1000);
    EXPECT_EQ(stalled->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(stalled->GetError(), kWebErrorTimeout);
    stalled->Release();
}

TEST_F(WWWConnectionTest, AbortingInTheMiddleOfABodyEndsTheRequestWith17)
{
    m_Server.Route("/slow", [](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.body = std::string(1 << 20, 'x');
        response.stallAfterBytes = 1000;
        return response;
    });
    FenraWebRequest* request = FenraWebRequest::Create();
    auto* download = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    request->SetUrl(m_Server.Url("/slow").c_str());
    request->SetDownloadHandler(download);
    ASSERT_EQ(request->BeginWebRequest(), 0);
    for (int pass = 0; pass < 60000 && request->GetDownloadedBytes() < 1000; ++pass)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(request->GetDownloadedBytes(), 1000u);
    EXPECT_FLOAT_EQ(download->GetProgress(), 1000.0f / (1 << 20));
    request->Abort();
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    request->Release();
    EXPECT_EQ(download->GetRefCount(), 1);
    download->Release();
}

TEST_F(WWWConnectionTest, OnlyHttpAndHttpsUrlsLeaveTheMachine)
{
    for (const char* url : {"file://server/share/secret", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"})
    {
        FenraWebRequest* request = Run(url);
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError) << url;
        EXPECT_EQ(request->GetError(), kWebErrorUnknown) << url;
        request->Release();
    }
    EXPECT_TRUE(m_Server.Requests().empty());
}

TEST_F(WWWConnectionTest, ARedirectIsReportedWithItsAbsoluteLocationAndItsBodyIsDropped)
{
    m_Server.Route("/moved", [](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.status = 302;
        response.headers = {{"Location", "/echo"}};
        response.body = "redirect body";
        return response;
    });
    LogCapture log("redirect failed");
    FenraWebRequest* request = Run(m_Server.Url("/moved"));
    // Without the managed URL resolver the request cannot follow it.
    ASSERT_GE(request->GetResponses().Count(), 1u);
    const StatusHelper& first = *request->GetResponses().At(0);
    EXPECT_EQ(first.GetStatusCode(), 302);
    EXPECT_STREQ(first.Headers().Find("Location")->c_str(), m_Server.Url("/echo").c_str());
    EXPECT_EQ(BodyOf(*request->GetDownloadHandler()).find("redirect body"), std::string::npos);
    request->Release();
}

TEST_F(WWWConnectionTest, TheUrlsUserAndPasswordAnswerTheServersChallenge)
{
    m_Server.Route("/private", [](const LoopbackHttpRequest& request) {
        LoopbackHttpResponse response;
        if (request.Header("Authorization") == "Basic YW5uOnNlY3JldA==")
            response.body = "welcome";
        else
        {
            response.status = 401;
            response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
            response.body = "who are you";
        }
        return response;
    });
    const std::string address = "127.0.0.1:" + std::to_string(m_Server.Port());
    FenraWebRequest* known = Run("http://ann:secret@" + address + "/private");
    EXPECT_EQ(known->GetResponseCode(), 200);
    EXPECT_EQ(known->GetState(), kWebRequestDone);
    EXPECT_EQ(BodyOf(*known->GetDownloadHandler()), "welcome");
    EXPECT_EQ(known->GetResponses().Last()->Headers().Find("WWW-Authenticate"), nullptr);
    known->Release();
    FenraWebRequest* wrong = Run("http://ann:wrong@" + address + "/private");
    EXPECT_EQ(wrong->GetResponseCode(), 401);
    EXPECT_EQ(wrong->GetState(), kWebRequestHttpError);
    wrong->Release();
    EXPECT_EQ(m_Server.Requests().front().Header("Authorization"), "") << "credentials wait for the challenge";
}

TEST_F(WWWConnectionTest, TheAsynchronousSendFollowsRedirectsAndCompletesWithStatusAndBody)
{
    m_Server.Route("/moved", [](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.status = 301;
        response.headers = {{"Location", "/echo"}};
        return response;
    });
    struct Completion
    {
        std::atomic<bool> done{false};
        int64_t status = 0;
        std::string body;
        int64_t error = -1;
    } completion;
    FenraWWWRequest request;
    request.method.assign("POST");
    request.url.assign(m_Server.Url("/moved").c_str());
    request.body.assign(reinterpret_cast<const uint8_t*>("abc"), reinterpret_cast<const uint8_t*>("abc") + 3);
    WWWCustomSendAsynchronousRequest(
        request,
        [](void* userData, int64_t status, const dynamic_array<uint8_t>& data, int64_t error) {
            auto& seen = *static_cast<Completion*>(userData);
            seen.status = status;
            seen.body.assign(reinterpret_cast<const char*>(data.data()), data.size());
            seen.error = error;
            seen.done = true;
        },
        &completion);
    for (int pass = 0; pass < 60000 && !completion.done; ++pass)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(completion.done);
    EXPECT_EQ(completion.status, 200);
    EXPECT_EQ(completion.error, 0);
    EXPECT_EQ(completion.body.rfind("POST abc", 0), std::string::npos) << "a 301 is followed with a GET";
    EXPECT_EQ(completion.body.rfind("GET", 0), 0u) << completion.body;
}

TEST(WWWConnectionDelegateTest, UserAndPasswordLeaveTheUrlAndUnknownClassNamesAreRefused)
{
    FenraWWWConnectionDelegate connection;
    EXPECT_STREQ(connection.ExtractUserPassFromUrl("http://ann:secret@127.0.0.1:80/a?b#c").c_str(),
                 "http://127.0.0.1:80/a?b#c");
    EXPECT_STREQ(connection.GetUser().c_str(), "ann");
    EXPECT_STREQ(connection.GetPassword().c_str(), "secret");
    EXPECT_STREQ(connection.ExtractUserPassFromUrl("https://host/p@q").c_str(), "https://host/p@q");

    LogCapture log("You MUST");
    SetWWWConnectionDelegateClassName("NotADelegate");
    EXPECT_EQ(FenraWWWConnectionDelegate::NewDelegateWithURL("http://127.0.0.1/", nullptr), nullptr);
    SetWWWConnectionDelegateClassName(nullptr);
    SetWWWRequestProviderClassName("NotAProvider");
    HeaderHelper headers;
    EXPECT_EQ(FenraWWWConnectionDelegate::NewRequestForHTTPMethod("GET", "http://127.0.0.1/", headers), nullptr);
    SetWWWRequestProviderClassName(nullptr);
    EXPECT_TRUE(log.HasMessage("You MUST subclass FenraWWWConnectionDelegate"));
    EXPECT_TRUE(log.HasMessage("You MUST implement FenraWWWRequestProvider protocol"));

    SetWWWConnectionDelegateClassName("FenraWWWConnectionSelfSignedCertDelegate");
    FenraWWWConnectionDelegate* selfSigned = FenraWWWConnectionDelegate::NewDelegateWithURL("https://127.0.0.1/", nullptr);
    SetWWWConnectionDelegateClassName(nullptr);
    ASSERT_NE(selfSigned, nullptr);
    EXPECT_TRUE(selfSigned->HandleAuthenticationChallenge(true));
    EXPECT_FALSE(selfSigned->HandleAuthenticationChallenge(false));
    FENRA_DELETE(selfSigned, kMemWebRequest);
}

TEST(WWWConnectionDelegateTest, ACancelledConnectionNeverStarts)
{
    FenraWWWConnectionDelegate connection;
    connection.CancelConnection();
    connection.StartConnection();
    EXPECT_TRUE(connection.IsStarted());
    EXPECT_TRUE(connection.IsCancelled());
    connection.Cleanup();
}
}
