/*
 * Turns JSON text into managed objects and back, for the dialect D given to the templates. Reading
 * goes from Parse to ParseValue, which takes a kind from NextToken and lets ParseByToken choose
 * the method; objects and arrays recurse the same way, sharing one position. NextToken consumes
 * closing brackets, commas and bare words but leaves other tokens unread, so the chosen method
 * takes the first character itself. Writing goes from Serialize to SerializeValue, which picks a
 * form by the value's class and appends to one shared builder. Both directions count nesting in
 * depth, which bounds the recursion.
 */
#pragma once

// The definitions of the JSON reader's and writer's templates; a file that
// instantiates them for its dialect includes this once.

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/JSON/MiniJson.h"

namespace FenraEngine
{
namespace mini_json_texts
{
// Texts that begin with a colon follow the facade's name, and those that end in a space are
// completed with a number or a word by the caller.
inline constexpr const char* kJsonCutOff = ": the text ends where a value or token must follow, at character ";
inline constexpr const char* kJsonEscapeCutOff = ": the text ends inside a \\u escape.";
inline constexpr const char* kJsonBadEscape = ": a \\u escape needs four hexadecimal digits; character ";
inline constexpr const char* kJsonTooDeep = ": the text nests objects and arrays deeper than ";
inline constexpr const char* kJsonLevels = " levels.";
inline constexpr const char* kJsonObjectBrokenOff = ": an object breaks off (read as null)";
inline constexpr const char* kJsonArrayBrokenOff = ": an array breaks off (read as null)";
inline constexpr const char* kJsonNoColon = ": an object member lacks its \":\" (the object is read as null)";
inline constexpr const char* kJsonColonInArray = ": a \":\" stands where an array value must (the array is read as null)";
inline constexpr const char* kJsonNoValue = ": a value must stand here (read as null)";
inline constexpr const char* kJsonUnknownWord = ": not a JSON word (read as null): ";
inline constexpr const char* kJsonAtCharacter = ", at character ";
inline constexpr const char* kJsonWriteTooDeep =
    "The value nests lists and maps too deeply to be written as JSON (does one hold itself?).";
inline constexpr const char* kJsonNoNumberForm = ": NaN and infinities have no JSON form; written as null.";
}

namespace mini_json_detail
{
inline orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str(), text.size());
}

[[noreturn]] inline void ThrowFormat(const std::string& message)
{
    orrery::ThrowNew<orrery::FormatException>(message.c_str());
}

inline std::string Ascii(orrery::String* word)
{
    std::string text;
    for (int32_t i = 0; i < word->GetLength(); ++i)
    {
        const char16_t c = word->GetChars()[i];
        // Keeps one char per UTF-16 unit, so the length of the word is unchanged.
        text += c < 0x80 ? static_cast<char>(c) : '?';  // never a digit: such a word does not parse
    }
    return text;
}

// The fewest digits that read back to the same value, always with a "." so
// that the reader takes it as floating point again.
template<class F>
inline std::string RoundTripText(F value)
{
    char buffer[64];
    // Without a format argument to_chars picks the shorter of fixed and scientific notation, so
    // both a bare "3" and "1e+20" can arrive here.
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    if (text.find('.') == std::string::npos)
    {
        // The ".0" has to go before an exponent: "3" becomes "3.0", and "1e+20" becomes "1.0e+20".
        // ParseNumber looks for the "." to choose Double, so without it the value would be parsed
        // as an integer.
        const size_t exponent = text.find('e');
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    }
    return text;
}

