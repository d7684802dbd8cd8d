#include <gtest/gtest.h>

#include "Game/UI/Localization.h"
#include "Game/UI/Tests/LocalizationScene.h"
#include "Platform/ArabicShaping/ArabicShaping.h"
#include "Platform/UIKit/EventCamera.h"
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
    LocalizationScene scene;
};

TEST_F(LanguageAndFontPlayerTest, StartAppliesTheFirstEntryLoadsTheTablesAndPointsTheReferences)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    EXPECT_EQ(Utf8(Localization::get_Language()), "English");
    EXPECT_EQ(Utf8(scene.Selector()->current->id), "English");
    EXPECT_EQ(Utf8(Game::LanguageSelector::GetStatics().Culture->get_Name()), "en-US");
    EXPECT_EQ(Utf8(scene.SceneLabel()->get_text()), "Play");
    // The extra table of this platform is merged.
    EXPECT_EQ(Get("Store"), "Store");
    const int32_t set = scene.Switcher()->get_FontSet();
    EXPECT_EQ(TargetName(scene.ReferenceFont()->get_replacement()), "Latin_" + std::to_string(set));
    EXPECT_EQ(TargetName(scene.MenuAtlas()->get_replacement()), "Menu_" + std::to_string(set));
    EXPECT_EQ(TargetName(scene.PlatformAtlas()->get_replacement()), "Buttons");
}

TEST_F(LanguageAndFontPlayerTest, ChoosingALanguageRelabelsInTheSameFrameAndSwitchesTheFont)
{
    ASSERT_TRUE(scene.Start()) << scene.Error();
    scene.RunFrames(1);
    scene.Selector()->SelectLanguage(EntryIndex(scene.Selector(), "French"), true);
    EXPECT_EQ(Utf8(scene.SceneLabel()->get_text()), "Jouer");
    EXPECT_EQ(Utf8(FenraEngine::PlayerPrefs::GetString(S("LanguageEntry"))), "French");

    const std::string latin = TargetName(scene.ReferenceFont()->get_replacement());
    scene.Selector()->SelectLanguage(EntryIndex(scene.Selector(), "Arabic"), true);
    // Alef, lam, ain, beh: final beh, medial ain, initial lam, isolated alef, right to left.
    EXPECT_EQ(scene.SceneLabel()->get_text()->ToUtf8(), String::NewUtf16(u"\uFE90\uFECC\uFEDF\uFE8D", 4)->ToUtf8());
    EXPECT_EQ(Get("Play", false), "العب");
    const std::string arabic = TargetName(scene.ReferenceFont()->get_replacement());
    EXPECT_EQ(arabic.rfind("Arabic_", 0), 0u) << arabic;
    EXPECT_EQ(scene.Switcher()->replacedFonts->get_Count(), 1);
    scene.RunFrames(1);
    EXPECT_EQ(scene.Switcher()->replacedFonts->get_Count(), 0);
    EXPECT_EQ(Utf8(Game::LanguageSelector::GetStatics().Culture->get_Name()), "ar-SA");
}
}
}
