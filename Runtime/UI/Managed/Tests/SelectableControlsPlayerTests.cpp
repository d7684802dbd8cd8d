// Selectable controls in the played player, driven by touches and keys
// through the event system, the standalone module and the canvas's graphic
// raycaster: a button tints through its states as a touch presses it, leaves
// and comes back, and clicks once; the arrow keys move the selection by the
// navigation rules; a toggle group keeps one member on; a slider follows a
// drag and snaps whole numbers. With the states' edge cases, the colour
// block, the submit feedback and the property setters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/Button.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/SetPropertyUtility.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Tests/WidgetScene.h"
#include "Runtime/UI/Managed/Toggle.h"

namespace selectable_test
{
namespace
{
using namespace widget_test;
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::EventSystems::EventSystem;
using FenraEngine::UI::Button;
using FenraEngine::UI::ColorBlock;
using FenraEngine::UI::Navigation;
using FenraEngine::UI::Selectable;
using FenraEngine::UI::Slider;
using FenraEngine::UI::Toggle;
using FenraEngine::UI::ToggleGroup;

std::vector<std::string> s_Calls;
// The object a handler destroys at once, when set.
const char* s_DestroyedByTheHandler = nullptr;

// The target of the controls' stored event calls.
class CallProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnClicked() { Record("click"); }
    void OnToggled(bool on) { Record(std::string("toggle ") + (on ? "on" : "off")); }
    void OnSlid(float value) { Record("slide " + std::to_string(value)); }
    void Record(std::string call)
    {
        s_Calls.push_back(std::move(call));
        if (const char* name = std::exchange(s_DestroyedByTheHandler, nullptr))
            FenraEngine::Object::DestroyImmediate(GameObject::Find(orrery::String::New(name)));
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(CallProbe, OnClicked), ORRERY_METHOD(CallProbe, OnToggled),
                                                  ORRERY_METHOD(CallProbe, OnSlid)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CallProbe", ORRERY_CLASS(CallProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"SelectablePlayerTests", kClasses};

template<class T>
T* On(const char* name)
{
    return GameObject::Find(orrery::String::New(name))->GetComponent<T>();
}

// A stored call of the event to the probe's method; mode 0 passes the event's argument, 1 none.
std::string CallTo(int64_t probe, const char* method, int mode)
{
    return R"({"m_PersistentCalls": {"m_Calls": [{"m_Target": )" + SceneDocument::Reference(probe) + R"(, "m_MethodName": ")" +
           method + R"(", "m_Mode": )" + std::to_string(mode) + R"(, "m_CallState": 2, "m_Arguments": {}}]}})";
}

std::string Colours(const Color& normal, const Color& highlighted, const Color& pressed, const Color& disabled)
{
    const auto json = [](const Color& c) { return ColorJson(c.r, c.g, c.b, c.a); };
    return R"("m_Colors": {"m_NormalColor": )" + json(normal) + R"(, "m_HighlightedColor": )" + json(highlighted) +
           R"(, "m_PressedColor": )" + json(pressed) + R"(, "m_DisabledColor": )" + json(disabled) +
           R"(, "m_ColorMultiplier": 1, "m_FadeDuration": 0})";
}

std::string NavigationMode(int mode)
{
    return R"("m_Navigation": {"m_Mode": )" + std::to_string(mode) + "}";
}

