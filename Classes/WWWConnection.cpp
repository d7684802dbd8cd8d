/*
 * Carries web requests over libcurl on a pool of worker threads. WWWConnectionCreate builds a
 * connection and its request, Start queues the connection's Run, and on a worker the libcurl
 * callbacks pass status, headers, body and upload progress to the transport while Reporting()
 * holds. Cancelling sets a flag and returns at once, whereas destroying waits until Run has let go
 * of the connection. WWWCustomSendAsynchronousRequest uses the same pool differently: it copies
 * the request, collects the whole response in memory and hands it to a completion on the worker.
 * The class names set at the top decide what later Create calls can make.
 */
#include "Classes/WWWConnection.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>

#include "Modules/FenraWebRequest/Public/TransportiPhone.h"
#include "Modules/FenraWebRequest/Public/WebConnectionService.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/ProcessInfo.h"
#include "Platform/Host/SystemLog.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr const char* kDefaultDelegateClass = "FenraWWWConnectionDelegate";
constexpr const char* kSelfSignedDelegateClass = "FenraWWWConnectionSelfSignedCertDelegate";
constexpr const char* kDefaultProviderClass = "FenraWWWRequestDefaultProvider";
// The bound stream pair's buffer: a streamed body goes in pieces of at most this.
constexpr size_t kStreamBufferSize = 1024;

// Platform error codes of the failures libcurl reports.
constexpr int64_t kPlatformCancelled = -999;
constexpr int64_t kPlatformUnknown = -1;
constexpr int64_t kPlatformBadURL = -1000;
constexpr int64_t kPlatformTimedOut = -1001;
constexpr int64_t kPlatformUnsupportedURL = -1002;
constexpr int64_t kPlatformCannotFindHost = -1003;
constexpr int64_t kPlatformCannotConnectToHost = -1004;
constexpr int64_t kPlatformConnectionLost = -1005;
constexpr int64_t kPlatformTooManyRedirects = -1007;
constexpr int64_t kPlatformBadServerResponse = -1011;
constexpr int64_t kPlatformCannotDecodeRawData = -1015;
constexpr int64_t kPlatformSecureConnectionFailed = -1200;
constexpr int64_t kPlatformServerCertificateUntrusted = -1202;
constexpr int64_t kPlatformSocksBadCredentials = 122;
constexpr int64_t kPlatformProxyConnectionFailure = 306;

// Compared by text whenever a connection or a request is made, so a change affects only those made
// afterwards. The setters cut a name to 63 characters plus the terminator.
char s_DelegateClass[64] = "FenraWWWConnectionDelegate";
char s_ProviderClass[64] = "FenraWWWRequestDefaultProvider";

void SystemLogLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PlatformHost::LogLineToSystemLog(0, format, arguments);
    va_end(arguments);
}

// Codes without a case become kPlatformUnknown. A callback that returns a short count ends as a
// libcurl write error and so falls there too, while an abort from OnProgress or OnRead arrives as
// CURLE_ABORTED_BY_CALLBACK and maps to kPlatformCancelled.
int64_t PlatformCodeOf(CURLcode code)
{
    switch (code)
    {
        case CURLE_ABORTED_BY_CALLBACK: return kPlatformCancelled;
        case CURLE_URL_MALFORMAT: return kPlatformBadURL;
        case CURLE_OPERATION_TIMEDOUT: return kPlatformTimedOut;
        case CURLE_UNSUPPORTED_PROTOCOL: return kPlatformUnsupportedURL;
        case CURLE_COULDNT_RESOLVE_HOST: return kPlatformCannotFindHost;
        case CURLE_COULDNT_CONNECT: return kPlatformCannotConnectToHost;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE: return kPlatformConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS: return kPlatformTooManyRedirects;
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY: return kPlatformBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING: return kPlatformCannotDecodeRawData;
        case CURLE_SSL_CONNECT_ERROR: return kPlatformSecureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM: return kPlatformServerCertificateUntrusted;
        case CURLE_LOGIN_DENIED: return kPlatformSocksBadCredentials;
        case CURLE_COULDNT_RESOLVE_PROXY: return kPlatformProxyConnectionFailure;
        default: return kPlatformUnknown;
    }
}

