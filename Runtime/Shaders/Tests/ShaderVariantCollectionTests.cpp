// Shader variant collections: their stored form and the warm-up of their
// variants on a recording device.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/InstancingUtilities.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Checks how a shader variant collection is stored and which passes its warm-up draws. StreamOf
// turns Entry and Variant lists into the bytes that MakeCollection reads into a new object, which
// the caller must destroy. The warm-up tests name a hand-made shader by its instance id, run
// WarmUp on a device that logs its calls as text, and count log lines by their prefix. A
// collection warms up once, so each further case makes a new one.
struct Variant
{
    std::string keywords;
    int32_t passType;
};
struct Entry
{
    int32_t shaderInstanceID;
    std::vector<Variant> variants;
};

// Appends the lowest byte first: 0x0102 becomes 02 01 00 00.
void Word(dynamic_array<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// The stream form: the name, then "m_Shaders" (references outside a file carry the instance id).
dynamic_array<uint8_t> StreamOf(const std::vector<Entry>& entries)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    // A length of zero, which stands for an empty name.
    Word(bytes, 0);
    Word(bytes, uint32_t(entries.size()));
    for (const Entry& entry : entries)
    {
        // A reference takes three words: the instance id and two zeros.
        Word(bytes, uint32_t(entry.shaderInstanceID));
        Word(bytes, 0);
        Word(bytes, 0);
        Word(bytes, uint32_t(entry.variants.size()));
        for (const Variant& variant : entry.variants)
        {
            Word(bytes, uint32_t(variant.keywords.size()));
            for (char c : variant.keywords)
                bytes.push_back(uint8_t(c));
            // Strings are padded with zeros to a multiple of four. Whole words come before each
            // string, so the total size can serve for the alignment: INSTANCING_ON has 13
            // characters and gets 3 zeros.
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
            Word(bytes, uint32_t(variant.passType));
        }
    }
    return bytes;
}

// The class has to be registered and its runtime type index assigned before ProduceObject makes
// the object. The size check shows that the read used up the whole stream, so a layout that no
// longer matches StreamOf is noticed here.
ShaderVariantCollection* MakeCollection(const std::vector<Entry>& entries)
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    auto* collection = static_cast<ShaderVariantCollection*>(
        Object::ProduceObject(ShaderVariantCollection::s_ClassTypeRecord, &ShaderVariantCollection::s_ClassTypeRecord, 0,
                              kMemBaseObject, kCreateObjectDefault));
    StoredForm stored;
    stored.bytes = StreamOf(entries);
    EXPECT_EQ(stored.bytes.size(), StreamReadObject(stored, *collection));
    return collection;
}