template<class I>
inline std::string DecimalText(I value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

template<class T>
inline bool Unbox(orrery::Object* value, T& out)
{
    // The class must match exactly; no numeric conversion takes place, and out is left alone on a
    // mismatch. The value must not be null, which SerializeValue rules out first.
    if (value->GetClass() != orrery::ClassOf<T>())
        return false;
    out = *static_cast<T*>(orrery_api_object_value_address(reinterpret_cast<OrreryObject*>(value)));
    return true;
}

// The JSON text of a boxed number of one of the types N; "null" for NaN and the infinities.
template<class... N>
inline bool NumberText(orrery::Object* value, std::string& text)
{
    // The argument only carries the type: each call gets a zero of one type N and overwrites it
    // when the boxed value has that class.
    const auto one = [&]<class T>(T number) {
        if (!Unbox(value, number))
            return false;
        if constexpr (std::is_floating_point_v<T>)
            text = std::isfinite(number) ? RoundTripText(number) : "null";
        else
            text = DecimalText(number);
        return true;
    };
    // The fold stops at the first type that matches; when none does, the result is false and text
    // is untouched.
    return (one(N{}) || ...);
}

inline bool IsInstanceOfGeneric(orrery::Class* klass, const char* name)
{
    // Compares only the name and namespace, so an instance with any type arguments matches.
    return orrery_api_class_is_generic_instance(klass) && std::string(orrery_api_class_name(klass)) == name &&
           std::string(orrery_api_class_namespace(klass)) == "System.Collections.Generic";
}

// Reads a field by its name at its offset from the start of the object. The name must exist in the
// object's class and T must be the field's real type, since neither is checked here; renaming a
// field of the list or dictionary class means changing the callers too.
template<class T>
T FieldOf(orrery::Object* object, const char* name)
{
    OrreryField* field = orrery_api_find_field(object->GetClass(), name);
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + orrery_api_field_offset(field));
}

// Element i of any array, boxed when the elements are values.
inline orrery::Object* ElementAt(orrery::Array* array, int32_t index)
{
    orrery::Class* elementClass = array->GetElementClass();
    // Steps in bytes: element 3 of an array with 4-byte elements lies 12 bytes after the data.
    // Value elements have no object of their own and need a box, while other elements are already
    // references.
    auto* address = static_cast<uint8_t*>(array->GetData()) + static_cast<size_t>(index) * array->GetElementSize();
    if (orrery_api_class_is_value_type(elementClass))
        return orrery::BoxValue(elementClass, address);
    return *reinterpret_cast<orrery::Object**>(address);
}

inline bool IsArray(orrery::Object* value)
{
    // Only the presence of an element class counts, so arrays of values and of references both
    // pass.
    return orrery_api_class_element_class(value->GetClass()) != nullptr;
}
inline bool IsList(orrery::Object* value)
{
    return IsArray(value) || IsInstanceOfGeneric(value->GetClass(), "List`1");
}
inline bool IsMap(orrery::Object* value)
{
    return IsInstanceOfGeneric(value->GetClass(), "Dictionary`2");
}

// One level of nesting while it lives.
struct NestingLevel
{
    // A reference to the parser's own counter, so that each way out of ParseObject or ParseArray,
    // early return or exception, lowers it again.
    int32_t& depth;
    NestingLevel(int32_t& depth_, const char* facadeName) : depth(depth_)
    {
        // Counts first and compares afterwards: level 512 is still accepted and level 513 raises.
        if (++depth > kMaxJsonDepth)
            ThrowFormat(std::string(facadeName) + mini_json_texts::kJsonTooDeep + std::to_string(kMaxJsonDepth) + mini_json_texts::kJsonLevels);
    }
    ~NestingLevel() { --depth; }
};
}

template<const JsonDialect& D>
orrery::Object* JsonParser<D>::Parse(orrery::String* text)
{
    // Each text gets a new parser. Position and depth are not set here, so the parse relies on New
    // giving zeroed fields.
    auto* parser = orrery::New<JsonParser>();
    parser->json = text;
    try
    {
        // Reads one value and stops; whatever follows it in the text is not looked at.
        orrery::Object* value = parser->ParseValue();
        parser->Dispose();
        return value;
    }
    catch (...)
    {
        // Dispose drops the text on the failing path as well, and the exception then goes on to
        // the caller. No reading method may run after it, because AtEnd uses the text.
        parser->Dispose();
        throw;
    }
}

