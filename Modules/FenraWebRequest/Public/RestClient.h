#pragma once

// The cloud services' REST client: an interface that the dispatcher, the file
// downloaders and the services client drive (set the URL, the body and the
// headers, Get or Post, poll IsDone, then read the response), and its
// implementation over the engine's web request. Each Get or Post resets the
// client and sends a fresh request; Reset cuts the downloader off, so that no
// body data or completion reaches it afterwards.

#include <atomic>
#include <cstdint>

#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"
#include "Modules/FenraWebRequest/Public/HeaderHelper.h"
#include "Modules/FenraWebRequest/Public/RestDownloader.h"
#include "Modules/FenraWebRequest/Public/UploadHandler/UploadHandler.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

class FenraWebRequest;

namespace FenraEngine::CloudWebService
{
// Header lists of the REST client: insertion order, lookups ignoring ASCII case.
using WebRequestRestHeaderMap = HeaderHelper;

class IRestClient
{
public:
    virtual void SetUrl(const char* url) = 0;
    // The bytes are not copied: they must live until the request is sent.
    virtual void SetPostData(const void* data, uint64_t length) = 0;
    virtual void Reset() = 0;
    // True when the request could not be created or started (then IsDone stays false).
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() const = 0;
    virtual void Abort() = 0;
    virtual bool NeedsPolling() const = 0;
    virtual void Poll() = 0;
    // The status of the response, 0 before one arrived; once not 0 it stays for the request.
    virtual int32_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const char* name, const char* value) = 0;
    // The value or null.
    virtual const core::string* GetRequestHeader(const char* name) = 0;
    virtual const core::string* GetResponseHeader(const char* name) = 0;
    virtual ~IRestClient() = default;
};

template<class THeaderMap>
class RestClient : public IRestClient
{
public:
    void SetUrl(const char* url) override { m_Url.assign(url); }
    void SetPostData(const void* data, uint64_t length) override
    {
        m_PostData = static_cast<const uint8_t*>(data);
        m_PostDataLength = length;
    }
    bool NeedsPolling() const override { return false; }
    void Poll() override {}
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const char* name, const char* value) override
    {
        GetRequestHeaders().SetHeader(name, value, true);
    }
    const core::string* GetRequestHeader(const char* name) override { return GetRequestHeaders().Find(name); }
    const core::string* GetResponseHeader(const char* name) override { return GetResponseHeaders().Find(name); }

    virtual THeaderMap& GetRequestHeaders() = 0;
    virtual THeaderMap& GetResponseHeaders() = 0;

protected:
    core::string m_Url{kMemString};
    const uint8_t* m_PostData = nullptr;
    uint64_t m_PostDataLength = 0;
    RestDownloader* m_Downloader = nullptr;
};

// Passes a web request's body and its end to a RestDownloader until detached.
class WebRequestDownloadHandler : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* downloader) : m_Downloader(downloader) {}

    // The whole length, whatever the downloader took; 0 once detached.
    uint32_t OnReceiveData(const void* data, uint32_t length) override;
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override;
    void OnAbort() override;
    const uint8_t* GetData() const override { return nullptr; }
    uint64_t GetMemorySize() const override { return GetReceivedBytes(); }
    uint64_t GetDataLength() const override { return GetReceivedBytes(); }
    // 1 when done; the share of the announced length; 0.5 while no length was announced.
    float GetProgress() const override;

    // After this returns no callback reaches the downloader.
    void Detach();

private:
    // The callbacks and the detach share it.
    Mutex m_Lock;
    RestDownloader* m_Downloader;
    std::atomic<uint64_t> m_ExpectedLength{0};
    bool m_Detached = false;
};

// Sends its own copy of the client's post data with the client's content type.
class WebRequestUploadHandler : public UploadHandlerRaw
{
public:
    WebRequestUploadHandler(const void* data, size_t length, const core::string& contentType)
        : UploadHandlerRaw(data, length)
    {
        m_ContentType = contentType;
    }
};

class WebRequestRestClient : public RestClient<WebRequestRestHeaderMap>
{
public:
    WebRequestRestClient() = default;
    ~WebRequestRestClient() override;

    void Reset() override;
    bool Get() override { return Send(kGet); }
    bool Post() override { return Send(kPost); }
    bool IsDone() const override;
    void Abort() override;
    int32_t GetResponseCode() override;
    // "Content-Type" (exactly so written) also becomes the body's content type.
    void SetRequestHeader(const char* name, const char* value) override;
    WebRequestRestHeaderMap& GetRequestHeaders() override { return m_RequestHeaders; }
    // Once done: the headers of the first response, copied once per request.
    WebRequestRestHeaderMap& GetResponseHeaders() override;

    // The request being sent or last sent, null before the first.
    FenraWebRequest* GetWebRequest() const { return m_Request; }

private:
    enum Method : int32_t
    {
        kGet = 0,
        kPost = 1,
    };
    bool Send(Method method);
    // False when no request could be created.
    bool CreateRequest();
    // True when the send failed to start.
    bool SendRequest();

    FenraWebRequest* m_Request = nullptr;
    WebRequestUploadHandler* m_Upload = nullptr;
    WebRequestDownloadHandler* m_Download = nullptr;
    // Read by the owner and, when a post ends, by the transport thread.
    std::atomic<int32_t> m_ResponseCode{0};
    WebRequestRestHeaderMap m_RequestHeaders;
    WebRequestRestHeaderMap m_ResponseHeaders;
    core::string m_ContentType{kMemString};
};
}
