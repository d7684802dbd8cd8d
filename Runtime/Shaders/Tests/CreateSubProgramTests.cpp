// Variant creation from records and program blobs: what fits the device,
// where the code comes from, how parameters are registered and the device
// limits.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Runtime/CreateSubProgram.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/Shaders/Runtime/ProgramBlobWriter.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Tests/ProgramTestDevice.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderStreamForms.h"

namespace
{
struct VariantDeleter
{
    // Variants are released through GloamtexSubProgram::Destroy and not with a plain delete.
    // unique_ptr skips this call for a null pointer, so a refused variant needs no special
    // handling in the tests.
    void operator()(GloamtexSubProgram* variant) const { GloamtexSubProgram::Destroy(variant); }
};
using VariantPtr = std::unique_ptr<GloamtexSubProgram, VariantDeleter>;

// Shared ground for the tests below. Each one may overwrite the process-wide graphics caps,
// because the copy taken on construction is written back on destruction. Without that, a tier or
// limit set by one test would decide what fits the device in the next.
class CreateSubProgramTest : public testing::Test
{
protected:
    CreateSubProgramTest() : shader(*MakeShaderObject("Test Asset")), savedCaps(GetGraphicsCaps()) {}
    ~CreateSubProgramTest() override
    {
        DestroyAndFreeObject(&shader);
        GetGraphicsCaps() = savedCaps;
    }

    VariantPtr Create(const SerializedSubProgram& record)
    {
        // The same property set is handed to every call within one test, so names collected from
        // several variants add up in it. A test that checks counts has to bear in mind what it
        // created before.
        return VariantPtr(CreateSubProgram(record, &passProperties, shader));
    }

    // Gives the shader unpacked program data holding the blobs (platform 0, taken by the null renderer).
    void SetBlobs(const std::vector<std::vector<uint8_t>>& blobs)
    {
        // The blobs are written into a complete shader stream and then read back, so that the
        // shader receives them by its own loading code and not through a setter. The stream bytes
        // and the reader are locals and need to live until End has been called.
        SerializedShader parsed;
        parsed.m_Name = "Test/Declared";
        const dynamic_array<uint8_t> bytes = WriteShaderStream("Test Asset", parsed, {{0, MakeShaderProgramData(blobs)}});
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        shader.TransferStreamRead(transfer);
        transfer.GetCachedReader().End();
    }

    Shader& shader;
    GraphicsCaps savedCaps;
    PropertyIdSet passProperties;
};

// The default version lies one above kProgramBlobMultisampleVersion. Writing works in temporary
// memory, and the result is copied to an ordinary vector so that blobs can be listed in braces for
// SetBlobs.
std::vector<uint8_t> Blob(const SerializedSubProgram& record, uint32_t version = kProgramBlobMultisampleVersion + 1)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteProgramBlob(record, version, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void AddTextures(SerializedSubProgram& record, int count)
{
    for (int i = 0; i < count; ++i)
    {
        TextureParameter& texture = record.m_TextureParams.emplace_back();
        // The names must differ, as in _LimitTex0, _LimitTex1 and so on, so that the count checked
        // against the limit is one of distinct textures.
        texture.m_Name = ("_LimitTex" + std::to_string(i)).c_str();
        texture.m_Index = i;
        texture.m_Dim = 2;
    }
}
}  // namespace

TEST_F(CreateSubProgramTest, TiersAndRequirementsDecideWhatFits)
{
    struct Case
    {
        int tier;
        int activeTier;
        int requirements;
        bool created;
    };
    // 0x5 sets bits 0 and 2. A requirement of 0x4 is therefore met, while 0x2 asks for bit 1 and
    // is refused even though its tier 3 would fit.
    GetGraphicsCaps().shaderCaps = 0x5;
    // With no requirements, a variant is made when its tier is equal to or above the active one: 2
    // on 2 and 3 on 0 pass, while 1 on 2 and -1 on 2 do not.
    for (const Case& c : {Case{1, 2, 0, false}, Case{2, 2, 0, true}, Case{3, 0, 0, true}, Case{-1, 2, 0, false},
                          Case{3, 2, 0x4, true}, Case{3, 2, 0x2, false}})
    {
        SCOPED_TRACE(testing::Message() << c.tier << " on " << c.activeTier << ", requirements " << c.requirements);
        GetGraphicsCaps().activeTier = c.activeTier;
        SerializedSubProgram record;
        record.m_ShaderHardwareTier = c.tier;
        record.m_ShaderRequirements = c.requirements;
        EXPECT_EQ(c.created, Create(record) != nullptr);
    }
}

TEST_F(CreateSubProgramTest, ProgramTypesTheDeviceRefusesAreLeftOut)
{
    ProgramTestDevice device;
    SerializedSubProgram record;
    record.m_GpuProgramType = 9;
    EXPECT_EQ(nullptr, Create(record));
    record.m_GpuProgramType = 0;
    EXPECT_NE(nullptr, Create(record));
    // A blob whose own type is refused, behind a record that names none.
    SerializedSubProgram refused;
    refused.m_GpuProgramType = 9;
    // The record still has type 0, with which it was created a moment ago, so a null result here
    // has to come from the type found inside the blob.
    SetBlobs({Blob(refused)});
    record.m_BlobIndex = 0;
    EXPECT_EQ(nullptr, Create(record));
}

TEST_F(CreateSubProgramTest, ABlobGivesTheCodeAndParameters)
{
    SerializedSubProgram blobbed;
    blobbed.m_GpuProgramType = 4;
    blobbed.m_KeywordSet.Enable(ShaderKeywordRegistry::Register("FROM_BLOB"));
    const char code[] = "void main() {}";
    // The size less one leaves out the terminating zero of the literal: 15 bytes in the array, 14
    // in the program code.
    blobbed.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code),
                                 reinterpret_cast<const uint8_t*>(code) + sizeof(code) - 1);
    VectorParameter& color = blobbed.m_VectorParams.emplace_back();
    color.m_Name = "_BlobColor";
    color.m_Dim = 4;
    SetBlobs({Blob(blobbed)});

    // Apart from the blob index this record keeps its defaults, so the type, keywords and
    // parameter checked below can have come from nowhere but the blob.
    SerializedSubProgram record;
    record.m_BlobIndex = 0;
    VariantPtr variant = Create(record);
    ASSERT_NE(nullptr, variant);
    EXPECT_EQ(4, variant->GetProgramType());
    EXPECT_EQ(blobbed.m_KeywordSet, variant->GetKeywords());
    ASSERT_EQ(1u, variant->GetParams().values.size());
    EXPECT_EQ(FastPropertyName::GetID("_BlobColor"), variant->GetParams().values[0].nameId);
    EXPECT_EQ(1u, passProperties.count(FastPropertyName::GetID("_BlobColor")));
}

