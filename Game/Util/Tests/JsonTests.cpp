// The JSON reader and writer: a document read and written back in a played
// scene, the value model, round trips that keep numbers exact, the two
// facades' differences, and malformed, cut-off and deeply nested texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Game/Util/Json.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/JSON/Tests/JsonValueText.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
namespace
{
using Game::GameJson;
using Game::JsonArray;
using Game::JsonObject;
using Game::PluginJson;
using ManagedValue = orrery::Object;
using orrery::String;

// The explicit length lets the text be given as UTF-16 code units, which the white-space test uses
// for characters that are easy to miss in source.
String* Utf16(const std::u16string& text)
{
    return String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}


// One-line form of a value: L[...] is a list, M{...} a map, i an integer, d a double, s a string
// and b a boolean, so i1 and d1 tell apart two numbers that are equal in value but differ in type.
std::string Describe(ManagedValue* value)
{
    return json_test::JsonValueText(value);
}

// The function shares its name with the namespace. A name in front of :: is looked up only among
// namespaces, types and templates, so Game::kMaxJsonDepth further down still finds the namespace.
std::string Game(const char* text)
{
    return Describe(GameJson::Deserialize(String::New(text)));
}
// The result is used without a null check, so a null value too has to give a string, the text
// null.
std::string Write(ManagedValue* value)
{
    return GameJson::Serialize(value)->ToUtf8();
}

class JsonPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before Build because the scene names JsonProbe by assembly and class.
        RegisterUtilProbes();
        SceneDocument scene;
        // The document is JSON inside a JSON string, hence the escaped quotes, and it starts with
        // a space that the reader has to skip.
        scene.AddGameObject("Reader", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "GameUtilTests.dll:JsonProbe",
            "document": " {\"name\": \"rider\", \"scores\": [10, -3, 2.5], \"sound\": true, \"skin\": null} "}})"});
        // A failed ASSERT here leaves SetUp with a fatal failure, and the test body is then not
        // run.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }

    GameTestScene m_Game{{kAssemblyFile}};
};

TEST_F(JsonPlayerTest, ABehaviourReadsItsDocumentAndWritesItBackCompactInAPlayedFrame)
{
    // The probe does its work while the frame runs. Written stays null if it never got that far,
    // which the ASSERT catches before the text is used.
    m_Game.RunFrames(1);
    auto* probe = FenraEngine::GameObject::Find(String::New("Reader"))->GetComponent<JsonProbe>();
    ASSERT_NE(probe->written, nullptr);
    EXPECT_EQ(probe->written->ToUtf8(), R"({"name":"rider","scores":[10,-3,2.5],"sound":true,"skin":null})");
}

// A number's type follows its spelling: with a point it is a double, without one a 64-bit integer.
// So 1.0e5 reads as 100000, while 1e5 has no point, fails as an integer and gives 0.
TEST_F(JsonPlayerTest, ValuesReadAsTheModelsTypes)
{
    // Several rows pin lenient reading. A word that starts like a number but doesn't parse gives
    // 0, extra commas are skipped, a stray closing brace becomes a null element, and an unknown
    // escape drops both of its characters. One past the largest 64-bit integer gives 0 and doesn't
    // wrap.
    const struct
    {
        const char* text;
        const char* read;
    } cases[] = {
        {R"([1, 2.5, "x", true, null])", R"(L[i1,d2.5,s"x",btrue,null])"},
        {R"({"a": 1, "b": 2, "a": 3})", "M{a:i3,b:i2}"},
        {"True", "null"},
        {"1e5", "i0"},
        {"1.0e5", "d1e+05"},
        {"-0.25", "d-0.25"},
        {"12abc", "i0"},
        {"1.2.3", "d0"},
        {"{} x", "M{}"},
        {"[[], {}, [[1]]]", "L[L[],M{},L[L[i1]]]"},
        {R"(["a\"b\\c\/d\be\ff\ng\rh\ti"])", "L[s\"a\"b\\c/d\be\ff\ng\rh\ti\"]"},
        {R"("\u00e9\u00C9")", "s\"\xC3\xA9\xC3\x89\""},
        {R"("a\qb")", "s\"ab\""},
        {R"("open)", "s\"open\""},
        {R"([1, }, 2])", "L[i1,null,i2]"},
        {"[1,,2]", "L[i1,i2]"},
        {"9223372036854775807", "i9223372036854775807"},
        {"-9223372036854775808", "i-9223372036854775808"},
        {"9223372036854775808", "i0"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Game(test.text), test.read) << test.text;
    // A null string reads as null and raises nothing.
    EXPECT_EQ(GameJson::Deserialize(nullptr), nullptr);
}