std::string Text(const dynamic_array<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(ShaderVariantCollectionTest, KeywordsAreWrittenSortedAndReadIntoTheRegistry)
{
    ShaderVariantCollection* collection =
        MakeCollection({{7, {{"_EMISSION FOG_LINEAR", 0}, {"SVC_TEST_NEW_KEYWORD", 4}}}, {7, {{"", 1}}}});
    ASSERT_EQ(1u, collection->GetShaders().size()) << "a shader listed twice keeps its first variants";
    const auto& variants = collection->GetShaders().begin()->second.variants;
    ASSERT_EQ(2u, variants.size());
    EXPECT_TRUE(variants[0].keywords.IsEnabled(kKeywordFogLinear));
    EXPECT_TRUE(variants[0].keywords.IsEnabled(kKeywordEmission));
    EXPECT_EQ(4, variants[1].passType);
    // The read has already registered this keyword, so the call just returns its index.
    const int added = ShaderKeywordRegistry::Register("SVC_TEST_NEW_KEYWORD");
    EXPECT_GE(added, kBuiltinKeywordCount);
    EXPECT_TRUE(variants[1].keywords.IsEnabled(added));

    const StoredForm stored = StoreObject(*collection);
    const std::string text = Text(stored.bytes);
    EXPECT_NE(std::string::npos, text.find("FOG_LINEAR _EMISSION")) << "upper-case letters sort before the underscore";
    const TypeTreeCursor shaders = stored.tree.Root().FindByPath("m_Shaders");
    ASSERT_FALSE(shaders.IsEmpty());
    EXPECT_STREQ("map", shaders.TypeName());
    const TypeTreeCursor variantSet = shaders.FindByPath("Array.data.second.variants");
    ASSERT_FALSE(variantSet.IsEmpty());
    EXPECT_STREQ("set", variantSet.TypeName());
    EXPECT_STREQ("VariantInfo", variantSet.FindByPath("Array.data").TypeName());

    // The converting read takes the same form by name.
    ShaderVariantCollection* copy = MakeCollection({});
    ConvertingReadObject(stored, *copy);
    ASSERT_EQ(1u, copy->GetShaders().size());
    EXPECT_EQ(7, copy->GetShaders().begin()->first);
    // variants refers into the first collection, which therefore has to live until this comparison
    // is done.
    EXPECT_EQ(variants[0].keywords, copy->GetShaders().begin()->second.variants[0].keywords);
    DestroyAndFreeObject(copy);
    DestroyAndFreeObject(collection);
}

// The shader "Test/Warm": sub-shader 0 holds a normal and a grab pass of
// light mode 0 and a normal pass of light mode 3; sub-shader 1 (LOD 300) a
// normal pass of light mode 0.
class ShaderVariantWarmUpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateGlobalPassApplyContext();
        shader = MakeShaderObject("Test/Warm");
        // The grab pass shares light mode 0 with the first pass, so it is its kind that must keep
        // it from being drawn.
        GloamtexPass* grab = MakePass();
        grab->m_Kind = kGloamtexPassGrab;
        GloamtexPass* third = MakeRunnablePass();
        third->m_LightMode = 3;
        GloamtexShader* runtime = MakeRuntimeShader({{MakeRunnablePass(), grab, third}, {MakeRunnablePass()}});
        runtime->m_SubShaders[1]->m_LOD = 300;
        shader->SetGloamtexShader(runtime);
    }
    // The LOD limit is global and would carry over into later tests, so it is lifted again. The
    // shader is destroyed while the apply context, created before it, still exists.
    void TearDown() override
    {
        Shader::SetGlobalMaximumLOD(INT_MAX);
        DestroyAndFreeObject(shader);
        DestroyGlobalPassApplyContext();
    }

    // rfind from position 0 can match at the start of a line alone, which makes this a prefix
    // test.
    int Count(const char* operation) const
    {
        int count = 0;
        for (const std::string& line : log)
            count += line.rfind(operation, 0) == 0 ? 1 : 0;
        return count;
    }

    // A recording device whose renderer the test chooses.
    class WarmUpDevice : public RecordingGfxDevice
    {
    public:
        using RecordingGfxDevice::RecordingGfxDevice;
        using RecordingGfxDevice::SetRenderer;
    };

    // Must stay declared before device, which is constructed with it and writes to it: members are
    // built in order of declaration.
    std::vector<std::string> log;
    WarmUpDevice device{log};
    Shader* shader = nullptr;
};

TEST_F(ShaderVariantWarmUpTest, MatchingNormalPassesOfEverySubShaderWithinTheLODAreDrawnOnceInAFrame)
{
    device.SetRenderer(kGfxRendererOpenGLES3x);
    // Pass type 0 matches the first pass of sub-shader 0 and the pass of sub-shader 1, hence two
    // draws in one frame.
    ShaderVariantCollection* collection = MakeCollection({{shader->GetInstanceID(), {{"", 0}}}});
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_EQ(1, Count("BeginFrame"));
    EXPECT_EQ(1, Count("EndFrame"));
    EXPECT_EQ(2, Count("DrawBuffers")) << "the grab pass and the pass of light mode 3 are skipped";

    log.clear();
    collection->WarmUp();
    EXPECT_TRUE(log.empty()) << "a second call applies nothing";
    DestroyAndFreeObject(collection);

    // A limit of 200 leaves out the sub-shader of LOD 300, so one of the two draws remains.
    Shader::SetGlobalMaximumLOD(200);
    collection = MakeCollection({{shader->GetInstanceID(), {{"", 0}}}});
    collection->WarmUp();
    EXPECT_EQ(1, Count("DrawBuffers")) << "the sub-shader over the LOD limit warms nothing";
    DestroyAndFreeObject(collection);
}

