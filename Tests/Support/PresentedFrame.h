#pragma once

// The last frame a played scene presents during a run of frames, captured as
// the player's "-capture-frames" does and read back as RGBA bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

// At counts rows from the bottom, as the device's pixel projection does. Empty when no frame was written.
struct PresentedFrame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; }
};

inline PresentedFrame RunFramesCapturingTheLast(GameTestScene& game, int count, InputScript& script)
{
    TemporaryFolder folder;
    StartFrameCapture(folder.Path());
    game.RunFrames(count, script);
    StopFrameCapture();
    PresentedFrame frame;
    for (int written = count; written > 0 && frame.rgba.empty(); --written)
    {
        const std::string number = std::to_string(written);
        const std::string padding(number.size() < 4 ? 4 - number.size() : 0, '0');
        ReadPNGFile(folder.Path() + "/frame-" + padding + number + ".png", frame.rgba, frame.width, frame.height);
    }
    return frame;
}

inline PresentedFrame RunFramesCapturingTheLast(GameTestScene& game, int count)
{
    InputScript none;
    return RunFramesCapturingTheLast(game, count, none);
}
