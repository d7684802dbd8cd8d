/*
 * The tests cover how localization tables are read, merged and looked up, and who is told of a
 * change. The fixture starts a scene that loads the game's own tables; a test then works with
 * those or puts a small table with edge cases in their place. Tables, current language, listeners
 * and load hook are static state of Localization, and the control scheme is static too, so the
 * order of calls within a test matters. A probe class registered with the runtime supplies the
 * delegates for the change listener and the load hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/UI/Localization.h"
#include "Game/UI/Tests/LocalizationScene.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"

namespace localization_test
{
namespace
{
using Game::Localization;
using orrery::String;

String* S(const std::string& text)
{
    return String::New(text.c_str(), text.size());
}

// A null result becomes an empty string here, so a test that has to tell null from empty calls
// Localization::Get itself.
std::string Get(const std::string& key, bool shape = true)
{
    return Utf8(Localization::Get(S(key), shape));
}

// The array has exactly the bytes of the text with no terminator, and an empty text gives an array
// of length zero.
orrery::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = orrery::ArrayOf<uint8_t>::New(int32_t(text.size()));
    std::copy(text.begin(), text.end(), bytes->begin());
    return bytes;
}

// A table of two languages with the reader's and the lookup's edge cases.
constexpr const char* kTestTable = "KEY,English,French\n"
                                   "Quoted,\"One, \"\"two\"\"\nthree\",Un\n"
                                   "Escaped,first\\nsecond,premier\\nsecond\n"
                                   "Empty French,Hello,\n"
                                   "Variant,Plain,Simple\n"
                                   "Variant Touch,Touched,\"\"\n"
                                   "Variant Controller,Pressed,Appuyé\n"
                                   "Only Touch Touch,Tapped,Touché\n"
                                   ",skipped,sauté\n"
                                   "Duplicate,first,premier\n"
                                   "Duplicate,second,deuxième\n";

// A listener of the language changes that loads a further table while it is notified of the first.
class LocalizationListenerProbe : public orrery::Object
{
public:
    // The count is static and outlives a test, so it has to be zeroed before the listener is
    // attached.
    static inline int notified = 0;
    // The count goes up before the load starts, so a notification raised by that load would find
    // it past 1 and could not load again.
    static void Notified()
    {
        if (++notified == 1)
            Localization::LoadCsvBytes(Bytes("KEY,English\nLate,Late text\n"), false);
    }
    // The load hook's tables: a key=value table for "Pirate", nothing else.
    static orrery::ArrayOf<uint8_t>* Load(String* name)
    {
        return Utf8(name) == "Pirate" ? Bytes("Hello = Ahoy\n") : nullptr;
    }
    // The target is null because Load is static. The method is found by its name, so the class has
    // to be registered before this is called.
    static Game::LocalizationLoadFunction* Loader()
    {
        return static_cast<Game::LocalizationLoadFunction*>(orrery::Delegate::Create(
            orrery::ClassOf<Game::LocalizationLoadFunction>(), nullptr,
            orrery_api_find_method(orrery::ClassOf<LocalizationListenerProbe>(), "Load", -1)));
    }
    static Game::LocalizationNotification* Listener()
    {
        return static_cast<Game::LocalizationNotification*>(orrery::Delegate::Create(
            orrery::ClassOf<Game::LocalizationNotification>(), nullptr,
            orrery_api_find_method(orrery::ClassOf<LocalizationListenerProbe>(), "Notified", -1)));
    }
};
// The methods are listed here so that the lookups by name in Loader and Listener can find them.
const orrery::MethodDefinition kListenerMethods[] = {ORRERY_METHOD(LocalizationListenerProbe, Notified),
                                                    ORRERY_METHOD(LocalizationListenerProbe, Load)};
const orrery::ClassDefinition kListenerClasses[] = {
    {.namespaceName = "", .name = "LocalizationListenerProbe", ORRERY_CLASS(LocalizationListenerProbe),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kListenerMethods}};
const orrery::AssemblyDefinition kListenerAssembly{"LocalizationTests", kListenerClasses};

class LocalizationPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before the scene starts and runs again for each test, with the same
        // constant definition.
        orrery::RegisterAssembly(kListenerAssembly);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // started scene.
        ASSERT_TRUE(scene.Start()) << scene.Error();
        scene.RunFrames(1);
        // Lookups under the mouse scheme unless a test says otherwise.
        FenraUI::EventCamera::set_currentScheme(0);
    }
    // This also runs after a failed assertion, so a scheme chosen in the middle of a test does not
    // carry over.
    void TearDown() override { FenraUI::EventCamera::set_currentScheme(0); }

    // The test table in place of the game's, in the language.
    void LoadTestTable(const char* language)
    {
        // The table is loaded first because the language has to be one of its columns. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(Localization::LoadCsvBytes(Bytes(kTestTable), false));
        Localization::set_Language(S(language));
        ASSERT_EQ(Utf8(Localization::get_Language()), language);
    }

    LocalizationScene scene;
};

TEST_F(LocalizationPlayerTest, EveryKeyOfTheGameTablesHasATextInEveryLanguage)
{
    Localization::Texts* languages = Localization::get_KnownLanguages();
    ASSERT_NE(languages, nullptr);
    // The tables have one column for each of the six entries of the scene's selector.
    EXPECT_EQ(languages->GetLength(), 6);
    int keys = 0;
    // The texts of a key run parallel to the known languages: text i belongs to language i. The
    // length is asserted first because the loop uses one index for both arrays.
    Localization::get_Dictionary()->ForEach([&](String* key, Localization::Texts* texts) {
        ++keys;
        ASSERT_EQ(texts->GetLength(), languages->GetLength()) << Utf8(key);
        for (int32_t i = 0; i < texts->GetLength(); ++i)
            EXPECT_FALSE(Utf8((*texts)[i]).empty()) << Utf8(key) << " in " << Utf8((*languages)[i]);
    });
    // Without this, an empty dictionary would pass, as the checks in the loop would never run.
    EXPECT_GT(keys, 10);
    for (int32_t i = 0; i < languages->GetLength(); ++i)
    {
        Localization::set_Language((*languages)[i]);
        Localization::get_Dictionary()->ForEach([&](String* key, Localization::Texts* texts) {
            // Shaping is off because the dictionary holds the texts as they were read, and a
            // shaped Arabic text would differ from its cell.
            EXPECT_EQ(Get(Utf8(key), false), Utf8((*texts)[i])) << Utf8(key) << " in " << Utf8((*languages)[i]);
        });
    }
}

TEST_F(LocalizationPlayerTest, AMissingKeyShowsTheKeyUnshaped)
{
    // Arabic is included because its texts are shaped on request. The key has to come back
    // untouched even then, so that it stays readable on screen.
    for (const char* language : {"English", "Arabic"})
    {
        Localization::set_Language(S(language));
        EXPECT_EQ(Get("No Such Key"), "No Such Key") << language;
        EXPECT_EQ(Get("No Such Key", false), "No Such Key") << language;
        EXPECT_FALSE(Localization::Exists(S("No Such Key")));
    }
}

TEST_F(LocalizationPlayerTest, TheShapedLanguageIsShapedOnlyWhenAsked)
{
    Localization::set_Language(S("Arabic"));
    EXPECT_EQ(Get("Play", false), "العب");
    // The four letters come back as presentation forms in reverse order, the last letter first,
    // ready to be drawn from left to right.
    EXPECT_EQ(Get("Play"), Utf8(String::NewUtf16(u"\uFE90\uFECC\uFEDF\uFE8D", 4)));
    Localization::set_Language(S("Russian"));
    // Shaping is requested here too, by default, but a Russian text passes through unchanged.
    EXPECT_EQ(Get("Play"), "Играть");
}

TEST_F(LocalizationPlayerTest, TheControlSchemeChoosesTheKeysVariant)
{
    Localization::set_Language(S("French"));
    struct Case
    {
        int32_t scheme;
        const char* text;
    };
    // Scheme 0 reads the plain key, 1 the key with " Touch" added and 2 the key with " Controller"
    // added, so one key gives three texts.
    for (const Case& c : {Case{0, "Appuyez pour continuer"}, Case{1, "Touchez pour continuer"},
                          Case{2, "Appuyez sur A ou Entrée pour continuer"}})
    {
        FenraUI::EventCamera::set_currentScheme(c.scheme);
        EXPECT_EQ(Get("Continue"), c.text) << "scheme " << c.scheme;
    }
}

TEST_F(LocalizationPlayerTest, ATableReadsAsItsCellsSay)
{
    // The capture has to exist before the load, since the warning about the repeated key is logged
    // while the table is read.
    LogCapture log("Localization:");
    LoadTestTable("English");
    EXPECT_TRUE(log.HasMessage("replaces the texts of the key Duplicate"));
    struct Case
    {
        const char* language;
        int32_t scheme;
        const char* key;
        const char* text;
    };
    // In a quoted cell a doubled quote stands for one quote and a line break belongs to the text.
    // A backslash followed by n, as in "Escaped", becomes a line break as well. Of two records
    // with the same key the later one counts, hence "deuxième".
    const Case cases[] = {
        {"English", 0, "Quoted", "One, \"two\"\nthree"},
        {"French", 0, "Quoted", "Un"},
        {"English", 0, "Escaped", "first\nsecond"},
        // An empty text takes the first language's; a variant's empty text counts.
        {"French", 0, "Empty French", "Hello"},
        {"French", 1, "Variant", ""},
        {"French", 2, "Variant", "Appuyé"},
        {"French", 0, "Variant", "Simple"},
        // A key that exists only as its touch variant is the key under the mouse.
        {"English", 0, "Only Touch", "Only Touch"},
        {"English", 1, "Only Touch", "Tapped"},
        {"French", 0, "Duplicate", "deuxième"},
    };
    for (const Case& c : cases)
    {
        Localization::set_Language(S(c.language));
        FenraUI::EventCamera::set_currentScheme(c.scheme);
        EXPECT_EQ(Get(c.key), c.text) << c.key << " in " << c.language << ", scheme " << c.scheme;
    }
    FenraUI::EventCamera::set_currentScheme(0);
    // Exists accepts a key that has only a variant, even under the mouse scheme, where the lookup
    // gives back the key itself. The record with an empty key was not added.
    EXPECT_TRUE(Localization::Exists(S("Only Touch")));
    EXPECT_FALSE(Localization::Exists(S("")));
}

TEST_F(LocalizationPlayerTest, AReplacementWinsUntilItIsCleared)
{
    LoadTestTable("English");
    Localization::ReplaceKey(S("Duplicate"), S("Replaced"));
    EXPECT_EQ(Get("Duplicate"), "Replaced");
    // An empty replacement removes the earlier one and does not blank the text, so the table's
    // "second" shows again.
    Localization::ReplaceKey(S("Duplicate"), S(""));
    EXPECT_EQ(Get("Duplicate"), "second");
    Localization::ReplaceKey(S("Duplicate"), S("Again"));
    Localization::ClearReplacements();
    EXPECT_EQ(Get("Duplicate"), "second");
}

TEST_F(LocalizationPlayerTest, AMergedTableAddsItsColumnFilledWithTheFirstLanguage)
{
    LoadTestTable("English");
    // The merged columns are matched by name, not by position: French is the third column here
    // too, but German stands where the first table has English. German becomes a new language, and
    // "Quoted", which has no German cell, shows its English text.
    ASSERT_TRUE(Localization::LoadCsvBytes(Bytes("KEY,German,French\nDuplicate,zweite,\nNew,neu,nouveau\n"), true));
    EXPECT_TRUE(Localization::HasLanguage(S("German")));
    Localization::set_Language(S("German"));
    EXPECT_EQ(Get("Quoted"), "One, \"two\"\nthree");
    EXPECT_EQ(Get("Duplicate"), "zweite");
    EXPECT_EQ(Get("New"), "neu");
    Localization::set_Language(S("French"));
    EXPECT_EQ(Get("New"), "nouveau");
    // A merged record without a French cell leaves the French text.
    EXPECT_EQ(Get("Duplicate"), "deuxième");
}

TEST_F(LocalizationPlayerTest, ABadTableOrLanguageChangesNothing)
{
    LoadTestTable("French");
    // The three tables are no bytes at all, a header without a language column, and blank lines
    // only. Each load has to fail and leave the earlier table in use, so "Quoted" still reads "Un"
    // afterwards.
    for (const char* table : {"", "KEY\nA,B\n", "\n\n"})
        EXPECT_FALSE(Localization::LoadCsvBytes(Bytes(table), false)) << table;
    EXPECT_FALSE(Localization::LoadCsvBytes(nullptr, false));
    EXPECT_EQ(Get("Quoted"), "Un");

    // A current language the columns lack falls back to the first column, with a warning.
    LogCapture log("Localization:");
    // The fields are written directly to bring about a state that the selection of a language
    // would not leave. With the index at -1 the next lookup has to find the column by its name.
    Localization::GetStatics().currentLanguage = S("Klingon");
    Localization::GetStatics().languageIndex = -1;
    EXPECT_EQ(Get("Quoted"), "One, \"two\"\nthree");
    EXPECT_TRUE(log.HasMessage("no column for the language Klingon"));
    // The fallback changes the current language itself, not just the one lookup.
    EXPECT_EQ(Utf8(Localization::get_Language()), "English");
}

TEST_F(LocalizationPlayerTest, AKeyValueTableIsOneLanguage)
{
    // The table replaces the game's tables, so one language is left. Spaces around the equals sign
    // are dropped, reading goes on past the comment and the line without an equals sign, and the
    // second "Hello" overwrites the first.
    Localization::SetKeyValueBytes(S("Pirate"), Bytes("// a comment\nHello = Ahoy\nno equals sign\nHello=Arr\n"
                                                      "Lines = one\\ntwo\n"));
    EXPECT_EQ(Utf8(Localization::get_Language()), "Pirate");
    ASSERT_EQ(Localization::get_KnownLanguages()->GetLength(), 1);
    EXPECT_EQ(Get("Hello"), "Arr");
    EXPECT_EQ(Get("Lines"), "one\ntwo");
    Localization::SetValue(S("Hello"), S("Yo-ho"));
    EXPECT_EQ(Get("Hello"), "Yo-ho");
    EXPECT_TRUE(Localization::Exists(S("Hello")));
}

TEST_F(LocalizationPlayerTest, FormatFillsTheLocalizedPattern)
{
    // The arguments are objects, so the number has to be boxed, while a String already is one.
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = orrery::Box(int32_t(1250));
    (*arguments)[1] = S("Kai");
    EXPECT_EQ(Utf8(Localization::Format(S("Share Result"), arguments)), "I scored 1250 with Kai!");
    EXPECT_EQ(Utf8(Localization::Localize(S("Best"))), "Best");
    EXPECT_TRUE(Localization::get_IsActive());
}

TEST_F(LocalizationPlayerTest, TheDevanagariFixMovesTheVowelSignIBeforeItsLetter)
{
    struct Case
    {
        std::u16string text;
        std::u16string fixed;
    };
    // The sign U+093F is stored after its consonant but drawn to the left of it, so the two change
    // places: 0915 093F becomes 093F 0915. A sign that starts a word has no letter to pass and
    // stays.
    const Case cases[] = {
        {u"\u0939\u093F\u0902\u0926\u0940", u"\u093F\u0939\u0902\u0926\u0940"},  // inside a word
        {u"\u0915\u093F", u"\u093F\u0915"},                                      // ending a word
        {u"\u093F\u0915", u"\u093F\u0915"},                                      // starting a word: stays
        {u"ab \u0915\u093F  cd", u"ab \u093F\u0915  cd"},                        // word by word, spaces kept
        {u"\u0939\u0940\u0902", u"\u0939\u0940\u0902"},                          // no vowel sign I
    };
    for (const Case& c : cases)
    {
        String* fixed = Localization::FixDevanagariVowelSigns(String::NewUtf16(c.text.data(), int32_t(c.text.size())));
        // The comparison is made on the UTF-16 units with an explicit length, so a changed order
        // or a lost space shows up.
        EXPECT_EQ(std::u16string(fixed->GetChars(), size_t(fixed->GetLength())), c.fixed);
    }
    EXPECT_EQ(Localization::FixDevanagariVowelSigns(nullptr), nullptr);
}

TEST_F(LocalizationPlayerTest, ListenersHearEachChangeAndTheirLoadsMerge)
{
    LoadTestTable("English");
    // The listener is attached after the test table is loaded, so that load is not counted.
    LocalizationListenerProbe::notified = 0;
    Localization::GetStatics().localizeListeners = LocalizationListenerProbe::Listener();
    // Notified from inside a load, the listener's own plain load merges and notifies nobody again.
    ASSERT_TRUE(Localization::LoadCsvBytes(Bytes(kTestTable), false));
    // The outer load notifies once, and the listener then loads "Late" without asking for a merge.
    // That load is merged all the same, so "Quoted" survives beside "Late", and the count stays at
    // 1.
    EXPECT_EQ(LocalizationListenerProbe::notified, 1);
    EXPECT_EQ(Get("Quoted"), "One, \"two\"\nthree");
    EXPECT_EQ(Get("Late"), "Late text");
    // The flag must be down again once the load is over, or a later plain load would merge where
    // it should replace.
    EXPECT_FALSE(Localization::GetStatics().isMerging);
    EXPECT_NE(Localization::GetStatics().localizeListeners, nullptr);
    // A selection notifies too.
    Localization::set_Language(S("French"));
    // The count is now 2, so the listener does not load its extra table a second time.
    EXPECT_EQ(LocalizationListenerProbe::notified, 2);
    EXPECT_EQ(Get("Quoted"), "Un");
    Localization::GetStatics().localizeListeners = nullptr;
}

TEST_F(LocalizationPlayerTest, TheLoadHookSuppliesTheTablesAndNoTableIsAnError)
{
    Localization::Statics& statics = Localization::GetStatics();
    // Fresh statics make the next lookup load from the beginning. The hook is set after the reset,
    // because the reset would clear it.
    statics = Localization::Statics{};
    Localization::GetStatics().loadHook = LocalizationListenerProbe::Loader();
    // No main table: the stored language's key=value table.
    FenraEngine::PlayerPrefs::SetString(S("Language"), S("Pirate"));
    EXPECT_EQ(Get("Hello"), "Ahoy");
    EXPECT_EQ(Utf8(Localization::get_Language()), "Pirate");

    // Without a second reset the Pirate table would still be loaded and the hook would not be
    // asked again.
    Localization::GetStatics() = Localization::Statics{};
    Localization::GetStatics().loadHook = LocalizationListenerProbe::Loader();
    FenraEngine::PlayerPrefs::SetString(S("Language"), S("Klingon"));
    LogCapture log("Localization:");
    // With no table at all the result is null, unlike a missing key in a loaded table, which gives
    // the key. The Get helper would hide that difference.
    EXPECT_EQ(Localization::Get(S("Hello"), true), nullptr);
    EXPECT_TRUE(log.HasMessage("no localization table could be loaded"));
    EXPECT_FALSE(Localization::Exists(S("Hello")));
    Localization::GetStatics().loadHook = nullptr;
}
}
}
