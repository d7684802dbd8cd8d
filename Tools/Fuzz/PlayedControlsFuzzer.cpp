// Feeds arbitrary bytes as an input script (touches, keys and controller
// changes by frame, as the player's "-input-script" reads them) to a played
// scene of controls: immediate-mode ones drawn by a script (a button, a
// slider, a scroll view, a laid-out area, a draggable window) and a UI canvas
// whose input field an event system drives. The events go through the host's
// feeds, the input manager, the GUI's event queue and the event system to the
// controls, a frame at a time, for at most the first kMaxFrames frames. The
// targets GUIEvents and InputField share it, their seeds aimed at one or the
// other. Every input must be played or refused as a script, never crash or
// hang the player.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/FenraAppController.h"
#include "Classes/InputScript.h"
#include "Classes/UI/FenraView.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"
#include "Runtime/Export/IMGUI/GUIStyle.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tools/Fuzz/FuzzPlayedScene.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
using FenraEngine::GUI;
using FenraEngine::Rect;

constexpr int kMaxFrames = 12;

float s_Slider = 0.0f;
FenraEngine::Vector2 s_Scroll(0.0f, 0.0f);
Rect s_Window(300.0f, 200.0f, 200.0f, 150.0f);

orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

class GUIEventsProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        FenraEngine::GUISkin* skin = GUI::get_skin();
        GUI::Button(Rect(20.0f, 20.0f, 120.0f, 40.0f), Text("Play"));
        s_Slider = GUI::Slider(Rect(20.0f, 80.0f, 200.0f, 20.0f), s_Slider, 10.0f, 0.0f, 100.0f,
                               skin->get_horizontalScrollbar(), skin->get_button(), true, 0);
        s_Scroll = GUI::BeginScrollView(Rect(20.0f, 120.0f, 100.0f, 100.0f), s_Scroll, Rect(0.0f, 0.0f, 80.0f, 300.0f),
                                        false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                                        skin->get_scrollView());
        GUI::Button(Rect(0.0f, 150.0f, 80.0f, 40.0f), Text("Inside"));
        GUI::EndScrollView(true);
        FenraEngine::GUILayout::BeginArea(Rect(150.0f, 20.0f, 120.0f, 80.0f));
        FenraEngine::GUILayout::Button(Text("One"));
        FenraEngine::GUILayout::Button(Text("Two"));
        FenraEngine::GUILayout::EndArea();
        auto* body = static_cast<FenraEngine::WindowFunction*>(
            orrery::Delegate::Create(orrery::ClassOf<FenraEngine::WindowFunction>(), this,
                                     orrery_api_find_method(orrery::ClassOf<GUIEventsProbe>(), "WindowBody", -1)));
        s_Window = GUI::Window(1, s_Window, body, FenraEngine::GUIContent::Temp(Text("Window")), skin->get_window());
    }
    void WindowBody(int32_t)
    {
        GUI::Button(Rect(10.0f, 30.0f, 80.0f, 30.0f), Text("Close"));
        GUI::DragWindow();
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(GUIEventsProbe, OnGUI),
                                                  ORRERY_METHOD(GUIEventsProbe, WindowBody)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "GUIEventsProbe", ORRERY_CLASS(GUIEventsProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"PlayedControlsFuzzer", kClasses};

GameTestScene* s_Game = nullptr;
} // namespace

void FuzzTargetInitialize()
{
    orrery::RegisterAssembly(kAssembly);
    using ui_test_scenes::TopLeftRect;
    using ui_test_scenes::Ui;
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true,
                             "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Probe", {SceneDocument::Script("PlayedControlsFuzzer.dll:GUIEventsProbe")});
    // An input field 200 x 40 at (20, 260) with a label of a dynamic font, on a canvas an event system serves.
    const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "fields": {"m_Name": "Field Font Texture"}})");
    const int64_t font = scene.AddObject(R"({"class": "Font", "fontFile": "DejaVuSans.ttf", "fields": {"m_Name": "Field Font",
        "m_FontSize": 16, "m_FontNames": ["Arial"], "m_Texture": )" + SceneDocument::Reference(texture) + "}}");
    const auto canvas = scene.AddGameObject(
        "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", Ui("GraphicRaycaster")});
    scene.AddGameObject("EventSystem", {Ui("EventSystems.EventSystem"),
                                        Ui("EventSystems.StandaloneInputModule", R"("m_ForceModuleActive": 1)")});
    const auto label = scene.AddGameObject(
        "Label", {R"({"class": "CanvasRenderer"})", Ui("Text", R"("m_FontData": {"m_Font": )" + SceneDocument::Reference(font) + "}")},
        R"({"m_Father": )" + SceneDocument::Reference(canvas.transform) + "}");
    const auto field = scene.AddGameObject(
        "Field",
        {R"({"class": "CanvasRenderer"})", Ui("RawImage"),
         Ui("InputField", R"("m_TextComponent": )" + SceneDocument::Reference(label.components[1]) +
                              R"(, "m_CharacterLimit": 40, "m_LineType": 2)")},
        TopLeftRect(canvas.transform, 20.0f, 260.0f, 200.0f, 40.0f));
    const std::string level = ui_test_scenes::WithRectTransforms(scene.Text(), {canvas.transform, label.transform, field.transform});
    // The scene lives as long as the process: each input plays on from where the last one left it.
    s_Game = new GameTestScene({"PlayedControlsFuzzer.dll"});
    if (!s_Game->Build(level) || !s_Game->Start())
        __builtin_trap();  // the scene itself does not play: no input is to blame
    // The player stops at exit (its sound output closes quietly).
    std::atexit([] { s_Game->Stop(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), error))
        return 0;
    const int frames = script.LastFrame() < kMaxFrames ? script.LastFrame() : kMaxFrames;
    for (int frame = 1; frame <= frames; ++frame)
    {
        script.FeedFrame(frame, GetMainFenraView());
        s_Game->RunFrames(1);
    }
    return 0;
}