template<const JsonDialect& D>
orrery::Object* JsonParser<D>::ParseValue()
{
    return ParseByToken(NextToken());
}

template<const JsonDialect& D>
orrery::Object* JsonParser<D>::ParseByToken(JsonToken token)
{
    switch (token)
    {
        case JsonToken::String: return ParseString();
        case JsonToken::Number: return ParseNumber();
        case JsonToken::CurlyOpen: return ParseObject();
        case JsonToken::SquaredOpen: return ParseArray();
        case JsonToken::True: return orrery::Box(true);
        case JsonToken::False: return orrery::Box(false);
        case JsonToken::Null:
        case JsonToken::None: return nullptr;  // an unknown word was reported by NextToken
        // Closing brackets, a comma or a colon where a value belongs end up here.
        default: return Malformed(mini_json_texts::kJsonNoValue);
    }
}


template<const JsonDialect& D>
orrery::Object* JsonParser<D>::Malformed(const char* what)
{
    // The position is where the reader stands now, which can be past the token that caused the
    // warning. The null result lets callers report and return in one statement.
    Debug::LogWarning(
        mini_json_detail::Text(std::string(D.facadeName) + what + mini_json_texts::kJsonAtCharacter + std::to_string(position)));
    return nullptr;
}

template<const JsonDialect& D>
orrery::Object* JsonParser<D>::ParseObject()
{
    mini_json_detail::NestingLevel level(depth, D.facadeName);
    auto* table = JsonObject::New();
    // NextToken only peeked at the opening brace; it must be consumed here, or the loop would see
    // it again.
    NextChar();
    for (;;)
    {
        switch (NextToken())
        {
            case JsonToken::None: return Malformed(mini_json_texts::kJsonObjectBrokenOff);
            // Commas are skipped without checking what stands around them, so repeated and
            // trailing ones are accepted.
            case JsonToken::Comma: continue;
            case JsonToken::CurlyClose: return table;
            default:
            {
                orrery::String* name = ParseString();
                // The name must be read before the colon is asked for, as both move the same
                // position. On a missing colon the members read so far are dropped with the table.
                if (NextToken() != JsonToken::Colon)
                    return Malformed(mini_json_texts::kJsonNoColon);
                // NextToken leaves the colon unread, so it is stepped over before the value.
                NextChar();
                table->set_Item(name, ParseValue());
            }
        }
    }
}

template<const JsonDialect& D>
orrery::Object* JsonParser<D>::ParseArray()
{
    mini_json_detail::NestingLevel level(depth, D.facadeName);
    auto* array = JsonArray::New();
    NextChar();
    for (;;)
    {
        const JsonToken token = NextToken();
        switch (token)
        {
            case JsonToken::None: return Malformed(mini_json_texts::kJsonArrayBrokenOff);
            // As in objects, commas carry no meaning of their own: ["a",,"b",] gives two elements.
            case JsonToken::Comma: continue;
            case JsonToken::SquaredClose: return array;
            // Left unread by NextToken: asking again would never end.
            case JsonToken::Colon: return Malformed(mini_json_texts::kJsonColonInArray);
            // Passes on the token already taken instead of calling ParseValue, because a word such
            // as true has been consumed by NextToken and could not be read a second time.
            default: array->Add(ParseByToken(token));
        }
    }
}

