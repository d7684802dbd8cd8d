// Program blobs: their layout as written word by word, the version-dependent
// sections, the placement of parameters and the refusal of blobs that end
// too early.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/Shaders/Runtime/ProgramBlobWriter.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"

namespace
{
// Parsed records are freed through FENRA_DELETE with the kMemShader label, not by plain delete.
// unique_ptr does not call its deleter for null, so a refused blob needs no extra handling.
struct RecordDeleter
{
    void operator()(SerializedSubProgram* record) const { FENRA_DELETE(record, kMemShader); }
};
using ParsedRecord = std::unique_ptr<SerializedSubProgram, RecordDeleter>;

// Takes ownership of what ParseProgramBlob returns, which is null for a refused blob. The parser
// is given the end as a pointer and has no other way to know where the bytes stop.
ParsedRecord Parse(const std::vector<uint8_t>& bytes)
{
    return ParsedRecord(ParseProgramBlob(bytes.data(), bytes.data() + bytes.size()));
}

ParsedRecord Parse(const dynamic_array<uint8_t>& bytes)
{
    return ParsedRecord(ParseProgramBlob(bytes.data(), bytes.data() + bytes.size()));
}

// Builds a blob word by word.
struct RawBlob
{
    std::vector<uint8_t> bytes;

    // Appends the value in the byte order of the machine. Returning the blob lets a layout be
    // written as one chain, in stored order.
    RawBlob& Word(uint32_t value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &value, 4);
        return *this;
    }
    // The length counts the text alone, then the blob is padded to a multiple of four: "abc" takes
    // the word 3, three letters and one fill byte. The fill is 0xCD and not zero, so padding taken
    // for content would show.
    RawBlob& String(const std::string& text)
    {
        Word(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0xCD);
        return *this;
    }
    // name, type, rows, columns, matrix flag, array size, index
    RawBlob& Parameter(const std::string& name, uint32_t rows, uint32_t columns, bool matrix, uint32_t index)
    {
        // Six words follow the name, so "_Color" takes 4 + 8 + 24 = 36 bytes. A vector is given as
        // one row, with its size in the columns.
        return String(name).Word(0).Word(rows).Word(columns).Word(matrix ? 1 : 0).Word(0).Word(index);
    }
    // The header up to the end of the bindings: one keyword, three code bytes, one binding.
    RawBlob& Header(uint32_t version)
    {
        // The version has to be the first word, since a test overwrites it in place, and the
        // program type the second.
        Word(version).Word(4).Word(11).Word(12).Word(13).Word(14);
        Word(1).String("BLOB_KEYWORD");
        String("abc");
        // Source map 0x4, one binding, then its source 0 and target 12. Or-ing bit 0 for that
        // source into the map gives the 0x5 that the reader is expected to return.
        return Word(0x4).Word(1).Word(0).Word(12);
    }
};

// Entry 0 with one vector, one buffer "CB" with a matrix, and one texture.
RawBlob MinimalBlob(uint32_t version)
{
    // Each entry is a name, a size, its counted parameters and, in newer versions, its counted
    // structs. Entries and resources are preceded by their own counts. The last word of a texture
    // packs two values: the low byte 0x02 is the dimension, and the bits above it, all ones, are
    // the sampler index -1.
    RawBlob blob;
    blob.Header(version).Word(2);
    blob.String("").Word(0).Word(1).Parameter("_Color", 1, 4, false, 0);
    if (version > kProgramBlobStructsVersion)
        blob.Word(0);
    blob.String("CB").Word(100).Word(1).Parameter("_Matrix", 4, 4, true, 16);
    if (version > kProgramBlobStructsVersion)
        blob.Word(0);
    blob.Word(1).String("_MainTex").Word(kBlobResourceTexture).Word(3).Word(0xFFFFFF02u);
    if (version > kProgramBlobMultisampleVersion)
        blob.Word(1);
    return blob;
}
}  // namespace

