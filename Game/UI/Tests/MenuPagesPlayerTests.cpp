/*
 * Builds a small main menu from generated scene text and checks what its pages show: the sections
 * kept at start, layout, scrolling and paging, the section sound, goals, statistics, option rows
 * and the leaderboard. One fixture makes the scene and holds the menu; a second derives from it,
 * adds the board managers and signs a player in. The tests call the menu's methods directly, or
 * move the strip or feed touches and run frames, and then read the menu's fields and scene
 * objects. Some of the state they touch is class-wide, such as the controller's state and the
 * player's record, so it outlives a scene and has to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/SaveManager.h"
#include "Kits/CloudStore/KeyValueStore.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/MenuTexts.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/UI/UIPages.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/InterfaceAssets.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Orrery/OrreryApi.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"
#include "Tests/Support/LogCapture.h"

namespace menu_pages_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Vector3;
using Game::GameController;
using Game::MenuPages;
using Game::MenuSection;
using namespace FenraEngine::SocialPlatforms;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Transform fields that make a new object a child. The id must be the parent's transform, not its
// game object.
std::string Under(int64_t parent)
{
    return R"({"m_Father": )" + Ref(parent) + "}";
}

// In the wide layout one section fills the screen, so section n is in view when the strip stands
// at x = -1280 * n.
constexpr float kWidth = 1280.0f;
// Headers 400 units wide at scale 1 with the default gap of 80: one header to the next is 480.
constexpr float kHeaderSpan = 480.0f;
const char* const kSectionNames[] = {"A Goals", "B Stats", "C Scores"};

// The main menu's strip: three sections (each with a drag area and scroll content) in the strip's grid, their
// headers in the header row, a fourth section that is not available and one hidden in the no-save mode; the page
// manager with no root (one unit per pixel, 1280 x 720), the save manager; a goal manager of one level of three goals, the goal list
// (rows made from a template), the statistics list and the leaderboard's message objects.
class MenuPagesPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before the scene is built, so that manual mixing is already on when the scene
        // starts.
        SoundMixerManual();
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
        std::string goals;
        // Three goals named G0 to G2, each needing an amount of 10, joined with a comma before all
        // but the first.
        for (int g = 0; g < 3; ++g)
            goals += (g == 0 ? "" : ", ") +
                     Ref(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal", "kind": 0, "requiredAmount": 10, "m_Name": "G)" +
                                         std::to_string(g) + R"("}})"));
        const int64_t level =
            scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GoalLevel", "goals": [)" + goals + "]}}");
        // The GoalManager gets a single level, so index 0 is the only valid one and currentLevel =
        // 1 means the table is finished. The scene carries a NoSaveModeMarker, and the tests
        // expect the no-save mode to be on, which is why section E drops out.
        scene.AddGameObject("Services", {SceneDocument::Script("UIPages"), SceneDocument::Script("RunStats"),
                                         SceneDocument::Script("GoalManager", R"("levels": [)" + Ref(level) + "]"),
                                         SceneDocument::Script("NoSaveModeMarker"), SceneDocument::Script("SaveManager")});
        // Left out by default, so that the other tests run without the managers that the
        // leaderboard tests need.
        if (m_WithBoards)
            scene.AddGameObject("Boards", {SceneDocument::Script("LeaderboardManager"), SceneDocument::Script("AchievementManager")});
        const auto removed = scene.AddGameObject("Removed", {});
        const auto headers = scene.AddGameObject("Headers", {window_hud_test::PanelScript(1.0f)});
        const auto strip = scene.AddGameObject("Strip", {window_hud_test::PanelScript(1.0f)});
        // The cells start at 10 by 10, far from the screen's size, so the 1280 by 720 found by the
        // layout test can only have been set at run time.
        const auto sections = scene.AddGameObject(
            "Sections", {SceneDocument::Script("FenraUI.dll:FenraUI.Grid", R"("arrangement": 0, "cellWidth": 10, "cellHeight": 10)")},
            Under(strip.transform));
        // Adds a section and its header under separate parents. Their common name is the only
        // thing that ties the two together in the scene, so it has to be the same for both.
        const auto addSection = [&](const std::string& name, const std::string& fields) {
            const auto header = scene.AddGameObject(
                name, {window_hud_test::LabelScript(font, name), SceneDocument::Script("FenraUI.dll:FenraUI.HitBox")},
                Under(headers.transform));
            (void)header;
            const auto section = scene.AddGameObject(name, {SceneDocument::Script("MenuSection", fields)}, Under(sections.transform));
            // The two children take their names from MenuSection's own constants, so they stay in
            // step with the class. The scroll child starts inactive, which lets the tracking test
            // see the menu activate it.
            scene.AddGameObject(MenuSection::kDragAreaChild, {window_hud_test::LabelScript(font, "")}, Under(section.transform));
            scene.AddGameObject(MenuSection::kScrollChild, {window_hud_test::PanelScript(1.0f)}, Under(section.transform), false);
        };
        for (const char* name : kSectionNames)
            addSection(name, R"("available": 1)");
        // Of the five sections, this one and the next must not survive the start: one is not
        // available, the other is hidden in the no-save mode.
        addSection("D Unavailable", R"("available": 0)");
        addSection("E Saving", R"("available": 1, "hiddenInNoSaveMode": 1)");
        const auto marker = scene.AddGameObject("Marker", {});
        const auto rows = scene.AddGameObject("Goal Rows", {SceneDocument::Script("FenraUI.dll:FenraUI.Grid", R"("arrangement": 1)")});
        // Row templates of one label: the goal rows show it as their label, the statistics rows as their value.
        const auto rowTemplate = scene.AddGameObject(
            "Row", {window_hud_test::LabelScript(font, ""), SceneDocument::Script("UIListRow", R"("label": )" + Ref(scene.NextID() + 2))},
            "{}", false);
        // NextID is read while the arguments are built, before AddGameObject takes any id. The new
        // object gets that id, its transform the next, and its first script the one after: if
        // NextID is 50, the label is 52. The label must therefore stay the first script. The
        // template is inactive, so it does not show as a row itself.
        const auto statTemplate = scene.AddGameObject(
            "Stat Row", {window_hud_test::LabelScript(font, ""), SceneDocument::Script("UIListRow", R"("value": )" + Ref(scene.NextID() + 2))},
            "{}", false);
        // The same id rule applies: + 2 is the TextureWidget, the picture that the leaderboard
        // test reads from each row.
        const auto boardTemplate = scene.AddGameObject(
            "Board Row", {SceneDocument::Script("FenraUI.dll:FenraUI.TextureWidget"),
                          SceneDocument::Script("UIListRow", R"("iconTexture": )" + Ref(scene.NextID() + 2))},
            "{}", false);
        const auto boardRows = scene.AddGameObject("Board Rows", {});
        const auto statRows = scene.AddGameObject("Stat Rows", {});
        // Starts inactive, so finding it active later means that the menu switched it on.
        const auto empty = scene.AddGameObject("Empty Goals", {}, "{}", false);
        // References to the label components, not to their objects: the menu sets the stars'
        // colours, and the goal test reads the alpha.
        std::string stars;
        for (int k = 0; k < 3; ++k)
            stars += (k == 0 ? "" : ", ") +
                     Ref(scene.AddGameObject("Star" + std::to_string(k), {window_hud_test::LabelScript(font, "")}).components[0]);
        const auto levelLabel = scene.AddGameObject("Level Label", {window_hud_test::LabelScript(font, "")});
        const auto allComplete = scene.AddGameObject("All Complete", {});
        const auto message = scene.AddGameObject("Board Message", {window_hud_test::LabelScript(font, "")});
        const auto signIn = scene.AddGameObject("Sign In", {});
        const auto signedIn = scene.AddGameObject("Signed In", {});
        const auto scores = scene.AddGameObject("Scores", {});
        const auto forceTouch = scene.AddGameObject("Force Touch Row", {});
        // The order matters: the toggle is the second script, and the menu's cloudToggle refers to
        // components[1].
        const auto options = scene.AddGameObject(
            "Options", {SceneDocument::Script("AudioVolumeSettings"), SceneDocument::Script("FenraUI.dll:FenraUI.Toggle")});
        const auto cloudRow = scene.AddGameObject("Cloud Row", {window_hud_test::LabelScript(font, "")});
        const auto primary = scene.AddGameObject("Primary Volume", {SceneDocument::Script("FenraUI.dll:FenraUI.Slider")});
        const auto secondary = scene.AddGameObject("Secondary Volume", {SceneDocument::Script("FenraUI.dll:FenraUI.Slider")});
        const auto unlockA = scene.AddGameObject("Unlock A", {});
        const auto unlockB = scene.AddGameObject("Unlock B", {});
        const auto haptics = scene.AddGameObject("Haptics Row", {});
        const auto proMotion = scene.AddGameObject("ProMotion Row", {});
        const std::string list = R"({"container": )" + Ref(rows.transform) + R"(, "rowTemplate": )" + Ref(rowTemplate.gameObject) +
                                 R"(, "grid": )" + Ref(rows.components[0]) + R"(, "emptyIndicator": )" + Ref(empty.gameObject) + "}";
        // Added last, because it needs the ids of the objects above. Each field takes the kind of
        // id its type asks for: a transform for containers and rows, components[i] for widgets and
        // panels, gameObject for things that are only shown or hidden. The second statistics entry
        // names a member that does not exist on purpose, for the test of the missing member.
        // resultsStartSection is 2, the last of the sections kept, so a jump there cannot be
        // mistaken for the strip's normal start.
        scene.AddGameObject(
            "Menu",
            {SceneDocument::Script(
                "MenuPages",
                R"("stripPanel": )" + Ref(strip.components[0]) + R"(, "stripContent": )" + Ref(strip.transform) +
                    R"(, "sectionGrid": )" + Ref(sections.components[0]) + R"(, "headerPanel": )" + Ref(headers.components[0]) +
                    R"(, "headerRow": )" + Ref(headers.transform) + R"(, "headerMarker": )" + Ref(marker.transform) +
                    R"(, "removedSectionsParent": )" + Ref(removed.transform) +
                    R"(, "fadeHeaders": 1, "moveHeaderRow": 1, "lazySectionContent": 1, "resultsStartSection": 2, "goalList": )" + list +
                    R"(, "goalStars": [)" + stars + R"(], "goalLevelLabel": )" + Ref(levelLabel.components[0]) +
                    R"(, "allGoalsCompleteObject": )" + Ref(allComplete.gameObject) +
                    R"(, "statsList": {"container": )" + Ref(statRows.transform) + R"(, "rowTemplate": )" + Ref(statTemplate.gameObject) +
                    R"(}, "statEntries": [{"memberName": "bestTotal", "labelKey": "Best", "unit": " pts"},
                                          {"memberName": "noSuchMember", "labelKey": "Missing", "unit": ""}])" +
                    R"(, "leaderboardMessage": )" + Ref(message.gameObject) + R"(, "leaderboardMessageLabel": )" +
                    Ref(message.components[0]) + R"(, "signInObject": )" + Ref(signIn.gameObject) + R"(, "signedInObject": )" +
                    Ref(signedIn.gameObject) + R"(, "scoresObject": )" + Ref(scores.gameObject) +
                    R"(, "signInMessageKey": "SignInPlease", "noScoresMessageKey": "NoScores", "forceTouchEntry": )" +
                    Ref(forceTouch.gameObject) + R"(, "leaderboardList": {"container": )" + Ref(boardRows.transform) +
                    R"(, "rowTemplate": )" + Ref(boardTemplate.gameObject) + "}" + R"(, "cloudToggle": )" +
                    Ref(options.components[1]) + R"(, "cloudEntry": )" + Ref(cloudRow.gameObject) +
                    R"(, "primaryVolumeSlider": )" + Ref(primary.components[0]) + R"(, "secondaryVolumeSlider": )" +
                    Ref(secondary.components[0]) + R"(, "unlockAIndicator": )" + Ref(unlockA.gameObject) +
                    R"(, "unlockBIndicator": )" + Ref(unlockB.gameObject) + R"(, "hapticsEntry": )" + Ref(haptics.gameObject) +
                    R"(, "proMotionEntry": )" + Ref(proMotion.gameObject))});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Menu = MenuPages::get_Instance();
        ASSERT_NE(m_Menu, nullptr);
        // An ASSERT, because the tests index sections 0 to 2 without checking the range.
        ASSERT_EQ(m_Menu->sections->get_Count(), 3) << "the unavailable and the no-save sections are pruned";
    }
    static void SoundMixerManual();

    // Valid for 0 to 2, counted after the pruning.
    MenuSection* Section(int i) { return m_Menu->sections->get_Item(i); }
    // Puts the strip at the share of the way from section 0 and lets the tracking pass run.
    void ScrollTo(float sections)
    {
        // The strip moves left as the section number grows: 1.5 puts it at x = -1920. This holds
        // for the wide layout only, since compact sections are narrower.
        m_Menu->stripContent->set_localPosition({-kWidth * sections, 0.0f, 0.0f});
        m_Game.RunFrames(1);
    }
    // Finds active objects only. Several tests rely on this and take null to mean hidden.
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    // Needs a current level, so the goal test calls it only before it moves past the last one.
    Game::Goal* GoalAt(int i) { return (*Game::GoalManager::get_Instance()->GetCurrentLevel()->goals)[i]; }

    GameTestScene m_Game;
    MenuPages* m_Menu = nullptr;
    // Read in SetUp, so a derived fixture has to set it in its constructor.
    bool m_WithBoards = false;
};
}
}

#include "Kits/SoundEngine/Mixer/SoundSystem.h"

namespace menu_pages_test
{
namespace
{
void MenuPagesPlayerTest::SoundMixerManual()
{
    SoundMixer::SoundSystem::SetManualMixing(true);
}

TEST_F(MenuPagesPlayerTest, StartPrunesTheSectionsLeftOutAndTheLayoutFitsTheStripToTheScreen)
{
    EXPECT_EQ(Section(0)->get_gameObject()->get_name()->ToUtf8(), "A Goals");
    // The sections that stay keep their order, so index 2 is C.
    EXPECT_EQ(Section(2)->get_gameObject()->get_name()->ToUtf8(), "C Scores");
    GameObject* unavailable = m_Menu->removedSectionsParent->Find(orrery::String::New("D Unavailable"))->get_gameObject();
    EXPECT_NE(unavailable, nullptr) << "moved under the parent of removed sections";
    // Unlike the section, the header is not moved: it stays in the header row and is only switched
    // off. Transform's Find still returns it while inactive, which GameObject::Find would not.
    EXPECT_FALSE(m_Menu->headerRow->Find(orrery::String::New("D Unavailable"))->get_gameObject()->get_activeSelf());
    EXPECT_NE(m_Menu->removedSectionsParent->Find(orrery::String::New("E Saving")), nullptr) << "the no-save mode is on";

    // With no root, one unit is one pixel, so a cell is exactly the screen.
    EXPECT_FLOAT_EQ(m_Menu->sectionGrid->cellWidth, kWidth);
    EXPECT_FLOAT_EQ(m_Menu->sectionGrid->cellHeight, 720.0f);
    EXPECT_EQ(m_Menu->stripPanel->get_baseClipRegion(), FenraEngine::Vector4(0.0f, 0.0f, kWidth, 720.0f));
    EXPECT_EQ(Section(1)->dragArea->get_width(), 853) << "two thirds of the width, rounded";
    // The root at y = 310 and the clip region belong together. A height of 620 centred on -360
    // covers -670 to -50 in the panel's own space, which is -360 to 260 on a screen reaching from
    // -360 to 360: flush with the bottom edge, with 100 units left free at the top.
    EXPECT_EQ(Section(1)->scrollRoot->get_localPosition(), Vector3(0.0f, 310.0f, 0.0f));
    EXPECT_EQ(Section(1)->scrollPanel->get_baseClipRegion(), FenraEngine::Vector4(0.0f, -360.0f, kWidth, 620.0f));
    // Header positions add up span by span: 0, 480 and 960.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Section(i)->header->get_localPosition().x, kHeaderSpan * i);
    EXPECT_FLOAT_EQ(Section(0)->span, kHeaderSpan);
    // 80 / 1 + 400 = 480, the same as the span, so neighbouring colliders meet without a gap.
    EXPECT_FLOAT_EQ(Section(0)->GetHeaderCollider()->size.x, 480.0f) << "the gap over the label's scale plus its width";
}

// Section visibility, the current section and the header fades by scroll position (in sections from the first).
TEST_F(MenuPagesPlayerTest, ScrollTrackingFindsTheVisibleSectionsAndFadesTheHeaders)
{
    // The tracked section is the one the strip has last reached, the nearest one is rounded: at
    // 1.97 they are 1 and 2, and the tie at 1.5 goes up to 2. A section with only 3 % of itself on
    // screen does not count as visible, one with half does. Header 1 fades with its distance in
    // sections, 0.1 + 0.9 * (1 - distance), which gives 0.973 at 1.03, 0.127 at 1.97 and 0.1 from
    // one section away.
    const struct
    {
        float at;
        bool visible[3];
        int tracked, nearest;
        float alpha1;
    } cases[] = {
        {0.0f, {true, false, false}, 0, 0, 0.1f},
        {1.03f, {false, true, false}, 1, 1, 0.1f + 0.9f * 0.97f},
        {1.97f, {false, false, true}, 1, 2, 0.1f + 0.9f * 0.03f},
        {1.5f, {false, true, true}, 1, 2, 0.55f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at);
        // Only the strip's position is set, so the values below come from the tracking in the
        // frame that follows.
        ScrollTo(c.at);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Section(i)->visible, c.visible[i]) << i;
        EXPECT_EQ(m_Menu->trackedSection, c.tracked);
        EXPECT_EQ(m_Menu->currentSection, c.nearest);
        EXPECT_NEAR(Section(1)->headerLabel->get_alpha(), c.alpha1, 1e-4f);
    }
    // At 1.97 the header row has moved by the span before section 1 and 97 % of section 1's.
    ScrollTo(1.97f);
    // 480 + 0.97 * 480 = 945.6. The clip offset moves right by this amount while the marker moves
    // left by it, hence the opposite signs.
    EXPECT_NEAR(m_Menu->headerPanel->get_clipOffset().x, kHeaderSpan + 0.97f * kHeaderSpan, 0.05f);
    EXPECT_NEAR(m_Menu->headerMarker->get_localPosition().x, -(kHeaderSpan + 0.97f * kHeaderSpan), 0.05f);
    EXPECT_TRUE(Section(2)->scrollRoot->get_gameObject()->get_activeSelf()) << "visible lazy content is activated";
}

TEST_F(MenuPagesPlayerTest, PagingStopsAtTheEndsAndSpringsTheStripToTheNextSection)
{
    // Any active object outside the headers will do. It serves as a mark: if it is still selected
    // afterwards, the call left the selection alone.
    GameObject* selected = Named("Marker");
    FenraUI::EventCamera::SetSelection(selected);
    m_Menu->PreviousPage();
    EXPECT_EQ(m_Menu->currentSection, 0);
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), selected) << "not even the selection is cleared";

    m_Menu->NextPage();
    // The current section changes at once, before the strip has moved; the selection goes to the
    // new section's header in the same call.
    EXPECT_EQ(m_Menu->currentSection, 1);
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), Section(1)->header->get_gameObject());
    // The limit of 120 frames keeps a spring that never arrives from hanging the test; the
    // position check below then fails instead.
    for (int frame = 0; frame < 120 && m_Menu->stripContent->get_localPosition().x > -kWidth + 0.5f; ++frame)
        m_Game.RunFrames(1);
    EXPECT_NEAR(m_Menu->stripContent->get_localPosition().x, -kWidth, 0.5f) << "the spring reached section 1";
    // The tracking has run in each frame on the way, and on arrival it must agree with the section
    // that paging chose.
    EXPECT_EQ(m_Menu->currentSection, 1);

    m_Menu->ScrollToPage(2, false);
    // Set after the jump, so that whatever the jump does to the selection cannot affect the check
    // of NextPage at the last section.
    FenraUI::EventCamera::SetSelection(selected);
    m_Menu->NextPage();
    EXPECT_EQ(m_Menu->currentSection, 2);
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), selected);
}

TEST_F(MenuPagesPlayerTest, ASectionChangePlaysOneSoundUntilACheckFindsTheSectionUnchanged)
{
    // The sounds are observed through the log: playing one leaves a message with the event's name.
    // The count runs from here on, so the numbers expected below are totals.
    LogCapture log;
    const auto sounds = [&] {
        size_t count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message.find(Game::menu_texts::kSectionChangeEvent) != std::string::npos;
        return count;
    };
    m_Menu->ScrollToPage(1, true);
    EXPECT_EQ(sounds(), 1u) << "an animated scroll checks at once";
    // The section changes from 1 to 2, but the change before has not yet been followed by a quiet
    // check, so the total stays at 1.
    m_Menu->ScrollToPage(2, true);
    EXPECT_EQ(sounds(), 1u) << "no second sound before an unchanged check";
    // Finds section 2 unchanged, which allows the next change to sound again; the scroll back to 1
    // then brings the total to 2.
    m_Menu->CheckPageSound(true);
    m_Menu->ScrollToPage(1, true);
    EXPECT_EQ(sounds(), 2u);

    // Unforced checks run on every eleventh call.
    m_Menu->currentSection = 0;
    // A forced check records section 0 as the starting point.
    m_Menu->CheckPageSound(true);
    // Written directly and with no frames run, so checkedSection can change only through the calls
    // below: ten leave it at 0, the eleventh takes over the 2.
    m_Menu->currentSection = 2;
    for (int call = 0; call < 10; ++call)
        m_Menu->CheckPageSound(false);
    EXPECT_EQ(m_Menu->checkedSection, 0);
    m_Menu->CheckPageSound(false);
    EXPECT_EQ(m_Menu->checkedSection, 2);
}

TEST_F(MenuPagesPlayerTest, AfterARunTheStripStartsAtTheResultsSectionOncePerSceneLoad)
{
    // The menu lays itself out compactly when it is refreshed in this state. The state is
    // class-wide, so it is set back at the end; otherwise a later scene would begin as paused.
    GameController::GetStatics().state = GameController::kPaused;
    m_Menu->Refresh();
    EXPECT_TRUE(m_Menu->compactLayout);
    EXPECT_EQ(m_Menu->currentSection, 2);
    // 1280 / 6 gives 213 and two thirds give 853, so section 2 stands at 213 - 1706 = -1493.
    EXPECT_FLOAT_EQ(m_Menu->stripContent->get_localPosition().x, 213.0f - 853.0f * 2.0f)
        << "the compact strip: two thirds wide, a sixth in";
    // Leaves the results section first; a second jump would otherwise not show.
    m_Menu->ScrollToPage(0, false);
    m_Menu->Refresh();
    EXPECT_EQ(m_Menu->currentSection, 0) << "the jump is one-shot";
    // Calls the scene-load handler directly with empty arguments, which arms the jump again
    // without replacing the scene or the menu under test.
    Game::UIPages::OnSceneLoaded({}, {});
    m_Menu->Refresh();
    EXPECT_EQ(m_Menu->currentSection, 2) << "a scene load arms it again";
    GameController::GetStatics().state = GameController::kNone;
}

TEST_F(MenuPagesPlayerTest, TheGoalListShowsTheCurrentGoalsWithStarsAndTheLevel)
{
    // The first look-up loads the language's table; the level's text joins it.
    Game::Localization::Exists(orrery::String::New(Game::menu_texts::kGoalLevelKey));
    Game::Localization::SetValue(orrery::String::New(Game::menu_texts::kGoalLevelKey), orrery::String::New("Level {0}"));
    // The first and the last goal are done and the middle one is not, which separates what follows
    // a goal's place (the rows) from what follows the number done (the stars).
    GoalAt(0)->complete = GoalAt(2)->complete = true;
    m_Menu->RefreshGoals();
    Game::UIItemList* list = m_Menu->goalList;
    ASSERT_EQ(list->usedCount, 3);
    EXPECT_TRUE(list->rows->get_Item(0)->highlighted);
    EXPECT_FALSE(list->rows->get_Item(1)->highlighted);
    std::vector<float> alphas;
    // The stars fill from the left by count: two goals done give 0.8, 0.8, 0.2, although it is the
    // second goal that is open.
    for (FenraUI::Widget* star : *m_Menu->goalStars)
        alphas.push_back(star->get_color().a);
    EXPECT_EQ(alphas, (std::vector<float>{0.8f, 0.8f, 0.2f}));
    // Level index 0 is shown as 1.
    EXPECT_EQ(m_Menu->goalLevelLabel->get_text()->ToUtf8(), "Level 1");
    EXPECT_FALSE(m_Menu->allGoalsCompleteObject->get_activeSelf());

    // The third goal completes the level while currentLevel is still 0: the suffix and the
    // completion object appear, but the number stays.
    GoalAt(1)->complete = true;
    m_Menu->RefreshGoals();
    EXPECT_EQ(m_Menu->goalLevelLabel->get_text()->ToUtf8(), std::string("Level 1") + Game::menu_texts::kLevelCompleteSuffix);
    EXPECT_TRUE(m_Menu->allGoalsCompleteObject->get_activeSelf());

    // Past the only level. The rows and stars are kept but switched off, and the empty indicator
    // takes their place.
    Game::GoalManager::get_Instance()->currentLevel = 1;
    m_Menu->RefreshGoals();
    EXPECT_FALSE(list->rows->get_Item(0)->get_gameObject()->get_activeSelf()) << "a finished table hides every row";
    EXPECT_FALSE((*m_Menu->goalStars)[0]->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(list->emptyIndicator->get_activeSelf());
}

TEST_F(MenuPagesPlayerTest, StatisticsShowTheRecordsMembersAndAMissingMemberWarnsAndShowsMinusOne)
{
    // The entry names the member as text ("bestTotal"), and the row joins its value and the unit;
    // the space in "4200 pts" is part of the unit.
    Game::RunStats::GetData()->bestTotal = 4200;
    LogCapture log("MenuPages");
    m_Menu->RefreshStatistics();
    ASSERT_EQ(m_Menu->statsList->usedCount, 2);
    EXPECT_EQ(m_Menu->statsList->rows->get_Item(0)->value->get_text()->ToUtf8(), "4200 pts");
    // The entry with the unknown member still gets its row, so one wrong name does not shift or
    // shorten the list.
    EXPECT_EQ(m_Menu->statsList->rows->get_Item(1)->value->get_text()->ToUtf8(), "-1");
    EXPECT_TRUE(log.HasMessage("noSuchMember"));
    // The record is shared beyond this scene, so the value is put back.
    Game::RunStats::GetData()->bestTotal = 0;
}

TEST_F(MenuPagesPlayerTest, ASignedOutPlayerSeesTheSignInMessageAndTheForceTouchRowWaitsForItsUnlock)
{
    // The look-up comes first because it loads the language's table; the text set afterwards then
    // joins the loaded table.
    Game::Localization::Exists(orrery::String::New("SignInPlease"));
    Game::Localization::SetValue(orrery::String::New("SignInPlease"), orrery::String::New("Sign in"));
    m_Menu->RefreshLeaderboard();
    EXPECT_EQ(m_Menu->leaderboardMessageLabel->get_text()->ToUtf8(), "Sign in");
    EXPECT_TRUE(Named("Sign In")->get_activeSelf());
    // Null means inactive here. Both objects were built active, so the menu has hidden them.
    EXPECT_EQ(Named("Signed In"), nullptr);
    EXPECT_EQ(Named("Scores"), nullptr);

    // The force touch row belongs to the option entries, which the full Refresh updates and
    // RefreshLeaderboard alone does not reach.
    m_Menu->Refresh();
    EXPECT_EQ(Named("Force Touch Row"), nullptr) << "no force touch here, and no unlock";
}

// A drag decides its direction once the pointer leaves the diagonal: sideways raises the drag areas over the
// scroll content, and the release lowers them again.
TEST_F(MenuPagesPlayerTest, AMouseDragDecidesItsDirectionOffTheDiagonal)
{
    // Writes one line of the input script. The frame is counted from the current one, so the
    // script does not depend on how many frames the setup ran: at frame count 1, line(1, "began",
    // 600, 360) becomes "2 touch began 0 600.000000 360.000000".
    const auto line = [&](int frame, const char* phase, float x, float y) {
        return std::to_string(m_Game.FrameCount() + frame) + " touch " + phase + " 0 " + std::to_string(x) + " " +
               std::to_string(y) + "\n";
    };
    InputScript script;
    std::string error;
    // Measured from the press at (600, 360): first 16 across and 16 down, exactly on the diagonal
    // and undecided; then 60 across and 16 down, clearly sideways. The third move goes 56 up
    // within one frame and must not overturn the decision.
    ASSERT_TRUE(script.Parse(line(1, "began", 600, 360) + line(2, "moved", 616, 344) + line(3, "moved", 660, 344) +
                                 line(4, "moved", 660, 400) + line(5, "ended", 660, 400),
                             error))
        << error;
    // A common starting depth, so that the 2 and -2 below can only come from the drag.
    for (MenuSection* section : *m_Menu->sections)
        section->dragArea->set_depth(0);
    // Two frames cover the press and the diagonal move; the calls after it take one event each.
    m_Game.RunFrames(2, script);
    EXPECT_FALSE(m_Menu->dragDecided) << "on the diagonal";
    EXPECT_EQ(Section(0)->dragArea->get_depth(), 0);
    m_Game.RunFrames(1, script);
    EXPECT_TRUE(m_Menu->dragDecided);
    EXPECT_EQ(Section(0)->dragArea->get_depth(), 2) << "a sideways drag";
    m_Game.RunFrames(1, script);
    EXPECT_EQ(Section(0)->dragArea->get_depth(), 2) << "decided once per press";
    m_Game.RunFrames(1, script);
    EXPECT_FALSE(m_Menu->dragDecided);
    // Read from a section other than the one checked above, so the release is seen to reach beyond
    // the first section.
    EXPECT_EQ(Section(2)->dragArea->get_depth(), -2);
}

// Each option row follows what the device offers and the progress allows; the sliders show the saved volumes.
TEST_F(MenuPagesPlayerTest, TheOptionEntriesFollowTheDeviceTheCloudAndTheProgress)
{
    Game::AudioVolumeSettings* volumes = Game::AudioVolumeSettings::get_Instance();
    // Two different values, so that sliders wired the wrong way round would be noticed.
    volumes->SetPrimaryVolume(0.25f);
    volumes->SetSecondaryVolume(0.75f);
    Game::PlayerData* record = Game::RunStats::GetData();
    // Each unlock is on in one case and off in the other, so an indicator stuck in either state
    // fails one of them.
    const struct
    {
        bool signedOut;
        int unlockA, unlockB;
    } cases[] = {{false, 1, 0}, {true, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.signedOut);
        // The variable makes the cloud store act as signed out. It is set only around Refresh and
        // removed before the checks, so it does not reach the next case or another test.
        if (c.signedOut)
            setenv(CloudStore::kSignedOutVariable, "1", 1);
        // The two indicators depend on these entries of the record: entry003 drives A, entry004
        // drives B.
        record->entry003 = c.unlockA;
        record->entry004 = c.unlockB;
        // The player's wish is on in both cases, so a toggle that shows off does so because the
        // cloud is missing. It is set anew in each pass.
        Game::SaveManager::get_Instance()->cloudEnabled = true;
        m_Menu->Refresh();
        unsetenv(CloudStore::kSignedOutVariable);
        EXPECT_FLOAT_EQ(m_Menu->primaryVolumeSlider->get_value(), 0.25f);
        EXPECT_FLOAT_EQ(m_Menu->secondaryVolumeSlider->get_value(), 0.75f);
        EXPECT_EQ(m_Menu->unlockAIndicator->get_activeSelf(), c.unlockA == 1);
        EXPECT_EQ(m_Menu->unlockBIndicator->get_activeSelf(), c.unlockB == 1);
        // Without the cloud the row is dimmed to 0.4 rather than hidden.
        EXPECT_FLOAT_EQ(m_Menu->cloudEntry->GetComponent<FenraUI::Widget>()->get_alpha(), c.signedOut ? 0.4f : 1.0f);
        EXPECT_EQ(m_Menu->cloudToggle->get_value(), !c.signedOut) << "on only while the cloud is there";
        // Compared with what the bridges report instead of a fixed value, so the check holds
        // whether or not the device has the feature.
        EXPECT_EQ(m_Menu->hapticsEntry->get_activeSelf(), Game::HapticPluginBridge::IsHapticAvailable());
        EXPECT_EQ(m_Menu->proMotionEntry->get_activeSelf(), Game::ProMotionPluginBridge::IsProMotionAvailable());
        // Needs both the device's support and unlock A, so in the second case the row is hidden on
        // any device.
        EXPECT_EQ(m_Menu->forceTouchEntry->get_activeSelf(),
                  Game::AlternativeInputBridge::IsForceTouchEnabled() && c.unlockA == 1);
    }
    record->entry003 = record->entry004 = 0;
}

// The same menu with the leaderboard and achievement managers in the scene, and a helper that
// signs the player in and fills the score board.
class MenuLeaderboardPlayerTest : public MenuPagesPlayerTest
{
protected:
    MenuLeaderboardPlayerTest() { m_WithBoards = true; }
    void TearDown() override
    {
        // The sign-in lives in the platform classes' statics and in the GameKit session, not in
        // the scene, so it has to be cleared here for the next test to begin signed out.
        ResetGameCenterPlatform();
        GameCenter::ResetGameCenterPlatformStatics();
        *static_cast<SocialPlatformHolder::Statics*>(orrery_api_class_static_data(orrery::ClassOf<SocialPlatformHolder>())) = {};
        GameKit::LocalPlayer::Get().ResetSession();
    }
    // The ASSERT inside leaves only this helper; the calling test goes on after a failure.
    void SignInWith(int scoreCount)
    {
        // No callback is passed. The answer arrives over the following frames, which is why four
        // are run before the result is checked.
        SocialApi::get_localUser()->Authenticate(nullptr);
        m_Game.RunFrames(4);
        ASSERT_TRUE(Game::AchievementManager::IsAuthenticated());
        // Scores with ids p0, p1 and so on, values falling from 1000 and ranks rising from 1. A
        // count of 0 gives an empty array, not a null one.
        auto* scores = orrery::ArrayOf<SocialScore*>::New(scoreCount);
        for (int i = 0; i < scoreCount; ++i)
        {
            (*scores)[i] = orrery::New<SocialScore>();
            (*scores)[i]->Construct(orrery::String::New("board"), 1000 - i,
                                    orrery::String::New(("p" + std::to_string(i)).c_str()), orrery::DateTime{},
                                    orrery::String::New(""), i + 1);
        }
        Game::LeaderboardManager::Statics& boards = Game::LeaderboardManager::GetStatics();
        // The board is class-wide and may exist already; then only its scores are replaced.
        if (boards.scoreBoard == nullptr)
        {
            boards.scoreBoard = orrery::New<SocialBoard>();
            boards.scoreBoard->Construct();
        }
        boards.scoreBoard->SetScores(scores);
    }
};

TEST_F(MenuLeaderboardPlayerTest, ASignedInPlayerSeesTheTopFiveScoresWithTheirPictures)
{
    SignInWith(8);
    Game::LeaderboardManager* manager = Game::LeaderboardManager::get_Instance();
    // Set by hand because the scene gives the manager no picture; the rows fall back to this one.
    manager->defaultPicture = orrery::New<FenraEngine::Texture2D>();
    // Used only for its image, which both profiles below receive, so that two neighbouring rows
    // have the same picture.
    auto* shared = orrery::New<SocialPlayerProfile>();
    shared->Construct();
    Game::LeaderboardManager::Statics& boards = Game::LeaderboardManager::GetStatics();
    boards.profiles = orrery::List<SocialPlayerProfile*>::New();
    // The digit in the id picks the name: p0 is Ann and p1 is Bo. The ids from p2 on have no
    // profile.
    for (const char* id : {"p0", "p1"})
    {
        auto* profile = orrery::New<SocialPlayerProfile>();
        profile->Construct(orrery::String::New(id[1] == '0' ? "Ann" : "Bo"), orrery::String::New(id), false, 0, shared->get_image());
        boards.profiles->Add(profile);
    }
    m_Menu->RefreshLeaderboard();
    Game::UIItemList* list = m_Menu->leaderboardList;
    ASSERT_EQ(list->usedCount, 5) << "eight scores, five rows";
    EXPECT_TRUE(m_Menu->scoresObject->get_activeSelf());
    EXPECT_FALSE(m_Menu->signInObject->get_activeSelf());
    EXPECT_FALSE(m_Menu->leaderboardMessage->get_activeSelf());
    EXPECT_EQ(list->rows->get_Item(0)->id->ToUtf8(), "p0");
    EXPECT_EQ(list->rows->get_Item(2)->id->ToUtf8(), "p2") << "a player without a profile keeps the score's id";
    FenraEngine::Texture* image = shared->get_image();
    // The profile's image may have no native texture behind it; the row then shows the default
    // picture, so the expected value depends on the texture's id.
    EXPECT_EQ(list->rows->get_Item(0)->iconTexture->get_mainTexture(),
              image->GetNativeTextureID() != 0 ? image : manager->defaultPicture);
    // Row 1 has the same image as row 0 and gets the default picture for that reason; row 2 gets
    // it because p2 has no profile.
    EXPECT_EQ(list->rows->get_Item(1)->iconTexture->get_mainTexture(), manager->defaultPicture)
        << "the same picture as the row before";
    EXPECT_EQ(list->rows->get_Item(2)->iconTexture->get_mainTexture(), manager->defaultPicture);
}

TEST_F(MenuLeaderboardPlayerTest, ASignedInPlayerWithoutScoresSeesTheNoScoresMessage)
{
    Game::Localization::Exists(orrery::String::New("NoScores"));
    Game::Localization::SetValue(orrery::String::New("NoScores"), orrery::String::New("No scores yet"));
    // Signed in with an empty board, so the message must come from the missing scores and not from
    // a missing sign-in.
    SignInWith(0);
    m_Menu->RefreshLeaderboard();
    EXPECT_EQ(m_Menu->leaderboardMessageLabel->get_text()->ToUtf8(), "No scores yet");
    // The signed-in object stays visible without scores; only the score area is hidden.
    EXPECT_TRUE(m_Menu->signedInObject->get_activeSelf());
    EXPECT_FALSE(m_Menu->signInObject->get_activeSelf());
    EXPECT_FALSE(m_Menu->scoresObject->get_activeSelf());
    EXPECT_EQ(m_Menu->leaderboardList->usedCount, 0);
}
}
}
