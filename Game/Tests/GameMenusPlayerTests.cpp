// A new player walks the built game's menus: the main menu's labelled buttons each open their page, by a tap or
// by the keys, and each page's back button (or Escape) comes back; the arrow keys draw the selection on the
// buttons; the store lists the catalog's articles, the wingsuit among them, and sells it; its themes button opens
// the theme shop, which sells the world's themes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/FormPost.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/PhotoModeCamera.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Services/SaveManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/CharacterSelectPanel.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/MenuHooks.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/Tests/PostedForm.h"
#include "Game/World/Biome.h"
#include "Game/World/BiomeList.h"
#include "Kits/ArabicShaping/ArabicShaping.h"
#include "Kits/UIKit/Assets.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/TextInput.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/UrlOpener.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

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
    {"Characters Button", -330, 90, State::kCharacters, "Characters Page Title", "Characters"},
    {"Store Button", 0, 90, State::kStore, "Store Page Title", "Store"},
    {"Goals Button", 330, 90, State::kPagedMenu, nullptr, "1 Goals"},
    {"Options Button", -330, -20, State::kPagedMenu, nullptr, "4 Options"},
    {"Leaderboards Button", 0, -20, State::kPagedMenu, nullptr, "3 Leaderboard"},
    {"Photos Button", 330, -20, State::kPhotos, "Photos Page Title", "Photos"},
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
    // From the start to the store, by the main menu's store button, with the coins to spend.
    bool OpenTheStoreWithCoins(int32_t coins)
    {
        if (!StartToTheMenu())
            return false;
        RunStats::GetData()->coins = coins;
        Settle();
        Tap(0.0f, 90.0f);
        Settle();
        return GameState() == State::kStore;
    }
    // From the start to the options' section of the paged menu, by the main menu's options button.
    bool OpenTheOptions()
    {
        if (!StartToTheMenu())
            return false;
        Settle();
        Tap(-330.0f, -20.0f);
        Settle();
        return GameState() == State::kPagedMenu;
    }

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
    EXPECT_EQ(GameState(), State::kStore) << "Return presses the selected button";
}

// The character list names the first character, marked as the one selected, and the second by the goal level that
// unlocks it; the locked one takes no click.
TEST_F(GameMenusPlayerTest, TheCharacterListNamesTheUnlockedCharacterAndTheLevelThatUnlocksTheOther)
{
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    Tap(-330.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kCharacters);
    EXPECT_EQ(TextOf("Character 1 Label"), "Rider");
    EXPECT_NE(Named("Character 1 Selected"), nullptr);
    EXPECT_EQ(TextOf("Character 2 Label"), "Level 3");
    EXPECT_EQ(Named("Character 2 Selected"), nullptr);
    EXPECT_FALSE(Named("Character 2")->GetComponent<FenraUI::Button>()->get_isEnabled());
    // Each entry hands its character's name and description key to its info target.
    auto* info = Named("Character 1")->GetComponent<CharacterInfoTarget>();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->characterName, nullptr);
    EXPECT_EQ(info->characterName->ToUtf8(), "Rider");
    EXPECT_NE(info->descriptionKey, nullptr);
}