// Checked before a libcurl handle is made, so that other schemes fail as unsupported without a
// transfer. The comparison ignores case and includes the two slashes.
bool IsNetworkScheme(const char* url)
{
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

// The download operation queue: at most five transfers per processor at a
// time, each on a thread of its own; made on first start, never destroyed.
class DownloadOperationQueue
{
public:
    // A plain function and its argument. The queue does not own userData: it must stay valid until
    // run has been called, and run may free it, as SynchronousSend does.
    struct Operation
    {
        void (*run)(void* userData);
        void* userData;
    };

    explicit DownloadOperationQueue(size_t maximum) : m_Maximum(maximum) {}

    void Add(Operation operation)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back(operation);
        // A thread is added only if no worker is waiting and the limit allows it. At the limit the
        // notification may find nobody, which loses nothing, because a busy worker looks at the
        // queue again before it sleeps. With 8 processors the limit is 40, so with 40 transfers
        // running the next one waits in the queue.
        if (m_Idle == 0 && m_Threads < m_Maximum)
        {
            ++m_Threads;
            std::thread(&DownloadOperationQueue::Work, this).detach();
        }
        else
            m_Ready.notify_one();
    }

private:
    // Workers never end, so m_Threads only grows. They are detached and use the queue's members
    // for good, which is why the queue must never be destroyed.
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            // Counted and uncounted under the lock, so Add sees a worker as idle only while it is
            // inside the wait.
            ++m_Idle;
            m_Ready.wait(lock, [this] { return !m_Queue.empty(); });
            --m_Idle;
            const Operation operation = m_Queue.front();
            m_Queue.pop_front();
            // The lock is released for the transfer, which can take long and would otherwise block
            // Add and the other workers. It also means that Run takes m_RunMutex without holding
            // this one, while StartConnection takes the two in the order m_RunMutex, then this.
            lock.unlock();
            operation.run(operation.userData);
            lock.lock();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::deque<Operation> m_Queue;
    size_t m_Maximum;
    size_t m_Threads = 0;
    size_t m_Idle = 0;
};

DownloadOperationQueue& GetDownloadOperationQueue()
{
    // The static's initializer runs once even if several threads arrive together, so libcurl's
    // global setup is finished before any worker exists. A processor count of 0 is raised to 1,
    // giving five threads.
    static DownloadOperationQueue* s_Queue = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return FENRA_NEW(DownloadOperationQueue, kMemWebRequest)(size_t(std::max(1, PlatformHost::GetProcessorCount())) * 5);
    }();
    return *s_Queue;
}

