// The theme shop and the character list in the played scene: entries locked
// by the goal level, the current theme's entry, buying a theme through the
// dialog box (which reloads the game scene in the bought biome), and the
// character list refreshing its entries.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/CharacterSelectPanel.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/TileSetShop.h"
#include "Game/UI/UICharacterList.h"
#include "Game/World/Biome.h"
#include "Game/World/BiomeList.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace theme_shop_test
{
namespace
{
using FenraEngine::GameObject;
using Game::TileSetShop;
using Game::TileSetShopItem;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

std::string Ui(const std::string& kind, const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI." + kind, fields);
}

// Two themes over the biome list's two areas: "DESERT" (free, no level) and "SNOW" (100 coins, goal level 3);
// a shop entry for each, the dialog box with its title and message labels, and the game controller under its
// bootstrap so that a bought theme reloads the scene.
SceneDocument ShopScene()
{
    SceneDocument scene;
    camera_test::AddCameraRig(scene);
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"), SceneDocument::Script("GameController")});
    scene.AddGameObject("Flow", {SceneDocument::Script("RunStats"), SceneDocument::Script("GoalManager")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
    const auto title = scene.AddGameObject("Dialog Title", {Ui("Label")});
    const auto message = scene.AddGameObject("Dialog Message", {Ui("Label")});
    scene.AddGameObject("Dialog", {SceneDocument::Script("DialogBox", R"("titleLabel": )" + Ref(title.components[0]) +
                                                                           R"(, "messageLabel": )" + Ref(message.components[0]))});
    // The order here fixes the indices used by the tests: areas and shop entries are both built in
    // it, so DESERT is 0 and SNOW is 1 in each, matching themeIndex and the currentBiome value
    // that is checked. Swapping the two would break Item(0) and Item(1).
    const struct
    {
        const char* name;
        const char* fields;
    } kThemes[] = {
        {"DESERT", R"("nameKey": "DESERT", "iconSpriteName": "desert", "unlockLevel": 0, "price": 0, "themeIndex": 0)"},
        {"SNOW", R"("nameKey": "SNOW", "purchaseMessageKey": "SNOW FOR {0}", "iconSpriteName": "snow", "unlockLevel": 3,
                    "price": 100, "themeIndex": 1)"},
    };
    std::string areas, items;
    for (const auto& theme : kThemes)
    {
        // One biome object serves both the area and the shop entry, which lets a test compare the
        // current biome with an entry's tileSet by identity.
        const int64_t biome = scene.AddObject(SceneDocument::Script("Biome", theme.fields));
        const auto tile = scene.AddGameObject(std::string("Tile ") + theme.name, {SceneDocument::Script("ScenerySection", R"("width": 100)")});
        const auto area = scene.AddGameObject(std::string("Area ") + theme.name,
                                              {SceneDocument::Script("BiomeArea", R"("biome": )" + Ref(biome) + R"(, "mainTile": )" +
                                                                                      Ref(tile.components[0]) + R"(, "blendDistance": 30)")});
        areas += (areas.empty() ? "" : ", ") + Ref(area.components[0]);
        const std::string name = theme.name;
        const auto icon = scene.AddGameObject("Icon " + name, {Ui("AtlasSprite")});
        const auto frame = scene.AddGameObject("Frame " + name, {Ui("AtlasSprite")});
        const auto label = scene.AddGameObject("Name " + name, {Ui("Label")});
        const auto button = scene.AddGameObject("Button " + name, {Ui("Button")});
        const auto marker = scene.AddGameObject("Marker " + name, {});
        const auto item = scene.AddGameObject(
            "Item " + name, {SceneDocument::Script("TileSetShopItem", R"("tileSet": )" + Ref(biome) + R"(, "iconSprite": )" +
                                                                          Ref(icon.components[0]) + R"(, "frameSprite": )" +
                                                                          Ref(frame.components[0]) + R"(, "nameLabel": )" +
                                                                          Ref(label.components[0]) + R"(, "button": )" +
                                                                          Ref(button.components[0]) + R"(, "selectedMarker": )" +
                                                                          Ref(marker.gameObject))});
        items += (items.empty() ? "" : ", ") + Ref(item.components[0]);
    }
    scene.AddGameObject("Biomes", {SceneDocument::Script("BiomeList", R"("areas": [)" + areas + "]")});
    scene.AddGameObject("Shop", {SceneDocument::Script("TileSetShop", R"("items": [)" + items + "]")});
    return scene;
}

// SetUp builds no game: a test calls Play for the shop scene or fills m_Game itself. Either way
// TearDown clears up, as it only looks at whether m_Game is set.
class ThemeShopPlayerTest : public testing::Test
{
protected:
    void SetUp() override { SoundMixer::SoundSystem::SetManualMixing(true); }
    void TearDown() override
    {
        if (m_Game == nullptr)
            return;
        // These statics are not part of the scene, and Play leaves the state at kMenu, so without
        // the reset the next game could begin with the last one's state.
        Game::GameController::GetStatics().state = 0;
        Game::GameController::GetStatics().previousState = 0;
        // The game goes before the sound system is shut down, and manual mixing is switched off
        // last.
        m_Game.reset();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    void Play()
    {
        // A second call within one test first clears the running game. TearDown has by then
        // switched manual mixing off, so SetUp has to turn it on again before the new game is
        // built.
        if (m_Game != nullptr)
        {
            TearDown();
            SetUp();
        }
        m_Game = std::make_unique<GameTestScene>();
        const SceneDocument scene = ShopScene();
        ASSERT_TRUE(m_Game->Build(scene.Text(), scene.Text()));
        ASSERT_TRUE(m_Game->Start());
        m_Game->RunFrames(2);
        Game::GameController::GetStatics().state = Game::GameController::kMenu;
    }
    // The shop is looked up on every call, so the helpers below keep working after a reload or a
    // second Play, when an entry pointer kept from before would belong to the old scene. Index 0
    // is the desert, 1 the snow.
    static TileSetShopItem* Item(int32_t i) { return (*TileSetShop::get_Instance()->items)[i]; }
    static std::string NameOf(int32_t i) { return Item(i)->nameLabel->get_text()->ToUtf8(); }
    static bool Pressable(int32_t i) { return Item(i)->button->get_isEnabled(); }
    static bool Marked(int32_t i) { return Item(i)->selectedMarker->get_activeSelf(); }
    static Game::DialogBox* Dialog() { return Game::DialogBox::get_Instance(); }
    static Game::PlayerData* Data() { return Game::RunStats::GetData(); }

    std::unique_ptr<GameTestScene> m_Game;
};

TEST_F(ThemeShopPlayerTest, AThemeUnlocksOneGoalLevelBeforeTheLevelItNamesAndTheCurrentThemeCannotBePressed)
{
    Play();
    struct Case
    {
        int32_t level;
        bool unlocked;
    };
    // SNOW names level 3 and opens at 2, so the rule is currentLevel + 1 >= unlockLevel: 1 + 1 = 2
    // stays locked, 2 + 1 = 3 opens. Levels 1 and 2 sit on either side of that edge; 0 and 5 lie
    // further out.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{5, true}})
    {
        SCOPED_TRACE(c.level);
        Game::GoalManager::get_Instance()->currentLevel = c.level;
        // No frame runs between this call and the checks, so Open itself must refresh the entries
        // from the level set just before.
        TileSetShop::get_Instance()->Open();
        EXPECT_EQ(Pressable(1), c.unlocked);
        EXPECT_EQ(NameOf(1), c.unlocked ? "SNOW" : "Level 3") << "the level it waits for, or its name (shown as it is)";
        EXPECT_EQ(Item(1)->iconSprite->get_color(), c.unlocked ? Item(1)->iconColour : Item(1)->lockedIconColour);
        EXPECT_EQ(Item(1)->frameSprite->get_color(), c.unlocked ? Item(1)->normalFrameColour : Item(1)->lockedFrameColour);
        EXPECT_FALSE(Marked(1));
        EXPECT_EQ(Item(1)->iconSprite->get_spriteName()->ToUtf8(), "snow");

        EXPECT_FALSE(Pressable(0)) << "the desert is the current theme";
        EXPECT_TRUE(Marked(0));
        EXPECT_EQ(NameOf(0), "DESERT");
        EXPECT_EQ(Item(0)->frameSprite->get_color(), Item(0)->selectedFrameColour);

        // Pressing an entry asks to buy it only while its button is enabled.
        Item(0)->OnClick();
        // In the locked cases both entries are disabled, so the dialog must stay closed after the
        // two clicks.
        Item(1)->OnClick();
        m_Game->RunFrames(1);
        EXPECT_EQ(Dialog()->visible, c.unlocked);
        if (c.unlocked)
            Dialog()->Decline();
        // Gives the declined dialog a frame before the next case. Declining leaves the desert
        // current, which the checks above rely on each time round.
        m_Game->RunFrames(1);
    }
}

TEST_F(ThemeShopPlayerTest, BuyingAThemeWithTheExactPriceSpendsEveryCoinAndReloadsTheSceneInIt)
{
    Play();
    // Level 2 is the lowest at which the snow is unlocked, and the coins match its price exactly:
    // 100 - 100 leaves 0, so a purchase that demanded more than the price would fail here.
    Game::GoalManager::get_Instance()->currentLevel = 2;
    Data()->coins = 100;
    TileSetShop::get_Instance()->StartPurchase(Item(1)->tileSet);
    m_Game->RunFrames(1);
    EXPECT_TRUE(Dialog()->visible);
    EXPECT_EQ(Dialog()->kind, Game::DialogBox::kQuestion);
    EXPECT_EQ(Dialog()->titleLabel->get_text()->ToUtf8(), "SNOW");
    EXPECT_EQ(Dialog()->messageLabel->get_text()->ToUtf8(), "SNOW FOR 100");
    m_Game->RunFrames(3);
    EXPECT_EQ(Data()->coins, 100) << "nothing happens before the answer";
    Dialog()->Confirm();
    m_Game->RunFrames(1);
    EXPECT_EQ(Data()->coins, 0);
    // Coins and biome have already changed one frame after the answer, ahead of the 90 frames
    // below that let the reload finish.
    EXPECT_EQ(Data()->currentBiome, 1);
    EXPECT_FALSE(Dialog()->visible);
    m_Game->RunFrames(90);
    EXPECT_EQ(Game::BiomeList::get_Instance()->get_CurrentBiome(), Item(1)->tileSet) << "the reloaded scene starts in it";
    // The level is set again so that the snow is unlocked whatever the goal manager holds after
    // the reload. A disabled snow button then shows that it is the current theme, not that it is
    // locked.
    Game::GoalManager::get_Instance()->currentLevel = 2;
    TileSetShop::get_Instance()->RefreshAll();
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Pressable(1));
    EXPECT_TRUE(Pressable(0));
}

TEST_F(ThemeShopPlayerTest, ADeclinedOrUnaffordablePurchaseChangesNothing)
{
    struct Case
    {
        const char* name;
        int32_t coins;
        bool confirm;
        bool secondDialog;
    };
    // With 500 coins the price is covered, so only the refusal stops the purchase. With 99 against
    // a price of 100 the player agrees but is short by one, which brings up a second dialog.
    const Case cases[] = {{"declined", 500, false, false}, {"one coin short", 99, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Play();
        Game::GoalManager::get_Instance()->currentLevel = 2;
        Data()->coins = c.coins;
        TileSetShop::get_Instance()->StartPurchase(Item(1)->tileSet);
        m_Game->RunFrames(1);
        c.confirm ? Dialog()->Confirm() : Dialog()->Decline();
        m_Game->RunFrames(1);
        // One dialog box serves both steps: confirming answers the question and, when the coins
        // fall short, the same box is showing the message a frame later. Its kind tells the two
        // apart.
        EXPECT_EQ(Dialog()->visible, c.secondDialog);
        if (c.secondDialog)
        {
            EXPECT_EQ(Dialog()->kind, Game::DialogBox::kOneButton);
            EXPECT_EQ(Dialog()->titleLabel->get_text()->ToUtf8(), "Not enough coins");
            Dialog()->Confirm();
            m_Game->RunFrames(1);
            EXPECT_FALSE(Dialog()->visible);
        }
        EXPECT_EQ(Data()->coins, c.coins);
        EXPECT_EQ(Data()->currentBiome, 0);
        // A running transition would mean that the scene reload had begun, even with coins and
        // biome untouched.
        EXPECT_FALSE(Game::GameController::get_Instance()->transitionRunning);
    }
}

TEST_F(ThemeShopPlayerTest, OpeningTheCharacterListRefreshesEveryEntryAndSelectsTheFirstUnderTheController)
{
    SceneDocument scene;
    scene.AddGameObject("Flow", {SceneDocument::Script("RunStats"), SceneDocument::Script("GoalManager")});
    const int64_t free = scene.AddObject(SceneDocument::Script("CharacterStats", R"("unlockLevel": 0)"));
    const int64_t locked = scene.AddObject(SceneDocument::Script("CharacterStats", R"("unlockLevel": 5)"));
    const auto a = scene.AddGameObject("A", {SceneDocument::Script("Character", R"("stats": )" + Ref(free))});
    const auto b = scene.AddGameObject("B", {SceneDocument::Script("Character", R"("stats": )" + Ref(locked))});
    scene.AddGameObject("Set", {SceneDocument::Script("CharacterSet", R"("characters": [)" + Ref(a.components[0]) + ", " +
                                                                          Ref(b.components[0]) + "]")});
    const auto first = scene.AddGameObject("First", {Ui("Button")});
    const auto second = scene.AddGameObject("Second", {Ui("Button")});
    const auto firstPanel = scene.AddGameObject("First Panel", {SceneDocument::Script("CharacterSelectPanel", R"("button": )" +
                                                                                                         Ref(first.components[0]))});
    // The first panel leaves characterIndex out and stands for character 0 by default; only this
    // one has to name its index.
    const auto secondPanel = scene.AddGameObject(
        "Second Panel", {SceneDocument::Script("CharacterSelectPanel", R"("characterIndex": 1, "button": )" + Ref(second.components[0]))});
    const auto list = scene.AddGameObject("List", {Ui("Panel"), Ui("ScrollView")});
    scene.AddGameObject("Characters", {SceneDocument::Script("UICharacterList", R"("scrollView": )" + Ref(list.components[1]) +
                                                                                  R"(, "panels": [)" + Ref(firstPanel.components[0]) +
                                                                                  ", " + Ref(secondPanel.components[0]) + "]")});
    // Built directly and not through Play, whose scene is the shop's. Storing it in m_Game still
    // leaves the clean-up to TearDown.
    m_Game = std::make_unique<GameTestScene>();
    ASSERT_TRUE(m_Game->Build(scene.Text()));
    ASSERT_TRUE(m_Game->Start());
    m_Game->RunFrames(1);
    Game::UICharacterList* characters = Game::UICharacterList::get_Instance();
    // Both buttons are switched off beforehand, so finding the first one enabled afterwards shows
    // that Open refreshed it.
    for (Game::CharacterSelectPanel* panel : *characters->panels)
        panel->button->set_isEnabled(false);
    // Taken as a baseline because starting the scene may already have refreshed the list; only the
    // one refresh made by Open is to be counted.
    const int32_t refreshes = characters->refreshes;
    // The scheme is static and would outlast this test, so it is put back straight after Open,
    // ahead of the checks. Open itself has to run under Controller, since the selection it makes
    // under that scheme is what is tested.
    const int32_t scheme = FenraUI::EventCamera::get_currentScheme();
    FenraUI::EventCamera::set_currentScheme(static_cast<int32_t>(FenraUI::ControlScheme::Controller));
    characters->Open();
    FenraUI::EventCamera::set_currentScheme(scheme);
    EXPECT_EQ(characters->refreshes, refreshes + 1);
    EXPECT_TRUE((*characters->panels)[0]->button->get_isEnabled()) << "the free character is unlocked";
    EXPECT_FALSE((*characters->panels)[1]->button->get_isEnabled()) << "level 5 is out of reach at goal level 0";
    // The selected object is the first panel's button and not the panel, and the selection has to
    // survive switching the scheme back.
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), GameObject::Find(orrery::String::New("First")));
}
}
}