TEST_F(CreateSubProgramTest, AMissingOrBrokenBlobIsReportedAndTheRecordUsed)
{
    // There is a single blob, and its three bytes cannot be decoded. Index 0 thus finds data that
    // fails to load, and index 1 points past the end, which gives the two different messages.
    SetBlobs({{1, 2, 3}});
    SerializedSubProgram record;
    VectorParameter& own = record.m_VectorParams.emplace_back();
    own.m_Name = "_RecordColor";
    own.m_Dim = 4;
    for (uint32_t index : {0u, 1u})
    {
        record.m_BlobIndex = index;
        // A new capture for each index keeps the counts apart, so the check for exactly one entry
        // holds for each failure by itself.
        LogCapture log;
        VariantPtr variant = Create(record);
        ASSERT_NE(nullptr, variant);
        EXPECT_EQ(1u, variant->GetParams().values.size()) << "the record's own parameters";
        EXPECT_TRUE(log.HasMessage(index == 0 ? "Failed to load GpuProgram from binary shader data in 'Test Asset'."
                                              : "Failed to find expected binary shader data in 'Test Asset'."));
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ(shader.GetInstanceID(), log.GetEntries()[0].instanceID);
    }
}

TEST_F(CreateSubProgramTest, RegistersParametersBuffersStructsAndChannels)
{
    ProgramTestDevice device;
    SerializedSubProgram record;
    MatrixParameter& builtin = record.m_MatrixParams.emplace_back();
    builtin.m_Name = "fenra_ObjectToWorld";
    builtin.m_RowCount = 4;
    ConstantBuffer& buffer = record.m_ConstantBuffers.emplace_back();
    buffer.m_Name = "FenraInstancingProps";
    buffer.m_Size = 20;
    VectorParameter& tint = buffer.m_VectorParams.emplace_back();
    tint.m_Name = "_InstTint";
    tint.m_Dim = 4;
    StructParameter& item = buffer.m_StructParams.emplace_back();
    item.m_Name = "_Items";
    item.m_ArraySize = 3;
    item.m_StructSize = 32;
    VectorParameter& member = item.m_VectorMembers.emplace_back();
    member.m_Name = "a";
    member.m_Dim = 4;
    BufferBinding& binding = record.m_ConstantBufferBindings.emplace_back();
    // The binding refers to its buffer by name. Index 5 has to turn up as the bindIndex of the
    // registered buffer, so the two names must stay equal.
    binding.m_Name = "FenraInstancingProps";
    binding.m_Index = 5;
    record.m_Samplers.push_back(SamplerParameter{3, 1});
    record.m_Samplers.back().bindPoint = 1;
    // The pairs (0, 12) and (3, 15) appear below as entry 0 holding 0 and entry 3 holding 3, that
    // is, the second number less 12 kept under the first. The pair (1, 11) lies below 12, and
    // entry 1 reads -1.
    record.m_Channels.Bind(0, 12);
    record.m_Channels.Bind(3, 15);
    record.m_Channels.Bind(9, 13);
    record.m_Channels.Bind(1, 11);

    VariantPtr variant = Create(record);
    ASSERT_NE(nullptr, variant);
    const GpuProgramParamTable& table = variant->GetParams();
    ASSERT_EQ(1u, table.constantBuffers.size());
    const ConstantBufferRecord& registered = table.constantBuffers[0];
    EXPECT_EQ(32, registered.size) << "rounded up to 16";
    EXPECT_EQ(5, registered.bindIndex);
    EXPECT_EQ(kConstantBufferPerInstance, registered.kind);
    ASSERT_EQ(1u, registered.structs.size());
    EXPECT_EQ(1u, registered.structs[0].members.size());
    // The device is told the rounded size as well: 20 bytes become 32, the next multiple of 16. A
    // raw 20 here would disagree with the size in the parameter table.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{FastPropertyName::GetID("FenraInstancingProps"), 32}}),
              device.constantBuffers);
    ASSERT_EQ(1u, table.samplers.size());
    EXPECT_EQ(3u, table.samplers[0].sampler);
    EXPECT_EQ(1u, table.samplers[0].bindPoint);
    EXPECT_EQ(0u, passProperties.count(FastPropertyName::GetID("fenra_ObjectToWorld"))) << "built-in";
    // A parameter that sits inside a constant buffer counts as a property of the pass just like a
    // loose one.
    EXPECT_EQ(1u, passProperties.count(FastPropertyName::GetID("_InstTint")));

    EXPECT_EQ(0, variant->m_TexcoordSources[0]);
    EXPECT_EQ(3, variant->m_TexcoordSources[3]);
    EXPECT_EQ(-1, variant->m_TexcoordSources[1]) << "target below the texture coordinates";
    EXPECT_EQ(uint32_t(record.m_Channels.m_SourceMap), variant->m_ChannelMask);
    SerializedSubProgram unbound;
    // The temporary variant lives until the end of this statement, so its mask is read before it
    // is destroyed.
    EXPECT_EQ(1u, Create(unbound)->m_ChannelMask) << "nothing bound: the position";
}

