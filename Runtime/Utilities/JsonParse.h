#pragma once

// Every JSON reader of the project parses through ParseJson: RapidJSON's
// reader fills the document through a handler that refuses objects and
// arrays nested deeper than kJsonMaximumDepth (so its recursion stays
// shallow) and, when asked, a key that one object holds twice.
//
//     rapidjson::Document document;
//     const JsonParseResult parsed = ParseJson(document, text.data(), text.size());
//     if (parsed.Failed())
//         error = DescribeJsonParseFailure(parsed, text.data(), text.size());  // "line 3: ..."
//
// On failure the document is left as it was (null when new). A unit that
// configures RapidJSON (Runtime/Serialization/RapidJsonConfig.h) includes
// that first.

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

inline constexpr int kJsonMaximumDepth = 512;

struct JsonParseRules
{
    bool refuseDuplicateKeys = false;
    // When set, gets the offset of each value (just past its first token) in
    // the order a depth-first walk of the document meets the values: the
    // input of JsonValueLines.
    std::vector<size_t>* valueOffsets = nullptr;
};

struct JsonParseResult
{
    enum class Refusal
    {
        None,
        Syntax,
        TooDeep,
        DuplicateKey
    };
    Refusal refusal = Refusal::None;
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    size_t offset = 0;
    std::string duplicateKey;

    bool Failed() const { return refusal != Refusal::None; }
};

namespace json_parse_detail
{
template<typename Document, typename Stream>
class RulesHandler
{
public:
    using Ch = typename Document::Ch;

    RulesHandler(Document& document, Stream& stream, const JsonParseRules& rules)
        : m_Document(document), m_Stream(stream), m_Rules(rules)
    {
    }

    const JsonParseResult& Refused() const { return m_Refused; }

    bool Null() { return Value() && m_Document.Null(); }
    bool Bool(bool value) { return Value() && m_Document.Bool(value); }
    bool Int(int value) { return Value() && m_Document.Int(value); }
    bool Uint(unsigned value) { return Value() && m_Document.Uint(value); }
    bool Int64(int64_t value) { return Value() && m_Document.Int64(value); }
    bool Uint64(uint64_t value) { return Value() && m_Document.Uint64(value); }
    bool Double(double value) { return Value() && m_Document.Double(value); }
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return Value() && m_Document.RawNumber(text, length, copy);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return Value() && m_Document.String(text, length, copy);
    }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        if (m_Rules.refuseDuplicateKeys && !m_Keys.back().emplace(text, length).second)
        {
            m_Refused.refusal = JsonParseResult::Refusal::DuplicateKey;
            m_Refused.duplicateKey.assign(text, length);
            return Refuse();
        }
        return m_Document.Key(text, length, copy);
    }
    bool StartObject()
    {
        if (!Enter())
            return false;
        if (m_Rules.refuseDuplicateKeys)
            m_Keys.emplace_back();
        return m_Document.StartObject();
    }
    bool EndObject(rapidjson::SizeType count)
    {
        --m_Depth;
        if (m_Rules.refuseDuplicateKeys)
            m_Keys.pop_back();
        return m_Document.EndObject(count);
    }
    bool StartArray() { return Enter() && m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --m_Depth;
        return m_Document.EndArray(count);
    }

private:
    bool Value()
    {
        if (m_Rules.valueOffsets != nullptr)
            m_Rules.valueOffsets->push_back(m_Stream.Tell());
        return true;
    }
    bool Enter()
    {
        if (++m_Depth <= kJsonMaximumDepth)
            return Value();
        m_Refused.refusal = JsonParseResult::Refusal::TooDeep;
        return Refuse();
    }
    bool Refuse()
    {
        m_Refused.offset = m_Stream.Tell();
        return false;
    }

    Document& m_Document;
    Stream& m_Stream;
    const JsonParseRules& m_Rules;
    int m_Depth = 0;
    std::vector<std::unordered_set<std::string>> m_Keys;
    JsonParseResult m_Refused;
};
}

