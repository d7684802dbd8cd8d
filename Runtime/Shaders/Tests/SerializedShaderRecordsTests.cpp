/*
 * Writes the serialized shader records to bytes, reads them back by stream, by type tree and in
 * reversed byte order, and checks sizes, layouts and refusals. MakeShader fills a shader,
 * ExpectReadBack samples it after a read, and comparing rewritten bytes covers the rest. Parameter
 * names and keywords are stored as indices into the name table of their pass; a read resolves them
 * and a write rebuilds the table, so writing changes the record. Small structs imitate older
 * layouts, and WriteUncollectedPass keeps a table as given, to feed the reader numbers that a
 * normal write would replace.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Tests/SerializedRecordForms.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A shader that reaches every record: a property with attributes and a
// texture default, a sub-shader with a normal and a grab pass, programs with
// every parameter kind, tags, state values named by properties and a dependency.
SerializedShader MakeShader()
{
    SerializedShader shader;
    shader.m_Name = "Test/Records";
    shader.m_FallbackName = "Diffuse";
    shader.m_DisableNoSubshadersMessage = true;
    shader.m_Dependencies.push_back({"BaseMapShader", "Test/Base"});

    SerializedProperty& property = shader.m_PropInfo.m_Props.emplace_back();
    property.m_Name = "_MainTex";
    property.m_Description = "Base (RGB)";
    property.m_Attributes.push_back(core::string("NoScaleOffset"));
    property.m_Type = kSerializedPropertyTexture;
    property.m_Flags = SerializedProperty::kGammaFlag;
    property.m_DefValue[0] = 0.25f;
    property.m_DefTexture.m_DefaultName = "white";
    property.m_DefTexture.m_TexDim = 2;

    SerializedSubShader& subShader = shader.m_SubShaders.emplace_back();
    subShader.m_LOD = 200;
    // Key and value are held as registry ids; the stream has their text.
    subShader.m_Tags.tags[TagNameRegistry::Register("RenderType")] = TagNameRegistry::Register("Opaque");

    SerializedPass& pass = subShader.m_Passes.emplace_back();
    pass.m_State.m_Name = "FORWARD";
    pass.m_State.rtSeparateBlend = true;
    // Index 3 and not 0, so that a read which fills only the first target is noticed.
    pass.m_State.rtBlend[3].srcBlend.val = 7.0f;
    pass.m_State.zWrite.name.index = FastPropertyName::GetID("_ZWrite");
    pass.m_State.fogColor.name.index = FastPropertyName::GetID("_FogColor");
    pass.m_State.stencilOpBack.comp.val = 3.0f;
    pass.m_State.gpuProgramID = 12;
    pass.m_State.lighting = true;
    pass.m_State.m_Tags.tags[gTagLightMode] = TagNameRegistry::Register("ForwardBase");
    // Bits 1 and 2 stand for m_Programs[1] and m_Programs[2]. Names in a slot whose bit is missing
    // are not resolved on reading, so the mask has to match the programs filled below.
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    pass.m_HasInstancingVariant = true;

    SerializedSubProgram& vertex = pass.m_Programs[1].m_SubPrograms.emplace_back();
    vertex.m_BlobIndex = 4;
    // The value differs from the default 3 and is negative, so both a lost value and a lost sign
    // show up.
    vertex.m_ShaderHardwareTier = -1;
    vertex.m_GpuProgramType = 4;
    vertex.m_ShaderRequirements = 0x21;
    vertex.m_Channels.m_Channels.push_back({0, 12});
    vertex.m_Channels.m_Channels.push_back({3, 15});
    // The channels are pushed directly and not through Bind, so the map is set by hand: bits 0 and
    // 3 for the sources 0 and 3 give 0x9.
    vertex.m_Channels.m_SourceMap = 0x9;
    vertex.m_KeywordSet.Enable(ShaderKeywordRegistry::Register("RECORDS_KEYWORD"));
    vertex.m_KeywordSet.Enable(kKeywordSpot);
    vertex.m_VectorParams.push_back({.m_Name = "_Color", .m_Index = 16, .m_ArraySize = 0, .m_Type = -2, .m_Dim = 4});
    vertex.m_MatrixParams.push_back({.m_Name = "fenra_MatrixVP", .m_Index = 0, .m_Type = 0, .m_RowCount = 4});
    vertex.m_UAVParams.push_back({.m_Name = "_Output", .m_Index = 1, .m_OriginalIndex = 5});
    vertex.m_BufferParams.push_back({.m_Name = "_Points", .m_Index = 2});
    ConstantBuffer& buffer = vertex.m_ConstantBuffers.emplace_back();
    buffer.m_Name = "PerDraw";
    buffer.m_Size = 80;
    buffer.m_VectorParams.push_back({.m_Name = "_Tint", .m_Index = 64, .m_Dim = 4});
    buffer.m_MatrixParams.push_back({.m_Name = "_World", .m_Index = 0, .m_RowCount = 4});
    StructParameter& light = buffer.m_StructParams.emplace_back();
    light.m_Name = "_Lights";
    light.m_ArraySize = 2;
    light.m_StructSize = 32;
    light.m_VectorMembers.push_back({.m_Name = "position", .m_Dim = 3});
    light.m_MatrixMembers.push_back({.m_Name = "shape", .m_RowCount = 2});
    vertex.m_ConstantBufferBindings.push_back({.m_Name = "PerDraw", .m_Index = 1});

    SerializedSubProgram& fragment = pass.m_Programs[2].m_SubPrograms.emplace_back();
    fragment.m_TextureParams.push_back(
        {.m_Name = "_MainTex", .m_Index = 0, .m_SamplerIndex = 3, .m_MultiSampled = true, .m_Dim = 2});
    fragment.m_Samplers.push_back({.sampler = 0x80000001u, .bindPoint = 3});

    // Adding a pass may move the first one, so pass, vertex and fragment must not be used from
    // here on.
    SerializedPass& grab = subShader.m_Passes.emplace_back();
    grab.m_Type = kSerializedPassGrab;
    grab.m_Name = "GRAB";
    grab.m_TextureName = "_GrabTexture";
    grab.m_UseName = "Other/Shader/PASS";
    grab.m_Tags.tags[TagNameRegistry::Register("Queue")] = TagNameRegistry::Register("Transparent");
    return shader;
}

// A failed ASSERT leaves only this function, not the test that called it; it is there to protect
// the indexing that follows. The checks are samples from each level of nesting, down to the
// members of a struct in a constant buffer.
void ExpectReadBack(const SerializedShader& shader)
{
    ASSERT_EQ(shader.m_SubShaders.size(), 1u);
    const SerializedSubShader& subShader = shader.m_SubShaders[0];
    ASSERT_EQ(subShader.m_Passes.size(), 2u);
    const SerializedPass& pass = subShader.m_Passes[0];
    EXPECT_EQ(pass.m_State.zWrite.name.index, FastPropertyName::GetID("_ZWrite"));
    EXPECT_TRUE(pass.m_State.zTest.IsFixed());
    EXPECT_EQ(pass.m_State.rtBlend[3].srcBlend.val, 7.0f);
    // The registry ignores case, so this is the same id that MakeShader got for ForwardBase.
    EXPECT_EQ(pass.m_State.m_Tags.tags.at(gTagLightMode), TagNameRegistry::Register("FORWARDBASE"));
    const SerializedSubProgram& vertex = pass.m_Programs[1].m_SubPrograms[0];
    EXPECT_EQ(vertex.m_ShaderHardwareTier, -1);
    EXPECT_EQ(vertex.m_VectorParams[0].m_Type, -2);
    // The stream keeps an index here; the text comes back only if the name table of the pass was
    // read and applied.
    EXPECT_EQ(vertex.m_VectorParams[0].m_Name, "_Color");
    EXPECT_EQ(vertex.m_ConstantBuffers[0].m_StructParams[0].m_MatrixMembers[0].m_Name, "shape");
    EXPECT_EQ(vertex.m_ConstantBufferBindings[0].m_Name, "PerDraw");
    EXPECT_TRUE(vertex.m_KeywordSet.IsEnabled(ShaderKeywordRegistry::Register("RECORDS_KEYWORD")));
    EXPECT_TRUE(vertex.m_KeywordSet.IsEnabled(kKeywordSpot));
    // The count rules out further keywords that a wrongly resolved index would have enabled.
    EXPECT_EQ(vertex.m_KeywordSet.CountEnabled(), 2);
    EXPECT_EQ(vertex.m_Channels.m_Channels[1].target, 15);
    EXPECT_TRUE(pass.m_Programs[2].m_SubPrograms[0].m_TextureParams[0].m_MultiSampled);
    EXPECT_EQ(subShader.m_Passes[1].m_TextureName, "_GrabTexture");
    EXPECT_EQ(shader.m_Dependencies[0].to, "Test/Base");
    EXPECT_EQ(shader.m_PropInfo.m_Props[0].m_DefTexture.m_TexDim, 2);
}

// The sizes are compared first, so memcmp does not run past the shorter array.
bool BytesEqual(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}
}

TEST(SerializedShaderRecords, WorkedStreamSizes)
{
    SerializedShader shader;
    // Seven words of four bytes: an empty string or list is just its count, and the flag is padded
    // to a word.
    EXPECT_EQ(StreamWriteRecord(shader).size(), 28u);

    SerializedSubProgram program;
    EXPECT_EQ(StreamWriteRecord(program).size(), 56u);
    // A channel is two single bytes, padded to four: 56 + 4 = 60.
    program.m_Channels.m_Channels.push_back({1, 13});
    EXPECT_EQ(StreamWriteRecord(program).size(), 60u);
    // Three 16-bit indices take 6 bytes, padded to 8: 60 + 8 = 68. Written on its own, a
    // sub-program keeps its indices as they are; it is the write of a pass that rebuilds them.
    program.m_KeywordIndices.push_back(1);
    program.m_KeywordIndices.push_back(2);
    program.m_KeywordIndices.push_back(3);
    EXPECT_EQ(StreamWriteRecord(program).size(), 68u);

    SerializedShaderState state;
    // The record is this large because each float value without a name takes 20 bytes, as
    // FixedValuesAreStoredAsNoninit works out.
    EXPECT_EQ(StreamWriteRecord(state).size(), 1744u);

    SerializedTagMap tags;
    tags.tags[TagNameRegistry::Register("Q")] = TagNameRegistry::Register("AB");
    // The count 1, then length and text of "Q" padded to four, then the same for "AB": 4 + 8 + 8 =
    // 20. The bytes hold the text of the tags and not their registry ids.
    const uint8_t expectedTags[20] = {1, 0, 0, 0, 1, 0, 0, 0, 'Q', 0, 0, 0, 2, 0, 0, 0, 'A', 'B', 0, 0};
    dynamic_array<uint8_t> tagBytes = StreamWriteRecord(tags);
    ASSERT_EQ(tagBytes.size(), 20u);
    EXPECT_EQ(std::memcmp(tagBytes.data(), expectedTags, 20), 0);
}

TEST(SerializedShaderRecords, EmptySubProgramBytesAndDefaults)
{
    SerializedSubProgram program;
    program.m_BlobIndex = 0x01020304;
    program.m_GpuProgramType = 4;
    program.m_ShaderRequirements = 0x11;
    dynamic_array<uint8_t> bytes = StreamWriteRecord(program);
    ASSERT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[16], 3);  // tier
    EXPECT_EQ(bytes[17], 4);  // program type, then two bytes of padding
    // The word with tier and type ends at 20. The counts of the eight empty parameter lists take
    // the next 32 bytes, which puts the requirements at 52, in the last word.
    EXPECT_EQ(bytes[52], 0x11);

    SerializedSubProgram read;
    // Moved off its default, so that the 3 expected below can only come from the bytes.
    read.m_ShaderHardwareTier = 0;
    EXPECT_TRUE(StreamReadRecord(bytes, read));
    EXPECT_EQ(read.m_BlobIndex, 0x01020304u);
    EXPECT_EQ(read.m_ShaderHardwareTier, 3);
    EXPECT_EQ(read.m_GpuProgramType, 4);
    EXPECT_EQ(read.m_ShaderRequirements, 0x11);
}

TEST(SerializedShaderRecords, ShaderRoundTripsInEveryForm)
{
    SerializedShader shader = MakeShader();
    // Writing rebuilds the name tables inside the shader, which is why it cannot be const.
    const dynamic_array<uint8_t> written = StreamWriteRecord(shader);

    SerializedShader streamed;
    EXPECT_TRUE(StreamReadRecord(written, streamed));
    ExpectReadBack(streamed);
    // Writing the copy again and comparing all bytes covers the fields that ExpectReadBack does
    // not look at.
    EXPECT_TRUE(BytesEqual(StreamWriteRecord(streamed), written));

    const StoredForm stored = StoreRecord(shader, "SerializedShader");
    // Both ways of writing must agree, or the converting read would be tested on other data than
    // the stream read.
    ASSERT_TRUE(BytesEqual(stored.bytes, written));
    SerializedShader converted;
    ConvertingReadRecord(stored, converted);
    ExpectReadBack(converted);
    EXPECT_TRUE(BytesEqual(StreamWriteRecord(converted), written));

    const StoredForm swapped = SwappedForm(stored);
    // With equal bytes nothing would have been swapped, and the read below would prove nothing.
    EXPECT_FALSE(BytesEqual(swapped.bytes, written));
    SerializedShader swappedRead;
    ConvertingReadRecord(swapped, swappedRead, kTransferSwapBytes);
    ExpectReadBack(swappedRead);
    EXPECT_TRUE(BytesEqual(StreamWriteRecord(swappedRead), written));
}

TEST(SerializedShaderRecords, TypeTreeMarksAlignmentAndVersions)
{
    SerializedShader shader;
    SerializedPass& pass = shader.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_Programs[1].m_SubPrograms.emplace_back().m_Channels.m_Channels.emplace_back();
    const StoredForm stored = StoreRecord(shader, "SerializedShader");
    const TypeTreeCursor root = stored.tree.Root();

    const TypeTreeCursor passNode = root.FindByPath("m_SubShaders.Array.data.m_Passes.Array.data");
    ASSERT_FALSE(passNode.IsEmpty());
    const TypeTreeCursor state = passNode.FindByPath("m_State");
    EXPECT_EQ(state.Node().version, 2);
    EXPECT_TRUE(state.FindByPath("lighting").Node().metaFlags & kAlignBytesFlag);
    // The name is a property id in memory but text in the stored form.
    EXPECT_EQ(std::strcmp(state.FindByPath("zTest.name").TypeName(), "string"), 0);
    EXPECT_TRUE(passNode.FindByPath("m_HasInstancingVariant").Node().metaFlags & kAlignBytesFlag);
    EXPECT_EQ(std::strcmp(passNode.FindByPath("m_NameIndices").TypeName(), "map"), 0);
    // The array of the map carries no alignment flag, while the lists checked below do.
    EXPECT_FALSE(passNode.FindByPath("m_NameIndices.Array").Node().metaFlags & kAlignBytesFlag);

    const TypeTreeCursor program = passNode.FindByPath("progVertex.m_SubPrograms.Array.data");
    EXPECT_EQ(program.Node().version, 2);
    EXPECT_TRUE(program.FindByPath("m_GpuProgramType").Node().metaFlags & kAlignBytesFlag);
    EXPECT_EQ(std::strcmp(program.FindByPath("m_KeywordIndices.Array.data").TypeName(), "UInt16"), 0);
    EXPECT_TRUE(program.FindByPath("m_VectorParams.Array").Node().metaFlags & kAlignBytesFlag);
    // The flag stands on the list and again on its Array node. Aligning twice moves nothing, as
    // the position is already a multiple of four after the first time.
    EXPECT_TRUE(program.FindByPath("m_Channels.m_Channels").Node().metaFlags & kAlignBytesFlag);
    EXPECT_TRUE(program.FindByPath("m_Channels.m_Channels.Array").Node().metaFlags & kAlignBytesFlag);
    EXPECT_EQ(program.FindByPath("m_Channels.m_Channels.Array.data.source").Node().byteSize, 1);
    EXPECT_TRUE(root.FindByPath("m_DisableNoSubshadersMessage").Node().metaFlags & kAlignBytesFlag);
}

namespace
{
// The blend state of render target 0 as version 1 stored it, directly in the state.
struct StateVersion1
{
    // The type name is that of the current record, so the stored form is read as an older version
    // of it.
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(colMask, "colMask");
        transfer.Transfer(zTest, "zTest");
    }

    core::string m_Name{"Old"};
    // The values differ from the current defaults, 1 for srcBlend and 15 for colMask, so a value
    // that is not carried over is noticed.
    SerializedShaderFloatValue srcBlend{5.0f};
    SerializedShaderFloatValue colMask{7.0f};
    SerializedShaderFloatValue zTest{4.0f};
};

// A sub-program as stored before the hardware tier and the requirement mask.
struct OlderSubProgram
{
    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Just two members are stored; the others of a SerializedSubProgram have to keep their
        // defaults when this form is read.
        transfer.Transfer(m_BlobIndex, "m_BlobIndex");
        transfer.Transfer(m_GpuProgramType, "m_GpuProgramType", kAlignBytesFlag);
    }

    uint32_t m_BlobIndex = 9;
    int8_t m_GpuProgramType = 4;
};

// A pass's stream bytes with its name table and indices as they are, not rebuilt.
dynamic_array<uint8_t> WriteUncollectedPass(SerializedPass& pass)
{
    // The calls below have to follow the member order of SerializedPass, since a stream carries no
    // names to match by. StreamWriteRecord would not do here, because it renumbers the table and
    // so removes the gaps and unknown indices that the test puts in.
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    SerializedMap<core::string, int32_t> names;
    // The entries go out in the order in which the table gives them, with their numbers unchanged.
    for (const auto& [name, index] : pass.m_NameIndices)
        names.entries.push_back({name, index});
    write.Transfer(names, "m_NameIndices");
    write.Transfer(pass.m_Type, "m_Type");
    pass.m_State.TransferStreamWrite(write);
    write.Transfer(pass.m_ProgramMask, "m_ProgramMask");
    // Slot 0 has no place in the stream. The other slots are written whether or not the mask names
    // them.
    for (int slot = 1; slot < SerializedPass::kProgramSlotCount; ++slot)
        pass.m_Programs[slot].TransferStreamWrite(write);
    write.Transfer(pass.m_HasInstancingVariant, "m_HasInstancingVariant", kAlignBytesFlag);
    write.Transfer(pass.m_UseName, "m_UseName");
    write.Transfer(pass.m_Name, "m_Name");
    write.Transfer(pass.m_TextureName, "m_TextureName");
    pass.m_Tags.TransferStreamWrite(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return bytes;
}
}

TEST(SerializedShaderRecords, OlderLayoutsReadIntoCurrentRecords)
{
    StateVersion1 old;
    SerializedShaderState state;
    // Set beforehand so that the read has to clear it: the old layout had a single blend state.
    state.rtSeparateBlend = true;
    ConvertingReadRecord(StoreRecord(old, "SerializedShaderState"), state);
    EXPECT_EQ(state.m_Name, "Old");
    // The old members go to target 0. destBlend was not in the stored form and is 0.
    EXPECT_EQ(state.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(state.rtBlend[0].colMask.val, 7.0f);
    EXPECT_EQ(state.rtBlend[0].destBlend.val, 0.0f);
    // The other targets get the defaults 1 and 15, not the old 5 and 7.
    EXPECT_EQ(state.rtBlend[1].srcBlend.val, 1.0f);
    EXPECT_EQ(state.rtBlend[1].colMask.val, 15.0f);
    EXPECT_FALSE(state.rtSeparateBlend);
    EXPECT_EQ(state.zTest.val, 4.0f);
    EXPECT_EQ(state.fogMode, -1);

    OlderSubProgram olderProgram;
    SerializedSubProgram program;
    ConvertingReadRecord(StoreRecord(olderProgram, "SerializedSubProgram"), program);
    EXPECT_EQ(program.m_BlobIndex, 9u);
    EXPECT_EQ(program.m_GpuProgramType, 4);
    // Tier and requirements are absent from the stored form, so the defaults of the fresh record
    // remain.
    EXPECT_EQ(program.m_ShaderRequirements, 0);
    EXPECT_EQ(program.m_ShaderHardwareTier, 3);
}

TEST(SerializedShaderRecords, FixedValuesAreStoredAsNoninit)
{
    SerializedShaderFloatValue fixedValue{2.0f};
    SerializedShaderFloatValue emptyNamed{3.0f};
    emptyNamed.name.index = FastPropertyName::GetID("");
    dynamic_array<uint8_t> fixedBytes = StreamWriteRecord(fixedValue);
    // Four bytes for the value, four for the length 9 and the nine characters padded to 12 make
    // 20.
    ASSERT_EQ(fixedBytes.size(), 20u);
    EXPECT_EQ(std::memcmp(fixedBytes.data() + 8, "<noninit>", 9), 0);
    EXPECT_EQ(StreamWriteRecord(emptyNamed).size(), 8u);

    SerializedShaderFloatValue read;
    // Reading the marker has to clear this name, not just skip it; otherwise the value would still
    // be tied to _Other.
    read.name.index = FastPropertyName::GetID("_Other");
    EXPECT_TRUE(StreamReadRecord(fixedBytes, read));
    EXPECT_TRUE(read.IsFixed());
    EXPECT_EQ(read.val, 2.0f);
    EXPECT_TRUE(BytesEqual(StreamWriteRecord(read), fixedBytes));

    EXPECT_TRUE(StreamReadRecord(StreamWriteRecord(emptyNamed), read));
    EXPECT_FALSE(read.IsFixed());
    EXPECT_STREQ(read.name.GetName(), "");
}

TEST(SerializedShaderRecords, PassNamesResolveOnReadAndRenumberOnWrite)
{
    const int lateKeyword = ShaderKeywordRegistry::Register("RENUMBER_LATE");
    SerializedPass stored;
    stored.m_ProgramMask = 1u << 1;
    // The numbers are out of order and have gaps, and one name is unused, so a reader that took an
    // index for a position in the table would find the wrong name.
    stored.m_NameIndices = {{"_Color", 5}, {"_MainTex", 2}, {"UNUSED", 9}, {"RENUMBER_LATE", 3}, {"SPOT", 7}};
    SerializedSubProgram& storedProgram = stored.m_Programs[1].m_SubPrograms.emplace_back();
    storedProgram.m_VectorParams.push_back({.m_Name = {}, .m_NameIndex = 5});
    // An index of -1 stands for no name, and the parameter has to stay without one.
    storedProgram.m_VectorParams.push_back({.m_Name = {}, .m_NameIndex = -1});
    storedProgram.m_TextureParams.push_back({.m_Name = {}, .m_NameIndex = 2});
    storedProgram.m_KeywordIndices.push_back(3);
    storedProgram.m_KeywordIndices.push_back(7);
    storedProgram.m_KeywordIndices.push_back(40);  // not in the table: no keyword
    // A slot outside the program mask is left alone.
    stored.m_Programs[2].m_SubPrograms.emplace_back().m_VectorParams.push_back({.m_Name = {}, .m_NameIndex = 5});

    SerializedPass pass;
    ASSERT_TRUE(StreamReadRecord(WriteUncollectedPass(stored), pass));
    const SerializedSubProgram& program = pass.m_Programs[1].m_SubPrograms[0];
    EXPECT_EQ(program.m_VectorParams[0].m_Name, "_Color");
    EXPECT_EQ(program.m_VectorParams[1].m_Name, "");
    EXPECT_EQ(program.m_TextureParams[0].m_Name, "_MainTex");
    EXPECT_TRUE(program.m_KeywordSet.IsEnabled(lateKeyword));
    EXPECT_TRUE(program.m_KeywordSet.IsEnabled(kKeywordSpot));
    EXPECT_EQ(program.m_KeywordSet.CountEnabled(), 2);
    EXPECT_EQ(pass.m_Programs[2].m_SubPrograms[0].m_VectorParams[0].m_Name, "");

    // The write renumbers the pass itself, and program refers into it, so the checks below see the
    // new indices.
    const dynamic_array<uint8_t> rewritten = StreamWriteRecord(pass);
    // Numbers follow the first use: the vector parameters get 0 and 1, the texture 2, then come
    // the keywords. SPOT now precedes RENUMBER_LATE although the stored indices listed it second,
    // and UNUSED is gone because nothing refers to it.
    const PassNameIndices expected = {{"_Color", 0}, {"", 1}, {"_MainTex", 2}, {"SPOT", 3}, {"RENUMBER_LATE", 4}};
    EXPECT_EQ(pass.m_NameIndices, expected);
    EXPECT_EQ(program.m_VectorParams[1].m_NameIndex, 1);
    ASSERT_EQ(program.m_KeywordIndices.size(), 2u);
    EXPECT_EQ(program.m_KeywordIndices[0], 3);
    EXPECT_EQ(program.m_KeywordIndices[1], 4);

    // Written in ascending name order: "" first, "_MainTex" last.
    EXPECT_EQ(rewritten[0], 5);
    EXPECT_EQ(rewritten[4], 0);  // length of ""
    // A second read shows that the table and the indices still fit together after the renumbering.
    SerializedPass again;
    ASSERT_TRUE(StreamReadRecord(rewritten, again));
    EXPECT_EQ(again.m_Programs[1].m_SubPrograms[0].m_TextureParams[0].m_Name, "_MainTex");
    EXPECT_EQ(again.m_Programs[1].m_SubPrograms[0].m_KeywordSet, program.m_KeywordSet);
}

TEST(SerializedShaderRecords, TagReadsAddToTheMap)
{
    SerializedTagMap stored;
    stored.tags[TagNameRegistry::Register("RenderType")] = TagNameRegistry::Register("Opaque");
    stored.tags[TagNameRegistry::Register("Queue")] = TagNameRegistry::Register("Geometry");
    const StoredForm form = StoreRecord(stored, "SerializedTagMap");

    SerializedTagMap tags;
    tags.tags[gTagLightMode] = gTagVertex;
    // This is the same id as gTagQueue, so the stored Geometry has to overwrite the value.
    // LightMode is not in the stored form and stays: two stored tags and one kept make 3.
    tags.tags[TagNameRegistry::Register("QUEUE")] = TagNameRegistry::Register("Overlay");
    EXPECT_TRUE(StreamReadRecord(form.bytes, tags));
    EXPECT_EQ(tags.tags.size(), 3u);
    EXPECT_EQ(tags.tags.at(gTagLightMode), gTagVertex);
    EXPECT_EQ(tags.tags.at(gTagQueue), TagNameRegistry::Register("geometry"));

    SerializedTagMap converted;
    converted.tags[gTagLightMode] = gTagVertex;
    ConvertingReadRecord(form, converted);
    EXPECT_EQ(converted.tags.size(), 3u);
}

TEST(SerializedShaderRecords, CountsLargerThanTheDataAreRefused)
{
    LogCapture log;
    // Stream: the property count of an otherwise empty shader, too large and negative.
    for (int32_t count : {0x10000000, -1})
    {
        SerializedShader empty;
        dynamic_array<uint8_t> bytes = StreamWriteRecord(empty);
        // The property count is the first word of the stream.
        std::memcpy(bytes.data(), &count, 4);
        SerializedShader shader;
        // A property that is already there shows that a refused count leaves the list empty and
        // not as it was.
        shader.m_PropInfo.m_Props.emplace_back();
        EXPECT_FALSE(StreamReadRecord(bytes, shader)) << count;
        EXPECT_TRUE(shader.m_PropInfo.m_Props.empty()) << count;
    }

    // Every truncation of a full shader is read to its end with zeros, reported, never past the data.
    SerializedShader shader = MakeShader();
    const dynamic_array<uint8_t> whole = StreamWriteRecord(shader);
    // Steps of 3 run through all remainders of 4, so the cuts fall on word boundaries and at every
    // place inside a word. The full length, which would succeed, is never reached.
    for (size_t length = 0; length < whole.size(); length += 3)
    {
        dynamic_array<uint8_t> truncated(kMemTest);
        truncated.assign(whole.data(), whole.data() + length);
        SerializedShader read;
        EXPECT_FALSE(StreamReadRecord(truncated, read)) << length;
    }

    // Type trees: a sub-shader count beyond the data.
    StoredForm stored = StoreRecord(shader, "SerializedShader");
    // The properties are stored first, so their own size is the offset of the sub-shader count.
    // Finding the expected 1 there confirms the place before it is overwritten.
    const size_t subShaderCountAt = StreamWriteRecord(shader.m_PropInfo).size();
    int32_t storedCount = 0;
    std::memcpy(&storedCount, stored.bytes.data() + subShaderCountAt, 4);
    ASSERT_EQ(storedCount, 1);
    const int32_t tooMany = 0x7FFFFFFF;
    std::memcpy(stored.bytes.data() + subShaderCountAt, &tooMany, 4);
    SerializedShader read;
    ConvertingReadRecord(stored, read);
    EXPECT_TRUE(read.m_SubShaders.empty());
    // What was read before the refused count stays in the record.
    EXPECT_EQ(read.m_PropInfo.m_Props.size(), 1u);
    EXPECT_TRUE(log.HasMessage("larger than the data left"));
}
