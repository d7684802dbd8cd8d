#include "Runtime/Shaders/Runtime/CreateSubProgram.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kTexcoordTargetFirst = 12;
constexpr int kTexcoordTargetLast = 27;

constexpr const char kInstancingPrefix[] = "FenraInstancing";

struct SpecialConstantBuffer
{
    const char* name;
    int expectedSize;
    const char* sizeMessage;
};
constexpr SpecialConstantBuffer kSpecialConstantBuffers[] = {
    {"FenraStereoGlobals", 1088,
     "Expected size of FenraStereoGlobals constant buffer is %i, but found %i in shader '%s'. Stereo rendering may "
     "not work."},
    {"FenraStereoEyeIndex", 16,
     "Expected size of FenraStereoEyeIndex constant buffer is %i, but found %i in shader '%s'. Stereo rendering "
     "may not work."},
    {"FenraStereoEyeIndices", 32,
     "Expected size of FenraStereoEyeIndices constant buffer is %i, but found %i in shader '%s'. Stereo rendering "
     "may not work."},
    {"FenraDrawCallInfo", 16,
     "Expected size of FenraDrawCallInfo constant buffer is %i, but found %i in shader '%s'. Stereo rendering may "
     "not work."},
};

// The asset's own name, else its declared name.
const char* MessageName(const Shader& shader)
{
    const char* own = shader.NamedObject::GetName();
    return own != nullptr && own[0] != '\0' ? own : shader.GetName();
}

bool IsInstancingBuffer(const core::string& name)
{
    return std::strncmp(name.c_str(), kInstancingPrefix, sizeof(kInstancingPrefix) - 1) == 0;
}

int ConstantBufferKind(const core::string& name, int nameID, int size, const Shader& shader)
{
    if (IsInstancingBuffer(name))
        return kConstantBufferPerInstance;
    if (!IsGfxDeviceCreated() || GetGfxDevice().GetRenderer() != kGfxRendererMetal)
        return kConstantBufferOrdinary;
    for (const SpecialConstantBuffer& special : kSpecialConstantBuffers)
    {
        if (FastPropertyName::GetID(special.name) != nameID)
            continue;
        if (size == special.expectedSize)
            return kConstantBufferStereoOrDrawCall;
        FENRA_REPORT_LOG(FormatString(special.sizeMessage, special.expectedSize, size, MessageName(shader)),
                         kLogModeScriptingWarning, shader.GetInstanceID());
        return kConstantBufferOrdinary;
    }
    return kConstantBufferOrdinary;
}

template<typename Vectors, typename Matrices>
void RegisterValues(GpuProgramParamTable& table, const Vectors& vectors, const Matrices& matrices, int bufferIndex,
                    int structIndex, PropertyIdSet* ids)
{
    for (const VectorParameter& vector : vectors)
        table.AddVectorParam(vector.m_Name.c_str(), vector.m_Index, vector.m_ArraySize, vector.m_Type, vector.m_Dim,
                             bufferIndex, structIndex, ids);
    for (const MatrixParameter& matrix : matrices)
        table.AddMatrixParam(matrix.m_Name.c_str(), matrix.m_Index, matrix.m_ArraySize, matrix.m_Type,
                             matrix.m_RowCount, 4, bufferIndex, structIndex, ids);
}

int FindBindPoint(const SerializedSubProgram& record, const core::string& name)
{
    for (const BufferBinding& binding : record.m_ConstantBufferBindings)
        if (binding.m_Name == name)
            return binding.m_Index;
    return -1;
}

void RegisterConstantBuffers(const SerializedSubProgram& record, GpuProgramParamTable& table, PropertyIdSet* ids,
                             const Shader& shader)
{
    table.constantBuffers.reserve(record.m_ConstantBuffers.size());
    for (const ConstantBuffer& buffer : record.m_ConstantBuffers)
    {
        const int size = (buffer.m_Size + 15) & ~15;
        const int nameID = FastPropertyName::GetID(buffer.m_Name.c_str());
        const int kind = ConstantBufferKind(buffer.m_Name, nameID, size, shader);
        const int index =
            table.AddConstantBuffer(buffer.m_Name.c_str(), size, FindBindPoint(record, buffer.m_Name), kind, ids);
        if (IsGfxDeviceCreated())
            GetGfxDevice().UpdateConstantBuffer(MakeConstantBufferKey(nameID, uint32_t(size)), nullptr, 0);
        RegisterValues(table, buffer.m_VectorParams, buffer.m_MatrixParams, index, -1, ids);
        table.constantBuffers[index].structs.reserve(buffer.m_StructParams.size());
        for (const StructParameter& structure : buffer.m_StructParams)
        {
            const int structIndex = table.AddStructParam(index, structure.m_Name.c_str(), structure.m_Index,
                                                         structure.m_StructSize, structure.m_ArraySize, ids);
            table.constantBuffers[index].structs[structIndex].members.reserve(structure.m_VectorMembers.size() +
                                                                              structure.m_MatrixMembers.size());
            RegisterValues(table, structure.m_VectorMembers, structure.m_MatrixMembers, index, structIndex, ids);
        }
    }
}

