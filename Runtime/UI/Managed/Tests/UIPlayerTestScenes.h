#pragma once

// Helpers of the UI library's player tests: script components of the
// library, rect transforms placed from a parent's corner, the plain
// transforms of a level turned into rect transforms, and input scripts
// written from frame offsets.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace ui_test_scenes
{
// A script component of the UI library: "Text", "EventSystems.EventSystem" (namespace FenraEngine.UI unless given).
inline std::string Ui(const std::string& name, const std::string& fields = "")
{
    const bool qualified = name.find('.') != std::string::npos;
    return SceneDocument::Script("FenraEngine.UI.dll:FenraEngine." + (qualified ? name : "UI." + name), fields);
}

inline std::string Vector2Json(float x, float y)
{
    return R"({"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}";
}

// x..x+width, y..y+height from the parent's lower-left corner.
inline std::string LowerLeftRect(int64_t father, float x, float y, float width, float height)
{
    return "{\"m_AnchorMin\": " + Vector2Json(0, 0) + ", \"m_AnchorMax\": " + Vector2Json(0, 0) +
           ", \"m_Pivot\": " + Vector2Json(0, 0) + ", \"m_AnchoredPosition\": " + Vector2Json(x, y) +
           ", \"m_SizeDelta\": " + Vector2Json(width, height) + ", \"m_Father\": " + SceneDocument::Reference(father) + "}";
}

// x, y from the parent's top-left corner, growing right and down (as touches do).
inline std::string TopLeftRect(int64_t father, float x, float y, float width, float height)
{
    return "{\"m_AnchorMin\": " + Vector2Json(0, 1) + ", \"m_AnchorMax\": " + Vector2Json(0, 1) +
           ", \"m_Pivot\": " + Vector2Json(0, 1) + ", \"m_AnchoredPosition\": " + Vector2Json(x, -y) +
           ", \"m_SizeDelta\": " + Vector2Json(width, height) + ", \"m_Father\": " + SceneDocument::Reference(father) + "}";
}

// The level with the listed transforms written as rect transforms.
inline std::string WithRectTransforms(std::string level, const std::vector<int64_t>& transforms)
{
    for (int64_t id : transforms)
    {
        const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
        level.replace(level.find(plain), plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
    }
    return level;
}

// Events at frames counted from firstFrame.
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

// No error or exception was logged.
inline void ExpectNoErrors(LogCapture& log)
{
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
