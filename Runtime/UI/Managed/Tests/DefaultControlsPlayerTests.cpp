// The default controls in the played player: each builder makes its control's
// hierarchy with the parts its control is wired to, a built dropdown shows the
// first of its options with its template put away, a built toggle is on and a
// built slider runs left to right; attached to a canvas, every object takes the
// canvas's layer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/UI/Managed/DefaultControls.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/ScrollRect.h"
#include "Runtime/UI/Managed/Scrollbar.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Runtime/UI/Managed/Toggle.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace default_controls_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Transform;
using namespace FenraEngine::UI;
using namespace ui_test_scenes;

// The path of every object under the root, depth first ("Root/Child/...").
void CollectPaths(Transform* transform, const std::string& prefix, std::vector<std::string>& paths)
{
    // The prefix already ends in a slash below the root: "Slider" passes "Slider/" down, which
    // gives "Slider/Background". Adding the parent before its children makes the result follow
    // sibling order, so a reordered hierarchy also fails the comparison.
    const std::string path = prefix + transform->get_gameObject()->get_name()->ToUtf8();
    paths.push_back(path);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        CollectPaths(transform->GetChild(i), path + "/", paths);
}

// Stops at the first object on another layer. Inactive objects are children like the rest, so a
// dropdown's hidden template is checked too.
bool AllOnLayer(Transform* transform, int32_t layer)
{
    if (transform->get_gameObject()->get_layer() != layer)
        return false;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (!AllOnLayer(transform->GetChild(i), layer))
            return false;
    return true;
}

// Starts a fresh game for each test, with a single canvas in the scene for the controls to be
// attached to.
class DefaultControlsPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const auto canvas = scene.AddGameObject(
            "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", Ui("GraphicRaycaster")},
            "{}");
        // A failed assertion here ends SetUp, and the test body is then skipped, though TearDown
        // still runs.
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text(), {canvas.transform})));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Canvas = GameObject::Find(orrery::String::New("Canvas"));
        ASSERT_NE(m_Canvas, nullptr);
        // Differs from the 0 that new objects start with, so a layer that was not passed on shows
        // up.
        m_Canvas->set_layer(5);
    }
    void TearDown() override { m_Game.Stop(); }

    // Declared before the game, so it is constructed first and outlives it.
    LogCapture m_Log;
    GameTestScene m_Game;
    GameObject* m_Canvas = nullptr;
};

TEST_F(DefaultControlsPlayerTest, EachBuilderMakesItsHierarchyOnTheLayerOfTheObjectItIsAttachedTo)
{
    // Nothing is filled in, so the hierarchies below have to come out complete without any
    // supplied resources.
    const ControlResources resources{};
    // Each row pairs a builder with the full list of paths it must produce, in the order
    // CollectPaths visits them. The first path is the root's name and also labels the failure
    // messages.
    const struct
    {
        GameObject* (*build)(ControlResources);
        std::vector<std::string> paths;
    } builders[] = {
        {DefaultControls::CreatePanel, {"Panel"}},
        {DefaultControls::CreateButton, {"Button", "Button/Text"}},
        {DefaultControls::CreateText, {"Text"}},
        {DefaultControls::CreateImage, {"Image"}},
        {DefaultControls::CreateRawImage, {"RawImage"}},
        {DefaultControls::CreateSlider,
         {"Slider", "Slider/Background", "Slider/Fill Area", "Slider/Fill Area/Fill", "Slider/Handle Slide Area",
          "Slider/Handle Slide Area/Handle"}},
        {DefaultControls::CreateScrollbar, {"Scrollbar", "Scrollbar/Sliding Area", "Scrollbar/Sliding Area/Handle"}},
        {DefaultControls::CreateToggle, {"Toggle", "Toggle/Background", "Toggle/Background/Checkmark", "Toggle/Label"}},
        {DefaultControls::CreateInputField, {"InputField", "InputField/Placeholder", "InputField/Text"}},
        {DefaultControls::CreateDropdown,
         {"Dropdown", "Dropdown/Label", "Dropdown/Arrow", "Dropdown/Template", "Dropdown/Template/Viewport",
          "Dropdown/Template/Viewport/Content", "Dropdown/Template/Viewport/Content/Item",
          "Dropdown/Template/Viewport/Content/Item/Item Background", "Dropdown/Template/Viewport/Content/Item/Item Checkmark",
          "Dropdown/Template/Viewport/Content/Item/Item Label", "Dropdown/Template/Scrollbar",
          "Dropdown/Template/Scrollbar/Sliding Area", "Dropdown/Template/Scrollbar/Sliding Area/Handle"}},
        {DefaultControls::CreateScrollView,
         {"Scroll View", "Scroll View/Viewport", "Scroll View/Viewport/Content", "Scroll View/Scrollbar Horizontal",
          "Scroll View/Scrollbar Horizontal/Sliding Area", "Scroll View/Scrollbar Horizontal/Sliding Area/Handle",
          "Scroll View/Scrollbar Vertical", "Scroll View/Scrollbar Vertical/Sliding Area",
          "Scroll View/Scrollbar Vertical/Sliding Area/Handle"}},
    };
    for (const auto& builder : builders)
    {
        GameObject* root = builder.build(resources);
        // Fatal, because the checks that follow dereference the root.
        ASSERT_NE(root, nullptr);
        // The parent and layer have to be read before SetParentAndAlign, which changes both.
        EXPECT_EQ(root->get_transform()->get_parent(), nullptr) << builder.paths[0] << ": built unparented";
        EXPECT_EQ(root->get_layer(), 0) << builder.paths[0] << ": a new object's layer";
        std::vector<std::string> paths;
        CollectPaths(root->get_transform(), "", paths);
        // Comparing whole vectors catches a missing object, an extra one and a wrong order alike.
        EXPECT_EQ(paths, builder.paths);
        DefaultControls::SetParentAndAlign(root, m_Canvas);
        // The layer has to reach the whole subtree and not just the root: for the dropdown that is
        // 13 objects, down to the scrollbar's handle inside its template.
        EXPECT_TRUE(AllOnLayer(root->get_transform(), 5)) << builder.paths[0] << ": the canvas's layer throughout";
    }
    // All eleven controls are now on the canvas together. Running frames lets them update there,
    // so that an error logged only once they are live is caught by the check below.
    m_Game.RunFrames(2);
    ExpectNoErrors(m_Log);
}

