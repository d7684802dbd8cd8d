// Texture properties of ShaderPropertySheet: the texture entry and its three
// derived vectors ("_ST" scale and offset, "_TexelSize", "_HDR" decode
// values), and every way a texture reaches a sheet.
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Materials/TextureObjectService.h"
#include "Runtime/Shaders/Materials/TexturePropertyDimensionCheck.h"
#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Indexed by slot, so the order must match the values of kTextureScaleOffset, kTextureTexelSize
// and kTextureHDRDecode.
constexpr const char* kDerivedSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};
constexpr float kScaleOffsetSnap = 0.000001f;
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
const Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);
const Vector4f kDefaultHDRDecode(1.0f, 1.0f, 0.0f, 0.0f);

// An id already held in the name is used as it stands. Where it is -1, the id comes from the
// property's name plus the suffix: "_MainTex" with kTextureTexelSize gives the id of
// "_MainTex_TexelSize".
int DerivedID(const TexturePropertyName& name, int slot)
{
    const int known = slot == kTextureScaleOffset ? name.scaleOffsetID
                      : slot == kTextureTexelSize ? name.texelSizeID
                                                  : name.hdrID;
    if (known != -1)
        return known;
    core::string derived(FastPropertyName::GetName(name.id), kMemTempAlloc);
    derived += kDerivedSuffixes[slot];
    return FastPropertyName::GetID(derived.c_str());
}
}

// The offset counts bytes into m_Values, not properties. The reference points into that storage,
// so take it afresh after anything that may add a property and make m_Values grow.
ShaderTextureEntry& ShaderPropertySheet::TextureEntryAt(int offset)
{
    return *reinterpret_cast<ShaderTextureEntry*>(m_Values.data() + offset);
}

const ShaderTextureEntry& ShaderPropertySheet::GetTextureEntry(int offset) const
{
    return *reinterpret_cast<const ShaderTextureEntry*>(m_Values.data() + offset);
}

// Returns the byte offset of the new entry, or -1 when the property cannot be added.
int ShaderPropertySheet::AddTextureProperty(const TexturePropertyName& name,
                                            const ShaderDefaultTexture* defaultTexture)
{
    const int index = AddProperty(name.id, kShaderPropertyTexture, 1);
    if (index < 0)
        return -1;
    const int offset = OffsetAt(index);
    ShaderTextureEntry entry;
    if (defaultTexture != nullptr)
    {
        entry.expectedDimension = defaultTexture->dimension;
        entry.defaultTextureID = FastPropertyName::GetID(defaultTexture->name);
    }
    // The entry goes in before the vectors, because storing a vector records its place in the
    // entry's derivedVectors. Written afterwards, the entry would wipe those links.
    TextureEntryAt(offset) = entry;
    StoreDerivedVector(name, offset, kTextureScaleOffset, kDefaultScaleOffset);
    StoreDerivedVector(name, offset, kTextureTexelSize, kDefaultTexelSize);
    StoreDerivedVector(name, offset, kTextureHDRDecode, GetTextureDecodeValues(0, false));
    return offset;
}

int ShaderPropertySheet::GetOrAddTextureProperty(const TexturePropertyName& name)
{
    const int offset = FindPropertyOffset(name.id);
    return offset >= 0 ? offset : AddTextureProperty(name, nullptr);
}

// Returns a property index, not a byte offset. The entry keeps that index relative to the start of
// the vector range: with the range starting at 5, index 7 is kept as 2, and if the start later
// moves to 6 the same 2 gives 8.
int ShaderPropertySheet::GetOrAddDerivedVector(const TexturePropertyName& name, int offset, int slot)
{
    const int known = TextureEntryAt(offset).derivedVectors[slot];
    if (known != -1)
        return m_RangeStarts[kShaderPropertyVector] + known;
    // A vector the sheet already holds under this id is linked to the entry, not duplicated.
    const int index = GetOrAddProperty(DerivedID(name, slot), kShaderPropertyVector, 1, 0);
    if (index < 0)
        return -1;
    m_Descriptors[index] |= kDerivedFlag;
    // Vectors are only ever appended to their range, so this stays valid.
    TextureEntryAt(offset).derivedVectors[slot] = index - m_RangeStarts[kShaderPropertyVector];
    return index;
}

