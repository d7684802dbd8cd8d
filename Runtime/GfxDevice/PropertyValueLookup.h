#pragma once

// Where a pass finds the value of a shader property at draw time: the
// device's built-in values for built-in ids, else the local (material)
// sheet, then the context sheet, else a default. The results point into the
// sheets or the device's value block; nothing is copied. Also the choice of
// the texture a program's texture parameter binds.

#include <cstdint>

#include "Runtime/GfxDevice/GpuProgramParamTable.h"

class ShaderPropertySheet;

enum PropertyValueSource : int32_t
{
    kPropertyFromLocalSheet = 0,
    kPropertyFromContextSheet = 1,
    kPropertyFromBuiltins = 2,
    kPropertyNoName = 3,
    kPropertyDefault = 4,
};

struct PropertyValueRef
{
    // Floats (4 bytes each), vectors (16), matrices (64) or a texture entry.
    const void* value;
    // The property's index in its sheet or built-in table; -1 when none.
    int32_t index;
    // Elements of an array; 1 otherwise.
    int32_t count;
    int32_t source;

    float AsFloat() const { return *static_cast<const float*>(value); }
};

PropertyValueRef FindFloatValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id);
PropertyValueRef FindVectorValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id);
PropertyValueRef FindMatrixValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id);
// Only the sheets; an entry without a texture does not count. Points at a ShaderTextureEntry.
PropertyValueRef FindTextureValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id);
// A buffer handle (int32) from the sheets.
PropertyValueRef FindBufferValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id);

// A texture as a binding takes it.
struct TextureBindingValue
{
    TextureID texture;
    int32_t dimension;
    int32_t multisampled;
    // PropertyValueSource; kPropertyDefault for the engine's default texture.
    int32_t source;
    // The property's index in its sheet or built-in table; -1 for the default.
    int32_t index;
};

// The texture for a parameter wanting the dimension (1: any): a built-in's
// when it matches, else the local then the context sheet's (or the built-in
// default texture the property declares, when that matches), else the
// engine's default texture for the dimension (the alternative one when asked).
TextureBindingValue FindTextureBinding(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id,
                                       int wantedDimension, bool alternativeDefault);
// The binding of a texture to a sampler; a multisampled texture on a sampler
// that is not (or the reverse) is reported and the default texture is bound.
void PrepareTextureBinding(const TextureBindingValue& texture, int bindingIndex, int samplerIndex,
                           bool samplerMultisampled, GpuProgramTextureRecord& out);
