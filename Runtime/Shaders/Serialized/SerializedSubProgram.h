#pragma once

// The compiled variants of one program stage in a shader's parsed form: one
// SerializedSubProgram per GPU program type, hardware tier and keyword set,
// with its vertex channel bindings and every parameter its GPU program
// exposes. Parameter names and keywords are stored as indices into the
// pass's name table; the names and the keyword set are filled in after the
// pass is read (SerializedPass::ResolveNamesAndKeywords).

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/RecordTransfers.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

struct ShaderBindChannel
{
    FENRA_DECLARE_RECORD_TRANSFERS("ShaderBindChannel")
    static constexpr uint64_t kMinimumStoredSize = 2;

    // A vertex data channel and the program input slot it feeds.
    int32_t source = -1;
    int32_t target = -1;
};

struct ParserBindChannels
{
    FENRA_DECLARE_RECORD_TRANSFERS("ParserBindChannels")
    static constexpr uint64_t kMinimumStoredSize = 8;

    // Binds the source to the target (replacing the target's source) and
    // marks the source in m_SourceMap; a target of -1 only marks it.
    void Bind(int source, int target);

    dynamic_array<ShaderBindChannel> m_Channels{kMemShader};
    // Bit (1 << source) for every bound source channel.
    int32_t m_SourceMap = 0;
};

struct VectorParameter
{
    FENRA_DECLARE_RECORD_TRANSFERS("VectorParameter")
    static constexpr uint64_t kMinimumStoredSize = 16;

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;
};

struct MatrixParameter
{
    FENRA_DECLARE_RECORD_TRANSFERS("MatrixParameter")
    static constexpr uint64_t kMinimumStoredSize = 16;

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;
};

struct TextureParameter
{
    FENRA_DECLARE_RECORD_TRANSFERS("TextureParameter")
    static constexpr uint64_t kMinimumStoredSize = 16;

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0;
    bool m_MultiSampled = false;
    int32_t m_Dim = 0;
};

// A buffer parameter or the bind slot of a constant buffer.
struct BufferBinding
{
    FENRA_DECLARE_RECORD_TRANSFERS("BufferBinding")
    static constexpr uint64_t kMinimumStoredSize = 8;

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
};

// A random-write texture.
struct UAVParameter
{
    FENRA_DECLARE_RECORD_TRANSFERS("UAVParameter")
    static constexpr uint64_t kMinimumStoredSize = 12;

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;
};

struct SamplerParameter
{
    FENRA_DECLARE_RECORD_TRANSFERS("SamplerParameter")
    static constexpr uint64_t kMinimumStoredSize = 8;

    uint32_t sampler = 0;
    int32_t bindPoint = 0;
};

struct StructParameter
{
    FENRA_DECLARE_RECORD_TRANSFERS("StructParameter")
    static constexpr uint64_t kMinimumStoredSize = 24;

    core::string m_Name;
    int32_t m_NameIndex = 0;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_StructSize = 0;
    dynamic_array<VectorParameter> m_VectorMembers{kMemShader};
    dynamic_array<MatrixParameter> m_MatrixMembers{kMemShader};
};

struct ConstantBuffer
{
    FENRA_DECLARE_RECORD_TRANSFERS("ConstantBuffer")
    static constexpr uint64_t kMinimumStoredSize = 20;

    core::string m_Name;
    int32_t m_NameIndex = -1;
    dynamic_array<MatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<VectorParameter> m_VectorParams{kMemShader};
    dynamic_array<StructParameter> m_StructParams{kMemShader};
    int32_t m_Size = 0;
};

// Serialization version 2.
struct SerializedSubProgram
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedSubProgram")
    static constexpr uint64_t kMinimumStoredSize = 56;
    static constexpr uint32_t kNoBlob = 0xFFFFFFFFu;

    SerializedSubProgram();

    // 0, 1 or 2: the only tier served; larger values serve every tier.
    int32_t m_ShaderHardwareTier = 3;
    // 0 when not given.
    int32_t m_GpuProgramType = 0;
    int32_t m_ShaderRequirements = 0;
    // Filled by the program blob reader, never serialized.
    dynamic_array<uint8_t> m_ProgramCode{kMemShader};
    uint32_t m_BlobIndex = kNoBlob;
    ParserBindChannels m_Channels;
    dynamic_array<uint16_t> m_KeywordIndices{kMemShader};
    // Built from the keyword indices after reading, never serialized.
    ShaderKeywordSet m_KeywordSet;
    dynamic_array<VectorParameter> m_VectorParams{kMemShader};
    dynamic_array<MatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<TextureParameter> m_TextureParams{kMemShader};
    dynamic_array<UAVParameter> m_UAVParams{kMemShader};
    dynamic_array<BufferBinding> m_BufferParams{kMemShader};
    dynamic_array<ConstantBuffer> m_ConstantBuffers{kMemShader};
    dynamic_array<BufferBinding> m_ConstantBufferBindings{kMemShader};
    dynamic_array<SamplerParameter> m_Samplers{kMemShader};
};

// The variants of one stage, in file order.
struct SerializedProgram
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedProgram")
    static constexpr uint64_t kMinimumStoredSize = 4;

    dynamic_array<SerializedSubProgram> m_SubPrograms{kMemShader};
};