TEST(ProgramBlob, ReadsEveryItemOfTheLayout)
{
    const RawBlob blob = MinimalBlob(201609011);
    ParsedRecord record = Parse(blob.bytes);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(4, record->m_GpuProgramType);
    EXPECT_TRUE(record->m_KeywordSet.IsEnabled(ShaderKeywordRegistry::Register("BLOB_KEYWORD")));
    EXPECT_EQ(1, record->m_KeywordSet.CountEnabled());
    ASSERT_EQ(3u, record->m_ProgramCode.size());
    EXPECT_EQ(0, std::memcmp(record->m_ProgramCode.data(), "abc", 3));
    ASSERT_EQ(1u, record->m_Channels.m_Channels.size());
    EXPECT_EQ(12, record->m_Channels.m_Channels[0].target);
    EXPECT_EQ(0x5, record->m_Channels.m_SourceMap) << "the source bit of the binding, or-ed with the map";

    // Entry 0 adds no buffer: its parameter is the record's own.
    ASSERT_EQ(1u, record->m_VectorParams.size());
    EXPECT_EQ("_Color", std::string(record->m_VectorParams[0].m_Name.c_str()));
    EXPECT_EQ(4, record->m_VectorParams[0].m_Dim);
    ASSERT_EQ(1u, record->m_ConstantBuffers.size());
    const ConstantBuffer& buffer = record->m_ConstantBuffers[0];
    EXPECT_EQ("CB", std::string(buffer.m_Name.c_str()));
    EXPECT_EQ(100, buffer.m_Size);
    EXPECT_EQ(-1, buffer.m_NameIndex);
    ASSERT_EQ(1u, buffer.m_MatrixParams.size());
    EXPECT_EQ(16, buffer.m_MatrixParams[0].m_Index);
    EXPECT_EQ(4, buffer.m_MatrixParams[0].m_RowCount);

    ASSERT_EQ(1u, record->m_TextureParams.size());
    const TextureParameter& texture = record->m_TextureParams[0];
    EXPECT_EQ(3, texture.m_Index);
    EXPECT_EQ(-1, texture.m_SamplerIndex);
    EXPECT_EQ(2, texture.m_Dim);
    EXPECT_FALSE(texture.m_MultiSampled);
    EXPECT_EQ(-1, texture.m_NameIndex);
    EXPECT_EQ(3, record->m_ShaderHardwareTier) << "the fresh record's defaults";
    EXPECT_EQ(SerializedSubProgram::kNoBlob, record->m_BlobIndex);
}

TEST(ProgramBlob, VersionsDecideTheOptionalSections)
{
    struct Case
    {
        uint32_t version;
        bool valid;
    };
    // A blob written for its own version reads; each one parsed as the other
    // side of a version boundary is read with the wrong sections and refused.
    for (const Case& c : {Case{201609010, false}, Case{201609011, true}, Case{201703279, true},
                          Case{201703280, true}, Case{201708219, true}, Case{201708220, true}})
    {
        SCOPED_TRACE(c.version);
        // 201609010 and 201609011 are neighbours on the two sides of the oldest accepted version.
        // The later rows are all read, whichever optional sections they carry.
        EXPECT_EQ(c.valid, Parse(MinimalBlob(c.version).bytes) != nullptr);
    }
    // The multisampled word: present only after 201708219.
    EXPECT_TRUE(Parse(MinimalBlob(201708220).bytes)->m_TextureParams[0].m_MultiSampled);
    // A struct section parsed as absent leaves words behind, which then read as the next items.
    RawBlob withStructs = MinimalBlob(201703280);
    // Only the version word changes, the layout stays. The zero struct count of entry 0 is then
    // taken for the name length of the next entry, the length 2 of "CB" for its size, and the two
    // letters with their padding for its parameter count, which is far more than the blob can
    // hold.
    const uint32_t older = kProgramBlobStructsVersion;
    std::memcpy(withStructs.bytes.data(), &older, 4);
    EXPECT_EQ(nullptr, Parse(withStructs.bytes));
}