// The redirect target as an absolute URL, resolved against the URL of the hop.
bool AbsoluteLocation(const core::string& base, const core::string& target, core::string& absolute)
{
    // Setting a second URL on a handle that already holds one resolves it as a relative reference:
    // from the path /shop/item/1 the target ../2 gives /shop/2, and an absolute target replaces
    // the base. The flag also admits targets whose scheme libcurl does not support, so the
    // transport gets to see them.
    CURLU* url = curl_url();
    char* text = nullptr;
    const bool resolved = url != nullptr && curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
                          curl_url_set(url, CURLUPART_URL, target.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
                          curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK;
    if (resolved)
        absolute.assign(text);
    // Both calls accept null, so a failure at any step above needs no cleanup of its own.
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

// Sets the request's URL, method, body, header fields and timeout on a
// transfer that only http and https may carry; the header list to free after it.
curl_slist* ApplyRequest(CURL* curl, const FenraWWWRequest& request)
{
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Other schemes are refused inside libcurl as well, both for the first URL and for redirects
    // that it follows itself.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would not be safe with many
    // transfers on different threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The interval limits waiting, not the whole transfer. With 30, connecting may take 30
    // seconds, and later the transfer fails if it stays below one byte a second for 30 seconds; a
    // slow but steady download may take hours. Zero leaves libcurl's defaults.
    if (request.timeoutInterval > 0.0)
    {
        const long seconds = long(request.timeoutInterval);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, seconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
    }
    const char* method = request.method.c_str();
    const bool head = std::strcmp(method, "HEAD") == 0;
    // NOBODY makes libcurl expect no body. With only the method's name changed to HEAD it would
    // wait for the bytes that Content-Length announces.
    if (head)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!request.streamedBody && !request.body.empty())
    {
        // libcurl keeps this pointer and does not copy the body, so the request must live until
        // the transfer has ended.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    // A buffered body makes a POST by itself, which a followed 301 to 303 turns into a GET.
    const bool buffered = !request.streamedBody && !request.body.empty();
    const bool plainPost = std::strcmp(method, "POST") == 0 && buffered;
    const bool plainGet = std::strcmp(method, "GET") == 0 && !buffered && !request.streamedBody;
    // Only the method's name is replaced; how the body is sent stays as set up. It is needed for
    // PUT or DELETE, for a POST without a body, and for a streamed POST, since an upload would go
    // out as PUT. A custom name is also kept across redirects that libcurl follows, which is why a
    // plain POST avoids it.
    if (!head && !plainPost && !plainGet)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    // A field without a value removes the header. For larger bodies libcurl would otherwise send
    // "Expect: 100-continue" and pause for the server's answer before sending the body.
    curl_slist* fields = curl_slist_append(nullptr, "Expect:");
    for (const HeaderHelper::Entry& entry : request.headers.Entries())
    {
        // libcurl writes the length of a buffered body itself.
        if (strcasecmp(entry.name.c_str(), "Content-Length") == 0)
            continue;
        core::string field(entry.name, kMemTempAlloc);
        field.append(": ");
        field.append(entry.value);
        fields = curl_slist_append(fields, field.c_str());
    }
    // The list is not copied either, so the callers free it only after curl_easy_perform has
    // returned.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, fields);
    return fields;
}

// Grows the array by one piece and copies it to the old end: with 100 bytes held, a piece of 50
// goes to offset 100. Returning anything but the full length would make libcurl end the transfer
// with an error.
size_t AppendToResponseData(char* data, size_t size, size_t count, void* buffer)
{
    auto& bytes = *static_cast<dynamic_array<uint8_t>*>(buffer);
    const size_t length = size * count;
    const size_t start = bytes.size();
    bytes.resize_uninitialized(start + length);
    std::memcpy(bytes.data() + start, data, length);
    return length;
}

// One synchronous send on the download operation queue, then its completion.
struct SynchronousSend
{
    // The send's own copy, so the caller's request may go as soon as the send is queued.
    FenraWWWRequest request;
    WWWSendCompletion completion;
    void* userData;

    // Takes over the object and deletes it at the end. The completion is called once, on the
    // worker thread, whether or not the transfer worked; data is a local array, so the completion
    // must copy what it wants to keep.
    static void Run(void* self)
    {
        auto* send = static_cast<SynchronousSend*>(self);
        dynamic_array<uint8_t> data(kMemWebRequest);
        int64_t status = 0;
        int64_t failure = 0;
        if (!IsNetworkScheme(send->request.url.c_str()))
            failure = kPlatformUnsupportedURL;
        else if (CURL* curl = curl_easy_init())
        {
            // Redirects are followed by libcurl here, unlike on a connection, so the completion
            // sees only the response at the end of the chain.
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToResponseData);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
            curl_slist* fields = ApplyRequest(curl, send->request);
            const CURLcode result = curl_easy_perform(curl);
            long code = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
            status = code;
            // An HTTP error is not a failure: a 404 gives status 404 and failure 0. Without any
            // response the status stays 0 and failure tells why.
            failure = result == CURLE_OK ? 0 : PlatformCodeOf(result);
            curl_slist_free_all(fields);
            curl_easy_cleanup(curl);
        }
        else
            failure = kPlatformUnknown;
        send->completion(send->userData, status, data, failure);
        FENRA_DELETE(send, kMemWebRequest);
    }
};

// The transport's connections: the C entry points below.
class WWWConnections final : public WebConnectionService
{
public:
    WebConnectionHandle Create(TransportiPhone* transport, const char* method, const HeaderHelper& headers,
                               const char* url) override
    {
        return WWWConnectionCreate(transport, method, headers, url);
    }
    void Start(WebConnectionHandle connection, const void* body, int32_t length, uint64_t timeoutSeconds) override
    {
        WWWConnectionStart(connection, body, length, timeoutSeconds);
    }
    void Cancel(WebConnectionHandle connection) override { WWWConnectionCancel(connection); }
    void Destroy(WebConnectionHandle connection) override { WWWConnectionDestroy(connection); }
};

WWWConnections s_WWWConnections;
}

