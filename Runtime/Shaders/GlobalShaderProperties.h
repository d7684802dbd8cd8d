#pragma once

// The global shader property sheet: values every shader sees unless its
// material sets its own. So far it holds texture properties.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Sets (or replaces) the global texture property with this name id.
void SetGlobalShaderTexture(int nameID, TextureID texture, int dimension);
// The texture and its dimension of a global texture property; false when none is set.
bool GetGlobalShaderTexture(int nameID, TextureID* texture, int* dimension);