template<const JsonDialect& D>
orrery::String* JsonParser<D>::ParseString()
{
    auto* builder = orrery::StringBuilder::New();
    if (!AtEnd())
        NextChar();  // the opening quote
    // A text that ends before the closing quote is no error here: the characters read so far are
    // the string.
    while (!AtEnd())
    {
        const char16_t c = NextChar();
        if (c == u'"')
            break;
        if (c != u'\\')
        {
            builder->Append(c);
            continue;
        }
        if (AtEnd())
            break;
        const char16_t escaped = NextChar();
        switch (escaped)
        {
            case u'"':
            case u'\\':
            case u'/': builder->Append(escaped); break;
            case u'b': builder->Append(u'\b'); break;
            case u'f': builder->Append(u'\f'); break;
            case u'n': builder->Append(u'\n'); break;
            case u'r': builder->Append(u'\r'); break;
            case u't': builder->Append(u'\t'); break;
            case u'u':
            {
                // Builds one UTF-16 unit from four digits: 0041 runs through 0, 0, 4 and 4 * 16 +
                // 1 = 65, the letter A. Four digits never exceed 0xFFFF, so the cast loses
                // nothing. A surrogate pair written as two escapes is joined by appending its
                // halves in turn.
                int32_t unit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    if (AtEnd())
                        mini_json_detail::ThrowFormat(std::string(D.facadeName) + mini_json_texts::kJsonEscapeCutOff);
                    const int digit = orrery::HexDigitValue(NextChar());
                    // NextChar has already moved past the bad digit, hence position - 1 in the
                    // message.
                    if (digit < 0)
                        mini_json_detail::ThrowFormat(std::string(D.facadeName) + mini_json_texts::kJsonBadEscape + std::to_string(position - 1));
                    unit = unit * 16 + digit;
                }
                builder->Append(static_cast<char16_t>(unit));
                break;
            }
            default: break;  // an unknown escape drops both characters
        }
    }
    return builder->ToString();
}

template<const JsonDialect& D>
orrery::Object* JsonParser<D>::ParseNumber()
{
    const std::string word = mini_json_detail::Ascii(NextWord());
    const char* begin = word.data();
    const char* end = begin + word.size();
    // The "." alone decides the type: "12.5" is a Double and "12" an Int64.
    if (word.find('.') != std::string::npos)
    {
        double number = 0.0;
        auto [stop, error] = std::from_chars(begin, end, number, std::chars_format::general);
        // The whole word must be used up, so "1.5x" gives 0 and not 1.5.
        if (error != std::errc() || stop != end)
            number = 0.0;
        return orrery::Box(number);
    }
    int64_t number = 0;
    auto [stop, error] = std::from_chars(begin, end, number);
    // The same rule for integers: "12x" gives 0, and so does 9223372036854775808, which is one
    // more than Int64 can hold.
    if (error != std::errc() || stop != end)
        number = 0;
    return orrery::Box(number);
}

template<const JsonDialect& D>
JsonToken JsonParser<D>::NextToken()
{
    EatWhitespace();
    // With nothing left there is no character to peek at. Callers read None as the end or as an
    // unknown word.
    if (AtEnd())
        return JsonToken::None;
    switch (PeekChar())
    {
        case u'{': return JsonToken::CurlyOpen;
        case u'}': NextChar(); return JsonToken::CurlyClose;
        case u'[': return JsonToken::SquaredOpen;
        case u']': NextChar(); return JsonToken::SquaredClose;
        case u',': NextChar(); return JsonToken::Comma;
        case u'"': return JsonToken::String;
        case u':': return JsonToken::Colon;
        case u'-':
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9': return JsonToken::Number;
        default: break;
    }
    // Anything else is taken as a whole word, which moves the position past it whether or not it
    // is known.
    orrery::String* word = NextWord();
    static const char16_t kTrue[] = u"true", kFalse[] = u"false", kNull[] = u"null";
    auto is = [word](const char16_t* literal, int32_t length) {
        // The length is compared first, so the comparison never reads past a shorter word. Letter
        // case counts: "True" is not true.
        return word->GetLength() == length && std::char_traits<char16_t>::compare(word->GetChars(), literal, length) == 0;
    };
    if (is(kTrue, 4))
        return JsonToken::True;
    if (is(kFalse, 5))
        return JsonToken::False;
    if (is(kNull, 4))
        return JsonToken::Null;
    // The position is already behind the word; subtracting its length reports where it began.
    Debug::LogWarning(mini_json_detail::Text(std::string(D.facadeName) + mini_json_texts::kJsonUnknownWord + word->ToUtf8() +
                                        mini_json_texts::kJsonAtCharacter + std::to_string(position - word->GetLength())));
    return JsonToken::None;
}

