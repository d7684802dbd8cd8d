#pragma once

// FenraEngine.WebDownload: a download that starts at construction (a GET,
// or a POST of a form), can be waited on in a coroutine, and reports its
// bytes, a texture or an error text. Module "FenraEngine.FenraWebRequestWWWModule".

#include <cstdint>

#include "Runtime/Export/Core/YieldInstructions.h"

namespace FenraEngine
{
class Texture2D;
class WebForm;
namespace Networking
{
class FenraWebRequest;
}

class WebDownload : public ConditionalYieldInstruction
{
public:
    void Construct(orrery::String* url);
    void Construct(orrery::String* url, WebForm* form);

    // Empty unless the request finished without a network error and has a download handler.
    orrery::ArrayOf<uint8_t>* get_bytes();
    // None while pending or after success below 400; the code and its reason phrase for an HTTP error.
    orrery::String* get_error();
    bool get_isDone();
    orrery::String* get_url();
    Texture2D* get_texture();
    bool get_keepWaiting();
    bool get_stillWaiting() override { return get_keepWaiting(); }
    void Dispose();

    // The standard phrase of an HTTP status code, "" for others.
    static const char* ReasonPhrase(int64_t code);

    Networking::FenraWebRequest* _fenraWebRequest;

private:
    bool WaitUntilDoneIfPossible();
    Texture2D* CreateTextureFromDownloadedData(bool markNonReadable);
};
}
