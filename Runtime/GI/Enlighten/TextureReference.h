#pragma once

// How passes bind a texture (a light's cookie, the default spot cookie and
// attenuation textures): 48 bytes filled from the texture, or empty.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class Texture;

struct TextureReference
{
    TextureID textureID = 0;
    // An empty reference binds as a 2D texture of id 0.
    int32_t dimension = kTexDim2D;
    // Two further answers of the texture; no texture of this system gives any, so they stay 0.
    int32_t properties[2] = {};
    Vector2f texelSize{0.0f, 0.0f};
    int32_t width = 0;
    int32_t height = 0;
    Vector4f decodeValues{0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(TextureReference) == 48);

// With a texture: its id (its own, unmodified one when useDirectID is set),
// dimension, texel size, size (device size when useDirectID is set, else the
// data size) and HDR decode values (the colour-space setting counts in linear
// projects only). Without one only the id, 0, is written.
void FillTextureReference(TextureReference& record, const Texture* texture, bool useDirectID);
