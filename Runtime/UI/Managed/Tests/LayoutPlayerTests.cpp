// Auto-layout in the played player: layout groups place their children at
// the positions their sizes give, the fitters size their own rects, the
// rebuilder queues one rebuild for the top of a chain of enabled groups, the
// size queries resolve priorities, and the canvas scaler scales its canvas to
// the screen (checked by the pixels of an image it scales).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/UI/Managed/CanvasScaler.h"
#include "Runtime/UI/Managed/LayoutElement.h"
#include "Runtime/UI/Managed/LayoutFitters.h"
#include "Runtime/UI/Managed/LayoutGroup.h"
#include "Runtime/UI/Managed/LayoutRebuilder.h"
#include "Tests/Support/GameTestScene.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace layout_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::RectTransform;
using FenraEngine::Vector2;
using namespace FenraEngine::UI;
using namespace ui_test_scenes;

// A script that asks the layout for the row's preferred width every frame.
class RowWatcher : public FenraEngine::ScriptBehaviour
{
public:
    // Looks the row up by name on each frame and keeps the last answer in a field, which is how
    // the first test gets a value computed inside a script's own callback. The lookup is not
    // checked, so the scene has to hold an object named "Row".
    void Update()
    {
        auto* row = static_cast<RectTransform*>(GameObject::Find(orrery::String::New("Row"))->get_transform());
        seenPreferredWidth = LayoutUtility::GetPreferredWidth(row);
    }
    float seenPreferredWidth;
};
const orrery::FieldDefinition kWatcherFields[] = {ORRERY_FIELD(RowWatcher, seenPreferredWidth)};
const orrery::MethodDefinition kWatcherMethods[] = {ORRERY_METHOD(RowWatcher, Update)};

// A layout controller after the row's group that, once armed, widens the group's spacing from inside the layout pass.
class SpacingChanger : public FenraEngine::ScriptBehaviour
{
public:
    // Clears the flag before changing the spacing, so one arming gives one change. Without that,
    // the rebuild that the change queues would find the script still armed and change the spacing
    // again. The group comes first on the object, so by now it has placed its children along the
    // row with the old spacing.
    void SetLayoutHorizontal()
    {
        if (!armed)
            return;
        armed = false;
        GetComponent<HorizontalLayoutGroup>()->set_spacing(20);
    }
    // Empty, but the layout controller interface has both methods, so this one is declared and
    // listed in the method table too.
    void SetLayoutVertical() {}
    bool armed;
};
const orrery::FieldDefinition kChangerFields[] = {ORRERY_FIELD(SpacingChanger, armed)};
const orrery::MethodDefinition kChangerMethods[] = {ORRERY_METHOD(SpacingChanger, SetLayoutHorizontal),
                                                    ORRERY_METHOD(SpacingChanger, SetLayoutVertical)};
// Declares the script a layout controller. The layout pass can find it by this interface beside
// the group on the same object.
const orrery::ClassResolver kController[] = {&orrery::ClassOf<ILayoutController>};
// The names here must match the part after the colon in the scene's script references, such as
// "LayoutPlayerTests.dll:RowWatcher".
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "RowWatcher", ORRERY_CLASS(RowWatcher),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kWatcherFields, .methods = kWatcherMethods},
    {.namespaceName = "", .name = "SpacingChanger", ORRERY_CLASS(SpacingChanger),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kChangerFields, .methods = kChangerMethods,
     .interfaces = kController}};
const orrery::AssemblyDefinition kAssembly{"LayoutPlayerTests", kClasses};



// Min 20 and preferred 50 wide, no flexible width.
std::string RowItem()
{
    // Two of these with a spacing of 10 need at least 20 + 10 + 20 = 50 and prefer 50 + 10 + 50 =
    // 110, the totals the row tests build on.
    return Ui("LayoutElement", R"("m_MinWidth": 20, "m_PreferredWidth": 50)");
}

// A child's place as the layout groups count it: top grows downward from the parent's upper edge,
// while the transforms' own y grows upward.
struct Box
{
    float left, top, width, height;
};

