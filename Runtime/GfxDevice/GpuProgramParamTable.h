#pragma once

// Everything a GPU program reads from outside, keyed by shader property id,
// and the values buffer a table turns property sheets into at draw time.
//
// Values buffer, in order (the back ends read it the same way):
// 1. loose values: per written parameter a uint32 header (element count << 16
//    | position in the finalised `values`) and its elements (4 bytes a scalar
//    element, 16 a vector element, 64 a matrix element); ended by 0xFFFF;
// 2. per constant buffer, its entries in the same form, ended by 0xFFFF;
// 3. textures: uint32 count, then GpuProgramTextureRecord each;
// 4. buffers: (position, handle) pairs ended by -1 (full writer) or (-1, 0)
//    (override writer);
// 5. samplers (full writer only): uint32 count, then SamplerRecord each.

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"

class GfxDevice;
class ShaderPropertySheet;

using PropertyIdSet = std::set<int>;

enum GpuProgramValueType : int32_t
{
    kGpuValueFloat = 0,
    kGpuValueInt = 1,
    kGpuValueBool = 2,
    kGpuValueHalf = 3,
    kGpuValueUInt = 5,
};

enum GpuProgramValueFlags : uint8_t
{
    kGpuValueMatrix = 1 << 0,
    // A matrix the shader declares as an array of vec4 rows.
    kGpuValueVectorizedMatrix = 1 << 1,
};

inline constexpr uint32_t kValueListEnd = 0xFFFF;

struct ValueParamRecord
{
    int32_t nameId;
    // Register, location or byte offset inside the constant buffer.
    int32_t index;
    // 0: not an array.
    int32_t arraySize;
    int32_t type;
    uint8_t rows;
    uint8_t cols;
    uint8_t flags;

    bool IsMatrix() const { return (flags & kGpuValueMatrix) != 0; }
    int ElementCount() const { return arraySize > 0 ? arraySize : 1; }
};

struct TextureParamRecord
{
    int32_t nameId;
    int32_t index;
    int32_t samplerIndex;
    int32_t multisampled;
    // Texture dimension; 1 accepts any.
    int32_t dim;
};

struct UAVParamRecord
{
    int32_t nameId;
    int32_t index;
    int32_t originalIndex;
};

struct BufferParamRecord
{
    int32_t nameId;
    int32_t index;
    int32_t valueA;
    int32_t valueB;
};

using SamplerRecord = GfxSamplerBinding;

struct StructMemberRecord
{
    int32_t nameId;
    int32_t offset;
    int32_t type;
    uint8_t rows;
    uint8_t cols;
};

struct StructParamRecord
{
    int32_t nameId;
    // Byte offset of element 0.
    int32_t index;
    int32_t structSize;
    int32_t arraySize;
    dynamic_array<StructMemberRecord> members{kMemShader};
};

enum ConstantBufferKind : int32_t
{
    kConstantBufferOrdinary = 0,
    kConstantBufferPerInstance = 1,
    kConstantBufferStereoOrDrawCall = 2,
};

struct ConstantBufferRecord
{
    int32_t nameId = -1;
    dynamic_array<ValueParamRecord> values{kMemShader};
    std::vector<StructParamRecord> structs;
    int32_t size = 0;
    int32_t bindIndex = -1;
    int32_t kind = kConstantBufferOrdinary;
    uint32_t floatCount = 0;
    uint32_t vectorCount = 0;
    uint32_t matrixCount = 0;
};

// "fenra_ObjectToWorld", "fenra_WorldToObject", "fenra_MatrixV",
// "fenra_MatrixInvV", "glstate_matrix_projection", "fenra_MatrixVP".
inline constexpr int kBuiltinMatrixSlotCount = 6;

struct BuiltinMatrixSlot
{
    // -1: the program does not use it.
    int32_t index = -1;
    int16_t rows = 0;
    int16_t cols = 0;
    // The constant buffer that holds it; 0 when loose.
    int32_t cbNameId = 0;
    int32_t cbSize = 0;
    uint8_t vectorized = 0;
};

// One texture of a values buffer's texture section (16 bytes).
struct GpuProgramTextureRecord
{
    int32_t unit;
    TextureID texture;
    int32_t samplerIndex;
    int32_t multisampled;
};
static_assert(sizeof(GpuProgramTextureRecord) == 16);

// Where the threaded client patches values it knows only on the render
// thread: one record per value taken from the global sheet, the built-in
// values or the default.
struct ValuePatchRecord
{
    uint64_t destinationOffset;
    int32_t propertyId;
    int32_t sourceIndex;
    int32_t zero;
    uint16_t zero16;
    uint16_t availableCount;
    uint16_t elementCount;
};

struct TexturePatchRecord
{
    uint64_t destinationOffset;
    int32_t propertyId;
    int32_t sourceIndex;
    int32_t position;
    int32_t samplerIndex;
    uint16_t countA;
    uint16_t countB;
};

struct BufferPatchRecord
{
    uint64_t destinationOffset;
    int32_t propertyId;
    int32_t sourceIndex;
    uint16_t countA;
    uint16_t countB;
};

struct GpuProgramPatchSet
{
    enum Kind
    {
        kScalar = 0,
        kVector = 1,
        kMatrix = 2,
        kTexture = 3,
        kBuffer = 4,
        kKindCount = 5,
    };
    std::vector<ValuePatchRecord> values[3];
    std::vector<TexturePatchRecord> textures;
    std::vector<BufferPatchRecord> buffers;
    uint64_t totals[kKindCount] = {};
};

