/*
 * Turns the constant buffer declarations of a pass's programs into a table of per-instance
 * entries, and sizes the buffers for a given number of instances. The support flags and the size
 * limit are file-wide state derived from the device capabilities; building a layout and preparing
 * updates both read them, so they must be set up first. BuildInstanceDataLayout collects the
 * arrays into sorted entries, joins adjacent built-in pairs, then works out how many instances fit
 * and which names a property sheet may set. IsPropertySheetInstanceable tests sheets against those
 * names. PrepareInstanceBufferUpdates uses the last entry of each buffer to compute its byte size.
 */
#include "Runtime/GfxDevice/InstancingUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
uint32_t s_SupportFlags = 0;
uint32_t s_MaxBufferSize = 0;

constexpr uint32_t kMaxInstancingBufferSize = 65536;
constexpr uint32_t kBufferSizeGranularity = 2048;
constexpr uint32_t kArraySizeGranularity = 32;

// Names exist only for the five built-ins a shader can declare. The two joined ones are made by
// MergeBuiltins and have no id, so they must not be used as an index here.
struct InstancingPropertyIds
{
    FastPropertyName baseInstance;
    FastPropertyName builtins[kInstancingBuiltinArrayCount];

    InstancingPropertyIds()
    {
        baseInstance.Init("fenra_BaseInstanceID");
        builtins[kInstancingLODFade].Init("fenra_LODFadeArray");
        builtins[kInstancingSpriteFlip].Init("fenra_SpriteFlipArray");
        builtins[kInstancingSpriteColor].Init("fenra_SpriteRendererColorArray");
        builtins[kInstancingObjectToWorld].Init("fenra_ObjectToWorldArray");
        builtins[kInstancingWorldToObject].Init("fenra_WorldToObjectArray");
    }
};

// A function-local static is built on first use, so a caller running during static initialisation
// gets finished ids whatever the order of the source files.
const InstancingPropertyIds& PropertyIds()
{
    static const InstancingPropertyIds ids;
    return ids;
}

// The built-in ids exist from static initialisation on; the flags follow the
// capabilities each time the device start-up completes them.
const InstancingPropertyIds& s_EagerIds = PropertyIds();

void RegisterInstancingSupport(void*)
{
    GlobalCallbacks::Get().graphicsCapsSetUp.RegisterOnce(&InitInstancingSupport);
}

void UnregisterInstancingSupport(void*)
{
    GlobalCallbacks::Get().graphicsCapsSetUp.Unregister(&InitInstancingSupport);
}

RegisterRuntimeInitializeAndCleanup s_InstancingSupportRegistration(&RegisterInstancingSupport, &UnregisterInstancingSupport, 0);

bool IsRuntimeSizingRenderer(int renderer)
{
    switch (renderer)
    {
        case 2: case 11: case 13: case 14: case 17: case 18: case 21: case 23: return true;
        default: return false;
    }
}

int BuiltinIndexOf(int nameId)
{
    const InstancingPropertyIds& ids = PropertyIds();
    for (int i = 0; i < kInstancingBuiltinArrayCount; ++i)
    {
        if (ids.builtins[i].index == nameId)
            return i;
    }
    return kInstancingNotBuiltin;
}

// Each field is masked to its own bits, so a value too large cannot spill into its neighbour. A
// half vector that is no built-in packs as 127 + 0x100 + 0x1000 = 0x117F.
uint16_t PackEntry(int builtin, bool hidden, int elementType, int kind)
{
    return static_cast<uint16_t>((builtin & 0x7F) | (hidden ? 0x80 : 0) | ((elementType & 0xF) << 8) | ((kind & 0x3) << 12));
}

// Buffers match by name id and size together, so programs that declare one name with different
// sizes get separate slots. The slot is also the index into the data pointers a fill receives.
int FindOrAddBufferSlot(InstanceDataLayout& layout, const ConstantBufferRecord& buffer)
{
    const uint64_t identity = MakeConstantBufferKey(buffer.nameId, static_cast<uint32_t>(buffer.size));
    for (size_t i = 0; i < layout.instanceBuffers.size(); ++i)
    {
        if (layout.instanceBuffers[i] == identity)
            return static_cast<int>(i);
    }
    layout.instanceBuffers.push_back(identity);
    return static_cast<int>(layout.instanceBuffers.size() - 1);
}