void ShaderPropertySheet::StoreDerivedVector(const TexturePropertyName& name, int offset, int slot,
                                             const Vector4f& value)
{
    const int index = GetOrAddDerivedVector(name, offset, slot);
    if (index >= 0)
        std::memcpy(ValueAt(index), &value, sizeof(value));
}

// Near-default values are snapped to exact ones, pair by pair. A scale of (1.0000005, 1) becomes
// (1, 1), but (1.0000005, 2) is stored unchanged, since both axes must be within the tolerance.
// The offset is judged the same way against 0, independently of the scale.
void ShaderPropertySheet::StoreScaleOffset(const TexturePropertyName& name, int offset, float scaleX, float scaleY,
                                           float offsetX, float offsetY)
{
    if (std::fabs(scaleX - 1.0f) <= kScaleOffsetSnap && std::fabs(scaleY - 1.0f) <= kScaleOffsetSnap)
        scaleX = scaleY = 1.0f;
    if (std::fabs(offsetX) <= kScaleOffsetSnap && std::fabs(offsetY) <= kScaleOffsetSnap)
        offsetX = offsetY = 0.0f;
    StoreDerivedVector(name, offset, kTextureScaleOffset, Vector4f(scaleX, scaleY, offsetX, offsetY));
}

// Resets what describes the bound texture but keeps the property. The expected dimension, the
// default texture and the scale and offset stay as they were.
void ShaderPropertySheet::StoreNoTexture(const TexturePropertyName& name, int offset)
{
    // This reference is last used before the vectors are stored, since adding one may move
    // m_Values.
    ShaderTextureEntry& entry = TextureEntryAt(offset);
    entry.textureID = 0;
    entry.dimension = 0;
    entry.secondaryID = 0;
    entry.surfaceFlags = 0;
    StoreDerivedVector(name, offset, kTextureTexelSize, kDefaultTexelSize);
    StoreDerivedVector(name, offset, kTextureHDRDecode, kDefaultHDRDecode);
}

// The shared path for texture objects. A texture the service gives no values for is handled like
// null, and in both cases the property is still added, holding no texture.
void ShaderPropertySheet::AssignTextureObject(const TexturePropertyName& name, const Texture* texture,
                                              bool dataSize)
{
    TextureObjectValues values;
    if (texture != nullptr && !ServiceRegistry::Get<TextureObjectService>().Values(*texture, dataSize, values))
        texture = nullptr;
    const int offset = GetOrAddTextureProperty(name);
    if (offset < 0)
        return;
    if (texture == nullptr)
    {
        StoreNoTexture(name, offset);
        return;
    }
    TexturePropertyDimensionCheck(TextureEntryAt(offset), values.textureID, values.dimension, values.secondaryID,
                                  values.hasSecondarySurface ? 1 : 0, FastPropertyName::GetName(name.id));
    // Merged in after the check, which is handed only the secondary-surface flag and knows nothing
    // of multisampling.
    if (values.multisampled)
        TextureEntryAt(offset).surfaceFlags |= kTextureMultisampled;
    StoreDerivedVector(name, offset, kTextureTexelSize,
                       Vector4f(values.texelSizeX, values.texelSizeY, static_cast<float>(values.width),
                                static_cast<float>(values.height)));
    // Decoding from sRGB is asked for only when the active space is linear and the texture's
    // stored colour space is not 0.
    const bool decodeSRGB = GetActiveColorSpace() == kLinearColorSpace && values.storedColorSpace != 0;
    StoreDerivedVector(name, offset, kTextureHDRDecode, GetTextureDecodeValues(values.usageMode, decodeSRGB));
}

void ShaderPropertySheet::AssignTexture(const TexturePropertyName& name, const Texture* texture)
{
    AssignTextureObject(name, texture, false);
}