template<const JsonDialect& D>
orrery::String* JsonParser<D>::NextWord()
{
    const int32_t start = position;
    // Stops in front of the breaking character, which stays for the next token. AtEnd must be
    // tested first because PeekChar checks no bounds.
    while (!AtEnd() && !D.isWordBreak(PeekChar()))
        ++position;
    return orrery::String::NewUtf16(json->GetChars() + start, position - start);
}

template<const JsonDialect& D>
void JsonParser<D>::EatWhitespace()
{
    for (;;)
    {
        // Tested on entry only: in a dialect with endOfTextRaises a reader already at the end
        // raises, while white space that runs up to the end returns normally and NextToken then
        // gives None.
        if (AtEnd() && D.endOfTextRaises)
            mini_json_detail::ThrowFormat(std::string(D.facadeName) + mini_json_texts::kJsonCutOff + std::to_string(position));
        if (AtEnd() || !D.isWhitespace(PeekChar()))
            return;
        ++position;
        if (AtEnd())
            return;
    }
}

template<const JsonDialect& D>
char16_t JsonParser<D>::PeekChar()
{
    // The caller must have ruled out the end of the text; the same holds for NextChar.
    return json->GetChars()[position];
}

template<const JsonDialect& D>
char16_t JsonParser<D>::NextChar()
{
    return json->GetChars()[position++];
}

template<const JsonDialect& D>
orrery::String* JsonSerializer<D>::Serialize(orrery::Object* value)
{
    // A new serializer for each call starts its own depth count, so a write that raised midway
    // leaves nothing behind for the next one.
    auto* serializer = orrery::New<JsonSerializer>();
    serializer->builder = orrery::StringBuilder::New();
    serializer->SerializeValue(value);
    return serializer->builder->ToString();
}

template<const JsonDialect& D>
void JsonSerializer<D>::SerializeValue(orrery::Object* value)
{
    bool flag = false;
    char16_t character = 0;
    // Null has to be handled first, since the tests below ask the value for its class. Booleans
    // and characters need their own branches because SerializeOther knows only numbers and would
    // write the rest by their text.
    if (value == nullptr)
        builder->AppendAscii("null");
    else if (value->GetClass() == orrery::ClassOf<orrery::String>())
        SerializeString(static_cast<orrery::String*>(value));
    else if (mini_json_detail::Unbox(value, flag))
        builder->AppendAscii(flag ? "true" : "false");
    else if (mini_json_detail::IsList(value))
        SerializeArray(value);
    else if (mini_json_detail::IsMap(value))
        SerializeObject(value);
    else if (mini_json_detail::Unbox(value, character))
        SerializeString(orrery::String::NewUtf16(&character, 1));
    else
        SerializeOther(value);
}