// On a blue screen, from the top-left corner:
//  "Tint"    a button 100 x 60 at (10, 10) tinting white / green / red / black, without navigation;
//  "Left", "Middle", "Right", "Off" (navigation none) buttons 60 x 40 in a row at y 100, "Below" under "Middle";
//  "A", "B", "C" toggles 40 x 40 at y 200 in "Group" (switching all off not allowed), A on, each with a check image;
//  "Grouped" a button 60 x 40 at (430, 400) under a canvas group that blocks interaction;
//  "Slider" 200 x 20 at (10, 300): "Fill" in "Fill Area" and a 20 x 20 "Handle" in "Handle Area", 0 to 10.
class SelectablePlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Calls.clear();
        s_DestroyedByTheHandler = nullptr;
        SceneDocument scene;
        const auto canvas = AddCanvas(scene, true);
        const int64_t probe = scene.AddGameObject("Probe", {SceneDocument::Script("SelectablePlayerTests.dll:CallProbe")})
                                  .components[0];
        const std::string tint = Colours(kWhite, kGreen, kRed, kBlack);
        const SpriteSheet sheet = SpriteSheet::Add(scene);
        sheet.Sprite(scene, "Pressed Look", 4, 4);
        scene.AddGameObject("Tint",
                            {CanvasRenderer(), UI("Image"),
                             UI("Button", tint + ", " + NavigationMode(0) + R"(, "m_OnClick": )" + CallTo(probe, "OnClicked", 1))},
                            TopLeftRect(canvas.transform, 10, 10, 100, 60));
        const auto button = [&](const char* name, float x, float y, int mode) {
            scene.AddGameObject(name, {CanvasRenderer(), UI("Image"), UI("Button", tint + ", " + NavigationMode(mode))},
                                TopLeftRect(canvas.transform, x, y, 60, 40));
        };
        button("Left", 10, 100, 3);
        button("Middle", 150, 100, 3);
        button("Right", 290, 100, 3);
        button("Off", 430, 100, 0);
        button("Below", 150, 150, 3);
        scene.AddGameObject("Grouped",
                            {CanvasRenderer(), R"({"class": "CanvasGroup", "fields": {"m_Enabled": 1, "m_Alpha": 1,
                                "m_Interactable": false, "m_BlocksRaycasts": true}})",
                             UI("Image"), UI("Button", tint)},
                            TopLeftRect(canvas.transform, 430, 400, 60, 40));
        const auto group = scene.AddGameObject("Group", {UI("ToggleGroup")});
        for (const auto& [name, x] : {std::pair{"A", 10.0f}, {"B", 110.0f}, {"C", 210.0f}})
        {
            // The toggle's object (transform, renderer, image, toggle), then its check's (transform, renderer, image).
            const int64_t checkImage = scene.NextID() + 8;
            const auto placed = scene.AddGameObject(
                name,
                {CanvasRenderer(), UI("Image", R"("m_Color": )" + ColorJson(0.5f, 0.5f, 0.5f)),
                 UI("Toggle", NavigationMode(0) + R"(, "toggleTransition": 0, "graphic": )" +
                                  SceneDocument::Reference(checkImage) + R"(, "m_Group": )" +
                                  SceneDocument::Reference(group.components[0]) + R"(, "m_IsOn": )" +
                                  (std::string(name) == "A" ? "1" : "0") + R"(, "onValueChanged": )" +
                                  CallTo(probe, "OnToggled", 0))},
                TopLeftRect(canvas.transform, x, 200, 40, 40));
            scene.AddGameObject(std::string("Check") + name,
                                                      {CanvasRenderer(), UI("Image", R"("m_Color": )" + ColorJson(1, 0, 0) +
                                                                                         R"(, "m_RaycastTarget": 0)")},
                                                TopLeftRect(placed.transform, 10, 10, 20, 20));
        }
        // The slider's object (its transform, renderer, image and slider), then its areas and parts, numbered in order.
        const int64_t first = scene.NextID();
        const int64_t fillTransform = first + 8, handleTransform = first + 12;
        const auto slider = scene.AddGameObject(
            "Slider",
            {CanvasRenderer(), UI("Image"),
             UI("Slider", R"("m_FillRect": )" + SceneDocument::Reference(fillTransform) + R"(, "m_HandleRect": )" +
                              SceneDocument::Reference(handleTransform) + R"(, "m_MaxValue": 10, "m_OnValueChanged": )" +
                              CallTo(probe, "OnSlid", 0) + ", " + NavigationMode(3))},
            TopLeftRect(canvas.transform, 10, 300, 200, 20));
        const std::string stretched = R"({"m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 0, "y": 0}, "m_Father": )";
        const auto fillArea = scene.AddGameObject("Fill Area", {}, stretched + SceneDocument::Reference(slider.transform) + "}");
        const auto fill = scene.AddGameObject("Fill", {}, stretched + SceneDocument::Reference(fillArea.transform) + "}");
        const auto handleArea = scene.AddGameObject("Handle Area", {}, stretched + SceneDocument::Reference(slider.transform) + "}");
        const auto handle = scene.AddGameObject("Handle", {CanvasRenderer(), UI("Image", R"("m_Color": )" + ColorJson(1, 0, 0))},
                                                R"({"m_SizeDelta": {"x": 20, "y": 0}, "m_Father": )" +
                                                    SceneDocument::Reference(handleArea.transform) + "}");
        EXPECT_EQ(fill.transform, fillTransform);
        EXPECT_EQ(handle.transform, handleTransform);
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text())));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    void TearDown() override { m_Game.Stop(); }

    PresentedFrame Touches(const std::vector<std::pair<int, std::string>>& events, int frames)
    {
        InputScript script = At(m_Game.FrameCount(), events);
        return RunFramesCapturingTheLast(m_Game, frames, script);
    }

    LogCapture m_Log;
    GameTestScene m_Game{{"SelectablePlayerTests.dll"}};
};

