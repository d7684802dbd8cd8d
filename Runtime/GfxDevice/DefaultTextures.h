#pragma once

// The engine's default texture of each dimension (and an alternative one),
// bound where a program samples a texture that no sheet provides. The
// built-in textures register them; 0 (no texture) until then.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

TextureID GetDefaultTextureId(int dimension, bool alternative = false);
void SetDefaultTextureID(int dimension, bool alternative, TextureID texture);
