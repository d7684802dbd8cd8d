#pragma once

// Shared by the immediate-mode GUI's player tests: a scene of a camera
// clearing to blue and GUI probes, input scripts, a log free of errors and
// a frame's pixel at a GUI point.

#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace imgui_test_support
{
// The probes are script classes of the test assembly ("<assembly>.dll").
inline std::string ProbeScene(const std::string& assembly, const char* probe, const char* secondProbe = nullptr)
{
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Probe", {SceneDocument::Script(assembly + ".dll:" + probe)});
    if (secondProbe != nullptr)
        scene.AddGameObject("Second Probe", {SceneDocument::Script(assembly + ".dll:" + secondProbe)});
    return scene.Text();
}

inline InputScript Script(const std::string& text)
{
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

// A touch pressed in one frame and released in the next at a GUI point.
inline InputScript ClickScript(int frame, float x, float y)
{
    const std::string point = std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    return Script(std::to_string(frame) + " touch began 0 " + point + "\n" + std::to_string(frame + 1) +
                  " touch ended 0 " + point + "\n");
}

inline void ExpectNoErrors(const LogCapture& log)
{
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

// A pixel's colour within 3 of the expected one on each channel.
inline void ExpectColour(const uint8_t* pixel, int r, int g, int b)
{
    EXPECT_NEAR(pixel[0], r, 3);
    EXPECT_NEAR(pixel[1], g, 3);
    EXPECT_NEAR(pixel[2], b, 3);
}

// The frame's pixel at a GUI point (y down from the top).
inline const uint8_t* PixelAt(const PresentedFrame& frame, int x, int y)
{
    return frame.At(x, frame.height - 1 - y);
}
}
