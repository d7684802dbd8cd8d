/*
 * Checks JSON writing against exact text, and JSON reading against values that were preset to
 * something else, so that a converted value can be told from one left alone. Write and Read wrap a
 * single named member in a root object, and small record types describe their members through one
 * templated Transfer that can serve both directions. The later tests go through
 * CreateJsonReadTransfer, which answers unusable text with a null result and an error string; a
 * transfer it does return is given back through DestroyJsonReadTransfer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Serialization/JsonTransfer.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Tests/Support/LogCapture.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace
{
// A record with one integer and one float. The member names are given once, in Transfer, and hold
// for writing as well as reading.
struct Pair
{
    int32_t a = 0;
    float b = 0.0f;
    static const char* GetTypeString() { return "Pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// Makes the value the one member of a fresh root object, so an int32_t of 5 named v comes out as
// {"v":5}. The flags apply to that member.
template<typename T>
std::string Write(T& value, const char* name, bool pretty = false, uint32_t metaFlags = 0)
{
    JsonWriteTransfer transfer(0);
    transfer.Transfer(value, name, metaFlags);
    core::string text;
    transfer.OutputToString(text, pretty);
    return text.c_str();
}

// Reads the member "v" of the text into value; answers whether it was read.
template<typename T>
bool Read(const char* text, T& value, uint32_t metaFlags = 0)
{
    // The transfer takes a mutable buffer, so it gets a copy. The copy is declared first and
    // therefore outlives the transfer.
    std::string copy(text);
    JsonReadTransfer transfer(copy.data(), 0, kMemDefault, false);
    EXPECT_FALSE(transfer.HasParseError()) << text;
    transfer.Transfer(value, "v", metaFlags);
    return transfer.DidReadLastField();
}

TEST(JsonTransferTest, OutputIsCompactOrIndentedByFourSpaces)
{
    JsonWriteTransfer transfer(0);
    int32_t a = 5;
    float b = 0.5f;
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
    core::string compact;
    core::string pretty;
    transfer.OutputToString(compact, false);
    transfer.OutputToString(pretty, true);
    EXPECT_EQ(std::string(compact.c_str()), "{\"a\":5,\"b\":0.5}");
    EXPECT_EQ(std::string(pretty.c_str()), "{\n    \"a\": 5,\n    \"b\": 0.5\n}");

    JsonWriteTransfer nested(0);
    Pair pair{1, 2.0f};
    // An array without elements prints as [] on one line even in indented output, while the pair
    // before it is spread over several lines.
    dynamic_array<int32_t> empty(kMemTest);
    nested.Transfer(pair, "p");
    nested.Transfer(empty, "e");
    core::string text;
    nested.OutputToString(text, true);
    EXPECT_EQ(std::string(text.c_str()), "{\n    \"p\": {\n        \"a\": 1,\n        \"b\": 2.0\n    },\n    \"e\": []\n}");
}

// Transfers no members, which covers an object that has nothing between its braces.
struct Empty
{
    static const char* GetTypeString() { return "Empty"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
};

// Brings together the shapes that indentation has to tell apart: text, an object without members,
// an array of objects, an array of arrays and a map.
struct Nested
{
    // Brackets, commas, colons, quotes and backslashes inside a string must not be taken for
    // structure. Indenting by characters alone would break lines in the middle of this text.
    core::string text{"{[\"a\\\\b\": 1, 2]}\t"};
    Empty empty;
    dynamic_array<Pair> pairs{kMemTest};
    dynamic_array<dynamic_array<int32_t>> grid{kMemTest};
    SerializedMap<int32_t, core::string> map;
    static const char* GetTypeString() { return "Nested"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(text, "text");
        transfer.Transfer(empty, "empty");
        transfer.Transfer(pairs, "pairs");
        transfer.Transfer(grid, "grid");
        transfer.Transfer(map, "map");
    }
};

// A record whose value is a scalar: a member added to it after that cannot be printed.
struct ScalarRecord
{
    int32_t value = 3;
    int32_t member = 4;
    static const char* GetTypeString() { return "ScalarRecord"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Comes before the member on purpose of the test: it makes the record's node a plain
        // number, which has no place for a named member. The member is then reported and left out,
        // giving {"s":3}.
        transfer.TransferBasicData(value);
        transfer.Transfer(member, "member");
    }
};

TEST(JsonTransferTest, IndentedTextIsThePrettyWritersOfTheCompactText)
{
    Nested nested;
    nested.pairs.push_back(Pair{1, 2.0f});
    nested.pairs.push_back(Pair{3, 4.0f});
    // Three rows, of which the middle one stays empty, so [] stands between two filled arrays.
    nested.grid.resize_fill(3, dynamic_array<int32_t>(kMemTest));
    nested.grid[0].push_back(7);
    nested.grid[2].push_back(8);
    nested.grid[2].push_back(9);
    // A map is written as an array of objects with first and second, so this entry becomes
    // {"first":5,"second":"five"}.
    nested.map.entries.push_back({5, core::string("five")});
    JsonWriteTransfer transfer(0);
    transfer.Transfer(nested, "nested");
    // The same record with its collections unfilled, so empty arrays are also compared one level
    // inside an object.
    Nested none;
    transfer.Transfer(none, "none");
    core::string compact;
    core::string pretty;
    transfer.OutputToString(compact, false);
    transfer.OutputToString(pretty, true);

    rapidjson::Document document;
    std::string copy(compact.c_str());
    ASSERT_FALSE(document.Parse(copy.c_str()).HasParseError()) << copy;
    // rapidjson's own writer is the reference: the compact text is parsed again and printed with
    // four spaces, and the transfer's indented text has to match it exactly.
    rapidjson::StringBuffer expected;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(expected);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    EXPECT_EQ(std::string(pretty.c_str()), expected.GetString());
    EXPECT_NE(copy.find("\"grid\":[[7],[],[8,9]],\"map\":[{\"first\":5,\"second\":\"five\"}]"), std::string::npos) << copy;

    LogCapture unexpected("Unexpected node type.");
    ScalarRecord record;
    EXPECT_EQ(Write(record, "s"), "{\"s\":3}");
    EXPECT_EQ(unexpected.GetEntries().size(), 1u);
}

TEST(JsonTransferTest, NumbersAndStringsPrintExactly)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // A whole number keeps its fraction, as in 100.0, and very large or small ones use a short
    // exponent. Negative zero loses its sign. NaN and the infinities are printed as bare words,
    // which standard JSON does not have, so other parsers may refuse them.
    const Case doubles[] = {
        {100.0, "{\"v\":100.0}"},   {1e21, "{\"v\":1e21}"},         {1.5e-7, "{\"v\":1.5e-7}"},
        {-0.0, "{\"v\":0.0}"},       {0.0, "{\"v\":0.0}"},           {std::nan(""), "{\"v\":NaN}"},
        {INFINITY, "{\"v\":Infinity}"}, {-INFINITY, "{\"v\":-Infinity}"},
    };
    for (const Case& c : doubles)
    {
        double value = c.value;
        EXPECT_EQ(Write(value, "v"), c.text);
    }
    float tenth = 0.1f;
    // A float is widened to double before it is printed, so 0.1f shows its rounding error instead
    // of a plain 0.1.
    EXPECT_EQ(Write(tenth, "v"), "{\"v\":0.10000000149011612}");
    core::string text("a\x01\"\\\xc3\xa9");
    EXPECT_EQ(Write(text, "v"), "{\"v\":\"a\\u0001\\\"\\\\\xc3\xa9\"}");
    uint8_t flag = 1;
    EXPECT_EQ(Write(flag, "v", false, kJsonBooleanMetaFlag), "{\"v\":true}");
    // The hexadecimal form starts with the lowest byte: 0x0102030405060708 is printed as 08 first
    // and 01 last, inside quotes.
    int64_t wide = 0x0102030405060708ll;
    EXPECT_EQ(Write(wide, "v", false, kJsonHexadecimalInt64MetaFlag), "{\"v\":\"0807060504030201\"}");
    // Arrays print their numbers alike, and take the same flags.
    dynamic_array<uint8_t> flags(kMemTest);
    flags.push_back(1);
    flags.push_back(0);
    EXPECT_EQ(Write(flags, "v", false, kJsonBooleanMetaFlag), "{\"v\":[true,false]}");
    EXPECT_EQ(Write(flags, "v"), "{\"v\":[1,0]}");
    dynamic_array<int64_t> wides(kMemTest);
    wides.push_back(wide);
    EXPECT_EQ(Write(wides, "v", false, kJsonHexadecimalInt64MetaFlag), "{\"v\":[\"0807060504030201\"]}");
    dynamic_array<float> floats(kMemTest);
    for (float value : {0.5f, -0.0f, 1.0f, std::numeric_limits<float>::infinity()})
        floats.push_back(value);
    EXPECT_EQ(Write(floats, "v"), "{\"v\":[0.5,0.0,1.0,Infinity]}");
    // The values run from 0 down to -599, so their printed lengths vary between one and four
    // characters, and a comma may stand only between two of them.
    dynamic_array<int32_t> many(kMemTest);
    std::string manyText = "{\"v\":[";
    for (int32_t i = 0; i < 600; ++i)
    {
        many.push_back(-i);
        manyText += (i == 0 ? "" : ",") + std::to_string(-i);
    }
    EXPECT_EQ(Write(many, "v"), manyText + "]}");
    int64_t read = 0;
    // Reading needs the same flag as writing, because these digits could also pass for a decimal
    // number.
    EXPECT_TRUE(Read("{\"v\":\"0807060504030201\"}", read, kJsonHexadecimalInt64MetaFlag));
    EXPECT_EQ(read, wide);

    float nan = 0.0f;
    EXPECT_TRUE(Read("{\"v\":NaN}", nan));
    EXPECT_TRUE(std::isnan(nan));
    // Both the short and the long spelling are read, while the writer above uses the long one.
    for (const char* infinite : {"{\"v\":Inf}", "{\"v\":-Infinity}"})
    {
        float value = 0.0f;
        EXPECT_TRUE(Read(infinite, value));
        EXPECT_TRUE(std::isinf(value)) << infinite;
    }
}

TEST(JsonTransferTest, ScalarsConvertFromEveryKind)
{
    struct IntCase
    {
        const char* text;
        int32_t expected;
    };
    // 3.9 is cut to 3, but -3.9 gives 0 although the whole number -7 is kept. Text is read up to
    // the first character that is not a digit, so 12abc gives 12, and true gives 0. 3000000000
    // wraps around: minus 4294967296 it is -1294967296.
    const IntCase ints[] = {{"{\"v\":3.9}", 3},          {"{\"v\":-3.9}", 0},
                            {"{\"v\":\"12abc\"}", 12},   {"{\"v\":true}", 0},
                            {"{\"v\":3000000000}", -1294967296}, {"{\"v\":-7}", -7}};
    for (const IntCase& c : ints)
    {
        // Starts at 99, so an expected 0 must have been stored by the read.
        int32_t value = 99;
        Read(c.text, value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // Both numbers lie just outside 0 to 65535 and give 0. Wrapping would have turned -1 into
    // 65535, so this type does not follow the int32_t case above.
    for (const char* text : {"{\"v\":-1}", "{\"v\":65536}"})
    {
        uint16_t value = 5;
        Read(text, value);
        EXPECT_EQ(value, 0) << text;
    }
    uint8_t byte = 9;
    Read("{\"v\":true}", byte);
    EXPECT_EQ(byte, 0);
    // The flag decides what true means for a byte: it gave 0 without the flag, and with it both
    // true and 1 give 1.
    for (const char* text : {"{\"v\":true}", "{\"v\":1}"})
    {
        uint8_t boolean = 0;
        Read(text, boolean, kJsonBooleanMetaFlag);
        EXPECT_EQ(boolean, 1) << text;
    }
    struct FloatCase
    {
        const char* text;
        float expected;
    };
    // A number in quotes is converted too, but its exponent is not: 1e3 stops at the e and gives
    // 1, not 1000.
    for (const FloatCase& c : {FloatCase{"{\"v\":\"1.5\"}", 1.5f}, FloatCase{"{\"v\":\"1e3\"}", 1.0f},
                               FloatCase{"{\"v\":null}", 0.0f}})
    {
        float value = 7.0f;
        Read(c.text, value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    struct BoolCase
    {
        const char* text;
        bool expected;
    };
    // TRUE in capitals counts as true, while yes does not. Numbers are compared with zero, so 0.0
    // is false and 2 is true.
    for (const BoolCase& c : {BoolCase{"{\"v\":\"TRUE\"}", true}, BoolCase{"{\"v\":\"yes\"}", false},
                              BoolCase{"{\"v\":0.0}", false}, BoolCase{"{\"v\":2}", true}})
    {
        // Starts at the opposite of the expected result, so a read that changes nothing fails the
        // check.
        bool value = !c.expected;
        Read(c.text, value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    struct StringCase
    {
        const char* text;
        const char* expected;
    };
    // Integers print plainly, while a fraction gets six decimals, so 1.5 becomes 1.500000. The
    // comparison goes through c_str(), which ends at the first zero byte; that leaves ab of the
    // last text.
    for (const StringCase& c : {StringCase{"{\"v\":12}", "12"}, StringCase{"{\"v\":1.5}", "1.500000"},
                                StringCase{"{\"v\":null}", ""}, StringCase{"{\"v\":false}", "false"},
                                StringCase{"{\"v\":\"ab\\u0000cd\"}", "ab"}})
    {
        core::string value("old");
        Read(c.text, value);
        EXPECT_EQ(std::string(value.c_str()), c.expected) << c.text;
    }
}

TEST(JsonTransferTest, MembersAreFoundByNameAndWrongKindsKeepValues)
{
    // The first of two members of one name; unknown members are ignored; absent ones keep their values.
    Pair pair{4, 8.0f};
    Read("{\"v\":{\"a\":1,\"a\":2,\"c\":3}}", pair);
    EXPECT_EQ(pair.a, 1);
    EXPECT_EQ(pair.b, 8.0f);
    // Also when the repeat comes right after the member read before.
    Read("{\"v\":{\"b\":5,\"a\":6,\"b\":7}}", pair);
    EXPECT_EQ(pair.a, 6);
    EXPECT_EQ(pair.b, 5.0f);

    Vector3f vector(1, 2, 3);
    // The answer only says that the member was found. An array has no x, y or z by name, so the
    // vector stays as it was although the result is true.
    EXPECT_TRUE(Read("{\"v\":[7,8,9]}", vector));
    EXPECT_EQ(vector, Vector3f(1, 2, 3));
    Read("{\"v\":{\"x\":5}}", vector);
    EXPECT_EQ(vector, Vector3f(5, 2, 3));

    dynamic_array<int32_t> values(kMemTest);
    values.push_back(1);
    {
        LogCapture unexpected("Unexpected node type.");
        // A number where an array belongs is reported once and leaves the old element in place. A
        // null, read next, empties the array instead.
        Read("{\"v\":5}", values);
        EXPECT_EQ(unexpected.GetEntries().size(), 1u);
        EXPECT_EQ(values.size(), 1u);
    }
    Read("{\"v\":null}", values);
    EXPECT_TRUE(values.empty());
    // Elements convert like single values: the quoted 2 gives 2, and true gives 0.
    Read("{\"v\":[1,\"2\",true]}", values);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 0);
}

TEST(JsonTransferTest, WideObjectsFindTheFirstMemberOfEachName)
{
    // Forty members, two of them repeated later with other values, and the empty name.
    std::string text = "{\"\":-1";
    for (int i = 0; i < 40; ++i)
        text += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
    // The repeats stand at the end, so a lookup table that let later entries replace earlier ones
    // would answer 300 and 3900 instead of 3 and 39.
    text += ",\"m3\":300,\"m39\":3900}";
    // One transfer answers all the lookups below, so each search has to work whatever member was
    // found before it.
    JsonReadTransfer transfer(text.data(), 0, kMemDefault, false);
    ASSERT_TRUE(transfer.IsRootObject());
    for (auto [name, expected] : {std::pair{"m0", 0}, std::pair{"m3", 3}, std::pair{"m39", 39}, std::pair{"", -1}})
    {
        int32_t value = 7;
        transfer.Transfer(value, name);
        EXPECT_TRUE(transfer.DidReadLastField()) << name;
        EXPECT_EQ(value, expected) << name;
    }
    int32_t absent = 7;
    transfer.Transfer(absent, "m40");
    EXPECT_FALSE(transfer.DidReadLastField());
    EXPECT_EQ(absent, 7);
}

TEST(JsonTransferTest, VersionsComeFromSerializedVersion)
{
    // The version may be a number or a number in quotes. Without the member it is 1, and true,
    // which does not convert to a number, gives 0.
    for (auto [text, expected] : {std::pair{"{\"serializedVersion\":2}", 2}, std::pair{"{\"serializedVersion\":\"2\"}", 2},
                                  std::pair{"{}", 1}, std::pair{"{\"serializedVersion\":true}", 0}})
    {
        std::string copy(text);
        JsonReadTransfer transfer(copy.data(), 0, kMemDefault, true);
        EXPECT_EQ(transfer.GetVersion(), expected) << text;
    }

    Gradient gradient;
    // Version 1 keeps its keys as bytes; one colour key is completed to two.
    std::string old = "{\"v\":{\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255},\"m_NumColorKeys\":1,\"m_NumAlphaKeys\":2}}";
    Read(old.c_str(), gradient);
    // Byte channels are scaled to the range 0 to 1, so 255 becomes 1.0.
    EXPECT_EQ(gradient.m_Keys[0].r, 1.0f);
    EXPECT_EQ(gradient.m_Keys[0].g, 0.0f);
    // The second key takes over the red of the first and is placed at time 65535, so the count of
    // 1 in the text turns into 2.
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_Keys[1].r, 1.0f);
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);

    Gradient written;
    written.m_Keys[3] = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    const std::string text = Write(written, "v");
    // Searching backwards from position 0 can only match at the start, so this checks a prefix:
    // the version is written ahead of the keys, and the channels are now fractions instead of
    // bytes.
    EXPECT_EQ(text.rfind("{\"v\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":1.0", 0), 0u) << text;
    Gradient back;
    Read(text.c_str(), back);
    EXPECT_EQ(back.m_Keys[3].g, 0.5f);
}

TEST(JsonTransferTest, ParseErrorsGiveTheParsersMessages)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"   ", "The document is empty."},
        {"{} {}", "The document root must not follow by other values."},
        {"{\"a\":tru}", "Invalid value."},
        {"{1:2}", "Missing a name for object member."},
        {"{\"a\" 1}", "Missing a colon after a name of object member."},
        {"{\"a\":1 \"b\":2}", "Missing a comma or '}' after an object member."},
        {"{\"a\":[1 2]}", "Missing a comma or ']' after an array element."},
        {"{\"a\":\"\\uZZZZ\"}", "Incorrect hex digit after \\u escape in string."},
        {"{\"a\":\"\\uD800\\u0041\"}", "The surrogate pair in string is invalid."},
        {"{\"a\":\"\\q\"}", "Invalid escape character in string."},
        {"{\"a\":\"abc", "Missing a closing quotation mark in string."},
        {"{\"a\":1e400}", "Number too big to be stored in double."},
        {"{\"a\":1.}", "Miss fraction part in number."},
        {"{\"a\":1e}", "Miss exponent in number."},
    };
    // Shallow texts and texts nested a hundred levels deep take different parsers: both give the same messages.
    const std::string nested = "\"deep\":" + std::string(100, '[') + std::string(100, ']');
    for (const Case& c : cases)
    {
        const std::string text(c.text);
        // The nested arrays go in as the first member, with a comma unless the object was empty:
        // {1:2} becomes {"deep":[...],1:2}, so the error now comes after the deep part. Text that
        // does not start with a brace is tried twice unchanged. Each pass works on its own mutable
        // copy.
        for (std::string copy : {text, text[0] == '{' ? "{" + nested + (text[1] == '}' ? "" : ",") + text.substr(1) : text})
        {
            core::string error;
            // A failed parse returns null, so there is no transfer to destroy; the reason is in
            // the error string behind a fixed prefix.
            EXPECT_EQ(CreateJsonReadTransfer(copy.data(), error, 0), nullptr) << copy;
            EXPECT_EQ(std::string(error.c_str()), std::string("JSON parse error: ") + c.message) << copy;
        }
    }
    // The deep member is valid here, and the shallow one after it must still be found.
    std::string deepValid = "{" + nested + ",\"a\":5}";
    core::string deepError;
    JsonReadTransfer* deep = CreateJsonReadTransfer(deepValid.data(), deepError, 0);
    ASSERT_NE(deep, nullptr) << deepError.c_str();
    int32_t a = 0;
    deep->Transfer(a, "a");
    EXPECT_EQ(a, 5);
    DestroyJsonReadTransfer(deep);
    // The texts above do not raise these codes, so their messages are asked for by number. 18 gets
    // the fallback message.
    EXPECT_STREQ(GetJsonParseErrorMessage(12), "Invalid encoding in string.");
    EXPECT_STREQ(GetJsonParseErrorMessage(16), "Terminate parsing due to Handler error.");
    EXPECT_STREQ(GetJsonParseErrorMessage(17), "Unspecific syntax error.");
    EXPECT_STREQ(GetJsonParseErrorMessage(18), "Unknown error.");

    // Both texts are valid JSON, so the message has no parse error prefix; they are refused
    // because the root is not an object.
    for (const char* text : {"[1,2]", "5"})
    {
        std::string copy(text);
        core::string error;
        EXPECT_EQ(CreateJsonReadTransfer(copy.data(), error, 0), nullptr);
        EXPECT_EQ(std::string(error.c_str()), "JSON must represent an object type.");
    }
}

TEST(JsonTransferTest, DeeplyNestedTextIsRefused)
{
    // At 200000 levels, a parser that calls itself for each level could run out of stack. The
    // depth limit has to turn this into an ordinary error.
    std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    core::string error;
    EXPECT_EQ(CreateJsonReadTransfer(deep.data(), error, 0), nullptr);
    EXPECT_NE(std::string(error.c_str()).find("deeper than 512"), std::string::npos) << error.c_str();
    // The root object is the first level: 512 levels are read, 513 refused.
    for (int arrays : {511, 512})
    {
        std::string text = "{\"a\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
        JsonReadTransfer* transfer = CreateJsonReadTransfer(text.data(), error, 0);
        EXPECT_EQ(transfer != nullptr, arrays == 511) << arrays << " " << error.c_str();
        // For 512 arrays the transfer is null, so this call must accept null.
        DestroyJsonReadTransfer(transfer);
    }

    // Brackets inside strings do not count, past escaped quotes too.
    for (const char* opening : {"{\"a\":\"", "{\"a\":\"x\\\"", "{\"abcdefghijklmnopqrstuvwxyz\":\"\\\\\\\""})
    {
        // 2000 brackets would be far over the limit if they were counted. In the second opening an
        // escaped quote comes before them, and in the third an escaped backslash and then an
        // escaped quote; the string must still be open after both.
        std::string quoted = opening + std::string(2000, '[') + "\"}";
        JsonReadTransfer* transfer = CreateJsonReadTransfer(quoted.data(), error, 0);
        EXPECT_NE(transfer, nullptr) << quoted.substr(0, 40) << " " << error.c_str();
        DestroyJsonReadTransfer(transfer);
    }
    // Outside a string, an escaped backslash ends it.
    std::string closed = "{\"a\":[\"\\\\\"," + std::string(600, '[') + std::string(600, ']') + "]}";
    // Here the backslash is itself escaped, so the quote behind it closes the string and the 600
    // arrays count. Taking that quote for an escaped one would hide them and let the text through.
    EXPECT_EQ(CreateJsonReadTransfer(closed.data(), error, 0), nullptr);
    EXPECT_NE(std::string(error.c_str()).find("deeper than 512"), std::string::npos) << error.c_str();
}
}
