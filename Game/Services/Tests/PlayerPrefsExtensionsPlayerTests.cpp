// The preferences extension in a scene played by the real player: what a
// behaviour stores is in the preferences file, the packed bytes of every kind,
// round trips, the defaults of missing and short values, refused values, and
// damaged stored values that log an error, read as empty and stay as stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/Services/PlayerPrefsExtensions.h"
#include "Game/Services/Tests/ServiceProbes.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/ClassLibrary/Convert.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace services_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::PlayerPrefsExtensions;
using Game::Text;
using Prefs = PlayerPrefsExtensions;

// Encodes bytes the way a stored pack is encoded, so that a test can state an expected text, or a
// damaged one, as plain byte values.
std::string PackedText(const std::vector<uint8_t>& bytes)
{
    auto* block = orrery::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), block->Data());
    return orrery::Convert::ToBase64String(block)->ToUtf8();
}

// The text exactly as stored, with no decoding, which also suits string arrays and damaged values.
std::string StoredText(const char* key)
{
    return FenraEngine::PlayerPrefs::GetString(Text(key))->ToUtf8();
}

// Decodes the whole text as Base64. That fits the numeric and boolean packs, but not string
// arrays, which have plain characters after their header.
std::vector<uint8_t> StoredPack(const char* key)
{
    orrery::ArrayOf<uint8_t>* block = orrery::Convert::FromBase64String(FenraEngine::PlayerPrefs::GetString(Text(key)));
    return std::vector<uint8_t>(block->begin(), block->end());
}

// Writes past the extension and its checks, which is how the tests store values that the extension
// itself would refuse or never produce.
void StoreRawText(const char* key, const std::string& text)
{
    FenraEngine::PlayerPrefs::SetString(Text(key), Text(text));
}

// An empty list gives an array of length 0, not null; the refusal test needs both as separate
// cases.
template<class T>
orrery::ArrayOf<T>* MakeArray(std::initializer_list<T> values)
{
    auto* array = orrery::ArrayOf<T>::New(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Data());
    return array;
}

// Copies the elements into a vector, so that a comparison covers length and contents together and
// a failure can print both.
template<class T>
std::vector<T> ElementsOf(orrery::ArrayOf<T>* array)
{
    return std::vector<T>(array->begin(), array->end());
}

// Compares strings by their characters; the elements themselves are pointers, which would differ
// for equal texts.
std::vector<std::string> StringsOf(orrery::ArrayOf<orrery::String*>* array)
{
    std::vector<std::string> texts;
    for (orrery::String* text : *array)
        texts.push_back(Game::Utf8Of(text));
    return texts;
}

// Gives each test its own preferences file in a temporary folder, with a behaviour in the scene
// that stores its values while the game runs.
class PlayerPrefsExtensionsPlayerTest : public ServicesPlayerTest
{
protected:
    void SetUp() override
    {
        ServicesPlayerTest::SetUp();
        // Chosen before the scene plays, so that what the behaviour stores goes to this file.
        UsePlayerPrefsFile(PrefsPath().c_str());
        SceneDocument scene;
        scene.AddGameObject("Writer", {SceneDocument::Script(std::string(kAssemblyFile) + ":PrefsWriterProbe")});
        ASSERT_TRUE(Play(scene));
        // One frame gives the behaviour its turn before a test looks at what it stored.
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // The game stops while the test's file is still in use, so a write made during the stop
        // would land there and not in the file chosen next.
        m_Game.Stop();
        UsePlayerPrefsFile((m_Folder / "unused").c_str());
    }
    std::string PrefsPath() const { return m_Folder / "PlayerPrefs"; }

    // Built before SetUp and removed after TearDown, so the path is valid for as long as the
    // preferences use it.
    TemporaryFolder m_Folder;
};

