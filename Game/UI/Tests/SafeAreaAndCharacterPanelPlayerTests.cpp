// The safe-area layout and the touch-threshold scaler on the played screen,
// and the character list's entries by goal level, goal mode and selection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/FenraAppController.h"
#include "Classes/UI/FenraViewController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Player/CharacterSet.h"
#include "Game/UI/CharacterSelectPanel.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuTexts.h"
#include "Game/UI/SafeAreaLayout.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Root.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace safe_area_test
{
namespace
{
using FenraEngine::GameObject;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Kit components are named with their library and namespace, while the game's own scripts go by
// their bare class name. Kit("Label") becomes "FenraUI.dll:FenraUI.Label".
std::string Kit(const std::string& kind, const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI." + kind, fields);
}

// Plays a scene with a layout and a touch scaler. The insets, the screen's scale and the kit's
// factor belong to the host or to statics and outlive the scene, so the fixture puts them back
// after each test.
class SafeAreaPlayerTest : public ::testing::Test
{
protected:
    // Runs even when Start failed, so it relies on nothing that the scene made. Without it a later
    // test would begin with this one's insets, density and anchor factor.
    void TearDown() override
    {
        SetInsets(0.0, 0.0);
        PlatformHost::GetMainScreen().scale = m_Scale;
        FenraUI::Root::set_safeAreaFactor(1.0f);
    }
    static void SetInsets(double left, double right)
    {
        // Without a root controller or its view there is nothing to set, and the call does
        // nothing. That lets the cleanup call it in every state of the test.
        if (FenraViewControllerBase* root = GetRootViewController(); root != nullptr && root->view() != nullptr)
            root->view()->setSafeAreaInsets(PlatformHost::EdgeInsets{0.0, left, 0.0, right});
    }
    bool Start()
    {
        SceneDocument scene;
        // The first override is inactive and the second active, so a result of 0.95 shows that the
        // search passes over inactive entries rather than taking the first one.
        scene.AddGameObject("Layout", {SceneDocument::Script("SafeAreaLayout", R"("overrides": [{"active": 0, "factor": 0.9},
                                                                                   {"active": 1, "factor": 0.95}])")});
        const auto holder = scene.AddGameObject("Holder", {});
        // The object starts inactive, so a test can set the screen's density before the scaler
        // runs for the first time. It sits under an active holder because a search by name does
        // not find inactive objects.
        scene.AddGameObject("Events", {Kit("EventCamera"), SceneDocument::Script("TouchThresholdScaler", R"("dragBase": 20,
                                       "clickBase": 10, "multiplier": 160)")},
                            R"({"m_Father": )" + Ref(holder.transform) + "}", false);
        m_Game = std::make_unique<GameTestScene>();
        return m_Game->Build(scene.Text()) && m_Game->Start();
    }
    static Game::SafeAreaLayout* Layout() { return Game::SafeAreaLayout::get_Instance(); }
    // Reads x alone to stand for the whole scale.
    static float Scale() { return Layout()->get_transform()->get_localScale().x; }

    std::unique_ptr<GameTestScene> m_Game;
    // Read when the fixture is constructed, before the test body changes the scale.
    double m_Scale = PlatformHost::GetMainScreen().scale;
};

TEST_F(SafeAreaPlayerTest, TheFactorComesFromTheInsetsOrTheFirstActiveOverrideAndScalesTheLayoutWhenItChanges)
{
    // Walks through the sources of the factor in one scene; each step builds on the settings left
    // by the step before.
    ASSERT_TRUE(Start());
    m_Game->RunFrames(1);
    Game::SafeAreaLayout* layout = Layout();
    EXPECT_FLOAT_EQ(layout->GetHorizontalInsetFactor(), 0.95f) << "no insets: the overrides decide, even with useSafeArea";
    EXPECT_FLOAT_EQ(Scale(), 0.95f);
    EXPECT_FLOAT_EQ(layout->appliedFactor, 0.95f);

    const double width = FenraEngine::Screen::get_width();
    // Two insets of 132 take 264 from the width, so a narrower screen would make the expected
    // factor zero or negative. With a width of 1320 the factor is (1320 - 264) / 1320 = 0.8.
    ASSERT_GT(width, 264.0);
    SetInsets(132.0, 132.0);
    const float inset = static_cast<float>((width - 264.0) / width);
    // The getter works the factor out from the current insets when it is called, while the
    // transform still holds the value applied in the last frame.
    EXPECT_FLOAT_EQ(layout->GetHorizontalInsetFactor(), inset);
    EXPECT_FLOAT_EQ(Scale(), 0.95f) << "the transform follows at the next update";
    m_Game->RunFrames(1);
    EXPECT_FLOAT_EQ(Scale(), inset);
    EXPECT_FLOAT_EQ(FenraUI::Root::get_safeAreaFactor(), inset) << "the kit's screen-edge anchors follow";

    // Not rescaled while the factor stays the same.
    layout->get_transform()->set_localScale(FenraEngine::Vector3(0.5f, 0.5f, 0.5f));
    // The 0.5 was written from outside the layout. If the layout wrote its scale in every frame,
    // the inset factor would be back after this one.
    m_Game->RunFrames(1);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);

    // The margin is taken off the finished factor: 0.8 becomes 0.78 in the example of width 1320.
    layout->margin = 0.02f;
    EXPECT_FLOAT_EQ(layout->GetHorizontalInsetFactor(), inset - 0.02f);
    // With the left inset alone the same example gives (1320 - 132) / 1320 = 0.9, less the margin
    // 0.88.
    SetInsets(132.0, 0.0);
    EXPECT_FLOAT_EQ(layout->GetHorizontalInsetFactor(), static_cast<float>((width - 132.0) / width) - 0.02f)
        << "one inset is enough";
    // The margin is still 0.02 here, yet the plain 0.95 is expected: it is taken off an inset
    // factor and not off an override.
    layout->useSafeArea = false;
    EXPECT_FLOAT_EQ(layout->GetHorizontalInsetFactor(), 0.95f);
    // With both overrides inactive and the safe area switched off, the factor falls back to 1, and
    // the next frame brings the transform back to full size.
    layout->overrides->get_Item(1)->active = false;
    EXPECT_FLOAT_EQ(layout->GetHorizontalInsetFactor(), 1.0f) << "no active override";
    m_Game->RunFrames(1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(SafeAreaPlayerTest, TouchThresholdsAreTheBasesTimesTheMultiplierOverTheDensity)
{
    ASSERT_TRUE(Start());
    m_Game->RunFrames(1);
    // The density must be in place before the scaler's object is activated below. The expected
    // numbers follow from a density of 320 at scale 2: 20 * 160 / 320 = 10 for the drag and 10 *
    // 160 / 320 = 5 for the click.
    PlatformHost::GetMainScreen().scale = 2.0;
    GameObject* holder = GameObject::Find(orrery::String::New("Holder"));
    ASSERT_NE(holder, nullptr);
    // Reached through its parent, since the object is still inactive and a search by name would
    // return null.
    GameObject* events = holder->get_transform()->GetChild(0)->get_gameObject();
    events->SetActive(true);
    m_Game->RunFrames(1);
    FenraUI::EventCamera* camera = events->GetComponent<FenraUI::EventCamera>();
    EXPECT_FLOAT_EQ(camera->touchDragThreshold, 10.0f) << "scale 2 with multiplier 160 halves the bases";
    EXPECT_FLOAT_EQ(camera->touchClickThreshold, 5.0f);
}

// Three characters unlocked at goal levels 0, 4 and 5 (2 in the alternate mode); their panels with icon, label,
// button, unlocked object and selected marker, and the info and index targets of the first and third.
class CharacterPanelPlayerTest : public ::testing::Test
{
protected:
    // Builds the scene in the order of its references: statistics, characters, the set that lists
    // them, then one panel for each. Without goals the scene has no GoalManager at all; with goals
    // the level is 3.
    bool Start(bool withGoals)
    {
        SceneDocument scene;
        scene.AddGameObject("Flow", {SceneDocument::Script("RunStats")});
        if (withGoals)
            scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager", R"("currentLevel": 3)")});
        // Chosen around the limit at goal level 3, where level plus one is 4: 0 lies well below
        // it, 4 is just reached and 5 is just out of reach.
        const int levels[] = {0, 4, 5};
        std::string characters;
        for (int i = 0; i < 3; ++i)
        {
            // The index goes into each name and key, so a panel that reads the wrong character
            // shows up in the comparison.
            const int64_t stats = scene.AddObject(SceneDocument::Script(
                "CharacterStats", R"("nameKey": "Name)" + std::to_string(i) + R"(", "iconName": "Icon)" + std::to_string(i) +
                                      R"(", "descriptionKey": "About)" + std::to_string(i) + R"(", "unlockLevel": )" +
                                      std::to_string(levels[i]) + R"(, "alternateUnlockLevel": 2)"));
            const auto character = scene.AddGameObject("Character" + std::to_string(i),
                                                       {SceneDocument::Script("Character", R"("stats": )" + Ref(stats))});
            // Collects the component's reference, not the object's. The place in this list is the
            // index by which the panels and the selection name a character.
            characters += (i == 0 ? "" : ", ") + Ref(character.components[0]);
        }
        scene.AddGameObject("Set", {SceneDocument::Script("CharacterSet", R"("characters": [)" + characters + "]")});
        for (int i = 0; i < 3; ++i)
        {
            const std::string n = std::to_string(i);
            // The kit's button tints the widget of its own object: the icon sits apart.
            const auto parts = scene.AddGameObject("Parts" + n, {Kit("AtlasSprite"), Kit("Label"),
                                                                 SceneDocument::Script("CharacterInfoTarget"),
                                                                 SceneDocument::Script("CharacterSelectButton")});
            const auto button = scene.AddGameObject("Button" + n, {Kit("Button")});
            // The unlocked object and the marker start active. A locked entry therefore has to
            // hide the first, and an entry that is not selected has to hide the second.
            const auto unlocked = scene.AddGameObject("Unlocked" + n, {});
            const auto marker = scene.AddGameObject("Marker" + n, {});
            // The indices into parts.components follow the list above: icon, label, info target,
            // index target. A new part belongs at the end of that list, or these numbers must
            // change with it.
            scene.AddGameObject("Panel" + n,
                                {SceneDocument::Script("CharacterSelectPanel",
                                                       R"("characterIndex": )" + n + R"(, "icon": )" + Ref(parts.components[0]) +
                                                           R"(, "nameLabel": )" + Ref(parts.components[1]) + R"(, "button": )" +
                                                           Ref(button.components[0]) + R"(, "infoTarget": )" + Ref(parts.components[2]) +
                                                           R"(, "indexTarget": )" + Ref(parts.components[3]) +
                                                           R"(, "unlockedObject": )" + Ref(unlocked.gameObject) +
                                                           R"(, "selectedMarker": )" + Ref(marker.gameObject))});
        }
        m_Game = std::make_unique<GameTestScene>();
        if (!m_Game->Build(scene.Text()) || !m_Game->Start())
            return false;
        // The panels fill themselves by the end of this frame; the tests read them afterwards
        // without a call to Refresh.
        m_Game->RunFrames(1);
        return true;
    }
    Game::CharacterSelectPanel* Panel(int i) const
    {
        return GameObject::Find(Game::Text("Panel" + std::to_string(i)))->GetComponent<Game::CharacterSelectPanel>();
    }
    static bool Shown(GameObject* object) { return object->get_activeSelf(); }
    // Formats the expected text through the same key and the same localization as the panel, so
    // the test does not depend on the language's wording. The number is boxed because the format
    // takes an array of objects.
    static std::string LevelText(int level)
    {
        auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
        (*arguments)[0] = orrery::Box(level);
        return Game::Localization::Format(orrery::String::New(Game::menu_texts::kGoalLevelKey), arguments)->ToUtf8();
    }

    std::unique_ptr<GameTestScene> m_Game;
};

TEST_F(CharacterPanelPlayerTest, AnEntryIsLockedWhileTheGoalLevelPlusOneIsBelowItsUnlockLevel)
{
    ASSERT_TRUE(Start(true));
    // A character is locked when 3 + 1 is less than its unlock level: 4 < 0 and 4 < 4 are false, 4
    // < 5 is true. Index 0 is the selection that the scene starts with.
    const struct
    {
        int index;
        bool locked;
        bool selected;
    } cases[] = {{0, false, true}, {1, false, false}, {2, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        Game::CharacterSelectPanel* panel = Panel(c.index);
        EXPECT_EQ(panel->icon->get_spriteName()->ToUtf8(), "Icon" + std::to_string(c.index));
        EXPECT_EQ(panel->button->get_isEnabled(), !c.locked) << "goal level 3: unlock level 4 is reached, 5 is not";
        EXPECT_FLOAT_EQ(panel->button->get_defaultColor().a, c.locked ? 0.1f : 0.2f);
        // A locked entry keeps its icon as a dark silhouette: the red channel is 0 and the alpha
        // 0.3, against full colour when unlocked.
        EXPECT_FLOAT_EQ(panel->icon->get_color().a, c.locked ? 0.3f : 1.0f);
        EXPECT_FLOAT_EQ(panel->icon->get_color().r, c.locked ? 0.0f : 1.0f);
        // A locked entry shows the level it needs in place of its name. The literal 5 is the
        // unlock level of the one locked case, index 2.
        EXPECT_EQ(panel->nameLabel->get_text()->ToUtf8(), c.locked ? LevelText(5) : "Name" + std::to_string(c.index));
        EXPECT_EQ(Shown(panel->unlockedObject), !c.locked);
        EXPECT_EQ(Shown(panel->selectedMarker), c.selected);
        // The targets are filled for a locked entry too, so its description can still be shown.
        EXPECT_EQ(panel->indexTarget->characterIndex, c.index);
        EXPECT_EQ(panel->infoTarget->descriptionKey->ToUtf8(), "About" + std::to_string(c.index));
        EXPECT_EQ(panel->infoTarget->characterName->ToUtf8(), "Name" + std::to_string(c.index));
    }

    // Both values are written straight into the fields, so each panel is refreshed by hand before
    // it is read again.
    Game::CharacterSet::get_Instance()->currentIndex = 1;
    Game::GoalManager::get_Instance()->setMode = 1;
    for (int i = 0; i < 3; ++i)
        Panel(i)->Refresh();
    // Index 2 was locked by its level 5; in the other mode its level is 2, and 4 < 2 is false.
    EXPECT_TRUE(Panel(2)->button->get_isEnabled()) << "the alternate mode's unlock level 2 is reached";
    EXPECT_FALSE(Shown(Panel(0)->selectedMarker));
    EXPECT_TRUE(Shown(Panel(1)->selectedMarker));
}

TEST_F(CharacterPanelPlayerTest, WithoutAGoalManagerEveryCharacterShowsUnlocked)
{
    // Index 2 is the case that counts here: its unlock level 5 locks it at goal level 3, but
    // without a manager there is no level to compare with.
    ASSERT_TRUE(Start(false));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Panel(i)->button->get_isEnabled()) << i;
        EXPECT_TRUE(Shown(Panel(i)->unlockedObject)) << i;
    }
}
}
}