// The state of one transfer on its thread, and the libcurl callbacks.
struct WWWConnectionCurl
{
    // Made on the stack of Run, so the pointers that libcurl holds to it are valid for the whole
    // transfer.
    explicit WWWConnectionCurl(FenraWWWConnectionDelegate& owner) : connection(owner) {}

    FenraWWWConnectionDelegate& connection;
    int64_t status = 0;
    // The headers of the response being read. Each status line clears them, so an interim or
    // challenge response leaves nothing behind in the next one.
    HeaderHelper headers;
    bool redirected = false;
    // The answer to a challenge that libcurl answers with the URL's credentials: not reported.
    bool answeringChallenge = false;
    // libcurl calls the progress callback again and again, also when nothing has moved; this lets
    // OnProgress report only a changed count.
    uint64_t lastBytesSent = 0;

    static size_t OnHeader(char* text, size_t size, size_t count, void* userData);
    static size_t OnBody(char* data, size_t size, size_t count, void* userData);
    static size_t OnRead(char* buffer, size_t size, size_t count, void* userData);
    static int OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);

    CURL* handle = nullptr;
};

// Called once per header line, status line and closing empty line included. Lines gather in
// headers, and nothing reaches the transport before the empty line. Returning 0 makes libcurl stop
// the transfer.
size_t WWWConnectionCurl::OnHeader(char* text, size_t size, size_t count, void* userData)
{
    auto& self = *static_cast<WWWConnectionCurl*>(userData);
    const size_t length = size * count;
    if (!self.connection.Reporting())
        return 0;
    // libcurl's text is not terminated by a zero, so it is copied before the string functions
    // below read it.
    core::string line(text, length, kMemTempAlloc);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.resize(line.size() - 1);
    // Starts a new response. "HTTP/1.1 404 Not Found" gives 404, because the number is read after
    // the first space and ends at the next; "HTTP/2 200" works the same way.
    if (strncmp(line.c_str(), "HTTP/", 5) == 0)
    {
        const char* space = std::strchr(line.c_str(), ' ');
        self.status = space != nullptr ? std::strtoll(space + 1, nullptr, 10) : 0;
        self.headers.Clear();
        self.answeringChallenge = false;
        return length;
    }
    if (!line.empty())
    {
        // Split at the first colon, so a value may contain colons, as a time does. Blanks before
        // the value are skipped, and a line without a colon is ignored.
        const char* colon = std::strchr(line.c_str(), ':');
        if (colon != nullptr)
        {
            core::string name(line.c_str(), colon - line.c_str(), kMemTempAlloc);
            const char* value = colon + 1;
            while (*value == ' ' || *value == '\t')
                ++value;
            self.headers.SetHeader(name.c_str(), value, false);
        }
        return length;
    }
    // The end of one response's headers; interim responses are not reported.
    if (self.status >= 100 && self.status < 200)
        return length;
    // The first challenge is answered with the URL's user and password, a second one is not.
    FenraWWWConnectionDelegate& connection = self.connection;
    // The counter is raised only when the status and both credentials fit, so other responses do
    // not use up the one attempt. The first 401 is hidden while libcurl repeats the request within
    // the same curl_easy_perform; a second finds the counter at 1 and is reported like any other
    // response.
    if ((self.status == 401 || self.status == 407) && !connection.m_User.empty() && !connection.m_Password.empty() &&
        connection.m_RetryCount++ == 0)
    {
        self.answeringChallenge = true;
        return length;
    }
    // Stays -1 when the server names no length, and HandleResponse turns that into 0.
    curl_off_t contentLength = -1;
    curl_easy_getinfo(self.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    const bool redirect = self.status == 301 || self.status == 302 || self.status == 303 || self.status == 307 ||
                          self.status == 308;
    const core::string* target = self.headers.Find("Location");
    core::string location(kMemTempAlloc);
    // The redirect is passed to the transport with an absolute Location instead of being followed.
    // If Location is missing or cannot be resolved, the response is reported below as an ordinary
    // one, body included.
    if (redirect && self.connection.m_ManuallyHandleRedirect && target != nullptr &&
        AbsoluteLocation(self.connection.m_Url, *target, location))
    {
        self.headers.SetHeader("Location", location.c_str(), true);
        // Reported before the cancellation, because the connection is finished for the transport
        // once that is set. Returning 0 then stops libcurl before it delivers the redirect's body.
        self.connection.HandleResponse(self.status, self.headers, contentLength);
        self.redirected = true;
        self.connection.CancelConnection();
        return 0;
    }
    self.connection.HandleResponse(self.status, self.headers, contentLength);
    return length;
}

size_t WWWConnectionCurl::OnBody(char* data, size_t size, size_t count, void* userData)
{
    auto& self = *static_cast<WWWConnectionCurl*>(userData);
    const size_t length = size * count;
    if (!self.connection.Reporting())
        return 0;
    // The body of a hidden challenge is accepted and dropped: returning less would end the
    // transfer before the repeat with credentials.
    if (self.answeringChallenge)
        return length;
    self.connection.m_DataReceived += length;
    self.connection.m_UData->OnData(data, static_cast<uint32_t>(length), self.connection.m_EstimatedLength);
    // Asked again because the transport may have cancelled from inside OnData.
    return self.connection.Reporting() ? length : 0;
}

// Feeds a streamed body from the transport's upload data. GetUploadChunk only looks; AdvanceUpload
// moves on by what was copied. With 5000 bytes at hand and a large buffer, four calls give 1024
// bytes each and the fifth 904. A return of 0 means the end of the body to libcurl, not a pause.
size_t WWWConnectionCurl::OnRead(char* buffer, size_t size, size_t count, void* userData)
{
    auto& self = *static_cast<WWWConnectionCurl*>(userData);
    if (!self.connection.Reporting())
        return CURL_READFUNC_ABORT;
    uint64_t available = 0;
    const uint8_t* chunk = self.connection.m_UData->GetUploadChunk(&available);
    const size_t written = std::min<size_t>({size * count, kStreamBufferSize, size_t(available)});
    if (written != 0)
    {
        std::memcpy(buffer, chunk, written);
        self.connection.m_UData->AdvanceUpload(written);
    }
    return written;
}

// libcurl calls this regularly even while no data flows, so a stalled transfer can still be
// stopped. Any value other than 0 aborts it. The count passed on is the total so far, not the step
// since the last call.
int WWWConnectionCurl::OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto& self = *static_cast<WWWConnectionCurl*>(userData);
    if (!self.connection.Reporting())
        return 1;
    if (uint64_t(uploaded) != self.lastBytesSent)
    {
        self.lastBytesSent = uint64_t(uploaded);
        self.connection.m_UData->OnBytesSent(self.lastBytesSent);
    }
    return self.connection.Reporting() ? 0 : 1;
}

