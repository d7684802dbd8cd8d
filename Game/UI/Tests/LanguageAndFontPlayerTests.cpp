/*
 * The tests start a small UI scene in the player and follow one language choice through everything
 * that depends on it. LanguageSelector picks an entry, which changes the language of Localization,
 * the culture and the stored preference, while LocalizedFontSwitcher points the reference font and
 * atlases at replacements named after a font or atlas and a font set. A test has to start its
 * scene before it touches the selector, switcher or label, and it runs one frame first so that
 * later checks begin from a settled state. Language, culture and preferences are shared static
 * state, reset when the scene is destroyed.
 */
#include <gtest/gtest.h>

#include "Game/UI/Localization.h"
#include "Game/UI/Tests/LocalizationScene.h"
#include "Kits/ArabicShaping/ArabicShaping.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"

namespace localization_test
{
namespace
{
using Game::Localization;
using orrery::String;

String* S(const char* text)
{
    return String::New(text);
}

std::string Get(const char* key, bool shape = true)
{
    return Utf8(Localization::Get(S(key), shape));
}

// Compares ids one by one and gives -1 when no entry has the id. The tests pass the result
// straight to SelectLanguage, so the id has to be one of the scene's entries.
int32_t EntryIndex(Game::LanguageSelector* selector, const char* id)
{
    for (int32_t i = 0; i < selector->entries->GetLength(); ++i)
        if (Utf8((*selector->entries)[i]->id) == id)
            return i;
    return -1;
}

class LanguageAndFontPlayerTest : public testing::Test
{
protected:
    // A new fixture is made for each test, so a language or preference set by one test does not
    // reach the next.
    LocalizationScene scene;
};

TEST_F(LanguageAndFontPlayerTest, StartAppliesTheFirstEntryLoadsTheTablesAndPointsTheReferences)
{
    // The assertion ends the test on failure, because the component pointers behind the accessors
    // are set only by a successful start.
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    EXPECT_EQ(Utf8(Localization::get_Language()), "English");
    EXPECT_EQ(Utf8(scene.Selector()->current->id), "English");
    EXPECT_EQ(Utf8(Game::LanguageSelector::GetStatics().Culture->get_Name()), "en-US");
    EXPECT_EQ(Utf8(scene.SceneLabel()->get_text()), "Play");
    // The extra table of this platform is merged.
    EXPECT_EQ(Get("Store"), "Store");
    // The set follows from the screen height of the run, so the expected names are built from it,
    // for example Latin_1 or Latin_2.
    const int32_t set = scene.Switcher()->get_FontSet();
    EXPECT_EQ(TargetName(scene.ReferenceFont()->get_replacement()), "Latin_" + std::to_string(set));
    EXPECT_EQ(TargetName(scene.MenuAtlas()->get_replacement()), "Menu_" + std::to_string(set));
    EXPECT_EQ(TargetName(scene.PlatformAtlas()->get_replacement()), "Buttons");
}

TEST_F(LanguageAndFontPlayerTest, ChoosingALanguageRelabelsInTheSameFrameAndSwitchesTheFont)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    // With true as the second argument the choice is also stored, which the LanguageEntry check
    // shows. No frame runs before the label is read, so the relabelling has to happen inside the
    // call.
    scene.Selector()->SelectLanguage(EntryIndex(scene.Selector(), "French"), true);
    EXPECT_EQ(Utf8(scene.SceneLabel()->get_text()), "Jouer");
    EXPECT_EQ(Utf8(FenraEngine::PlayerPrefs::GetString(S("LanguageEntry"))), "French");