// Parses the stream into the document. `ReaderStackAllocator` is the
// reader's own stack allocator (the document's third template argument).
template<unsigned Flags = rapidjson::kParseDefaultFlags, typename ReaderStackAllocator = rapidjson::CrtAllocator,
         typename Document, typename Stream>
JsonParseResult ParseJsonStream(Document& document, Stream& stream, const JsonParseRules& rules = {})
{
    using Encoding = typename Document::EncodingType;
    json_parse_detail::RulesHandler<Document, Stream> handler(document, stream, rules);
    JsonParseResult result;
    // The document's own handler is wrapped: the generator's argument goes unused.
    const auto generate = [&](Document&) {
        rapidjson::GenericReader<Encoding, Encoding, ReaderStackAllocator> reader;
        const rapidjson::ParseResult parsed = reader.template Parse<Flags>(stream, handler);
        result.code = parsed.Code();
        result.offset = parsed.Offset();
        return !parsed.IsError();
    };
    document.Populate(generate);
    if (handler.Refused().Failed())
        result = handler.Refused();
    else if (result.code != rapidjson::kParseErrorNone)
        result.refusal = JsonParseResult::Refusal::Syntax;
    return result;
}

// Parses `length` bytes of UTF-8 text (a zero byte among them is an error).
template<unsigned Flags = rapidjson::kParseDefaultFlags, typename Document>
JsonParseResult ParseJson(Document& document, const char* text, size_t length, const JsonParseRules& rules = {})
{
    rapidjson::MemoryStream bytes(text, length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    return ParseJsonStream<Flags>(document, stream, rules);
}

// The line (from 1) that holds the byte at `offset` of the text.
inline size_t JsonLineAt(const char* text, size_t length, size_t offset)
{
    size_t line = 1;
    for (size_t i = 0; i < offset && i < length; ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

// "line N: why" for a failed parse of the text.
inline std::string DescribeJsonParseFailure(const JsonParseResult& result, const char* text, size_t length)
{
    std::string why;
    switch (result.refusal)
    {
        case JsonParseResult::Refusal::TooDeep:
            why = "the text nests objects and arrays deeper than " + std::to_string(kJsonMaximumDepth) + " levels";
            break;
        case JsonParseResult::Refusal::DuplicateKey:
            why = "the key \"" + result.duplicateKey + "\" appears twice in one object";
            break;
        default:
            why = std::string("not JSON: ") + rapidjson::GetParseError_En(result.code);
            break;
    }
    // An error past the end (a cut-off text) is on the last line.
    return "line " + std::to_string(JsonLineAt(text, length, result.offset)) + ": " + why;
}

// The lines of a parsed document's values, from the offsets its parse recorded
// (JsonParseRules::valueOffsets); 0 for a value of another document.
template<typename Value>
class JsonValueLines
{
public:
    JsonValueLines(const Value& root, const std::vector<size_t>& offsets, const char* text, size_t length)
    {
        // The walk meets the values in the order of their offsets, so the lines are counted in one pass.
        std::vector<const Value*> pending{&root};
        size_t index = 0, line = 1, counted = 0;
        while (!pending.empty() && index < offsets.size())
        {
            const Value* value = pending.back();
            pending.pop_back();
            for (; counted < offsets[index] && counted < length; ++counted)
                line += text[counted] == '\n' ? 1 : 0;
            m_Lines.emplace(value, line);
            ++index;
            const size_t first = pending.size();
            if (value->IsObject())
                for (const auto& member : value->GetObject())
                    pending.push_back(&member.value);
            else if (value->IsArray())
                for (const Value& element : value->GetArray())
                    pending.push_back(&element);
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
        }
    }

    size_t LineOf(const Value& value) const
    {
        const auto found = m_Lines.find(&value);
        return found != m_Lines.end() ? found->second : 0;
    }

private:
    std::unordered_map<const Value*, size_t> m_Lines;
};