TEST_F(CreateSubProgramTest, SpecialBuffersOnMetalAreCheckedBySize)
{
    ProgramTestDevice device(kGfxRendererMetal);
    SerializedSubProgram record;
    // Two buffers of the same name that differ in size. 1088 is 68 times 16 and stays as it is,
    // while 1000 is rounded up to 1008. The message below quotes 1008, so the comparison is made
    // after rounding.
    for (int size : {1088, 1000})
    {
        ConstantBuffer& buffer = record.m_ConstantBuffers.emplace_back();
        buffer.m_Name = "FenraStereoGlobals";
        buffer.m_Size = size;
    }
    record.m_ConstantBuffers.emplace_back().m_Name = "FenraInstancingA";
    LogCapture log;
    VariantPtr variant = Create(record);
    ASSERT_NE(nullptr, variant);
    const auto& buffers = variant->GetParams().constantBuffers;
    EXPECT_EQ(kConstantBufferStereoOrDrawCall, buffers[0].kind);
    // A wrong size does not refuse the variant. The buffer loses its special kind and is
    // registered as an ordinary one, with the message as the sole sign of it.
    EXPECT_EQ(kConstantBufferOrdinary, buffers[1].kind);
    EXPECT_EQ(kConstantBufferPerInstance, buffers[2].kind) << "instance data on Metal too";
    EXPECT_TRUE(log.HasMessage("Expected size of FenraStereoGlobals constant buffer is 1088, but found 1008 in "
                               "shader 'Test Asset'. Stereo rendering may not work."));
}

TEST_F(CreateSubProgramTest, TheTextureLimitIsReportedOnce)
{
    // Entry 0 is the limit for textures. Two textures reach it and pass, so the variant is refused
    // from the third one on.
    GetGraphicsCaps().programResourceLimits[0] = 2;
    SerializedSubProgram atLimit;
    AddTextures(atLimit, 2);
    EXPECT_NE(nullptr, Create(atLimit));
    SerializedSubProgram overLimit;
    AddTextures(overLimit, 3);
    const char* message =
        "Shader 'Test Asset' uses 3 texture parameters, more than the 2 supported by the current graphics device.";
    LogCapture log;
    // Both calls are refused, yet one entry is logged: the report is held back after the first
    // time, the refusal is not.
    EXPECT_EQ(nullptr, Create(overLimit));
    EXPECT_EQ(nullptr, Create(overLimit));
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ(message, log.GetEntries()[0].message);

    // Random writes have a limit and a message of their own, and that message still appears for a
    // shader whose texture message has already been given.
    GetGraphicsCaps().maxRandomWriteTargets = 0;
    SerializedSubProgram writes;
    writes.m_UAVParams.emplace_back().m_Name = "_Target";
    EXPECT_EQ(nullptr, Create(writes));
    EXPECT_TRUE(log.HasMessage("Shader 'Test Asset' uses 1 random write textures, more than the 0 supported by the "
                               "current graphics device."));
}
