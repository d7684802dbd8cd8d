// Scrolling in the played player: touches from an input script drag a
// scroll rect's content past its end, which springs back elastically while
// its scrollbar follows; a touch held on a scrollbar's track pages it towards
// the touch; the scrollbar's stepped values, events and handle placement;
// the rubber band, the wheel and the normalized position; arrow keys that
// step a scrollbar along its axis and navigate across it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/ScrollRect.h"
#include "Runtime/UI/Managed/Scrollbar.h"
#include "Tests/Support/GameTestScene.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Tests/Support/LogCapture.h"

namespace scroll_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::RectTransform;
using FenraEngine::Vector2;
using namespace FenraEngine::UI;
using namespace ui_test_scenes;

std::vector<float> s_Values;

// Records the values a scrollbar announces.
class ValueProbe : public orrery::Object
{
public:
    void Record(float value) { s_Values.push_back(value); }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(ValueProbe, Record)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ValueProbe", ORRERY_CLASS(ValueProbe),
                                             .parent = &orrery::ClassOf<orrery::Object>, .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"ScrollPlayerTests", kClasses};





// An overlay canvas with a graphic raycaster: a 100 x 100 vertical scroll rect
// at the top-left corner holding a 100 x 300 image as content, its vertical
// scrollbar to the right, and a horizontal 200 x 20 scrollbar at (200, 0)
// whose track and handle are images; the event system with the standalone module.
class ScrollPlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Values.clear();
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
        const auto canvas = scene.AddGameObject(
            "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", Ui("GraphicRaycaster")});
        m_Rects.push_back(canvas.transform);
        // Ids: the game object, its transform, then its components in order.
        const int64_t vBar = scene.NextID();
        const int64_t vHandleTransform = vBar + 4;
        Place(scene, "VBar", {Ui("Scrollbar", R"("m_Direction": 2, "m_HandleRect": )" + SceneDocument::Reference(vHandleTransform))},
              canvas.transform, 120, 0, 20, 100);
        Place(scene, "VHandle", {}, m_Rects.back(), 0, 0, 0, 0);
        const int64_t scroll = scene.NextID();
        const int64_t contentTransform = scroll + 4;
        Place(scene, "Scroll",
              {Ui("ScrollRect", R"("m_Horizontal": 0, "m_Content": )" + SceneDocument::Reference(contentTransform) +
                                    R"(, "m_VerticalScrollbar": )" + SceneDocument::Reference(vBar + 2))},
              canvas.transform, 0, 0, 100, 100);
        Place(scene, "Content", {R"({"class": "CanvasRenderer"})", Ui("RawImage")}, m_Rects.back(), 0, 0, 100, 300);
        const int64_t hBar = scene.NextID();
        const int64_t hHandleTransform = hBar + 6;
        Place(scene, "HBar",
              {R"({"class": "CanvasRenderer"})", Ui("RawImage"),
               Ui("Scrollbar", R"("m_Size": 0.2, "m_HandleRect": )" + SceneDocument::Reference(hHandleTransform))},
              canvas.transform, 200, 0, 200, 20);
        Place(scene, "HHandle", {R"({"class": "CanvasRenderer"})", Ui("RawImage")}, m_Rects.back(), 0, 0, 0, 0);
        scene.AddGameObject("EventSystem", {Ui("EventSystems.EventSystem"),
                                            Ui("EventSystems.StandaloneInputModule",
                                                                  R"("m_ForceModuleActive": 1)")});
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text(), m_Rects)));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(2);
        m_Scroll = Find("Scroll")->GetComponent<ScrollRect>();
        m_VBar = Find("VBar")->GetComponent<Scrollbar>();
        m_HBar = Find("HBar")->GetComponent<Scrollbar>();
        ASSERT_NE(m_Scroll, nullptr);
        ASSERT_NE(m_VBar, nullptr);
        ASSERT_NE(m_HBar, nullptr);
    }
    void TearDown() override
    {
        m_Game.Stop();
        ExpectNoErrors(m_Log);
    }

    void Place(SceneDocument& scene, const std::string& name, const std::vector<std::string>& components, int64_t father,
               float x, float y, float width, float height)
    {
        m_Rects.push_back(scene.AddGameObject(name, components, TopLeftRect(father, x, y, width, height)).transform);
    }
    static GameObject* Find(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static void Listen(Scrollbar* scrollbar)
    {
        auto* probe = orrery::New<ValueProbe>();
        const orrery::Method* record = orrery::FindMethodInHierarchy(orrery::ClassOf<ValueProbe>(), "Record", 1);
        scrollbar->get_onValueChanged()->AddListener(static_cast<FenraEngine::Events::FenraAction<float>*>(
            orrery::CreateDelegate(orrery::ClassOf<FenraEngine::Events::FenraAction<float>>(), probe, record)));
    }
    float ContentY() { return m_Scroll->get_content()->get_anchoredPosition().y; }

    LogCapture m_Log;
    GameTestScene m_Game{{"ScrollPlayerTests.dll"}};
    std::vector<int64_t> m_Rects;
    ScrollRect* m_Scroll = nullptr;
    Scrollbar* m_VBar = nullptr;
    Scrollbar* m_HBar = nullptr;
};

