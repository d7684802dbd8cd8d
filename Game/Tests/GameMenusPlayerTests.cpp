// A new player walks the built game's menus: the main menu's labelled buttons each open their page, by a tap or
// by the keys, and each page's back button (or Escape) comes back; the arrow keys draw the selection on the
// buttons; the store lists the catalog's articles, the wingsuit among them, and sells it; its themes button opens
// the theme shop, which sells the world's themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Services/SaveManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/MenuPages.h"
#include "Game/World/Biome.h"
#include "Game/World/BiomeList.h"
#include "Kits/ArabicShaping/ArabicShaping.h"
#include "Kits/UIKit/Assets.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

// A main menu button: its name, where it is (interface units from the screen's centre), the page's state and
// the page's title, or the paged menu's section it opens.
struct MenuButton
{
    const char* name;
    float x, y;
    int32_t state;
    const char* title;
    const char* titleText;
};

const std::vector<MenuButton> kPageButtons = {
    {"Characters Button", -330, 90, State::kSideMenu, "Characters Page Title", "Characters"},
    {"Store Button", 0, 90, 4, "Store Page Title", "Store"},
    {"Goals Button", 330, 90, State::kPagedMenu, nullptr, "1 Goals"},
    {"Options Button", -330, -20, State::kPagedMenu, nullptr, "4 Options"},
    {"Leaderboards Button", 0, -20, State::kPagedMenu, nullptr, "3 Leaderboard"},
    {"Photos Button", 330, -20, 20, "Photos Page Title", "Photos"},
};

// The paged menu's section shown.
std::string CurrentSection()
{
    MenuPages* pages = MenuPages::get_Instance();
    if (pages == nullptr || pages->GetCurrentPage() < 0 || pages->GetCurrentPage() >= pages->sections->get_Count())
        return "(none)";
    return pages->sections->get_Item(pages->GetCurrentPage())->get_gameObject()->get_name()->ToUtf8();
}

class GameMenusPlayerTest : public PlayedGameTest
{
protected:
    static GameObject* Named(const std::string& name) { return GameObject::Find(orrery::String::New(name.c_str())); }
    static GameObject* Selected() { return FenraUI::EventCamera::get_selectedObject(); }
    static std::string SelectedName() { return Selected() != nullptr ? Selected()->get_name()->ToUtf8() : "(none)"; }
    // A key pressed and released a frame later, then the page's fade given its frames.
    void Key(const char* key) { Play(std::string("1 key down ") + key + "\n2 key up " + key, 4); }
    void Settle() { m_Game.RunFrames(30); }

    // The texts of the labels under the object.
    static std::vector<std::string> TextsUnder(GameObject* object)
    {
        std::vector<std::string> texts;
        for (FenraUI::Label* label : *object->GetComponentsInChildren<FenraUI::Label>())
            texts.push_back(label->get_text()->ToUtf8());
        return texts;
    }
};

TEST_F(GameMenusPlayerTest, EveryMainMenuButtonOpensItsPageAndItsBackButtonOrEscapeReturns)
{
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    for (const char* name : {"Play Button", "Characters Button", "Store Button", "Goals Button", "Options Button",
                             "Leaderboards Button", "Photos Button"})
        EXPECT_NE(TextOf((std::string(name) + " Label").c_str()), "") << name << " is shown with its label";

    for (const MenuButton& button : kPageButtons)
    {
        SCOPED_TRACE(button.name);
        GameObject* hit = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f + button.x, 360.0f + button.y));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->get_name()->ToUtf8(), button.name) << "the button takes the taps at its place";
        Tap(button.x, button.y);
        Settle();
        ASSERT_EQ(GameState(), button.state);
        EXPECT_EQ(button.title != nullptr ? TextOf(button.title) : CurrentSection(), button.titleText);
        // The page's back button, then Escape from the same page once it is open again.
        Tap(0.0f, -240.0f);
        Settle();
        EXPECT_EQ(GameState(), State::kMenu) << "the back button returns to the menu";
        Tap(button.x, button.y);
        Settle();
        ASSERT_EQ(GameState(), button.state);
        Key("escape");
        Settle();
        EXPECT_EQ(GameState(), State::kMenu) << "Escape returns to the menu";
    }
    Tap(0.0f, -150.0f);
    EXPECT_EQ(GameState(), State::kPlaying) << "the play button starts a run";
}

