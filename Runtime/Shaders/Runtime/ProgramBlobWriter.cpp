#include "Runtime/Shaders/Runtime/ProgramBlobWriter.h"

#include <cstring>

#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"

namespace
{
class BlobWriter
{
public:
    explicit BlobWriter(dynamic_array<uint8_t>& out) : m_Out(out) {}

    void Word(uint32_t value)
    {
        const size_t at = m_Out.size();
        m_Out.resize_uninitialized(at + 4);
        std::memcpy(m_Out.data() + at, &value, 4);
    }
    void Bytes(const void* data, size_t length)
    {
        Word(uint32_t(length));
        const size_t at = m_Out.size();
        const size_t padded = (length + 3) & ~size_t(3);
        m_Out.resize_fill(at + padded, 0);
        if (length != 0)
            std::memcpy(m_Out.data() + at, data, length);
    }
    void String(const core::string& text) { Bytes(text.c_str(), text.size()); }

    void Vector(const VectorParameter& parameter)
    {
        String(parameter.m_Name);
        Parameter(parameter.m_Type, 1, parameter.m_Dim, false, parameter.m_ArraySize, parameter.m_Index);
    }
    void Matrix(const MatrixParameter& parameter)
    {
        String(parameter.m_Name);
        Parameter(parameter.m_Type, parameter.m_RowCount, 4, true, parameter.m_ArraySize, parameter.m_Index);
    }
    template<typename Vectors, typename Matrices>
    void Parameters(const Vectors& vectors, const Matrices& matrices)
    {
        Word(uint32_t(vectors.size() + matrices.size()));
        for (const VectorParameter& vector : vectors)
            Vector(vector);
        for (const MatrixParameter& matrix : matrices)
            Matrix(matrix);
    }
    void Resource(const core::string& name, uint32_t kind, int32_t index, uint32_t extra)
    {
        String(name);
        Word(kind);
        Word(uint32_t(index));
        Word(extra);
    }

private:
    void Parameter(int type, int rows, int columns, bool matrix, int arraySize, int index)
    {
        for (int value : {type, rows, columns, matrix ? 1 : 0, arraySize, index})
            Word(uint32_t(value));
    }

    dynamic_array<uint8_t>& m_Out;
};

void WriteStructs(BlobWriter& writer, const dynamic_array<StructParameter>& structs)
{
    writer.Word(uint32_t(structs.size()));
    for (const StructParameter& structure : structs)
    {
        writer.String(structure.m_Name);
        writer.Word(uint32_t(structure.m_Index));
        writer.Word(uint32_t(structure.m_ArraySize));
        writer.Word(uint32_t(structure.m_StructSize));
        writer.Parameters(structure.m_VectorMembers, structure.m_MatrixMembers);
    }
}
}  // namespace

void WriteProgramBlob(const SerializedSubProgram& record, uint32_t version, dynamic_array<uint8_t>& out)
{
    BlobWriter writer(out);
    writer.Word(version);
    writer.Word(uint32_t(record.m_GpuProgramType));
    for (int i = 0; i < 4; ++i)
        writer.Word(0);

    writer.Word(uint32_t(record.m_KeywordSet.CountEnabled()));
    for (int index = 0; index < ShaderKeywordSet::kMaxKeywords; ++index)
    {
        if (!record.m_KeywordSet.IsEnabled(index))
            continue;
        const char* name = ShaderKeywordRegistry::GetName(index);
        writer.Bytes(name, std::strlen(name));
    }
    writer.Bytes(record.m_ProgramCode.data(), record.m_ProgramCode.size());

    writer.Word(uint32_t(record.m_Channels.m_SourceMap));
    writer.Word(uint32_t(record.m_Channels.m_Channels.size()));
    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
    {
        writer.Word(uint32_t(channel.source));
        writer.Word(uint32_t(channel.target));
    }

    const bool structs = version > kProgramBlobStructsVersion;
    writer.Word(uint32_t(record.m_ConstantBuffers.size() + 1));
    writer.String(core::string());
    writer.Word(0);
    writer.Parameters(record.m_VectorParams, record.m_MatrixParams);
    if (structs)
        writer.Word(0);
    for (const ConstantBuffer& buffer : record.m_ConstantBuffers)
    {
        writer.String(buffer.m_Name);
        writer.Word(uint32_t(buffer.m_Size));
        writer.Parameters(buffer.m_VectorParams, buffer.m_MatrixParams);
        if (structs)
            WriteStructs(writer, buffer.m_StructParams);
    }

    writer.Word(uint32_t(record.m_TextureParams.size() + record.m_ConstantBufferBindings.size() +
                         record.m_BufferParams.size() + record.m_UAVParams.size() + record.m_Samplers.size()));
    for (const TextureParameter& texture : record.m_TextureParams)
    {
        const uint32_t sampler = uint32_t(texture.m_SamplerIndex) & 0xFFFFFFu;
        writer.Resource(texture.m_Name, kBlobResourceTexture, texture.m_Index,
                        sampler << 8 | (uint32_t(texture.m_Dim) & 0xFF));
        if (version > kProgramBlobMultisampleVersion)
            writer.Word(texture.m_MultiSampled ? 1 : 0);
    }
    for (const BufferBinding& binding : record.m_ConstantBufferBindings)
        writer.Resource(binding.m_Name, kBlobResourceConstantBuffer, binding.m_Index, 0);
    for (const BufferBinding& buffer : record.m_BufferParams)
        writer.Resource(buffer.m_Name, kBlobResourceBuffer, buffer.m_Index, 0);
    for (const UAVParameter& uav : record.m_UAVParams)
        writer.Resource(uav.m_Name, kBlobResourceRandomWrite, uav.m_Index, uint32_t(uav.m_OriginalIndex));
    for (const SamplerParameter& sampler : record.m_Samplers)
        writer.Resource(core::string(), kBlobResourceSampler, sampler.bindPoint, sampler.sampler);
}