// No frame is run and nothing is attached to the canvas here, so the values read are those the
// builders leave behind, before any update could alter them.
TEST_F(DefaultControlsPlayerTest, TheBuiltControlsAreWiredToTheirParts)
{
    const ControlResources resources{};
    GameObject* dropdownObject = DefaultControls::CreateDropdown(resources);
    auto* dropdown = dropdownObject->GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->get_options()->get_Count(), 3);
    // The caption already shows the first option although no value has been set, so the builder
    // must leave the label in step with the options.
    EXPECT_EQ(dropdown->get_captionText()->get_text()->ToUtf8(), "Option A");
    EXPECT_FALSE(dropdown->get_template()->get_gameObject()->get_activeSelf()) << "the template is put away";
    // The dropdown has two labels. This reference must lead to the one under the template's Item,
    // since a dropdown whose item text lies outside the item toggle shows no list; the outer Label
    // is the caption.
    EXPECT_EQ(dropdown->get_itemText()->get_gameObject()->get_name()->ToUtf8(), "Item Label");
    auto* list = dropdown->get_template()->GetComponent<ScrollRect>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_verticalScrollbar()->get_direction(), Scrollbar::Direction::BottomToTop);
    EXPECT_EQ(list->get_movementType(), ScrollRect::MovementType::Clamped);

    auto* toggle = DefaultControls::CreateToggle(resources)->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->get_isOn());
    // The checkmark sits under Background, and it is the mark, not the box around it, that the
    // toggle must refer to.
    EXPECT_EQ(toggle->graphic->get_gameObject()->get_name()->ToUtf8(), "Checkmark");
    auto* slider = DefaultControls::CreateSlider(resources)->GetComponent<Slider>();
    EXPECT_EQ(slider->get_direction(), Slider::Direction::LeftToRight);
    // Handle and Fill each lie inside an area object of their own. The slider has to point at the
    // inner object, not at "Handle Slide Area" or "Fill Area".
    EXPECT_EQ(slider->get_handleRect()->get_gameObject()->get_name()->ToUtf8(), "Handle");
    EXPECT_EQ(slider->get_fillRect()->get_gameObject()->get_name()->ToUtf8(), "Fill");
    const ColorBlock colours = slider->get_colors();
    // Three states are sampled through one channel each: red for highlighted, green for pressed
    // and blue for disabled. EXPECT_FLOAT_EQ allows only a few rounding steps, so a changed
    // default colour in these channels fails.
    EXPECT_FLOAT_EQ(colours.m_HighlightedColor.r, 0.882f);
    EXPECT_FLOAT_EQ(colours.m_PressedColor.g, 0.698f);
    EXPECT_FLOAT_EQ(colours.m_DisabledColor.b, 0.521f);
    auto* field = DefaultControls::CreateInputField(resources)->GetComponent<InputField>();
    // Text and Placeholder are siblings under the field, so checking both names also catches the
    // two references being swapped.
    EXPECT_EQ(field->get_textComponent()->get_gameObject()->get_name()->ToUtf8(), "Text");
    EXPECT_EQ(field->get_placeholder()->get_gameObject()->get_name()->ToUtf8(), "Placeholder");
    EXPECT_FLOAT_EQ(field->get_placeholder()->get_color().a, 0.5f) << "the prompt's colour at half the text's alpha";
    auto* view = DefaultControls::CreateScrollView(resources)->GetComponent<ScrollRect>();
    EXPECT_EQ(view->get_content()->get_gameObject()->get_name()->ToUtf8(), "Content");
    // The size delta is the stored value, so it can be read without a canvas or a layout pass.
    EXPECT_FLOAT_EQ(view->get_content()->get_sizeDelta().y, 300.0f);
    // Covers the building of all five controls, as a builder could log an error and still return a
    // usable object.
    ExpectNoErrors(m_Log);
}
}
}
