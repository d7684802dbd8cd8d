/*
 * Builds a small menu scene as text, plays it, and lets tests touch it and look at the result.
 * Start lays out the objects in a SceneDocument, wires them together by id, gives the text to
 * m_Game and installs the captured frame before the player starts. A test then runs the script
 * from TapAt through RunFrames, or waits with RunForReal, and checks the outcome through Page or
 * LitInBand. These need a running player, so Start must have returned true first.
 */
#include "Game/UI/Tests/MenuScene.h"

#include <gtest/gtest.h>

#include "Game/UI/Tests/WindowHudScene.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/InterfaceAssets.h"

namespace menu_test
{
namespace
{
using window_hud_test::LabelScript;
using window_hud_test::PanelScript;
using window_hud_test::Placement;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// A hidden page: its panel and label, the window-flagged panel fading it and the entry of the state.
SceneDocument::Placed AddPage(SceneDocument& scene, const char* name, int64_t root, int64_t font, const char* text, float y,
                              const std::string& entryFields)
{
    // Taken before AddGameObject, because the components name ids from the same call. If NextID
    // gives 20, the page panel is 24 and the entry 25, so a component put in front of the page
    // panel would make self + 4 point at the wrong one.
    const int64_t self = scene.NextID();
    // Components: panel (+2), label (+3), page panel (+4), entry (+5); the entry refers to the panel before it.
    return scene.AddGameObject(
        name,
        {PanelScript(0.0f), LabelScript(font, text),
         SceneDocument::Script("PagePanel", R"("isWindow": 1, "useDefaultDuration": 0, "duration": )" + std::to_string(kFadeSeconds) +
                                                R"(, "target": )" + Ref(self)),
         SceneDocument::Script("StatePage", R"("panel": )" + Ref(self + 4) + ", " + entryFields)},
        Placement(root, y));
}
}

// An id must have been handed out before another object's fields can hold it, which is why Pages
// comes after the overlay, input, camera and badge it names. m_Error is set just on the two
// failing returns.
bool MenuScene::Start()
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
    const auto camera = scene.AddGameObject(
        "UI Camera",
        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 0, "a": 1},
             "orthographic": true, "orthographic size": 1}})",
         SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")},
        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
    const auto rootObject = scene.AddGameObject(
        "UI Root", {SceneDocument::Script("FenraUI.dll:FenraUI.Root", R"("scalingStyle": 0, "minimumHeight": 2, "maximumHeight": 100000)")});
    const int64_t root = rootObject.transform;
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("RunStats"),
                                 SceneDocument::Script("ScoreManager")});
    // The title menu's home backdrop takes the screen's size when the menu lays out.
    const auto backdrop = scene.AddGameObject("Title Backdrop", {LabelScript(font, "")}, Placement(root, 0.0f));
    scene.AddGameObject("Titles", {SceneDocument::Script("TitleMenu", R"("homeBackdrop": )" + Ref(backdrop.components[0])),
                                   SceneDocument::Script("QualityTier")});
    const auto overlay = AddPage(scene, "Overlay", root, font, "", 300.0f, R"("stateId": -1)");
    const auto menu = AddPage(scene, "Menu Page", root, font, "MENU", kMenuLabelY, R"("stateId": 2)");
    // Its y is relative to the menu page it sits under: -200 - 200 = -400, which below a page at
    // 200 lands at -200 from the centre. Its two states match the stateId of the menu page (2) and
    // of the playing page (5).
    scene.AddGameObject("Play Button",
                        {SceneDocument::Script("FenraUI.dll:FenraUI.HitBox", R"("size": {"x": 300, "y": 100, "z": 1})"),
                         SceneDocument::Script("StateChangeButton", R"("requiredState": 2, "targetState": 5)")},
                        Placement(menu.transform, kPlayButtonY - kMenuLabelY));
    AddPage(scene, "Playing Page", root, font, "GO", kPlayingLabelY,
            R"("stateId": 5, "pageDelay": )" + std::to_string(kPlayingPageDelay));
    const auto input = scene.AddGameObject("Gameplay Input", {SceneDocument::Script("LanguageList")});
    const auto badge = scene.AddGameObject("Badge", {SceneDocument::Script("FenraUI.dll:FenraUI.KeyNavigation")}, "{}", false);
    // The overlay is passed as components[3], the StatePage that AddPage puts fourth; the badge is
    // passed as a game object, not as a component.
    const auto pages = scene.AddGameObject(
        "Pages",
        {SceneDocument::Script("UIPages", R"("uiRoot": )" + Ref(rootObject.components[0]) + R"(, "overlayPage": )" +
                                              Ref(overlay.components[3]) + R"(, "gameplayInput": )" + Ref(input.components[0]) +
                                              R"(, "uiCamera": )" + Ref(camera.components[0]) +
                                              R"(, "prefabBuilders": [{"prefab": )" + Ref(badge.gameObject) + "}]")},
        Placement(root, 0.0f));
    scene.AddGameObject("Navigable", {SceneDocument::Script("FenraUI.dll:FenraUI.KeyNavigation")}, Placement(pages.transform, 0.0f),
                        false);
    if (!m_Game.Build(scene.Text()))
    {
        m_Error = "the scene does not build";
        return false;
    }
    m_Frame.Install();
    if (!m_Game.Start())
    {
        m_Error = "the player does not start";
        return false;
    }
    return true;
}

// Gives null when no object of that name is found, so callers must check before using the page.
Game::StatePage* MenuScene::Page(const char* name)
{
    FenraEngine::GameObject* object = FenraEngine::GameObject::Find(orrery::String::New(name));
    return object != nullptr ? object->GetComponent<Game::StatePage>() : nullptr;
}

void MenuScene::RunForReal(float seconds)
{
    // The deadline is tested before each frame, so zero seconds runs none and the last frame may
    // end past it.
    const float end = FenraEngine::Time::get_realtimeSinceStartup() + seconds;
    while (FenraEngine::Time::get_realtimeSinceStartup() < end)
        m_Game.RunFrames(1);
}

InputScript MenuScene::TapAt(float x, float y) const
{
    // Screen points, y down from the top, one point per interface unit.
    const std::string at = " 0 " + std::to_string(640.0f + x) + " " + std::to_string(360.0f - y) + "\n";
    // Frame numbers are absolute: at frame count 10 the touch begins in frame 11 and ends in 12,
    // so the script has to be run at once and for at least two frames. A y of -200 becomes 360 +
    // 200 = 560 on the screen.
    const std::string text = std::to_string(m_Game.FrameCount() + 1) + " touch began" + at +
                             std::to_string(m_Game.FrameCount() + 2) + " touch ended" + at;
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

int MenuScene::LitInBand(float y) const
{
    return m_Frame.LitInBand(y, 40.0f);
}
}
