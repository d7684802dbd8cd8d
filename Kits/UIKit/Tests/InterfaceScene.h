#pragma once

// A scene for the kit's tests, played by the real player: a UI camera
// (orthographic, size 1, cleared black), a root that makes one unit one
// screen pixel with the origin at the screen's centre, the default font and
// atlas built from the content's sources, a label and a sprite that carry
// them, and the frames as presented, read back.

#include <cstdint>
#include <string>
#include <vector>

#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/Root.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/GameTestScene.h"

namespace uikit_test
{
struct Pixel
{
    uint8_t r, g, b, a;
};

inline bool Lit(Pixel p)
{
    return p.r > 64 || p.g > 64 || p.b > 64;
}
inline bool IsRed(Pixel p)
{
    return p.r > 200 && p.g < 50 && p.b < 50;
}
inline bool IsGreen(Pixel p)
{
    return p.g > 200 && p.r < 50 && p.b < 50;
}
inline bool IsBlue(Pixel p)
{
    return p.b > 200 && p.r < 50 && p.g < 50;
}

class InterfaceScene
{
public:
    // False, with the reason (Error), when the scene does not build or start.
    bool Start();
    const std::string& Error() const { return m_Error; }
    void RunFrames(int count) { m_Game.RunFrames(count); }
    void RunFrames(int count, InputScript& script) { m_Game.RunFrames(count, script); }
    // Frames run with input scripts so far (a script's frames count on from them).
    int ScriptFrames() const { return m_Game.FrameCount(); }

    FenraUI::Root* GetRoot() const { return m_Root; }
    FenraUI::BitmapFont* GetFont() const { return m_Font; }
    FenraUI::Atlas* GetAtlas() const { return m_Atlas; }
    // The label and sprite of the scene (each on its own object with a panel, under the root).
    FenraUI::Label* GetSceneLabel() const { return m_Label; }
    FenraUI::AtlasSprite* GetSceneSprite() const { return m_Sprite; }

    // A new object under the parent (the root when null) carrying a component of T.
    template<class T>
    static T* Add(const char* name, FenraEngine::Transform* parent, FenraEngine::Vector3 position = {});
    FenraUI::Panel* AddPanel(const char* name, int32_t depth);
    FenraUI::AtlasSprite* AddSprite(FenraUI::Panel* panel, const char* spriteName, int32_t depth, int32_t width,
                                    int32_t height, FenraEngine::Vector3 position = {});
    FenraUI::Label* AddLabel(FenraUI::Panel* panel, const char* text, int32_t depth, FenraEngine::Vector3 position = {});

    // The device's counters of the last presented frame.
    const GfxDeviceStats& FrameStats() const { return m_Stats; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The last presented frame's pixel at interface units from the screen's centre (y up).
    Pixel At(float x, float y) const;
    // The last presented frame's pixels brighter than the threshold (any channel), counted inside and outside a
    // rectangle of interface units.
    void CountLit(float x0, float y0, float x1, float y1, int& inside, int& outside) const;

    // The smallest rectangle (interface units) holding every lit pixel of the last frame; empty when none is lit.
    struct Box
    {
        float x0, y0, x1, y1;
        bool empty;
    };
    Box LitBox() const;

private:
    static void Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self);

    GameTestScene m_Game;
    FenraUI::Root* m_Root = nullptr;
    FenraUI::BitmapFont* m_Font = nullptr;
    FenraUI::Atlas* m_Atlas = nullptr;
    FenraUI::Label* m_Label = nullptr;
    FenraUI::AtlasSprite* m_Sprite = nullptr;
    std::string m_Error;
    std::vector<uint8_t> m_Frame;
    GfxDeviceStats m_Stats{};
    int m_Width = 0, m_Height = 0;

public:
    ~InterfaceScene();
};

template<class T>
T* InterfaceScene::Add(const char* name, FenraEngine::Transform* parent, FenraEngine::Vector3 position)
{
    auto* object = orrery::New<FenraEngine::GameObject>();
    object->Construct(orrery::String::New(name));
    object->get_transform()->SetParent(parent, false);
    object->get_transform()->set_localPosition(position);
    return object->AddComponent<T>();
}
}
