#pragma once

// FenraEngine.Networking.FenraWebRequest: the managed face of one HTTP
// request. Configured while modifiable, sent, polled through its operation or
// its done flag, read through its download handler and disposed; by default
// it disposes its handlers with itself. FenraEngineInternal.WebRequestUtils
// builds request URLs and resolves redirect targets (native code calls
// RedirectTo by name).

#include <cstdint>

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/AsyncOperation.h"
#include "Runtime/Export/WebRequest/WebRequestHandlers.h"

namespace FenraEngine
{
class WebForm;
}

namespace FenraEngine::Networking
{
class FenraWebRequest;

class FenraWebRequestAsyncOperation : public AsyncOperation
{
public:
    FenraWebRequest* get_webRequest() { return m_WebRequest; }
    void set_webRequest(FenraWebRequest* request) { m_WebRequest = request; }

    FenraWebRequest* m_WebRequest;
};

class FenraWebRequest : public orrery::Object
{
public:
    // The method codes of the native request.
    enum class FenraWebRequestMethod : int32_t
    {
        Get = 0,
        Post = 1,
        Put = 2,
        Head = 3,
    };

    void Construct(orrery::String* url, orrery::String* method);
    void Construct(orrery::String* url, orrery::String* method, DownloadHandler* downloadHandler,
                   UploadHandler* uploadHandler);
    // A GET into a new DownloadHandlerBuffer.
    static FenraWebRequest* Get(orrery::String* url);
    // A POST of the form's URL-encoded fields with its content type.
    static FenraWebRequest* Post(orrery::String* url, WebForm* form);

    FenraWebRequestAsyncOperation* SendWebRequest();
    void Abort();
    void Dispose();
    void Finalize() override;

    orrery::String* get_url();
    void set_url(orrery::String* value);
    void set_method(orrery::String* value);
    // The error's text after a network or HTTP error, else null.
    orrery::String* get_error();
    int64_t get_responseCode();
    bool get_isModifiable();
    bool get_isDone();
    bool get_isNetworkError();
    bool get_isHttpError();
    void set_chunkedTransfer(bool value);
    void SetRequestHeader(orrery::String* name, orrery::String* value);
    DownloadHandler* get_downloadHandler() { return m_DownloadHandler; }
    void set_downloadHandler(DownloadHandler* value);
    UploadHandler* get_uploadHandler() { return m_UploadHandler; }
    void set_uploadHandler(UploadHandler* value);
    bool get_disposeDownloadHandlerOnDispose() { return m_DisposeDownloadHandlerOnDispose; }
    void set_disposeDownloadHandlerOnDispose(bool value) { m_DisposeDownloadHandlerOnDispose = value; }
    bool get_disposeUploadHandlerOnDispose() { return m_DisposeUploadHandlerOnDispose; }
    void set_disposeUploadHandlerOnDispose(bool value) { m_DisposeUploadHandlerOnDispose = value; }

    static orrery::String* GetWebErrorString(int32_t error);

    void* m_Ptr;
    DownloadHandler* m_DownloadHandler;
    UploadHandler* m_UploadHandler;
    bool m_DisposeDownloadHandlerOnDispose;
    bool m_DisposeUploadHandlerOnDispose;

private:
    static void* Create();
    void Release();
    orrery::Object* BeginWebRequest();
    int32_t InternalSetMethod(FenraWebRequestMethod method);
    int32_t InternalSetCustomMethod(orrery::String* method);
    int32_t InternalSetUrl(orrery::String* url);
    int32_t GetError();
    void DisposeHandlers();
    void DisposeNative();
};
}

namespace FenraEngineInternal
{
class WebRequestUtils : public orrery::Object
{
public:
    // The URL a request sends to: relative targets and bare host names go
    // against the local base URL; "file://" paths stay unescaped.
    static orrery::String* MakeInitialUrl(orrery::String* targetUrl, orrery::String* localUrl);
    // The absolute text of the redirect target against the URL of the hop.
    static orrery::String* RedirectTo(orrery::String* baseUri, orrery::String* redirectUri);
};
}