// The child's rect from its parent's left and top edges, growing right and down.
Box PlacedIn(RectTransform* child)
{
    // The child must have a parent with a RectTransform; a root object cannot be measured this
    // way.
    auto* parent = static_cast<RectTransform*>(child->get_parent());
    const FenraEngine::Rect own = child->get_rect();
    const FenraEngine::Rect outer = parent->get_rect();
    const FenraEngine::Vector3 at = child->get_localPosition();
    // Both rects are relative to their own pivots and the local position joins the two, so the
    // result holds for any pivot. For a 7 x 8 child whose lower left corner is at (3, 4) in a
    // parent 50 high, left is 3 and top is 50 - (4 + 8) = 38. The child's scale and rotation are
    // not taken into account.
    return {at.x + own.m_XMin - outer.m_XMin, (outer.m_YMin + outer.m_Height) - (at.y + own.m_YMin + own.m_Height),
            own.m_Width, own.m_Height};
}

void ExpectBox(RectTransform* child, Box expected, const std::string& what)
{
    // Measures once, then checks the four sides separately, so a failure names the side that is
    // off as well as the case in the label.
    const Box box = PlacedIn(child);
    EXPECT_NEAR(box.left, expected.left, 1e-3) << what << " left";
    EXPECT_NEAR(box.top, expected.top, 1e-3) << what << " top";
    EXPECT_NEAR(box.width, expected.width, 1e-3) << what << " width";
    EXPECT_NEAR(box.height, expected.height, 1e-3) << what << " height";
}

