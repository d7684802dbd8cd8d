#pragma once

// Writes a texture into a texture property's entry, reporting a texture whose
// dimension the property does not expect.

#include <cstdint>

struct ShaderTextureEntry;
struct BuiltinTextureRecord;

// Sets the entry's texture id, dimension and secondary id, and its secondary
// surface flag to 1 exactly when flag is 1. A texture (id or dimension not 0)
// whose dimension differs from the expected one, unless that is 1 (any), is
// reported as an error and stored all the same.
void TexturePropertyDimensionCheck(ShaderTextureEntry& entry, int32_t textureID, int32_t dimension,
                                   int32_t secondaryID, int32_t flag, const char* propertyName);
// The same for one of the device's built-in texture records (values: dimension,
// expected dimension, secondary id, secondary flag).
void TexturePropertyDimensionCheck(BuiltinTextureRecord& record, int32_t textureID, int32_t dimension,
                                   int32_t secondaryID, int32_t flag, const char* propertyName);
