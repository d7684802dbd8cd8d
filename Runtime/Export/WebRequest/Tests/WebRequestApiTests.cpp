// The managed web request API on its own: methods, headers and the errors of
// a sent request, URL building and redirect targets, the form and the URL
// transcoder, the handlers' refusals, disposal, and simple downloads of
// local files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequestManager.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/WebRequest/FenraWebRequest.h"
#include "Runtime/Export/WebRequest/WebDownload.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Runtime/Export/WebRequest/WebRequestModule.h"
#include "Tests/Support/TemporaryFolder.h"

namespace export_test
{
namespace
{
using FenraEngine::WebForm;
using FenraEngine::WebTranscoder;
using FenraEngine::Networking::DownloadHandlerBuffer;
using FenraEngine::Networking::FenraWebRequest;
using FenraEngine::Networking::UploadHandlerRaw;
using FenraEngineInternal::WebRequestUtils;

orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str(), text.size());
}

// Null comes back as the literal "(null)", so a test can expect the absence of an error or text
// with an ordinary string comparison.
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : "(null)";
}

// Copies exactly GetLength() bytes without decoding them, so a lone byte such as 0xE9 compares as
// itself. The array must not be null.
std::string BytesText(orrery::ArrayOf<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->GetLength()));
}

// The array holds the text's bytes without a terminator: "a b\xE9&=" gives 6 elements and "" gives
// a zero-length array, not null.
orrery::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = orrery::ArrayOf<uint8_t>::New(int32_t(text.size()));
    std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

::FenraWebRequest& Native(FenraWebRequest* request)
{
    // Valid only until the request is disposed, since Dispose sets m_Ptr to null. A test that
    // needs the native side later must take the reference first and know that something else still
    // holds the object.
    return *static_cast<::FenraWebRequest*>(request->m_Ptr);
}

class WebRequestApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // The module is registered before the base fixture sets up and initialised only after it,
        // once the job queue exists. TearDown goes the other way and cleans the module up while
        // the base fixture is still in place.
        RegisterEngineWebRequestModule();
        ManagedApiTest::SetUp();
        // TearDown below does not destroy the queue, so a later test may find one already there
        // and goes on with it.
        if (GetBackgroundJobQueueIfExists() == nullptr)
            CreateBackgroundJobQueue();
        WebRequestModuleInitialize();
    }
    void TearDown() override
    {
        // The shutdown test has already called this itself when TearDown runs, so the cleanup has
        // to tolerate a second call.
        WebRequestModuleCleanup();
        ManagedApiTest::TearDown();
    }
    std::vector<const char*> ExtraAssemblies() const override
    {
        return {"FenraEngine.FenraWebRequestModule.dll", "FenraEngine.FenraWebRequestWWWModule.dll"};
    }

    // The caller owns the result and disposes it. No handlers are passed, so a test that needs
    // particular ones uses the longer Construct instead.
    static FenraWebRequest* NewRequest(const std::string& url, const char* method = "GET")
    {
        auto* request = orrery::New<FenraWebRequest>();
        request->Construct(Text(url), orrery::String::New(method));
        return request;
    }
    // Runs the main-thread jobs until the request is done.
    static void WaitUntilDone(FenraWebRequest* request)
    {
        // Gives up after 60000 passes of at least 1 ms each, about a minute, so a stuck request
        // fails the test instead of hanging it. The request must not be disposed yet, because
        // get_isDone raises after that.
        for (int pass = 0; pass < 60000 && !request->get_isDone(); ++pass)
        {
            GetBackgroundJobQueue().ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The request can become done after the last pass ran its jobs, which leaves its
        // completion queued. This extra run delivers it before the test goes on.
        GetBackgroundJobQueue().ExecuteMainThreadJobs();
        // A fatal assertion leaves only this helper, so the calling test still runs its remaining
        // checks after a timeout.
        ASSERT_TRUE(request->get_isDone());
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so it outlives
    // the module cleanup of its test.
    TemporaryFolder m_Folder;
};

TEST_F(WebRequestApiTest, MethodNamesAreUpperCasedIntoCodesOrCustomMethods)
{
    // The expected numbers are those of FenraWebRequestMethod, and the mixed case shows that names
    // are matched without regard to case.
    const std::pair<const char*, int32_t> codes[] = {{"get", 0}, {"post", 1}, {"Put", 2}, {"HEAD", 3}};
    for (const auto& [name, code] : codes)
    {
        FenraWebRequest* request = NewRequest("http://127.0.0.1/", name);
        EXPECT_EQ(Native(request).GetMethod(), code) << name;
        EXPECT_TRUE(Native(request).GetCustomMethod().empty());
        request->Dispose();
    }
    // "patch" is none of the four known names, so the request stores the custom code and keeps the
    // upper-cased name beside it.
    FenraWebRequest* request = NewRequest("http://127.0.0.1/", "patch");
    EXPECT_EQ(Native(request).GetMethod(), kWebRequestMethodCustom);
    EXPECT_STREQ(Native(request).GetCustomMethod().c_str(), "PATCH");
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // message wording open. Null raises the same type as empty here: "ArgumentNullException" would
    // not match this prefix.
    EXPECT_EQ(RaisedMessage([&] { request->set_method(Text("")); }).rfind("ArgumentException", 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->set_method(nullptr); }).rfind("ArgumentException", 0), 0u);
    request->Dispose();
}