// The canvas with its scaler, a row of two items and an ignored one, a grid
// of five cells (two more inactive), a fitted row, an aspect fitter in a
// parent, nested groups, an object without layout, two layout elements on
// one object, a red raw image, and a world-space canvas with a scaler.
class LayoutPlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the scene is built, because the scene names scripts of this assembly.
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        // Clears to solid blue, so a pixel the red image does not cover reads full blue and no
        // red.
        scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
            "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1}, "orthographic": true, "orthographic size": 5,
            "near clip plane": 0.3, "far clip plane": 100}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
        const auto canvas = scene.AddGameObject(
            "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", Ui("CanvasScaler"),
                       SceneDocument::Script("LayoutPlayerTests.dll:RowWatcher")});
        // The rect transforms' ids are gathered as the objects are added and handed to
        // WithRectTransforms at the end. The camera's id is left out, so it keeps a plain
        // transform.
        m_Rects.push_back(canvas.transform);
        // The component order matters: the spacing changer stands after the group and so runs
        // after it in the pass. Forced expansion is off, which leaves the row's flexible width at
        // 0.
        const auto row = Place(scene, "Row", {Ui("HorizontalLayoutGroup", R"("m_Spacing": 10, "m_ChildForceExpandWidth": 0)"),
                                SceneDocument::Script("LayoutPlayerTests.dll:SpacingChanger")},
                               canvas.transform, 0, 300, 200, 50);
        // The 5 x 5 start size matches no expected result, so the sizes the tests see must come
        // from the layout.
        Place(scene, "A", {RowItem()}, row, 0, 0, 5, 5);
        Place(scene, "B", {RowItem()}, row, 0, 0, 5, 5);
        // Its minimum of 500 would swamp the row's minimum of 50 if it were counted, and its odd
        // rect would change if the group placed it.
        Place(scene, "Ignored", {Ui("LayoutElement", R"("m_IgnoreLayout": 1, "m_MinWidth": 500)")}, row, 3, 4, 7, 8);
        // 250 wide leaves room for two columns of 100 and not for a third, so five cells take
        // three rows.
        const auto grid = Place(scene, "Grid", {Ui("GridLayoutGroup")}, canvas.transform, 300, 0, 250, 1000);
        // The last two cells start inactive; the grid test turns them on one at a time.
        for (int i = 0; i < 7; ++i)
            Place(scene, "Cell" + std::to_string(i), {}, grid, 1, 2, 3, 4, i < 5);
        // Starts 10 wide and 20 high with only the horizontal fit set, so a right result changes
        // the width and keeps the height.
        const auto fitted = Place(scene, "Fitted",
                                  {Ui("HorizontalLayoutGroup", R"("m_Spacing": 5, "m_ChildForceExpandWidth": 0,
                                      "m_Padding": {"m_Left": 4, "m_Right": 6, "m_Top": 0, "m_Bottom": 0})"),
                                   Ui("ContentSizeFitter", R"("m_HorizontalFit": 2)")},
                                  canvas.transform, 0, 200, 10, 20);
        Place(scene, "F1", {Ui("LayoutElement", R"("m_PreferredWidth": 30)")}, fitted, 0, 0, 1, 1);
        Place(scene, "F2", {Ui("LayoutElement", R"("m_PreferredWidth": 30)")}, fitted, 0, 0, 1, 1);
        // Four times as wide as high, against an aspect ratio of 2 for the child, so fitting
        // inside is limited by the height: 100 high and 200 wide.
        const auto parent = Place(scene, "Parent", {}, canvas.transform, 0, 100, 400, 100);
        Place(scene, "Aspect", {Ui("AspectRatioFitter", R"("m_AspectMode": 3, "m_AspectRatio": 2)")}, parent, 0, 0, 10, 10);
        // A group inside a group: marking the leaf has to climb past the inner one to this one,
        // where the chain ends because the canvas has no group.
        const auto outer = Place(scene, "Outer", {Ui("VerticalLayoutGroup")}, canvas.transform, 600, 0, 100, 100);
        const auto inner = Place(scene, "Inner", {Ui("HorizontalLayoutGroup")}, outer, 0, 0, 100, 100);
        Place(scene, "Leaf", {}, inner, 0, 0, 10, 10);
        // Parent and child both without layout components, so marking the child finds nothing to
        // rebuild.
        const auto lonely = Place(scene, "Lonely", {}, canvas.transform, 700, 0, 10, 10);
        Place(scene, "Orphan", {}, lonely, 0, 0, 10, 10);
        Place(scene, "Priority", {Ui("LayoutElement"), Ui("LayoutElement")}, canvas.transform, 800, 0, 10, 10);
        Place(scene, "Image", {R"({"class": "CanvasRenderer"})", Ui("RawImage", R"("m_Color": {"r": 1, "g": 0, "b": 0, "a": 1})")},
              canvas.transform, 10, 10, 10, 10);
        // In world space the scaler's own scale mode should not count; the dynamic pixels per unit
        // of 3 become the scale factor.
        const auto world = scene.AddGameObject(
            "World", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 2}})",
                      Ui("CanvasScaler", R"("m_UiScaleMode": 1, "m_DynamicPixelsPerUnit": 3)")});
        m_Rects.push_back(world.transform);
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text(), m_Rects)));
        ASSERT_TRUE(m_Game.Start());
        // Lets the first layout settle before a test body starts. The aspect fitter in particular
        // sizes its rect only on the frame after it is enabled.
        m_Game.RunFrames(2);
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so the game may be stopped
    // without having been started.
    void TearDown() override { m_Game.Stop(); }

    // Takes the transform id of the parent, not its object id, and returns the new transform's id,
    // so that calls can be nested by passing the result on. Objects added here must go through
    // this method or push their id themselves to become rect transforms.
    int64_t Place(SceneDocument& scene, const std::string& name, const std::vector<std::string>& components,
                  int64_t father, float x, float y, float width, float height, bool active = true)
    {
        const auto placed = scene.AddGameObject(name, components, LowerLeftRect(father, x, y, width, height), active);
        m_Rects.push_back(placed.transform);
        return placed.transform;
    }
    // The result is used unchecked by the two helpers below, so a misspelt name ends in a null
    // access and not in a failed expectation. The tests reach the inactive cells through the
    // grid's GetChild instead.
    static GameObject* Object(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static RectTransform* Rect(const char* name) { return static_cast<RectTransform*>(Object(name)->get_transform()); }
    template<class T>
    static T* Get(const char* name)
    {
        return Object(name)->GetComponent<T>();
    }
    // Whether a rebuild of the rect is queued: a rebuilder for it is refused by the queue.
    static bool Queued(RectTransform* rect)
    {
        // The queue tells rebuilders apart by their rect and not by object, so a fresh one for the
        // same rect stands in for the one already waiting.
        auto* probe = orrery::New<LayoutRebuilder>();
        probe->Initialize(rect);
        if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(probe))
            return true;
        // The probe got in, so it is taken out again. Left there, it would make the next query
        // answer true and cause a rebuild no one asked for.
        CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(probe);
        return false;
    }

    // Declared before the game, so it is constructed first and destroyed last and can take in what
    // the game logs throughout its life.
    LogCapture m_Log;
    GameTestScene m_Game{{"LayoutPlayerTests.dll"}};
    std::vector<int64_t> m_Rects;
};