// The selection of the keys is drawn: the selected button takes the kit button's hover state (its warm colour
// and its larger scale), and the others keep their normal one.
TEST_F(GameMenusPlayerTest, TheArrowKeysDrawTheSelectionOnTheButtonsAndReturnPressesTheSelectedOne)
{
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    Key("down");
    EXPECT_EQ(SelectedName(), "Play Button") << "the keys start from the play button";
    Key("up");
    EXPECT_EQ(SelectedName(), "Leaderboards Button");
    Key("left");
    EXPECT_EQ(SelectedName(), "Options Button");
    Key("up");
    EXPECT_EQ(SelectedName(), "Characters Button");
    Key("right");
    ASSERT_EQ(SelectedName(), "Store Button");
    for (const char* name : {"Store Button", "Characters Button", "Play Button"})
    {
        SCOPED_TRACE(name);
        GameObject* object = Named(name);
        ASSERT_NE(object, nullptr);
        const bool selected = object == Selected();
        EXPECT_EQ(object->GetComponent<FenraUI::Button>()->get_state(), selected ? 1 : 0);
        const float scale = object->get_transform()->get_localScale().x;
        EXPECT_EQ(scale > 1.01f, selected) << "the selected button grows, " << scale;
    }
    Key("return");
    Settle();
    EXPECT_EQ(GameState(), 4) << "Return presses the selected button";
}

// The character list names the first character, marked as the one selected, and the second by the goal level that
// unlocks it; the locked one takes no click.
TEST_F(GameMenusPlayerTest, TheCharacterListNamesTheUnlockedCharacterAndTheLevelThatUnlocksTheOther)
{
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    Tap(-330.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kSideMenu);
    EXPECT_EQ(TextOf("Character 1 Label"), "Rider");
    EXPECT_NE(Named("Character 1 Selected"), nullptr);
    EXPECT_EQ(TextOf("Character 2 Label"), "Level 3");
    EXPECT_EQ(Named("Character 2 Selected"), nullptr);
    EXPECT_FALSE(Named("Character 2")->GetComponent<FenraUI::Button>()->get_isEnabled());
}

// The options' sliders set the two volumes: a tap at a tenth of the music slider's length, and at nine tenths of
// the sounds slider's. A language's button switches the tables to it (the current one takes no press), and the
// cloud switch turns the cloud saves off and on.
TEST_F(GameMenusPlayerTest, TheOptionsSetTheVolumesTheLanguageAndTheCloudSaves)
{
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    Tap(-330.0f, -20.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kPagedMenu);
    Tap(-200.0f, 120.0f);
    Tap(200.0f, 30.0f);
    AudioVolumeSettings* volumes = AudioVolumeSettings::get_Instance();
    ASSERT_NE(volumes, nullptr);
    EXPECT_NEAR(volumes->get_PrimaryVolume(), 0.1f, 0.05f);
    EXPECT_NEAR(volumes->get_SecondaryVolume(), 0.9f, 0.05f);

    SaveManager* saves = SaveManager::get_Instance();
    ASSERT_NE(saves, nullptr);
    const bool cloud = saves->cloudEnabled;
    // The switch's knob slides over as it flips (a tap on the knob while it slides does nothing).
    Tap(390.0f, -130.0f);
    EXPECT_NE(saves->cloudEnabled, cloud) << "the cloud switch";
    m_Game.RunFrames(30);
    Tap(390.0f, -130.0f);
    EXPECT_EQ(saves->cloudEnabled, cloud) << "and back";
    // The switch's knob follows the setting, and drives it: dragged over to the other end, or tapped.
    m_Game.RunFrames(30);
    const auto knobY = [] { return Named("Cloud Switch Knob")->get_transform()->get_localPosition().y; };
    const float off = -28.0f, on = 28.0f;
    EXPECT_FLOAT_EQ(knobY(), cloud ? on : off);
    const auto drag = [&](float from, float to) {
        std::string lines = "1 touch began 0 1030 " + std::to_string(360.0f + 130.0f - from);
        for (int step = 1; step <= 6; ++step)
            lines += "\n" + std::to_string(1 + step) + " touch moved 0 1030 " +
                     std::to_string(360.0f + 130.0f - (from + (to - from) * static_cast<float>(step) / 6.0f));
        Play(lines + "\n9 touch ended 0 1030 " + std::to_string(360.0f + 130.0f - to), 40);
    };
    // A drag moves the knob once past the kit's drag threshold: the player drags on beyond the end.
    drag(cloud ? on : off, cloud ? off - 60.0f : on + 60.0f);
    EXPECT_FLOAT_EQ(knobY(), cloud ? off : on) << "dragged over";
    EXPECT_NE(saves->cloudEnabled, cloud) << "a drag over switches the setting";
    drag(cloud ? off : on, (cloud ? off : on) + (cloud ? 60.0f : -60.0f));
    EXPECT_FLOAT_EQ(knobY(), cloud ? off : on) << "a drag back short of the middle snaps back";
    EXPECT_NE(saves->cloudEnabled, cloud) << "and keeps the setting";
    Tap(390.0f, cloud ? off - 130.0f : on - 130.0f);
    m_Game.RunFrames(30);
    EXPECT_FLOAT_EQ(knobY(), cloud ? on : off) << "a tap on the knob flips it";
    EXPECT_EQ(saves->cloudEnabled, cloud);

    // The languages' row: six buttons 170 apart, French the second, each named in its own language; the Arabic
    // name is shaped (joined letters, in display order) and drawn with the glyphs of the labels' font.
    EXPECT_EQ(TextOf("Paged Menu Page Back Button Label"), "Back");
    GameObject* arabic = Named("Language 5 Arabic");
    ASSERT_NE(arabic, nullptr);
    FenraUI::Label* name = arabic->GetComponentInChildren<FenraUI::Label>();
    orrery::String* shaped = FenraShaping::ShapeArabic(orrery::String::New("العربية"), false, true);
    EXPECT_EQ(name->get_text()->ToUtf8(), shaped->ToUtf8());
    FenraUI::BitmapFont* font = name->get_font()->Resolve();
    for (int32_t i = 0; i < shaped->GetLength(); ++i)
        EXPECT_NE(font->FindGlyph(shaped->GetChars()[i]), nullptr) << "the labels' font draws U+" << std::hex << int(shaped->GetChars()[i]);
    Tap(-255.0f, -45.0f);
    m_Game.RunFrames(90);
    EXPECT_EQ(LanguageSelector::get_Instance()->current->id->ToUtf8(), "French");
    EXPECT_EQ(TextOf("Paged Menu Page Back Button Label"), "Retour") << "the labels take the new language";
}