TEST_F(WebRequestApiTest, RequestHeadersAreRefusedWithTheNativeCodesText)
{
    FenraWebRequest* request = NewRequest("http://127.0.0.1/");
    // Proxy-Thing is an invented name, so its refusal comes from the prefix, and sec-purpose is
    // caught in lower case. A space or a colon fails a different rule, the one on characters
    // allowed in a name.
    const std::pair<const char*, const char*> refused[] = {
        {"Content-Length", "InvalidOperationException: Cannot override system-specified headers"},
        {"Host", "InvalidOperationException: Cannot override system-specified headers"},
        {"sec-purpose", "InvalidOperationException: Cannot override system-specified headers"},
        {"Proxy-Thing", "InvalidOperationException: Cannot override system-specified headers"},
        {"Bad Name", "InvalidOperationException: Header name contains invalid characters"},
        {"Bad:Name", "InvalidOperationException: Header name contains invalid characters"},
    };
    for (const auto& [name, message] : refused)
        EXPECT_EQ(RaisedMessage([&] { request->SetRequestHeader(Text(name), Text("1")); }), message) << name;
    EXPECT_EQ(RaisedMessage([&] { request->SetRequestHeader(Text("X-Ok"), Text("a\x01")); }),
              "InvalidOperationException: Header value contains invalid characters");
    // An empty name or a null value is an argument error, unlike the refusals above, which are
    // invalid operations. An empty value is accepted, as the next lines show.
    EXPECT_EQ(RaisedMessage([&] { request->SetRequestHeader(Text(""), Text("1")); }).rfind("ArgumentException", 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->SetRequestHeader(Text("X-Ok"), nullptr); }).rfind("ArgumentException", 0), 0u);
    request->SetRequestHeader(Text("X-Ok"), Text("first"));
    // Names compare without case, so this replaces the value "first" instead of adding a second
    // header. The empty value is stored and does not remove the entry.
    request->SetRequestHeader(Text("x-ok"), Text(""));
    ASSERT_EQ(Native(request).GetRequestHeaders().Count(), 1u);
    EXPECT_STREQ(Native(request).GetRequestHeaders().Find("X-OK")->c_str(), "");
    request->Dispose();
}

TEST_F(WebRequestApiTest, ASentRequestRefusesChangesAndASecondSend)
{
    FenraWebRequest* request = FenraWebRequest::Get(Text("file://" + (m_Folder / "missing.txt")));
    // Before the send there is no response, which reads as code 0 and a null error.
    EXPECT_EQ(request->get_responseCode(), 0);
    EXPECT_EQ(Utf8(request->get_error()), "(null)");
    ASSERT_NE(request->SendWebRequest(), nullptr);
    WaitUntilDone(request);
    // A missing file ends as an HTTP error with code 404, just as a missing page on a server
    // would, so callers need no separate path for local files.
    EXPECT_TRUE(request->get_isHttpError());
    EXPECT_EQ(request->get_responseCode(), 404);
    EXPECT_EQ(Utf8(request->get_error()), "Generic/unknown HTTP error");
    // The changes stay refused after the request has finished: having been sent is permanent. Null
    // handlers are refused too, so clearing a handler counts as a change.
    const std::string refused = "InvalidOperationException: ";
    EXPECT_EQ(RaisedMessage([&] { request->set_url(Text("http://127.0.0.1/")); }).rfind(refused, 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->set_method(Text("POST")); }).rfind(refused, 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->SetRequestHeader(Text("X-A"), Text("b")); }).rfind(refused, 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->set_downloadHandler(nullptr); }).rfind(refused, 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->set_uploadHandler(nullptr); }).rfind(refused, 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->set_chunkedTransfer(true); }).rfind(refused, 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { request->SendWebRequest(); }),
              "InvalidOperationException: FenraWebRequest has already been sent; cannot begin sending the request again");
    request->Dispose();
    // Disposal cleared the native pointer, so even a plain getter raises from here on.
    // GetWebErrorString is static and needs no live request.
    EXPECT_EQ(RaisedMessage([&] { request->get_isDone(); }).rfind("ArgumentNullException", 0), 0u);
    // Codes without a text of their own give null, not an empty string or a generic phrase.
    EXPECT_EQ(Utf8(FenraWebRequest::GetWebErrorString(1)), "(null)");
    EXPECT_EQ(Utf8(FenraWebRequest::GetWebErrorString(39)), "(null)");
    EXPECT_EQ(Utf8(FenraWebRequest::GetWebErrorString(31)), "Cannot modify request at this time");
}