TEST_F(LayoutPlayerThroughTheDevice, AHorizontalGroupPlacesItsChildrenByTheirSizes)
{
    auto* group = Get<HorizontalLayoutGroup>("Row");
    EXPECT_FLOAT_EQ(group->get_minWidth(), 50);
    EXPECT_FLOAT_EQ(group->get_preferredWidth(), 110);
    EXPECT_FLOAT_EQ(group->get_flexibleWidth(), 0);
    // The same 110 the group reports, read through the size query during a frame.
    EXPECT_FLOAT_EQ(Get<RowWatcher>("Canvas")->seenPreferredWidth, 110) << "asked from a script";
    // With 200 to fill, 90 is left over. Alignment 0 keeps it at the end, so B starts at 50 + 10 =
    // 60. Alignment 1 puts half, 45, in front. Expanding gives each child 45 more, so both are 95
    // wide and B starts at 105. At 80 the row is halfway between its minimum of 50 and its
    // preferred 110, so each child gets halfway from 20 to 50, which is 35.
    const struct
    {
        float width;
        int32_t alignment;
        bool forceExpand;
        Box a, b;
    } cases[] = {
        {200, 0, false, {0, 0, 50, 50}, {60, 0, 50, 50}},
        {200, 1, false, {45, 0, 50, 50}, {105, 0, 50, 50}},
        {200, 0, true, {0, 0, 95, 50}, {105, 0, 95, 50}},
        {80, 0, false, {0, 0, 35, 50}, {45, 0, 35, 50}},
    };
    for (const auto& test : cases)
    {
        const std::string what = "width " + std::to_string(int(test.width)) + " alignment " +
                                 std::to_string(test.alignment) + (test.forceExpand ? " expanding" : "");
        Rect("Row")->set_sizeDelta(Vector2(test.width, 50));
        group->set_childAlignment(test.alignment);
        group->set_childForceExpandWidth(test.forceExpand);
        // One frame is enough: the changes above queue a rebuild, and the frame carries it out.
        m_Game.RunFrames(1);
        ExpectBox(Rect("A"), test.a, what + ": A");
        ExpectBox(Rect("B"), test.b, what + ": B");
    }
    ExpectBox(Rect("Ignored"), {3, 50 - 4 - 8, 7, 8}, "an ignoring child is neither measured nor moved");

    // Across the row: the full inner height below the top padding.
    auto* padding = orrery::New<FenraEngine::RectOffset>();
    // The arguments are left, right, top and bottom. The row is 50 high, so 5 above and 5 below
    // leave 40 for the child. The width of 35 carries over from the last case, which left the row
    // at 80.
    padding->Construct(0, 0, 5, 5);
    group->set_padding(padding);
    m_Game.RunFrames(1);
    ExpectBox(Rect("A"), {0, 5, 35, 40}, "with padding");
}