// The options' sliders set the two volumes: a tap at a tenth of the music slider's length, and at nine tenths of
// the sounds slider's. A language's button switches the tables to it (the current one takes no press), and the
// cloud switch turns the cloud saves off and on.
TEST_F(GameMenusPlayerTest, TheOptionsSetTheVolumesTheLanguageAndTheCloudSaves)
{
    ASSERT_TRUE(OpenTheOptions());
    Tap(-104.0f, 120.0f);
    Tap(184.0f, 30.0f);
    AudioVolumeSettings* volumes = AudioVolumeSettings::get_Instance();
    ASSERT_NE(volumes, nullptr);
    EXPECT_NEAR(volumes->get_PrimaryVolume(), 0.1f, 0.05f);
    EXPECT_NEAR(volumes->get_SecondaryVolume(), 0.9f, 0.05f);

    SaveManager* saves = SaveManager::get_Instance();
    ASSERT_NE(saves, nullptr);
    const bool cloud = saves->cloudEnabled;
    // The switch's knob slides over as it flips (a tap on the knob while it slides does nothing).
    Tap(340.0f, -130.0f);
    EXPECT_NE(saves->cloudEnabled, cloud) << "the cloud switch";
    m_Game.RunFrames(30);
    Tap(340.0f, -130.0f);
    EXPECT_EQ(saves->cloudEnabled, cloud) << "and back";
    // The switch's knob follows the setting, and drives it: dragged over to the other end, or tapped.
    m_Game.RunFrames(30);
    const auto knobY = [] { return Named("Cloud Switch Knob")->get_transform()->get_localPosition().y; };
    const float off = -28.0f, on = 28.0f;
    EXPECT_FLOAT_EQ(knobY(), cloud ? on : off);
    const auto drag = [&](float from, float to) {
        std::string lines = "1 touch began 0 980 " + std::to_string(360.0f + 130.0f - from);
        for (int step = 1; step <= 6; ++step)
            lines += "\n" + std::to_string(1 + step) + " touch moved 0 980 " +
                     std::to_string(360.0f + 130.0f - (from + (to - from) * static_cast<float>(step) / 6.0f));
        Play(lines + "\n9 touch ended 0 980 " + std::to_string(360.0f + 130.0f - to), 40);
    };
    // A drag moves the knob once past the kit's drag threshold: the player drags on beyond the end.
    drag(cloud ? on : off, cloud ? off - 60.0f : on + 60.0f);
    EXPECT_FLOAT_EQ(knobY(), cloud ? off : on) << "dragged over";
    EXPECT_NE(saves->cloudEnabled, cloud) << "a drag over switches the setting";
    drag(cloud ? off : on, (cloud ? off : on) + (cloud ? 60.0f : -60.0f));
    EXPECT_FLOAT_EQ(knobY(), cloud ? off : on) << "a drag back short of the middle snaps back";
    EXPECT_NE(saves->cloudEnabled, cloud) << "and keeps the setting";
    Tap(340.0f, cloud ? off - 130.0f : on - 130.0f);
    m_Game.RunFrames(30);
    EXPECT_FLOAT_EQ(knobY(), cloud ? on : off) << "a tap on the knob flips it";
    EXPECT_EQ(saves->cloudEnabled, cloud);

    // The languages' row: six buttons 136 apart, French the second, each named in its own language; the Arabic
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
    // The about button shows the game's note in the one-button dialog, which its OK closes.
    Tap(-300.0f, -215.0f);
    Settle();
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy()) << "the about button opens the dialog";
    EXPECT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "About");
    EXPECT_EQ(dialog->messageLabel->get_text()->ToUtf8(),
              "A side-scrolling sandboard and wingsuit ride over endless slopes.");
    EXPECT_TRUE(dialog->singleButton->get_activeInHierarchy());
    Tap(0.0f, -90.0f);
    Settle();
    EXPECT_FALSE(dialog->root->get_activeInHierarchy()) << "its OK closes it";

    Tap(-204.0f, -45.0f);
    m_Game.RunFrames(90);
    EXPECT_EQ(LanguageSelector::get_Instance()->current->id->ToUtf8(), "French");
    EXPECT_EQ(TextOf("Paged Menu Page Back Button Label"), "Retour") << "the labels take the new language";
}

