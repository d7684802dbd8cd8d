#pragma once

// The texture ids one lightmap is drawn with: a baked lightmap's colour,
// directional and shadow-mask textures, or a realtime lightmap's irradiance,
// directionality and third texture. A missing texture is the built-in black
// texture's id; an entry past a table's end reads as all zeros.

#include <cstdint>

struct LightmapTextureIDs
{
    int32_t colorTexture = 0;
    int32_t directionalTexture = 0;
    int32_t shadowMaskTexture = 0;
};