FenraWWWConnectionDelegate::~FenraWWWConnectionDelegate()
{
    // Safe to repeat after WWWConnectionDestroy, which has already called it: by then nothing is
    // queued and m_Request is null.
    Cleanup();
}

// Only the two built-in names can be made. Any other name asserts and gives null, which
// WWWConnectionCreate returns to its caller.
FenraWWWConnectionDelegate* FenraWWWConnectionDelegate::NewDelegateWithURL(const char* url, TransportiPhone* udata)
{
    FenraWWWConnectionDelegate* connection = nullptr;
    if (std::strcmp(s_DelegateClass, kDefaultDelegateClass) == 0)
        connection = FENRA_NEW(FenraWWWConnectionDelegate, kMemWebRequest)();
    else if (std::strcmp(s_DelegateClass, kSelfSignedDelegateClass) == 0)
        connection = FENRA_NEW(FenraWWWConnectionSelfSignedCertDelegate, kMemWebRequest)();
    else
    {
        AssertString("You MUST subclass FenraWWWConnectionDelegate");
        return nullptr;
    }
    connection->InitWithURL(url, udata);
    return connection;
}

// The new request belongs to the caller. WWWConnectionCreate passes it to the connection, whose
// Cleanup deletes it.
FenraWWWRequest* FenraWWWConnectionDelegate::NewRequestForHTTPMethod(const char* method, const char* url,
                                                                    const HeaderHelper& headers)
{
    if (std::strcmp(s_ProviderClass, kDefaultProviderClass) != 0)
    {
        AssertString("You MUST implement FenraWWWRequestProvider protocol");
        return nullptr;
    }
    FenraWWWRequest* request = FENRA_NEW(FenraWWWRequest, kMemWebRequest)();
    request->method.assign(method);
    request->url.assign(url);
    for (const HeaderHelper::Entry& entry : headers.Entries())
        request->headers.SetHeader(entry.name.c_str(), entry.value.c_str(), true);
    request->cachePolicy = 1;
    return request;
}