TEST(ProgramBlob, RefusesEveryBlobThatEndsEarly)
{
    // This version carries each optional section, so the cuts below fall inside those too.
    const RawBlob blob = MinimalBlob(201708220);
    EXPECT_NE(nullptr, Parse(blob.bytes)) << "ending right after the last resource entry";
    for (size_t length = 0; length < blob.bytes.size(); ++length)
    {
        // The cuts are made at every byte, not just between words. The copy holds the prefix
        // alone, so the bytes behind the cut cannot help the parser along.
        const std::vector<uint8_t> prefix(blob.bytes.begin(), blob.bytes.begin() + length);
        EXPECT_EQ(nullptr, Parse(prefix)) << length;
    }
    // A code length past the end, and one that cannot be padded without overflowing.
    for (uint32_t length : {4096u, 0xFFFFFFFFu})
    {
        RawBlob tooLong;
        // The blob has no keywords, and its code length claims 4096 bytes where 4 follow. For
        // 0xFFFFFFFF, adding 3 to round up wraps to 2 in 32 bits and masking leaves 0, so a check
        // of the padded length alone would let it pass.
        tooLong.Word(201609011).Word(4).Word(0).Word(0).Word(0).Word(0).Word(0).Word(length).Word(0);
        EXPECT_EQ(nullptr, Parse(tooLong.bytes)) << length;
    }
}

TEST(ProgramBlob, PlacesDottedNamesInTheirStruct)
{
    RawBlob blob;
    blob.Header(201708220).Word(2);
    blob.String("").Word(0).Word(0).Word(1);
    // A struct in entry 0 has no buffer: its members stay the record's own under their full names.
    blob.String("Loose").Word(0).Word(1).Word(16).Word(1).Parameter("m", 1, 4, false, 0);
    blob.String("CB").Word(64).Word(1).Parameter("Missing.x", 1, 4, false, 0);
    // After the struct's name come a zero word, the array size 2, the struct size 32 and the
    // member count 2.
    blob.Word(1).String("Item").Word(0).Word(2).Word(32).Word(2);
    blob.Parameter("a", 1, 4, false, 0).Parameter("b", 4, 4, true, 16);
    // There are no resources, but their count still has to be present.
    blob.Word(0);
    ParsedRecord record = Parse(blob.bytes);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1u, record->m_VectorParams.size());
    EXPECT_EQ("Loose.m", std::string(record->m_VectorParams[0].m_Name.c_str()));

    const ConstantBuffer& buffer = record->m_ConstantBuffers[0];
    ASSERT_EQ(1u, buffer.m_VectorParams.size());
    EXPECT_EQ("Missing.x", std::string(buffer.m_VectorParams[0].m_Name.c_str()))
        << "a struct name the buffer lacks keeps the full name in the buffer";
    ASSERT_EQ(1u, buffer.m_StructParams.size());
    const StructParameter& item = buffer.m_StructParams[0];
    EXPECT_EQ(2, item.m_ArraySize);
    EXPECT_EQ(32, item.m_StructSize);
    ASSERT_EQ(1u, item.m_VectorMembers.size());
    // In a struct that belongs to a buffer, a member keeps its short name; the struct's name is
    // not put in front as it is for Loose.m.
    EXPECT_EQ("a", std::string(item.m_VectorMembers[0].m_Name.c_str()));
    ASSERT_EQ(1u, item.m_MatrixMembers.size());
    EXPECT_EQ("b", std::string(item.m_MatrixMembers[0].m_Name.c_str()));
}

