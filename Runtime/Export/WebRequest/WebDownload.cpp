/*
 * Wraps one web request whose whole life is driven from here: both Construct forms create the
 * request and send it at once, so no separate start call exists. State lives only in that request,
 * and the getters query it again on each call. The byte and texture getters first go through
 * WaitUntilDoneIfPossible, which blocks for file URLs and logs an error for other unfinished
 * downloads. The error getter and the waiting properties never block, so they can be polled each
 * frame.
 */
#include "Runtime/Export/WebRequest/WebDownload.h"

#include <strings.h>

#include <thread>

#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/WebRequest/FenraWebRequest.h"

namespace FenraEngine
{
namespace
{
constexpr const char* kNotDoneError =
    "You are trying to load data from a WebDownload stream which has not completed the download yet.\n"
    "You need to yield the download or wait until isDone returns true.";
// The HTTP error text: the code and its reason phrase.
constexpr const char* kHttpErrorFormat = "%lld %s";

// Pairs a status code with its phrase; ReasonPhrase scans the rows in order, so a code should
// appear only once.
struct ReasonPhraseRow
{
    int64_t code;
    const char* phrase;
};

constexpr ReasonPhraseRow kReasonPhrases[] = {
    {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"}, {204, "No Content"},
    {205, "Reset Content"}, {206, "Partial Content"},
    {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
    {305, "Use Proxy"}, {306, "(Unused)"}, {307, "Temporary Redirect"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
    {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {407, "Proxy Authentication Required"},
    {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"},
    {412, "Precondition Failed"}, {413, "Request Entity Too Large"}, {414, "Request-URI Too Long"},
    {415, "Unsupported Media Type"}, {416, "Requested Range Not Satisfiable"}, {417, "Expectation Failed"},
    {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
    {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
};
}

void WebDownload::Construct(orrery::String* url)
{
    _fenraWebRequest = Networking::FenraWebRequest::Get(url);
    _fenraWebRequest->SendWebRequest();
}

void WebDownload::Construct(orrery::String* url, WebForm* form)
{
    // The form is turned into a request by Post, so fields added to the form after this call
    // should not be counted on to reach the server.
    _fenraWebRequest = Networking::FenraWebRequest::Post(url, form);
    // Set before SendWebRequest, since the request starts there.
    _fenraWebRequest->set_chunkedTransfer(false);
    _fenraWebRequest->SendWebRequest();
}

const char* WebDownload::ReasonPhrase(int64_t code)
{
    // A linear scan is enough for this short table, which is consulted only when an HTTP error
    // text is built.
    for (const ReasonPhraseRow& row : kReasonPhrases)
        if (row.code == code)
            return row.phrase;
    // The fallback is an empty text and not null because get_error passes the result straight to a
    // %s conversion.
    return "";
}

// Returns true only when the request is done. Callers must handle false, which means the data
// cannot be read yet and an error has already been logged.
bool WebDownload::WaitUntilDoneIfPossible()
{
    if (_fenraWebRequest->get_isDone())
        return true;
    if (strncasecmp(_fenraWebRequest->get_url()->ToUtf8().c_str(), "file://", 7) == 0)
    {
        // A local file is read by a worker without the main thread's help.
        while (!_fenraWebRequest->get_isDone())
            std::this_thread::yield();
        return true;
    }
    // Blocking on a remote transfer could stall the calling thread for as long as the network
    // takes, so this path reports and gives up.
    Debug::LogError(orrery::String::New(kNotDoneError));
    return false;
}

orrery::ArrayOf<uint8_t>* WebDownload::get_bytes()
{
    if (WaitUntilDoneIfPossible() && !_fenraWebRequest->get_isNetworkError())
        if (Networking::DownloadHandler* handler = _fenraWebRequest->get_downloadHandler())
            return handler->get_data();
    // Reached for an unfinished download, a network error or a missing handler. An HTTP error such
    // as 404 does not come here by itself: its response body is returned if a handler exists.
    return orrery::ArrayOf<uint8_t>::New(0);
}

orrery::String* WebDownload::get_error()
{
    // Pending is reported as no error, so a null result means success only once get_isDone is
    // true.
    if (!_fenraWebRequest->get_isDone())
        return nullptr;
    // Network errors are tested before the response code, because a request that failed in
    // transport may have no meaningful code.
    if (_fenraWebRequest->get_isNetworkError())
        return _fenraWebRequest->get_error();
    const int64_t code = _fenraWebRequest->get_responseCode();
    if (code < 400)
        return nullptr;
    char text[128];
    // Code 404 gives "404 Not Found"; an unlisted code such as 418 gives "418 " with the trailing
    // space. The longest listed phrase and a full 64-bit number fit well within 128 bytes.
    std::snprintf(text, sizeof(text), kHttpErrorFormat, static_cast<long long>(code), ReasonPhrase(code));
    return orrery::String::New(text);
}

bool WebDownload::get_isDone()
{
    return _fenraWebRequest->get_isDone();
}

orrery::String* WebDownload::get_url()
{
    return _fenraWebRequest->get_url();
}

Texture2D* WebDownload::get_texture()
{
    return CreateTextureFromDownloadedData(false);
}

bool WebDownload::get_keepWaiting()
{
    return !_fenraWebRequest->get_isDone();
}

void WebDownload::Dispose()
{
    _fenraWebRequest->Dispose();
}

// Each successful call decodes the data again into a new texture, so callers should keep the
// result instead of reading get_texture repeatedly.
Texture2D* WebDownload::CreateTextureFromDownloadedData(bool markNonReadable)
{
    if (!WaitUntilDoneIfPossible())
    {
        // An unfinished download yields a 2 by 2 texture, while a network error or missing handler
        // yields null, so callers can meet both results.
        auto* placeholder = orrery::New<Texture2D>();
        placeholder->Construct(2, 2);
        return placeholder;
    }
    if (_fenraWebRequest->get_isNetworkError())
        return nullptr;
    Networking::DownloadHandler* handler = _fenraWebRequest->get_downloadHandler();
    if (handler == nullptr)
        return nullptr;
    auto* texture = orrery::New<Texture2D>();
    // The 2 by 2 size is only a starting value for LoadImage to fill. Its outcome is not checked,
    // so a body that is not an image still returns a texture.
    texture->Construct(2, 2);
    ImageConversion::LoadImage(texture, handler->get_data(), markNonReadable);
    return texture;
}
}