void FenraWWWConnectionDelegate::InitWithURL(const char* url, TransportiPhone* udata)
{
    m_RetryCount = 0;
    // Moves the credentials out of the URL into m_User and m_Password, so that m_Url, and the
    // request made from it, carry none.
    m_Url = ExtractUserPassFromUrl(url);
    m_UData = udata;
    // The colon in the fifth place keeps https URLs out: they have an "s" there.
    if (strncasecmp(url, "http:", 5) == 0)
        SystemLogLine("You are using download over http. Currently Fenra adds NSAllowsArbitraryLoads to Info.plist to "
                      "simplify transition, but it will be removed soon. Please consider updating to https.");
}

// Looks only at the part between "://" and the next slash, question mark or hash, so an @ in a
// path or query does not count. The last @ ends the credentials and the first colon splits them:
// "user:a@b@host:80" gives the user "user", the password "a@b" and the rest "host:80".
core::string FenraWWWConnectionDelegate::ExtractUserPassFromUrl(const char* url)
{
    const char* schemeEnd = std::strstr(url, "://");
    if (schemeEnd == nullptr)
        return core::string(url, kMemWebRequest);
    const char* authority = schemeEnd + 3;
    const char* authorityEnd = authority + std::strcspn(authority, "/?#");
    const char* at = nullptr;
    for (const char* p = authority; p < authorityEnd; ++p)
        if (*p == '@')
            at = p;
    if (at == nullptr)
        return core::string(url, kMemWebRequest);
    // Searched only before the @, so the colon of a port is not taken for the separator. Without
    // one the password stays empty, and Run then uses no credentials, as it needs both.
    const char* colon = static_cast<const char*>(std::memchr(authority, ':', at - authority));
    m_User.assign(authority, (colon != nullptr ? colon : at) - authority);
    if (colon != nullptr)
        m_Password.assign(colon + 1, at - colon - 1);
    core::string rebuilt(url, authority - url, kMemWebRequest);
    rebuilt.append(at + 1);
    return rebuilt;
}

// Three cases: a length of 0 or less sends no body; a length with a body sends a copy, so the
// caller's memory may go after the call; a length without a body means the bytes are fetched from
// the transport during the transfer.
void FenraWWWConnectionDelegate::Start(const void* body, int32_t length, uint64_t timeoutSeconds)
{
    if (m_Request == nullptr)
        return;
    if (length > 0)
    {
        if (body != nullptr)
        {
            m_Request->body.resize_uninitialized(size_t(length), true);
            std::memcpy(m_Request->body.data(), body, size_t(length));
            char text[16];
            std::snprintf(text, sizeof(text), "%d", length);
            m_Request->headers.SetHeader("Content-Length", text, true);
        }
        else
        {
            m_Request->streamedBody = true;
            m_Request->streamedLength = uint64_t(length);
            // A streamed body is sent in chunks, each with its own size, so the total need not be
            // known to the server beforehand. libcurl does the chunking when it sees this header.
            m_Request->headers.SetHeader("Transfer-Encoding", "chunked", true);
        }
    }
    m_Request->timeoutInterval = double(timeoutSeconds);
    m_ManuallyHandleRedirect = true;
    // Comes last: once queued, the connection may already run on a worker, which reads the request
    // and the redirect flag without a lock.
    StartConnection();
}

