// The dropdown's value and options in the played player: the value is kept
// within the options and announced once per change, the caption shows the
// current option, and options are added and cleared through the managed API.
// Its list: a tap opens it from the template with one item per option, a tap
// on an item picks that option and closes it, a tap beside it closes it
// without a change, a list that would leave the canvas opens the other way,
// and templates it cannot use are named in the log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/GraphicRaycaster.h"
#include "Tests/Support/GameTestScene.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Tests/Support/LogCapture.h"

namespace dropdown_test
{
namespace
{
using FenraEngine::GameObject;
using namespace FenraEngine::UI;
using namespace ui_test_scenes;

std::vector<int32_t> s_Values;

// Records the values a dropdown announces.
class ValueRecorder : public orrery::Object
{
public:
    void Record(int32_t value) { s_Values.push_back(value); }
};
const orrery::MethodDefinition kRecorderMethods[] = {ORRERY_METHOD(ValueRecorder, Record)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ValueRecorder", ORRERY_CLASS(ValueRecorder),
                                             .parent = &orrery::ClassOf<orrery::Object>, .methods = kRecorderMethods}};
const orrery::AssemblyDefinition kAssembly{"DropdownPlayerTests", kClasses};


std::string CaptionOf(Dropdown* dropdown)
{
    return dropdown->get_captionText()->get_text()->ToUtf8();
}

// A dropdown of three stored options whose caption is a text of its own.
TEST(DropdownPlayerTest, TheValueStaysWithinTheOptionsIsAnnouncedOnceAndShownInTheCaption)
{
    orrery::RegisterAssembly(kAssembly);
    s_Values.clear();
    SceneDocument scene;
    const auto caption = scene.AddGameObject("Caption", {R"({"class": "CanvasRenderer"})", Ui("Text", R"("m_FontData": {"m_FontSize": 14})")});
    std::string options;
    for (const char* text : {"red", "green", "blue"})
        options += std::string(options.empty() ? "" : ", ") + R"({"m_Text": ")" + text + R"(", "m_Image": {"fileID": 0, "pathID": 0}})";
    scene.AddGameObject("Choice", {Ui("Dropdown", R"("m_CaptionText": )" + SceneDocument::Reference(caption.components[1]) +
                                                      R"(, "m_Options": {"m_Options": [)" + options + "]}")});
    GameTestScene game{{"DropdownPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text(), {caption.transform})));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    auto* dropdown = GameObject::Find(orrery::String::New("Choice"))->GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    ASSERT_EQ(dropdown->get_options()->get_Count(), 3);
    auto* recorder = orrery::New<ValueRecorder>();
    dropdown->get_onValueChanged()->AddListener(static_cast<FenraEngine::Events::FenraAction<int32_t>*>(orrery::CreateDelegate(
        orrery::ClassOf<FenraEngine::Events::FenraAction<int32_t>>(), recorder,
        orrery::FindMethodInHierarchy(orrery::ClassOf<ValueRecorder>(), "Record", 1))));

    dropdown->set_value(7);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(CaptionOf(dropdown), "blue");
    dropdown->set_value(2);
    EXPECT_EQ(s_Values, (std::vector<int32_t>{2})) << "the same value again raises nothing";

    dropdown->ClearOptions();
    EXPECT_EQ(CaptionOf(dropdown), "") << "no options: an empty caption";
    dropdown->set_value(0);
    EXPECT_EQ(s_Values.size(), 1u) << "no options: nothing to choose";

    auto* texts = orrery::List<orrery::String*>::New();
    texts->Add(orrery::String::New("small"));
    texts->Add(orrery::String::New("large"));
    dropdown->AddOptions(texts);
    EXPECT_EQ(CaptionOf(dropdown), "large") << "the kept value shows the second option";
    dropdown->set_value(0);
    EXPECT_EQ(CaptionOf(dropdown), "small");
    EXPECT_EQ(s_Values, (std::vector<int32_t>{2, 0}));
    game.Stop();
    ExpectNoErrors(log);
}

// On an overlay canvas with an event system, from its top-left corner: "Choice", a dropdown 200 x 40 at
// (10, 10) drawn by its raw image, with its caption and its template (inactive, under it: 150 high below it,
// a content 28 high at its top holding the item, a toggle 20 high with its label).
class DropdownListPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Values.clear();
        SceneDocument scene;
        std::vector<int64_t> rects;
        const auto canvas = scene.AddGameObject(
            "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", Ui("GraphicRaycaster")});
        rects.push_back(canvas.transform);
        scene.AddGameObject("EventSystem", {Ui("EventSystems.EventSystem"),
                                            Ui("EventSystems.StandaloneInputModule", R"("m_ForceModuleActive": 1)")});
        const int64_t choice = scene.NextID();
        // The ids in order: each object, its transform, then its components.
        const int64_t caption = choice + 8, templateTransform = choice + 10, itemLabel = choice + 23;
        const auto placed = [&](const char* name, std::vector<std::string> components, const std::string& rect,
                                bool active = true) {
            const auto ids = scene.AddGameObject(name, components, rect, active);
            rects.push_back(ids.transform);
            return ids;
        };
        const auto dropdown = placed("Choice", {R"({"class": "CanvasRenderer"})", Ui("RawImage"),
                                                Ui("Dropdown", R"("m_Template": )" + SceneDocument::Reference(templateTransform) +
                                                                   R"(, "m_CaptionText": )" + SceneDocument::Reference(caption) +
                                                                   R"(, "m_ItemText": )" + SceneDocument::Reference(itemLabel) +
                                                                   R"(, "m_Options": {"m_Options": [{"m_Text": "red"}, {"m_Text": "green"}, {"m_Text": "blue"}]})")},
                                     TopLeftRect(canvas.transform, 10, 10, 200, 40));
        const auto text = placed("Caption", {R"({"class": "CanvasRenderer"})", Ui("Text", R"("m_FontData": {"m_FontSize": 14})")},
                                 R"({"m_Father": )" + SceneDocument::Reference(dropdown.transform) + "}");
        EXPECT_EQ(text.components[1], caption);
        const auto list = placed("Template", {R"({"class": "CanvasRenderer"})", Ui("RawImage")},
                                 R"({"m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 1, "y": 0}, "m_Pivot": {"x": 0.5, "y": 1},
                                     "m_AnchoredPosition": {"x": 0, "y": 2}, "m_SizeDelta": {"x": 0, "y": 150}, "m_Father": )" +
                                     SceneDocument::Reference(dropdown.transform) + "}", false);
        EXPECT_EQ(list.transform, templateTransform);
        const auto content = placed("Content", {}, R"({"m_AnchorMin": {"x": 0, "y": 1}, "m_AnchorMax": {"x": 1, "y": 1},
            "m_Pivot": {"x": 0.5, "y": 1}, "m_SizeDelta": {"x": 0, "y": 28}, "m_Father": )" + SceneDocument::Reference(list.transform) + "}");
        const auto item = placed("Item", {R"({"class": "CanvasRenderer"})", Ui("RawImage"), Ui("Toggle")},
                                 R"({"m_AnchorMin": {"x": 0, "y": 0.5}, "m_AnchorMax": {"x": 1, "y": 0.5}, "m_SizeDelta": {"x": 0, "y": 20}, "m_Father": )" +
                                     SceneDocument::Reference(content.transform) + "}");
        const auto label = placed("Item Label", {R"({"class": "CanvasRenderer"})",
                                                 Ui("Text", R"("m_RaycastTarget": 0, "m_FontData": {"m_FontSize": 14})")},
                                  R"({"m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 0, "y": 0}, "m_Father": )" +
                                      SceneDocument::Reference(item.transform) + "}");
        EXPECT_EQ(label.components[1], itemLabel);
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text(), rects)));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(2);
        m_Dropdown = GameObject::Find(orrery::String::New("Choice"))->GetComponent<Dropdown>();
        ASSERT_NE(m_Dropdown, nullptr);
        auto* recorder = orrery::New<ValueRecorder>();
        m_Dropdown->get_onValueChanged()->AddListener(static_cast<FenraEngine::Events::FenraAction<int32_t>*>(orrery::CreateDelegate(
            orrery::ClassOf<FenraEngine::Events::FenraAction<int32_t>>(), recorder,
            orrery::FindMethodInHierarchy(orrery::ClassOf<ValueRecorder>(), "Record", 1))));
    }
    void TearDown() override { m_Game.Stop(); }

    void Tap(float x, float y)
    {
        const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y);
        InputScript script = At(m_Game.FrameCount(), {{1, "touch began" + at}, {2, "touch ended" + at}});
        m_Game.RunFrames(3, script);
    }
    static int32_t Count(const char* name)
    {
        int32_t found = 0;
        for (GameObject* object : *FenraEngine::Object::FindObjectsOfType<GameObject>())
            found += object->get_name()->ToUtf8() == name ? 1 : 0;
        return found;
    }

    LogCapture m_Log;
    GameTestScene m_Game{{"DropdownPlayerTests.dll"}};
    Dropdown* m_Dropdown = nullptr;
};