TEST_F(ScrollPlayerThroughTheDevice, ContentDraggedPastItsEndSpringsBackAndTheScrollbarFollows)
{
    EXPECT_NEAR(m_VBar->get_size(), 1.0f / 3.0f, 1e-4) << "a third of the content in view";
    EXPECT_NEAR(m_VBar->get_value(), 1.0f, 1e-4) << "the top in view";

    // 100 points down past the top, in a view 100 tall: the content goes about 35.5 beyond the edge.
    InputScript drag = At(m_Game.FrameCount(), {{1, "touch began 0 50 50"},
                                                {2, "touch moved 0 50 70"},
                                                {3, "touch moved 0 50 170"},
                                                {5, "touch ended 0 50 170"}});
    m_Game.RunFrames(4, drag);
    EXPECT_NEAR(ContentY(), -ScrollRect::RubberDelta(100, 100), 0.01f);
    EXPECT_LT(m_VBar->get_size(), 1.0f / 3.0f) << "the overshoot shrinks the handle";
    m_Game.RunFrames(1, drag);
    EXPECT_LT(ContentY(), -1.0f) << "released: still on its way back";
    m_Game.RunFrames(120);
    EXPECT_NEAR(ContentY(), 0.0f, 0.5f) << "sprung back to the top";
    EXPECT_EQ(m_Scroll->get_velocity().y, 0.0f);
    EXPECT_NEAR(m_VBar->get_value(), 1.0f, 1e-3);
    EXPECT_NEAR(m_VBar->get_size(), 1.0f / 3.0f, 1e-3);
}

TEST_F(ScrollPlayerThroughTheDevice, HoldingOnTheTrackPagesTowardsThePointer)
{
    Listen(m_HBar);
    // The handle spans 200..240 and moves by 0.8 of the track per unit of value: the touch at 350
    // lies under it after four pages (0.8: 328..368).
    InputScript hold = At(m_Game.FrameCount(), {{1, "touch began 0 350 10"}, {8, "touch ended 0 350 10"}});
    m_Game.RunFrames(9, hold);
    EXPECT_NEAR(m_HBar->get_value(), 0.8f, 1e-4);
    EXPECT_EQ(s_Values.size(), 4u);
    const Vector2 min = m_HBar->get_handleRect()->get_anchorMin();
    const Vector2 max = m_HBar->get_handleRect()->get_anchorMax();
    EXPECT_NEAR(min.x, 0.64f, 1e-4);
    EXPECT_NEAR(max.x, 0.84f, 1e-4);
}

TEST_F(ScrollPlayerThroughTheDevice, AScrollbarStepsItsValueAndPlacesItsHandle)
{
    Listen(m_HBar);
    const struct
    {
        int32_t steps;
        float set;
        float reported;
    } steps[] = {{5, 0.6f, 0.5f}, {5, 0.625f, 0.5f}, {5, 0.875f, 1.0f}, {0, 1.5f, 1.0f}, {0, -2.0f, 0.0f}};
    for (const auto& test : steps)
    {
        m_HBar->set_numberOfSteps(test.steps);
        m_HBar->set_value(test.set);
        EXPECT_FLOAT_EQ(m_HBar->get_value(), test.reported) << test.steps << " steps, " << test.set;
    }
    s_Values.clear();
    m_HBar->set_value(0.0f);
    EXPECT_TRUE(s_Values.empty()) << "the stored value again: no event";
    m_HBar->set_value(0.3f);
    s_Values.clear();
    m_HBar->set_numberOfSteps(3);
    EXPECT_EQ(s_Values, (std::vector<float>{0.5f})) << "the new grid announced";
    EXPECT_FLOAT_EQ(m_HBar->get_stepSize(), 0.5f);
    m_HBar->set_numberOfSteps(1);
    EXPECT_FLOAT_EQ(m_HBar->get_stepSize(), 0.1f);

    m_HBar->set_numberOfSteps(0);
    const struct
    {
        Scrollbar::Direction direction;
        float value;
        float from, to;
    } handles[] = {{Scrollbar::Direction::LeftToRight, 0.5f, 0.4f, 0.6f},
                   {Scrollbar::Direction::RightToLeft, 0.5f, 0.4f, 0.6f},
                   {Scrollbar::Direction::RightToLeft, 0.0f, 0.8f, 1.0f}};
    for (const auto& test : handles)
    {
        m_HBar->set_direction(test.direction);
        m_HBar->set_value(test.value);
        RectTransform* handle = m_HBar->get_handleRect();
        EXPECT_NEAR(handle->get_anchorMin().x, test.from, 1e-5) << int(test.direction) << " " << test.value;
        EXPECT_NEAR(handle->get_anchorMax().x, test.to, 1e-5);
        EXPECT_FLOAT_EQ(handle->get_anchorMin().y, 0.0f);
        EXPECT_FLOAT_EQ(handle->get_anchorMax().y, 1.0f);
    }
}

