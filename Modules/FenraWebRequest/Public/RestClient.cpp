#include "Modules/FenraWebRequest/Public/RestClient.h"

#include <cstring>

#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace FenraEngine::CloudWebService
{
uint32_t WebRequestDownloadHandler::OnReceiveData(const void* data, uint32_t length)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Detached)
        return 0;
    AddReceivedBytes(length);
    if (m_Downloader != nullptr)
        m_Downloader->OnReceiveData(data, length);
    return length;
}

void WebRequestDownloadHandler::OnReceiveContentLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Detached)
        return;
    m_ExpectedLength.store(length, std::memory_order_release);
    if (m_Downloader != nullptr)
        m_Downloader->OnReceiveContentLength(length);
}

void WebRequestDownloadHandler::OnCompleteContent()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Detached)
        return;
    m_Done = true;
    if (m_Downloader != nullptr)
        m_Downloader->OnDownloadComplete();
}

void WebRequestDownloadHandler::OnAbort()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Detached)
        return;
    if (m_Downloader != nullptr)
        m_Downloader->OnDownloadFailed();
}

float WebRequestDownloadHandler::GetProgress() const
{
    if (m_Done)
        return 1.0f;
    const uint64_t expected = m_ExpectedLength.load(std::memory_order_acquire);
    if (expected == 0)
        return 0.5f;
    return float(double(GetReceivedBytes()) / double(expected));
}

void WebRequestDownloadHandler::Detach()
{
    Mutex::AutoLock lock(m_Lock);
    m_Detached = true;
}

WebRequestRestClient::~WebRequestRestClient()
{
    Reset();
}

void WebRequestRestClient::Reset()
{
    // A request still running lives on until its steps let it go.
    if (m_Request != nullptr)
        m_Request->Release();
    m_Request = nullptr;
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Upload = nullptr;
    if (m_Download != nullptr)
    {
        m_Download->Detach();
        m_Download->Release();
    }
    m_Download = nullptr;
}

bool WebRequestRestClient::CreateRequest()
{
    Reset();
    m_ResponseCode.store(0, std::memory_order_release);
    m_ResponseHeaders.Clear();
    m_Request = FenraWebRequest::Create();
    if (m_Request == nullptr)
        return false;
    if (m_Request->IsModifiable())
        m_Request->SetUrl(m_Url.c_str());
    if (m_PostData != nullptr && m_PostDataLength != 0)
        m_Upload = FENRA_NEW(WebRequestUploadHandler, kMemWebRequest)(m_PostData, size_t(m_PostDataLength),
                                                                      m_ContentType);
    if (m_Downloader != nullptr)
        m_Download = FENRA_NEW(WebRequestDownloadHandler, kMemWebRequest)(m_Downloader);
    m_Request->SetUploadHandler(m_Upload);
    m_Request->SetDownloadHandler(m_Download);
    return true;
}

bool WebRequestRestClient::Send(Method method)
{
    if (!CreateRequest())
        return true;
    if (m_Request->IsModifiable())
        m_Request->SetMethod(method);
    return SendRequest();
}

bool WebRequestRestClient::SendRequest()
{
    // A header the request refuses (a bad name or value, a reserved name) is left out.
    for (const HeaderHelper::Entry& entry : m_RequestHeaders.Entries())
        if (m_Request->IsModifiable())
            m_Request->SetRequestHeader(entry.name.c_str(), entry.value.c_str());
    return m_Request->BeginWebRequest() != 0;
}

bool WebRequestRestClient::IsDone() const
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WebRequestRestClient::Abort()
{
    if (m_Request != nullptr && m_Request->GetState() == kWebRequestInProgress)
        m_Request->Abort();
    Reset();
}

int32_t WebRequestRestClient::GetResponseCode()
{
    const int32_t cached = m_ResponseCode.load(std::memory_order_acquire);
    if (m_Request == nullptr || cached != 0)
        return cached;
    const int32_t code = int32_t(m_Request->GetResponseCode());
    m_ResponseCode.store(code, std::memory_order_release);
    return code;
}

void WebRequestRestClient::SetRequestHeader(const char* name, const char* value)
{
    if (std::strcmp(name, "Content-Type") == 0)
        m_ContentType.assign(value);
    m_RequestHeaders.SetHeader(name, value, true);
}

WebRequestRestHeaderMap& WebRequestRestClient::GetResponseHeaders()
{
    if (IsDone() && m_ResponseHeaders.Count() == 0 && m_Request->GetResponses().Count() != 0)
        for (const HeaderHelper::Entry& entry : m_Request->GetResponses().At(0)->Headers().Entries())
            m_ResponseHeaders.SetHeader(entry.name.c_str(), entry.value.c_str(), true);
    return m_ResponseHeaders;
}
}
