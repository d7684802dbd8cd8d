// The small menu hooks as the player runs them, with the platform service
// answering false to every query: the service panel's visibility table, a
// service row's answer-false look and its toggle, the information dialog's
// key texts, the mode-kind and tween hooks.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/Tests/DialogScene.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuHooks.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIPages.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace menu_hooks_test
{
namespace
{
using FenraEngine::GameObject;
using Game::GameController;
using Game::PluginEventHandler;
using Game::StatePage;
using Game::UIPages;

// Each hook under test stands in one shared scene, and the tests reach it by object name (Named)
// or through its class's get_Instance. The names given in SetUp and those the tests look up
// therefore have to agree.
class MenuHooksPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Flow", {SceneDocument::Script("GameController")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        scene.AddGameObject("Services", {SceneDocument::Script("PluginEventHandler")});
        // The info dialog test reads its result from the labels of DialogBox's instance, so the
        // scene needs this dialog although no test builds one itself.
        Game::flow_test::AddDialog(scene);
        std::string objects;
        // Joins one JSON fragment, "serviceObjectA": ref, "serviceObjectB": ref and so on, with a
        // comma before each entry but the first. The same letter ends the object's name ("Service
        // A"), which lets the visibility test map names back to fields.
        for (const char* name : {"A", "B", "C", "D", "E"})
            objects += std::string(objects.empty() ? "" : ", ") + R"("serviceObject)" + name + R"(": )" +
                       SceneDocument::Reference(scene.AddGameObject(std::string("Service ") + name, {}).gameObject);
        scene.AddGameObject("Service Panel", {SceneDocument::Script("ServicePanel", objects)});
        const auto icon = scene.AddGameObject("Row Icon", {SceneDocument::Script("FenraUI.dll:FenraUI.AtlasSprite")});
        const auto label = scene.AddGameObject("Row Label", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
        const auto toggle = scene.AddGameObject("Row Toggle", {SceneDocument::Script("FenraUI.dll:FenraUI.Toggle")});
        // Each referenced object has a single script, so components[0] is its icon, label or
        // toggle.
        scene.AddGameObject("Row", {SceneDocument::Script("ServiceOptionRow",
                                                          R"("rowKind": 0, "icon": )" + SceneDocument::Reference(icon.components[0]) +
                                                              R"(, "label": )" + SceneDocument::Reference(label.components[0]) +
                                                              R"(, "toggle": )" + SceneDocument::Reference(toggle.components[0]))});
        // The button's key is left out here, so the test below sees the value the class itself
        // gives it.
        scene.AddGameObject("Info", {SceneDocument::Script("InfoDialogButton", R"("title": "Mode Zen", "messageKey": "Crashed")")});
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // The tests write capabilities and flagA into this class-wide record, which is not part of
        // the fixture object. Clearing it keeps those values from reaching the next test.
        PluginEventHandler::GetStatics() = {};
        m_Game.Stop();
    }
    static GameObject* Named(const std::string& name) { return GameObject::Find(orrery::String::New(name.c_str())); }
    // Brings the service objects back before each refresh.
    static void ShowAll()
    {
        // Goes through the panel's fields instead of the names, because Named returns null for an
        // object that is hidden and could not bring it back.
        GameObject* panel = Named("Service Panel");
        Game::ServicePanel* service = panel->GetComponent<Game::ServicePanel>();
        for (GameObject* object : {service->serviceObjectA, service->serviceObjectB, service->serviceObjectC,
                                   service->serviceObjectD, service->serviceObjectE})
            object->SetActive(true);
    }

    GameTestScene m_Game;
};

TEST_F(MenuHooksPlayerTest, TheServicePanelShowsItsObjectsByTheServiceAnswersAndTheStateBefore)
{
    struct Case
    {
        // The state before, switch A, and the expected picture: one place for each object from A
        // to E, its letter when visible and a dot when hidden.
        int32_t previousState;
        bool switchA;
        const char* shown;
    };
    // With switch A on, the menu shows A and D; turning it off removes A alone. Coming from play
    // only E is left, although the switch is on.
    const Case cases[] = {
        {GameController::kPlaying, true, "....E"},
        {GameController::kMenu, true, "A..D."},
        {GameController::kMenu, false, "...D."},
    };
    Game::ServicePanel* panel = Game::ServicePanel::get_Instance();
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        GameController::GetStatics().previousState = c.previousState;
        // Only the state before and switch A differ between the cases. Switch B and both
        // capabilities are on each time, so a change in the result comes from those two.
        PluginEventHandler::get_Instance()->allowRequestA = c.switchA;
        PluginEventHandler::get_Instance()->allowRequestB = true;
        PluginEventHandler::GetStatics().capabilityA = true;
        PluginEventHandler::GetStatics().capabilityB = true;
        // Without this, an object hidden by the case before would stay hidden, and the result
        // would not show what this Refresh decided.
        ShowAll();
        panel->Refresh();
        std::string shown;
        // A null from Named means the object is inactive. With A and D active the loop builds
        // "A..D.".
        for (const char* name : {"A", "B", "C", "D", "E"})
            shown += Named(std::string("Service ") + name) != nullptr ? *name : '.';
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MenuHooksPlayerTest, AServiceRowWithoutTheServiceShowsItsAnswerFalseLookAndKeepsItsToggleInTheFlag)
{
    Game::ServiceOptionRow* row = Named("Row")->GetComponent<Game::ServiceOptionRow>();
    // The 40 by 42 icon is the look for a service that answers false.
    row->Refresh();
    EXPECT_EQ(row->icon->get_width(), 40);
    EXPECT_EQ(row->icon->get_height(), 42);
    EXPECT_FALSE(row->toggle->get_value()) << "class-wide flag 0 is clear";

    // The test never sets the toggle widget itself: OnToggle writes flagA and refreshes the row,
    // and the refresh sets the widget from the flag. Switching off again shows that the flag
    // follows in both directions.
    row->OnToggle(true);
    EXPECT_TRUE(PluginEventHandler::GetStatics().flagA);
    EXPECT_TRUE(row->toggle->get_value()) << "the refresh reads the flag back";
    row->OnToggle(false);
    EXPECT_FALSE(PluginEventHandler::GetStatics().flagA);
    EXPECT_FALSE(row->toggle->get_value());
}

TEST_F(MenuHooksPlayerTest, TheInfoDialogShowsItsTitleAsItIsAndTheKeyTextsOfItsMessageAndButton)
{
    Game::InfoDialogButton* info = Named("Info")->GetComponent<Game::InfoDialogButton>();
    // OnClick fills the shared dialog box, so the texts are read from DialogBox's labels and not
    // from the button.
    info->OnClick();
    EXPECT_EQ(Game::flow_test::Text(Game::DialogBox::get_Instance()->titleLabel), "Mode Zen") << "not localized";
    // The message was given as the key "Crashed"; the label must hold the table's text for it,
    // with its inner quotes intact.
    EXPECT_EQ(Game::flow_test::Text(Game::DialogBox::get_Instance()->messageLabel), "Ouch, \"wipeout\"!");
    EXPECT_EQ(Game::InfoDialogButton::KeyText(info->buttonKey)->ToUtf8(), "OK") << "a key the tables lack is shown as it is";
    EXPECT_EQ(Game::InfoDialogButton::KeyText(orrery::String::New("No Such Key"))->ToUtf8(), "No Such Key");
}

// Two language buttons pressed a few frames apart: each routine covers the screen with the overlay, applies its
// language when its own wait ends and hides the overlay again.
class LanguageButtonPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the game is built, so that preferences read or written from start-up on go to
        // the temporary folder.
        UsePlayerPrefsFile((m_Prefs / "PlayerPrefs").c_str());
        SceneDocument scene;
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        // Ids are handed out in order: the object, its transform, then its scripts. If overlay is
        // 10, the transform is 11, the PagePanel 12 and the StatePage 13, hence the + 2 and + 3
        // below. Swapping the two scripts or adding one before them would break these references.
        const int64_t overlay = scene.NextID();
        scene.AddGameObject("Overlay", {SceneDocument::Script("PagePanel", R"("deactivateWhenHidden": 0, "target": )" +
                                                                               SceneDocument::Reference(overlay)),
                                        SceneDocument::Script("StatePage", R"("stateId": -1, "panel": )" +
                                                                               SceneDocument::Reference(overlay + 2))});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("overlayPage": )" + SceneDocument::Reference(overlay + 3))});
        // The order of the entries is the index the buttons use: 0 is English, 1 is French. The
        // system language is not followed, so the start language does not depend on the machine.
        scene.AddGameObject("Languages", {SceneDocument::Script("LanguageSelector", R"("followSystemLanguage": 0, "entries": [
            {"id": "english", "displayName": "English", "language": "English", "cultureName": "en-GB"},
            {"id": "french", "displayName": "Fran\u00e7ais", "language": "French", "cultureName": "fr-FR"}])")});
        scene.AddGameObject("French", {SceneDocument::Script("LanguageButton", R"("languageIndex": 1)")});
        scene.AddGameObject("English", {SceneDocument::Script("LanguageButton", R"("languageIndex": 0)")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // The class-wide language state is reset while the classes live, so the next scene starts afresh.
        Game::Localization::GetStatics() = Game::Localization::Statics{};
        Game::LanguageSelector::GetStatics() = Game::LanguageSelector::Statics{};
        m_Game.Stop();
        // Points preferences away from the file this scene used. The folder still exists here,
        // since members are destroyed only after TearDown.
        UsePlayerPrefsFile((m_Prefs / "unused").c_str());
    }
    static std::string Current()
    {
        Game::LanguageSelector* selector = Game::LanguageSelector::get_Instance();
        // An empty string stands for no selector or no current language, so a comparison fails
        // instead of dereferencing null.
        return selector != nullptr && selector->current != nullptr ? selector->current->id->ToUtf8() : std::string();
    }

    // Declared before the game so that it is destroyed after it: the folder outlives the scene
    // that writes to it.
    TemporaryFolder m_Prefs;
    GameTestScene m_Game;
};

TEST_F(LanguageButtonPlayerTest, TwoQuickPressesEachShowTheOverlayAndApplyTheirLanguageAtTheEndOfTheirOwnWait)
{
    StatePage* overlay = UIPages::get_Instance()->overlayPage;
    ASSERT_EQ(Current(), "english");
    // The waits are measured in unscaled time, so both press times are taken from that clock.
    const float start = FenraEngine::Time::get_unscaledTime();
    GameObject::Find(orrery::String::New("French"))->GetComponent<Game::LanguageButton>()->OnClick();
    EXPECT_TRUE(overlay->shown) << "the overlay covers the screen at once";
    // These frames must last longer than the 0.02 s margin used below; otherwise the second wait
    // could be over before French is looked for.
    m_Game.RunFrames(3);
    const float second = FenraEngine::Time::get_unscaledTime();
    GameObject::Find(orrery::String::New("English"))->GetComponent<Game::LanguageButton>()->OnClick();

    // Runs to just past the end of the first wait, while the second is still open.
    while (FenraEngine::Time::get_unscaledTime() < start + Game::LanguageButton::kSwitchSeconds + 0.02f)
        m_Game.RunFrames(1);
    EXPECT_EQ(Current(), "french") << "the first wait ended first";
    // Counted from the second press: had the second routine shared the first one's wait, English
    // would already have been current at the check above.
    while (FenraEngine::Time::get_unscaledTime() < second + Game::LanguageButton::kSwitchSeconds + 0.02f)
        m_Game.RunFrames(1);
    EXPECT_EQ(Current(), "english") << "the second applies its language at the end of its own wait";
    EXPECT_TRUE(overlay->shown) << "hidden only after the delay";
    // Together with the check above this brackets the hiding: the overlay is still shown 0.02 s
    // after the second wait and gone by 0.35 s after it.
    while (FenraEngine::Time::get_unscaledTime() < second + Game::LanguageButton::kSwitchSeconds + 0.35f)
        m_Game.RunFrames(1);
    EXPECT_FALSE(overlay->shown);
    EXPECT_FLOAT_EQ(overlay->lastDuration, 1.5f * Game::LanguageButton::kSwitchSeconds);
}
}
}
