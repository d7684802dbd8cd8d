#pragma once

// FenraEngine.WebForm: named text fields that become a URL-encoded request
// body with its content type; FenraEngine.WebTranscoder: the URL encoding
// and decoding of bytes.

#include <cstdint>
#include <string>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class WebForm : public orrery::Object
{
public:
    static constexpr int32_t kBoundaryLength = 40;

    // Empty field lists and a new random boundary.
    void Construct();
    // The value encoded as UTF-8.
    void AddField(orrery::String* fieldName, orrery::String* value);
    // One entry, "Content-Type": the media type of URL-encoded form data.
    orrery::Dictionary<orrery::String*, orrery::String*>* get_headers();
    // "name=value" pairs joined by "&", names and values URL-encoded; empty without fields.
    orrery::ArrayOf<uint8_t>* get_data();

    orrery::List<orrery::ArrayOf<uint8_t>*>* formData;
    orrery::List<orrery::String*>* fieldNames;
    orrery::List<orrery::String*>* fileNames;
    orrery::List<orrery::String*>* types;
    orrery::ArrayOf<uint8_t>* boundary;
    bool containsFiles;
};

class WebTranscoder : public orrery::Object
{
public:
    static orrery::ArrayOf<uint8_t>* URLEncode(orrery::ArrayOf<uint8_t>* toEncode);
    static orrery::ArrayOf<uint8_t>* URLDecode(orrery::ArrayOf<uint8_t>* toDecode);
    // The text's UTF-8 bytes decoded, read back as UTF-8.
    static orrery::String* URLDecode(orrery::String* toDecode);

    // The byte forms on engine text.
    static std::string URLEncodeText(const std::string& bytes);
    static std::string URLDecodeText(const std::string& bytes);
};
}