// Inserts in order of slot, then offset. Programs of one pass often declare the same buffer, so a
// second entry at the same slot and offset is dropped and the first declaration stands.
void AddEntry(InstanceDataLayout& layout, int slot, int nameId, int type, int rows, int cols, int explicitStride, int offset)
{
    auto& entries = layout.entries;
    size_t at = 0;
    while (at < entries.size() && (entries[at].bufferSlot < slot || (entries[at].bufferSlot == slot && entries[at].offset < offset)))
        ++at;
    if (at < entries.size() && entries[at].bufferSlot == slot && entries[at].offset == offset)
        return;

    const int builtin = BuiltinIndexOf(nameId);
    InstancePropertyEntry entry{nameId, static_cast<uint8_t>(slot), PackEntry(builtin, false, 0, 0), 0, 0, 0};
    int elementType;
    switch (type)
    {
        case kGpuValueFloat: elementType = kInstanceElementFloat; break;
        case kGpuValueHalf: elementType = kInstanceElementHalf; break;
        case kGpuValueInt:
        case kGpuValueUInt: elementType = kInstanceElementInt; break;
        default:
            // Kept without components: every fill reports it as not supported.
            entries.insert(entries.begin() + at, entry);
            return;
    }
    // The numbers match the sheet's property kinds, since the fills cast this back to look the
    // value up: float is 0, float4 is 1, float4x4 is 2.
    const int kind = rows > 1 ? 2 : (cols != 1 ? 1 : 0);
    entry.packed = PackEntry(builtin, false, elementType, kind);
    entry.components = static_cast<uint8_t>(rows * cols);
    // Plain arrays pass a stride of 0 and are taken as tightly packed, so half4 steps by 2 * 4 = 8
    // bytes. Struct members step by the size of the whole struct.
    entry.stride = static_cast<uint16_t>(explicitStride != 0 ? explicitStride : entry.ElementSize() * entry.components);
    entry.offset = static_cast<uint16_t>(offset);
    entries.insert(entries.begin() + at, entry);

    if (builtin != kInstancingNotBuiltin)
        layout.builtinMask |= 1u << builtin;
    else
        layout.propertyKinds.push_back({nameId, kind});
}

int FindBuiltinEntry(const InstanceDataLayout& layout, int builtin)
{
    for (size_t i = 0; i < layout.entries.size(); ++i)
    {
        if (layout.entries[i].Builtin() == builtin)
            return static_cast<int>(i);
    }
    return -1;
}

// Joins two built-ins when b directly follows a within each instance, so both can be written in
// one go. In a struct with the world matrix at 0 and its inverse at 64, the first ends at 0 + 4 *
// 16 = 64, and the result is one entry of 32 components at offset 0. The source entries stay in
// the list but are hidden.
void MergeBuiltins(InstanceDataLayout& layout, int a, int b, int merged)
{
    const int ia = FindBuiltinEntry(layout, a);
    const int ib = FindBuiltinEntry(layout, b);
    if (ia < 0 || ib < 0)
        return;
    InstancePropertyEntry& ea = layout.entries[ia];
    InstancePropertyEntry& eb = layout.entries[ib];
    if (ea.bufferSlot != eb.bufferSlot || ea.stride != eb.stride || ea.ElementType() != eb.ElementType() || ea.End() != eb.offset)
        return;
    ea.packed |= 0x80;
    eb.packed |= 0x80;
    // Must be complete before the insert, which shifts the elements and may move the storage,
    // leaving ea and eb invalid. Inserting at ia puts the joined entry ahead of the one sharing
    // its offset.
    const InstancePropertyEntry entry{-1, ea.bufferSlot, PackEntry(merged, false, ea.ElementType(), 0),
                                      static_cast<uint8_t>(ea.components + eb.components), ea.offset, ea.stride};
    layout.entries.insert(layout.entries.begin() + ia, entry);
}

void WarnNonArray(int nameId, int bufferId)
{
    WarningString(FormatString("Instancing: Ignore non-array property '%s' declared in cb '%s'.",
                               FastPropertyName::GetName(nameId), FastPropertyName::GetName(bufferId)));
}
} // namespace