// The paged menu lists the current goal level's goals, the lifetime statistics and the leaderboard, whose sign-in
// button signs the player in; Page Down and Page Up turn its sections, and a header's tap opens its own.
TEST_F(GameMenusPlayerTest, ThePagedMenuListsGoalsStatisticsAndTheLeaderboardAndTurnsItsSectionsByKeysAndHeaders)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->bestDistance = 321;
    Settle();
    Tap(330.0f, 90.0f);
    Settle();
    ASSERT_EQ(CurrentSection(), "1 Goals");
    EXPECT_EQ(TextsUnder(Named("Goal Rows")), (std::vector<std::string>{"Collect coins", "Land flips", "Ride far"}));
    EXPECT_TRUE(TextOf("Goal Level").starts_with("Level ")) << TextOf("Goal Level");

    Key("page down");
    Settle();
    ASSERT_EQ(CurrentSection(), "2 Statistics");
    const std::vector<std::string> stats = TextsUnder(Named("Stat Rows"));
    EXPECT_NE(std::find(stats.begin(), stats.end(), "Longest run"), stats.end()) << testing::PrintToString(stats);
    EXPECT_NE(std::find(stats.begin(), stats.end(), "321 m"), stats.end()) << testing::PrintToString(stats);

    Key("page down");
    Settle();
    ASSERT_EQ(CurrentSection(), "3 Leaderboard");
    EXPECT_EQ(TextOf("Leaderboard Message"), "Sign in to Game Center to see the leaderboard.");
    Tap(0.0f, -60.0f);
    m_Game.RunFrames(60);
    EXPECT_TRUE(AchievementManager::IsAuthenticated()) << "the sign-in button signs in";

    Key("page up");
    Settle();
    EXPECT_EQ(CurrentSection(), "2 Statistics");
    // The options' header, the last of the row (its headers 220 wide, 80 apart, centred at the page's top).
    Tap(450.0f, 230.0f);
    Settle();
    EXPECT_EQ(CurrentSection(), "4 Options");
    Key("page down");
    Settle();
    EXPECT_EQ(CurrentSection(), "4 Options") << "the last section turns no further";
}

