/*
 * Builds a small scene from JSON, runs it in the player and keeps a copy of the last presented
 * frame, so that tests can ask what colour a point shows or how far the lit pixels reach. Start
 * must succeed before widgets are added, since the Add helpers work from the root, font and atlas
 * it stores. Each presented frame then arrives in Capture, which replaces the pixels, size and
 * device counters together. At, CountLit and LitBox read only that copy, so a change to a widget
 * shows in them after the next RunFrames.
 */
#include "Kits/UIKit/Tests/InterfaceScene.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Tests/Support/InterfaceAssets.h"
#include "Tests/Support/CapturedRows.h"

namespace uikit_test
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;

namespace
{
std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}
}

bool InterfaceScene::Start()
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
    const int64_t atlas = test_support::AddInterfaceAsset(scene, resources, "atlas", "UI/DefaultAtlas.json", "Atlas");
    scene.AddGameObject("UI Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0,
                             "b": 0, "a": 1}, "orthographic": true, "orthographic size": 1}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
    scene.AddGameObject("UI Root", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                        "m_Script": "FenraUI.dll:FenraUI.Root", "scalingStyle": 0,
                                        "minimumHeight": 2, "maximumHeight": 100000}})"});
    // The raw string breaks off around Ref(font) because the asset's id is known only at run time;
    // the sprite below does the same with its atlas.
    scene.AddGameObject("Score", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                      "m_Script": "FenraUI.dll:FenraUI.Panel", "depth": 5}})",
                                  R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                      "m_Script": "FenraUI.dll:FenraUI.Label", "font": )" + Ref(font) +
                                      R"(, "text": "Score 1234", "width": 300, "height": 60, "pivot": 4,
                                      "alignment": 2, "color": {"r": 1, "g": 1, "b": 1, "a": 1}}})"},
                        "{}");
    scene.AddGameObject("Sprite", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                       "m_Script": "FenraUI.dll:FenraUI.Panel"}})",
                                   R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                       "m_Script": "FenraUI.dll:FenraUI.AtlasSprite", "atlas": )" + Ref(atlas) +
                                       R"(, "spriteName": "Frame", "type": 1, "width": 200, "height": 100,
                                       "color": {"r": 1, "g": 1, "b": 1, "a": 1}}})"});
    if (!m_Game.Build(scene.Text()))
    {
        m_Error = "the scene does not build";
        return false;
    }
    // Registered before the player starts, so a frame presented during Start would be captured as
    // well. The callback holds a bare this, which must stay valid until the destructor takes it
    // back.
    SetScreenCaptureCallback(&Capture, this);
    if (!m_Game.Start())
    {
        m_Error = "the player does not start";
        return false;
    }
    GameObject* root = GameObject::Find(orrery::String::New("UI Root"));
    m_Root = root != nullptr ? root->GetComponent<FenraUI::Root>() : nullptr;
    GameObject* score = GameObject::Find(orrery::String::New("Score"));
    GameObject* sprite = GameObject::Find(orrery::String::New("Sprite"));
    if (m_Root == nullptr || score == nullptr || sprite == nullptr)
    {
        m_Error = "the scene's interface objects are missing";
        return false;
    }
    // Either may be null here. They are only stored, and tested further down before the font and
    // atlas are read through them.
    m_Label = score->GetComponent<FenraUI::Label>();
    m_Sprite = sprite->GetComponent<FenraUI::AtlasSprite>();
    score->get_transform()->SetParent(m_Root->get_transform(), false);
    sprite->get_transform()->SetParent(m_Root->get_transform(), false);
    // Each test shows what it draws.
    score->SetActive(false);
    sprite->SetActive(false);
    if (m_Label == nullptr || m_Sprite == nullptr)
    {
        m_Error = "the scene's label or sprite is missing";
        return false;
    }
    // These are the loaded objects behind the ids written into the JSON; AddLabel and AddSprite
    // hand them to every widget they make.
    m_Font = m_Label->font;
    m_Atlas = m_Sprite->atlas;
    // Gives Width and Height a value before the first capture; Capture then overwrites them with
    // each frame's own size.
    m_Width = FenraEngine::Screen::get_width();
    m_Height = FenraEngine::Screen::get_height();
    return true;
}

InterfaceScene::~InterfaceScene()
{
    // Runs before the members are destroyed. m_Frame goes before m_Game, so a frame presented
    // during the game's teardown would otherwise be written into a dead vector.
    SetScreenCaptureCallback(nullptr, nullptr);
}

