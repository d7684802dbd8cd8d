// The goal list panel in a played scene: its placeholders at start, the
// rebuilt list with done marks, markers, header and footer, the finished
// set, and its two companions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GoalListPanel.h"
#include "Game/Flow/Tests/GoalTextsScene.h"
#include "Game/UI/Localization.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// The fixture plays one level of three goals and builds a panel whose rows, markers, header and
// footer are all wired through object references. The helpers squeeze the state of the three rows
// into short strings, so one comparison covers the whole list.
class GoalListPanelPlayerTest : public GoalTextsFixture
{
protected:
    void SetUp() override
    {
        GoalTextsFixture::SetUp();
        ASSERT_TRUE(Play({R"("kind": 2)", R"("kind": 2)", R"("kind": 0, "requiredAmount": 10)"}, "",
                         [](SceneDocument& scene, const SceneIds&) {
                             // Objects that a component must switch start in the opposite state:
                             // this one is active and has to be hidden at start, while the open
                             // and hidden objects and the markers are inactive and have to be
                             // shown. A component that did nothing would therefore fail the tests.
                             const auto allDone = scene.AddGameObject("AllDone", {}, "{}", true);
                             // One column of 40-unit cells, going down.
                             const auto list = scene.AddGameObject(
                                 "GoalList", {SceneDocument::Script("FenraUI.dll:FenraUI.Grid",
                                                                    R"("arrangement": 1, "cellWidth": 100, "cellHeight": 40)")});
                             for (int i = 0; i < 3; ++i)
                             {
                                 // The entries start with values that a refresh never leaves
                                 // behind: 0.5 is neither done (1) nor open (0), and the offset is
                                 // not zero. An entry that was skipped would show.
                                 const auto entries = scene.AddGameObject(
                                     "Marks" + std::to_string(i),
                                     {SceneDocument::Script("NamedEntryList", R"("entries": [{"name": "Done", "floatValue": 0.5},
                                         {"name": "Offset", "vectorValue": {"x": 1, "y": 2, "z": 3}}])")});
                                 // The row refers to the label on its own object, which has no id
                                 // yet, so the id is worked out from the next free one. Two ids
                                 // are taken before the first component, which makes the label
                                 // NextID() + 2. The label must stay first in the component list,
                                 // and nothing may be added to the scene between computing the id
                                 // and adding the item.
                                 scene.AddGameObject("Item" + std::to_string(i),
                                                     {SceneDocument::Script("FenraUI.dll:FenraUI.Label"),
                                                      SceneDocument::Script("UIListRow", R"("entries": )" +
                                                                                             SceneDocument::Reference(entries.components[0]) +
                                                                                             R"(, "label": )" +
                                                                                             SceneDocument::Reference(scene.NextID() + 2))},
                                                     R"({"m_Father": )" + SceneDocument::Reference(list.transform) +
                                                         R"(, "m_LocalPosition": {"x": 5, "y": 5, "z": 0}})");
                             }
                             // The markers are collected as the elements of a JSON array, with a
                             // comma before each but the first, and go into the panel's script
                             // data further down.
                             std::string markers;
                             for (int i = 0; i < 3; ++i)
                             {
                                 const auto marker = scene.AddGameObject("Marker" + std::to_string(i),
                                                                         {SceneDocument::Script("FenraUI.dll:FenraUI.Label")}, "{}", false);
                                 markers += (i == 0 ? "" : ", ") + std::string(R"({"gameObject": )") +
                                            SceneDocument::Reference(marker.gameObject) + R"(, "transform": )" +
                                            SceneDocument::Reference(marker.transform) + R"(, "widget": )" +
                                            SceneDocument::Reference(marker.components[0]) + "}";
                             }
                             const auto header = scene.AddGameObject("Header", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
                             const auto footer = scene.AddGameObject("Footer", {});
                             const auto finished = scene.AddGameObject("Finished", {});
                             const auto open = scene.AddGameObject("Open", {}, "{}", false);
                             const auto hidden = scene.AddGameObject("Hidden", {}, "{}", false);
                             // This item gets no fields and so has no window. Refreshing it logs a
                             // message with the object's name, which is how a test can tell that
                             // the panel reached its tinted widgets.
                             const auto tint = scene.AddGameObject("Tint", {SceneDocument::Script("TimeTintItem")});
                             // The panel is added last because its data holds the ids of the
                             // objects above, which exist only once those objects have been added.
                             scene.AddGameObject(
                                 "Panel",
                                 {SceneDocument::Script("GoalListPanel",
                                                        R"("itemList": {"container": )" + SceneDocument::Reference(list.transform) +
                                                            R"(, "grid": )" + SceneDocument::Reference(list.components[0]) +
                                                            R"(, "emptyIndicator": )" + SceneDocument::Reference(allDone.gameObject) +
                                                            R"(, "tintItems": [)" + SceneDocument::Reference(tint.components[0]) + "]}" +
                                                            R"(, "levelMarkers": [)" + markers + R"(], "levelHeader": {"transform": )" +
                                                            SceneDocument::Reference(header.transform) + R"(, "label": )" +
                                                            SceneDocument::Reference(header.components[0]) + R"(}, "footer": {"gameObject": )" +
                                                            SceneDocument::Reference(footer.gameObject) + R"(, "transform": )" +
                                                            SceneDocument::Reference(footer.transform) + "}"),
                                  SceneDocument::Script("GoalSetFinishedToggle", R"("finishedObject": )" +
                                                                                     SceneDocument::Reference(finished.gameObject) +
                                                                                     R"(, "openObject": )" + SceneDocument::Reference(open.gameObject)),
                                  SceneDocument::Script("ObjectActivator",
                                                        R"("objects": [)" + SceneDocument::Reference(hidden.gameObject) + "]")});
                         }));
        m_Panel = Object::FindObjectOfType<GoalListPanel>();
        ASSERT_NE(m_Panel, nullptr);
        // The first look-up loads the language's table; the header's text joins it.
        Localization::Exists(orrery::String::New("Goals_LevelHeader"));
        Localization::SetValue(orrery::String::New("Goals_LevelHeader"), orrery::String::New("Level {0}"));
    }

    UIListRow* Item(int i) { return m_Panel->itemList->rows->get_Item(i); }
    std::string Labels()
    {
        // The row texts are joined with a bar. A label without any text shows as a dash, so it
        // fails the comparison in a readable way and is not dereferenced.
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += (i == 0 ? "" : "|") + (Item(i)->label->get_text() != nullptr ? Item(i)->label->get_text()->ToUtf8() : std::string("-"));
        return text;
    }
    std::string Values()
    {
        // One digit for each row in list order: "110" means that rows 0 and 1 are highlighted and
        // row 2 is not.
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += Item(i)->highlighted ? "1" : "0";
        return text;
    }
    std::vector<float> MarkerAlphas()
    {
        std::vector<float> alphas;
        for (GoalListMarker* marker : *m_Panel->levelMarkers)
            alphas.push_back(marker->widget->get_color().a);
        return alphas;
    }
    // Find passes over inactive objects, so a non-null result means that the object is active. A
    // name that no object has gives false too, so the names used in the tests must match those in
    // SetUp exactly.
    static bool Active(const char* name) { return FenraEngine::GameObject::Find(orrery::String::New(name)) != nullptr; }
    NamedEntry* Mark(int item, const char* name) { return NamedEntryList::Find(Item(item)->entries, orrery::String::New(name)); }

    GoalListPanel* m_Panel = nullptr;
};

TEST_F(GoalListPanelPlayerTest, TheListStartsWithPlaceholdersAndItsCompanionsApplyAtStart)
{
    // No test code has called Refresh yet, so these texts come from the panel's own start.
    EXPECT_EQ(Labels(), "...|...|...");
    EXPECT_EQ(Values(), "000");
    EXPECT_FALSE(Active("AllDone"));
    EXPECT_TRUE(Active("Open")) << "the set is not finished";
    EXPECT_FALSE(Active("Finished"));
    EXPECT_TRUE(Active("Hidden")) << "activated by the activator";
}

TEST_F(GoalListPanelPlayerTest, RefreshMarksTheDoneGoalsAndTheirMarkersWithTheLevelHeaderAndFooter)
{
    // The three goals cover the three states a row can be in: complete and already shown, complete
    // but not shown yet, and open at 4 of the required 10, which gives the 40% in the label.
    GoalAt(0)->complete = GoalAt(0)->completionShown = true;
    GoalAt(1)->complete = true;
    GoalAt(2)->progress = 4;
    // The capture has to exist before Refresh runs, since the tint message checked below is logged
    // during that call.
    LogCapture refreshLog;
    m_Panel->Refresh();
    EXPECT_EQ(Labels(), "Rider|Tricks|Finish (40%)");
    EXPECT_EQ(Values(), "110") << "a completion not shown yet is done already";
    // The alpha follows the done state of the goal at the same index: 0.8 for done, 0.2 for open.
    EXPECT_EQ(MarkerAlphas(), (std::vector<float>{0.8f, 0.8f, 0.2f}));
    EXPECT_TRUE(Active("Marker2"));
    // The header shows the level index plus one, put into the "Level {0}" text that SetUp stored.
    EXPECT_EQ(m_Panel->levelHeader->label->get_text()->ToUtf8(), "Level 1");
    EXPECT_TRUE(Active("Footer"));
    EXPECT_EQ(Mark(0, "Done")->floatValue, 1.0f);
    EXPECT_EQ(Mark(2, "Done")->floatValue, 0.0f);
    EXPECT_EQ(Mark(1, "Offset")->vectorValue.y, 0.0f);
    // The row started at y = 5. Row 1 of a downward column with 40-unit cells belongs at 1 x -40.
    EXPECT_EQ(Item(1)->get_transform()->get_localPosition().y, -40.0f) << "repositioned";
    EXPECT_TRUE(refreshLog.HasMessage("The time-of-day tint has no window: Tint")) << "the list's tinted widgets refreshed";

    // With the option off, only a completion that has been shown counts as done. Goal 1 is
    // complete but not shown, so its row and its marker both fall back to open.
    m_Panel->showCompletedAsDone = false;
    m_Panel->Refresh();
    EXPECT_EQ(Values(), "100");
    EXPECT_EQ(MarkerAlphas(), (std::vector<float>{0.8f, 0.2f, 0.2f}));

    // Index 1 needs a level behind it, or the panel would take the set as finished. The same level
    // object fills both slots, so the goals and rows stay as they were and only the index changes.
    GoalLevel* level = (*m_Manager->levels)[0];
    m_Manager->levels = orrery::ArrayOf<GoalLevel*>::New(2);
    (*m_Manager->levels)[0] = (*m_Manager->levels)[1] = level;
    m_Manager->currentLevel = 1;
    m_Panel->Refresh();
    EXPECT_FALSE(Active("Footer")) << "hidden at level index 1";
    EXPECT_EQ(m_Panel->levelHeader->label->get_text()->ToUtf8(), "Level 2");

    // The row goes from -40 back to 0, so the next layout does not begin at the old position.
    m_Panel->ResetLayout();
    EXPECT_EQ(Item(1)->get_transform()->get_localPosition().y, 0.0f);
}

TEST_F(GoalListPanelPlayerTest, AfterTheLastLevelTheItemsHideAndTheAllDoneObjectShows)
{
    // The first refresh gives the markers their colours for the unfinished level, which the
    // refresh after the last level must leave alone.
    m_Panel->Refresh();
    const std::vector<float> alphas = MarkerAlphas();
    // The scene has one level, so index 1 is past the end and means that the set is finished.
    m_Manager->currentLevel = 1;
    m_Panel->Refresh();
    EXPECT_FALSE(Active("Item0"));
    EXPECT_TRUE(Active("AllDone"));
    EXPECT_EQ(MarkerAlphas(), alphas) << "markers are not touched";

    GoalSetFinishedToggle* toggle = Object::FindObjectOfType<GoalSetFinishedToggle>();
    // The toggle chose its object when the scene started, with the set unfinished. Switching it
    // off and on makes it look at the manager again.
    toggle->set_enabled(false);
    toggle->set_enabled(true);
    EXPECT_TRUE(Active("Finished"));
    EXPECT_FALSE(Active("Open"));
}

TEST_F(GoalListPanelPlayerTest, WithoutAGoalManagerRefreshWarnsAndChangesNothing)
{
    Object::Destroy(m_Manager->get_gameObject());
    // Destroy takes effect only once the frame is over, so a frame has to pass before the panel
    // can find the manager gone.
    m_Game.RunFrames(1);
    LogCapture log("GoalListPanel");
    m_Panel->Refresh();
    EXPECT_TRUE(log.HasMessage("no goal manager"));
    // The placeholders from the start are still there, so Refresh gave up before it touched the
    // rows.
    EXPECT_EQ(Labels(), "...|...|...");
}
}
}
