/*
 * Checks which compiled program data a Shader unpacks from its serialized lists, how single blobs
 * are found in it, and what a write leaves out. The read picks an entry by the running device, so
 * a test first installs a RendererFakeDevice, then packs pairs of platform number and data, and
 * reads them back through the stream form. The fixture holds the shaders until TearDown. The
 * renderer mapping checked at the end explains the picks: Metal selects platform 14, OpenGLES3x
 * selects 9, and OpenGLES20 selects 5, which no list here contains.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Serialized/ShaderProgramData.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderStreamForms.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
const char* const kMissingPlatform = "Desired shader compiler platform 5 is not available in shader blob";

// Copies into a std::vector so that the result compares directly with the expected data.
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// A Shader read from its stream form.
class ShaderReadTest : public testing::Test
{
protected:
    // Frees whatever was added to m_Shaders. A test that makes a shader itself hands it over by
    // adding it there, and must not destroy it too.
    void TearDown() override
    {
        for (Shader* shader : m_Shaders)
            DestroyAndFreeObject(shader);
    }

    Shader& Read(const dynamic_array<uint8_t>& bytes)
    {
        Shader* shader = MakeShaderObject();
        // Registered before the read, so the shader is freed whatever the read does.
        m_Shaders.push_back(shader);
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        shader->TransferStreamRead(transfer);
        // End gives the position reached: the read must consume the stream exactly. This also
        // holds for damaged lists, which must not cut the read short.
        EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size());
        return *shader;
    }

    // Gives the object and the parsed form different names, so that tests can tell them apart.
    Shader& Read(ShaderProgramLists& lists)
    {
        SerializedShader parsed;
        parsed.m_Name = "Test/Programs";
        return Read(WriteShaderStream("Programs", parsed, lists));
    }

    std::vector<Shader*> m_Shaders;
};

const std::vector<uint8_t> kGlesData = MakeShaderProgramData({{1, 2, 3}, {4, 5, 6, 7}});
const std::vector<uint8_t> kMetalData = MakeShaderProgramData({{8, 9}});

TEST_F(ShaderReadTest, TheRunningDevicesPlatformIsUnpackedOrTheFirstWithAnErrorOrSilently)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        // A reference is enough, because the data are constants that outlive the cases.
        const std::vector<uint8_t>& unpacked;
        bool reported;
    };
    // The lists hold platform 9 first and 14 second. Metal finds 14. OpenGLES20 wants 5, so it
    // gets the first entry and an error. The null renderer gets the first entry without a message,
    // and OpenGLES3x finds 9 directly.
    const Case cases[] = {
        {kGfxRendererMetal, kMetalData, false},
        {kGfxRendererOpenGLES20, kGlesData, true},
        {kGfxRendererNull, kGlesData, false},
        {kGfxRendererOpenGLES3x, kGlesData, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        // Must be in place before the read, which is when the platform is chosen.
        RendererFakeDevice device(c.renderer);
        LogCapture log;
        ShaderProgramLists lists = PackShaderPrograms({{9, kGlesData}, {14, kMetalData}});
        Shader& shader = Read(lists);
        EXPECT_EQ(Bytes(shader.GetCompiledProgramData()), c.unpacked);
        EXPECT_EQ(log.HasMessage(kMissingPlatform), c.reported);
        // The total is checked as well, so an extra message of another kind also fails the case.
        EXPECT_EQ(log.GetEntries().size(), c.reported ? 1u : 0u);
        ASSERT_NE(shader.GetParsedForm(), nullptr);
        EXPECT_EQ(shader.GetParsedForm()->m_Name, "Test/Programs");
        // The qualified call goes past Shader's own GetName and returns the object name from the
        // stream.
        EXPECT_STREQ(static_cast<NamedObject&>(shader).NamedObject::GetName(), "Programs");
    }
}

TEST_F(ShaderReadTest, EmptyShortAndDamagedListsUnpackNothing)
{
    // Metal selects the second entry, so the cases damage index 1 and leave index 0 intact.
    RendererFakeDevice device(kGfxRendererMetal);
    // Packs afresh for each case, so that one case's damage does not reach the next.
    auto packed = [] { return PackShaderPrograms({{9, kGlesData}, {14, kMetalData}}); };
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*damage)(ShaderProgramLists&);
    };
    // Removing an element makes one list shorter than the others, so the selected entry has no
    // value there. The declared length must match exactly: the Metal data is 14 bytes (a count of
    // 4, one pair of 8 and 2 bytes of content), so 15 and 13 are both rejected.
    const Case cases[] = {
        {"no platforms", [](ShaderProgramLists& lists) { lists = ShaderProgramLists(); }},
        {"one decompressed length", [](ShaderProgramLists& lists) { lists.decompressedLengths.pop_back(); }},
        {"one offset", [](ShaderProgramLists& lists) { lists.offsets.pop_back(); }},
        {"compressed length 0", [](ShaderProgramLists& lists) { lists.compressedLengths[1] = 0; }},
        {"decompressed length 0", [](ShaderProgramLists& lists) { lists.decompressedLengths[1] = 0; }},
        {"offset at the end", [](ShaderProgramLists& lists) { lists.offsets[1] = uint32_t(lists.compressedBlob.size()); }},
        {"range past the end", [](ShaderProgramLists& lists) { lists.compressedLengths[1] += 1; }},
        {"longer declared", [](ShaderProgramLists& lists) { lists.decompressedLengths[1] += 1; }},
        {"shorter declared", [](ShaderProgramLists& lists) { lists.decompressedLengths[1] -= 1; }},
        {"unreachable length", [](ShaderProgramLists& lists) { lists.decompressedLengths[1] = 0x7FFFFFF0; }},
        {"damaged block", [](ShaderProgramLists& lists) { lists.compressedBlob[lists.offsets[1]] = 0xFF; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderProgramLists lists = packed();
        c.damage(lists);
        LogCapture log;
        // Nothing is unpacked, not even the intact first entry: that one stands in for an absent
        // platform, not for a damaged one.
        EXPECT_TRUE(Read(lists).GetCompiledProgramData().empty());
    }
}

TEST_F(ShaderReadTest, BlobsAreFoundInsideTheUnpackedDataOnly)
{
    RendererFakeDevice device(kGfxRendererOpenGLES3x);
    ShaderProgramLists lists = PackShaderPrograms({{9, kGlesData}});
    Shader& shader = Read(lists);
    const dynamic_array<uint8_t>& data = shader.GetCompiledProgramData();
    // The directory takes 20 bytes, a 4-byte count and two 8-byte pairs, and the blobs add 3 and 4
    // bytes.
    ASSERT_EQ(data.size(), 20u + 7u);
    // The low byte of the blob count.
    EXPECT_EQ(data[0], 2);
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(shader.GetProgramBlob(0, bytes, length));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), (std::vector<uint8_t>{1, 2, 3}));
    // The result points into the shader's own data and is not a copy, so it is valid only while
    // that data stays unchanged.
    EXPECT_EQ(bytes, data.data() + 20);
    ASSERT_TRUE(shader.GetProgramBlob(1, bytes, length));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), (std::vector<uint8_t>{4, 5, 6, 7}));
    EXPECT_FALSE(shader.GetProgramBlob(2, bytes, length)) << "blob 2 of 2";

    // A directory that claims more than the data holds.
    ShaderProgramLists lying = PackShaderPrograms({{9, {9, 0, 0, 0, 200, 0, 0, 0, 1, 0, 0, 0}}});
    Shader& damaged = Read(lying);
    EXPECT_FALSE(damaged.GetProgramBlob(0, bytes, length)) << "range past the end";
    EXPECT_FALSE(damaged.GetProgramBlob(1, bytes, length)) << "pair past the end";
}

TEST_F(ShaderReadTest, TheWriteStoresNoProgramDataAndMarksTheShaderBaked)
{
    RendererFakeDevice device(kGfxRendererOpenGLES3x);
    ShaderProgramLists lists = PackShaderPrograms({{9, kGlesData}});
    Shader& read = Read(lists);
    // Cleared on the source here and on the copy below, so the flag found after the read can only
    // come from the write.
    read.SetBaked(false);
    Shader* dependency = MakeShaderObject();
    m_Shaders.push_back(dependency);
    read.GetDependencies().push_back(PPtr<Shader>(dependency));

    const StoredForm stored = StoreObject(read);
    Shader* copy = MakeShaderObject();
    m_Shaders.push_back(copy);
    copy->SetBaked(false);
    StreamReadObject(stored, *copy);
    EXPECT_TRUE(copy->IsBaked());
    // The source had unpacked data, but none of it is stored.
    EXPECT_TRUE(copy->GetCompiledProgramData().empty());
    ASSERT_EQ(copy->GetDependencies().size(), 1u);
    EXPECT_EQ(copy->GetDependencies()[0].GetInstanceID(), dependency->GetInstanceID());
    ASSERT_NE(copy->GetParsedForm(), nullptr);
    EXPECT_EQ(copy->GetParsedForm()->m_Name, "Test/Programs");

    // The five arrays are five zero counts right after the parsed form, and the flag is the byte 1.
    SerializedShader parsed;
    parsed.m_Name = "Test/Programs";
    ShaderProgramLists none;
    const dynamic_array<uint8_t> expected = WriteShaderStream("Programs", parsed, none);
    const size_t tail = expected.size() - 8;  // dependency count and flag word
    // The stored form has one dependency and the expected form has none. The reference accounts
    // for the 12 extra bytes: a 4-byte file ID and an 8-byte path ID.
    ASSERT_EQ(stored.bytes.size(), expected.size() + 12);
    // Compares up to the dependency count, where the two forms begin to differ.
    EXPECT_EQ(std::vector<uint8_t>(stored.bytes.begin(), stored.bytes.begin() + tail),
              std::vector<uint8_t>(expected.begin(), expected.begin() + tail));
    // The flag is the first byte of the final 4-byte word; the other three pad it.
    EXPECT_EQ(stored.bytes[stored.bytes.size() - 4], 1);

    Shader* converted = MakeShaderObject();
    m_Shaders.push_back(converted);
    // The converting read is a separate path and must give the same flag, dependency and name from
    // the same bytes.
    ConvertingReadObject(stored, *converted);
    EXPECT_TRUE(converted->IsBaked());
    ASSERT_EQ(converted->GetDependencies().size(), 1u);
    EXPECT_EQ(converted->GetDependencies()[0].GetInstanceID(), dependency->GetInstanceID());
    EXPECT_EQ(converted->GetParsedForm()->m_Name, "Test/Programs");
}

TEST(ShaderCompilerPlatform, RenderersMapToTheirPlatforms)
{
    EXPECT_EQ(GetShaderCompilerPlatform(kGfxRendererOpenGLES20), 5);
    EXPECT_EQ(GetShaderCompilerPlatform(kGfxRendererOpenGLES3x), 9);
    EXPECT_EQ(GetShaderCompilerPlatform(kGfxRendererMetal), 14);
    EXPECT_EQ(GetShaderCompilerPlatform(kGfxRendererOpenGLCore), 15);
    // 23 still has a platform, while 24 and -1 give none, so numbers outside the range are handled
    // at both ends.
    EXPECT_EQ(GetShaderCompilerPlatform(23), 20);
    EXPECT_EQ(GetShaderCompilerPlatform(24), kShaderCompilerPlatformNone);
    EXPECT_EQ(GetShaderCompilerPlatform(-1), kShaderCompilerPlatformNone);
}
} // namespace