TEST_F(ShaderVariantWarmUpTest, PassTypesOutsideTheRangeAnEmptyCollectionAndTheNullDeviceDrawNothing)
{
    device.SetRenderer(kGfxRendererOpenGLES3x);
    // One pass type above the range and one below it; neither may lead to a draw.
    ShaderVariantCollection* collection = MakeCollection({{shader->GetInstanceID(), {{"", 15}, {"", -1}}}});
    collection->WarmUp();
    EXPECT_EQ(0, Count("DrawBuffers"));
    DestroyAndFreeObject(collection);

    log.clear();
    collection = MakeCollection({});
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_TRUE(log.empty()) << "an empty collection touches no device";
    DestroyAndFreeObject(collection);

    // The variant that draws on the other renderer draws nothing here, yet the collection still
    // ends up marked as warmed up.
    device.SetRenderer(kGfxRendererNull);
    collection = MakeCollection({{shader->GetInstanceID(), {{"", 0}}}});
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_EQ(0, Count("DrawBuffers"));
    DestroyAndFreeObject(collection);
}

TEST_F(ShaderVariantWarmUpTest, AnInstancedVariantHandsTheInstanceCountsInStepsOf32ThenZero)
{
    device.SetRenderer(kGfxRendererOpenGLES3x);
    // The caps changed below are shared by the whole process, so a copy is kept for the end of the
    // test.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().shaderCaps |= kGfxCapsInstancing;
    GetGraphicsCaps().maxConstantBufferSize = 65536;
    // Called after the caps are set, as the instance limit follows from them: 70 structs of 936
    // bytes take 65520 of the 65536 bytes, and a 71st would not fit.
    InitInstancingSupportForRenderer(kGfxRendererOpenGLES3x);
    // One 936-byte instance struct: 70 instances fit the largest instance buffer.
    GloamtexPass& pass = *shader->GetGloamtexShader()->m_SubShaders[0]->m_Passes[0];
    pass.m_HasInstancingVariant = 1;
    GpuProgramParamTable& table = pass.m_State.GetProgramSet(1)->GetSubProgram(0)->GetParams();
    // The vertex program of stage 1 gets a per-instance buffer with one struct, which holds the
    // object-to-world matrix.
    const int buffer = table.AddConstantBuffer("FenraInstancing_PerDraw0", 936 * 2, 0, kConstantBufferPerInstance, nullptr);
    const int structure = table.AddStructParam(buffer, "InstanceData", 0, 936, 2, nullptr);
    table.AddValueParam("fenra_ObjectToWorldArray", 0, 0, kGpuValueFloat, 4, 4, buffer, structure, 0, nullptr);
    ShaderVariantCollection* collection = MakeCollection({{shader->GetInstanceID(), {{"INSTANCING_ON", 3}}}});
    // Now both this pass and the third one of sub-shader 0 match the variant's type 3; the pass of
    // sub-shader 1 keeps light mode 0.
    pass.m_LightMode = 3;
    collection->WarmUp();
    // The counts go with no buffers (the warm-up instance's own upload binds its buffer).
    std::vector<std::string> counts;
    for (const std::string& line : log)
        if (line.rfind("SetConstantBuffers(,0,", 0) == 0)
            counts.push_back(line);
    // The count grows by 32 until the limit cuts it, so 70 stands where 96 would follow. The
    // closing 0 clears it after the last instanced draw.
    EXPECT_EQ((std::vector<std::string>{"SetConstantBuffers(,0,32)", "SetConstantBuffers(,0,64)",
                                        "SetConstantBuffers(,0,70)", "SetConstantBuffers(,0,0)"}),
              counts);
    EXPECT_EQ(4, Count("DrawBuffers")) << "three instanced draws and the other pass of light mode 3";
    DestroyAndFreeObject(collection);
    // The caps go back first, then instancing support is set up from them again, so that later
    // tests do not run with the limits used here.
    GetGraphicsCaps() = savedCaps;
    InitInstancingSupport();
}
}  // namespace