TEST_F(PlayerPrefsExtensionsPlayerTest, WhatABehaviourStoresIsInThePreferencesFileAndReadsBack)
{
    auto* writer = FenraEngine::GameObject::Find(Text("Writer"))->GetComponent<PrefsWriterProbe>();
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->storedAll);

    // Read from the file alone, as the next launch would.
    PlayerPrefsSync();
    // Going to another file and back makes the values come from the disk. Without this the reads
    // below could be answered from memory and would pass even if nothing had been written.
    UsePlayerPrefsFile((m_Folder / "unused").c_str());
    UsePlayerPrefsFile(PrefsPath().c_str());
    // A boolean is stored as the plain integer 1 or 0, not as a pack, so it can be read both ways.
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text("probe.flag")), 1);
    EXPECT_TRUE(Prefs::GetBool(Text("probe.flag")));
    const Vector3 position = Prefs::GetVector3(Text("probe.position"));
    EXPECT_EQ(position.x, 1.5f);
    EXPECT_EQ(position.y, -2.0f);
    EXPECT_EQ(position.z, 3.0f);
    orrery::ArrayOf<Color>* colours = Prefs::GetColorArray(Text("probe.colours"));
    // An ASSERT, because the next lines index both elements.
    ASSERT_EQ(colours->GetLength(), 2);
    EXPECT_EQ((*colours)[0].g, 0.5f);
    EXPECT_EQ((*colours)[1].a, 0.5f);
    EXPECT_EQ(ElementsOf(Prefs::GetBoolArray(Text("probe.switches"))), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(StringsOf(Prefs::GetStringArray(Text("probe.names"))), (std::vector<std::string>{"Ovir", "North|Ridge"}))
        << "a string may hold the separator";
}