void InterfaceScene::Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self)
{
    auto* scene = static_cast<InterfaceScene*>(self);
    // Rows are stored from the top whatever order the device gives, which the readers below rely
    // on when they turn a row into y.
    AssignTopDownRows(scene->m_Frame, rgba, width, height, bottomUp);
    scene->m_Width = width;
    scene->m_Height = height;
    scene->m_Stats = GetGfxDevice().GetFrameStats();
}

FenraUI::Panel* InterfaceScene::AddPanel(const char* name, int32_t depth)
{
    FenraUI::Panel* panel = Add<FenraUI::Panel>(name, m_Root->get_transform());
    panel->set_depth(depth);
    return panel;
}

FenraUI::AtlasSprite* InterfaceScene::AddSprite(FenraUI::Panel* panel, const char* spriteName, int32_t depth,
                                                int32_t width, int32_t height, Vector3 position)
{
    // The object takes the sprite's name too, so sprites of one kind share a name until a test
    // renames them.
    auto* sprite = Add<FenraUI::AtlasSprite>(spriteName, panel->get_transform(), position);
    sprite->set_atlas(m_Atlas);
    sprite->set_spriteName(orrery::String::New(spriteName));
    sprite->set_depth(depth);
    sprite->SetDimensions(width, height);
    return sprite;
}

FenraUI::Label* InterfaceScene::AddLabel(FenraUI::Panel* panel, const char* text, int32_t depth, Vector3 position)
{
    auto* label = Add<FenraUI::Label>("Label", panel->get_transform(), position);
    label->set_font(m_Font);
    label->set_text(orrery::String::New(text));
    label->set_depth(depth);
    label->SetDimensions(300, 40);
    return label;
}

Pixel InterfaceScene::At(float x, float y) const
{
    // The capture's rows run from the top.
    const int column = static_cast<int>(std::floor(m_Width * 0.5f + x));
    // y runs up while rows run down, hence the minus. In a 1280 x 720 frame, (0, 0) is column 640,
    // row 360.
    const int row = static_cast<int>(std::floor(m_Height * 0.5f - y));
    // A point off the frame, or a call before any capture, reads as transparent black, which Lit
    // counts as dark.
    if (m_Frame.empty() || column < 0 || row < 0 || column >= m_Width || row >= m_Height)
        return Pixel{0, 0, 0, 0};
    const uint8_t* p = &m_Frame[(static_cast<size_t>(row) * m_Width + column) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
}

void InterfaceScene::CountLit(float x0, float y0, float x1, float y1, int& inside, int& outside) const
{
    inside = outside = 0;
    for (int row = 0; row < m_Height; ++row)
        for (int column = 0; column < m_Width; ++column)
        {
            const uint8_t* p = &m_Frame[(static_cast<size_t>(row) * m_Width + column) * 4];
            if (p[0] < 64 && p[1] < 64 && p[2] < 64)
                continue;
            // The pixel's centre decides its side: column 640 of a 1280-wide frame lies at x =
            // 0.5.
            const float x = column + 0.5f - m_Width * 0.5f, y = m_Height * 0.5f - (row + 0.5f);
            (x >= x0 && x <= x1 && y >= y0 && y <= y1 ? inside : outside)++;
        }
}
}

namespace uikit_test
{
InterfaceScene::Box InterfaceScene::LitBox() const
{
    // The extremes start inverted so that the first lit pixel replaces all four. With none lit
    // they stay as they are, so check empty before using the edges.
    Box box{1e9f, 1e9f, -1e9f, -1e9f, true};
    for (int row = 0; row < m_Height; ++row)
        for (int column = 0; column < m_Width; ++column)
        {
            const uint8_t* p = &m_Frame[(static_cast<size_t>(row) * m_Width + column) * 4];
            if (p[0] < 64 && p[1] < 64 && p[2] < 64)
                continue;
            // This is the pixel's top-left corner; the box takes in the whole pixel, one unit
            // right and down. For lit columns 590 to 689 of 1280, x0 is -50 and x1 is 49 + 1 = 50,
            // which lets tests compare edges exactly.
            const float x = column - m_Width * 0.5f, y = m_Height * 0.5f - row;
            box = Box{std::min(box.x0, x), std::min(box.y0, y - 1.0f), std::max(box.x1, x + 1.0f), std::max(box.y1, y),
                      false};
        }
    return box;
}
}