    const std::string latin = TargetName(scene.ReferenceFont()->get_replacement());
    scene.Selector()->SelectLanguage(EntryIndex(scene.Selector(), "Arabic"), true);
    // Alef, lam, ain, beh: final beh, medial ain, initial lam, isolated alef, right to left.
    EXPECT_EQ(scene.SceneLabel()->get_text()->ToUtf8(), String::NewUtf16(u"\uFE90\uFECC\uFEDF\uFE8D", 4)->ToUtf8());
    EXPECT_EQ(Get("Play", false), "العب");
    const std::string arabic = TargetName(scene.ReferenceFont()->get_replacement());
    // Searching from position 0 makes this a test of the prefix, which leaves the number of the
    // font set open.
    EXPECT_EQ(arabic.rfind("Arabic_", 0), 0u) << arabic;
    // The font needs glyphs for the shaped forms, since those are the codes in the label's text,
    // not the four base letters.
    for (int32_t code : {0xFE90, 0xFECC, 0xFEDF, 0xFE8D})
        EXPECT_NE(scene.ReferenceFont()->get_replacement()->FindGlyph(code), nullptr) << code;
    // English and French share the Latin font, so only the step to Arabic replaced one. The old
    // font stays in the list until the next frame empties it.
    EXPECT_EQ(scene.Switcher()->replacedFonts->get_Count(), 1);
    scene.RunFrames(1);
    EXPECT_EQ(scene.Switcher()->replacedFonts->get_Count(), 0);
    // The shaped letters draw in the Arabic font: without them the frame has fewer lit pixels.
    const int withText = scene.LitPixels();
    scene.SceneLabel()->set_text(S(""));
    scene.RunFrames(1);
    EXPECT_LT(scene.LitPixels(), withText);
    EXPECT_EQ(Utf8(Game::LanguageSelector::GetStatics().Culture->get_Name()), "ar-SA");
}

TEST_F(LanguageAndFontPlayerTest, TheStartFollowsTheStoredChoiceOrTheDeviceLanguage)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    Game::LanguageSelector* selector = scene.Selector();
    // The entries are rewritten around the language of the machine that runs the test, so the
    // expected results do not depend on it.
    const int32_t system = int32_t(FenraEngine::Application::get_systemLanguage());
    // Two entries of the device's language told apart by a variant, and one without.
    (*selector->entries)[1]->systemLanguage = system;
    (*selector->entries)[1]->variant = S("Latn");
    (*selector->entries)[2]->systemLanguage = system;
    (*selector->entries)[2]->variant = S("Cyrl");
    (*selector->entries)[0]->systemLanguage = -1;
    (*selector->entries)[3]->systemLanguage = system;
    struct Case
    {
        const char* variant;
        const char* entry;
    };
    // Entries 1, 2 and 3 are French, German and Spanish. "Cyrl" matches entry 2 and "Latn" entry
    // 1, while "Other" matches neither and falls to entry 3, which has the device's language and
    // an empty variant.
    for (const Case& c : {Case{"Cyrl", "German"}, Case{"Latn", "French"}, Case{"Other", "Spanish"}})
    {
        FenraEngine::PlayerPrefs::SetString(S("LanguageVariant"), S(c.variant));
        EXPECT_EQ(Utf8(selector->FindSystemLanguageEntry()->id), c.entry) << c.variant;
    }
    (*selector->entries)[3]->systemLanguage = -1;
    // The variant is still "Other", so entries 1 and 2 do not match although their language does.
    // With no match left, the first entry is the answer.
    EXPECT_EQ(Utf8(selector->FindSystemLanguageEntry()->id), "English");

    // The stored choice wins while the selector follows the device; a stale one gives the device's entry.
    FenraEngine::PlayerPrefs::SetString(S("LanguageEntry"), S("Russian"));
    // Start is called again by hand to repeat the choice made at startup. Russian is not an entry
    // of the device's language here, so it can only come from the stored value.
    selector->Start();
    EXPECT_EQ(Utf8(selector->current->id), "Russian");
    EXPECT_EQ(Utf8(scene.SceneLabel()->get_text()), "Играть");
    selector->followSystemLanguage = false;
    selector->Start();
    EXPECT_EQ(Utf8(selector->current->id), "English");
    selector->followSystemLanguage = true;
    FenraEngine::PlayerPrefs::SetString(S("LanguageEntry"), S("Klingon"));
    selector->Start();
    EXPECT_EQ(Utf8(selector->current->id), "English");
}

TEST_F(LanguageAndFontPlayerTest, ChoosingTheDeviceLanguageForgetsTheStoredChoice)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    Game::LanguageSelector* selector = scene.Selector();
    selector->SelectLanguage(EntryIndex(selector, "German"), true);
    EXPECT_TRUE(FenraEngine::PlayerPrefs::HasKey(S("LanguageEntry")));
    // Storing the device's own entry removes the key where another entry would write it.
    selector->SelectLanguage(EntryIndex(selector, Utf8(selector->FindSystemLanguageEntry()->id).c_str()), true);
    EXPECT_FALSE(FenraEngine::PlayerPrefs::HasKey(S("LanguageEntry")));
    // German is stored again so that the reset has a key to remove.
    selector->SelectLanguage(EntryIndex(selector, "German"), true);
    selector->ResetToSystemLanguage();
    EXPECT_FALSE(FenraEngine::PlayerPrefs::HasKey(S("LanguageEntry")));
    EXPECT_EQ(selector->current, selector->FindSystemLanguageEntry());

    // A stored language that no entry has is forgotten at wake, and the tables load afresh.
    FenraEngine::PlayerPrefs::SetString(S("Language"), S("Klingon"));
    // This concerns the key "Language", which holds a language name, and not "LanguageEntry",
    // which holds the id of an entry.
    selector->ValidateStoredLanguage();
    EXPECT_FALSE(FenraEngine::PlayerPrefs::HasKey(S("Language")));
    EXPECT_FALSE(Localization::GetStatics().isLoaded);
    FenraEngine::PlayerPrefs::SetString(S("Language"), S("French"));
    selector->ValidateStoredLanguage();
    EXPECT_TRUE(FenraEngine::PlayerPrefs::HasKey(S("Language")));
}