class GpuProgramParamTable
{
public:
    GpuProgramParamTable();

    void AddVectorParam(const char* name, int index, int arraySize, int type, int dimension, int cbIndex,
                        int structIndex, PropertyIdSet* ids);
    void AddMatrixParam(const char* name, int index, int arraySize, int type, int rows, int cols, int cbIndex,
                        int structIndex, PropertyIdSet* ids);
    void AddValueParam(const char* name, int index, int arraySize, int type, int rows, int cols, int cbIndex,
                       int structIndex, uint8_t flags, PropertyIdSet* ids);
    void AddTextureParam(const char* name, int index, int samplerIndex, bool multisampled, int dimension,
                         PropertyIdSet* ids);
    void AddUAVParam(const char* name, int index, int originalIndex, PropertyIdSet* ids);
    void AddBufferParam(const char* name, int index, int valueA, int valueB, PropertyIdSet* ids);
    // Appends a constant buffer; returns its index.
    int AddConstantBuffer(const char* name, int size, int bindIndex, int kind, PropertyIdSet* ids);
    // Appends a struct to a constant buffer; returns its index there.
    int AddStructParam(int cbIndex, const char* name, int index, int structSize, int arraySize, PropertyIdSet* ids);

    // Sorts and counts every value list, computes valuesSize and gives the
    // table a new serial; once, after the last add (the lists are not
    // changed afterwards).
    void Finalize();

    uint32_t floatCount = 0;
    uint32_t vectorCount = 0;
    uint32_t matrixCount = 0;
    uint32_t valuesSize = 0;
    // Names the finalised lists, for what the values writer keeps of them; 0 before Finalize.
    uint64_t serial = 0;
    dynamic_array<ValueParamRecord> values{kMemShader};
    std::vector<TextureParamRecord> textures;
    std::vector<UAVParamRecord> uavs;
    dynamic_array<BufferParamRecord> buffers{kMemShader};
    dynamic_array<SamplerRecord> samplers{kMemShader};
    std::vector<ConstantBufferRecord> constantBuffers;
    // Kept for the back ends: atomic counter buffer bindings and image units.
    std::vector<int32_t> atomicCounterBindings;
    std::vector<int32_t> imageUnits;
    BuiltinMatrixSlot builtinMatrices[kBuiltinMatrixSlotCount];
};

// The full values buffer of a draw, appended to `out`. Built-in ids are read
// from the device's built-in values, other ids from the local sheet, then
// the global sheet, else zeros. With a patch set, values not taken from the
// local sheet get patch records (offsets from `baseOffset`), and a texture
// that fell back to the default sets `usedDefaultTexture`. Without one, where
// each value is found is resolved once per (table, local sheet layout,
// global sheet layout) and kept per thread.
void WriteValueBuffer(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                      const ShaderPropertySheet* global, GpuProgramPatchSet* patches, dynamic_array<uint8_t>& out,
                      uint64_t baseOffset, bool* usedDefaultTexture);
// The same values buffer written in place into `out`, which holds
// table.valuesSize bytes: the bytes after the buffer are zeroed. Returns the
// buffer's own size.
size_t WriteValueBuffer(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                        const ShaderPropertySheet* global, uint8_t* out, GpuProgramPatchSet* patches = nullptr,
                        uint64_t baseOffset = 0, bool* usedDefaultTexture = nullptr);
// Where each value entry of a table finds its value for sheets of two
// layouts: a block, an offset in it and the bytes to copy, zeros after them
// up to the entry's bytes.
enum GpuValueBlock : uint8_t
{
    kGpuValueBlockLocal = 0,
    kGpuValueBlockGlobal = 1,
    // The device's BuiltinParamValues.
    kGpuValueBlockBuiltins = 2,
    kGpuValueBlockNone = 3,
};

struct GpuValueSource
{
    // The entry's header in a values buffer, or kValueListEnd closing a list.
    uint32_t header;
    uint32_t sourceOffset;
    uint32_t copiedBytes;
    uint32_t bytes;
    GpuValueBlock block;
};

// The entries of the loose values, then of each constant buffer, each list
// closed by a kValueListEnd entry.
struct GpuValueSources
{
    static constexpr int kMaxEntries = 24;

    // 0: not resolved.
    uint64_t tableSerial = 0;
    uint64_t localLayout = 0;
    uint64_t globalLayout = 0;
    // Of every entry, headers included.
    uint32_t bytes = 0;
    int entryCount = 0;
    bool readsBuiltins = false;
    GpuValueSource entries[kMaxEntries];
};

// The table's value sources for the sheets' present layouts (kept per
// thread, valid until the next call on the thread) and the blocks they read
// as they are now; null without a device or for a table of more entries
// than are kept.
const GpuValueSources* FindValueSources(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                                        const ShaderPropertySheet* global,
                                        const uint8_t* (&blocks)[kGpuValueBlockNone]);
// A values buffer's texture section for the table (the count, then the records).
void WriteTextureSection(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                         const ShaderPropertySheet* global, dynamic_array<uint8_t>& out);

// A values buffer of only what the sheet defines.
void WriteSheetOverrides(const GpuProgramParamTable& table, const ShaderPropertySheet& sheet,
                         dynamic_array<uint8_t>& out);

// Hand a values buffer's texture or sampler section to the device; return
// the position after the section.
const uint8_t* ApplyTextureSection(const uint8_t* section, GfxDevice& device, int shaderStage);
const uint8_t* ApplySamplerSection(const uint8_t* section, GfxDevice& device, int shaderStage);