TEST_F(SelectablePlayerThroughTheDevice, AButtonsColourTintsThroughItsStatesAsATouchPressesLeavesAndReturns)
{
    // One touch: pressed (frame 1), dragged off (3), back on (5), released there (7).
    InputScript script = At(m_Game.FrameCount(), {{1, "touch began 0 50 40"},
                                                  {3, "touch moved 0 300 40"},
                                                  {5, "touch moved 0 60 40"},
                                                  {7, "touch ended 0 60 40"}});
    const std::vector<PresentedFrame> frames = RunFramesCapturingEach(m_Game, 11, script);
    ExpectPixel(frames[1], 50, 40, kRed, "pressed");
    ExpectPixel(frames[3], 50, 40, kGreen, "pressed here and dragged off: highlighted");
    ExpectPixel(frames[5], 50, 40, kRed, "back on while held: pressed");
    ExpectPixel(frames[8], 50, 40, kWhite, "released: the touch leaves, normal");
    EXPECT_EQ(s_Calls, std::vector<std::string>{"click"});
    PresentedFrame frame = Touches({{1, "touch began 1 50 40"}, {2, "touch moved 1 300 40"}, {3, "touch ended 1 300 40"}}, 4);
    ExpectPixel(frame, 50, 40, kWhite, "released outside: normal");
    EXPECT_EQ(s_Calls.size(), 1u) << "no click released outside";

    // A secondary button clicks nothing; a button that is not interactable shows its disabled colour.
    Button* tint = On<Button>("Tint");
    auto* data = orrery::New<FenraEngine::EventSystems::PointerEventData>();
    data->Construct(EventSystem::get_current());
    data->set_button(FenraEngine::EventSystems::InputButton::Right);
    tint->OnPointerClick(data);
    EXPECT_EQ(s_Calls.size(), 1u);
    tint->set_interactable(false);
    frame = RunFramesCapturingTheLast(m_Game, 2);
    ExpectPixel(frame, 50, 40, kBlack, "disabled");
    tint->set_interactable(true);
    // A canvas group that blocks interaction disables a control while its own flag stays on.
    ExpectPixel(frame, 440, 420, kBlack, "under a non-interactable group");
    EXPECT_TRUE(On<Button>("Grouped")->get_interactable());
    EXPECT_FALSE(On<Button>("Grouped")->IsInteractable());
    ExpectNoErrors(m_Log);
}

