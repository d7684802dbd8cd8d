#pragma once

// The small textures the engine makes in memory when rendering starts: plain
// colours, the neutral normal map, a default texture per dimension, lighting
// lookups, the halo, the random-rotation pattern and the dither masks. They
// are bound to the device's built-in texture names, serve as the defaults of
// texture properties without a texture, and are handed out through the
// getters below. Main thread, at graphics start-up and clean-up.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class Texture;
class Texture2D;
class Cubemap;
struct ShaderTextureEntry;

// Creates every texture and fills the default and global binding tables;
// later calls do nothing until CleanupBuiltinTextures. Nothing without a device.
void InitializeBuiltinTextures();
// Forgets the textures (they stay ordinary objects) and empties the tables.
void CleanupBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
// 0 while the texture does not exist.
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// The default texture of a dimension (0-6), or null.
Texture* GetDefaultTexture(int dimension);
// The default binding record of a dimension (0-6; others give dimension 0),
// or the extra 2D record when useExtra.
const ShaderTextureEntry& GetDefaultTexEnv(int dimension, bool useExtra);

// Fills one pixel at (x, y) of a width x height texture.
using BuiltinPixelFill8 = void (*)(Texture2D& texture, uint8_t* pixel, int x, int y, int width, int height);
using BuiltinPixelFill16 = void (*)(Texture2D& texture, uint16_t* pixel, int x, int y, int width, int height);

// A texture made in memory (hide flags 125, anisotropy 0), filled pixel by
// pixel row by row, then uploaded (mips regenerated first with mipChain).
// Null when the texture cannot be initialised (logged).
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFill8 fillPixel, bool sRGB, bool mipChain);
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFill16 fillPixel, bool sRGB, bool mipChain);