TEST_F(LanguageAndFontPlayerTest, TheScreenHeightChoosesTheFontSetAndTheRootHeight)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    Game::LocalizedFontSwitcher* switcher = scene.Switcher();
    struct Case
    {
        float height;
        int32_t fontSet;
        int32_t rootHeight;
    };
    // The font set changes between 768 and 769. The root height is the largest of 640, 768 and
    // 1024 that does not exceed the screen: 900 gives 768 although 1024 is nearer, 2000 gives
    // 1024, and 600, below all three, gives the smallest.
    for (const Case& c : {Case{768, 1, 768}, Case{769, 2, 768}, Case{900, 2, 768}, Case{600, 1, 640},
                          Case{2000, 2, 1024}})
    {
        switcher->SelectFontSetForSize(c.height);
        switcher->SetRootHeight(c.height);
        EXPECT_EQ(switcher->get_FontSet(), c.fontSet) << c.height;
        EXPECT_EQ(TargetName(scene.ReferenceFont()->get_replacement()), "Latin_" + std::to_string(c.fontSet)) << c.height;
        EXPECT_EQ(TargetName(scene.MenuAtlas()->get_replacement()), "Menu_" + std::to_string(c.fontSet)) << c.height;
        EXPECT_EQ(scene.SceneRoot()->get_manualHeight(), c.rootHeight) << c.height;
        scene.RunFrames(1);
        // Both lists have to be empty after a frame, also for 900, where the set stays at 2 and
        // nothing was replaced.
        EXPECT_EQ(switcher->replacedFonts->get_Count() + switcher->replacedAtlases->get_Count(), 0);
    }
}

TEST_F(LanguageAndFontPlayerTest, TheSameFontOrFontSetChangesNothingButTheMenus)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    Game::LocalizedFontSwitcher* switcher = scene.Switcher();
    FenraUI::BitmapFont* latin = scene.ReferenceFont()->get_replacement();
    scene.Selector()->SelectLanguage(EntryIndex(scene.Selector(), "Russian"), true);
    // Russian is served by the same Latin font as English, so the replacement is the identical
    // object and nothing waits for release. The menus are still marked, because their texts
    // changed, and the next frame clears the mark.
    EXPECT_EQ(scene.ReferenceFont()->get_replacement(), latin);
    EXPECT_EQ(switcher->replacedFonts->get_Count(), 0);
    EXPECT_TRUE(switcher->menusDirty);
    scene.RunFrames(1);
    EXPECT_FALSE(switcher->menusDirty);

    FenraUI::Atlas* menu = scene.MenuAtlas()->get_replacement();
    // Setting the current set again does less than a language change: it does not even mark the
    // menus.
    switcher->SetFontSet(switcher->get_FontSet());
    EXPECT_EQ(scene.MenuAtlas()->get_replacement(), menu);
    EXPECT_FALSE(switcher->menusDirty);
}

TEST_F(LanguageAndFontPlayerTest, AMissingFontOrAtlasIsLoggedAndKeepsItsTarget)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    Game::LocalizedFontSwitcher* switcher = scene.Switcher();
    FenraUI::BitmapFont* font = scene.ReferenceFont()->get_replacement();
    FenraUI::Atlas* atlas = scene.MenuAtlas()->get_replacement();
    // The formats are changed only after the first frame, when valid targets are in place that a
    // failed load could lose. {0} takes the name and {1} the set.
    switcher->fontPathFormat = S("Missing/{0}_{1}");
    switcher->atlasPathFormat = S("Missing/{0}_{1}");
    LogCapture log("LocalizedFontSwitcher:");
    // The set has to differ from the current one, since setting the same one loads nothing. The
    // expected messages stop before the number because either set may come up.
    switcher->SetFontSet(switcher->get_FontSet() == 1 ? 2 : 1);
    EXPECT_TRUE(log.HasMessage("no font at Missing/Latin_"));
    EXPECT_TRUE(log.HasMessage("no atlas at Missing/Menu_"));
    EXPECT_EQ(scene.ReferenceFont()->get_replacement(), font);
    EXPECT_EQ(scene.MenuAtlas()->get_replacement(), atlas);
    // A language without a font entry keeps the font.
    switcher->SwitchLanguageFont(S("Klingon"), 1);
    EXPECT_EQ(scene.ReferenceFont()->get_replacement(), font);
}
}
}
