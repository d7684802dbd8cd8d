// The fills of per-instance constant buffers; they run on job threads.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/InstancingUtilities.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Component counts accepted for float and half entries. Zero is not among them, so an entry kept
// without components for an unknown value type is classified as unsupported.
bool IsFloatCount(int components)
{
    switch (components)
    {
        case 1: case 2: case 3: case 4: case 6: case 8: case 12: case 16: case 32: return true;
        default: return false;
    }
}

// Checks that a built-in is declared in the shape its values are produced in. The sprite cases
// leave the element type open, so a half4 colour passes, while the LOD fade and the matrices must
// be float.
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

int FloatsOfKind(ShaderPropertyKind kind)
{
    return kind == kShaderPropertyFloat ? 1 : (kind == kShaderPropertyVector ? 4 : 16);
}
} // namespace

// The component count is tested before the built-in, so a bad count always gives kUnsupported.
// Entries that pass have 1 to 32 components, which is what keeps a fill's array of
// kMaxInstanceComponents floats large enough. Only the joined matrix pair may have 32, since one
// sheet value holds at most 16 floats.
InstanceEntryAction ClassifyInstanceEntry(const InstancePropertyEntry& entry)
{
    const int type = entry.ElementType();
    const int components = entry.components;
    const bool counted = type == kInstanceElementInt ? (components >= 1 && components <= 4) : IsFloatCount(components);
    if (!counted)
        return InstanceEntryAction::kUnsupported;
    if (entry.Builtin() != kInstancingNotBuiltin)
        return BuiltinAccepts(type, entry.Builtin(), components) ? InstanceEntryAction::kBuiltin : InstanceEntryAction::kUnhandled;
    return components == 32 ? InstanceEntryAction::kUnhandled : InstanceEntryAction::kOrdinary;
}

bool ReportIfNotFillable(const InstancePropertyEntry& entry, InstanceEntryAction action)
{
    if (action == InstanceEntryAction::kUnsupported)
        WarningString(FormatString("Instancing: Ignore property '%s' because the data type is not supported. Values are undefined.",
                                   FastPropertyName::GetName(entry.nameId)));
    else if (action == InstanceEntryAction::kUnhandled)
        WarningString(FormatString("Instancing: Unhandled property '%s'. Values are undefined.", FastPropertyName::GetName(entry.nameId)));
    return action == InstanceEntryAction::kUnsupported || action == InstanceEntryAction::kUnhandled;
}

// Writes go through memcpy, so destination needs no particular alignment. Integers are cut toward
// zero: 2.9 becomes 2 and -2.9 becomes -2.
void WriteInstanceElements(uint8_t* destination, int type, const float* values, int components)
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

// Elements lie packed in the sheet, so element 3 of a vector array starts 3 * 4 * 4 = 48 bytes
// after the property's own offset. A two-component entry takes the first two floats of its vector.
// The element is not range-checked here; the caller compares it with the property's count first.
void ReadInstanceSheetValue(const ShaderPropertySheet& sheet, int index, int element, int kind, float* out, int components)
{
    const int floats = FloatsOfKind(ShaderPropertyKind(kind));
    const uint8_t* source = sheet.GetValueBytes() + ShaderPropertySheet::OffsetOf(sheet.GetDescriptor(index)) + element * floats * 4;
    std::fill(out, out + components, 0.0f);
    std::memcpy(out, source, std::min(floats, components) * sizeof(float));
}

void ReadInstanceDefault(const ShaderPropertySheet* defaultSheet, int nameId, int kind, float* out, int components)
{
    const int index = defaultSheet != nullptr ? defaultSheet->FindPropertyIndex(nameId, ShaderPropertyKind(kind)) : -1;
    if (index >= 0)
        ReadInstanceSheetValue(*defaultSheet, index, 0, kind, out, components);
    else
        std::fill(out, out + components, 0.0f);
}

// Positive fades are cut down to sixteenths and capped at 15/16: 0.5 stays 0.5, 1.0 becomes
// 0.9375. Others only change sign, so -0.25 gives 0.25.
float InstanceLODFadeValue(float fade)
{
    return fade > 0.0f ? std::min(std::floor(16.0f * fade), 15.0f) / 16.0f : -fade;
}

// The joined form puts the world matrix in bytes 0-63 and its inverse in bytes 64-127, so out must
// hold 32 floats for it and 16 for a single matrix.
void WriteInstanceMatrixValues(const Matrix4x4f& world, int builtin, void* out)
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

bool IsSpriteInstancingBuiltin(int builtin)
{
    return builtin == kInstancingSpriteFlip || builtin == kInstancingSpriteColor || builtin == kInstancingColorFlip;
}

// Fills entry by entry, then instance by instance. The source index runs from first, but the
// destination starts at the entry's own offset: with first = 10, instance 10 lands in array
// element 0 of the buffer and instance 11 one stride later.
void FillInstanceDataFromSheet(const InstancePropertyEntry* entries, int entryCount, void* const* data, uint32_t first,
                               uint32_t count, const ShaderPropertySheet* defaultSheet, const Matrix4x4f* matrices,
                               const ShaderPropertySheet& arraySheet)
{
    float values[kMaxInstanceComponents];
    for (int e = 0; e < entryCount; ++e)
    {
        const InstancePropertyEntry& entry = entries[e];
        const int builtin = entry.Builtin();
        // A joined colour and flip has no name to look up in a sheet, so its two hidden halves are
        // written instead.
        if (builtin == kInstancingColorFlip)
            continue;
        // Hidden matrix entries are covered by their joined entry; writing them too would repeat
        // the work.
        if (entry.IsHidden() && builtin != kInstancingSpriteFlip && builtin != kInstancingSpriteColor)
            continue;
        const InstanceEntryAction action = ClassifyInstanceEntry(entry);
        if (ReportIfNotFillable(entry, action))
            continue;

        uint8_t* destination = static_cast<uint8_t*>(data[entry.bufferSlot]) + entry.offset;
        const int type = entry.ElementType();
        const int components = entry.components;
        const bool fromMatrices = builtin == kInstancingObjectToWorld || builtin == kInstancingWorldToObject ||
                                  builtin == kInstancingWorldAndInverse;
        const int kind = entry.Kind();
        // Looked up once per entry, as it is the same for all instances. Matrix entries skip it
        // because their values come from matrices.
        const int index = fromMatrices ? -1 : arraySheet.FindPropertyIndex(entry.nameId, ShaderPropertyKind(kind));
        const uint32_t length = index >= 0 ? static_cast<uint32_t>(ShaderPropertySheet::CountOf(arraySheet.GetDescriptor(index))) : 0;
        for (uint32_t i = first; i < first + count; ++i, destination += entry.stride)
        {
            // An array shorter than the run is completed from the default: with first = 10, count
            // = 5 and 12 elements, instances 10 and 11 read the array and 12 to 14 the default
            // value.
            if (fromMatrices)
                WriteInstanceMatrixValues(matrices[i], builtin, values);
            else if (i < length)
                ReadInstanceSheetValue(arraySheet, index, static_cast<int>(i), kind, values, components);
            else
                ReadInstanceDefault(defaultSheet, entry.nameId, kind, values, components);
            WriteInstanceElements(destination, type, values, components);
        }
    }
}