TEST_F(LayoutPlayerThroughTheDevice, AChangeDuringTheLayoutPassIsLaidOutInTheNextFrame)
{
    Get<SpacingChanger>("Row")->armed = true;
    // Arming only sets a field and queues nothing, so the rebuild has to be asked for.
    LayoutRebuilder::MarkLayoutForRebuild(Rect("Row"));
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(Get<HorizontalLayoutGroup>("Row")->get_spacing(), 20);
    // The property already holds 20, but B still stands at 50 + 10, since the group had placed it
    // before the script ran.
    ExpectBox(Rect("B"), {60, 0, 50, 50}, "laid out with the spacing the pass began with");
    // Nothing is marked by the test here. B can move to 50 + 20 = 70 only if the request made
    // during the pass outlived that pass.
    m_Game.RunFrames(1);
    ExpectBox(Rect("B"), {70, 0, 50, 50}, "the next frame");
}

TEST_F(LayoutPlayerThroughTheDevice, AGroupWithoutChildrenReportsItsPadding)
{
    auto* group = Get<HorizontalLayoutGroup>("Inner");
    // The leaf is the group's only child, so nothing is left to measure and the sizes come from
    // the padding alone: 3 + 4 across and 5 + 6 down.
    Object("Leaf")->SetActive(false);
    auto* padding = orrery::New<FenraEngine::RectOffset>();
    padding->Construct(3, 4, 5, 6);
    group->set_padding(padding);
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(group->get_minWidth(), 7);
    EXPECT_FLOAT_EQ(group->get_preferredWidth(), 7);
    EXPECT_FLOAT_EQ(group->get_minHeight(), 11);
}

TEST_F(LayoutPlayerThroughTheDevice, AGridFillsItsCellsFromTheStartCorner)
{
    auto* grid = Get<GridLayoutGroup>("Grid");
    // Cell i stands in column i % 2 and row i / 2, each 100 wide and high, so the fifth is alone
    // in the third row.
    const Box firstRows[] = {{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}, {100, 100, 100, 100}, {0, 200, 100, 100}};
    for (int i = 0; i < 5; ++i)
        ExpectBox(Rect(("Cell" + std::to_string(i)).c_str()), firstRows[i], "cell " + std::to_string(i));
    // Children keep the order they were added in, so index 5 is the first inactive cell.
    auto* inactive = static_cast<RectTransform*>(Rect("Grid")->GetChild(5));
    ExpectBox(inactive, {1, 1000 - 2 - 4, 3, 4}, "an inactive child is not moved");
    EXPECT_FLOAT_EQ(grid->get_minWidth(), 100);
    // The preferred width does not follow the two columns the grid really has at 250 wide. The
    // heights below do: three rows of 100.
    EXPECT_FLOAT_EQ(grid->get_preferredWidth(), 300) << "three columns for five cells";
    EXPECT_FLOAT_EQ(grid->get_minHeight(), 300);
    EXPECT_FLOAT_EQ(grid->get_preferredHeight(), 300);

    grid->set_startCorner(GridLayoutGroup::Corner::LowerRight);
    m_Game.RunFrames(1);
    // The corner is that of the block the cells fill, 200 x 300, and not that of the 250 x 1000
    // rect, so the first cell lands at left 100 and top 200.
    ExpectBox(Rect("Cell0"), {100, 200, 100, 100}, "from the lower right");

    grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->set_constraintCount(3);
    // Six cells in three columns fill two rows, and a seventh opens a third.
    const struct
    {
        int active;
        float height;
    } rows[] = {{6, 200}, {7, 300}};
    for (const auto& test : rows)
    {
        // The loop builds up: the first round turns on index 5, the second index 6 on top of it.
        Rect("Grid")->GetChild(test.active - 1)->get_gameObject()->SetActive(true);
        LayoutRebuilder::MarkLayoutForRebuild(Rect("Cell0"));
        m_Game.RunFrames(1);
        EXPECT_FLOAT_EQ(grid->get_preferredHeight(), test.height) << test.active << " cells in three columns";
    }
    // Zero and negative counts are held to 1, so the grid never works with fewer than one column.
    for (int32_t count : {0, -3})
    {
        grid->set_constraintCount(count);
        EXPECT_EQ(grid->get_constraintCount(), 1);
    }
}