TEST(ProgramBlob, WriterAndReaderAgreeOnEveryResourceKind)
{
    SerializedSubProgram written;
    written.m_GpuProgramType = 5;
    written.m_KeywordSet.Enable(ShaderKeywordRegistry::Register("WRITTEN_A"));
    written.m_KeywordSet.Enable(ShaderKeywordRegistry::Register("WRITTEN_B"));
    const char code[] = "#ifdef VERTEX\n";
    // The terminating zero is left out, so 14 bytes are stored.
    written.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code),
                                 reinterpret_cast<const uint8_t*>(code) + sizeof(code) - 1);
    // Sources 0 and 3 set bits 0 and 3 of the source map, 0x9, which has to come back the same.
    written.m_Channels.Bind(0, 12);
    written.m_Channels.Bind(3, 15);
    TextureParameter& texture = written.m_TextureParams.emplace_back();
    texture.m_Name = "_Tex";
    texture.m_Index = 1;
    // Sampler index and dimension share one word in the blob: 7 goes above the low byte and 4 into
    // it, so swapping them would show.
    texture.m_SamplerIndex = 7;
    texture.m_Dim = 4;
    texture.m_MultiSampled = true;
    written.m_ConstantBufferBindings.emplace_back().m_Name = "CB";
    BufferBinding& buffer = written.m_BufferParams.emplace_back();
    buffer.m_Name = "_Buffer";
    buffer.m_Index = 2;
    UAVParameter& uav = written.m_UAVParams.emplace_back();
    uav.m_Name = "_Target";
    uav.m_Index = 3;
    uav.m_OriginalIndex = 9;
    written.m_Samplers.push_back(SamplerParameter{0x1234, 5});
    written.m_Samplers.back().bindPoint = 5;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The multisampled flag set above is stored only in versions after 201708219.
    WriteProgramBlob(written, 201708220, bytes);
    ParsedRecord read = Parse(bytes);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(written.m_KeywordSet, read->m_KeywordSet);
    EXPECT_EQ(written.m_ProgramCode.size(), read->m_ProgramCode.size());
    EXPECT_EQ(written.m_Channels.m_SourceMap, read->m_Channels.m_SourceMap);
    ASSERT_EQ(2u, read->m_Channels.m_Channels.size());
    EXPECT_EQ(7, read->m_TextureParams[0].m_SamplerIndex);
    EXPECT_EQ(4, read->m_TextureParams[0].m_Dim);
    EXPECT_TRUE(read->m_TextureParams[0].m_MultiSampled);
    EXPECT_EQ(1u, read->m_ConstantBufferBindings.size());
    EXPECT_EQ(2, read->m_BufferParams[0].m_Index);
    EXPECT_EQ(9, read->m_UAVParams[0].m_OriginalIndex);
    EXPECT_EQ(0x1234u, read->m_Samplers[0].sampler);
    EXPECT_EQ(5, read->m_Samplers[0].bindPoint);
}

TEST(ProgramBlob, PeeksTheTypeOfRecentBlobsOnly)
{
    const RawBlob blob = MinimalBlob(201609011);
    EXPECT_EQ(4u, PeekProgramBlobType(blob.bytes.data(), blob.bytes.data() + blob.bytes.size()));
    // Version and type take eight bytes. With seven the type is incomplete and the answer is 0, as
    // it is for the version below that the parser refuses.
    EXPECT_EQ(0u, PeekProgramBlobType(blob.bytes.data(), blob.bytes.data() + 7));
    const RawBlob old = MinimalBlob(201609010);
    EXPECT_EQ(0u, PeekProgramBlobType(old.bytes.data(), old.bytes.data() + old.bytes.size()));
}

TEST(ProgramBlob, BindingReplacesTheSourceOfATarget)
{
    ParserBindChannels channels;
    channels.Bind(1, 12);
    channels.Bind(2, 12);
    channels.Bind(4, -1);
    ASSERT_EQ(1u, channels.m_Channels.size());
    // Target 12 keeps its latest source, 2, while the map collects 1 << 1, 1 << 2 and 1 << 4,
    // together 0x16.
    EXPECT_EQ(2, channels.m_Channels[0].source);
    EXPECT_EQ(0x16, channels.m_SourceMap) << "every source is marked, also a replaced one and one without target";
    channels.Bind(-1, 13);
    channels.Bind(40, 14);
    EXPECT_EQ(0x16, channels.m_SourceMap) << "sources outside the map mark nothing";
}