// The photo page's shutter takes the picture with its controls hidden and shows its preview; the preview's done
// button brings the controls back.
TEST_F(GameMenusPlayerTest, ThePhotoShutterTakesAPictureAndThePreviewsDoneButtonBringsTheControlsBack)
{
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    Tap(330.0f, -20.0f);
    Settle();
    ASSERT_EQ(GameState(), 20);
    ASSERT_NE(Named("Photo Controls"), nullptr);
    Tap(-330.0f, -240.0f);
    EXPECT_EQ(Named("Photo Controls"), nullptr) << "the controls are hidden for the picture";
    m_Game.RunFrames(90);
    ScreenshotShare* share = ScreenshotShare::get_Instance();
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->capturedTexture, nullptr) << "the picture is taken";
    // The preview shows it at the screen's aspect, as wide as its frame.
    auto* preview = Named("Photo Preview")->GetComponent<FenraUI::TextureWidget>();
    EXPECT_EQ(preview->get_mainTexture(), share->capturedTexture);
    EXPECT_EQ(preview->get_width(), 480);
    EXPECT_EQ(preview->get_height(), 270);
    Tap(0.0f, -175.0f);
    Settle();
    EXPECT_NE(Named("Photo Controls"), nullptr) << "the controls are back";
}

// The store lists the catalog's articles with their titles and prices; the wingsuit is one, which a player with
// the coins buys (confirming the dialog), and which is then owned and unlocked.
TEST_F(GameMenusPlayerTest, TheStoreListsTheArticlesAndSellsTheWingsuit)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->coins = 1000;
    Settle();
    Tap(0.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), 4);
    GameObject* rows = Named("Store Rows");
    ASSERT_NE(rows, nullptr);
    GameObject* wingsuit = nullptr;
    for (FenraEngine::Transform* row : *rows->GetComponentsInChildren<FenraEngine::Transform>())
        if (row->get_parent() == rows->get_transform() && row->get_gameObject()->get_name()->ToUtf8().ends_with("Wingsuit"))
            wingsuit = row->get_gameObject();
    ASSERT_NE(wingsuit, nullptr) << "the wingsuit has its row";
    const std::vector<std::string> texts = TextsUnder(wingsuit);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Wingsuit"), texts.end()) << testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Buy"), texts.end()) << testing::PrintToString(texts);

    // The row, selected and pressed, then the dialog's yes.
    FenraUI::EventCamera::SetSelection(wingsuit);
    Key("return");
    Settle();
    ASSERT_NE(Named("Dialog Yes"), nullptr) << "the purchase asks first";
    FenraUI::EventCamera::SetSelection(Named("Dialog Yes"));
    Key("return");
    Settle();
    EXPECT_EQ(RunStats::GetData()->wingsuitUnlocked, 1);
    EXPECT_LT(RunStats::GetData()->coins, 1000);
}
// The store's themes button opens the theme shop: the first theme is the current one, the second is for sale and
// the third waits for its goal level. A player short of coins is told so; with the coins, the second theme is
// bought, and the world comes back in it.
TEST_F(GameMenusPlayerTest, TheStoresThemeShopSellsTheNextThemeAndTheWorldComesBackInIt)
{
    ASSERT_TRUE(StartToTheMenu());
    PlayerData* data = RunStats::GetData();
    data->coins = 100;
    Settle();
    Tap(0.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), 4);
    Tap(380.0f, -240.0f);
    Settle();
    ASSERT_EQ(GameState(), 13) << "the themes button";
    EXPECT_EQ(TextOf("Themes Page Title"), "Themes");
    EXPECT_EQ(TextOf("Theme 1 Label"), "Snowfield");
    EXPECT_NE(Named("Theme 1 Current"), nullptr) << "the current theme is marked";
    EXPECT_FALSE(Named("Theme 1")->GetComponent<FenraUI::Button>()->get_isEnabled());
    EXPECT_EQ(TextOf("Theme 2 Label"), "Desert");
    EXPECT_EQ(Named("Theme 2 Current"), nullptr);
    EXPECT_EQ(TextOf("Theme 3 Label"), "Level 2") << "the third theme waits for its goal level";
    EXPECT_FALSE(Named("Theme 3")->GetComponent<FenraUI::Button>()->get_isEnabled());

    DialogBox* dialog = DialogBox::get_Instance();
    const auto answer = [&](GameObject* button) {
        FenraUI::EventCamera::SetSelection(button);
        Key("return");
        Settle();
    };
    Tap(0.0f, -90.0f);
    Settle();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy()) << "the purchase asks first";
    EXPECT_EQ(dialog->messageLabel->get_text()->ToUtf8(), "Ride this world for 400 coins?");
    answer(dialog->pairButtonA);
    ASSERT_TRUE(dialog->root->get_activeInHierarchy());
    EXPECT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "Not enough coins");
    answer(dialog->singleButton);
    EXPECT_FALSE(dialog->root->get_activeInHierarchy());
    EXPECT_EQ(data->coins, 100) << "nothing is taken";

    data->coins = 450;
    Tap(0.0f, -90.0f);
    Settle();
    answer(dialog->pairButtonA);
    EXPECT_EQ(data->coins, 50);
    EXPECT_EQ(data->currentBiome, 1);
    // The world is made again in the bought theme, at the menu.
    for (int i = 0; i < 120; ++i)
        RunFrame();
    ASSERT_TRUE(RunUntilState(State::kMenu, 600));
    BiomeList* biomes = BiomeList::get_Instance();
    ASSERT_NE(biomes, nullptr);
    Biome* under = biomes->GetBiomeAt(FenraEngine::Camera::get_main()->get_transform()->get_position().x);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->nameKey->ToUtf8(), "Biome Desert") << "the world under the menu is the bought theme's";
    Tap(0.0f, 90.0f);
    Settle();
    Tap(380.0f, -240.0f);
    Settle();
    ASSERT_EQ(GameState(), 13);
    EXPECT_NE(Named("Theme 2 Current"), nullptr) << "the bought theme is the current one";
    EXPECT_EQ(Named("Theme 1 Current"), nullptr);
}
// At a window 400 pixels high (711 wide) the interface scales down with the window, and the smaller screens' font
// set draws its texts: every text of the menu, the store, the options and a run's HUD is still drawn at least 12
// pixels to the em (its size in interface units, 720 to the window's height).
class GameSmallWindowPlayerTest : public GameMenusPlayerTest
{
protected:
    void SetUp() override
    {
        GameMenusPlayerTest::SetUp();
        PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
        m_Saved = screen;
        screen.width = 711.0;
        screen.height = 400.0;
    }
    void TearDown() override
    {
        GameMenusPlayerTest::TearDown();
        PlatformHost::GetMainScreen() = m_Saved;
    }
    // The drawn em of every text under the active object of the name, in pixels, smallest first.
    static std::vector<std::pair<float, std::string>> TextSizesUnder(const char* name)
    {
        std::vector<std::pair<float, std::string>> sizes;
        GameObject* object = Named(name);
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr)
            return sizes;
        const float pixelsPerUnit = static_cast<float>(FenraEngine::Screen::get_height()) / 720.0f;
        for (FenraUI::Label* label : *object->GetComponentsInChildren<FenraUI::Label>())
            if (label->get_text()->GetLength() > 0)
            {
                const int32_t units = label->get_fontSize() > 0 ? label->get_fontSize() : label->get_font()->Resolve()->size;
                sizes.emplace_back(static_cast<float>(units) * pixelsPerUnit, label->get_gameObject()->get_name()->ToUtf8());
            }
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    static void ExpectLegible(const char* name)
    {
        const auto sizes = TextSizesUnder(name);
        ASSERT_FALSE(sizes.empty()) << name;
        EXPECT_GE(sizes.front().first, 12.0f) << name << ": " << sizes.front().second;
    }

    PlatformHost::ScreenState m_Saved;
};

TEST_F(GameSmallWindowPlayerTest, AtFourHundredPixelsHighEveryTextIsStillDrawnLegibly)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_EQ(FenraEngine::Screen::get_height(), 400);
    RunStats::GetData()->coins = 1000;
    Settle();
    ExpectLegible("Menu Page");
    GameController* controller = GameController::get_Instance();
    for (const auto& [state, page] : std::vector<std::pair<int32_t, const char*>>{
             {4, "Store Page"}, {13, "Themes Page"}, {State::kPagedMenu, "Paged Menu Page"}})
    {
        controller->SetState(state, -1.0f);
        Settle();
        ExpectLegible(page);
        controller->SetState(State::kMenu, -1.0f);
        Settle();
    }
    GameModeList::get_Instance()->GetByKind(0)->queued = false;
    controller->SetState(State::kPlaying, -1.0f);
    m_Game.RunFrames(240);
    ASSERT_EQ(GameState(), State::kPlaying);
    ExpectLegible("HUD Readouts");
}
}
}
