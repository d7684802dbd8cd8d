#pragma once

// The platform's download connection, over libcurl: one connection delegate
// per hop of a web request's network transport, run on the download
// operation queue's threads. It builds the platform request, sends it, and
// reports status, headers, the expected length, data, upload progress,
// failure and the end to the transport. Redirects are reported as responses
// with an absolute "Location" and the connection stops; the request decides.
// Only http and https URLs leave the machine.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Modules/FenraWebRequest/Public/HeaderHelper.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class TransportiPhone;

// The platform request: method, URL, header fields, body and timeout.
struct FenraWWWRequest
{
    core::string method{kMemWebRequest};
    core::string url{kMemWebRequest};
    HeaderHelper headers;
    dynamic_array<uint8_t> body{kMemWebRequest};
    // A body pulled from the transport in pieces ("Transfer-Encoding: chunked").
    bool streamedBody = false;
    uint64_t streamedLength = 0;
    double timeoutInterval = 0.0;
    // 1: local cache data ignored (no cache is kept here anyway).
    int cachePolicy = 1;
};

class FenraWWWConnectionDelegate
{
public:
    FenraWWWConnectionDelegate() = default;
    virtual ~FenraWWWConnectionDelegate();
    FenraWWWConnectionDelegate(const FenraWWWConnectionDelegate&) = delete;
    FenraWWWConnectionDelegate& operator=(const FenraWWWConnectionDelegate&) = delete;

    // A delegate of the class the delegate-class setting names; null (with
    // the assertion line) when that is not a connection delegate class.
    static FenraWWWConnectionDelegate* NewDelegateWithURL(const char* url, TransportiPhone* udata);
    // The request of the provider class the provider setting names; null (with the assertion line) otherwise.
    static FenraWWWRequest* NewRequestForHTTPMethod(const char* method, const char* url, const HeaderHelper& headers);

    void InitWithURL(const char* url, TransportiPhone* udata);
    // Keeps user and password apart and answers the URL without them.
    core::string ExtractUserPassFromUrl(const char* url);

    // Prepares the body and timeout and queues the connection.
    void Start(const void* body, int32_t length, uint64_t timeoutSeconds);
    void StartConnection();
    void CancelConnection();
    void Abort() { CancelConnection(); }
    // Cancels, waits for the connection's thread, drops the request.
    void Cleanup();

    // Subclasses answer challenges they handle; the base handles none.
    virtual bool HandleAuthenticationChallenge(bool serverTrust);

    const core::string& GetUrl() const { return m_Url; }
    const core::string& GetUser() const { return m_User; }
    const core::string& GetPassword() const { return m_Password; }
    FenraWWWRequest* GetRequest() const { return m_Request; }
    // Takes the request over.
    void SetRequest(FenraWWWRequest* request) { m_Request = request; }
    bool IsStarted() const { return m_ConnectionStarted.load(); }
    bool IsCancelled() const { return m_ConnectionCancelled.load(); }

    // The transfer itself, on a download operation queue thread.
    void Run();

private:
    friend struct WWWConnectionCurl;

    bool Reporting() const { return !m_ConnectionCancelled.load(std::memory_order_acquire); }
    void HandleResponse(int64_t status, const HeaderHelper& headers, int64_t contentLength);

    TransportiPhone* m_UData = nullptr;
    FenraWWWRequest* m_Request = nullptr;
    core::string m_Url{kMemWebRequest};
    core::string m_User{kMemWebRequest};
    core::string m_Password{kMemWebRequest};
    int64_t m_Status = 0;
    uint64_t m_EstimatedLength = 0;
    uint64_t m_DataReceived = 0;
    int32_t m_RetryCount = 0;
    std::atomic<bool> m_ConnectionStarted{false};
    std::atomic<bool> m_ConnectionCancelled{false};
    bool m_ShouldAbort = false;
    bool m_ManuallyHandleRedirect = false;

    // The queued transfer: queued, then running, then finished.
    std::mutex m_RunMutex;
    std::condition_variable m_RunDone;
    bool m_Queued = false;
};

// Hands server-trust challenges to the standard evaluation and reports them handled.
class FenraWWWConnectionSelfSignedCertDelegate : public FenraWWWConnectionDelegate
{
public:
    bool HandleAuthenticationChallenge(bool serverTrust) override;
};

// The connection extension's asynchronous send: one operation on the download
// operation queue sends a copy of the request synchronously (following
// redirects within http and https), then calls the completion there with the
// status, the body and the platform error code (0 for none).
using WWWSendCompletion = void (*)(void* userData, int64_t status, const dynamic_array<uint8_t>& data,
                                   int64_t platformError);
void WWWCustomSendAsynchronousRequest(const FenraWWWRequest& request, WWWSendCompletion completion, void* userData);

// The class-name settings (defaults "FenraWWWConnectionDelegate" and "FenraWWWRequestDefaultProvider").
void SetWWWConnectionDelegateClassName(const char* name);
void SetWWWRequestProviderClassName(const char* name);

// The C entry points of the transport.
void* WWWConnectionCreate(TransportiPhone* transport, const char* method, const HeaderHelper& headers,
                          const char* url);
void WWWConnectionStart(void* connection, const void* body, int32_t length, uint64_t timeoutSeconds);
void WWWConnectionCancel(void* connection);
void WWWConnectionDestroy(void* connection);

// Installs the entry points as the transport's WebConnectionService; the bundle's
// "FenraWWWRequestProvider" key, when present, names the provider class.
void InstallWWWConnectionService();
