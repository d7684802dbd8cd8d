#pragma once

// A small JSON reader and writer over the managed object model, of which
// scripts carry facades of their own. Reading gives
// a Dictionary<string, object> per object (members in the order read, a
// repeated name replacing the earlier value in place), a List<object> per
// array, strings, Int64 for numbers without a ".", Double for numbers with
// one, booleans and null. Writing takes null, strings, booleans, arrays and
// lists, dictionaries (keys by their text), characters, the integer and
// floating-point numbers, and any other object as the string of its text.
//
// Facades of one format differ in the white space they skip, in what ends a
// bare word, in the letter case of "\u" escapes and in whether a text that
// ends where a token must follow raises (JsonDialect below).
//
// Failures: a structure that breaks off yields null for the object or array
// it breaks (a warning is logged); a text cut off where a token must follow,
// a bad "\u" escape and nesting deeper than kMaxJsonDepth raise a
// FormatException; numbers that do not parse are 0. A floating-point number
// is written with a "." (and the fewest digits that read back to the same
// value) so that it reads back as one; NaN and the infinities have no JSON
// form and are written as null, with a warning.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"
#include "Platform/Orrery/Registration.h"

namespace FenraEngine
{
inline constexpr int32_t kMaxJsonDepth = 512;

using JsonObject = orrery::Dictionary<orrery::String*, orrery::Object*>;
using JsonArray = orrery::List<orrery::Object*>;

// Token kinds of the parser.
enum class JsonToken : int32_t
{
    None = 0,
    CurlyOpen = 1,
    CurlyClose = 2,
    SquaredOpen = 3,
    SquaredClose = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

struct JsonDialect
{
    const char* facadeName;
    bool (*isWhitespace)(char16_t);
    bool (*isWordBreak)(char16_t);
    bool upperCaseHex;
    // A text that ends where a value or token must follow raises a FormatException; otherwise it reads as
    // nothing more (the structure it cuts off is null).
    bool endOfTextRaises;
};

// Spaces, tabs and line ends.
bool IsJsonLineWhitespace(char16_t c);
// Every Unicode white space (as the class library's char.IsWhiteSpace).
bool IsJsonUnicodeWhitespace(char16_t c);
// The characters that stand for themselves in JSON and end a bare word.
bool IsJsonStructural(char16_t c);

// Reads one value from the text, character by character.
template<const JsonDialect& D>
class JsonParser : public orrery::Object
{
public:
    orrery::String* json;
    int32_t position;
    int32_t depth;

    // The value of the first JSON value of the text; the reader is disposed also when the parse fails.
    static orrery::Object* Parse(orrery::String* text);
    orrery::Object* ParseValue();
    orrery::Object* ParseByToken(JsonToken token);
    orrery::Object* ParseObject();
    orrery::Object* ParseArray();
    orrery::String* ParseString();
    orrery::Object* ParseNumber();
    JsonToken NextToken();
    orrery::String* NextWord();
    // FormatException when the text ends where a character must follow.
    void EatWhitespace();
    char16_t PeekChar();
    char16_t NextChar();
    void Dispose() { json = nullptr; }

private:
    bool AtEnd() const { return position >= json->GetLength(); }
    // Null, with a warning naming what broke off and where.
    orrery::Object* Malformed(const char* what);
};

// Appends the compact text of a value to a builder.
template<const JsonDialect& D>
class JsonSerializer : public orrery::Object
{
public:
    orrery::StringBuilder* builder;
    int32_t depth;

    static orrery::String* Serialize(orrery::Object* value);
    void SerializeValue(orrery::Object* value);
    void SerializeObject(orrery::Object* map);
    void SerializeArray(orrery::Object* list);
    void SerializeString(orrery::String* text);
    void SerializeOther(orrery::Object* value);
};

template<const JsonDialect& D>
class JsonFacade : public orrery::Object
{
public:
    // Null for a null text.
    static orrery::Object* Deserialize(orrery::String* json)
    {
        return json == nullptr ? nullptr : JsonParser<D>::Parse(json);
    }
    static orrery::String* Serialize(orrery::Object* value) { return JsonSerializer<D>::Serialize(value); }
};

// The template definitions are in MiniJsonDefinitions.h, included where a
// dialect's classes are instantiated.

// The registration tables of one facade and its two classes.
template<const JsonDialect& D>
struct JsonClasses
{
    using Parser = JsonParser<D>;
    using Serializer = JsonSerializer<D>;
    using Facade = JsonFacade<D>;
    static constexpr uint32_t kPrivate = orrery::kMethodPrivate;
    static constexpr orrery::FieldDefinition kParserFields[] = {
        ORRERY_FIELD(Parser, json, orrery::kFieldPrivate), ORRERY_FIELD(Parser, position, orrery::kFieldPrivate),
        ORRERY_FIELD(Parser, depth, orrery::kFieldPrivate)};
    static constexpr orrery::MethodDefinition kParserMethods[] = {
        ORRERY_METHOD(Parser, Parse),       ORRERY_METHOD(Parser, ParseValue, kPrivate),
        ORRERY_METHOD(Parser, ParseByToken, kPrivate), ORRERY_METHOD(Parser, ParseObject, kPrivate),
        ORRERY_METHOD(Parser, ParseArray, kPrivate),   ORRERY_METHOD(Parser, ParseString, kPrivate),
        ORRERY_METHOD(Parser, ParseNumber, kPrivate),  ORRERY_METHOD(Parser, NextToken, kPrivate),
        ORRERY_METHOD(Parser, NextWord, kPrivate),     ORRERY_METHOD(Parser, EatWhitespace, kPrivate),
        ORRERY_METHOD(Parser, PeekChar, kPrivate),     ORRERY_METHOD(Parser, NextChar, kPrivate),
        ORRERY_METHOD(Parser, Dispose)};
    static constexpr orrery::FieldDefinition kSerializerFields[] = {
        ORRERY_FIELD(Serializer, builder, orrery::kFieldPrivate), ORRERY_FIELD(Serializer, depth, orrery::kFieldPrivate)};
    static constexpr orrery::MethodDefinition kSerializerMethods[] = {
        ORRERY_METHOD(Serializer, Serialize),
        ORRERY_METHOD(Serializer, SerializeValue, kPrivate),  ORRERY_METHOD(Serializer, SerializeObject, kPrivate),
        ORRERY_METHOD(Serializer, SerializeArray, kPrivate),  ORRERY_METHOD(Serializer, SerializeString, kPrivate),
        ORRERY_METHOD(Serializer, SerializeOther, kPrivate)};
    static constexpr orrery::MethodDefinition kFacadeMethods[] = {ORRERY_METHOD(Facade, Deserialize),
                                                                  ORRERY_METHOD(Facade, Serialize)};
    static constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
    static constexpr uint32_t kNestedClass = orrery::kTypeSealed;
};
}