TEST_F(SelectablePlayerThroughTheDevice, ArrowKeysMoveTheSelectionByTheNavigationRules)
{
    EventSystem* events = EventSystem::get_current();
    ASSERT_NE(events, nullptr);
    const auto press = [&](const char* key) {
        InputScript script = At(m_Game.FrameCount(), {{1, std::string("key down ") + key}, {2, std::string("key up ") + key}});
        m_Game.RunFrames(3, script);
        GameObject* selected = events->get_currentSelectedGameObject();
        return selected != nullptr ? selected->get_name()->ToUtf8() : std::string("none");
    };
    events->SetSelectedGameObject(GameObject::Find(orrery::String::New("Middle")));
    EXPECT_EQ(press("right"), "Right");
    EXPECT_EQ(press("right"), "Right") << "the button without navigation is skipped";
    EXPECT_EQ(press("left"), "Middle");
    EXPECT_EQ(press("left"), "Left");
    EXPECT_EQ(press("right"), "Middle");
    EXPECT_EQ(press("down"), "Below");
    EXPECT_EQ(press("up"), "Middle");
    On<Button>("Right")->set_interactable(false);
    EXPECT_EQ(press("right"), "Middle") << "a control that is not interactable is skipped";
    On<Button>("Right")->set_interactable(true);

    Selectable* middle = On<Selectable>("Middle");
    Navigation navigation = middle->get_navigation();
    navigation.m_Mode = Navigation::Mode::Horizontal;
    middle->set_navigation(navigation);
    EXPECT_EQ(middle->FindNeighbourUp(), nullptr) << "horizontal navigation only";
    EXPECT_EQ(middle->FindNeighbourRight(), On<Selectable>("Right"));
    navigation.m_Mode = Navigation::Mode::Explicit;
    navigation.m_SelectOnLeft = On<Selectable>("Below");
    middle->set_navigation(navigation);
    EXPECT_EQ(press("right"), "Middle") << "explicit, without a right neighbour";
    EXPECT_EQ(press("left"), "Below") << "explicit neighbours need not lie that way";

    // Disabling the selected control's interactable flag clears the selection.
    On<Selectable>("Below")->set_interactable(false);
    EXPECT_EQ(events->get_currentSelectedGameObject(), nullptr);
    ExpectNoErrors(m_Log);
}

TEST_F(SelectablePlayerThroughTheDevice, AToggleGroupKeepsOneOn)
{
    Toggle* a = On<Toggle>("A");
    Toggle* b = On<Toggle>("B");
    Toggle* c = On<Toggle>("C");
    ToggleGroup* group = On<ToggleGroup>("Group");
    ASSERT_TRUE(a->get_isOn());
    s_Calls.clear();
    PresentedFrame frame = Touches({{1, "touch began 0 130 220"}, {2, "touch ended 0 130 220"}}, 3);
    EXPECT_TRUE(b->get_isOn());
    EXPECT_FALSE(a->get_isOn());
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"toggle off", "toggle on"})) << "A switched off by B switching on";
    ExpectPixel(frame, 130, 220, kRed, "B's check");
    ExpectPixel(frame, 30, 220, Color(0.5f, 0.5f, 0.5f, 1), "A's check hidden");

    // Tapping the only one on leaves it on, and its event still reports on.
    s_Calls.clear();
    Touches({{1, "touch began 1 130 220"}, {2, "touch ended 1 130 220"}}, 3);
    EXPECT_TRUE(b->get_isOn());
    EXPECT_EQ(s_Calls, std::vector<std::string>{"toggle on"});

    group->SetAllTogglesOff();
    EXPECT_FALSE(a->get_isOn() || b->get_isOn() || c->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff()) << "the flag is restored";
    s_Calls.clear();
    c->Set(true, false);
    EXPECT_TRUE(s_Calls.empty()) << "set without the event";
    c->set_isOn(true);
    EXPECT_TRUE(s_Calls.empty()) << "the same value raises nothing";

    // Enabling a member that is on switches the others off; leaving the group frees it.
    c->set_enabled(false);
    a->set_isOn(true);
    c->set_enabled(true);
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(c->get_isOn());
    c->set_group(nullptr);
    a->set_isOn(true);
    EXPECT_TRUE(c->get_isOn()) << "no longer switched by the group";
    EXPECT_EQ(group->ActiveToggles()->get_Count(), 1);
    c->set_interactable(false);
    Touches({{1, "touch began 2 230 220"}, {2, "touch ended 2 230 220"}}, 3);
    EXPECT_TRUE(c->get_isOn()) << "a toggle that is not interactable ignores taps";

    // With the fade transition the check mark fades out over 0.1 s instead of at once.
    group->set_allowSwitchOff(true);
    a->toggleTransition = Toggle::ToggleTransition::Fade;
    FenraEngine::CanvasRenderer* check = On<FenraEngine::UI::Image>("CheckA")->get_canvasRenderer();
    ASSERT_EQ(check->GetColor().a, 1.0f);
    a->set_isOn(false);
    m_Game.RunFrames(1);
    EXPECT_GT(check->GetColor().a, 0.0f) << "fading";
    EXPECT_LT(check->GetColor().a, 1.0f);
    m_Game.RunFrames(20);
    EXPECT_EQ(check->GetColor().a, 0.0f);
    ExpectNoErrors(m_Log);
}

