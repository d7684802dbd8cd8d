#pragma once

// The GPU program of the OpenGL ES device: every stage of a pass linked into
// one GL program, plus one more GL program (variant) per runtime instancing
// array size that draws ask for. Uniform values of the program's loose
// uniforms are cached on the CPU, stamped with the device's application
// counter when they change, and sent to a variant's GL program only when
// they changed after that variant last received values.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"

class GfxDeviceGLES;

inline constexpr int kGlslImplementationKind = 6;
// The engine's stage numbering: 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
inline constexpr int kGlslStageCount = 6;

struct GlslProgramVariant
{
    int32_t instancingArraySize = 0;
    uint32_t glProgram = 0;
    uint32_t appliedStamp = 0;
    dynamic_array<int32_t> valueLocations{kMemShader};
    int32_t builtinLocations[kBuiltinMatrixSlotCount] = {-1, -1, -1, -1, -1, -1};
    // Per value location, the built-in slots at the same location (bit n: slot n).
    dynamic_array<uint8_t> valueBuiltinAliases{kMemShader};
    // The built-in matrices this program holds (bit n: slot n's value is known).
    uint32_t builtinsKnown = 0;
    float builtinValues[kBuiltinMatrixSlotCount][16] = {};
};

// The GL call that uploads a slot: the vector calls by type and columns, then the matrix ones.
enum GlslUploadCall : uint8_t
{
    kGlslUploadNone,
    kGlslUploadFloat1,
    kGlslUploadFloat2,
    kGlslUploadFloat3,
    kGlslUploadFloat4,
    kGlslUploadInt1,
    kGlslUploadInt2,
    kGlslUploadInt3,
    kGlslUploadInt4,
    kGlslUploadUInt1,
    kGlslUploadUInt2,
    kGlslUploadUInt3,
    kGlslUploadUInt4,
    // Its columns as vec4s.
    kGlslUploadVectorizedMatrix,
    // glUniformMatrix<cols>x<rows>fv.
    kGlslUploadMatrix,
};

struct GlslValueSlot
{
    int32_t nameId;
    // In 32-bit words into the value cache.
    int32_t cacheOffset;
    uint32_t changeStamp;
    // The cached words of all elements.
    int32_t words;
    // Float values whose stream layout is the cache's: compared and copied as they are.
    bool dense;
    GlslUploadCall upload;
    // The count the upload call is given (a vectorized matrix: its columns).
    int32_t uploadCount;
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(GfxDeviceGLES& device, const char* text, size_t length, GpuProgramCreateInfo& info);
    ~GlslGpuProgramGLES() override;

    // Builds one GL program from the five stage texts (vertex, fragment,
    // geometry, hull, domain).
    bool BuildGlslProgram(const core::string (&stages)[5], uint32_t& program, uint32_t& vertexInputMask);
    // True when the current variant changed.
    bool SelectInstancingVariant(int arraySize);
    void SetDebugName(const char* name);

    void ApplyGpuProgramParameters(uint32_t counter, const GpuProgramParamTable& params, const uint8_t* stream,
                                   bool forceBind);
    // The same values read where the sources say, with constant buffers bound (textures apart).
    void ApplyValueSources(uint32_t counter, const GpuProgramParamTable& params, const GpuValueSources& sources,
                           const uint8_t* const (&blocks)[kGpuValueBlockNone]);
    void PrepareForDraw(uint32_t counter, int instancingArraySize);
    // Writes a built-in matrix slot of the current variant unless it holds that value already.
    void UploadBuiltinMatrix(int slot, const float (&matrix)[16], bool vectorized);
    // The threaded path applied parameters: the variant's program must be made current again.
    void MarkVariantDirty() { m_CurrentVariant |= kVariantDirty; }

    // The hash of the text the program was made from (HashProgramText).
    uint64_t GetTextHash() const { return m_TextHash; }
    size_t GetVariantCount() const { return m_Variants.size(); }
    const GlslProgramVariant& GetVariant(size_t index) const { return m_Variants[index]; }
    const GlslProgramVariant* GetCurrentVariant() const
    {
        return m_Variants.empty() ? nullptr : &m_Variants[m_CurrentVariant & ~kVariantDirty];
    }
    bool IsStageActive(int stage) const { return stage > 0 && stage < kGlslStageCount && m_StageActive[stage] != 0; }
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    int GetGeometryInputTopology() const { return m_GeometryInputTopology; }
    const dynamic_array<GlslValueSlot>& GetValueSlots() const { return m_ValueSlots; }
    const uint32_t* GetValueCache() const { return m_ValueCache.data(); }

private:
    static constexpr uint32_t kVariantDirty = 0x80000000u;

    bool CompileStages(const char* text, size_t length, uint32_t& vertexInputMask);
    void DeleteVariants();
    void MakeVariantCurrent();
    [[gnu::noinline]] void SetVariantProgramCurrent(const GlslProgramVariant& variant);
    void RemapVariantUniforms(uint32_t newProgram, uint32_t firstProgram, GlslProgramVariant& variant);
    void BuildValueSlots(const GpuProgramParamTable& params);
    // The values ApplyValueSources does not store itself: padded, converted and constant buffer ones.
    [[gnu::noinline]] void ApplyOtherValueSources(uint32_t counter, const GpuProgramParamTable& params,
                                                  const GpuValueSources& sources,
                                                  const uint8_t* const (&blocks)[kGpuValueBlockNone]);
    void WriteGlobalValue(uint32_t counter, int slot, const ValueParamRecord& param, const uint8_t* data, int count);
    // Fewer elements than the parameter has, or values the cache holds in another layout.
    void WriteShortOrConvertedValue(uint32_t counter, GlslValueSlot& slot, const ValueParamRecord& param,
                                    const uint8_t* data, int count);
    void WriteConstantBufferValue(int bufferIndex, const ValueParamRecord& param, const uint8_t* data, int count);
    void UploadChangedValues(GlslProgramVariant& variant, uint32_t stamp);
    static void FindBuiltinAliases(GlslProgramVariant& variant);
    bool UsesTessellation() const { return m_StageActive[4] != 0 || m_StageActive[5] != 0; }

    GfxDeviceGLES& m_Device;
    uint64_t m_TextHash = 0;
    dynamic_array<GlslProgramVariant> m_Variants{kMemShader};
    uint32_t m_CurrentVariant = 0;
    // Kept only when a stage has the instancing marker: later variants are built from them.
    bool m_KeepsStageSources = false;
    core::string m_StageSources[kGlslStageCount];
    int64_t m_InstancingDefinePos[kGlslStageCount] = {-1, -1, -1, -1, -1, -1};
    core::string m_DebugName{kMemShader};
    GlslUniformIndexTable m_UniformIndexTable;
    uint8_t m_StageActive[kGlslStageCount] = {};
    int32_t m_GeometryInputTopology = 0;
    int32_t m_TessOutputVertices = 0;
    dynamic_array<GlslValueSlot> m_ValueSlots{kMemShader};
    dynamic_array<uint32_t, 16> m_ValueCache{kMemShader};
    uint32_t m_ClipDistanceMask = 0;
    // The driver wants a program made current again on reuse.
    bool m_RebindOnReuse = false;
    // The shapes of the loose values, parallel to the slots.
    dynamic_array<ValueParamRecord> m_ValueParams{kMemShader};
};

// Registers the GLSL program maker with the device layer.
void RegisterGlslGpuProgramFactory();
