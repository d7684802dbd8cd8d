/*
 * Resolves a property id to a pointer and a source tag, or to a texture that can be bound. Ids
 * carrying a built-in tag go to the device's value block; other ids are tried in the local sheet,
 * then in the context sheet, and a static default closes each search, so callers get a usable
 * pointer in every case. The texture binding path adds a dimension check and the default texture a
 * property declares, and its result is what PrepareTextureBinding turns into a program's texture
 * record. The pointers refer to storage owned elsewhere, so they are good for as long as that
 * sheet or device block stays in place.
 */
#include "Runtime/GfxDevice/PropertyValueLookup.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
// Sixteen floats, enough for one float, one vector or a buffer handle.
constexpr float kZeros[16] = {};
// Read through EntryOf as a ShaderTextureEntry, so its layout has to follow that type.
constexpr int32_t kNoTexture[9] = {0, 0, 1, 0, 0, -1, -1, -1, -1};

bool IsBuiltinID(int id)
{
    // -1 has all bits set and would pass the tag test, so it is excluded first; it stands for a
    // property without a name.
    return id != -1 && (static_cast<uint32_t>(id) & kBuiltinTagMask) != 0;
}

const void* DefaultValue(ShaderPropertyKind kind)
{
    switch (kind)
    {
        case kShaderPropertyMatrix: return Matrix4x4f::identity.m_Data;
        case kShaderPropertyTexture: return kNoTexture;
        default: return kZeros;
    }
}

PropertyValueRef Default(ShaderPropertyKind kind, int source)
{
    // The count is 1 even when the shader declares an array, so a caller must not read more
    // elements than the count says.
    return {DefaultValue(kind), -1, 1, source};
}

bool FindInSheet(const ShaderPropertySheet* sheet, int id, ShaderPropertyKind kind, int source,
                 PropertyValueRef& found)
{
    if (sheet == nullptr)
        return false;
    // A negative index means the sheet lacks the property; found is then left as it was, which
    // lets FindValue try the next sheet with the same variable.
    const int index = sheet->FindPropertyIndex(id, kind);
    if (index < 0)
        return false;
    // The descriptor packs both the byte offset of the value and its element count.
    const uint32_t descriptor = sheet->GetDescriptor(index);
    found = {sheet->GetValueBytes() + ShaderPropertySheet::OffsetOf(descriptor), index,
             ShaderPropertySheet::CountOf(descriptor), source};
    return true;
}

// The device's value the id's table names, whatever kind was asked for.
PropertyValueRef FindBuiltin(int id, ShaderPropertyKind kind)
{
    // The built-in values live in the device, so before it exists a built-in id gets the default
    // of the requested kind.
    if (!IsGfxDeviceCreated())
        return Default(kind, kPropertyDefault);
    const BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    const uint32_t tag = static_cast<uint32_t>(id) & kBuiltinTagMask;
    // Clearing the tag bits leaves the position in the table that the tag selects.
    const int index = id & ~static_cast<int>(kBuiltinTagMask);
    // An array size of 0 or less marks a single value here and is reported as one element.
    auto atLeastOne = [](int count) { return count > 0 ? count : 1; };
    if (tag == kBuiltinVectorTag && index < kBuiltinVectorCount)
        return {&builtins.vectors[index], index, atLeastOne(GetBuiltinVectorArraySize(index)), kPropertyFromBuiltins};
    if (tag == kBuiltinMatrixTag && index < kBuiltinMatrixCount)
        return {&builtins.matrices[index], index, atLeastOne(GetBuiltinMatrixArraySize(index)), kPropertyFromBuiltins};
    if (tag == kBuiltinTextureTag && index < kBuiltinTextureCount)
        return {&builtins.textures[index], index, 1, kPropertyFromBuiltins};
    // Reached for a tag that matches no table or an index past the end of its table.
    return Default(kind, kPropertyDefault);
}

PropertyValueRef FindValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id,
                           ShaderPropertyKind kind)
{
    if (id == -1)
        return Default(kind, kPropertyNoName);
    if (IsBuiltinID(id))
        return FindBuiltin(id, kind);
    PropertyValueRef found;
    // The short circuit gives the local sheet priority; the context sheet is searched when the
    // local one lacks the property.
    if (FindInSheet(local, id, kind, kPropertyFromLocalSheet, found) ||
        FindInSheet(context, id, kind, kPropertyFromContextSheet, found))
        return found;
    return Default(kind, kPropertyDefault);
}

const ShaderTextureEntry& EntryOf(const PropertyValueRef& found)
{
    return *static_cast<const ShaderTextureEntry*>(found.value);
}

bool Matches(int dimension, int wanted)
{
    return wanted == kTexDimAny || dimension == wanted;
}