TEST_F(SelectablePlayerThroughTheDevice, ASliderFollowsADragAndSnapsWholeNumbers)
{
    Slider* slider = On<Slider>("Slider");
    FenraEngine::RectTransform* handle = GameObject::Find(orrery::String::New("Handle"))->GetComponent<FenraEngine::RectTransform>();
    // A press on the track jumps there; a drag follows; nothing moves after the release.
    InputScript script = At(m_Game.FrameCount(), {{1, "touch began 0 60 310"},
                                                  {3, "touch moved 0 160 310"},
                                                  {5, "touch ended 0 160 310"},
                                                  {6, "touch began 1 400 310"},
                                                  {7, "touch moved 1 60 310"},
                                                  {8, "touch ended 1 60 310"}});
    m_Game.RunFrames(10, script);
    ASSERT_GE(s_Calls.size(), 2u);
    EXPECT_EQ(s_Calls[0], "slide " + std::to_string(2.5f)) << "the press at a quarter of the track";
    EXPECT_EQ(s_Calls.back(), "slide " + std::to_string(7.5f)) << "the drag to three quarters";
    EXPECT_NEAR(slider->get_value(), 7.5f, 0.01f);
    EXPECT_NEAR(handle->get_anchorMin().x, 0.75f, 0.001f);
    EXPECT_NEAR(handle->get_anchorMax().x, 0.75f, 0.001f);
    FenraEngine::RectTransform* fill = GameObject::Find(orrery::String::New("Fill"))->GetComponent<FenraEngine::RectTransform>();
    EXPECT_NEAR(fill->get_anchorMax().x, 0.75f, 0.001f);
    EXPECT_EQ(fill->get_anchorMin().x, 0.0f);

    slider->set_wholeNumbers(true);
    EXPECT_EQ(slider->get_value(), 8.0f) << "7.5 rounds half to even";
    EXPECT_EQ(slider->get_stepSize(), 1.0f);
    for (const auto& [set, stored] : {std::pair{2.5f, 2.0f}, {3.5f, 4.0f}, {-3.0f, 0.0f}, {12.0f, 10.0f}})
    {
        slider->set_value(set);
        EXPECT_EQ(slider->get_value(), stored) << set;
    }
    s_Calls.clear();
    slider->set_value(10.0f);
    EXPECT_TRUE(s_Calls.empty()) << "the current value raises nothing";
    slider->set_wholeNumbers(false);

    // Moves along an automatic horizontal slider step a tenth of the range; the other axis navigates.
    slider->set_value(5.0f);
    auto* move = orrery::New<FenraEngine::EventSystems::AxisEventData>();
    move->Construct(EventSystem::get_current());
    move->set_moveDir(FenraEngine::EventSystems::MoveDirection::Right);
    slider->OnMove(move);
    EXPECT_NEAR(slider->get_value(), 6.0f, 0.001f);
    EXPECT_EQ(slider->FindNeighbourRight(), nullptr);

    // Top to bottom: a quarter puts the handle at y 0.75.
    slider->set_direction(Slider::Direction::TopToBottom);
    slider->set_normalizedValue(0.25f);
    EXPECT_NEAR(handle->get_anchorMin().y, 0.75f, 0.001f);
    EXPECT_NEAR(handle->get_anchorMax().y, 0.75f, 0.001f);

    // Equal ends: normalized 0, every value the minimum; crossed ends clamp the lower bound first.
    slider->set_maxValue(0.0f);
    EXPECT_EQ(slider->get_normalizedValue(), 0.0f);
    slider->set_normalizedValue(0.7f);
    EXPECT_EQ(slider->get_value(), 0.0f);
    slider->set_minValue(5.0f);
    slider->set_value(3.0f);
    EXPECT_EQ(slider->get_value(), 5.0f);
    slider->set_value(7.0f);
    EXPECT_EQ(slider->get_value(), 0.0f);
    ExpectNoErrors(m_Log);
}