TEST_F(LayoutPlayerThroughTheDevice, MarkingQueuesTheTopOfTheChainOfEnabledGroupsOnce)
{
    LayoutRebuilder::MarkLayoutForRebuild(Rect("Orphan"));
    EXPECT_FALSE(Queued(Rect("Orphan"))) << "no group above and no controller";
    EXPECT_FALSE(Queued(Rect("Lonely")));

    LayoutRebuilder::MarkLayoutForRebuild(Rect("Leaf"));
    // A second mark for the same rect must be harmless, as the queue already holds a rebuilder for
    // the top group.
    LayoutRebuilder::MarkLayoutForRebuild(Rect("Leaf"));
    EXPECT_TRUE(Queued(Rect("Outer"))) << "the top of the chain";
    EXPECT_FALSE(Queued(Rect("Inner")));
    // Empties the queue, so the checks after this do not see the marks made above.
    m_Game.RunFrames(1);

    Get<HorizontalLayoutGroup>("Inner")->set_enabled(false);
    // Drains whatever disabling the group queued; otherwise the check on the outer group could see
    // that request instead of the mark made next.
    m_Game.RunFrames(1);
    LayoutRebuilder::MarkLayoutForRebuild(Rect("Leaf"));
    EXPECT_FALSE(Queued(Rect("Outer"))) << "a disabled group ends the walk";
    // With its direct parent group disabled and no controller of its own, the leaf is not queued
    // in its own right either.
    EXPECT_FALSE(Queued(Rect("Leaf")));
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);

    // Only the layout stage lays out.
    auto* group = Get<HorizontalLayoutGroup>("Row");
    // Written to the field and not through the setter, so no rebuild is requested and only the
    // explicit calls below can bring the new spacing into effect.
    group->m_Spacing = 30;
    // Driven by hand and never put in the queue, so each stage can be tried alone. The layout
    // stage itself is skipped on purpose in the loop.
    auto* rebuilder = orrery::New<LayoutRebuilder>();
    rebuilder->Initialize(Rect("Row"));
    for (CanvasUpdate stage : {CanvasUpdate::Prelayout, CanvasUpdate::PostLayout})
        rebuilder->Rebuild(stage);
    ExpectBox(Rect("B"), {60, 0, 50, 50}, "after stages 0 and 2");
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect("Row"));
    // No frame has run since the field was written: B moves to 50 + 30 = 80 within the call.
    ExpectBox(Rect("B"), {80, 0, 50, 50}, "laid out at once");
    ExpectNoErrors(m_Log);
}

TEST_F(LayoutPlayerThroughTheDevice, TheHighestPriorityWithAValueWinsThenTheLargestValue)
{
    orrery::List<LayoutElement*>* elements = orrery::List<LayoutElement*>::New();
    Object("Priority")->GetComponents<LayoutElement>(elements);
    ASSERT_EQ(elements->get_Count(), 2);
    LayoutElement* first = elements->get_Item(0);
    LayoutElement* second = elements->get_Item(1);
    // Reads the property by its method name, since the query hands over each layout element as a
    // plain object.
    const auto preferred = [](orrery::Object* element) { return LayoutCalls::GetSize(element, "get_preferredWidth"); };
    // A higher priority wins even with the smaller value, 50 against 100. At equal priority the
    // larger value wins. A negative value means not set, so the query falls through to the lower
    // priority, and to the default of 7 with no source when both are unset. On a full tie the
    // first element stays the source.
    const struct
    {
        int32_t firstPriority;
        float firstValue;
        int32_t secondPriority;
        float secondValue;
        float expected;
        LayoutElement* source;
    } cases[] = {
        {1, 50, 0, 100, 50, first}, {1, 50, 1, 80, 80, second}, {1, -1, 0, 100, 100, second},
        {1, -1, 1, -1, 7, nullptr}, {1, 80, 1, 80, 80, first},
    };
    for (const auto& test : cases)
    {
        first->set_layoutPriority(test.firstPriority);
        first->set_preferredWidth(test.firstValue);
        second->set_layoutPriority(test.secondPriority);
        second->set_preferredWidth(test.secondValue);
        // Reset in each round, so a source from the previous case cannot pass for this one's.
        FenraEngine::Component* source = nullptr;
        EXPECT_FLOAT_EQ(LayoutUtility::GetLayoutProperty(Rect("Priority"), preferred, 7, &source), test.expected);
        EXPECT_EQ(source, test.source) << test.expected;
    }
    // Without a rect the answer is 0 and not the default passed in.
    EXPECT_FLOAT_EQ(LayoutUtility::GetLayoutProperty(nullptr, preferred, 7), 0) << "no rect";

    first->set_minWidth(120);
    first->set_preferredWidth(80);
    // Unset, so that the second element does not compete with the first one's 120 and 80.
    second->set_preferredWidth(-1);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(Rect("Priority")), 120) << "never below the minimum";
    first->set_enabled(false);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(Rect("Priority")), 0) << "a disabled element gives nothing";
}

