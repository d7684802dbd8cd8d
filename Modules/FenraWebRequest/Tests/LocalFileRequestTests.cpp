// Requests of local file URLs: which URLs are local, the path read, the
// chunks the download handler receives, and the refusals and failures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Modules/FenraWebRequest/Public/TransportVFS.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
TEST(LocalFileUrlTest, ThreeSlashesOrALoopbackHostMakeALocalUrl)
{
    // Scheme and host are compared without regard to case. Three slashes mean an empty host and
    // are local; a fourth slash or a named server is not.
    const std::pair<const char*, bool> cases[] = {
        {"file:///var/mobile/x.json", true}, {"FILE://LOCALHOST/a", true}, {"file://127.0.0.1/a", true},
        {"file://localhostile/a", true},     {"file://server/share/a", false}, {"file:////a", false},
        {"http://localhost/a", false},       {"files:///a", false},
    };
    for (const auto& [url, local] : cases)
        EXPECT_EQ(IsLocalFileUrl(url), local) << url;
    EXPECT_STREQ(LocalPathFromUrl("file:///var/mobile/x.json").c_str(), "/var/mobile/x.json");
    EXPECT_STREQ(LocalPathFromUrl("FILE://LOCALHOST/a").c_str(), "/a");
    // Percent escapes stay as they are: "%20" is not turned into a space.
    EXPECT_STREQ(LocalPathFromUrl("file://127.0.0.1/a%20b").c_str(), "/a%20b");
    // A URL that is not local comes back unchanged.
    EXPECT_STREQ(LocalPathFromUrl("http://x/y").c_str(), "http://x/y");
}

// Notes the size of every chunk it is given.
class ChunkRecorder : public DownloadHandlerBuffer
{
public:
    uint32_t OnReceiveData(const void* data, uint32_t length) override
    {
        // Noted before the base class stores the bytes, so a test can check both the chunk sizes
        // and the assembled body.
        chunks.push_back(length);
        return DownloadHandlerBuffer::OnReceiveData(data, length);
    }
    void OnReceiveContentLength(uint64_t length) override
    {
        announced.push_back(length);
        DownloadHandlerBuffer::OnReceiveContentLength(length);
    }

    std::vector<uint32_t> chunks;
    // A list rather than one value, so that a length announced twice would show.
    std::vector<uint64_t> announced;
};

class LocalFileRequestTest : public WebRequestModuleTest
{
protected:
    // Fills the file with the repeating letters a to z, so the byte expected at any index i is 'a'
    // + i % 26. The stream closes on return, which puts the content on disk before a request reads
    // it.
    std::string WriteFile(const std::string& name, size_t size)
    {
        const std::string path = m_Folder / name;
        std::ofstream file(path, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            file.put(static_cast<char>('a' + i % 26));
        return path;
    }

    // Sends the request and waits for its end.
    void Run(FenraWebRequest& request)
    {
        // A fatal assertion leaves only this helper; the calling test goes on with its own checks.
        ASSERT_EQ(request.BeginWebRequest(), 0);
        ASSERT_TRUE(WaitUntilDone(request));
    }

    TemporaryFolder m_Folder;
};

TEST_F(LocalFileRequestTest, AFileArrivesIn32KBChunksWithItsLengthAnnounced)
{
    const std::string path = WriteFile("body.bin", 100000);
    FenraWebRequest* request = FenraWebRequest::Create();
    auto* handler = FENRA_NEW(ChunkRecorder, kMemWebRequest)();
    request->SetUrl(("file://" + path).c_str());
    request->SetDownloadHandler(handler);
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetError(), 0);
    EXPECT_EQ(request->GetResponseCode(), 200);
    // Three full chunks of 32768 bytes make 98304, which leaves 1696 of the 100000 for the last.
    EXPECT_EQ(handler->chunks, (std::vector<uint32_t>{32768, 32768, 32768, 1696}));
    EXPECT_EQ(handler->announced, (std::vector<uint64_t>{100000}));
    EXPECT_TRUE(handler->IsDone());
    // The last byte shows that the chunks were joined in order: 99999 % 26 is 3, so it is 'd'.
    EXPECT_EQ(handler->GetData()[99999], 'a' + 99999 % 26);
    // The test set no header; the request adds this one itself, even for a local file.
    EXPECT_STREQ(request->GetRequestHeaders().Find("X-Fenra-Version")->c_str(), "7.4.10d1");
    request->Release();
    // The creator's reference is separate from the request's use of the handler, so it needs its
    // own release.
    handler->Release();
}

TEST_F(LocalFileRequestTest, AnEmptyFileAnnouncesLengthZeroAndEndsWell)
{
    const std::string path = WriteFile("empty.txt", 0);
    FenraWebRequest* request = FenraWebRequest::Create();
    auto* handler = FENRA_NEW(ChunkRecorder, kMemWebRequest)();
    request->SetUrl(("file://localhost" + path).c_str());
    request->SetDownloadHandler(handler);
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    // An empty file brings no data call at all, yet its length of 0 is still announced; a handler
    // must not wait for a first chunk.
    EXPECT_TRUE(handler->chunks.empty());
    EXPECT_EQ(handler->announced, (std::vector<uint64_t>{0}));
    request->Release();
    handler->Release();
}

