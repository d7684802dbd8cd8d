#pragma once

// The pixels that the default scene's own numbers give in a frame of a given
// size, read from its content sources: the camera (position, orthographic
// size, background), the quad's transform and material (colour, texture) and
// the sprite's transform, rectangle, pixels per unit, pivot, tint and texture.

#include <cstdint>
#include <string>
#include <vector>

struct ScenePixelProbe
{
    std::string what;
    int x = 0, y = 0;  // top-down, as the captured frames
    uint8_t rgba[4] = {};
};

struct DefaultScenePixels
{
    // The background at a corner and the quad's texel times its colour at its centre.
    std::vector<ScenePixelProbe> background;
    // The sprite's texel times its tint where it lies alone, and the quad's
    // colour where the sprite lies behind the quad.
    std::vector<ScenePixelProbe> sprite;
};

// False with the reason when the sources lack what the probes need.
bool ComputeDefaultScenePixels(const std::string& contentFolder, int width, int height, DefaultScenePixels& pixels,
                               std::string& error);