TEST_F(DropdownListPlayerTest, ATapOpensTheListOfTheOptionsAndATapOnAnItemPicksIt)
{
    EXPECT_FALSE(m_Dropdown->m_Template->get_gameObject()->get_activeSelf()) << "the template is put away on waking";
    Tap(100, 30);
    ASSERT_TRUE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown)) << "the tap showed the list";
    ASSERT_EQ(m_Dropdown->m_Items->get_Count(), 3);
    EXPECT_EQ(m_Dropdown->m_Items->get_Item(1)->get_gameObject()->get_name()->ToUtf8(), "Item 1: green");
    EXPECT_EQ(m_Dropdown->m_Items->get_Item(2)->m_Text->get_text()->ToUtf8(), "blue");
    EXPECT_TRUE(m_Dropdown->m_Items->get_Item(0)->m_Toggle->get_isOn()) << "the current option is on";
    EXPECT_FALSE(m_Dropdown->m_Items->get_Item(1)->m_Toggle->get_isOn());
    // Three items of 20 with the template's margins of 4: the content 68 high, the list shrunk to it, the first on top.
    auto* content = static_cast<FenraEngine::RectTransform*>(m_Dropdown->m_Items->get_Item(0)->m_RectTransform->get_parent());
    EXPECT_FLOAT_EQ(content->get_rect().get_height(), 68.0f);
    auto* listRect = static_cast<FenraEngine::RectTransform*>(m_Dropdown->m_Dropdown->get_transform());
    EXPECT_FLOAT_EQ(listRect->get_rect().get_height(), 68.0f);
    const float expectedY[] = {54.0f, 34.0f, 14.0f};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(m_Dropdown->m_Items->get_Item(i)->m_RectTransform->get_anchoredPosition().y, expectedY[i]) << i;
    // The template got its own canvas above everything, once; a second show builds nothing more.
    auto* listCanvas = m_Dropdown->m_Template->GetComponent<FenraEngine::Canvas>();
    ASSERT_NE(listCanvas, nullptr);
    EXPECT_TRUE(listCanvas->get_overrideSorting());
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    EXPECT_NE(m_Dropdown->m_Template->GetComponent<GraphicRaycaster>(), nullptr);
    EXPECT_NE(m_Dropdown->m_Template->GetComponent<FenraEngine::CanvasGroup>(), nullptr);
    m_Dropdown->Show();
    EXPECT_EQ(Count("Dropdown List"), 1);
    EXPECT_EQ(Count("Blocker"), 1);

    // The list fades in; the second item (its centre 34 above the content's bottom edge) is tapped.
    m_Game.RunFrames(15);
    EXPECT_FLOAT_EQ(m_Dropdown->m_Dropdown->GetComponent<FenraEngine::CanvasGroup>()->get_alpha(), 1.0f);
    Tap(100, 10 + 40 - 2 + 68 - 34);
    EXPECT_EQ(m_Dropdown->get_value(), 1);
    EXPECT_EQ(CaptionOf(m_Dropdown), "green");
    EXPECT_EQ(s_Values, std::vector<int32_t>{1});
    EXPECT_EQ(Count("Blocker"), 0) << "the blocker goes at once";
    m_Game.RunFrames(20);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown)) << "the list goes after its fade";
    EXPECT_EQ(Count("Dropdown List"), 0);

    // Opened again: a tap beside the list lands on the blocker and closes it with no change; so does the current item.
    Tap(100, 30);
    ASSERT_TRUE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));
    EXPECT_TRUE(m_Dropdown->m_Items->get_Item(1)->m_Toggle->get_isOn());
    Tap(400, 300);
    m_Game.RunFrames(20);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));
    Tap(100, 30);
    m_Game.RunFrames(15);
    Tap(100, 10 + 40 - 2 + 68 - 34);
    m_Game.RunFrames(20);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));
    EXPECT_EQ(s_Values, std::vector<int32_t>{1}) << "neither the blocker nor the current item changed the value";
    ExpectNoErrors(m_Log);
}