TEST_F(JsonPlayerTest, WhatTheWriterWritesReadsBackToTheSameValueWithNumbersExact)
{
    auto* list = JsonArray::New();
    // Each double strains the digits differently: 1/3 needs about 17 of them, -0.0 has only its
    // sign to lose, 4.9e-324 is the smallest positive double, and 1e21 and 1e-7 call for
    // exponents.
    for (double number : {0.1, 1.0 / 3.0, 2.0, -0.0, 1e300, 4.9e-324, 123456789.125, 1e21, 1e-7})
        list->Add(orrery::Box(number));
    // The magnitude of the smallest int64 is one more than the largest, so a reader that parsed
    // the digits first and negated afterwards would overflow on it.
    for (int64_t number : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), int64_t{0}, int64_t{-7}})
        list->Add(orrery::Box(number));
    // The literal starts with the word tab, a tab character and the word here. The space after
    // \x07 also ends that escape, since a hex escape takes every hex digit that follows it.
    list->Add(String::New("tab\there \"quoted\" \xC3\xA9 \x07 \\"));
    list->Add(orrery::Box(false));
    list->Add(nullptr);
    auto* map = JsonObject::New();
    map->set_Item(String::New("list"), list);
    map->set_Item(String::New("empty"), JsonObject::New());
    map->set_Item(String::New(""), String::New(""));

    const std::string written = Write(map);
    ManagedValue* read = GameJson::Deserialize(String::New(written.c_str()));
    EXPECT_EQ(Describe(read), Describe(map));
    // This compares the writer's own digits, so a double that lost its last bit can show up here
    // even where both descriptions agree.
    EXPECT_EQ(Write(read), written) << "a second trip writes the same text";
    EXPECT_NE(written.find("2.0,"), std::string::npos) << "a whole double keeps its \".\" and reads back as one";
    EXPECT_NE(written.find("1.0e+21"), std::string::npos);
    // Widened to double first, 0.1f would be 0.10000000149..., so the short text shows that the
    // writer formats it as a float.
    const std::string floats = Write(orrery::Box(0.1f));
    EXPECT_EQ(floats, "0.1") << "a float with the fewest digits of its own precision";
    // The text has a point and so reads as a double. Only after narrowing does it equal 0.1f
    // again.
    EXPECT_EQ(static_cast<float>(orrery::Unbox<double>(GameJson::Deserialize(String::New(floats.c_str())))), 0.1f);
}