template<const JsonDialect& D>
void JsonSerializer<D>::SerializeObject(orrery::Object* map)
{
    // A map that contains itself would recurse without end; the limit turns that into an
    // ArgumentException.
    if (++depth > kMaxJsonDepth)
        orrery::Throw(orrery::MakeArgumentException(mini_json_texts::kJsonWriteTooDeep, "obj"));
    // The key and value types are not known here, so the entries are read straight from the
    // dictionary's storage instead of through a typed interface.
    auto* hashes = mini_json_detail::FieldOf<orrery::ArrayOf<int32_t>*>(map, "m_Hashes");
    auto* keys = mini_json_detail::FieldOf<orrery::Array*>(map, "m_Keys");
    auto* values = mini_json_detail::FieldOf<orrery::Array*>(map, "m_Values");
    const int32_t count = mini_json_detail::FieldOf<int32_t>(map, "m_Count");
    builder->Append(u'{');
    // A flag rather than entry > 0, because the leading entries may be removed ones: the first
    // member written must have no comma whatever its index.
    bool first = true;
    for (int32_t entry = 0; entry < count; ++entry)
    {
        if (hashes->Data()[entry] < 0)
            continue;  // a removed entry
        if (!first)
            builder->Append(u',');
        first = false;
        orrery::Object* key = mini_json_detail::ElementAt(keys, entry);
        // A null key is written as the empty name; other keys use their ToString text.
        SerializeString(key != nullptr ? key->ToString() : orrery::String::New(""));
        builder->Append(u':');
        SerializeValue(mini_json_detail::ElementAt(values, entry));
    }
    builder->Append(u'}');
    --depth;
}

template<const JsonDialect& D>
void JsonSerializer<D>::SerializeArray(orrery::Object* list)
{
    if (++depth > kMaxJsonDepth)
        orrery::Throw(orrery::MakeArgumentException(mini_json_texts::kJsonWriteTooDeep, "obj"));
    const bool isArray = mini_json_detail::IsArray(list);
    auto* items = isArray ? static_cast<orrery::Array*>(list) : mini_json_detail::FieldOf<orrery::Array*>(list, "m_Items");
    // For a list the bound is its own size and not the length of its item array, which may have
    // room to spare.
    const int32_t count = isArray ? items->GetLength() : mini_json_detail::FieldOf<int32_t>(list, "m_Size");
    builder->Append(u'[');
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            builder->Append(u',');
        SerializeValue(mini_json_detail::ElementAt(items, i));
    }
    builder->Append(u']');
    --depth;
}

template<const JsonDialect& D>
void JsonSerializer<D>::SerializeString(orrery::String* text)
{
    static const char kLower[] = "0123456789abcdef", kUpper[] = "0123456789ABCDEF";
    const char* digits = D.upperCaseHex ? kUpper : kLower;
    builder->Append(u'"');
    for (int32_t i = 0; i < text->GetLength(); ++i)
    {
        const char16_t c = text->GetChars()[i];
        switch (c)
        {
            case u'"': builder->AppendAscii("\\\""); break;
            case u'\\': builder->AppendAscii("\\\\"); break;
            case u'\b': builder->AppendAscii("\\b"); break;
            case u'\f': builder->AppendAscii("\\f"); break;
            case u'\n': builder->AppendAscii("\\n"); break;
            case u'\r': builder->AppendAscii("\\r"); break;
            case u'\t': builder->AppendAscii("\\t"); break;
            default:
                // Only printable ASCII is written as it stands. Other units become four-digit
                // escapes, taken from the high digit down: 0xE9 gives 0, 0, e, 9 in lower case.
                // Characters outside the basic plane come out as two escapes, one per surrogate.
                if (c >= 32 && c <= 126)
                    builder->Append(c);
                else
                {
                    const char escape[] = {'\\', 'u', digits[(c >> 12) & 0xF], digits[(c >> 8) & 0xF],
                                           digits[(c >> 4) & 0xF], digits[c & 0xF], '\0'};
                    builder->AppendAscii(escape);
                }
        }
    }
    builder->Append(u'"');
}

template<const JsonDialect& D>
void JsonSerializer<D>::SerializeOther(orrery::Object* value)
{
    std::string number;
    // Types outside this list, such as scripts' own classes, are written as a quoted string of
    // their text.
    if (!mini_json_detail::NumberText<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double>(value, number))
    {
        SerializeString(value->ToString());
        return;
    }
    // A finite number never has this text, so it marks NaN and the infinities.
    if (number == "null")
        Debug::LogWarning(mini_json_detail::Text(std::string(D.facadeName) + mini_json_texts::kJsonNoNumberForm));
    builder->AppendAscii(number.c_str());
}

}