TEST_F(DropdownListPlayerTest, AListThatWouldLeaveTheCanvasBelowOpensUpwards)
{
    auto* own = static_cast<FenraEngine::RectTransform*>(m_Dropdown->get_transform());
    own->set_anchoredPosition(FenraEngine::Vector2(10.0f, -(float(FenraEngine::Screen::get_height()) - 50.0f)));
    m_Game.RunFrames(1);
    m_Dropdown->Show();
    ASSERT_TRUE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));
    auto* listRect = static_cast<FenraEngine::RectTransform*>(m_Dropdown->m_Dropdown->get_transform());
    EXPECT_FLOAT_EQ(listRect->get_pivot().y, 0.0f) << "flipped: it hangs from the dropdown's top";
    EXPECT_FLOAT_EQ(listRect->get_anchorMin().y, 1.0f);
    EXPECT_FLOAT_EQ(listRect->get_anchoredPosition().y, -2.0f);
    EXPECT_FLOAT_EQ(listRect->get_pivot().x, 0.5f) << "it fits across";
    ExpectNoErrors(m_Log);
}

// Templates the dropdown cannot use: each is named in the log, and no list shows.
TEST_F(DropdownListPlayerTest, AnUnusableTemplateIsNamedInTheLogAndShowsNoList)
{
    Text* outside = GameObject::Find(orrery::String::New("Caption"))->GetComponent<Text>();
    FenraEngine::RectTransform* itemTemplate = m_Dropdown->m_Template;
    const struct
    {
        const char* what;
        bool withTemplate;
        Text* itemText;
        const char* message;
    } cases[] = {{"no template", false, nullptr, "The dropdown has no template"},
                 {"the item text outside the toggle", true, outside, "item text is not inside the template's item toggle"}};
    for (const auto& test : cases)
    {
        m_Dropdown->set_template(test.withTemplate ? itemTemplate : nullptr);
        m_Dropdown->set_itemText(test.itemText);
        m_Dropdown->Show();
        EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown)) << test.what;
        EXPECT_TRUE(m_Log.HasMessage(test.message)) << test.what;
        EXPECT_FALSE(itemTemplate->get_gameObject()->get_activeSelf()) << test.what;
    }
}
}
}