TEST_F(LayoutPlayerThroughTheDevice, FittersSizeTheirOwnRects)
{
    EXPECT_FLOAT_EQ(Rect("Fitted")->get_rect().m_Width, 75) << "padding 4 + 30 + spacing 5 + 30 + padding 6";
    EXPECT_FLOAT_EQ(Rect("Fitted")->get_rect().m_Height, 20) << "unconstrained height";
    Get<ContentSizeFitter>("Fitted")->set_horizontalFit(ContentSizeFitter::FitMode::Unconstrained);
    // If the fitter still acted, the width would become 4 + 90 + 5 + 30 + 6 = 135.
    Get<LayoutElement>("F1")->set_preferredWidth(90);
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(Rect("Fitted")->get_rect().m_Width, 75) << "unconstrained: left alone";

    auto* aspect = Get<AspectRatioFitter>("Aspect");
    EXPECT_FLOAT_EQ(Rect("Aspect")->get_rect().m_Width, 200) << "applied on the frame after enabling";
    // With a ratio of 2, a 400 x 100 parent holds at most 200 x 100 and is covered by 400 x 200. A
    // 100 x 400 parent turns this round: the width limits the fit to 100 x 50, and the height
    // calls for 800 x 400 to cover it.
    const struct
    {
        AspectRatioFitter::AspectMode mode;
        Vector2 parent;
        Vector2 expected;
    } cases[] = {
        {AspectRatioFitter::AspectMode::FitInParent, {400, 100}, {200, 100}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {400, 100}, {400, 200}},
        {AspectRatioFitter::AspectMode::FitInParent, {100, 400}, {100, 50}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {100, 400}, {800, 400}},
    };
    for (const auto& test : cases)
    {
        Rect("Parent")->set_sizeDelta(test.parent);
        aspect->set_aspectMode(test.mode);
        m_Game.RunFrames(1);
        EXPECT_FLOAT_EQ(Rect("Aspect")->get_rect().m_Width, test.expected.x) << int(test.mode);
        EXPECT_FLOAT_EQ(Rect("Aspect")->get_rect().m_Height, test.expected.y) << int(test.mode);
    }
    // Set on the field, so the fitter is not told. A new fit would give 400 x 4 = 1600 wide, which
    // makes the unchanged 800 below proof that nothing was fitted.
    aspect->m_AspectRatio = 4;
    aspect->set_aspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
    EXPECT_FLOAT_EQ(Rect("Aspect")->get_rect().m_Width, 800) << "the same mode again fits nothing";
    aspect->set_aspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
    aspect->set_aspectRatio(0.5f);
    // Height is width divided by the ratio, so 0.5 doubles it. The setter fits at once, without a
    // frame.
    EXPECT_FLOAT_EQ(Rect("Aspect")->get_rect().m_Height, Rect("Aspect")->get_rect().m_Width * 2);
}