// Fixes the stored format byte by byte. A change that still read back its own values would pass
// the round trips, but would make values already stored unreadable, and this test would show it.
TEST_F(PlayerPrefsExtensionsPlayerTest, EveryKindIsPackedAsItsKindByteAndLittleEndianValues)
{
    const struct
    {
        const char* what;
        std::function<bool()> store;
        // The first byte is the kind: 0 float, 1 integer, 2 boolean, 4 Vector2, 5 Vector3, 6
        // rotation, 7 colour. Four bytes follow for each number, lowest first: 256 is 0, 1, 0, 0,
        // and -2 is FE, FF, FF, FF. The float 1.0 is 0x3F800000, so it is stored as 0, 0, 0x80,
        // 0x3F.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"the integer 1", [] { return Prefs::SetIntArray(Text("k"), MakeArray<int32_t>({1})); }, {1, 1, 0, 0, 0}},
        {"two's complement integers",
         [] { return Prefs::SetIntArray(Text("k"), MakeArray<int32_t>({-2, 256})); },
         {1, 0xFE, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0}},
        {"a float", [] { return Prefs::SetFloatArray(Text("k"), MakeArray<float>({1.0f})); }, {0, 0, 0, 0x80, 0x3F}},
        {"a single Vector3 is a float array",
         [] { return Prefs::SetVector3(Text("k"), Vector3(1.5f, -2.0f, 3.0f)); },
         {0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0x40, 0x40}},
        {"a single colour is a float array",
         [] { return Prefs::SetColor(Text("k"), Color(1.0f, 0.0f, 0.0f, 0.5f)); },
         {0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F}},
        {"a Vector2 array",
         [] { return Prefs::SetVector2Array(Text("k"), MakeArray<Vector2>({Vector2(1.5f, -2.0f)})); },
         {4, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0}},
        {"a Vector3 array",
         [] { return Prefs::SetVector3Array(Text("k"), MakeArray<Vector3>({Vector3(0.0f, 0.0f, 1.0f)})); },
         {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        {"a rotation array x, y, z, w",
         [] { return Prefs::SetQuaternionArray(Text("k"), MakeArray<Quaternion>({Quaternion::get_identity()})); },
         {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        {"a colour array r, g, b, a",
         [] { return Prefs::SetColorArray(Text("k"), MakeArray<Color>({Color(0.0f, 0.0f, 0.0f, 1.0f)})); },
         {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        {"nine booleans: the count, then the bits from the least significant",
         [] {
             // Positions 0, 2 and 3 are true, so the first byte is 1 + 4 + 8 = 0x0D. The ninth
             // value is the lowest bit of a second byte, 0x01. The count is needed because the
             // bytes alone could not tell 9 values from 16.
             return Prefs::SetBoolArray(Text("k"),
                                        MakeArray<bool>({true, false, true, true, false, false, false, false, true}));
         },
         {2, 9, 0, 0, 0, 0x0D, 0x01}},
    };
    for (const auto& c : cases)
    {
        // The cases share one key, so a refused store would leave the previous pack there; the
        // ASSERT stops before that is compared.
        ASSERT_TRUE(c.store()) << c.what;
        EXPECT_EQ(StoredPack("k"), c.bytes) << c.what;
    }

    ASSERT_TRUE(Prefs::SetStringArray(Text("names"), MakeArray<orrery::String*>({Text("ab"), Text("c")})));
    // Kind 3 is followed by one length byte for each string, here 2 and 1, and by the separator.
    // The lengths then cut "abc" into "ab" and "c", which is why a string may itself contain the
    // separator.
    EXPECT_EQ(StoredText("names"), PackedText({3, 2, 1}) + "|abc") << "the header's Base64, the separator, the strings";
    ASSERT_TRUE(Prefs::SetBool(Text("flag"), false));
    // The default of 7 tells a stored false from a missing key: 0 can only come from the store.
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text("flag"), 7), 0);
}

TEST_F(PlayerPrefsExtensionsPlayerTest, StoredArraysReadBackElementForElement)
{
    // Exact equality is right even for floats, since their bits are stored and no decimal text is
    // involved.
    ASSERT_TRUE(Prefs::SetFloatArray(Text("floats"), MakeArray<float>({0.25f, -1e30f})));
    EXPECT_EQ(ElementsOf(Prefs::GetFloatArray(Text("floats"))), (std::vector<float>{0.25f, -1e30f}));
    // The smallest and largest integers use the sign bit and all four bytes.
    ASSERT_TRUE(Prefs::SetIntArray(Text("ints"), MakeArray<int32_t>({INT32_MIN, 0, INT32_MAX})));
    EXPECT_EQ(ElementsOf(Prefs::GetIntArray(Text("ints"))), (std::vector<int32_t>{INT32_MIN, 0, INT32_MAX}));
    // Four different components, so an exchanged order would show in y or w.
    ASSERT_TRUE(Prefs::SetQuaternionArray(Text("rotations"), MakeArray<Quaternion>({Quaternion(0.5f, -0.5f, 0.25f, 0.75f)})));
    const Quaternion rotation = (*Prefs::GetQuaternionArray(Text("rotations")))[0];
    EXPECT_EQ(rotation.y, -0.5f);
    EXPECT_EQ(rotation.w, 0.75f);
    ASSERT_TRUE(Prefs::SetVector2(Text("point"), Vector2(3.0f, 4.0f)));
    EXPECT_EQ(Prefs::GetVector2(Text("point")).y, 4.0f);
    ASSERT_TRUE(Prefs::SetQuaternion(Text("rotation"), Quaternion(0.0f, 1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Prefs::GetQuaternion(Text("rotation")).y, 1.0f);

    // Every third value is true. Steps of 3 do not line up with bytes of 8 bits, so the pattern
    // shifts from byte to byte and a wrong bit order or offset would show. The 1000 bits fill 125
    // bytes.
    std::vector<bool> many(1000);
    for (size_t i = 0; i < many.size(); i += 3)
        many[i] = true;
    auto* bools = orrery::ArrayOf<bool>::New(1000);
    std::copy(many.begin(), many.end(), bools->Data());
    ASSERT_TRUE(Prefs::SetBoolArray(Text("bools"), bools));
    EXPECT_EQ(ElementsOf(Prefs::GetBoolArray(Text("bools"))), many);

    const std::string longest(Prefs::kMaxStringLength, 'x');
    // Covers a string of length 0, the longest one accepted, and one with a character that takes
    // two bytes in UTF-8 next to a separator. Mixing up byte counts and character counts would cut
    // the last one wrongly.
    ASSERT_TRUE(Prefs::SetStringArray(Text("texts"), MakeArray<orrery::String*>({Text(""), Text(longest), Text("é|")})));
    EXPECT_EQ(StringsOf(Prefs::GetStringArray(Text("texts"))), (std::vector<std::string>{"", longest, "é|"}));
}

// A missing key gives the default, but a key that exists never does: if its value is too short or
// of another kind, the result is the zero value or an empty array.
TEST_F(PlayerPrefsExtensionsPlayerTest, MissingKeysGiveTheDefaultsAndShortArraysTheZeroValues)
{
    // With no default given, a missing rotation is the identity and not four zeros, which would be
    // no valid rotation.
    const Quaternion rotation = Prefs::GetQuaternion(Text("missing"));
    EXPECT_EQ(rotation.w, 1.0f) << "the identity rotation";
    EXPECT_EQ(rotation.x, 0.0f);
    const Color colour = Prefs::GetColor(Text("missing"));
    EXPECT_EQ(colour.a, 0.0f) << "the colour (0, 0, 0, 0)";
    EXPECT_EQ(Prefs::GetVector3(Text("missing"), Vector3(1.0f, 2.0f, 3.0f)).z, 3.0f);
    EXPECT_TRUE(Prefs::GetBool(Text("missing"), true));
    EXPECT_FALSE(Prefs::GetBool(Text("missing")));
    EXPECT_EQ(Prefs::GetIntArray(Text("missing"))->GetLength(), 0);
    // The second argument is the value and the third the number of elements, so this asks for
    // three sevens. Without a size the array is empty, as the line above shows.
    EXPECT_EQ(ElementsOf(Prefs::GetIntArray(Text("missing"), 7, 3)), (std::vector<int32_t>{7, 7, 7}));
    EXPECT_EQ(ElementsOf(Prefs::GetBoolArray(Text("missing"), true, 2)), (std::vector<bool>{true, true}));
    EXPECT_EQ(StringsOf(Prefs::GetStringArray(Text("missing"), Text("a"), 2)), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(Prefs::GetVector2Array(Text("missing"), Vector2(), -1)->GetLength(), 0) << "a negative size gives none";

    ASSERT_TRUE(Prefs::SetFloatArray(Text("one"), MakeArray<float>({5.0f})));
    EXPECT_EQ(Prefs::GetVector2(Text("one")).x, 0.0f) << "one float is too short for a Vector2";
    EXPECT_EQ(Prefs::GetVector2(Text("one"), Vector2(1.0f, 1.0f)).x, 0.0f) << "the key exists, so no default";
    // The key holds kind 0 and the reader wants kind 1. The result is empty and not three sevens,
    // because the default is for missing keys alone.
    EXPECT_EQ(ElementsOf(Prefs::GetIntArray(Text("one"), 7, 3)).size(), 0u) << "a stored float array is no integer array";

    ASSERT_TRUE(Prefs::SetVector3(Text("position"), Vector3(1.0f, 2.0f, 3.0f)));
    // A single Vector3 is packed as three floats of kind 0, so the float reader accepts it while
    // the Vector3 array reader, which wants kind 5, refuses it.
    EXPECT_EQ(ElementsOf(Prefs::GetFloatArray(Text("position"))), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    // Started here so that the message can only come from the read on the next line.
    LogCapture log;
    EXPECT_EQ(Prefs::GetVector3Array(Text("position"))->GetLength(), 0);
    EXPECT_TRUE(log.HasMessage(std::string("position") + Prefs::kWrongKind + "Vector3"));
}

TEST_F(PlayerPrefsExtensionsPlayerTest, RefusedValuesLogWhyAndLeaveTheStoredValue)
{
    // A text that no store of the extension would write, so any write by a refused call would be
    // noticed.
    StoreRawText("kept", "old");
    const struct
    {
        const char* what;
        std::function<bool()> store;
        // The start of the expected message; the key follows it, so the log tells which value was
        // refused.
        const char* error;
    } cases[] = {
        {"an empty integer array", [] { return Prefs::SetIntArray(Text("kept"), MakeArray<int32_t>({})); }, Prefs::kEmptyArray},
        {"an empty colour array", [] { return Prefs::SetColorArray(Text("kept"), MakeArray<Color>({})); }, Prefs::kEmptyArray},
        {"a null array", [] { return Prefs::SetFloatArray(Text("kept"), nullptr); }, Prefs::kEmptyArray},
        {"an empty boolean array", [] { return Prefs::SetBoolArray(Text("kept"), MakeArray<bool>({})); }, Prefs::kEmptyArray},
        {"an empty string array",
         [] { return Prefs::SetStringArray(Text("kept"), MakeArray<orrery::String*>({})); },
         Prefs::kEmptyArray},
        {"a null string",
         [] { return Prefs::SetStringArray(Text("kept"), MakeArray<orrery::String*>({Text("a"), nullptr})); },
         Prefs::kNullString},
        {"a string of 256 characters",
         [] { return Prefs::SetStringArray(Text("kept"), MakeArray<orrery::String*>({Text(std::string(256, 'x'))})); },
         Prefs::kLongString},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case. Five of the cases expect the same message, so a shared one
        // would let an earlier case satisfy a later check.
        LogCapture log;
        EXPECT_FALSE(c.store()) << c.what;
        EXPECT_TRUE(log.HasMessage(std::string(c.error) + "kept")) << c.what;
        // A refusal must come before anything is written. The null string stands behind a valid
        // one, so a store that wrote as it went would fail here.
        EXPECT_EQ(StoredText("kept"), "old") << c.what;
    }
}

// Runs each damaged text through the reader of one kind and checks three things: the result is
// empty, the right error is logged or none, and the stored text is unchanged.
TEST_F(PlayerPrefsExtensionsPlayerTest, DamagedStoredValuesLogAnErrorReadAsEmptyAndStayAsStored)
{
    using Reader = std::function<int32_t()>;
    const Reader ints = [] { return Prefs::GetIntArray(Text("damaged"))->GetLength(); };
    const Reader bools = [] { return Prefs::GetBoolArray(Text("damaged"))->GetLength(); };
    const Reader strings = [] { return Prefs::GetStringArray(Text("damaged"))->GetLength(); };
    // Turns the colour into the same 0 that an empty array gives. The default passed in is white,
    // so a reader that fell back to the default would return 1 and fail.
    const Reader colour = [] { return Prefs::GetColor(Text("damaged"), Color(1, 1, 1, 1)).r == 0.0f ? 0 : 1; };
    const std::string corrupt = std::string(Prefs::kCorruptData) + "damaged";
    const struct
    {
        const char* what;
        // In the cases below, {1, 1, 0, 0} has three bytes after the kind where an integer needs
        // four. The count 0xE8, 3, 0, 0 is 1000, but two bytes hold just 16 bits. "AwI" is one
        // character short of the four that a Base64 group needs, so its separator stands at index
        // 3.
        std::string stored;
        // Refers to one of the four readers above, which live as long as the table.
        const Reader& read;
        // The full message expected, or an empty text for the one case that is valid: a kind byte
        // with no elements.
        std::string error;
    } cases[] = {
        {"an empty text", "", ints, corrupt},
        {"the kind byte alone is an empty array", PackedText({1}), ints, ""},
        {"a partial element", PackedText({1, 1, 0, 0}), ints, corrupt},
        {"text that is not Base64", "not base64!", ints, corrupt},
        {"a damaged colour reads as the zero colour", "@@@@", colour, corrupt},
        {"a boolean array of five bytes", PackedText({2, 9, 0, 0, 0}), bools, corrupt},
        {"an integer array read as booleans", PackedText({1, 1, 0, 0, 0, 0}), bools, std::string("damaged") + Prefs::kNotBoolArray},
        {"a count beyond the stored bits", PackedText({2, 0xE8, 3, 0, 0, 0xFF, 0xFF}), bools, corrupt},
        {"a negative count", PackedText({2, 0xFF, 0xFF, 0xFF, 0xFF, 1}), bools, corrupt},
        {"a header claiming more characters than follow", PackedText({3, 2, 1}) + "|ab", strings, corrupt},
        {"no separator", PackedText({3, 2, 1}), strings, corrupt},
        {"a separator before index 4", "AwI|ab", strings, corrupt},
        {"an integer header", PackedText({1, 2, 1}) + "|abc", strings, std::string("damaged") + Prefs::kNotStringArray},
        {"a header that is not Base64", "!!!!|abc", strings, corrupt},
    };
    for (const auto& c : cases)
    {
        StoreRawText("damaged", c.stored);
        LogCapture log;
        EXPECT_EQ(c.read(), 0) << c.what;
        // With no error expected, the key's name is looked for instead and must not be found.
        const bool logged = log.HasMessage(c.error.empty() ? std::string("damaged") : c.error);
        EXPECT_EQ(logged, !c.error.empty()) << c.what;
        // The damaged text is neither deleted nor replaced by a default, so reading it again gives
        // the same result.
        EXPECT_EQ(StoredText("damaged"), c.stored) << c.what << ": reading changes nothing stored";
    }
}

// Reports the kind by name in the log and returns nothing, so the messages are what can be
// checked.
TEST_F(PlayerPrefsExtensionsPlayerTest, ShowArrayTypeNamesTheKindOfTheStoredArray)
{
    ASSERT_TRUE(Prefs::SetColorArray(Text("colours"), MakeArray<Color>({Color()})));
    // The text decodes well, but no kind has the number 200, so it is reported as Unknown and not
    // as corrupt.
    StoreRawText("strange", PackedText({200, 1}));
    // Not Base64, so there is no kind byte to read and the corrupt message is logged instead.
    StoreRawText("broken", "#");
    LogCapture log;
    Prefs::ShowArrayType(Text("colours"));
    Prefs::ShowArrayType(Text("strange"));
    Prefs::ShowArrayType(Text("broken"));
    // A missing key just has to return; no message is expected or ruled out for it.
    Prefs::ShowArrayType(Text("missing"));
    EXPECT_TRUE(log.HasMessage("colours: stored array of kind Color."));
    EXPECT_TRUE(log.HasMessage("strange: stored array of kind Unknown."));
    EXPECT_TRUE(log.HasMessage(std::string(Prefs::kCorruptData) + "broken"));
}
}
}
