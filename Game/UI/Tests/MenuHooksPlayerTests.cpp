// The small menu hooks as the player runs them, with the platform service
// answering false to every query: the service panel's visibility table, a
// service row's answer-false look and its toggle, the information dialog's
// key texts, the mode-kind and tween hooks.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/Tests/DialogScene.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/UI/MenuHooks.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace menu_hooks_test
{
namespace
{
using FenraEngine::GameObject;
using Game::GameController;
using Game::PluginEventHandler;

class MenuHooksPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Flow", {SceneDocument::Script("GameController")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        scene.AddGameObject("Services", {SceneDocument::Script("PluginEventHandler")});
        Game::flow_test::AddDialog(scene);
        std::string objects;
        for (const char* name : {"A", "B", "C", "D", "E"})
            objects += std::string(objects.empty() ? "" : ", ") + R"("serviceObject)" + name + R"(": )" +
                       SceneDocument::Reference(scene.AddGameObject(std::string("Service ") + name, {}).gameObject);
        scene.AddGameObject("Service Panel", {SceneDocument::Script("ServicePanel", objects)});
        const auto icon = scene.AddGameObject("Row Icon", {SceneDocument::Script("FenraUI.dll:FenraUI.AtlasSprite")});
        const auto label = scene.AddGameObject("Row Label", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
        const auto toggle = scene.AddGameObject("Row Toggle", {SceneDocument::Script("FenraUI.dll:FenraUI.Toggle")});
        scene.AddGameObject("Row", {SceneDocument::Script("ServiceOptionRow",
                                                          R"("rowKind": 0, "icon": )" + SceneDocument::Reference(icon.components[0]) +
                                                              R"(, "label": )" + SceneDocument::Reference(label.components[0]) +
                                                              R"(, "toggle": )" + SceneDocument::Reference(toggle.components[0]))});
        scene.AddGameObject("Info", {SceneDocument::Script("InfoDialogButton", R"("title": "Mode Zen", "messageKey": "Crashed")")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        PluginEventHandler::GetStatics() = {};
        m_Game.Stop();
    }
    static GameObject* Named(const std::string& name) { return GameObject::Find(orrery::String::New(name.c_str())); }
    // Brings the service objects back before each refresh.
    static void ShowAll()
    {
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
        int32_t previousState;
        bool switchA;
        const char* shown;
    };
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
        PluginEventHandler::get_Instance()->allowRequestA = c.switchA;
        PluginEventHandler::get_Instance()->allowRequestB = true;
        PluginEventHandler::GetStatics().capabilityA = true;
        PluginEventHandler::GetStatics().capabilityB = true;
        ShowAll();
        panel->Refresh();
        std::string shown;
        for (const char* name : {"A", "B", "C", "D", "E"})
            shown += Named(std::string("Service ") + name) != nullptr ? *name : '.';
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MenuHooksPlayerTest, AServiceRowWithoutTheServiceShowsItsAnswerFalseLookAndKeepsItsToggleInTheFlag)
{
    Game::ServiceOptionRow* row = Named("Row")->GetComponent<Game::ServiceOptionRow>();
    row->Refresh();
    EXPECT_EQ(row->icon->get_width(), 40);
    EXPECT_EQ(row->icon->get_height(), 42);
    EXPECT_FALSE(row->toggle->get_value()) << "class-wide flag 0 is clear";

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
    info->OnClick();
    EXPECT_EQ(Game::flow_test::Text(Game::DialogBox::get_Instance()->titleLabel), "Mode Zen") << "not localized";
    EXPECT_EQ(Game::flow_test::Text(Game::DialogBox::get_Instance()->messageLabel), "Ouch, \"wipeout\"!");
    EXPECT_EQ(Game::InfoDialogButton::KeyText(info->buttonKey)->ToUtf8(), "OK") << "a key the tables lack is shown as it is";
    EXPECT_EQ(Game::InfoDialogButton::KeyText(orrery::String::New("No Such Key"))->ToUtf8(), "No Such Key");
}
}
}
