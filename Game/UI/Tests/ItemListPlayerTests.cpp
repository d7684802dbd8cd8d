/*
 * Tests a pooled list of interface rows against a small loaded scene. The fixture builds the grid,
 * the size source and the row templates from scene text, then makes the list by hand and points it
 * at them. Each test fills the list through the same helper and inspects the pooled rows, changing
 * the template or the size source where the case needs it. After the start no frame is run, so the
 * checks see what the list's calls do by themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/UI/UIItemList.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/InterfaceAssets.h"

namespace item_list_test
{
namespace
{
using Game::Live;
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Transform;
using Game::UIItemList;
using Game::UIListRow;

// The fixture uses the result without checking it, so a name here has to match one written into
// the scene text.
GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str());
}

// A grid of rows (one column going down) on layer 5, a 600-unit-wide size source with a widget under it, a row
// placed by hand and two row templates.
class ItemListPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
        // The cell height ends in a half on purpose: it gives the reposition test positions that
        // fall between whole units.
        const auto rows = scene.AddGameObject(
            "Rows", {SceneDocument::Script("FenraUI.dll:FenraUI.Grid", R"("arrangement": 1, "cellWidth": 100, "cellHeight": 40.5, "hideInactive": 1)")});
        scene.AddGameObject("Placed Row", {SceneDocument::Script("UIListRow")},
                            R"({"m_Father": )" + SceneDocument::Reference(rows.transform) + "}");
        const auto source = scene.AddGameObject("Size Source", {window_hud_test::LabelScript(font, "")});
        scene.AddGameObject("Source Part", {window_hud_test::LabelScript(font, "")},
                            R"({"m_Father": )" + SceneDocument::Reference(source.transform) + "}");
        // Rows of one widget: shown as the label, or as the background (references within the object, written before).
        scene.AddGameObject("Template", {window_hud_test::LabelScript(font, ""),
                                         SceneDocument::Script("UIListRow", R"("label": )" + SceneDocument::Reference(scene.NextID() + 2))});
        // The id is read while the arguments are evaluated, before the object is written, so +2 is
        // the object's first component, the label widget. Here that widget serves as the row's
        // background and the row's label stays unset, so tests on this template look at the
        // background and not at the label text.
        scene.AddGameObject("Tinted Template",
                            {window_hud_test::LabelScript(font, ""),
                             SceneDocument::Script("UIListRow", R"("background": )" + SceneDocument::Reference(scene.NextID() + 2) +
                                                                    R"(, "normalColor": {"r": 1, "g": 1, "b": 1, "a": 1},
                                                                    "highlightColor": {"r": 1, "g": 0, "b": 0, "a": 1})")});
        // A fatal failure in the set-up makes the test framework skip the test body, so the bodies
        // can rely on the loaded scene.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());

        // The list is created directly instead of being loaded with the scene, so the fields the
        // tests need are filled in here one by one. The size source is left out, and tests that
        // need it set it themselves.
        m_List = orrery::New<UIItemList>();
        m_List->Construct();
        m_List->namePrefix = Text("Goal");
        m_List->container = Named("Rows")->get_transform();
        m_List->container->get_gameObject()->set_layer(5);
        m_List->grid = Named("Rows")->GetComponent<FenraUI::Grid>();
        m_Template = Named("Template");
        m_TintedTemplate = Named("Tinted Template");
        // With the templates inactive, a visible row shows that the list activated it and did not
        // merely copy the template's state.
        m_Template->SetActive(false);
        m_TintedTemplate->SetActive(false);
        m_List->rowTemplate = m_Template;
        m_Source = Named("Size Source")->GetComponent<FenraUI::Widget>();
        m_Source->set_width(600);
        // The hand-placed row is not part of the pool.
        Named("Placed Row")->SetActive(false);
    }

    // Clear comes first so that the items start again at the first pooled row, and HideUnused last
    // because the number of rows in use is known only after the final item. The second label is
    // added as highlighted; a fill of a single label highlights nothing.
    void Fill(const std::vector<std::string>& labels)
    {
        m_List->Clear();
        for (size_t i = 0; i < labels.size(); ++i)
            m_List->AddItem(Text(labels[i]), i == 1);
        m_List->HideUnused();
    }
    // Indexes the whole pool, so rows hidden after a shorter fill can be reached too.
    UIListRow* Row(int i) { return m_List->rows->get_Item(i); }
    std::string LabelOf(int i) { return Row(i)->label->get_text()->ToUtf8(); }

    GameTestScene m_Game;
    UIItemList* m_List = nullptr;
    FenraUI::Widget* m_Source = nullptr;
    GameObject* m_Template = nullptr;
    GameObject* m_TintedTemplate = nullptr;
};

TEST_F(ItemListPlayerTest, AFillReusesThePooledRowsAndHidesTheRowsLeftOver)
{
    // Five rows are made, named by prefix, index and text: the fourth, for "d", is Goal_3_d.
    Fill({"a", "b", "c", "d", "e"});
    ASSERT_EQ(m_List->rows->get_Count(), 5);
    EXPECT_EQ(Row(3)->get_gameObject()->get_name()->ToUtf8(), "Goal_3_d");
    EXPECT_EQ(Row(3)->get_transform()->get_parent(), m_List->container);
    EXPECT_EQ(Row(3)->get_gameObject()->get_layer(), 5) << "the row takes the container's layer";
    EXPECT_TRUE(Row(4)->get_gameObject()->get_activeSelf()) << "a made row is shown although its template is not";
    // Kept so that after the shorter fill the test can tell a hidden row from a destroyed one.
    GameObject* fourth = Row(3)->get_gameObject();

    Fill({"x", "y", "z"});
    EXPECT_EQ(m_List->rows->get_Count(), 5) << "no row made";
    EXPECT_EQ(m_List->usedCount, 3);
    EXPECT_EQ(LabelOf(0) + LabelOf(1) + LabelOf(2), "xyz");
    EXPECT_TRUE(Row(2)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Row(3)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Row(4)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Live(fourth)) << "hidden, not destroyed";
    EXPECT_EQ(Row(3)->get_gameObject()->get_name()->ToUtf8(), "Goal_3_d") << "a reused row keeps its name";

    // Rows 0 to 2 are still visible at this point, so the call has to reach the used rows as well
    // as the two already hidden.
    m_List->SetAllActive(false);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Row(i)->get_gameObject()->get_activeSelf()) << "every pooled row, used ones too";
}

TEST_F(ItemListPlayerTest, HighlightedRowsTakeTheHighlightColourAndOddRowsAreTintedWhenMade)
{
    // Set before the first fill, while the pool is empty, so that every row is made from the
    // tinted template.
    m_List->rowTemplate = m_TintedTemplate;
    Fill({"a", "b"});
    EXPECT_EQ(Row(1)->background->leftAnchor.target, nullptr) << "without a size source nothing is anchored or tinted";
    EXPECT_EQ(Row(1)->background->get_color().a, 1.0f);
    // Empties the pool, so the next fill makes new rows with the size source in place. Without
    // this the first two rows would be reused from the fill that had no source.
    m_List->DestroyChildren();
    m_List->sizeSource = m_Source;
    Fill({"a", "b", "c", "d"});
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        FenraEngine::Color colour = Row(i)->background->get_color();
        // Row 1 is both odd and highlighted. Its expected colour is the translucent black tint,
        // not the template's red highlight, so its highlight is checked through the flag below.
        if (i % 2 == 1)
            EXPECT_EQ(colour, FenraEngine::Color(0.0f, 0.0f, 0.0f, UIItemList::kOddRowAlpha));
        else
            EXPECT_EQ(colour, FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)) << "the normal colour";
        EXPECT_EQ(Row(i)->highlighted, i == 1);
        EXPECT_EQ(Row(i)->background->leftAnchor.target, m_Source->get_transform());
        EXPECT_EQ(Row(i)->background->rightAnchor.relative, 1.0f);
    }
}

TEST_F(ItemListPlayerTest, TheRowWidthIsTheSizeSourcesLessTheMarginAndLongLabelsWrapAtIt)
{
    const std::string longText(80, 'W');
    Fill({longText});
    EXPECT_EQ(m_List->GetRowWidth(), 0) << "no size source";
    EXPECT_NE(Row(0)->label->get_overflow(), static_cast<int32_t>(FenraUI::Overflow::ResizeHeight));

    m_List->sizeSource = m_Source;
    // The source is 600 wide and the margin takes 160, which leaves 440.
    EXPECT_EQ(m_List->GetRowWidth(), 440);
    // Row 0 is reused from the fill above, so this also checks that wrapping is applied to a
    // pooled row and not just to a newly made one.
    Fill({longText, "short"});
    EXPECT_EQ(Row(0)->label->get_overflow(), static_cast<int32_t>(FenraUI::Overflow::ResizeHeight));
    EXPECT_EQ(Row(0)->label->get_width(), 440) << "wraps at exactly the row width";
    EXPECT_EQ(Row(1)->label->get_overflow(), static_cast<int32_t>(FenraUI::Overflow::ResizeFreely));
    EXPECT_LT(Row(1)->label->get_width(), 440) << "a short label keeps its natural width";
}

// Cells of 40.5 units: the rows land on whole units, halves to the even neighbour.
TEST_F(ItemListPlayerTest, RepositionLaysTheRowsOutOnWholeUnits)
{
    m_List->sizeSource = m_Source;
    Fill({"a", "b", "c", "d"});
    m_List->Reposition();
    std::vector<float> ys;
    for (int i = 0; i < 4; ++i)
        ys.push_back(Row(i)->get_transform()->get_localPosition().y);
    // The unrounded positions are 0, -40.5, -81 and -121.5. The halves go to the even neighbours,
    // -40 and -122, so the gaps are 40, 41 and 41 units.
    EXPECT_EQ(ys, (std::vector<float>{0.0f, -40.0f, -81.0f, -122.0f}));
}

TEST_F(ItemListPlayerTest, DestroyChildrenDestroysEveryRowUnderTheContainerAndEmptiesThePool)
{
    Fill({"a", "b"});
    // The child count is checked straight after this call with no frame in between, so the rows
    // have to leave the container at once.
    m_List->DestroyChildren();
    EXPECT_EQ(m_List->rows->get_Count(), 0);
    EXPECT_EQ(m_List->usedCount, 0);
    EXPECT_EQ(m_List->container->get_childCount(), 0) << "the hand-placed row too";
    // A pool that still held the old row 0 would show its former name, Goal_0_a.
    Fill({"c"});
    EXPECT_EQ(Row(0)->get_gameObject()->get_name()->ToUtf8(), "Goal_0_c") << "the pool starts again";
}
}
}