TEST_F(SelectablePlayerThroughTheDevice, SubmitShowsThePressedLookForTheFadeInUnscaledTime)
{
    Button* tint = On<Button>("Tint");
    ColorBlock colours = tint->get_colors();
    colours.m_FadeDuration = 0.2f;
    tint->set_colors(colours);
    FenraEngine::Time::set_timeScale(0.0f);
    s_Calls.clear();
    FenraEngine::EventSystems::ExecuteEvents::Execute(tint->get_gameObject(),
                                                      EventSystem::get_current()->get_baseEventDataCache(),
                                                      FenraEngine::EventSystems::ExecuteEvents::get_submitHandler());
    EXPECT_EQ(s_Calls, std::vector<std::string>{"click"});
    InputScript none;
    const std::vector<PresentedFrame> frames = RunFramesCapturingEach(m_Game, 40, none);
    int reachedPressed = -1;
    for (size_t i = 0; i + 2 < frames.size() && reachedPressed < 0; ++i)
    {
        if (frames[i].rgba.empty())
            continue;
        const uint8_t* pixel = frames[i].At(50, frames[i].height - 1 - 40);
        if (pixel[0] > 245 && pixel[1] < 10)
            reachedPressed = int(i);
    }
    EXPECT_GE(reachedPressed, 2) << "the pressed look fades in over 0.2 s of unscaled time";
    ExpectPixel(frames[frames.size() - 3], 50, 40, kWhite, "then its state again, though time stands still");
    // Without a fade the task ends at its first step: the state is back in the same frame.
    colours.m_FadeDuration = 0.0f;
    tint->set_colors(colours);
    FenraEngine::EventSystems::ExecuteEvents::Execute(tint->get_gameObject(),
                                                      EventSystem::get_current()->get_baseEventDataCache(),
                                                      FenraEngine::EventSystems::ExecuteEvents::get_submitHandler());
    ExpectPixel(RunFramesCapturingTheLast(m_Game, 2), 50, 40, kWhite, "no fade");
    FenraEngine::Time::set_timeScale(1.0f);
    tint->set_interactable(false);
    s_Calls.clear();
    FenraEngine::EventSystems::ExecuteEvents::Execute(tint->get_gameObject(),
                                                      EventSystem::get_current()->get_baseEventDataCache(),
                                                      FenraEngine::EventSystems::ExecuteEvents::get_submitHandler());
    EXPECT_TRUE(s_Calls.empty()) << "a button that is not interactable ignores submits";
    ExpectNoErrors(m_Log);
}

// A sprite-swap control shows the state's sprite on its image and its own sprite again when reset.
TEST_F(SelectablePlayerThroughTheDevice, ASpriteSwapShowsTheStatesSprite)
{
    Button* left = On<Button>("Left");
    auto* image = On<FenraEngine::UI::Image>("Left");
    ASSERT_EQ(left->get_targetImage(), image) << "the object's own graphic became the target";
    FenraEngine::Sprite* pressed = FenraEngine::Object::FindObjectOfType<FenraEngine::Sprite>();
    ASSERT_NE(pressed, nullptr);
    FenraEngine::UI::SpriteState sprites = left->get_spriteState();
    sprites.m_PressedSprite = pressed;
    left->set_spriteState(sprites);
    left->set_transition(Selectable::Transition::SpriteSwap);
    left->ApplyStateTransition(Selectable::SelectionState::Pressed, true);
    EXPECT_EQ(image->get_overrideSprite(), pressed);
    left->ApplyStateTransition(Selectable::SelectionState::Highlighted, true);
    EXPECT_EQ(image->get_overrideSprite(), nullptr) << "no highlighted sprite: the image's own (none)";
    left->ApplyStateTransition(Selectable::SelectionState::Pressed, true);
    left->set_enabled(false);
    EXPECT_EQ(image->get_overrideSprite(), nullptr) << "reset on disable";
    ExpectNoErrors(m_Log);
}

