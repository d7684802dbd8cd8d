/*
 * Builds a small HUD scene as serialized text, runs it in the test player and measures the
 * presented picture by counting bright pixels. Start gathers every object in one SceneDocument,
 * whose IDs tie components together, then builds the game, hooks the frame capture and starts the
 * player, in that order. From then on each captured frame overwrites the last, and the counting
 * functions read only that latest copy. Tests therefore run some frames first and count
 * afterwards.
 */
#include "Game/UI/Tests/WindowHudScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Tests/Support/InterfaceAssets.h"
#include "Tests/Support/CapturedRows.h"

namespace window_hud_test
{
namespace
{
std::string HudRef(int64_t id)
{
    return SceneDocument::Reference(id);
}
}

std::string PanelScript(float alpha)
{
    // std::to_string writes six decimals, so an alpha of 0.3 goes into the fields as 0.300000.
    return SceneDocument::Script("FenraUI.dll:FenraUI.Panel", R"("depth": 5, "alpha": )" + std::to_string(alpha));
}

// The text is pasted between JSON quotes as it stands, so it must hold no quote or backslash of
// its own. The height of 60 is below the 80 units that a counting band spans (twice kHalfBand).
std::string LabelScript(int64_t font, const std::string& text)
{
    return SceneDocument::Script("FenraUI.dll:FenraUI.Label",
                                 R"("font": )" + HudRef(font) + R"(, "text": ")" + text +
                                     R"(", "width": 400, "height": 60, "pivot": 4, "alignment": 2,
                                     "color": {"r": 1, "g": 1, "b": 1, "a": 1})");
}

std::string Placement(int64_t root, float y)
{
    return R"({"m_Father": )" + HudRef(root) + R"(, "m_LocalPosition": {"x": 0, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

bool WindowHudScene::Start(const std::string& hudFields, const PartsAdder& addParts)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
    scene.AddGameObject("UI Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0,
                             "b": 0, "a": 1}, "orthographic": true, "orthographic size": 1}})",
                         SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
    const int64_t root =
        scene
            .AddGameObject("UI Root", {SceneDocument::Script("FenraUI.dll:FenraUI.Root",
                                                             R"("scalingStyle": 0, "minimumHeight": 2, "maximumHeight": 100000)")})
            .transform;
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("RunStats"),
                                 SceneDocument::Script("ScoreManager")});
    scene.AddGameObject("Router", {SceneDocument::Script("GameInputRouter")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});

    // The ID is read before the object is added because the object's own PagePanel names it as its
    // target. The entry's panel is that ID plus 4: the object, its transform, the panel and the
    // label come first, then the PagePanel. A component inserted ahead of the PagePanel would
    // shift this offset.
    const int64_t pausePanel = scene.NextID();
    scene.AddGameObject("PausePanel",
                        {PanelScript(0.0f), LabelScript(font, "PAUSED"),
                         SceneDocument::Script("PagePanel", R"("isWindow": 1, "duration": 0.3, "useDefaultDuration": 0, "target": )" +
                                                                HudRef(pausePanel)),
                         // The entry refers to the panel written before it.
                         SceneDocument::Script("StatePage", R"("stateId": 6, "panel": )" + HudRef(pausePanel + 4))},
                        Placement(root, 0.0f));
    // The countdown's panel is opaque from the start but its label is empty, so its band stays
    // dark until a text is set.
    const auto countdown = scene.AddGameObject("Countdown", {PanelScript(1.0f), LabelScript(font, "")}, Placement(root, kCountdownY));
    // Taken ahead of the call for the same reason as the pause panel's ID: the tween button
    // targets the object that carries it.
    const int64_t bannerPanel = scene.NextID();
    const auto bannerShow = scene.AddGameObject(
        "BannerPanel",
        {PanelScript(0.0f), LabelScript(font, ""), SceneDocument::Script("UITweenButton", R"("target": )" + HudRef(bannerPanel))},
        Placement(root, kBannerY));
    // Component indices follow the order of the script list, so components[2] is the tween button,
    // after the panel (0) and the label (1). Reordering that list means changing the indices here
    // and in the banner's owner.
    const auto banner = scene.AddGameObject(
        "Banner", {SceneDocument::Script("UITweenButtonSet", R"("buttons": [)" + HudRef(bannerShow.components[2]) + "]")});
    std::string fields = hudFields;
    // The extra parts are added before the HUD object, so the fields they return can refer to IDs
    // that already exist.
    if (addParts)
    {
        const std::string more = addParts(scene, root, font);
        // The separator goes in only when both sides have text: "a": 1 and "b": 2 give "a": 1,
        // "b": 2, while an empty side leaves the other unchanged. Callers pass fields without a
        // leading or trailing comma.
        fields += (fields.empty() || more.empty() ? "" : ", ") + more;
    }
    const auto owner = scene.AddGameObject("Banner Owner",
                        {SceneDocument::Script("HudBanner", R"("label": )" + HudRef(bannerShow.components[1]) +
                                                                R"(, "buttons": )" + HudRef(banner.components[0]))});
    scene.AddGameObject("HUD", {SceneDocument::Script("GameHUD", R"("countdownLabel": )" + HudRef(countdown.components[1]) +
                                                                    R"(, "banner": )" + HudRef(owner.components[0]) +
                                                                    R"(, "goTextKey": "GO")" +
                                                                    (fields.empty() ? "" : ", " + fields))});
    // The run's statistics: kind 2 the score, kind 1 the distance.
    const auto stat = [&](const char* name, float y, int kind, const char* prefix, const char* suffix) {
        const auto placed = scene.AddGameObject(name, {PanelScript(1.0f), LabelScript(font, "")}, Placement(root, y));
        scene.AddGameObject(std::string(name) + " Text",
                            {SceneDocument::Script("ModeProgressText",
                                                   R"("counter": {"scope": 0, "kind": )" + std::to_string(kind) +
                                                       R"(, "lastValue": -1}, "labels": [)" + HudRef(placed.components[1]) +
                                                       R"(], "prefixKey": ")" + prefix + R"(", "suffixKey": ")" + suffix + "\"")});
    };
    stat("Score", kScoreY, 2, "SCORE ", "");
    stat("Distance", kDistanceY, 1, "", " M");
    // The scene text is read once here, so every object has to be in the document by now.
    if (!m_Game.Build(scene.Text()))
    {
        m_Error = "the scene does not build";
        return false;
    }
    // The capture is hooked before the player starts, so frames presented during the start are
    // read back too.
    m_Frame.Install();
    if (!m_Game.Start())
    {
        m_Error = "the player does not start";
        return false;
    }
    m_Hud = Game::GameHUD::get_Instance();
    m_PausePanel = FenraEngine::GameObject::Find(orrery::String::New("PausePanel"));
    // The banner is checked along with the objects, so a HUD whose banner reference came to
    // nothing fails here with a reason and not later in a test.
    if (m_Hud == nullptr || m_PausePanel == nullptr || m_Hud->banner == nullptr)
    {
        m_Error = "the scene's objects are missing";
        return false;
    }
    return true;
}

