// The fills of per-instance constant buffers; they run on job threads.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/InstancingUtilities.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kMaxComponents = 32;

// What a fill does with an entry.
enum class EntryAction
{
    kOrdinary,
    kBuiltin,
    kUnhandled,
    kUnsupported,
};

bool IsFloatCount(int components)
{
    switch (components)
    {
        case 1: case 2: case 3: case 4: case 6: case 8: case 12: case 16: case 32: return true;
        default: return false;
    }
}

bool BuiltinAccepts(int type, int builtin, int components)
{
    switch (builtin)
    {
        case kInstancingLODFade: return type == kInstanceElementFloat && components == 1;
        case kInstancingSpriteFlip: return components == 2;
        case kInstancingSpriteColor: return components == 4;
        case kInstancingColorFlip: return components == 6;
        case kInstancingObjectToWorld:
        case kInstancingWorldToObject: return type == kInstanceElementFloat && components == 16;
        case kInstancingWorldAndInverse: return type == kInstanceElementFloat && components == 32;
        default: return false;
    }
}

EntryAction ClassifyEntry(const InstancePropertyEntry& entry)
{
    const int type = entry.ElementType();
    const int components = entry.components;
    const bool counted = type == kInstanceElementInt ? (components >= 1 && components <= 4) : IsFloatCount(components);
    if (!counted)
        return EntryAction::kUnsupported;
    if (entry.Builtin() != kInstancingNotBuiltin)
        return BuiltinAccepts(type, entry.Builtin(), components) ? EntryAction::kBuiltin : EntryAction::kUnhandled;
    return components == 32 ? EntryAction::kUnhandled : EntryAction::kOrdinary;
}

bool ReportIfNotFillable(const InstancePropertyEntry& entry, EntryAction action)
{
    if (action == EntryAction::kUnsupported)
        WarningString(FormatString("Instancing: Ignore property '%s' because the data type is not supported. Values are undefined.",
                                   FastPropertyName::GetName(entry.nameId)));
    else if (action == EntryAction::kUnhandled)
        WarningString(FormatString("Instancing: Unhandled property '%s'. Values are undefined.", FastPropertyName::GetName(entry.nameId)));
    return action == EntryAction::kUnsupported || action == EntryAction::kUnhandled;
}

void WriteElements(uint8_t* destination, int type, const float* values, int components)
{
    if (type == kInstanceElementFloat)
    {
        std::memcpy(destination, values, size_t(components) * sizeof(float));
        return;
    }
    for (int c = 0; c < components; ++c)
    {
        if (type == kInstanceElementHalf)
        {
            const uint16_t half = FloatToInstanceHalf(values[c]);
            std::memcpy(destination + c * 2, &half, 2);
        }
        else
        {
            const int32_t integer = static_cast<int32_t>(values[c]);
            std::memcpy(destination + c * 4, &integer, 4);
        }
    }
}

ShaderPropertyKind SheetKindOf(const InstancePropertyEntry& entry)
{
    return static_cast<ShaderPropertyKind>(entry.Kind());
}

int FloatsOfKind(ShaderPropertyKind kind)
{
    return kind == kShaderPropertyFloat ? 1 : (kind == kShaderPropertyVector ? 4 : 16);
}

// Copies element `element` of a sheet value into `out` (zero-padded to components).
void ReadSheetValue(const ShaderPropertySheet& sheet, int index, int element, ShaderPropertyKind kind, float* out, int components)
{
    const int floats = FloatsOfKind(kind);
    const uint8_t* source = sheet.GetValueBytes() + ShaderPropertySheet::OffsetOf(sheet.GetDescriptor(index)) + element * floats * 4;
    std::fill(out, out + components, 0.0f);
    std::memcpy(out, source, std::min(floats, components) * sizeof(float));
}

void ReadDefault(const ShaderPropertySheet* defaultSheet, int nameId, ShaderPropertyKind kind, float* out, int components)
{
    const int index = defaultSheet != nullptr ? defaultSheet->FindPropertyIndex(nameId, kind) : -1;
    if (index >= 0)
        ReadSheetValue(*defaultSheet, index, 0, kind, out, components);
    else
        std::fill(out, out + components, 0.0f);
}

float LODFadeValue(float fade)
{
    return fade > 0.0f ? std::min(std::floor(16.0f * fade), 15.0f) / 16.0f : -fade;
}

void SpriteValues(const RenderNode& node, int builtin, float* out)
{
    const InstancedSpriteData* sprite = static_cast<const InstancedSpriteData*>(node.typeData);
    float color[4] = {};
    float flip[2] = {1.0f, 1.0f};
    if (sprite != nullptr)
    {
        std::memcpy(color, sprite->color, sizeof(color));
        flip[0] = 1.0f - 2.0f * sprite->flipX;
        flip[1] = 1.0f - 2.0f * sprite->flipY;
    }
    if (builtin == kInstancingSpriteFlip)
        std::memcpy(out, flip, sizeof(flip));
    else if (builtin == kInstancingSpriteColor)
        std::memcpy(out, color, sizeof(color));
    else
    {
        std::memcpy(out, color, sizeof(color));
        std::memcpy(out + 4, flip, sizeof(flip));
    }
}