// The options' service rows ask a service that this platform lacks: the link row says so with its struck icon,
// its switch keeps only the player's wish, and the alerts switch falls back off, since the service keeps no
// value; the rows that a service would add and the pause's check button stay hidden in the menus. The row's text
// follows a change of language, and the rows follow the handler's word that the service changed.
TEST_F(GameMenusPlayerTest, TheOptionsServiceRowsReportTheServiceUnavailable)
{
    ASSERT_TRUE(OpenTheOptions());
    GameObject* link = Named("Service Link Row");
    GameObject* alerts = Named("Service Alerts Row");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(alerts, nullptr);
    for (const char* hidden : {"Service Sign In Row", "Service Sync Row", "Service Check Button"})
        EXPECT_EQ(Named(hidden), nullptr) << hidden;
    EXPECT_EQ(TextOf("Service Link Row Text"), "Online service unavailable");
    EXPECT_EQ(TextOf("Service Alerts Row Text"), "Service alerts");
    FenraUI::AtlasSprite* icon = Named("Service Link Row Icon")->GetComponent<FenraUI::AtlasSprite>();
    EXPECT_EQ(icon->get_spriteName()->ToUtf8(), "ServiceOffA");
    EXPECT_EQ(icon->get_width(), 40);
    EXPECT_EQ(icon->get_height(), 42);

    const auto on = [](GameObject* row) { return row->GetComponent<ServiceOptionRow>()->toggle->get_value(); };
    EXPECT_FALSE(on(alerts));
    Tap(-70.0f, -152.0f);
    EXPECT_FALSE(on(alerts)) << "the service keeps no alerts value: the switch falls back off";
    EXPECT_FALSE(on(link));
    Tap(-70.0f, -100.0f);
    EXPECT_TRUE(on(link)) << "the link switch keeps the player's wish";
    EXPECT_TRUE(PluginEventHandler::GetStatics().flagA);
    EXPECT_EQ(TextOf("Service Link Row Text"), "Online service unavailable") << "and still says the service is absent";
    Tap(-70.0f, -100.0f);
    EXPECT_FALSE(on(link));
    EXPECT_FALSE(PluginEventHandler::GetStatics().flagA);
    // A service closing clears the wish, and the handler tells the menu: the switch follows.
    Tap(-70.0f, -100.0f);
    ASSERT_TRUE(on(link));
    PluginEventFacade::RaiseEvent09();
    EXPECT_FALSE(PluginEventHandler::GetStatics().flagA);
    EXPECT_FALSE(on(link)) << "the row took the handler's refresh message";
    // In another language the link row's text follows at once.
    Tap(-204.0f, -45.0f);
    m_Game.RunFrames(90);
    EXPECT_EQ(TextOf("Service Link Row Text"), "Service en ligne indisponible");
}

// A desktop opener of the test's own, which adds each address it is handed as a line of its record.
class RecordingUrlOpener
{
public:
    RecordingUrlOpener()
        : m_Folder(std::filesystem::temp_directory_path() / ("fenra-links-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        const std::filesystem::path script = m_Folder / "opener";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Record().string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        PlatformHost::SetUrlOpenerProgram(script.c_str());
    }
    ~RecordingUrlOpener()
    {
        PlatformHost::SetUrlOpenerProgram(nullptr);
        std::filesystem::remove_all(m_Folder);
    }
    // The addresses opened, once the record holds the count of them (the opener runs beside the game).
    std::vector<std::string> Opened(size_t count) const
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 500; ++attempt)
        {
            lines.clear();
            std::ifstream in(Record());
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

private:
    std::filesystem::path Record() const { return m_Folder / "record"; }
    std::filesystem::path m_Folder;
};

// The options' links button opens the links panel over the page: a link's button opens its address and the tap
// closes the panel; the earlier game's line links to its store page while that game is not installed; the close
// button closes the panel too, and the page's controls take no taps while it is open.
TEST_F(GameMenusPlayerTest, TheLinksPanelOpensItsAddressesAndATapClosesIt)
{
    RecordingUrlOpener opener;
    ASSERT_TRUE(StartToTheMenu());
    Settle();
    Tap(-330.0f, -20.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kPagedMenu);
    const auto open = [&] {
        Tap(300.0f, -215.0f);
        Settle();
        return Named("Links Page") != nullptr;
    };
    ASSERT_TRUE(open()) << "the links button opens the panel";
    EXPECT_EQ(TextOf("Links Title"), "Links");
    EXPECT_EQ(TextOf("Links Website Button Label"), "Website");
    EXPECT_EQ(Named("Links Earlier Game Installed"), nullptr) << "the earlier game is not installed here";
    Tap(-170.0f, 115.0f);
    Settle();
    EXPECT_EQ(Named("Links Page"), nullptr) << "the tap closes the panel";
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{"https://fenra.example.org/"});