void FenraWWWConnectionDelegate::StartConnection()
{
    // A connection cancelled before its start is not queued, so Run never happens for it and
    // Cleanup has nothing to wait for.
    if (!IsCancelled())
    {
        std::lock_guard<std::mutex> lock(m_RunMutex);
        // Set under the lock and before Add, so that even a worker that finishes at once clears it
        // afterwards. The other order could leave it true for good and hang Cleanup.
        m_Queued = true;
        GetDownloadOperationQueue().Add({[](void* self) { static_cast<FenraWWWConnectionDelegate*>(self)->Run(); }, this});
    }
    m_ConnectionStarted.store(true, std::memory_order_release);
}

// Only sets the flag and does not wait, so it may also be called on the worker itself, as OnHeader
// does for a redirect.
void FenraWWWConnectionDelegate::CancelConnection()
{
    m_ConnectionCancelled.store(true, std::memory_order_release);
}

// The queue holds a raw pointer to this object, so it may not go while m_Queued is true. An
// operation still waiting in the queue also has to be picked up by a worker first. Must not be
// called from the transport's callbacks during a transfer: the worker would wait for its own end.
void FenraWWWConnectionDelegate::Cleanup()
{
    CancelConnection();
    std::unique_lock<std::mutex> lock(m_RunMutex);
    m_RunDone.wait(lock, [this] { return !m_Queued; });
    FENRA_DELETE(m_Request, kMemWebRequest);
    m_Request = nullptr;
}

bool FenraWWWConnectionDelegate::HandleAuthenticationChallenge(bool)
{
    return false;
}

bool FenraWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(bool serverTrust)
{
    // Server trust goes to the standard evaluation, which libcurl performs itself.
    return serverTrust || FenraWWWConnectionDelegate::HandleAuthenticationChallenge(serverTrust);
}

// Tells the transport in a fixed order: status, each header, then the end of the headers with the
// expected length. Called again for each response that is reported.
void FenraWWWConnectionDelegate::HandleResponse(int64_t status, const HeaderHelper& headers, int64_t contentLength)
{
    m_Status = status;
    m_UData->OnResponse(status);
    for (const HeaderHelper::Entry& entry : headers.Entries())
        m_UData->OnResponseHeader(entry.name.c_str(), entry.value.c_str());
    // Zero means no estimate. A 200 with 5000 bytes gives 5000; a 302 with 150 gives 0, as a
    // redirect's body is not the content asked for; an unknown length of -1 gives 0 too.
    m_EstimatedLength = contentLength >= 1 && (status < 300 || status > 399) ? uint64_t(contentLength) : 0;
    m_DataReceived = 0;
    m_UData->OnHeadersComplete(uint32_t(m_EstimatedLength));
}

// One whole transfer on a worker thread. All paths, the cancelled one included, come down to the
// block at the end that clears m_Queued; an early return would leave Cleanup waiting forever.
void FenraWWWConnectionDelegate::Run()
{
    WWWConnectionCurl transfer(*this);
    int64_t failure = 0;
    bool failed = false;
    if (IsCancelled())
    {
    }
    else if (!IsNetworkScheme(m_Url.c_str()))
    {
        failed = true;
        failure = kPlatformUnsupportedURL;
    }
    else if ((transfer.handle = curl_easy_init()) == nullptr)
    {
        failed = true;
        failure = kPlatformUnknown;
    }
    else
    {
        CURL* curl = transfer.handle;
        const FenraWWWRequest& request = *m_Request;
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WWWConnectionCurl::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WWWConnectionCurl::OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // libcurl switches progress reports off by default, and OnProgress, with its check for a
        // stop, would then never be called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WWWConnectionCurl::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        if (!m_User.empty() && !m_Password.empty())
        {
            // Tried once: a second challenge ends with the server's answer.
            curl_easy_setopt(curl, CURLOPT_USERNAME, m_User.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_Password.c_str());
            // With any method allowed, libcurl first asks without credentials and picks the method
            // from the server's challenge. That is the 401 that OnHeader hides.
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
        }
        if (request.streamedBody)
        {
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, &WWWConnectionCurl::OnRead);
            curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        }
        curl_slist* fields = ApplyRequest(curl, request);
        const CURLcode result = curl_easy_perform(curl);
        curl_slist_free_all(fields);
        curl_easy_cleanup(curl);
        if (result != CURLE_OK)
        {
            failed = true;
            failure = PlatformCodeOf(result);
        }
    }
    // At most one of the two is called, and it is the last call to the transport. An HTTP error
    // such as 404 counts as finished, since the status has already been reported.
    if (Reporting())
    {
        if (failed)
            m_UData->OnFailed(failure);
        else
            m_UData->OnFinished();
    }
    // The last use of this object: once the lock is released, Cleanup may return and the
    // connection be deleted. Notifying under the lock keeps the condition variable alive until the
    // call is done.
    std::lock_guard<std::mutex> lock(m_RunMutex);
    m_Queued = false;
    m_RunDone.notify_all();
}

