#include "Modules/FenraWebRequest/Public/TransportiPhone.h"

#include <mutex>
#include <utility>

#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Modules/FenraWebRequest/Public/HeaderHelper.h"
#include "Modules/FenraWebRequest/Public/UploadHandler/UploadHandler.h"
#include "Modules/FenraWebRequest/Public/WebRequestErrors.h"
#include "Platform/Host/Clock.h"

namespace
{
// Guards the transports' connection fields: an abort from the main thread
// cancels the connection that the request's worker may be replacing.
std::mutex& ConnectionMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

const char* MethodText(const TransportRequest& request)
{
    switch (request.method)
    {
        case kWebRequestMethodGet: return "GET";
        case kWebRequestMethodPost: return "POST";
        case kWebRequestMethodPut: return "PUT";
        case kWebRequestMethodHead: return "HEAD";
        case kWebRequestMethodCustom: return request.customMethod.c_str();
        default: return "unknown";
    }
}

struct PlatformErrorRow
{
    int64_t first;
    int64_t last;
    int32_t error;
};

constexpr PlatformErrorRow kPlatformErrors[] = {
    {-999, -999, kWebErrorAborted},
    {-1001, -1001, kWebErrorTimeout},
    {-72007, -72007, kWebErrorTimeout},
    {-1003, -1003, kWebErrorCannotResolveHost},
    {-1004, -1004, kWebErrorCannotConnectToHost},
    {-1007, -1007, kWebErrorTooManyRedirects},
    {-1009, -1009, kWebErrorNoInternetConnection},
    {-1010, -1010, kWebErrorInvalidRedirect},
    {-1016, -1015, kWebErrorUnrecognizedContentEncoding},
    {-1102, -1102, kWebErrorReadError},
    {-1200, -1200, kWebErrorSSLCannotConnect},
    {-1206, -1201, kWebErrorSSLCertificateError},
    {-3003, -3003, kWebErrorWriteError},
    {122, 122, kWebErrorLoginFailed},
    {300, 300, kWebErrorSSLNotSupported},
    {303, 303, kWebErrorHeaderNameContainsInvalidCharacters},
    {305, 305, kWebErrorMalformattedUrl},
    {306, 306, kWebErrorCannotResolveProxy},
};
}

int32_t TransportiPhone::MapPlatformError(int64_t platformCode)
{
    for (const PlatformErrorRow& row : kPlatformErrors)
        if (platformCode >= row.first && platformCode <= row.last)
            return row.error;
    return kWebErrorUnknown;
}

TransportiPhone::~TransportiPhone()
{
    ReleaseConnection();
}

void TransportiPhone::ReleaseConnection()
{
    WebConnectionHandle connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(ConnectionMutex());
        std::swap(connection, m_Connection);
    }
    // Outside the lock: destroying waits for the connection's thread, whose
    // timeout may be taking the lock to abort.
    if (connection != nullptr)
        ServiceRegistry::Get<WebConnectionService>().Destroy(connection);
}

void TransportiPhone::StopConnection()
{
    std::lock_guard<std::mutex> lock(ConnectionMutex());
    if (m_Connection != nullptr)
        ServiceRegistry::Get<WebConnectionService>().Cancel(m_Connection);
}

int32_t TransportiPhone::GetError() const
{
    return GetResponseCode() >= 400 ? kWebErrorGenericHttpError : m_Error.load(std::memory_order_acquire);
}

int64_t TransportiPhone::GetResponseCode() const
{
    return m_Response != nullptr ? m_Response->GetStatusCode() : 0;
}