    ASSERT_TRUE(open());
    ASSERT_NE(Named("Links Earlier Game"), nullptr) << "the earlier game's store link";
    Tap(0.0f, -40.0f);
    Settle();
    EXPECT_EQ(opener.Opened(2), (std::vector<std::string>{"https://fenra.example.org/",
                                                          "https://apps.example.org/app/fenra-first"}));

    ASSERT_TRUE(open());
    // A tap between the links' buttons, where the page's sounds slider lies under the panel, changes no volume.
    const float sounds = AudioVolumeSettings::get_Instance()->get_SecondaryVolume();
    Tap(0.0f, 30.0f);
    EXPECT_FLOAT_EQ(AudioVolumeSettings::get_Instance()->get_SecondaryVolume(), sounds);
    Settle();
    EXPECT_EQ(Named("Links Page"), nullptr);
    ASSERT_TRUE(open());
    Tap(0.0f, -190.0f);
    Settle();
    EXPECT_EQ(Named("Links Page"), nullptr) << "the close button closes the panel";
    EXPECT_EQ(GameState(), State::kPagedMenu) << "on the options page";
    EXPECT_EQ(opener.Opened(2).size(), 2u) << "closing opens nothing";
}

// The links panel's note field, selected by the keys, takes the typed text and sends it with Return: the text
// arrives at the form's address as the form's first field, and the field is cleared.
TEST_F(GameMenusPlayerTest, TheLinksPanelsNoteFieldPostsItsTextToTheFormsAddress)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    server.Route("/notes", [](const LoopbackHttpRequest&) { return LoopbackHttpResponse{}; });
    ASSERT_TRUE(StartToTheMenu());
    FormPost* form = FormPost::get_Instance();
    ASSERT_NE(form, nullptr);
    form->url = orrery::String::New(server.Url("/notes").c_str());
    Settle();
    Tap(-330.0f, -20.0f);
    Settle();
    Tap(300.0f, -215.0f);
    Settle();
    ASSERT_NE(Named("Links Page"), nullptr);
    FenraUI::EventCamera::SetSelection(Named("Links Note"));
    Play("1 key down h\n2 key up h\n3 key down i\n4 key up i\n5 key down return\n6 key up return", 8);
    for (int frame = 0; frame < 20000 && server.Requests().empty(); ++frame)
    {
        m_Game.RunFrames(1);
        // The transfer runs on real threads while the frames run on the virtual clock.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::vector<LoopbackHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    const auto fields = posted_form::FormFields(requests[0].body);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields[0].second, "hi");
    EXPECT_EQ(Named("Links Note")->GetComponent<FenraUI::TextInput>()->get_value()->ToUtf8(), "");
    server.Stop();
}