TEST_F(ScrollPlayerThroughTheDevice, TheRubberBandTheWheelAndTheNormalizedPosition)
{
    const struct
    {
        float overStretching, viewSize, expected;
    } rubber[] = {{100, 500, 49.55f}, {1000, 500, 261.9f}, {-100, 500, -49.55f}};
    for (const auto& test : rubber)
        EXPECT_NEAR(ScrollRect::RubberDelta(test.overStretching, test.viewSize), test.expected, 0.05f) << test.overStretching;

    // Vertical only: (3, 1) becomes (3, -1), then y takes the larger x.
    auto* wheel = orrery::New<FenraEngine::EventSystems::PointerEventData>();
    wheel->Construct(FenraEngine::EventSystems::EventSystem::get_current());
    wheel->set_scrollDelta(Vector2(3, 1));
    m_Scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
    m_Scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(ContentY(), 3.0f);

    // Content 300 tall in a view 100 tall: the bottom half way is position 0.5.
    m_Scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3);
    EXPECT_NEAR(m_Scroll->get_verticalNormalizedPosition(), 0.5f, 1e-5);
    m_Scroll->set_velocity(Vector2(0, 7));
    m_Scroll->set_verticalNormalizedPosition(0.5f + 0.00004f);
    EXPECT_EQ(m_Scroll->get_velocity().y, 7.0f) << "within 0.01: nothing moves";
    m_Scroll->set_verticalNormalizedPosition(1.0f);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3);
    EXPECT_EQ(m_Scroll->get_velocity().y, 0.0f);
}

TEST_F(ScrollPlayerThroughTheDevice, ArrowsAlongAScrollbarStepItsValueAndArrowsAcrossItNavigate)
{
    FenraEngine::EventSystems::EventSystem* events = FenraEngine::EventSystems::EventSystem::get_current();
    const auto press = [&](const char* key) {
        InputScript script = At(m_Game.FrameCount(), {{1, std::string("key down ") + key}, {2, std::string("key up ") + key}});
        m_Game.RunFrames(3, script);
        GameObject* selected = events->get_currentSelectedGameObject();
        return selected != nullptr ? selected->get_name()->ToUtf8() : std::string("none");
    };
    // A touch on the track selects the scrollbar as a press on any control does.
    InputScript tap = At(m_Game.FrameCount(), {{1, "touch began 0 390 10"}, {2, "touch ended 0 390 10"}});
    m_Game.RunFrames(3, tap);
    ASSERT_NE(events->get_currentSelectedGameObject(), nullptr);
    EXPECT_EQ(events->get_currentSelectedGameObject()->get_name()->ToUtf8(), "HBar");
    m_HBar->set_value(0.5f);

    // Automatic navigation: left and right step the horizontal bar, though the vertical bar lies to its left.
    EXPECT_EQ(press("right"), "HBar");
    EXPECT_NEAR(m_HBar->get_value(), 0.6f, 1e-5);
    EXPECT_EQ(press("left"), "HBar");
    EXPECT_EQ(press("left"), "HBar");
    EXPECT_NEAR(m_HBar->get_value(), 0.4f, 1e-5);
    m_HBar->SetDirection(Scrollbar::Direction::RightToLeft, false);
    EXPECT_EQ(press("right"), "HBar");
    EXPECT_NEAR(m_HBar->get_value(), 0.3f, 1e-5) << "reversed: right lowers the value";
    m_HBar->SetDirection(Scrollbar::Direction::LeftToRight, false);

    // Across its axis a scrollbar navigates: from the vertical bar right to the horizontal one.
    events->SetSelectedGameObject(Find("VBar"));
    const float vValue = m_VBar->get_value();
    EXPECT_EQ(press("right"), "HBar");
    EXPECT_EQ(m_VBar->get_value(), vValue);
    EXPECT_EQ(press("left"), "HBar") << "along its own axis it steps instead";
    EXPECT_EQ(m_HBar->FindNeighbourLeft(), nullptr);
    Navigation explicitLeft = m_HBar->get_navigation();
    explicitLeft.m_Mode = Navigation::Mode::Explicit;
    explicitLeft.m_SelectOnLeft = m_VBar;
    m_HBar->set_navigation(explicitLeft);
    EXPECT_EQ(press("left"), "VBar") << "an explicit neighbour leaves it";
}
}
}