void InitInstancingSupport()
{
    InitInstancingSupportForRenderer(GetRunningRenderer());
}

// Both values are cleared first, so a device without instancing does not keep those of an earlier
// one. A reported size below zero counts as 0, as the unsigned cast would otherwise make it huge.
// With a limit of 0 instancing stays supported, but run-time sizing is not offered.
void InitInstancingSupportForRenderer(int renderer)
{
    s_SupportFlags = 0;
    s_MaxBufferSize = 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((caps.shaderCaps & kGfxCapsInstancing) == 0)
        return;
    s_SupportFlags = kInstancingSupported;
    s_MaxBufferSize = std::min<uint32_t>(static_cast<uint32_t>(std::max(caps.maxConstantBufferSize, 0)), kMaxInstancingBufferSize);
    if (s_MaxBufferSize == 0)
        return;
    if (!IsRuntimeSizingRenderer(renderer))
        return;
    s_SupportFlags |= kInstancingRuntimeSized;
    if (renderer == 11 || renderer == 17)
        s_SupportFlags |= kInstancingRoundedArrays;
    if (renderer == 21)
        s_SupportFlags |= kInstancingExactBufferSizes;
}

uint32_t GetInstancingSupportFlags() { return s_SupportFlags; }
uint32_t GetInstancingMaxBufferSize() { return s_MaxBufferSize; }
bool IsInstancingSupported() { return (s_SupportFlags & kInstancingSupported) != 0; }

bool HasRoundedRuntimeInstanceArrays()
{
    const uint32_t both = kInstancingRuntimeSized | kInstancingRoundedArrays;
    return (s_SupportFlags & both) == both;
}

int GetInstancingBuiltinId(int builtin) { return PropertyIds().builtins[builtin].index; }
int GetBaseInstanceIdProperty() { return PropertyIds().baseInstance.index; }

// Run-time sizing starts out as the device allows; BuildInstanceDataLayout can only take it away
// again.
void ResetInstanceDataLayout(InstanceDataLayout& layout)
{
    layout.runtimeSized = (s_SupportFlags & kInstancingRuntimeSized) != 0;
    layout.maxInstances = kNoInstanceData;
    layout.builtinMask = 0;
    layout.defaultSheet = nullptr;
    layout.propertyKinds.clear();
    layout.instanceBuffers.clear_dealloc();
    layout.lastEntryOfBuffer.clear_dealloc();
    layout.entries.clear_dealloc();
}