TEST_F(JsonPlayerTest, TheWriterTakesEveryKindOfValue)
{
    auto* ints = orrery::ArrayOf<int32_t>::New(3);
    ints->Data()[0] = 1, ints->Data()[1] = -2, ints->Data()[2] = 3;
    auto* numbers = orrery::List<float>::New();
    numbers->Add(1.5f);
    numbers->Add(-4.0f);
    auto* byId = orrery::Dictionary<int32_t, ManagedValue*>::New();
    byId->set_Item(7, String::New("seven"));
    byId->set_Item(8, String::New("eight"));
    byId->set_Item(9, String::New("nine"));
    // Removing the middle entry checks that the writer visits only the entries still present: 7
    // and 9, without a gap or a doubled comma.
    byId->Remove(8);
    // The integers sit at the limits of their types, where a wrong width or sign shows: 4294967295
    // taken as int32 would print -1. The char16_t has to come out as a string, not as its code 99.
    const struct
    {
        ManagedValue* value;
        const char* written;
    } cases[] = {
        {nullptr, "null"},
        {ints, "[1,-2,3]"},
        {numbers, "[1.5,-4.0]"},
        {byId, R"({"7":"seven","9":"nine"})"},
        {orrery::Box(char16_t{u'c'}), R"("c")"},
        {orrery::Box(int8_t{-128}), "-128"},
        {orrery::Box(uint8_t{255}), "255"},
        {orrery::Box(int16_t{-32768}), "-32768"},
        {orrery::Box(uint16_t{65535}), "65535"},
        {orrery::Box(int32_t{-5}), "-5"},
        {orrery::Box(uint32_t{4294967295u}), "4294967295"},
        {orrery::Box(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {orrery::Box(true), "true"},
        {String::New("\xC3\xA9\x07"), R"("\u00e9\u0007")"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Write(test.value), test.written) << test.written;
    EXPECT_EQ(PluginJson::Serialize(String::New("\xC3\xA9"))->ToUtf8(), R"("\u00E9")") << "upper-case hex digits";

    // Opened only now, so the count of two covers just the NaN and the infinity.
    LogCapture log;
    EXPECT_EQ(Write(orrery::Box(std::numeric_limits<double>::quiet_NaN())), "null");
    EXPECT_EQ(Write(orrery::Box(-std::numeric_limits<float>::infinity())), "null");
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 2) << "no JSON form: written as null with a warning";

    auto* itself = JsonArray::New();
    itself->Add(itself);
    EXPECT_EQ(Raised([&] { Write(itself); }), "ArgumentException") << "a list holding itself is refused, not followed forever";
}

TEST_F(JsonPlayerTest, TheTwoFacadesSkipAndBreakWordsAtTheirOwnCharacters)
{
    // U+00A0 is the no-break space and U+2003 the em space, both outside ASCII.
    const std::u16string leadingSpace = u"\u00a0[1]";
    const std::u16string spaceAfterNumber = u"[1\u2003]";
    LogCapture log;
    EXPECT_EQ(Describe(PluginJson::Deserialize(Utf16(leadingSpace))), "L[i1]") << "every Unicode space is white space";
    EXPECT_EQ(Describe(GameJson::Deserialize(Utf16(leadingSpace))), "null") << "a word of its own to the game's facade";
    EXPECT_EQ(Describe(PluginJson::Deserialize(Utf16(spaceAfterNumber))), "L[i1]");
    // The word is the digit plus the space, which fails as an integer and gives 0, just as 12abc
    // does. The bracket still ends the word, so the list closes normally.
    EXPECT_EQ(Describe(GameJson::Deserialize(Utf16(spaceAfterNumber))), "L[i0]") << "the space is part of the number's word";
}

TEST_F(JsonPlayerTest, MalformedTextIsRefusedWithAWarningOrAFormatErrorAndNeverCrashes)
{
    // Where the text stops decides the outcome: [1, 2 ends inside a word and raises, but with one
    // space after the 2 the word is complete, and the missing bracket only gives null and a
    // warning.
    const struct
    {
        const char* text;
        const char* raised;  // "none": read as null with a warning
    } cases[] = {
        {"", "FormatException"},
        {"[1, 2", "FormatException"},
        {R"({"a": 1)", "FormatException"},
        {R"("\u12)", "FormatException"},
        {R"("\u12G4")", "FormatException"},
        {"[1, 2 ", "none"},
        {R"({"a" 1})", "none"},
        {"[1 : 2]", "none"},
        {"[1, nope]", "none"},
        {"True", "none"},
        {"}", "none"},
    };
    for (const auto& test : cases)
    {
        // A new capture for each row keeps an earlier row's warning from satisfying the count
        // below.
        LogCapture log;
        // Stays null if the call raises, so the one null check serves both kinds of row.
        ManagedValue* read = nullptr;
        EXPECT_EQ(Raised([&] { read = GameJson::Deserialize(String::New(test.text)); }), test.raised) << test.text;
        EXPECT_EQ(read, nullptr) << test.text;
        if (std::string(test.raised) == "none")
        {
            EXPECT_GE(CountOf(log, kLogTypeWarning), 1) << test.text << ": the warning says what broke off and where";
        }
    }

    // A reader that recursed for every bracket without a limit could exhaust the stack here, so
    // the depth limit has to stop it first.
    std::string deep(100000, '[');
    EXPECT_EQ(Raised([&] { GameJson::Deserialize(String::New(deep.c_str())); }), "FormatException");
    // Exactly at the limit, which catches a comparison that is off by one.
    const std::string nested = std::string(Game::kMaxJsonDepth, '[') + std::string(Game::kMaxJsonDepth, ']');
    EXPECT_NE(GameJson::Deserialize(String::New(nested.c_str())), nullptr) << "the deepest nesting allowed still reads";

    // Cut off after every character: an error or a value, never a crash.
    const std::string whole = R"({"a": [1, 2.5, "x\u00e9", {"b": null}], "c": true})";
    LogCapture quiet;
    for (size_t length = 0; length < whole.size(); ++length)
    {
        const std::string cut = whole.substr(0, length);
        const std::string raised = Raised([&] { GameJson::Deserialize(String::New(cut.c_str())); });
        EXPECT_TRUE(raised == "none" || raised == "FormatException") << cut;
    }
}
}
}
