/*
 * Collects text fields and turns them into a URL-encoded request body, and holds the encoder and
 * decoder that work on it. Construct must run before AddField, because it creates the lists that
 * AddField appends to. Each field takes one slot at the same index in four parallel lists, and
 * get_data walks those slots in insertion order. The encoder and decoder work byte by byte on
 * std::string, with thin wrappers that convert to and from engine arrays and strings.
 */
#include "Runtime/Export/WebRequest/WebForm.h"

#include <cstring>

#include "Runtime/Export/Core/Random.h"

namespace FenraEngine
{
namespace
{
constexpr char kLowerHexDigits[] = "0123456789abcdef";
constexpr char kUrlEscapeChar = '%';
constexpr char kUrlSpace = '+';
// What the encoder writes for a space.
constexpr const char* kUrlSpaceText = "+";
// Bytes from 32 to 126 that the encoder always escapes.
constexpr const char* kUrlForbiddenBytes = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
constexpr const char* kFieldContentTypePrefix = "text/plain; charset=\"";
constexpr const char* kFieldContentTypeSuffix = "\"";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// Accepts both letter cases, although the encoder writes only lower case. The result is 0 to 15,
// or -1 for a character that is not a hex digit.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Copies the text into a new engine array; empty text gives an array of length zero, not null.
orrery::ArrayOf<uint8_t>* BytesOf(const std::string& text)
{
    auto* bytes = orrery::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    if (!text.empty())
        std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// Null is treated as no bytes. The length is passed explicitly, so zero bytes inside the array
// survive.
std::string TextOf(orrery::ArrayOf<uint8_t>* bytes)
{
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->GetLength())) : "";
}
}

void WebForm::Construct()
{
    formData = orrery::List<orrery::ArrayOf<uint8_t>*>::New();
    fieldNames = orrery::List<orrery::String*>::New();
    fileNames = orrery::List<orrery::String*>::New();
    types = orrery::List<orrery::String*>::New();
    boundary = orrery::ArrayOf<uint8_t>::New(kBoundaryLength);
    for (int32_t i = 0; i < kBoundaryLength; ++i)
    {
        // The draw maps onto letters and digits: 48 to 57 stay as '0' to '9', 58 to 83 gain 7 and
        // become 'A' to 'Z', and 84 to 109 gain 13 and become 'a' to 'z'. For example, 83 becomes
        // 90 ('Z') and 84 becomes 97 ('a').
        int32_t value = Random::Range(48, 110);
        if (value > 57)
            value = value + 7 <= 90 ? value + 7 : value + 13;
        boundary->Data()[i] = static_cast<uint8_t>(value);
    }
    containsFiles = false;
}

void WebForm::AddField(orrery::String* fieldName, orrery::String* value)
{
    // All four lists must grow together, because get_data uses one index for names and values. A
    // text field has no file name, so null is stored to keep the positions aligned.
    fieldNames->Add(fieldName);
    fileNames->Add(nullptr);
    // A null value is stored as zero bytes, so the field still appears in the body as "name=".
    formData->Add(BytesOf(value != nullptr ? value->ToUtf8() : ""));
    types->Add(orrery::String::New((std::string(kFieldContentTypePrefix) + "utf-8" + kFieldContentTypeSuffix).c_str()));
}

orrery::Dictionary<orrery::String*, orrery::String*>* WebForm::get_headers()
{
    auto* headers = orrery::Dictionary<orrery::String*, orrery::String*>::New();
    headers->set_Item(orrery::String::New("Content-Type"), orrery::String::New(kFormContentType));
    return headers;
}

// Fields "a" = "1 2" and "b" = null give "a=1+2&b=". Repeated names are kept as separate pairs, in
// the order they were added.
orrery::ArrayOf<uint8_t>* WebForm::get_data()
{
    std::string body;
    for (int32_t i = 0; i < fieldNames->get_Count(); ++i)
    {
        if (i != 0)
            body += '&';
        orrery::String* name = fieldNames->get_Item(i);
        body += WebTranscoder::URLEncodeText(name != nullptr ? name->ToUtf8() : "");
        body += '=';
        body += WebTranscoder::URLEncodeText(TextOf(formData->get_Item(i)));
    }
    return BytesOf(body);
}

// "a b&c" becomes "a+b%26c". Bytes outside 32 to 126 are escaped singly, so a two-byte UTF-8
// character turns into two escapes.
std::string WebTranscoder::URLEncodeText(const std::string& bytes)
{
    std::string encoded;
    for (unsigned char byte : bytes)
    {
        if (byte == ' ')
            encoded += kUrlSpaceText;
        else if (byte >= 32 && byte <= 126 && std::strchr(kUrlForbiddenBytes, byte) == nullptr)
            encoded += static_cast<char>(byte);
        else
        {
            encoded += kUrlEscapeChar;
            encoded += kLowerHexDigits[byte >> 4];
            encoded += kLowerHexDigits[byte & 15];
        }
    }
    return encoded;
}

// "%41" gives 4 * 16 + 1 = 65, which is 'A'. Two characters that are not both hex digits give one
// '?' and are consumed, while a '%' with fewer than two characters after it is copied unchanged.
std::string WebTranscoder::URLDecodeText(const std::string& bytes)
{
    std::string decoded;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char byte = bytes[i];
        if (byte == kUrlSpace)
            decoded += ' ';
        else if (byte == kUrlEscapeChar && i + 2 < bytes.size())
        {
            const int high = HexDigitValue(bytes[i + 1]);
            const int low = HexDigitValue(bytes[i + 2]);
            decoded += high >= 0 && low >= 0 ? static_cast<char>(high * 16 + low) : '?';
            // Skips the two digits just read; the loop's own increment then steps past the '%'.
            i += 2;
        }
        else
            decoded += byte;
    }
    return decoded;
}

orrery::ArrayOf<uint8_t>* WebTranscoder::URLEncode(orrery::ArrayOf<uint8_t>* toEncode)
{
    return BytesOf(URLEncodeText(TextOf(toEncode)));
}

orrery::ArrayOf<uint8_t>* WebTranscoder::URLDecode(orrery::ArrayOf<uint8_t>* toDecode)
{
    return BytesOf(URLDecodeText(TextOf(toDecode)));
}

orrery::String* WebTranscoder::URLDecode(orrery::String* toDecode)
{
    const std::string decoded = URLDecodeText(toDecode != nullptr ? toDecode->ToUtf8() : "");
    // The size is passed because "%00" decodes to a zero byte, which would otherwise end the text
    // early.
    return orrery::String::New(decoded.c_str(), decoded.size());
}
}