int32_t TransportiPhone::Send(const TransportRequest& request)
{
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebErrorAborted;
    m_Owner = request.request;
    const char* method = MethodText(request);
    m_StartTime = PlatformHost::GetTimeSinceStartup();
    m_Timeout = request.timeoutMs / 1000.0;
    HeaderHelper none;
    const HeaderHelper& headers = request.headers != nullptr ? *request.headers : none;
    m_UploadHandler = request.uploadHandler;
    m_DownloadHandler.store(request.downloadHandler, std::memory_order_release);
    m_Response = request.response;
    m_Error.store(0, std::memory_order_release);
    m_CompletionPending.store(true, std::memory_order_release);
    ReleaseConnection();
    WebConnectionService& connections = ServiceRegistry::Get<WebConnectionService>();
    {
        std::lock_guard<std::mutex> lock(ConnectionMutex());
        m_Connection = connections.Create(this, method, headers, request.url.c_str());
    }
    if (m_Connection == nullptr)
    {
        m_CompletionPending.store(false, std::memory_order_release);
        return kWebErrorUnknown;
    }

    dynamic_array<uint8_t> body(kMemWebRequest);
    uint64_t length = 0;
    if (m_UploadHandler != nullptr)
    {
        length = m_UploadHandler->GetRemainingSize();
        if (!request.chunked)
        {
            body.reserve(length);
            while (body.size() < length)
            {
                const size_t done = body.size();
                body.resize_uninitialized(length);
                const uint32_t read = m_UploadHandler->Read(body.data() + done, 1, uint32_t(length - done));
                if (read == UploadHandler::kReadError)
                {
                    m_CompletionPending.store(false, std::memory_order_release);
                    return kWebErrorAborted;
                }
                body.resize_uninitialized(done + read);
                if (read == 0)
                    break;
            }
            length = body.size();
        }
    }
    const bool buffered = m_UploadHandler != nullptr && !request.chunked;
    std::lock_guard<std::mutex> lock(ConnectionMutex());
    if (m_Connection != nullptr && !m_Aborted.load(std::memory_order_acquire))
        connections.Start(m_Connection, buffered ? body.data() : nullptr, static_cast<int32_t>(length),
                          request.timeoutMs / 1000);
    return 0;
}

void TransportiPhone::ReportDone()
{
    if (TakePendingCompletion())
        m_Owner->OnTransportDone(m_Error.load(std::memory_order_acquire));
}

void TransportiPhone::AbortWithCode(int32_t code)
{
    m_Error.store(code, std::memory_order_release);
    if (m_Aborted.exchange(true, std::memory_order_acq_rel))
        return;
    {
        std::lock_guard<std::mutex> lock(ConnectionMutex());
        if (m_Connection == nullptr)
            return;
        ServiceRegistry::Get<WebConnectionService>().Cancel(m_Connection);
    }
    ReportDone();
}

bool TransportiPhone::TimedOut()
{
    if (m_Timeout <= 0.0 || PlatformHost::GetTimeSinceStartup() - m_StartTime < m_Timeout)
        return false;
    AbortWithCode(kWebErrorTimeout);
    return true;
}

void TransportiPhone::OnResponse(int64_t status)
{
    m_Response->SetStatusCode(status);
    if (status >= 400)
        m_Error.store(kWebErrorGenericHttpError, std::memory_order_release);
}

void TransportiPhone::OnResponseHeader(const char* name, const char* value)
{
    m_Response->Headers().SetHeader(name, value, false);
}

void TransportiPhone::OnHeadersComplete(uint64_t expectedLength)
{
    const int64_t status = GetResponseCode();
    if (status >= 300 && status <= 399 && m_CompletionPending.load(std::memory_order_acquire))
    {
        ReportDone();
        return;
    }
    DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire);
    if (expectedLength != 0 && handler != nullptr)
        handler->OnReceiveContentLength(expectedLength);
}

void TransportiPhone::OnData(const void* bytes, uint32_t length, uint64_t expectedLength)
{
    if (m_Aborted.load(std::memory_order_acquire) || TimedOut())
        return;
    if (StatusHelper::IsRedirectCode(GetResponseCode()))
        return;
    if (DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire))
    {
        handler->OnReceiveContentLength(expectedLength);
        handler->OnReceiveData(bytes, length);
    }
}

void TransportiPhone::OnFailed(int64_t platformCode)
{
    m_Error.store(MapPlatformError(platformCode), std::memory_order_release);
    OnFinished();
}

void TransportiPhone::OnFinished()
{
    m_DownloadHandler.store(nullptr, std::memory_order_release);
    ReportDone();
}

void TransportiPhone::OnBytesSent(uint64_t totalBytesSent)
{
    if (TimedOut())
        return;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnBytesSent(totalBytesSent);
}

const uint8_t* TransportiPhone::GetUploadChunk(uint64_t* length)
{
    if (m_UploadHandler == nullptr)
    {
        *length = 0;
        return nullptr;
    }
    return m_UploadHandler->GetChunk(length);
}

void TransportiPhone::AdvanceUpload(uint64_t count)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Advance(count);
}
