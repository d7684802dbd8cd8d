#pragma once

// How close a frame drawn on the Metal device must come to the same frame drawn on the OpenGL ES device: every
// channel of every pixel within one step, but for one pixel of a frame, on an edge of either frame. Both devices
// give a pixel centre on an edge to the same triangle (the Metal device keeps its back buffer's rows bottom up, as
// OpenGL does), compute their shaders in 32-bit floats (the OpenGL ES device raises lowered precisions) and
// resolve where a sprite crosses the terrain alike (the game's near plane keeps the 24-bit depth buffer nearly as
// fine there as the 32-bit float one). What remains: where a point-sampled pixel-art sprite turns (the rider's
// scarf), a pixel centre that falls on a texel corner may take a texel on either side.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Game/Presentation/Tests/CameraRig.h"

namespace Game
{
namespace device_frames
{
// Whether the pixel lies on an edge of the frame: its 3 x 3 neighbourhood spans more than two steps in a colour.
inline bool OnAnEdge(const camera_test::CapturedFrame& frame, int x, int y)
{
    for (int c = 0; c < 3; ++c)
    {
        int low = 255, high = 0;
        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, frame.height - 1); ++yy)
            for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, frame.width - 1); ++xx)
            {
                low = std::min(low, int(frame.At(xx, yy)[c]));
                high = std::max(high, int(frame.At(xx, yy)[c]));
            }
        if (high - low > 2)
            return true;
    }
    return false;
}
}

// The most pixels of a frame that may differ by more than one step, each on an edge.
constexpr int kMostDifferingEdgePixels = 1;

// Empty when the Metal frame is as close to the OpenGL ES frame as above; else the first pixel that is not, or
// the count of differing edge pixels. Over the frames' top rows only, when given; with another count of edge
// pixels allowed, when given.
inline std::string FirstDeviceFrameDifference(const camera_test::CapturedFrame& openGLES,
                                              const camera_test::CapturedFrame& metal, int rows = 0,
                                              int mostDifferingEdgePixels = kMostDifferingEdgePixels)
{
    if (openGLES.width != metal.width || openGLES.height != metal.height)
        return "the frames' sizes differ";
    const int compared = rows > 0 && rows < openGLES.height ? rows : openGLES.height;
    int onEdges = 0;
    for (int y = 0; y < compared; ++y)
        for (int x = 0; x < openGLES.width; ++x)
        {
            int largest = 0;
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(int(openGLES.At(x, y)[c]) - int(metal.At(x, y)[c])));
            if (largest <= 1)
                continue;
            if (!device_frames::OnAnEdge(openGLES, x, y) && !device_frames::OnAnEdge(metal, x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs by " +
                       std::to_string(largest) + " off an edge";
            ++onEdges;
        }
    if (onEdges > mostDifferingEdgePixels)
        return std::to_string(onEdges) + " pixels on edges differ by more than one";
    return "";
}
}