TEST_F(WebRequestApiTest, AnAbortBeforeSendingMakesTheSendReturnNoOperation)
{
    FenraWebRequest* request = NewRequest("http://127.0.0.1/");
    request->Abort();
    // An aborted request does not raise on sending. It returns null, so a caller must check the
    // operation before using it, and the reason is found in get_error.
    EXPECT_EQ(request->SendWebRequest(), nullptr);
    EXPECT_TRUE(request->get_isNetworkError());
    EXPECT_EQ(Utf8(request->get_error()), "Request aborted");
    request->Dispose();
}

TEST_F(WebRequestApiTest, UrlsAreBuiltAgainstTheLocalBaseAndRedirectTargetsResolved)
{
    const std::pair<const char*, const char*> urls[] = {
        {"/path/a", "http://localhost/path/a"},
        {"www.example.com/a?b", "http://www.example.com/a?b"},
        {"127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
        {"http://Host.Example/a b", "http://host.example/a%20b"},
        {"http://h/a%20b", "http://h/a%20b"},
        {"file:///tmp/a%20b", "file:///tmp/a b"},
        {"file://localhost/tmp/x", "file:///tmp/x"},
        {"mailto:ann@example.com", "mailto:ann@example.com"},
        {"relative/x", "http://localhost/relative/x"},
        {"./here", "http://localhost/here"},
    };
    for (const auto& [target, built] : urls)
        EXPECT_EQ(Utf8(WebRequestUtils::MakeInitialUrl(Text(target), Text("http://localhost/"))), built) << target;
    // A space is escaped in a path but cannot be repaired in a host, so this raises.
    EXPECT_EQ(RaisedMessage([] { WebRequestUtils::MakeInitialUrl(Text("http://exa mple/"), Text("http://localhost/")); })
                  .rfind("UriFormatException", 0),
              0u);

    // "/c" replaces the whole path but keeps port 81. "c?d=1" replaces only the last segment, b.
    // In "/a/b/" the trailing slash makes b a folder, so "../x" climbs to /a/ and gives /a/x. An
    // absolute target ignores the base.
    const std::tuple<const char*, const char*, const char*> redirects[] = {
        {"http://h:81/a/b", "/c", "http://h:81/c"},
        {"http://h/a/b", "c?d=1", "http://h/a/c?d=1"},
        {"http://h/a/b/", "../x", "http://h/a/x"},
        {"http://h/a", "https://other/x y", "https://other/x%20y"},
        {"http://h/a", "file:///etc/passwd", "file:///etc/passwd"},
    };
    for (const auto& [base, target, resolved] : redirects)
        EXPECT_EQ(Utf8(WebRequestUtils::RedirectTo(Text(base), Text(target))), resolved) << target;
}

TEST_F(WebRequestApiTest, TheTranscoderEncodesAndDecodesBytesByItsRules)
{
    // Encoding works on bytes, not characters: the lone 0xE9 is not valid UTF-8 and still becomes
    // %e9. Hex digits are lower case and a space becomes a plus sign.
    EXPECT_EQ(BytesText(WebTranscoder::URLEncode(Bytes("a b\xE9&="))), "a+b%e9%26%3d");
    // "%4" and "%" are too short to be escapes and are copied as they stand. "%zz" is long enough
    // but has no hex digits, and the three characters collapse into one question mark.
    const std::pair<const char*, const char*> decoded[] = {
        {"%41", "A"}, {"%4", "%4"}, {"%", "%"}, {"%zz", "?"}, {"a+b", "a b"}, {"%e9", "\xE9"}, {"%4A%4a", "JJ"}};
    for (const auto& [encoded, plain] : decoded)
        EXPECT_EQ(BytesText(WebTranscoder::URLDecode(Bytes(encoded))), plain) << encoded;
    // The string overload reads the decoded bytes as UTF-8, so %c3%a9 becomes one character rather
    // than two.
    EXPECT_EQ(Utf8(WebTranscoder::URLDecode(Text("caf%c3%a9+ok"))), "caf\xC3\xA9 ok");
}

TEST_F(WebRequestApiTest, AFormBecomesItsUrlEncodedPairsWithItsContentType)
{
    auto* form = orrery::New<WebForm>();
    form->Construct();
    EXPECT_EQ(form->get_data()->GetLength(), 0);
    form->AddField(Text("first name"), Text("Ann"));
    form->AddField(Text("note"), Text("a b\xC3\xA9"));
    // Names are encoded like values, pairs keep the order in which they were added, and the
    // accented letter takes two escapes because it is two bytes in UTF-8.
    EXPECT_EQ(BytesText(form->get_data()), "first+name=Ann&note=a+b%c3%a9");
    EXPECT_EQ(Utf8(form->get_headers()->get_Item(Text("Content-Type"))), "application/x-www-form-urlencoded");
    EXPECT_EQ(Utf8(form->types->get_Item(0)), "text/plain; charset=\"utf-8\"");
    ASSERT_EQ(form->boundary->GetLength(), WebForm::kBoundaryLength);
    for (uint8_t c : *form->boundary)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << int(c);

    auto* empty = orrery::New<WebForm>();
    empty->Construct();
    // UploadHandlerRaw refuses a zero-length array, so an empty form is a case of its own for
    // Post. The request still gets an upload handler, with nothing to send, and still carries the
    // form's content type.
    FenraWebRequest* post = FenraWebRequest::Post(Text("http://127.0.0.1/"), empty);
    EXPECT_EQ(Native(post).GetUploadHandler()->GetRemainingSize(), 0u) << "an empty form sends no body";
    EXPECT_STREQ(Native(post).GetRequestHeaders().Find("Content-Type")->c_str(), "application/x-www-form-urlencoded");
    EXPECT_EQ(Native(post).GetMethod(), kWebRequestMethodPost);
    post->Dispose();
}

TEST_F(WebRequestApiTest, HandlersRefuseAnEmptyUploadAndTheirDataOnceDestroyed)
{
    // Null and empty differ: a zero-length array is refused, while null builds a working handler
    // with no body.
    EXPECT_EQ(RaisedMessage([] { orrery::New<UploadHandlerRaw>()->Construct(orrery::ArrayOf<uint8_t>::New(0)); })
                  .rfind("ArgumentException", 0),
              0u);
    auto* none = orrery::New<UploadHandlerRaw>();
    none->Construct(nullptr);
    EXPECT_NE(none->m_Ptr, nullptr);
    none->Dispose();
    // The second call finds the pointer already cleared and must do nothing.
    none->Dispose();
    EXPECT_EQ(none->m_Ptr, nullptr);

    auto* download = orrery::New<DownloadHandlerBuffer>();
    download->Construct();
    // With nothing received yet the data is an empty array, not null. Only a destroyed handler
    // raises.
    EXPECT_EQ(download->get_data()->GetLength(), 0);
    download->Dispose();
    EXPECT_EQ(RaisedMessage([&] { download->get_data(); }),
              "NullReferenceException: DownloadHandler has already been destroyed");
}

TEST_F(WebRequestApiTest, DisposingWithTheFlagsClearedLeavesTheHandlersUsable)
{
    auto* download = orrery::New<DownloadHandlerBuffer>();
    download->Construct();
    auto* upload = orrery::New<UploadHandlerRaw>();
    upload->Construct(Bytes("x"));
    auto* request = orrery::New<FenraWebRequest>();
    request->Construct(Text("http://127.0.0.1/"), Text("PUT"), download, upload);
    // Both flags start out true, so a request takes its handlers with it unless told otherwise.
    // Once they are cleared, disposing the handlers falls to the caller, as the end of this test
    // does.
    EXPECT_TRUE(request->get_disposeDownloadHandlerOnDispose());
    request->set_disposeDownloadHandlerOnDispose(false);
    request->set_disposeUploadHandlerOnDispose(false);
    request->Dispose();
    EXPECT_EQ(request->m_Ptr, nullptr);
    EXPECT_NE(download->m_Ptr, nullptr);
    EXPECT_NE(upload->m_Ptr, nullptr);
    // The handler must still answer through its own native object, not merely keep a non-null
    // pointer.
    EXPECT_EQ(download->get_data()->GetLength(), 0);
    download->Dispose();
    upload->Dispose();
}

TEST_F(WebRequestApiTest, ADownloadOfALocalFileWaitsForItsBytesAndReportsHttpErrorsWithTheirPhrase)
{
    const std::string path = m_Folder / "data.txt";
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // download opens the file.
    std::ofstream(path) << "file body";
    auto* download = orrery::New<FenraEngine::WebDownload>();
    download->Construct(Text("file://" + path));
    // Nothing here runs main-thread jobs or polls, so get_bytes has to wait for the download
    // itself. The done checks come after it for that reason.
    EXPECT_EQ(BytesText(download->get_bytes()), "file body");
    EXPECT_TRUE(download->get_isDone());
    EXPECT_FALSE(download->get_keepWaiting());
    EXPECT_EQ(Utf8(download->get_error()), "(null)");
    download->Dispose();

    auto* missing = orrery::New<FenraEngine::WebDownload>();
    missing->Construct(Text("file://" + (m_Folder / "none.txt")));
    // A failed download gives an empty array, so callers must look at get_error to tell it from an
    // empty file. Its text carries the code and phrase, unlike the generic text of the request
    // class.
    EXPECT_EQ(missing->get_bytes()->GetLength(), 0);
    EXPECT_EQ(Utf8(missing->get_error()), "404 Not Found");
    missing->Dispose();
    EXPECT_STREQ(FenraEngine::WebDownload::ReasonPhrase(302), "Found");
    // A code without a known phrase gives an empty string, never null here.
    EXPECT_STREQ(FenraEngine::WebDownload::ReasonPhrase(418), "");
}
}
}