TEST_F(LayoutPlayerThroughTheDevice, TheCanvasScalerScalesItsCanvasToTheScreen)
{
    auto* scaler = Get<CanvasScaler>("Canvas");
    FenraEngine::Canvas* canvas = Get<FenraEngine::Canvas>("Canvas");
    // Taken from the running player, so the expected factors are ratios that hold at any screen
    // size.
    const float width = float(FenraEngine::Screen::get_width());
    const float height = float(FenraEngine::Screen::get_height());
    using Match = CanvasScaler::ScreenMatchMode;
    // Where both ratios are 2, the match weight makes no difference. Where the width ratio is 2
    // and the height ratio 1, an even match averages their logarithms and gives the square root of
    // 2, not 1.5. Expand takes the smaller ratio and Shrink the larger.
    const struct
    {
        Vector2 reference;
        Match match;
        float matchWidthOrHeight;
        float expected;
    } cases[] = {
        {{width / 2, height / 2}, Match::MatchWidthOrHeight, 0, 2},
        {{width / 2, height / 2}, Match::MatchWidthOrHeight, 0.7f, 2},
        {{width / 2, height}, Match::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {{width / 2, height}, Match::Expand, 0, 1},
        {{width / 2, height}, Match::Shrink, 0, 2},
    };
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    for (const auto& test : cases)
    {
        scaler->set_referenceResolution(test.reference);
        scaler->set_screenMatchMode(test.match);
        scaler->set_matchWidthOrHeight(test.matchWidthOrHeight);
        // The setters only store their values; the canvas is checked after a frame in which the
        // scaler has applied them.
        m_Game.RunFrames(1);
        EXPECT_NEAR(canvas->get_scaleFactor(), test.expected, 1e-4) << int(test.match) << " " << test.matchWidthOrHeight;
    }

    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    m_Game.RunFrames(1);
    // A screen that does not know its density reports 0, and 96 is used in its place. The factor
    // is then 96 / 72, about 1.33.
    const float dpi = FenraEngine::Screen::get_dpi() == 0 ? 96.0f : FenraEngine::Screen::get_dpi();
    EXPECT_NEAR(canvas->get_scaleFactor(), dpi / 72.0f, 1e-4);
    // Independent of the screen's density: the 100 pixels per unit times 72 / 96.
    EXPECT_NEAR(canvas->get_referencePixelsPerUnit(), 75.0f, 1e-4);

    scaler->set_scaleFactor(0);
    EXPECT_FLOAT_EQ(scaler->get_scaleFactor(), 0.01f);
    // The screen size is divided by the reference, so components too close to zero are pushed out
    // to 0.00001. The sign is kept, and zero counts as positive.
    scaler->set_referenceResolution(Vector2(0, -0.000001f));
    EXPECT_FLOAT_EQ(scaler->get_referenceResolution().x, 1e-5f);
    EXPECT_FLOAT_EQ(scaler->get_referenceResolution().y, -1e-5f);
    EXPECT_NEAR(Get<FenraEngine::Canvas>("World")->get_scaleFactor(), 3, 1e-4) << "world space: dynamic pixels per unit";

    // Twice the size: the 10 x 10 image at (10, 10) covers (20, 20) to (40, 40) on the screen.
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->set_scaleFactor(2);
    const PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 2);
    // Stops here if no frame was captured, since the pixel reads below need its data.
    ASSERT_FALSE(frame.rgba.empty());
    // The first two lie inside the doubled image, the second near a corner. (15, 15) would be red
    // if the canvas were not scaled, and (45, 45) if it were scaled too far.
    const struct
    {
        int x, y;
        bool red;
    } pixels[] = {{30, 30, true}, {22, 38, true}, {15, 15, false}, {45, 45, false}};
    for (const auto& pixel : pixels)
    {
        const uint8_t* at = frame.At(pixel.x, pixel.y);
        // Bytes 0 and 2 are red and blue. The allowance of 2 absorbs rounding in the drawing.
        EXPECT_NEAR(at[0], pixel.red ? 255 : 0, 2) << pixel.x << "," << pixel.y;
        EXPECT_NEAR(at[2], pixel.red ? 0 : 255, 2) << pixel.x << "," << pixel.y;
    }
    // Disabling puts the canvas back to its defaults within the call; no frame runs before the
    // checks.
    scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 1);
    EXPECT_FLOAT_EQ(canvas->get_referencePixelsPerUnit(), 100);
}
}
}
