#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"

#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

template<typename TransferFunction>
void ShaderBindChannel::TransferFields(TransferFunction& transfer)
{
    TransferEnum8(source, "source", transfer);
    TransferEnum8(target, "target", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(ShaderBindChannel)

template<typename TransferFunction>
void ParserBindChannels::TransferFields(TransferFunction& transfer)
{
    TransferVectorField(m_Channels, "m_Channels", transfer);
    // The list field carries an align mark of its own beside its "Array" node's.
    transfer.Align();
    transfer.Transfer(m_SourceMap, "m_SourceMap");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(ParserBindChannels)

void ParserBindChannels::Bind(int source, int target)
{
    if (target != -1)
    {
        ShaderBindChannel* existing = nullptr;
        for (ShaderBindChannel& channel : m_Channels)
        {
            if (channel.target == target)
            {
                existing = &channel;
                break;
            }
        }
        if (existing == nullptr)
        {
            existing = &m_Channels.emplace_back();
            existing->target = target;
        }
        existing->source = source;
    }
    // Sources outside the map's 32 bits mark nothing.
    if (source >= 0 && source < 32)
        m_SourceMap |= int32_t(1u << source);
}

template<typename TransferFunction>
void VectorParameter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferEnum8(m_Type, "m_Type", transfer);
    transfer.Transfer(m_Dim, "m_Dim", kAlignBytesFlag);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(VectorParameter)

template<typename TransferFunction>
void MatrixParameter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferEnum8(m_Type, "m_Type", transfer);
    transfer.Transfer(m_RowCount, "m_RowCount", kAlignBytesFlag);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(MatrixParameter)

template<typename TransferFunction>
void TextureParameter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
    transfer.Transfer(m_MultiSampled, "m_MultiSampled");
    TransferEnum8(m_Dim, "m_Dim", transfer, kAlignBytesFlag);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(TextureParameter)

template<typename TransferFunction>
void BufferBinding::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(BufferBinding)

template<typename TransferFunction>
void UAVParameter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(UAVParameter)

template<typename TransferFunction>
void SamplerParameter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SamplerParameter)

template<typename TransferFunction>
void StructParameter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    transfer.Transfer(m_StructSize, "m_StructSize");
    TransferVectorField(m_VectorMembers, "m_VectorMembers", transfer);
    TransferVectorField(m_MatrixMembers, "m_MatrixMembers", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(StructParameter)

template<typename TransferFunction>
void ConstantBuffer::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    TransferVectorField(m_MatrixParams, "m_MatrixParams", transfer);
    TransferVectorField(m_VectorParams, "m_VectorParams", transfer);
    TransferVectorField(m_StructParams, "m_StructParams", transfer);
    transfer.Transfer(m_Size, "m_Size");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(ConstantBuffer)

SerializedSubProgram::SerializedSubProgram()
{
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

template<typename TransferFunction>
void SerializedSubProgram::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlobIndex, "m_BlobIndex");
    TransferRecordField(m_Channels, "m_Channels", transfer);
    TransferVectorField(m_KeywordIndices, "m_KeywordIndices", transfer);
    TransferEnum8(m_ShaderHardwareTier, "m_ShaderHardwareTier", transfer);
    TransferEnum8(m_GpuProgramType, "m_GpuProgramType", transfer, kAlignBytesFlag);
    TransferVectorField(m_VectorParams, "m_VectorParams", transfer);
    TransferVectorField(m_MatrixParams, "m_MatrixParams", transfer);
    TransferVectorField(m_TextureParams, "m_TextureParams", transfer);
    TransferVectorField(m_BufferParams, "m_BufferParams", transfer);
    TransferVectorField(m_ConstantBuffers, "m_ConstantBuffers", transfer);
    TransferVectorField(m_ConstantBufferBindings, "m_ConstantBufferBindings", transfer);
    TransferVectorField(m_UAVParams, "m_UAVParams", transfer);
    TransferVectorField(m_Samplers, "m_Samplers", transfer);
    transfer.Transfer(m_ShaderRequirements, "m_ShaderRequirements");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedSubProgram)

template<typename TransferFunction>
void SerializedProgram::TransferFields(TransferFunction& transfer)
{
    TransferVectorField(m_SubPrograms, "m_SubPrograms", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedProgram)