void SetChannels(const SerializedSubProgram& record, GloamtexSubProgram& variant)
{
    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
    {
        if (channel.source < 0 || channel.source >= kGpuProgramInputChannelCount ||
            channel.target < kTexcoordTargetFirst || channel.target > kTexcoordTargetLast)
            continue;
        variant.m_TexcoordSources[channel.source] = channel.target - kTexcoordTargetFirst;
    }
    const uint32_t sourceMap = uint32_t(record.m_Channels.m_SourceMap);
    variant.m_ChannelMask = sourceMap != 0 ? sourceMap : 1;
}

// Reports the limit once and leaves the variant out when the count is over it.
bool WithinLimit(size_t count, int limit, const char* format, GloamtexSubProgram* variant, const Shader& shader)
{
    if (count <= size_t(limit < 0 ? 0 : limit))
        return true;
    LogMessageOnce(FormatString(format, MessageName(shader), int(count), limit), kLogModeScriptingWarning,
                   shader.GetInstanceID());
    GloamtexSubProgram::Destroy(variant);
    return false;
}

GloamtexSubProgram* CreateFromRecord(const SerializedSubProgram& record, PropertyIdSet* ids, const Shader& shader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GloamtexSubProgram* variant = FENRA_NEW(GloamtexSubProgram, kMemShader)(
        shader.GetName(), record.m_GpuProgramType, record.m_ProgramCode, ids, record.m_KeywordSet);
    SetChannels(record, *variant);
    GpuProgramParamTable& table = variant->GetParams();
    RegisterValues(table, record.m_VectorParams, record.m_MatrixParams, -1, -1, ids);
    RegisterConstantBuffers(record, table, ids, shader);
    for (const TextureParameter& texture : record.m_TextureParams)
        table.AddTextureParam(texture.m_Name.c_str(), texture.m_Index, texture.m_SamplerIndex, texture.m_MultiSampled,
                              texture.m_Dim, ids);
    if (!WithinLimit(table.textures.size(), caps.programResourceLimits[0],
                     "Shader '%s' uses %d texture parameters, more than the %d supported by the current graphics "
                     "device.",
                     variant, shader))
        return nullptr;
    for (const UAVParameter& uav : record.m_UAVParams)
        table.AddUAVParam(uav.m_Name.c_str(), uav.m_Index, uav.m_OriginalIndex, ids);
    if (!WithinLimit(table.uavs.size(), caps.maxRandomWriteTargets,
                     "Shader '%s' uses %d random write textures, more than the %d supported by the current graphics "
                     "device.",
                     variant, shader))
        return nullptr;
    for (const SamplerParameter& sampler : record.m_Samplers)
        table.samplers.push_back(GfxSamplerBinding{sampler.sampler, uint32_t(sampler.bindPoint)});
    for (const BufferBinding& buffer : record.m_BufferParams)
        table.AddBufferParam(buffer.m_Name.c_str(), buffer.m_Index, -1, -1, ids);
    table.Finalize();
    return variant;
}

bool FitsDevice(const SerializedSubProgram& record)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (record.m_ShaderHardwareTier <= 2 && record.m_ShaderHardwareTier != caps.activeTier)
        return false;
    return (uint32_t(record.m_ShaderRequirements) & ~caps.shaderCaps) == 0;
}
}  // namespace

bool CheckProgramTypeSupported(int programType)
{
    return CheckGpuProgramType(programType) == 0;
}

GloamtexSubProgram* CreateSubProgram(const SerializedSubProgram& record, PropertyIdSet* passProperties,
                                     const Shader& shader)
{
    if (!FitsDevice(record))
        return nullptr;
    if (record.m_BlobIndex != SerializedSubProgram::kNoBlob)
    {
        if (record.m_GpuProgramType != 0 && !CheckProgramTypeSupported(record.m_GpuProgramType))
            return nullptr;
        const uint8_t* blob = nullptr;
        uint32_t length = 0;
        if (shader.GetProgramBlob(record.m_BlobIndex, blob, length))
        {
            const uint32_t peeked = PeekProgramBlobType(blob, blob + length);
            if (peeked != 0 && !CheckProgramTypeSupported(int(peeked)))
                return nullptr;
            if (SerializedSubProgram* parsed = ParseProgramBlob(blob, blob + length))
            {
                GloamtexSubProgram* variant = CreateSubProgram(*parsed, passProperties, shader);
                FENRA_DELETE(parsed, kMemShader);
                return variant;
            }
            FENRA_REPORT_LOG(FormatString("Failed to load GpuProgram from binary shader data in '%s'.",
                                          MessageName(shader)),
                             kLogModeScriptingWarning, shader.GetInstanceID());
        }
        else
        {
            FENRA_REPORT_LOG(FormatString("Failed to find expected binary shader data in '%s'.", MessageName(shader)),
                             kLogModeScriptingWarning, shader.GetInstanceID());
        }
    }
    if (!CheckProgramTypeSupported(record.m_GpuProgramType))
        return nullptr;
    return CreateFromRecord(record, passProperties, shader);
}