// The tables may contain nulls. Sizing must wait until all of them are read, because the smallest
// array and the last entry of a buffer can come from any program.
void BuildInstanceDataLayout(InstanceDataLayout& layout, const GpuProgramParamTable* const (&tables)[kInstancingProgramTableCount])
{
    ResetInstanceDataLayout(layout);
    for (const GpuProgramParamTable* table : tables)
    {
        if (table == nullptr)
            continue;
        for (const ConstantBufferRecord& buffer : table->constantBuffers)
        {
            if (buffer.kind != kConstantBufferPerInstance)
                continue;
            // One buffer of another shape turns run-time sizing off for the whole layout. The
            // shape needed is a single struct array declared with 2 elements and no loose values
            // beside it.
            if (layout.runtimeSized)
                layout.runtimeSized = buffer.values.empty() && buffer.structs.size() == 1 && buffer.structs[0].arraySize == 2;

            // The slot is made at the first usable array and shared by the buffer's values and
            // structs, so a buffer without arrays takes none.
            int slot = -1;
            for (const ValueParamRecord& value : buffer.values)
            {
                if (value.arraySize <= 0)
                {
                    WarnNonArray(value.nameId, buffer.nameId);
                    continue;
                }
                if (slot < 0)
                    slot = FindOrAddBufferSlot(layout, buffer);
                // The smallest array limits the whole pass: arrays of 500 and 250 elements allow
                // 250 instances.
                layout.maxInstances = std::min(layout.maxInstances, static_cast<uint32_t>(value.arraySize));
                AddEntry(layout, slot, value.nameId, value.type, value.rows, value.cols, 0, value.index);
            }
            for (const StructParamRecord& structParam : buffer.structs)
            {
                if (structParam.arraySize <= 0)
                {
                    WarnNonArray(structParam.nameId, buffer.nameId);
                    continue;
                }
                if (slot < 0)
                    slot = FindOrAddBufferSlot(layout, buffer);
                layout.maxInstances = std::min(layout.maxInstances, static_cast<uint32_t>(structParam.arraySize));
                for (const StructMemberRecord& member : structParam.members)
                    AddEntry(layout, slot, member.nameId, member.type, member.rows, member.cols, structParam.structSize,
                             structParam.index + member.offset);
            }
        }
    }
    if (layout.maxInstances == kNoInstanceData)
        return;

    // The order of the arguments matters: colour must come directly before flip in memory, and the
    // world matrix directly before its inverse. The mask keeps the bits of the separate built-ins
    // after joining.
    if ((layout.builtinMask & (1u << kInstancingSpriteFlip)) && (layout.builtinMask & (1u << kInstancingSpriteColor)))
        MergeBuiltins(layout, kInstancingSpriteColor, kInstancingSpriteFlip, kInstancingColorFlip);
    if ((layout.builtinMask & (1u << kInstancingObjectToWorld)) && (layout.builtinMask & (1u << kInstancingWorldToObject)))
        MergeBuiltins(layout, kInstancingObjectToWorld, kInstancingWorldToObject, kInstancingWorldAndInverse);

    layout.lastEntryOfBuffer.resize_fill(layout.instanceBuffers.size(), kNoInstanceData);
    for (size_t i = 0; i < layout.entries.size(); ++i)
    {
        const InstancePropertyEntry& entry = layout.entries[i];
        uint32_t& last = layout.lastEntryOfBuffer[entry.bufferSlot];
        // The comparison is strict, so of two entries with the same end the earlier wins. After
        // joining, that is the 128-byte matrix pair at offset 0, not the hidden inverse at offset
        // 64.
        if (last == kNoInstanceData || entry.End() > layout.entries[last].End())
            last = static_cast<uint32_t>(i);
    }

    if (layout.runtimeSized)
    {
        // The declared array size says nothing about capacity here, so the limit comes from the
        // buffer size. With 65536 bytes and a last entry at offset 0 with stride 128, 65536 / 128
        // = 512 instances fit. The tightest buffer decides, and a stride of 0 gives no instances
        // instead of a division by zero.
        uint32_t fits = kNoInstanceData;
        for (uint32_t last : layout.lastEntryOfBuffer)
        {
            const InstancePropertyEntry& entry = layout.entries[last];
            const uint32_t room = s_MaxBufferSize > entry.offset ? s_MaxBufferSize - entry.offset : 0;
            fits = std::min(fits, entry.stride == 0 ? 0u : room / entry.stride);
        }
        layout.maxInstances = fits;
    }

    for (const GpuProgramParamTable* table : tables)
    {
        if (table == nullptr)
            continue;
        // Values outside the per-instance buffers are shared by all instances of a draw. Recording
        // them as ordinary makes a sheet that sets one of them fail the instancing test.
        for (const ValueParamRecord& value : table->values)
            layout.propertyKinds.push_back({value.nameId, kInstancePropertyOrdinary});
        for (const ConstantBufferRecord& buffer : table->constantBuffers)
        {
            if (buffer.kind == kConstantBufferPerInstance)
                continue;
            for (const ValueParamRecord& value : buffer.values)
                layout.propertyKinds.push_back({value.nameId, kInstancePropertyOrdinary});
        }
    }
    auto& kinds = layout.propertyKinds;
    // Per-instance names were pushed first and the stable sort keeps that order, so when a name is
    // also an ordinary value, unique keeps its per-instance kind. IsPropertySheetInstanceable
    // needs the list sorted for its binary search.
    std::stable_sort(kinds.begin(), kinds.end(), [](const InstancePropertyKind& a, const InstancePropertyKind& b) { return a.nameId < b.nameId; });
    kinds.erase(std::unique(kinds.begin(), kinds.end(), [](const InstancePropertyKind& a, const InstancePropertyKind& b) { return a.nameId == b.nameId; }),
                kinds.end());
}

