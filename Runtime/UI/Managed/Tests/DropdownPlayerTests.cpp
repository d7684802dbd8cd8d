// The dropdown's value and options in the played player: the value is kept
// within the options and announced once per change, the caption shows the
// current option, and options are added and cleared through the managed API.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/UI/Managed/Dropdown.h"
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
}
}
