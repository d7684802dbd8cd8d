#pragma once

// Scenes of UI widgets for the player tests: a camera clearing to blue, an
// overlay canvas (with the graphic raycaster when asked), rects placed from
// the canvas's top-left corner, sprites of the white content texture, and
// the colour and log checks the widget tests share.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Export/Core/Color.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace widget_test
{
inline std::string Vec2(float x, float y)
{
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
}

// x, y from the parent's top-left corner (as touches count), width x height.
inline std::string TopLeftRect(int64_t father, float x, float y, float width, float height)
{
    return "{\"m_AnchorMin\": " + Vec2(0, 1) + ", \"m_AnchorMax\": " + Vec2(0, 1) + ", \"m_Pivot\": " + Vec2(0, 1) +
           ", \"m_AnchoredPosition\": " + Vec2(x, -y) + ", \"m_SizeDelta\": " + Vec2(width, height) +
           ", \"m_Father\": " + SceneDocument::Reference(father) + "}";
}

// Every transform of the level a rect transform.
inline std::string WithRectTransforms(std::string level)
{
    const std::string plain = "\"class\": \"Transform\"";
    for (size_t at = level.find(plain); at != std::string::npos; at = level.find(plain, at))
        level.replace(at, plain.size(), "\"class\": \"RectTransform\"");
    return level;
}

// A script component of the UI library: "Image", "EventSystems.EventSystem", ...
inline std::string UI(const std::string& name, const std::string& fields = "")
{
    return SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI." + name, fields);
}

inline std::string CanvasRenderer()
{
    return R"({"class": "CanvasRenderer"})";
}

// The camera clearing to blue and an overlay canvas; with a graphic raycaster and an event system when interactive.
inline SceneDocument::Placed AddCanvas(SceneDocument& scene, bool interactive)
{
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1}, "orthographic": true, "orthographic size": 5,
        "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    std::vector<std::string> components = {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})"};
    if (interactive)
        components.push_back(UI("GraphicRaycaster"));
    const auto canvas = scene.AddGameObject("Canvas", components);
    if (interactive)
        scene.AddGameObject("EventSystem", {SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.EventSystems.EventSystem"),
                                            SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.EventSystems.StandaloneInputModule",
                                                                  R"("m_ForceModuleActive": 1)")});
    return canvas;
}

struct SpriteSheet
{
    int64_t texture;
    // 4 x 4 texels; "wrap": 0 repeats, 1 clamps.
    static SpriteSheet Add(SceneDocument& scene, int wrap = 1)
    {
        return {scene.AddObject(R"({"class": "Texture2D", "png": "Textures/UI/White.png", "fields": {"m_Name": "White",
            "m_TextureSettings": {"m_FilterMode": 0, "m_WrapU": )" + std::to_string(wrap) + R"(, "m_WrapV": )" +
                                std::to_string(wrap) + "}}}")};
    }
    // A sprite of width x height texels from the corner, with its border (left, bottom, right, top) and pixels per unit.
    int64_t Sprite(SceneDocument& scene, const char* name, int width, int height, int pixelsPerUnit = 100,
                   const std::string& border = R"({"x": 0, "y": 0, "z": 0, "w": 0})") const
    {
        const std::string size = R"("width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height);
        return scene.AddObject(R"({"class": "Sprite", "generate": "rectangle", "fields": {"m_Name": ")" + std::string(name) +
                               R"(", "m_Rect": {"x": 0, "y": 0, )" + size + R"(}, "m_Pivot": {"x": 0.5, "y": 0.5},
            "m_Border": )" + border + R"(, "m_PixelsToUnits": )" + std::to_string(pixelsPerUnit) +
                               R"(, "m_RD": {"texture": )" + SceneDocument::Reference(texture) +
                               R"(, "textureRect": {"x": 0, "y": 0, )" + size + "}}}}");
    }
};

inline std::string ColorJson(float r, float g, float b, float a = 1.0f)
{
    return "{\"r\": " + std::to_string(r) + ", \"g\": " + std::to_string(g) + ", \"b\": " + std::to_string(b) +
           ", \"a\": " + std::to_string(a) + "}";
}

// The pixel at (x, y) from the frame's top-left corner.
inline void ExpectPixel(const PresentedFrame& frame, int x, int y, const FenraEngine::Color& colour, const std::string& what)
{
    ASSERT_FALSE(frame.rgba.empty());
    const uint8_t* pixel = frame.At(x, frame.height - 1 - y);
    EXPECT_NEAR(pixel[0], colour.r * 255, 3) << what << " at " << x << ", " << y;
    EXPECT_NEAR(pixel[1], colour.g * 255, 3) << what << " at " << x << ", " << y;
    EXPECT_NEAR(pixel[2], colour.b * 255, 3) << what << " at " << x << ", " << y;
}

inline InputScript At(int firstFrame, const std::vector<std::pair<int, std::string>>& events)
{
    std::string text;
    for (const auto& [offset, event] : events)
        text += std::to_string(firstFrame + offset) + " " + event + "\n";
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

// Every frame a run of frames presents, in order (empty where none was written: with a
// threaded device the last frame or two may still be on their way).
inline std::vector<PresentedFrame> RunFramesCapturingEach(GameTestScene& game, int count, InputScript& script)
{
    TemporaryFolder folder;
    StartFrameCapture(folder.Path());
    game.RunFrames(count, script);
    StopFrameCapture();
    std::vector<PresentedFrame> frames(static_cast<size_t>(count));
    for (int written = 1; written <= count; ++written)
    {
        const std::string number = std::to_string(written);
        const std::string padding(number.size() < 4 ? 4 - number.size() : 0, '0');
        PresentedFrame& frame = frames[size_t(written - 1)];
        ReadPNGFile(folder.Path() + "/frame-" + padding + number + ".png", frame.rgba, frame.width, frame.height);
    }
    return frames;
}

inline void ExpectNoErrors(const LogCapture& log)
{
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

inline const FenraEngine::Color kRed{1, 0, 0, 1};
inline const FenraEngine::Color kGreen{0, 1, 0, 1};
inline const FenraEngine::Color kBlue{0, 0, 1, 1};
inline const FenraEngine::Color kWhite{1, 1, 1, 1};
inline const FenraEngine::Color kBlack{0, 0, 0, 1};
}