namespace dropdown_test
{
namespace
{
// Parts of a dropdown destroyed after its template was set up or while its list shows: the list fades without
// its canvas group, and a later show fails with the setup's logged error; the player runs on.
TEST_F(DropdownListPlayerTest, PartsDestroyedAfterTheFirstShowLeaveTheNextShowHarmless)
{
    Tap(100, 30);
    ASSERT_TRUE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));
    Tap(400, 300);
    m_Game.RunFrames(20);
    ASSERT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));

    // The list's canvas group removed while the list fades in, then the list hidden.
    m_Dropdown->Show();
    ASSERT_TRUE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown));
    FenraEngine::Object::DestroyImmediate(m_Dropdown->m_Dropdown->GetComponent<FenraEngine::CanvasGroup>());
    m_Game.RunFrames(5);
    m_Dropdown->Hide();
    m_Game.RunFrames(20);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown)) << "the list goes all the same";

    FenraEngine::Object::DestroyImmediate(GameObject::Find(orrery::String::New("Choice"))
                                              ->GetComponentInChildren<FenraEngine::UI::Toggle>(true)
                                              ->get_gameObject());
    m_Dropdown->Show();
    m_Game.RunFrames(5);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown)) << "no list without its item";
    EXPECT_TRUE(m_Log.HasMessage("The dropdown template needs a toggle for its item"));
    EXPECT_EQ(Count("Dropdown List"), 0);

    FenraEngine::Object::DestroyImmediate(m_Dropdown->m_Template->get_gameObject());
    m_Dropdown->Show();
    m_Game.RunFrames(5);
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(m_Dropdown->m_Dropdown)) << "no list without its template";
    EXPECT_TRUE(m_Log.HasMessage("The dropdown has no template"));
}
}
}