// The statistics' progress reset asks twice: its question, then a code of four numbered buttons (a wrong press
// starts the code over); the code pressed in order wipes the progress, which the last notice reports.
TEST_F(GameMenusPlayerTest, TheProgressResetAsksItsQuestionAndItsCodeBeforeItWipesTheProgress)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->coins = 500;
    Settle();
    Tap(330.0f, 90.0f);
    Settle();
    Tap(-150.0f, 230.0f);
    Settle();
    ASSERT_EQ(CurrentSection(), "2 Statistics");
    Tap(250.0f, -215.0f);
    Settle();
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy()) << "the reset asks first";
    EXPECT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "Reset progress?");
    Tap(-150.0f, -90.0f);
    Settle();
    ASSERT_NE(Named("Dialog Code"), nullptr) << "then asks for the code";
    EXPECT_EQ(Named("Dialog Title"), nullptr) << "in place of the question's texts";
    EXPECT_EQ(TextOf("Dialog Code Message"), "To reset, press 3, 1, 4 and 2.");
    EXPECT_EQ(TextOf("Dialog Code Cancel Label"), "Cancel");
    const std::vector<std::pair<float, int>> presses = {{80.0f, 3}, {-80.0f, 2}, {80.0f, 3}, {-240.0f, 1},
                                                        {240.0f, 4}};
    for (const auto& [x, number] : presses)
    {
        SCOPED_TRACE(number);
        Tap(x, -40.0f);
        m_Game.RunFrames(20);
        EXPECT_EQ(RunStats::GetData()->coins, 500) << "nothing is wiped before the whole code";
    }
    Tap(-80.0f, -40.0f);
    Settle();
    EXPECT_EQ(RunStats::GetData()->coins, 0) << "the code pressed in order wipes the progress";
    EXPECT_EQ(Named("Dialog Code"), nullptr);
    EXPECT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "Progress reset");
    EXPECT_TRUE(dialog->singleButton->get_activeInHierarchy());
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
    EXPECT_EQ(TextsUnder(Named("Goal Rows")), (std::vector<std::string>{"Collect 50 coins", "Land 3 flips", "Ride 500 m"}));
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
    EXPECT_EQ(Named("Leaderboard Sign In Button"), nullptr) << "signed in, the section shows it: no sign-in button";
    EXPECT_NE(TextOf("Leaderboard Message"), "Sign in to Game Center to see the leaderboard.");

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
    ASSERT_EQ(GameState(), State::kPhotos);
    ASSERT_NE(Named("Photo Controls"), nullptr);
    // The open page has switched the game camera's photo mode on, which takes the camera from its controller.
    CameraController* controller = CameraController::get_Instance();
    ASSERT_NE(controller, nullptr);
    auto* photoCamera = controller->get_gameObject()->GetComponent<PhotoModeCamera>();
    ASSERT_NE(photoCamera, nullptr);
    EXPECT_TRUE(photoCamera->get_enabled());
    EXPECT_FALSE(controller->get_enabled()) << "photo mode holds the camera";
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
    // Back to the menu: photo mode ends as the page's fade ends and, after its glide back, the controller has the
    // camera again.
    Tap(0.0f, -240.0f);
    ASSERT_EQ(GameState(), State::kMenu);
    for (int i = 0; i < 120 && !controller->get_enabled(); ++i)
        m_Game.RunFrames(1);
    EXPECT_FALSE(photoCamera->get_enabled());
    EXPECT_TRUE(controller->get_enabled()) << "the controller takes the camera back";
}

// The store lists the catalog's articles with their titles and prices; the wingsuit is one, which a player with
// the coins buys (confirming the dialog), and which is then owned and unlocked.
TEST_F(GameMenusPlayerTest, TheStoreListsTheArticlesAndSellsTheWingsuit)
{
    ASSERT_TRUE(OpenTheStoreWithCoins(1000));
    GameObject* wingsuit = StoreRow("Wingsuit");
    ASSERT_NE(wingsuit, nullptr) << "the wingsuit has its row";
    const std::vector<std::string> texts = TextsUnder(wingsuit);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Wingsuit"), texts.end()) << testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Buy"), texts.end()) << testing::PrintToString(texts);

    // The row, selected and pressed, then the dialog's yes.
    ASSERT_NO_FATAL_FAILURE(BuyWithTheKeys(wingsuit));
    EXPECT_EQ(RunStats::GetData()->wingsuitUnlocked, 1);
    EXPECT_LT(RunStats::GetData()->coins, 1000);
}

// The side mode's article: bought, its notice answered, the side mode (the mode of kind 1) starts with its intro.
TEST_F(GameMenusPlayerTest, TheSideModesArticleStartsTheSideModeOnceItsNoticeIsAnswered)
{
    ASSERT_TRUE(OpenTheStoreWithCoins(1000));
    GameObject* side = StoreRow("side_mode");
    ASSERT_NE(side, nullptr) << "the side mode has its row";
    ASSERT_NO_FATAL_FAILURE(BuyWithTheKeys(side));
    GameMode* mode = GameModeList::get_Instance()->GetByKind(1);
    ASSERT_NE(mode, nullptr);
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_TRUE(dialog->singleButton->get_activeInHierarchy()) << "the purchase's notice shows";
    Settle();
    EXPECT_FALSE(mode->queued) << "not before the notice is answered";
    Tap(0.0f, -90.0f);
    for (int frame = 0; frame < 120 && !mode->queued && !mode->inProgress; ++frame)
        RunFrame();
    EXPECT_TRUE(mode->queued || mode->inProgress) << "the side mode starts";
}

