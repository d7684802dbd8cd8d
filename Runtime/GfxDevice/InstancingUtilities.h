#pragma once

// GPU instancing: where each per-instance property of a pass lives in its
// per-instance constant buffers, and the fill that writes those buffers for
// a run of instances from a sheet of arrays.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"

class GfxDevice;
class GpuProgramParamTable;
class ShaderPropertySheet;
struct Matrix4x4f;

enum InstancingSupportFlags : uint32_t
{
    kInstancingSupported = 1u << 0,
    kInstancingRuntimeSized = 1u << 1,
    kInstancingRoundedArrays = 1u << 2,
    kInstancingExactBufferSizes = 1u << 3,
};

enum InstancingBuiltin : uint8_t
{
    kInstancingLODFade = 0,
    kInstancingSpriteFlip = 1,
    kInstancingSpriteColor = 2,
    kInstancingObjectToWorld = 3,
    kInstancingWorldToObject = 4,
    kInstancingColorFlip = 5,
    kInstancingWorldAndInverse = 6,
    kInstancingBuiltinArrayCount = 5,
    kInstancingNotBuiltin = 127,
};

enum InstanceElementType : uint8_t
{
    kInstanceElementFloat = 0,
    kInstanceElementHalf = 1,
    kInstanceElementInt = 2,
};

struct InstancePropertyEntry
{
    int32_t nameId;
    uint8_t bufferSlot;
    // Bits 0-6 built-in, bit 7 hidden, bits 8-11 element type, bits 12-13 kind.
    uint16_t packed;
    uint8_t components;
    uint16_t offset;
    uint16_t stride;

    int Builtin() const { return packed & 0x7F; }
    bool IsHidden() const { return (packed & 0x80) != 0; }
    int ElementType() const { return (packed >> 8) & 0xF; }
    int Kind() const { return (packed >> 12) & 0x3; }
    int ElementSize() const { return ElementType() == kInstanceElementHalf ? 2 : 4; }
    int End() const { return offset + ElementSize() * components; }
};

struct InstancePropertyKind
{
    int32_t nameId;
    // 0, 1, 2: per-instance scalar, vector, matrix; 3: an ordinary value.
    int32_t kind;
};

inline constexpr int kInstancePropertyOrdinary = 3;
inline constexpr uint32_t kNoInstanceData = 0xFFFFFFFFu;
inline constexpr int kInstancingProgramTableCount = 6;

struct InstanceDataLayout
{
    bool runtimeSized = false;
    uint32_t maxInstances = kNoInstanceData;
    uint32_t builtinMask = 0;
    const ShaderPropertySheet* defaultSheet = nullptr;
    std::vector<InstancePropertyKind> propertyKinds;
    // Low 32 bits the buffer's property id, high 32 bits its byte size.
    dynamic_array<uint64_t> instanceBuffers{kMemGfxDevice};
    dynamic_array<uint32_t> lastEntryOfBuffer{kMemGfxDevice};
    dynamic_array<InstancePropertyEntry> entries{kMemGfxDevice};

    // False when the passes declare no per-instance data, or sizing left no room for one instance.
    bool CanInstance() const { return maxInstances != kNoInstanceData && maxInstances != 0; }
};

inline constexpr int InstanceBufferId(uint64_t identity) { return static_cast<int32_t>(identity & 0xFFFFFFFFu); }
inline constexpr uint32_t InstanceBufferSize(uint64_t identity) { return static_cast<uint32_t>(identity >> 32); }

// From the running device's capabilities; registered with graphicsCapsSetUp.
void InitInstancingSupport();
void InitInstancingSupportForRenderer(int renderer);
uint32_t GetInstancingSupportFlags();
uint32_t GetInstancingMaxBufferSize();
bool IsInstancingSupported();
bool HasRoundedRuntimeInstanceArrays();
// The property ids of the built-in arrays (0-4) and of "fenra_BaseInstanceID".
int GetInstancingBuiltinId(int builtin);
int GetBaseInstanceIdProperty();

void ResetInstanceDataLayout(InstanceDataLayout& layout);
void BuildInstanceDataLayout(InstanceDataLayout& layout, const GpuProgramParamTable* const (&tables)[kInstancingProgramTableCount]);
bool IsPropertySheetInstanceable(const InstanceDataLayout& layout, const ShaderPropertySheet& sheet);
// Sizes the update blocks for instanceCount instances and asks the device for
// them; with run-time sizing the identities are resized and re-pointed.
void PrepareInstanceBufferUpdates(const InstanceDataLayout& layout, GfxDevice& device, void** outData,
                                  dynamic_array<uint64_t>& identities, int* outSizes, uint32_t instanceCount);

// The value helpers the fills share (the render nodes' fill sits with the
// renderers, Runtime/Graphics/Mesh/InstancedNodeDrawing.h).
inline constexpr int kMaxInstanceComponents = 32;
// What a fill does with an entry.
enum class InstanceEntryAction
{
    kOrdinary,
    kBuiltin,
    kUnhandled,
    kUnsupported,
};
InstanceEntryAction ClassifyInstanceEntry(const InstancePropertyEntry& entry);
// Warns about an entry that cannot be filled; true when it cannot.
bool ReportIfNotFillable(const InstancePropertyEntry& entry, InstanceEntryAction action);
void WriteInstanceElements(uint8_t* destination, int type, const float* values, int components);
// Copies element `element` of a sheet value of the kind (a ShaderPropertyKind)
// into `out`, zero-padded to components.
void ReadInstanceSheetValue(const ShaderPropertySheet& sheet, int index, int element, int kind, float* out, int components);
// The default sheet's value of the name, or zeros.
void ReadInstanceDefault(const ShaderPropertySheet* defaultSheet, int nameId, int kind, float* out, int components);
float InstanceLODFadeValue(float fade);
// The world matrix, its inverse or both (out may be unaligned buffer memory).
void WriteInstanceMatrixValues(const Matrix4x4f& world, int builtin, void* out);
bool IsSpriteInstancingBuiltin(int builtin);

void FillInstanceDataFromSheet(const InstancePropertyEntry* entries, int entryCount, void* const* data, uint32_t first,
                               uint32_t count, const ShaderPropertySheet* defaultSheet, const Matrix4x4f* matrices,
                               const ShaderPropertySheet& arraySheet);

// Rounded to nearest, finite values saturating to the largest half, the sign of zero kept.
uint16_t FloatToInstanceHalf(float value);