// The colour block's defaults and equality, and the set-if-changed stores.
TEST_F(SelectablePlayerThroughTheDevice, ColourBlocksAndPropertySettersCompareAsTheyShould)
{
    const ColorBlock defaults = ColorBlock::get_defaultColorBlock();
    EXPECT_FLOAT_EQ(defaults.m_DisabledColor.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(defaults.m_HighlightedColor.r, 245.0f / 255.0f);
    ColorBlock near = defaults;
    near.m_NormalColor.r -= 1e-6f;
    EXPECT_TRUE(near.Equals(defaults)) << "colours compare approximately";
    ColorBlock slower = defaults;
    slower.m_FadeDuration += 1e-6f;
    EXPECT_FALSE(slower.Equals(defaults)) << "the fade duration exactly";

    using FenraEngine::UI::SetPropertyUtility;
    Color colour(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_FALSE(SetPropertyUtility::SetColor(colour, Color(0.5f, 0.5f, 0.5f, 1.0f)));
    EXPECT_TRUE(SetPropertyUtility::SetColor(colour, Color(std::nextafter(0.5f, 1.0f), 0.5f, 0.5f, 1.0f)));
    Color nan(std::nanf(""), 0, 0, 1);
    EXPECT_TRUE(SetPropertyUtility::SetColor(nan, nan)) << "a NaN channel always changes";
    FenraEngine::UI::Graphic* none = nullptr;
    EXPECT_FALSE(SetPropertyUtility::SetClass(none, static_cast<FenraEngine::UI::Graphic*>(nullptr)));
    EXPECT_TRUE(SetPropertyUtility::SetClass(none, static_cast<FenraEngine::UI::Graphic*>(On<FenraEngine::UI::Image>("Tint"))));
    Navigation navigation = Navigation::get_defaultNavigation();
    Navigation other = navigation;
    other.m_SelectOnUp = On<Selectable>("Left");
    EXPECT_TRUE(SetPropertyUtility::SetStruct(navigation, other)) << "one neighbour differs";
    EXPECT_FALSE(SetPropertyUtility::SetStruct(navigation, other));
}
}
}

namespace selectable_test
{
namespace
{
// A handler that destroys its own control, or the control that is switched off beside it: the press ends without
// a crash, later touches there reach nothing, and the other controls go on working.
TEST_F(SelectablePlayerThroughTheDevice, AControlDestroyedByItsOwnHandlerEndsItsPressQuietly)
{
    s_DestroyedByTheHandler = "Tint";
    Touches({{1, "touch began 0 50 40"}, {2, "touch ended 0 50 40"}}, 3);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"click"});
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(GameObject::Find(orrery::String::New("Tint"))));
    Touches({{1, "touch began 1 50 40"}, {2, "touch ended 1 50 40"}}, 3);
    EXPECT_EQ(s_Calls.size(), 1u) << "nothing left to click";

    // A's switching off destroys B, whose switching on caused it.
    s_Calls.clear();
    s_DestroyedByTheHandler = "B";
    Touches({{1, "touch began 2 130 220"}, {2, "touch ended 2 130 220"}}, 3);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(GameObject::Find(orrery::String::New("B"))));
    Touches({{1, "touch began 3 230 220"}, {2, "touch ended 3 230 220"}}, 3);
    EXPECT_TRUE(On<Toggle>("C")->get_isOn()) << "the group goes on working";
}
}
}