// The device's built-in texture of a flagged id, when it has one of the wanted dimension.
bool FindBuiltinTexture(int id, int wanted, TextureBindingValue& out)
{
    // Each failure returns before out is written, so the caller can go on to its next candidate.
    if (!IsGfxDeviceCreated() || (static_cast<uint32_t>(id) & kBuiltinTagMask) != kBuiltinTextureTag)
        return false;
    const int index = id & ~static_cast<int>(kBuiltinTagMask);
    if (index >= kBuiltinTextureCount)
        return false;
    const BuiltinTextureRecord& record = GetGfxDevice().GetBuiltinParamValues().textures[index];
    const int dimension = record.values[0];
    // A record without a texture, or with one of another dimension, counts as not found.
    if (record.textureID == 0 || !Matches(dimension, wanted))
        return false;
    out = {record.textureID, dimension, 0, kPropertyFromBuiltins, index};
    return true;
}

// The sheet's entry, or the built-in default texture its property declares.
bool FindSheetTexture(const ShaderPropertySheet* sheet, int id, int wanted, int source, TextureBindingValue& out)
{
    PropertyValueRef found;
    if (!FindInSheet(sheet, id, kShaderPropertyTexture, source, found))
        return false;
    const ShaderTextureEntry& entry = EntryOf(found);
    // An entry has to hold a texture of the wanted dimension. A 2D texture on a parameter wanting
    // a cube falls through to the declared default below.
    if (entry.textureID != 0 && Matches(entry.dimension, wanted))
    {
        const int32_t multisampled = (entry.surfaceFlags & kTextureMultisampled) != 0 ? 1 : 0;
        out = {entry.textureID, entry.dimension, multisampled, source, found.index};
        return true;
    }
    // This runs per sheet, so a matching default declared in the local sheet wins over a real
    // texture in the context sheet. The result then carries the built-in source and index, not the
    // sheet's.
    return entry.defaultTextureID != -1 && FindBuiltinTexture(entry.defaultTextureID, wanted, out);
}
}  // namespace

PropertyValueRef FindFloatValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id)
{
    return FindValue(local, context, id, kShaderPropertyFloat);
}

PropertyValueRef FindVectorValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id)
{
    return FindValue(local, context, id, kShaderPropertyVector);
}

PropertyValueRef FindMatrixValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id)
{
    return FindValue(local, context, id, kShaderPropertyMatrix);
}

PropertyValueRef FindBufferValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id)
{
    // The device block has no buffer table. Without this test FindValue would return a pointer to
    // a vector, matrix or texture record, and the caller would read its first bytes as a buffer
    // handle.
    if (IsBuiltinID(id))
        return Default(kShaderPropertyBuffer, kPropertyDefault);
    return FindValue(local, context, id, kShaderPropertyBuffer);
}

PropertyValueRef FindTextureValue(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id)
{
    if (id == -1)
        return Default(kShaderPropertyTexture, kPropertyNoName);
    PropertyValueRef found;
    // An entry whose texture is 0 does not hide the context sheet's: local 0 and context 7 gives
    // 7. Dimensions are not compared here, unlike in FindTextureBinding.
    if (FindInSheet(local, id, kShaderPropertyTexture, kPropertyFromLocalSheet, found) && EntryOf(found).textureID != 0)
        return found;
    if (FindInSheet(context, id, kShaderPropertyTexture, kPropertyFromContextSheet, found) &&
        EntryOf(found).textureID != 0)
        return found;
    return Default(kShaderPropertyTexture, kPropertyDefault);
}

TextureBindingValue FindTextureBinding(const ShaderPropertySheet* local, const ShaderPropertySheet* context, int id,
                                       int wantedDimension, bool alternativeDefault)
{
    TextureBindingValue found;
    // A built-in id is not looked up in the sheets; when the device has no matching texture it
    // goes straight to the default at the end.
    if (IsBuiltinID(id))
    {
        if (FindBuiltinTexture(id, wantedDimension, found))
            return found;
    }
    else if (id != -1 && (FindSheetTexture(local, id, wantedDimension, kPropertyFromLocalSheet, found) ||
                          FindSheetTexture(context, id, wantedDimension, kPropertyFromContextSheet, found)))
    {
        return found;
    }
    return {GetDefaultTextureId(wantedDimension, alternativeDefault), wantedDimension, 0, kPropertyDefault, -1};
}

void PrepareTextureBinding(const TextureBindingValue& texture, int bindingIndex, int samplerIndex,
                           bool samplerMultisampled, GpuProgramTextureRecord& out)
{
    out.unit = bindingIndex;
    out.samplerIndex = samplerIndex;
    const bool textureMultisampled = texture.multisampled != 0;
    // Both directions of mismatch end here: the error is logged and the default texture for the
    // same dimension takes the place of the given one, so the record is still completely filled.
    if (textureMultisampled != samplerMultisampled)
    {
        ErrorString(textureMultisampled
                        ? "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to "
                          "avoid undefined behavior. Please use Texture2DMS in the shader."
                        : "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to "
                          "avoid undefined behavior. Please enable the bindMS flag on the texture.");
        out.multisampled = texture.multisampled;
        out.texture = GetDefaultTextureId(texture.dimension);
        return;
    }
    out.multisampled = samplerMultisampled ? 1 : 0;
    // A texture id of 0 is replaced by the default for its dimension.
    out.texture = texture.texture != 0 ? texture.texture : GetDefaultTextureId(texture.dimension);
}