void WindowHudScene::RunForReal(float seconds)
{
    const float end = FenraEngine::Time::get_realtimeSinceStartup() + seconds;
    // The clock is read between frames, so the wait ends after a whole frame and may run slightly
    // over.
    while (FenraEngine::Time::get_realtimeSinceStartup() < end)
        m_Game.RunFrames(1);
}

// Offsets are added to the current frame count: at frame 120 the event {3, "x"} becomes the line
// "123 x". A text that does not parse is recorded as a test failure, but the script is still
// returned and the test goes on.
InputScript WindowHudScene::At(const std::vector<std::pair<int, std::string>>& events) const
{
    std::string text;
    for (const auto& [offset, event] : events)
        text += std::to_string(m_Game.FrameCount() + offset) + " " + event + "\n";
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

void CapturedFrame::Install()
{
    // The callback keeps a raw pointer to this object, so the object must stay at its address
    // until the destructor clears the hook. The scene declares its frame before its game, so the
    // game is destroyed first, while the hook's target still exists.
    SetScreenCaptureCallback(&Capture, this);
    m_Installed = true;
}

CapturedFrame::~CapturedFrame()
{
    if (m_Installed)
        SetScreenCaptureCallback(nullptr, nullptr);
}

void CapturedFrame::Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self)
{
    auto* frame = static_cast<CapturedFrame*>(self);
    // Rows are stored top first whatever order they arrive in, which the row-to-height sums in the
    // counting functions rely on.
    AssignTopDownRows(frame->m_Frame, rgba, width, height, bottomUp);
    frame->m_Width = width;
    frame->m_Height = height;
}

// A pixel counts as lit when one colour channel is above 128; alpha is ignored. The row and column
// must lie inside the last captured frame, as there is no range check.
bool CapturedFrame::IsLit(int row, int column) const
{
    const uint8_t* p = &m_Frame[(static_cast<size_t>(row) * m_Width + column) * 4];
    return p[0] > 128 || p[1] > 128 || p[2] > 128;
}

int CapturedFrame::LitInBand(float y, float halfBand) const
{
    int lit = 0;
    // A row's height is measured from the picture's centre to the middle of the row, upwards
    // positive. With 720 rows, row 0 lies at 359.5, and a band at 280 with a half height of 40
    // takes rows 40 to 119.
    for (int row = 0; row < m_Height; ++row)
        if (std::fabs(m_Height * 0.5f - (row + 0.5f) - y) <= halfBand)
            for (int column = 0; column < m_Width; ++column)
                lit += IsLit(row, column);
    return lit;
}

int WindowHudScene::LitInBand(float y) const
{
    return m_Frame.LitInBand(y, kHalfBand);
}

int WindowHudScene::LitElsewhere() const
{
    int lit = 0;
    for (int row = 0; row < m_Frame.Height(); ++row)
    {
        const float rowY = m_Frame.Height() * 0.5f - (row + 0.5f);
        bool inBand = false;
        // The 0 stands for the pause label, which is placed at the centre. The five bands do not
        // overlap, so in a 720-row frame they take 400 rows and the other 320 are counted. A text
        // placed at a new height needs its band added here.
        for (float band : {kScoreY, kCountdownY, 0.0f, kBannerY, kDistanceY})
            inBand = inBand || std::fabs(rowY - band) <= kHalfBand;
        if (inBand)
            continue;
        for (int column = 0; column < m_Frame.Width(); ++column)
            lit += m_Frame.IsLit(row, column);
    }
    return lit;
}

// A null string gives an empty one, so tests can compare a text that was never set.
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}
}