// Accepts a sheet only if each of its values can become one element of a per-instance array. Names
// the layout does not know do not stand in the way. An ordinary value has kind 3, which matches
// none of the kinds looped over, so setting one refuses the sheet, as does a vector set where a
// float is declared.
bool IsPropertySheetInstanceable(const InstanceDataLayout& layout, const ShaderPropertySheet& sheet)
{
    if (sheet.IsEmpty())
        return true;
    // Textures come last in the sheet, so a texture range that starts at the property count is
    // empty.
    if (sheet.GetRangeStart(kShaderPropertyTexture) != sheet.GetPropertyCount())
        return false;
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        if (ShaderPropertySheet::CountOf(sheet.GetDescriptor(i)) != 1)
            return false;
    }
    for (int kind = kShaderPropertyFloat; kind <= kShaderPropertyMatrix; ++kind)
    {
        for (int i = sheet.GetRangeStart(ShaderPropertyKind(kind)); i < sheet.GetRangeEnd(ShaderPropertyKind(kind)); ++i)
        {
            const int id = sheet.GetNameID(i);
            auto found = std::lower_bound(layout.propertyKinds.begin(), layout.propertyKinds.end(), id,
                                          [](const InstancePropertyKind& a, int b) { return a.nameId < b; });
            if (found != layout.propertyKinds.end() && found->nameId == id && found->kind != kind)
                return false;
        }
    }
    return true;
}

// outData and outSizes need room for one element per instance buffer. The update size covers just
// the instances drawn, while the identity may name a larger, rounded buffer, so nearby counts
// share one size. For 3 instances of 128 bytes the update is 2 * 128 + 128 = 384 bytes, and the
// identity gets 2048.
void PrepareInstanceBufferUpdates(const InstanceDataLayout& layout, GfxDevice& device, void** outData,
                                  dynamic_array<uint64_t>& identities, int* outSizes, uint32_t instanceCount)
{
    const size_t bufferCount = layout.instanceBuffers.size();
    identities = layout.instanceBuffers;
    // At least one instance is assumed, since n - 1 below would wrap around at zero.
    const uint32_t n = std::max(instanceCount, 1u);
    uint32_t m = n;
    // Rounds the array length up to 32 elements but not past what the layout can hold: 33 gives
    // 64, while 500 with a limit of 510 gives 510.
    if (layout.runtimeSized && (s_SupportFlags & kInstancingRoundedArrays))
        m = std::min(layout.maxInstances, (n + kArraySizeGranularity - 1) / kArraySizeGranularity * kArraySizeGranularity);

    for (size_t i = 0; i < bufferCount; ++i)
    {
        const InstancePropertyEntry& last = layout.entries[layout.lastEntryOfBuffer[i]];
        // The last instance needs only the bytes up to the end of its last entry, not a whole
        // stride.
        const uint32_t tail = last.offset + last.ElementSize() * last.components;
        outSizes[i] = static_cast<int>((n - 1) * last.stride + tail);
        if (layout.runtimeSized)
        {
            uint32_t size = static_cast<uint32_t>(outSizes[i]);
            if ((s_SupportFlags & kInstancingExactBufferSizes) == 0)
            {
                size = (std::max(m, 1u) - 1) * last.stride + tail;
                size = (size + kBufferSizeGranularity - 1) / kBufferSizeGranularity * kBufferSizeGranularity;
            }
            identities[i] = MakeConstantBufferKey(InstanceBufferId(identities[i]), size);
        }
    }
    // The buffers are told apart by their whole identity: a resized one keeps its name id.
    if (layout.runtimeSized)
        device.SetConstantBuffers(layout.instanceBuffers.data(), identities.data(), static_cast<int>(bufferCount),
                                  static_cast<int>(m));
    device.AllocateConstantBufferUpdates(outData, 0, outSizes, static_cast<int>(bufferCount));
}

// 70000 would turn into infinity and is stored as 0x7BFF, which is 65504; -70000 becomes 0xFBFF. A
// real infinity passes through, and NaN does not match the test because its mantissa is not zero.
uint16_t FloatToInstanceHalf(float value)
{
    const uint16_t half = FloatToHalf(value);
    // Finite values beyond the largest half saturate to it.
    if ((half & 0x7FFF) == 0x7C00 && !std::isinf(value))
        return static_cast<uint16_t>((half & 0x8000) | 0x7BFF);
    return half;
}
