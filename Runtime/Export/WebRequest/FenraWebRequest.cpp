#include "Runtime/Export/WebRequest/FenraWebRequest.h"

#include <cctype>
#include <strings.h>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Runtime/Export/WebRequest/WebUri.h"

namespace FenraEngine::Networking
{
namespace
{
constexpr const char* kMethodNotModifiable = "Method cannot be set once the request has been sent";
constexpr const char* kUrlNotModifiable = "URL cannot be set once the request has been sent";
constexpr const char* kChunkedNotModifiable = "Chunked transfer cannot be set once the request has been sent";
constexpr const char* kHeaderNotModifiable = "Request headers cannot be set once the request has been sent";
constexpr const char* kUploadHandlerNotModifiable = "Upload handler cannot be set once the request has been sent";
constexpr const char* kDownloadHandlerNotModifiable = "Download handler cannot be set once the request has been sent";
constexpr const char* kEmptyMethod = "Cannot set a FenraWebRequest's method to an empty or null string";
constexpr const char* kEmptyHeaderName = "Cannot set a request header with a null or empty name";
constexpr const char* kNullHeaderValue = "Cannot set a request header with a null value";
// The base of relative and scheme-less URLs.
constexpr const char* kLocalBaseUrl = "http://localhost/";

// Raises the invalid-operation error of a refused call.
void RaiseUnlessSucceeded(int32_t code)
{
    if (code == 0)
        return;
    orrery::String* text = FenraWebRequest::GetWebErrorString(code);
    orrery::ThrowNew<orrery::InvalidOperationException>(text != nullptr ? text->ToUtf8().c_str() : "");
}

std::string UpperInvariant(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}

void FenraWebRequest::Construct(orrery::String* url, orrery::String* method)
{
    m_Ptr = Create();
    m_DisposeDownloadHandlerOnDispose = true;
    m_DisposeUploadHandlerOnDispose = true;
    set_url(url);
    set_method(method);
}

void FenraWebRequest::Construct(orrery::String* url, orrery::String* method, DownloadHandler* downloadHandler,
                                UploadHandler* uploadHandler)
{
    Construct(url, method);
    set_downloadHandler(downloadHandler);
    set_uploadHandler(uploadHandler);
}

FenraWebRequest* FenraWebRequest::Get(orrery::String* url)
{
    auto* handler = orrery::New<DownloadHandlerBuffer>();
    handler->Construct();
    auto* request = orrery::New<FenraWebRequest>();
    request->Construct(url, orrery::String::New("GET"), handler, nullptr);
    return request;
}

FenraWebRequest* FenraWebRequest::Post(orrery::String* url, WebForm* form)
{
    auto* request = orrery::New<FenraWebRequest>();
    request->Construct(url, orrery::String::New("POST"));
    orrery::ArrayOf<uint8_t>* body = form != nullptr ? form->get_data() : nullptr;
    if (body != nullptr && body->GetLength() == 0)
        body = nullptr;
    auto* upload = orrery::New<UploadHandlerRaw>();
    upload->Construct(body);
    request->set_uploadHandler(upload);
    auto* download = orrery::New<DownloadHandlerBuffer>();
    download->Construct();
    request->set_downloadHandler(download);
    if (form != nullptr)
    {
        form->get_headers()->ForEach(
            [request](orrery::String* name, orrery::String* value) { request->SetRequestHeader(name, value); });
    }
    return request;
}

FenraWebRequestAsyncOperation* FenraWebRequest::SendWebRequest()
{
    auto* operation = static_cast<FenraWebRequestAsyncOperation*>(BeginWebRequest());
    if (operation != nullptr)
        operation->m_WebRequest = this;
    return operation;
}

void FenraWebRequest::Abort()
{
    static orrery::InternalCall<void(FenraWebRequest*)> s_Call("FenraEngine.Networking.FenraWebRequest::Abort()");
    s_Call(this);
}

void FenraWebRequest::Dispose()
{
    DisposeHandlers();
    DisposeNative();
}

void FenraWebRequest::Finalize()
{
    try
    {
        DisposeHandlers();
        DisposeNative();
    }
    catch (const orrery::ManagedException&)
    {
        orrery::Object::Finalize();
        throw;
    }
    orrery::Object::Finalize();
}

void FenraWebRequest::DisposeHandlers()
{
    if (m_DisposeDownloadHandlerOnDispose && m_DownloadHandler != nullptr)
        m_DownloadHandler->Dispose();
    if (m_DisposeUploadHandlerOnDispose && m_UploadHandler != nullptr)
        m_UploadHandler->Dispose();
}

void FenraWebRequest::DisposeNative()
{
    if (m_Ptr == nullptr)
        return;
    Abort();
    Release();
    m_Ptr = nullptr;
}

orrery::String* FenraWebRequest::get_url()
{
    static orrery::InternalCall<orrery::String*(FenraWebRequest*)> s_Call("FenraEngine.Networking.FenraWebRequest::GetUrl()");
    return s_Call(this);
}

void FenraWebRequest::set_url(orrery::String* value)
{
    RaiseUnlessSucceeded(
        InternalSetUrl(FenraEngineInternal::WebRequestUtils::MakeInitialUrl(value, orrery::String::New(kLocalBaseUrl))));
}

void FenraWebRequest::set_method(orrery::String* value)
{
    if (value == nullptr || value->GetLength() == 0)
        orrery::ThrowNew<orrery::ArgumentException>(kEmptyMethod);
    const std::string method = UpperInvariant(value->ToUtf8());
    constexpr const char* kBuiltIn[] = {"GET", "POST", "PUT", "HEAD"};
    for (int32_t code = 0; code < 4; ++code)
        if (method == kBuiltIn[code])
            return RaiseUnlessSucceeded(InternalSetMethod(FenraWebRequestMethod(code)));
    RaiseUnlessSucceeded(InternalSetCustomMethod(orrery::String::New(method.c_str())));
}

orrery::String* FenraWebRequest::get_error()
{
    if (!get_isNetworkError() && !get_isHttpError())
        return nullptr;
    return GetWebErrorString(GetError());
}

int64_t FenraWebRequest::get_responseCode()
{
    static orrery::InternalCall<int64_t(FenraWebRequest*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::get_responseCode()");
    return s_Call(this);
}

bool FenraWebRequest::get_isModifiable()
{
    static orrery::InternalCall<int32_t(FenraWebRequest*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::get_isModifiable()");
    return s_Call(this) != 0;
}

bool FenraWebRequest::get_isDone()
{
    static orrery::InternalCall<int32_t(FenraWebRequest*)> s_Call("FenraEngine.Networking.FenraWebRequest::get_isDone()");
    return s_Call(this) != 0;
}

bool FenraWebRequest::get_isNetworkError()
{
    static orrery::InternalCall<int32_t(FenraWebRequest*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::get_isNetworkError()");
    return s_Call(this) != 0;
}

bool FenraWebRequest::get_isHttpError()
{
    static orrery::InternalCall<int32_t(FenraWebRequest*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::get_isHttpError()");
    return s_Call(this) != 0;
}

void FenraWebRequest::set_chunkedTransfer(bool value)
{
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kChunkedNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, int32_t)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::SetChunked(System.Boolean)");
    RaiseUnlessSucceeded(s_Call(this, value ? 1 : 0));
}

void FenraWebRequest::SetRequestHeader(orrery::String* name, orrery::String* value)
{
    if (name == nullptr || name->GetLength() == 0)
        orrery::ThrowNew<orrery::ArgumentException>(kEmptyHeaderName);
    if (value == nullptr)
        orrery::ThrowNew<orrery::ArgumentException>(kNullHeaderValue);
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kHeaderNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, orrery::String*, orrery::String*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::InternalSetRequestHeader(System.String,System.String)");
    RaiseUnlessSucceeded(s_Call(this, name, value));
}

void FenraWebRequest::set_downloadHandler(DownloadHandler* value)
{
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kDownloadHandlerNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, DownloadHandler*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::SetDownloadHandler(FenraEngine.Networking.DownloadHandler)");
    RaiseUnlessSucceeded(s_Call(this, value));
    m_DownloadHandler = value;
}

void FenraWebRequest::set_uploadHandler(UploadHandler* value)
{
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kUploadHandlerNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, UploadHandler*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::SetUploadHandler(FenraEngine.Networking.UploadHandler)");
    RaiseUnlessSucceeded(s_Call(this, value));
    m_UploadHandler = value;
}

orrery::String* FenraWebRequest::GetWebErrorString(int32_t error)
{
    static orrery::InternalCall<orrery::String*(int32_t)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::GetWebErrorString(FenraEngine.Networking.FenraWebRequest/"
        "FenraWebRequestError)");
    return s_Call(error);
}

void* FenraWebRequest::Create()
{
    static orrery::InternalCall<void*()> s_Call("FenraEngine.Networking.FenraWebRequest::Create()");
    return s_Call();
}

void FenraWebRequest::Release()
{
    static orrery::InternalCall<void(FenraWebRequest*)> s_Call("FenraEngine.Networking.FenraWebRequest::Release()");
    s_Call(this);
}

orrery::Object* FenraWebRequest::BeginWebRequest()
{
    static orrery::InternalCall<orrery::Object*(FenraWebRequest*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::BeginWebRequest()");
    return s_Call(this);
}

int32_t FenraWebRequest::InternalSetMethod(FenraWebRequestMethod method)
{
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kMethodNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, int32_t)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::SetMethod(FenraEngine.Networking.FenraWebRequest/FenraWebRequestMethod)");
    return s_Call(this, static_cast<int32_t>(method));
}

int32_t FenraWebRequest::InternalSetCustomMethod(orrery::String* method)
{
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kMethodNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, orrery::String*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::SetCustomMethod(System.String)");
    return s_Call(this, method);
}

int32_t FenraWebRequest::InternalSetUrl(orrery::String* url)
{
    if (!get_isModifiable())
        orrery::ThrowNew<orrery::InvalidOperationException>(kUrlNotModifiable);
    static orrery::InternalCall<int32_t(FenraWebRequest*, orrery::String*)> s_Call(
        "FenraEngine.Networking.FenraWebRequest::SetUrl(System.String)");
    return s_Call(this, url);
}

int32_t FenraWebRequest::GetError()
{
    static orrery::InternalCall<int32_t(FenraWebRequest*)> s_Call("FenraEngine.Networking.FenraWebRequest::GetError()");
    return s_Call(this);
}
}

namespace FenraEngineInternal
{
namespace
{
using FenraEngine::WebUri;

constexpr const char* kSchemeSeparator = "://";

// The domain pattern: a target that begins with a host name (labels joined
// by dots, an optional port), then the end, a path, a query or a fragment.
bool BeginsWithHostName(const std::string& target)
{
    size_t position = 0;
    int labels = 0;
    for (;;)
    {
        const size_t start = position;
        while (position < target.size() &&
               (std::isalnum(static_cast<unsigned char>(target[position])) || target[position] == '-'))
            ++position;
        if (position == start)
            return false;
        ++labels;
        if (position < target.size() && target[position] == '.')
        {
            ++position;
            continue;
        }
        break;
    }
    if (labels < 2)
        return false;
    if (position < target.size() && target[position] == ':')
    {
        const size_t digits = ++position;
        while (position < target.size() && std::isdigit(static_cast<unsigned char>(target[position])))
            ++position;
        if (position == digits)
            return false;
    }
    return position == target.size() || target[position] == '/' || target[position] == '?' || target[position] == '#';
}

[[noreturn]] void ThrowUriFormat(const std::string& target)
{
    orrery::ThrowNew<orrery::UriFormatException>(("Invalid URI: " + target).c_str());
}

std::string DecodedPath(const std::string& path)
{
    return path.find('%') != std::string::npos ? FenraEngine::WebTranscoder::URLDecodeText(path) : path;
}

std::string MakeUriString(const WebUri& uri, const std::string& target, bool prepend)
{
    if (strncasecmp(target.c_str(), "file://", 7) == 0)
    {
        if (!uri.IsLoopback())
            return uri.DisplayText();
        std::string path = DecodedPath(uri.AbsolutePath());
        if (path.empty() || path[0] != '/')
            path = "/" + path;
        return "file://" + path;
    }
    if (target.find('%') != std::string::npos)
        return uri.DisplayText();
    if (!prepend && target.size() >= uri.scheme.size() + 2 && target[uri.scheme.size() + 1] != '/')
    {
        if (uri.scheme == "jar")
            return uri.scheme + ":" + DecodedPath(uri.AbsolutePath());
        return uri.scheme + ":" + uri.PathAndQuery() + (uri.hasFragment ? "#" + uri.fragment : "");
    }
    return uri.AbsoluteText();
}
}

orrery::String* WebRequestUtils::MakeInitialUrl(orrery::String* targetUrl, orrery::String* localUrl)
{
    std::string target = targetUrl != nullptr ? targetUrl->ToUtf8() : "";
    const std::optional<WebUri> base = WebUri::ParseAbsolute(localUrl != nullptr ? localUrl->ToUtf8() : "");
    if (!base)
        ThrowUriFormat(localUrl != nullptr ? localUrl->ToUtf8() : "");
    std::optional<WebUri> uri;
    bool prepend = false;
    if (!target.empty() && target[0] == '/')
    {
        if (std::optional<WebUri> reference = WebUri::ParseReference(target))
            uri = base->Resolve(*reference);
        prepend = true;
    }
    else if (BeginsWithHostName(target))
    {
        target = base->scheme + kSchemeSeparator + target;
        prepend = true;
    }
    bool formatError = false;
    if (!uri && (target.empty() || target[0] != '.'))
    {
        uri = WebUri::ParseAbsolute(target);
        formatError = !uri;
    }
    if (!uri)
    {
        if (std::optional<WebUri> reference = WebUri::ParseReference(target))
        {
            uri = base->Resolve(*reference);
            prepend = true;
        }
        else
            formatError = true;
    }
    if (!uri && formatError)
        ThrowUriFormat(target);
    return orrery::String::New(MakeUriString(*uri, target, prepend).c_str());
}

orrery::String* WebRequestUtils::RedirectTo(orrery::String* baseUri, orrery::String* redirectUri)
{
    const std::string target = redirectUri != nullptr ? redirectUri->ToUtf8() : "";
    const std::optional<WebUri> reference = WebUri::ParseReference(target);
    if (!reference)
        ThrowUriFormat(target);
    if (target.empty() || target[0] != '/')
        if (reference->IsAbsolute())
            return orrery::String::New(reference->AbsoluteText().c_str());
    const std::optional<WebUri> base = WebUri::ParseAbsolute(baseUri != nullptr ? baseUri->ToUtf8() : "");
    if (!base)
        ThrowUriFormat(baseUri != nullptr ? baseUri->ToUtf8() : "");
    return orrery::String::New(base->Resolve(*reference).AbsoluteText().c_str());
}
}