namespace export_test
{
namespace
{
// A request that ended after the frame's main-thread jobs ran has its operation's completion still queued; the
// operation and the request hold each other until it runs, so the shutdown runs it and frees both.
TEST_F(WebRequestApiTest, AShutdownBeforeTheCompletionRanFreesTheRequestAndItsOperation)
{
    const std::string path = m_Folder / "data.txt";
    std::ofstream(path) << "file body";
    // The manager is shared, so the counts below are compared with this starting value instead of
    // with zero.
    const size_t before = GetFenraWebRequestManager().LiveRequestCount();
    FenraWebRequest* request = NewRequest("file://" + path);
    ASSERT_NE(request->SendWebRequest(), nullptr);
    ::FenraWebRequest& native = Native(request);
    // The managed request's reference and the operation's remain once the steps let go.
    for (int pass = 0; pass < 60000 && !(native.IsDone() && native.GetRefCount() == 2); ++pass)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above only sleeps and runs no main-thread jobs, unlike WaitUntilDone. That keeps
    // the completion queued, which is the state this test needs.
    ASSERT_TRUE(native.IsDone());
    // Drops the managed reference, taking the count from 2 to 1. The operation's reference keeps
    // the native request live, hence the one extra request counted next.
    request->Dispose();
    EXPECT_EQ(GetFenraWebRequestManager().LiveRequestCount(), before + 1);
    WebRequestModuleCleanup();
    EXPECT_EQ(GetFenraWebRequestManager().LiveRequestCount(), before);
}

// Calls on a request after its disposal, twice, or while it is in flight raise or do nothing, never crash; a
// request disposed in flight ends with its job.
TEST_F(WebRequestApiTest, CallsAfterDisposalOrTwiceNeitherCrashNorLeaveTheJobBehind)
{
    FenraWebRequest* disposed = NewRequest("http://127.0.0.1:9/");
    disposed->Dispose();
    disposed->Dispose();
    const std::function<void()> afterDisposal[] = {
        [&] { disposed->SendWebRequest(); },
        [&] { disposed->Abort(); },
        [&] { disposed->get_isDone(); },
        [&] { disposed->get_error(); },
        [&] { disposed->get_responseCode(); },
        [&] { disposed->SetRequestHeader(Text("X-Probe"), Text("1")); },
    };
    // Raising and doing nothing are both acceptable, so RaisedMessage only absorbs the exception
    // and its result is ignored.
    for (const std::function<void()>& call : afterDisposal)
        RaisedMessage(call);
    EXPECT_EQ(disposed->m_Ptr, nullptr);

    std::ofstream(m_Folder.Path() + "/body.txt") << "body";
    FenraWebRequest* inFlight = NewRequest("file://" + m_Folder.Path() + "/body.txt");
    inFlight->SendWebRequest();
    RaisedMessage([&] { inFlight->SendWebRequest(); });
    inFlight->Abort();
    inFlight->Abort();
    inFlight->Dispose();
    // A fixed 200 passes, at least 200 ms, replaces WaitUntilDone, because get_isDone raises on a
    // disposed request. The passes let the job end and its queued work run while the module is
    // still up.
    for (int pass = 0; pass < 200; ++pass)
    {
        GetBackgroundJobQueue().ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(inFlight->m_Ptr, nullptr);
}
}
}