// out may be unaligned buffer memory.
void MatrixValues(const Matrix4x4f& world, int builtin, void* out)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    if (builtin != kInstancingWorldToObject)
        std::memcpy(bytes, world.m_Data, sizeof(world.m_Data));
    if (builtin == kInstancingObjectToWorld)
        return;
    Matrix4x4f inverse;
    InvertAffineMatrix4x4(world, inverse);
    std::memcpy(builtin == kInstancingWorldToObject ? bytes : bytes + 64, inverse.m_Data, sizeof(inverse.m_Data));
}

bool IsSpriteBuiltin(int builtin)
{
    return builtin == kInstancingSpriteFlip || builtin == kInstancingSpriteColor || builtin == kInstancingColorFlip;
}

// Where the previous instance's value came from, reused while the sheets' hashes match.
struct LookupCache
{
    bool valid = false;
    uint32_t hash = 0;
    const ShaderPropertySheet* sheet = nullptr;
    int index = -1;
};
} // namespace

void FillInstanceDataFromNodes(const InstancePropertyEntry* entries, int entryCount, void* const* data, uint32_t first,
                               uint32_t count, const ShaderPropertySheet* defaultSheet, const RenderNodeQueue& queue,
                               const InstanceNodeRef* instances)
{
    if (count == 0)
        return;
    float values[kMaxComponents];
    for (int e = 0; e < entryCount; ++e)
    {
        const InstancePropertyEntry& entry = entries[e];
        if (entry.IsHidden())
            continue;
        const EntryAction action = ClassifyEntry(entry);
        if (ReportIfNotFillable(entry, action))
            continue;
        const int builtin = entry.Builtin();
        if (action == EntryAction::kBuiltin && IsSpriteBuiltin(builtin))
        {
            const RenderNode& firstNode = queue.GetNode(instances[first].nodeIndex);
            if (firstNode.GetRendererType() != kSpriteRendererType)
            {
                WarningStringWithInstanceID("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined.",
                                            firstNode.rendererInstanceID);
                continue;
            }
        }

        uint8_t* destination = static_cast<uint8_t*>(data[entry.bufferSlot]) + entry.offset;
        const int type = entry.ElementType();
        const int components = entry.components;
        const ShaderPropertyKind kind = SheetKindOf(entry);
        LookupCache cache;
        for (uint32_t i = first; i < first + count; ++i, destination += entry.stride)
        {
            const RenderNode& node = queue.GetNode(instances[i].nodeIndex);
            if (action == EntryAction::kBuiltin && builtin >= kInstancingObjectToWorld && builtin != kInstancingColorFlip)
            {
                // Float-only built-ins: straight into the buffer.
                MatrixValues(node.worldMatrix, builtin, destination);
                continue;
            }
            if (action == EntryAction::kBuiltin)
            {
                if (builtin == kInstancingLODFade)
                    values[0] = LODFadeValue(node.lodFade);
                else if (IsSpriteBuiltin(builtin))
                    SpriteValues(node, builtin, values);
                else
                    MatrixValues(node.worldMatrix, builtin, values);
            }
            else
            {
                const ShaderPropertySheet* own = node.customProperties;
                if (!cache.valid || cache.hash != node.customPropertiesHash)
                {
                    cache.valid = true;
                    cache.hash = node.customPropertiesHash;
                    cache.index = own != nullptr ? own->FindPropertyIndex(entry.nameId, kind) : -1;
                    cache.sheet = cache.index >= 0 ? own : nullptr;
                }
                if (cache.sheet != nullptr && own != nullptr)
                    ReadSheetValue(*own, cache.index, 0, kind, values, components);
                else
                    ReadDefault(defaultSheet, entry.nameId, kind, values, components);
            }
            WriteElements(destination, type, values, components);
        }
    }
}

void FillInstanceDataFromSheet(const InstancePropertyEntry* entries, int entryCount, void* const* data, uint32_t first,
                               uint32_t count, const ShaderPropertySheet* defaultSheet, const Matrix4x4f* matrices,
                               const ShaderPropertySheet& arraySheet)
{
    float values[kMaxComponents];
    for (int e = 0; e < entryCount; ++e)
    {
        const InstancePropertyEntry& entry = entries[e];
        const int builtin = entry.Builtin();
        if (builtin == kInstancingColorFlip)
            continue;
        if (entry.IsHidden() && builtin != kInstancingSpriteFlip && builtin != kInstancingSpriteColor)
            continue;
        const EntryAction action = ClassifyEntry(entry);
        if (ReportIfNotFillable(entry, action))
            continue;

        uint8_t* destination = static_cast<uint8_t*>(data[entry.bufferSlot]) + entry.offset;
        const int type = entry.ElementType();
        const int components = entry.components;
        const bool fromMatrices = builtin == kInstancingObjectToWorld || builtin == kInstancingWorldToObject ||
                                  builtin == kInstancingWorldAndInverse;
        const ShaderPropertyKind kind = SheetKindOf(entry);
        const int index = fromMatrices ? -1 : arraySheet.FindPropertyIndex(entry.nameId, kind);
        const uint32_t length = index >= 0 ? static_cast<uint32_t>(ShaderPropertySheet::CountOf(arraySheet.GetDescriptor(index))) : 0;
        for (uint32_t i = first; i < first + count; ++i, destination += entry.stride)
        {
            if (fromMatrices)
                MatrixValues(matrices[i], builtin, values);
            else if (i < length)
                ReadSheetValue(arraySheet, index, static_cast<int>(i), kind, values, components);
            else
                ReadDefault(defaultSheet, entry.nameId, kind, values, components);
            WriteElements(destination, type, values, components);
        }
    }
}