// Returns at once; the completion comes later on a worker thread. The request is copied field by
// field, body included, so the caller may free its own right after the call.
void WWWCustomSendAsynchronousRequest(const FenraWWWRequest& request, WWWSendCompletion completion, void* userData)
{
    auto* send = FENRA_NEW(SynchronousSend, kMemWebRequest)();
    send->request.method = request.method;
    send->request.url = request.url;
    for (const HeaderHelper::Entry& entry : request.headers.Entries())
        send->request.headers.SetHeader(entry.name.c_str(), entry.value.c_str(), true);
    send->request.body.assign(request.body.begin(), request.body.end());
    send->request.timeoutInterval = request.timeoutInterval;
    send->completion = completion;
    send->userData = userData;
    GetDownloadOperationQueue().Add({&SynchronousSend::Run, send});
}

void SetWWWConnectionDelegateClassName(const char* name)
{
    // Null brings the default back. An unknown name is accepted here and only fails when the next
    // connection is made.
    std::snprintf(s_DelegateClass, sizeof(s_DelegateClass), "%s", name != nullptr ? name : kDefaultDelegateClass);
}

void SetWWWRequestProviderClassName(const char* name)
{
    std::snprintf(s_ProviderClass, sizeof(s_ProviderClass), "%s", name != nullptr ? name : kDefaultProviderClass);
}

void* WWWConnectionCreate(TransportiPhone* transport, const char* method, const HeaderHelper& headers, const char* url)
{
    FenraWWWConnectionDelegate* connection = FenraWWWConnectionDelegate::NewDelegateWithURL(url, transport);
    if (connection == nullptr)
        return nullptr;
    // The request gets the connection's own URL, from which the credentials have been removed, and
    // not the one passed in. If no request could be made, the connection is still returned, but
    // its Start does nothing.
    connection->SetRequest(FenraWWWConnectionDelegate::NewRequestForHTTPMethod(method, connection->GetUrl().c_str(), headers));
    return connection;
}

void WWWConnectionStart(void* connection, const void* body, int32_t length, uint64_t timeoutSeconds)
{
    static_cast<FenraWWWConnectionDelegate*>(connection)->Start(body, length, timeoutSeconds);
}

void WWWConnectionCancel(void* connection)
{
    static_cast<FenraWWWConnectionDelegate*>(connection)->CancelConnection();
}

void WWWConnectionDestroy(void* connection)
{
    auto* self = static_cast<FenraWWWConnectionDelegate*>(connection);
    // Blocks until the worker is done with the connection, so the transport gets no call from it
    // after this returns.
    self->Cleanup();
    FENRA_DELETE(self, kMemWebRequest);
}

void InstallWWWConnectionService()
{
    // Read before the service is installed, so that the first connection already uses the provider
    // named in the bundle.
    if (const char* provider = PlatformHost::GetBundleInfoValue("FenraWWWRequestProvider"))
        SetWWWRequestProviderClassName(provider);
    ServiceRegistry::Install<WebConnectionService>(s_WWWConnections);
}