// The property is looked up again because AssignTextureObject returns nothing; a negative offset
// then means it could not be added. Scale and offset are stored for a null texture too.
void ShaderPropertySheet::AssignTextureWithScaleOffset(const TexturePropertyName& name, const Texture* texture,
                                                       const Vector2f& scale, const Vector2f& offset)
{
    AssignTextureObject(name, texture, false);
    const int entry = FindPropertyOffset(name.id);
    if (entry >= 0)
        StoreScaleOffset(name, entry, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::AssignTextureDataSizeWithScaleOffset(const TexturePropertyName& name,
                                                               const Texture* texture, const Vector2f& scale,
                                                               const Vector2f& offset)
{
    AssignTextureObject(name, texture, true);
    const int entry = FindPropertyOffset(name.id);
    if (entry >= 0)
        StoreScaleOffset(name, entry, scale.x, scale.y, offset.x, offset.y);
}

// The binding brings its own texel size and decode values, so neither TextureObjectService nor the
// active colour space is consulted. A null binding and a texture id of 0 both mean no texture.
void ShaderPropertySheet::AssignTextureBinding(const TexturePropertyName& name, const TextureBinding* binding)
{
    const int offset = GetOrAddTextureProperty(name);
    if (offset < 0)
        return;
    if (binding == nullptr || binding->textureID == 0)
    {
        StoreNoTexture(name, offset);
        return;
    }
    TexturePropertyDimensionCheck(TextureEntryAt(offset), binding->textureID, binding->dimension,
                                  binding->secondaryID, binding->secondaryFlag, FastPropertyName::GetName(name.id));
    StoreDerivedVector(name, offset, kTextureTexelSize, binding->texelSize);
    StoreDerivedVector(name, offset, kTextureHDRDecode, binding->hdrDecode);
}

// The texture is taken as 2D with no secondary id and gets the default decode values. A 256 by 128
// texture passed with texel sizes 1/256 and 1/128 stores (1/256, 1/128, 256, 128).
void ShaderPropertySheet::AssignTextureRaw(const TexturePropertyName& name, int32_t textureID, int width, int height,
                                           float texelX, float texelY)
{
    const int offset = GetOrAddTextureProperty(name);
    if (offset < 0)
        return;
    if (textureID == 0)
    {
        StoreNoTexture(name, offset);
        return;
    }
    TexturePropertyDimensionCheck(TextureEntryAt(offset), textureID, kTexDim2D, 0, 0,
                                  FastPropertyName::GetName(name.id));
    StoreDerivedVector(name, offset, kTextureTexelSize,
                       Vector4f(texelX, texelY, static_cast<float>(width), static_cast<float>(height)));
    StoreDerivedVector(name, offset, kTextureHDRDecode, kDefaultHDRDecode);
}

// Works from a bare property id, without the ids of the derived names, so the derived vectors are
// neither created nor updated here.
void ShaderPropertySheet::SetTexture(int id, int32_t textureID, int32_t dimension, int32_t secondaryID)
{
    int offset = FindPropertyOffset(id);
    if (offset < 0)
    {
        const int index = AddProperty(id, kShaderPropertyTexture, 1);
        if (index < 0)
            return;
        offset = OffsetAt(index);
        TextureEntryAt(offset) = ShaderTextureEntry();
    }
    TexturePropertyDimensionCheck(TextureEntryAt(offset), textureID, dimension, secondaryID, 0,
                                  FastPropertyName::GetName(id));
}

// Replaces every field, the derivedVectors links included, so the links in the given entry must
// count from this sheet's vector range.
void ShaderPropertySheet::SetTextureEntry(const TexturePropertyName& name, const ShaderTextureEntry& entry)
{
    const int offset = GetOrAddTextureProperty(name);
    if (offset >= 0)
        TextureEntryAt(offset) = entry;
}

void ShaderPropertySheet::SetTextureScaleOffset(const TexturePropertyName& name, const Vector2f& scale,
                                                const Vector2f& offset)
{
    const int entry = GetOrAddTextureProperty(name);
    if (entry >= 0)
        StoreScaleOffset(name, entry, scale.x, scale.y, offset.x, offset.y);
}

// Components 0 to 3 are scale x, scale y, offset x and offset y. The whole vector is written back
// through StoreScaleOffset, so snapping applies here too. Setting component 0 to 2 on a default
// entry stores (2, 1, 0, 0).
void ShaderPropertySheet::SetTextureScaleOffsetComponent(const TexturePropertyName& name, int component, float value)
{
    // Checked first, so that a bad component neither adds the property nor indexes outside the
    // vector.
    if (component < 0 || component > 3)
    {
        ErrorString(FormatString("Scale and offset component %d of texture property (%s) does not exist.", component,
                                 FastPropertyName::GetName(name.id)));
        return;
    }
    const int entry = GetOrAddTextureProperty(name);
    if (entry < 0)
        return;
    const int known = TextureEntryAt(entry).derivedVectors[kTextureScaleOffset];
    Vector4f scaleOffset = kDefaultScaleOffset;
    if (known != -1)
        std::memcpy(&scaleOffset, ValueAt(m_RangeStarts[kShaderPropertyVector] + known), sizeof(scaleOffset));
    scaleOffset[component] = value;
    StoreScaleOffset(name, entry, scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
}

// Copies the entry and whichever derived vectors the source has linked. A property missing from
// the source is reported and leaves this sheet unchanged.
void ShaderPropertySheet::CopyTextureProperty(const ShaderPropertySheet& source, const TexturePropertyName& name)
{
    const int sourceOffset = source.FindPropertyOffset(name.id);
    if (sourceOffset < 0)
    {
        ErrorString(FormatString("Texture property (%s) to copy is missing from the source sheet.",
                                 FastPropertyName::GetName(name.id)));
        return;
    }
    const ShaderTextureEntry sourceEntry = source.GetTextureEntry(sourceOffset);
    int offset = FindPropertyOffset(name.id);
    if (offset < 0)
    {
        // AddProperty is called directly, since AddTextureProperty would also create default
        // vectors that the source may not have.
        const int index = AddProperty(name.id, kShaderPropertyTexture, 1);
        if (index < 0)
            return;
        offset = OffsetAt(index);
    }
    ShaderTextureEntry entry = sourceEntry;
    // The source's links count from its own vector range, so they cannot be used in this sheet.
    entry.derivedVectors[0] = entry.derivedVectors[1] = entry.derivedVectors[2] = -1;
    TextureEntryAt(offset) = entry;
    for (int slot = 0; slot < 3; ++slot)
    {
        if (sourceEntry.derivedVectors[slot] == -1)
            continue;
        const int sourceIndex = source.m_RangeStarts[kShaderPropertyVector] + sourceEntry.derivedVectors[slot];
        const int index = GetOrAddProperty(source.m_Names[sourceIndex], kShaderPropertyVector, 1, 0);
        if (index < 0)
            continue;
        // The stored bytes, so that a colour stays in the space it was stored in.
        std::memcpy(ValueAt(index), source.ValueAt(sourceIndex), sizeof(Vector4f));
        m_Descriptors[index] |= source.m_Descriptors[sourceIndex] & (kColorFlag | kDerivedFlag);
    }
}

// Several properties may hold the same texture, so the whole texture range is scanned, up to where
// the next type's range starts. Only the id is zeroed; the other fields and the derived vectors
// stay.
void ShaderPropertySheet::ClearTextureID(int32_t textureID)
{
    if (m_Names.empty())
        return;
    for (int i = m_RangeStarts[kShaderPropertyTexture]; i < m_RangeStarts[kShaderPropertyTexture + 1]; ++i)
    {
        ShaderTextureEntry& entry = TextureEntryAt(OffsetAt(i));
        if (entry.textureID == textureID)
            entry.textureID = 0;
    }
}
