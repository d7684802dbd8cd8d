#pragma once

// The value of a texture property in a shader property sheet: nine int32.

#include <cstdint>

struct ShaderTextureEntry
{
    // The assigned texture's id; 0 for none.
    int32_t textureID = 0;
    // The assigned texture's dimension (TextureDimension.h).
    int32_t dimension = 0;
    // The dimension the property expects; 1 (any) accepts every texture.
    int32_t expectedDimension = 1;
    // The secondary id the texture supplies, 0 when none.
    int32_t secondaryID = 0;
    // ShaderTextureSurfaceFlags of the texture.
    int32_t surfaceFlags = 0;
    // Property id of the default texture's name (built-in names carry their flags); -1 for none.
    int32_t defaultTextureID = -1;
    // Indices of the "_ST", "_TexelSize" and "_HDR" vectors counted from the
    // first vector; -1 until added.
    int32_t derivedVectors[3] = {-1, -1, -1};
};
static_assert(sizeof(ShaderTextureEntry) == 36);

// Bits of a texture entry's surface flags.
enum ShaderTextureSurfaceFlags : int32_t
{
    // The texture reports a secondary surface.
    kTextureHasSecondarySurface = 1,
    // The texture binds its multisampled surface, for multisampled samplers.
    kTextureMultisampled = 2,
};

enum ShaderTextureDerivedVector
{
    kTextureScaleOffset = 0,
    kTextureTexelSize = 1,
    kTextureHDRDecode = 2,
};