TEST_F(LocalFileRequestTest, AMissingFileIs404AndAnHttpErrorAndOtherMethodsAreRefused)
{
    FenraWebRequest* missing = FenraWebRequest::Create();
    missing->SetUrl(("file://" + (m_Folder / "none.txt")).c_str());
    Run(*missing);
    // A missing file is shown as a server's answer would be, with a status code and the HTTP error
    // state. The refused methods below end in the network error state instead.
    EXPECT_EQ(missing->GetState(), kWebRequestHttpError);
    EXPECT_EQ(missing->GetError(), kWebErrorGenericHttpError);
    EXPECT_EQ(missing->GetResponseCode(), 404);
    missing->Release();

    // The file exists, so the errors below can come only from the method and not from a 404.
    const std::string path = WriteFile("posted.txt", 10);
    for (int32_t method : {kWebRequestMethodPost, kWebRequestMethodPut, kWebRequestMethodHead})
    {
        FenraWebRequest* request = FenraWebRequest::Create();
        request->SetUrl(("file://" + path).c_str());
        request->SetMethod(method);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError) << method;
        EXPECT_EQ(request->GetError(), kWebErrorInvalidMethod) << method;
        request->Release();
    }
}

TEST_F(LocalFileRequestTest, SettersRefuseASentRequestAndASecondSendIsRefused)
{
    const std::string path = WriteFile("once.txt", 10);
    FenraWebRequest* request = FenraWebRequest::Create();
    EXPECT_TRUE(request->IsModifiable());
    request->SetUrl(("file://" + path).c_str());
    Run(*request);
    EXPECT_EQ(request->SetUrl("file:///other"), kWebErrorCannotModifyRequest);
    // The refused setter must also leave the old URL in place.
    EXPECT_STREQ(request->GetUrl().c_str(), ("file://" + path).c_str());
    EXPECT_EQ(request->SetMethod(kWebRequestMethodPost), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetCustomMethod("PATCH"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetChunked(true), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader("X-A", "b"), kWebErrorCannotModifyRequest);
    // Clearing a handler is a change too, so null is refused like any other value.
    EXPECT_EQ(request->SetDownloadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetUploadHandler(nullptr), kWebErrorCannotModifyRequest);
    // A second send has its own code, 35, while the setters answer 31.
    EXPECT_EQ(request->BeginWebRequest(), kWebErrorAlreadySent);
    request->Release();
}

TEST_F(LocalFileRequestTest, AbortBeforeSendingEndsTheRequestAtOnceWithCode17)
{
    FenraWebRequest* request = FenraWebRequest::Create();
    request->SetUrl("file:///nothing");
    // The abort is remembered until the send, which then returns 17 instead of 0. That is why this
    // test cannot use Run, which expects 0.
    request->Abort();
    EXPECT_EQ(request->BeginWebRequest(), kWebErrorAborted);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    request->Release();
}

TEST_F(LocalFileRequestTest, AnUploadWithoutItsOwnTypeSendsOctetStream)
{
    // The file must exist, or the request would end as a 404.
    const std::string path = WriteFile("typed.txt", 1);
    FenraWebRequest* request = FenraWebRequest::Create();
    auto* upload = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)("x", 1);
    request->SetUrl(("file://" + path).c_str());
    request->SetUploadHandler(upload);
    // Setting the same handler again must neither take a second reference nor drop the first: the
    // count stays at 2, one for the test and one for the request.
    EXPECT_EQ(request->SetUploadHandler(upload), 0);
    EXPECT_EQ(upload->GetRefCount(), 2);
    Run(*request);
    // No content type was set on the request or the handler, so the default is filled in; the
    // lookup ignores case.
    EXPECT_STREQ(request->GetRequestHeaders().Find("content-type")->c_str(), "application/octet-stream");
    request->Release();
    // The request's end gives back its one reference and leaves the test's own.
    EXPECT_EQ(upload->GetRefCount(), 1);
    upload->Release();
}

TEST_F(LocalFileRequestTest, TheManagerListsLiveRequestsOnly)
{
    // Counted relative to the start, so requests still alive from elsewhere do not disturb the
    // check.
    const size_t before = GetFenraWebRequestManager().LiveRequestCount();
    FenraWebRequest* request = FenraWebRequest::Create();
    EXPECT_EQ(GetFenraWebRequestManager().LiveRequestCount(), before + 1);
    request->Release();
    EXPECT_EQ(GetFenraWebRequestManager().LiveRequestCount(), before);
}

TEST_F(LocalFileRequestTest, TheRedirectLimitRefusesValuesAbove128)
{
    FenraWebRequest* request = FenraWebRequest::Create();
    EXPECT_EQ(request->SetRedirectLimit(129), kWebErrorRedirectLimitInvalid);
    // 128 is the highest value accepted. Negative values are not refused either.
    EXPECT_EQ(request->SetRedirectLimit(128), 0);
    EXPECT_EQ(request->SetRedirectLimit(-5), 0);
    request->Release();
}
}