// The purchase's one-button notice is modal: while it shows, a tap on the store's back button or on a row behind it
// reaches neither, and the tap on its OK closes it alone, the store still open; then the back button leaves.
TEST_F(GameMenusPlayerTest, TheBoughtNoticeTakesEveryTapWhileItShows)
{
    ASSERT_TRUE(OpenTheStoreWithCoins(1000));
    ASSERT_NO_FATAL_FAILURE(BuyWithTheKeys(StoreRow("Wingsuit")));
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_TRUE(dialog->singleButton->get_activeInHierarchy()) << "the purchase's notice shows";
    const int32_t coins = RunStats::GetData()->coins;
    // The back button below the notice, and the charge row's upgrade button beside its box.
    for (FenraEngine::Vector2 at : {FenraEngine::Vector2(0.0f, -240.0f), FenraEngine::Vector2(380.0f, 120.0f)})
    {
        Tap(at.x, at.y);
        Settle();
        EXPECT_EQ(GameState(), State::kStore) << "the store stays open under the notice";
        EXPECT_TRUE(dialog->singleButton->get_activeInHierarchy()) << "the notice still shows";
    }
    EXPECT_EQ(RunStats::GetData()->coins, coins) << "no purchase asked behind the notice";
    Tap(0.0f, -90.0f);
    Settle();
    EXPECT_FALSE(dialog->root->get_activeInHierarchy()) << "its OK closes the notice";
    EXPECT_EQ(GameState(), State::kStore) << "and only the notice";
    Tap(0.0f, -240.0f);
    Settle();
    EXPECT_EQ(GameState(), State::kMenu) << "the back button leaves the store";
}
// An article that waits for the next goal level says so on its row, which takes no press; an article that waits for
// another article's purchase shows no row: the rows close up over its place.
TEST_F(GameMenusPlayerTest, TheStoreRowsOfArticlesNotForSaleYetSayWhyOrStayOutOfTheList)
{
    ASSERT_TRUE(OpenTheStoreWithCoins(5000));
    GameObject* look = StoreRow("SpecialLook");
    ASSERT_NE(look, nullptr);
    const std::vector<std::string> texts = TextsUnder(look);
    for (const char* text : {"Special look", "Unlocked at the next goal level.", "Locked"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text << testing::PrintToString(texts);
    EXPECT_FALSE(look->GetComponent<FenraUI::Button>()->get_isEnabled());
    EXPECT_EQ(StoreRow("ExtraObject"), nullptr) << "the waiting article has no row";
    // The shown rows follow one another a cell apart.
    std::vector<float> heights;
    GameObject* rows = Named("Store Rows");
    for (FenraEngine::Transform* row : *rows->GetComponentsInChildren<FenraEngine::Transform>())
        if (row->get_parent() == rows->get_transform())
            heights.push_back(row->get_localPosition().y);
    ASSERT_GE(heights.size(), 2u);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_FLOAT_EQ(heights[i - 1] - heights[i], heights[0] - heights[1]) << "row " << i;
}

// The store shows the coins owned beside its back button, and their count after a purchase.
TEST_F(GameMenusPlayerTest, TheStoreShowsTheCoinsOwnedAndTheirCountAfterAPurchase)
{
    ASSERT_TRUE(OpenTheStoreWithCoins(1000));
    EXPECT_EQ(TextOf("Store Balance"), "Your coins: 1,000");
    BuyWithTheKeys(StoreRow("GroundRevive"));
    EXPECT_EQ(RunStats::GetData()->coins, 750);
    EXPECT_EQ(TextOf("Store Balance"), "Your coins: 750");
}

// The store button's badge counts the store's articles that the player has not seen yet (the store then shows them):
// the count is taken once the home view shows, after the saved record has come in, and again once the store has
// shown them, so that the menu the store goes back to shows no badge.
TEST_F(GameMenusPlayerTest, TheStoreButtonsBadgeCountsTheArticlesNotSeenYet)
{
    ASSERT_TRUE(StartToTheMenu());
    GameObject* badge = Named("New Articles Badge");
    ASSERT_NE(badge, nullptr) << "a new player's store has articles not seen yet";
    EXPECT_EQ(TextOf("New Articles Count"), std::to_string(StoreCatalog::get_Instance()->CountNewItems()));
    EXPECT_GT(StoreCatalog::get_Instance()->CountNewItems(), 0);
    Tap(0.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kStore);
    EXPECT_EQ(StoreCatalog::get_Instance()->CountNewItems(), 0) << "the store has shown them";
    Key("escape");
    Settle();
    ASSERT_EQ(GameState(), State::kMenu);
    EXPECT_EQ(Named("New Articles Badge"), nullptr) << "the badge still counts " << TextOf("New Articles Count");
}

// The notice that the coins are short covers the store's rows behind its box: along a line of the box clear of its
// own texts, where a row's name and price lie behind it, every pixel is the box's.
TEST_F(GameMenusPlayerTest, TheNotEnoughCoinsNoticeCoversTheStoresRowsBehindItsBox)
{
    RenderTheFrames();  // the notice's frame is read
    ASSERT_TRUE(OpenTheStoreWithCoins(0));
    FenraUI::EventCamera::SetSelection(StoreRow("Wingsuit"));
    Key("return");
    Settle();
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_TRUE(dialog->singleButton->get_activeInHierarchy());
    ASSERT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "Not enough coins");
    camera_test::CapturedFrame picture;
    TemporaryFolder frame;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frame.Path(), picture));
    // The third row's name and price are 60 points over the centre, between the notice's title and its message.
    const int y = 360 - 62;
    const uint8_t* box = picture.At(300, y);
    int showingThrough = 0;
    for (int x = 300; x < 980; ++x)
        showingThrough += !std::equal(box, box + 3, picture.At(x, y));
    EXPECT_EQ(showingThrough, 0);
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
    ASSERT_EQ(GameState(), State::kStore);
    Tap(380.0f, -240.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kThemeShop) << "the themes button";
    EXPECT_EQ(TextOf("Themes Page Title"), "Themes");
    EXPECT_EQ(TextOf("Theme 1 Label"), "Snowfield");
    EXPECT_NE(Named("Theme 1 Current"), nullptr) << "the current theme is marked";
    EXPECT_FALSE(Named("Theme 1")->GetComponent<FenraUI::Button>()->get_isEnabled());
    EXPECT_EQ(TextOf("Theme 2 Label"), "Desert");
    EXPECT_EQ(Named("Theme 2 Current"), nullptr);
    EXPECT_EQ(TextOf("Theme 3 Label"), "Level 2") << "the third theme waits for its goal level";
    EXPECT_FALSE(Named("Theme 3")->GetComponent<FenraUI::Button>()->get_isEnabled());

    // The dialog keeps the keys' selection on its answers: Return answers with the first one, also after a tap
    // beside them, which only the dialog's blocker takes.
    DialogBox* dialog = DialogBox::get_Instance();
    const auto pressReturn = [&] {
        Key("return");
        Settle();
    };
    Tap(0.0f, -90.0f);
    Settle();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy()) << "the purchase asks first";
    EXPECT_EQ(dialog->messageLabel->get_text()->ToUtf8(), "Ride this world for 400 coins?");
    Tap(0.0f, 300.0f);
    Settle();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy()) << "a tap beside the answers answers nothing";
    pressReturn();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy());
    EXPECT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "Not enough coins");
    pressReturn();
    EXPECT_FALSE(dialog->root->get_activeInHierarchy());
    EXPECT_EQ(data->coins, 100) << "nothing is taken";

    data->coins = 450;
    Tap(0.0f, -90.0f);
    Settle();
    pressReturn();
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
    ASSERT_EQ(GameState(), State::kThemeShop);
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
             {State::kStore, "Store Page"}, {State::kThemeShop, "Themes Page"}, {State::kPagedMenu, "Paged Menu Page"}})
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
