#include "Runtime/Shaders/Serialized/SerializedShader.h"

#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

template<typename TransferFunction>
void SerializedTextureProperty::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DefaultName, "m_DefaultName");
    transfer.Transfer(m_TexDim, "m_TexDim");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedTextureProperty)

template<typename TransferFunction>
void SerializedProperty::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Description, "m_Description");
    TransferVectorField(m_Attributes, "m_Attributes", transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
    transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
    transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
    transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
    TransferRecordField(m_DefTexture, "m_DefTexture", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedProperty)

template<typename TransferFunction>
void SerializedProperties::TransferFields(TransferFunction& transfer)
{
    TransferVectorField(m_Props, "m_Props", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedProperties)

template<typename TransferFunction>
void SerializedPass::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        ReadOrderedMapField<core::string, int32_t>(m_NameIndices, "m_NameIndices", transfer);
    else
        WriteOrderedMapField<core::string, int32_t>(m_NameIndices, "m_NameIndices", transfer);
    transfer.Transfer(m_Type, "m_Type");
    TransferRecordField(m_State, "m_State", transfer);
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    // Each program ends with its aligned list, so the alignment point after it adds nothing.
    TransferRecordField(m_Programs[1], "progVertex", transfer);
    TransferRecordField(m_Programs[2], "progFragment", transfer);
    TransferRecordField(m_Programs[3], "progGeometry", transfer);
    TransferRecordField(m_Programs[4], "progHull", transfer);
    TransferRecordField(m_Programs[5], "progDomain", transfer);
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant", kAlignBytesFlag);
    transfer.Transfer(m_UseName, "m_UseName");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_TextureName, "m_TextureName");
    TransferRecordField(m_Tags, "m_Tags", transfer);
}

void SerializedPass::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    TransferFields(transfer);
}

void SerializedPass::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    TransferFields(transfer);
    ResolveNamesAndKeywords();
}

void SerializedPass::TransferStreamRead(StreamReadTransfer& transfer)
{
    TransferFields(transfer);
    ResolveNamesAndKeywords();
}

void SerializedPass::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    CollectNamesAndKeywords();
    TransferFields(transfer);
}

template<typename TransferFunction>
void SerializedSubShader::TransferFields(TransferFunction& transfer)
{
    TransferVectorField(m_Passes, "m_Passes", transfer);
    TransferRecordField(m_Tags, "m_Tags", transfer);
    transfer.Transfer(m_LOD, "m_LOD");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedSubShader)

template<typename TransferFunction>
void SerializedShaderDependency::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(from, "from");
    transfer.Transfer(to, "to");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedShaderDependency)

template<typename TransferFunction>
void SerializedShader::TransferFields(TransferFunction& transfer)
{
    TransferRecordField(m_PropInfo, "m_PropInfo", transfer);
    TransferVectorField(m_SubShaders, "m_SubShaders", transfer);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_CustomEditorName, "m_CustomEditorName");
    transfer.Transfer(m_FallbackName, "m_FallbackName");
    TransferVectorField(m_Dependencies, "m_Dependencies", transfer);
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage", kAlignBytesFlag);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedShader)
