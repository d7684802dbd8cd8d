// Per-instance layouts built from program parameter tables, and the fills
// of the per-instance buffers from render nodes and from sheets of arrays.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/Graphics/Mesh/InstancedNodeDrawing.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Most layout tests run under this renderer. Its support flags allow run-time sized arrays, so a
// layout may hold more instances than the shader declares.
constexpr int kRendererGLES3 = 11;
// Tests switch to this renderer when the array size declared in the table must hold, so that four
// declared elements mean four instances.
constexpr int kRendererGLES2 = 8;

// Graphics caps and instancing support are global state. The fixture sets them to known values
// before a test and puts them back afterwards, so a test may change both freely as long as it runs
// the init again.
class InstancingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The copy has to be taken before the lines below write through the same accessor, or
        // TearDown would put back the test's own values.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().shaderCaps |= kGfxCapsInstancing;
        // The expected instance counts rest on this size: 65536 / 128 gives 512 and 65536 / 64
        // gives 1024.
        GetGraphicsCaps().maxConstantBufferSize = 65536;
        // Init comes after the caps are set because it derives the support flags from them.
        InitInstancingSupportForRenderer(kRendererGLES3);
    }
    void TearDown() override
    {
        // The caps go back first, so that the init on the next line works from the restored
        // values.
        GetGraphicsCaps() = m_SavedCaps;
        InitInstancingSupport();
    }

    // Tables take their slots in list order and the remaining slots stay null. A nullptr in the
    // list leaves a gap on purpose. The list may hold at most kInstancingProgramTableCount
    // entries, as the loop does not check.
    void Build(std::initializer_list<const GpuProgramParamTable*> programs)
    {
        const GpuProgramParamTable* tables[kInstancingProgramTableCount] = {};
        int i = 0;
        for (const GpuProgramParamTable* table : programs)
            tables[i++] = table;
        // Tests that build twice count on the second build replacing what the first left in the
        // layout.
        BuildInstanceDataLayout(layout, tables);
    }

    static int Id(const char* name) { return FastPropertyName::GetID(name); }

    InstanceDataLayout layout;

private:
    GraphicsCaps m_SavedCaps;
};

// A per-instance buffer with one struct array of the given size and members {name, type, rows, cols, offset}.
struct Member
{
    const char* name;
    int type;
    int rows;
    int cols;
    int offset;
};

// The buffer is sized to hold exactly the struct array, so 128 bytes by 2 elements makes 256.
// Member offsets count from the start of one struct, not from the start of the buffer.
void AddInstancedStruct(GpuProgramParamTable& table, const char* buffer, int structSize, int arraySize,
                        std::initializer_list<Member> members)
{
    const int cb = table.AddConstantBuffer(buffer, structSize * arraySize, 0, kConstantBufferPerInstance, nullptr);
    const int s = table.AddStructParam(cb, "InstanceData", 0, structSize, arraySize, nullptr);
    // Members pass an array size of 0 because the repetition comes from the struct they belong to.
    // Values outside a struct pass -1 for the struct and carry their own array size instead.
    for (const Member& m : members)
        table.AddValueParam(m.name, m.offset, 0, m.type, m.rows, m.cols, cb, s, 0, nullptr);
}

// Returns the first entry for the builtin, or null when the layout has none. The pointer leads
// into layout.entries, so look it up again after another Build.
const InstancePropertyEntry* FindBuiltin(const InstanceDataLayout& layout, int builtin)
{
    for (const InstancePropertyEntry& entry : layout.entries)
    {
        if (entry.Builtin() == builtin)
            return &entry;
    }
    return nullptr;
}
} // namespace

TEST_F(InstancingTest, SupportFlagsFollowTheRendererKind)
{
    EXPECT_EQ(GetInstancingSupportFlags(), 7u);
    EXPECT_TRUE(HasRoundedRuntimeInstanceArrays());
    InitInstancingSupportForRenderer(kRendererGLES2);
    EXPECT_EQ(GetInstancingSupportFlags(), 1u);
    // With the capability bit cleared, the renderer that gave 7 above now gives 0: the missing bit
    // outweighs the renderer kind.
    GetGraphicsCaps().shaderCaps &= ~kGfxCapsInstancing;
    InitInstancingSupportForRenderer(kRendererGLES3);
    EXPECT_EQ(GetInstancingSupportFlags(), 0u);
    EXPECT_FALSE(IsInstancingSupported());
}

TEST_F(InstancingTest, NonArrayPerInstanceValueIsWarnedAndLeavesNoInstanceData)
{
    GpuProgramParamTable table;
    const int cb = table.AddConstantBuffer("FenraInstancing_Props", 16, 0, kConstantBufferPerInstance, nullptr);
    // Array size 0 together with struct -1 makes this a single value shared by the whole buffer,
    // which cannot differ between instances.
    table.AddValueParam("_Tint", 0, 0, kGpuValueFloat, 1, 4, cb, -1, 0, nullptr);
    LogCapture log("Instancing");
    Build({&table});
    // An assert rather than an expect, since the next line reads the first log entry.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Instancing: Ignore non-array property '_Tint' declared in cb 'FenraInstancing_Props'.");
    EXPECT_EQ(layout.maxInstances, kNoInstanceData);
    EXPECT_TRUE(layout.entries.empty());
    EXPECT_FALSE(layout.CanInstance());
}

TEST_F(InstancingTest, LoneTwoElementStructKeepsRuntimeSizingAndFillsTheLargestBuffer)
{
    GpuProgramParamTable table;
    // Two 4x4 float matrices of 64 bytes each fill the 128-byte struct without a gap, which lets
    // them merge into one entry.
    AddInstancedStruct(table, "FenraInstancing_PerDraw0", 128, 2,
                       {{"fenra_ObjectToWorldArray", kGpuValueFloat, 4, 4, 0}, {"fenra_WorldToObjectArray", kGpuValueFloat, 4, 4, 64}});
    Build({&table});
    EXPECT_TRUE(layout.runtimeSized);
    // The declared size of 2 is ignored here: 65536 bytes / 128 bytes per struct = 512.
    EXPECT_EQ(layout.maxInstances, 512u);
    // The mask names the two builtins the shader declares and not the merged entry made from them.
    EXPECT_EQ(layout.builtinMask, (1u << kInstancingObjectToWorld) | (1u << kInstancingWorldToObject));
    const InstancePropertyEntry* merged = FindBuiltin(layout, kInstancingWorldAndInverse);
    ASSERT_NE(merged, nullptr);
    // Sixteen floats from each matrix make 32 components, and one copy spans the whole 128-byte
    // stride.
    EXPECT_EQ(merged->components, 32);
    EXPECT_EQ(merged->stride, 128);
    // The single matrix entry stays in the layout, so it can still be found, but is marked hidden
    // once the merged entry covers it.
    EXPECT_TRUE(FindBuiltin(layout, kInstancingObjectToWorld)->IsHidden());

    // A loose value beside it turns run-time sizing off: the declared size holds.
    GpuProgramParamTable withLoose;
    AddInstancedStruct(withLoose, "FenraInstancing_PerDraw0", 128, 2, {{"fenra_ObjectToWorldArray", kGpuValueFloat, 4, 4, 0}});
    // The 0 after the column count is the index of the buffer that the line above added first to
    // this table. Struct -1 places the value beside the struct array rather than in it.
    withLoose.AddValueParam("_Color", 256, 2, kGpuValueFloat, 1, 4, 0, -1, 0, nullptr);
    Build({&withLoose});
    EXPECT_FALSE(layout.runtimeSized);
    EXPECT_EQ(layout.maxInstances, 2u);
}

TEST_F(InstancingTest, RuntimeSizingThatLeavesNoRoomDrawsWithoutInstancing)
{
    // Smaller than one 128-byte struct, so 64 / 128 rounds down to no instances at all.
    GetGraphicsCaps().maxConstantBufferSize = 64;
    // The init has to run again for the new limit to count, as SetUp already ran it with 65536.
    InitInstancingSupportForRenderer(kRendererGLES3);
    GpuProgramParamTable table;
    AddInstancedStruct(table, "FenraInstancing_PerDraw0", 128, 2, {{"fenra_ObjectToWorldArray", kGpuValueFloat, 4, 4, 0}});
    Build({&table});
    EXPECT_EQ(layout.maxInstances, 0u);
    EXPECT_FALSE(layout.CanInstance());
}

TEST_F(InstancingTest, BufferDeclaredByTwoProgramsSharesOneSlot)
{
    GpuProgramParamTable vertex;
    GpuProgramParamTable fragment;
    for (GpuProgramParamTable* table : {&vertex, &fragment})
    {
        // Ten float4 elements of 16 bytes make the 160 bytes, and ten is the instance count
        // expected below.
        const int cb = table->AddConstantBuffer("FenraInstancing_Props", 160, 0, kConstantBufferPerInstance, nullptr);
        table->AddValueParam("_Tint", 0, 10, kGpuValueFloat, 1, 4, cb, -1, 0, nullptr);
        // Buffer -1 puts _Glow outside the per-instance buffer, so it is an ordinary value of the
        // program.
        table->AddValueParam("_Glow", 0, 0, kGpuValueFloat, 1, 1, -1, -1, 0, nullptr);
    }
    // The null table between the two programs also checks that an empty slot is skipped.
    Build({&vertex, nullptr, &fragment});
    EXPECT_EQ(layout.instanceBuffers.size(), 1u);
    // Both programs declare _Tint in the same buffer, yet it gets one entry. A second one would
    // write the same bytes twice in each fill.
    ASSERT_EQ(layout.entries.size(), 1u);
    EXPECT_EQ(layout.maxInstances, 10u);
    EXPECT_FALSE(layout.runtimeSized);
    // One kind for _Tint and one for _Glow, although each is declared twice.
    ASSERT_EQ(layout.propertyKinds.size(), 2u);

    ShaderPropertySheet sheet(kMemShader);
    // _Tint has a place in the per-instance buffer, so nodes with different tints can still share
    // a draw.
    sheet.SetVector(Id("_Tint"), Vector4f(1, 0, 0, 1), 0);
    EXPECT_TRUE(IsPropertySheetInstanceable(layout, sheet));
    // _Glow has no per-instance place. One draw could show just one value of it, so a sheet that
    // sets it rules instancing out.
    sheet.SetFloat(Id("_Glow"), 0, 2.0f);
    EXPECT_FALSE(IsPropertySheetInstanceable(layout, sheet));
}

TEST_F(InstancingTest, ColourAndFlipMergeOnlyWhenAdjacentInOneStruct)
{
    GpuProgramParamTable table;
    // The colour takes bytes 0 to 15 and the flip starts right behind it at 16, which is the
    // adjacency the merge needs.
    AddInstancedStruct(table, "FenraInstancing_Sprite", 32, 8,
                       {{"fenra_SpriteRendererColorArray", kGpuValueFloat, 1, 4, 0}, {"fenra_SpriteFlipArray", kGpuValueFloat, 1, 2, 16}});
    Build({&table});
    const InstancePropertyEntry* merged = FindBuiltin(layout, kInstancingColorFlip);
    ASSERT_NE(merged, nullptr);
    // Four colour floats and two flip floats; the stride stays that of the whole 32-byte struct.
    EXPECT_EQ(merged->components, 6);
    EXPECT_EQ(merged->offset, 0);
    EXPECT_EQ(merged->stride, 32);

    GpuProgramParamTable separate;
    // Eight colours of 16 bytes take 128 and eight flips of 8 bytes take 64, together 192. An
    // instance's colour and flip now lie apart, so a single copy cannot cover both.
    const int cb = separate.AddConstantBuffer("FenraInstancing_Sprite", 192, 0, kConstantBufferPerInstance, nullptr);
    separate.AddValueParam("fenra_SpriteRendererColorArray", 0, 8, kGpuValueFloat, 1, 4, cb, -1, 0, nullptr);
    separate.AddValueParam("fenra_SpriteFlipArray", 128, 8, kGpuValueFloat, 1, 2, cb, -1, 0, nullptr);
    Build({&separate});
    EXPECT_EQ(FindBuiltin(layout, kInstancingColorFlip), nullptr);
    // Outside a struct the stride is that of the array's own element, two floats.
    EXPECT_EQ(FindBuiltin(layout, kInstancingSpriteFlip)->stride, 8);
}

TEST_F(InstancingTest, NodeFillWritesFadesMatricesAndWarnsOfBoolsEveryFill)
{
    // Without run-time sizing the declared four elements are the maximum, which matches the
    // four-instance buffer below.
    InitInstancingSupportForRenderer(kRendererGLES2);
    GpuProgramParamTable table;
    // Offsets add up as 64 + 64 for the matrices, 4 for the fade, 4 for the bool and 8 for four
    // halves, 144 in all.
    AddInstancedStruct(table, "FenraInstancing_PerDraw", 144, 4,
                       {{"fenra_ObjectToWorldArray", kGpuValueFloat, 4, 4, 0},
                        {"fenra_WorldToObjectArray", kGpuValueFloat, 4, 4, 64},
                        {"fenra_LODFadeArray", kGpuValueFloat, 1, 1, 128},
                        {"_Flag", kGpuValueBool, 1, 1, 132},
                        {"_Tint", kGpuValueHalf, 1, 4, 136}});
    Build({&table});
    // The fill writes four instances into a buffer of 144 * 4 bytes, so the test stops here if the
    // layout disagrees.
    ASSERT_EQ(layout.maxInstances, 4u);

    RenderNodeQueue queue(kMemRenderer);
    const float fades[4] = {1.0f, 0.5f, -0.25f, 0.0f};
    ShaderPropertySheet* own = new ShaderPropertySheet(kMemShader);
    // The last component is negative zero, to show that its sign survives the conversion to half.
    own->SetVector(Id("_Tint"), Vector4f(2, 1, 0, -0.0f), 0);
    for (int i = 0; i < 4; ++i)
    {
        RenderNode node{};
        node.worldMatrix = Matrix4x4f::identity;
        // A different x per node makes it visible which node's matrix landed in which instance.
        node.worldMatrix.Get(0, 3) = float(i);
        node.lodFade = fades[i];
        queue.GetNodes().push_back(node);
    }
    // This reference is for the node. It is taken before the test drops its own below, so the
    // sheet stays alive through both fills.
    own->AddRef();
    queue.GetNodes()[1].customProperties = own;
    queue.GetNodes()[1].customPropertiesHash = own->ComputeHash();
    own->Release();

    const InstanceNodeRef instances[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    // The buffer starts as a known pattern, so bytes that the fill does not touch can be told from
    // bytes it set to zero.
    std::vector<uint8_t> buffer(144 * 4, 0xCD);
    void* data[1] = {buffer.data()};
    // Two passes show that the warning comes with each fill and is not held back after the first.
    for (int fill = 0; fill < 2; ++fill)
    {
        // A new capture per pass lets each pass count its own messages from zero.
        LogCapture log("Instancing");
        FillInstanceDataFromNodes(layout.entries.data(), int(layout.entries.size()), data, 0, 4, nullptr, queue, instances);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message,
                  "Instancing: Ignore property '_Flag' because the data type is not supported. Values are undefined.");
    }
    // A fade of 1.0 is written as 0.9375 and -0.25 loses its sign, while 0.5 and 0.0 pass
    // unchanged.
    const float expectedFades[4] = {0.9375f, 0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* instance = buffer.data() + 144 * i;
        float fade;
        std::memcpy(&fade, instance + 128, 4);
        EXPECT_EQ(fade, expectedFades[i]) << i;
        float translation;
        float inverseTranslation;
        // Matrices are stored by column, so row 0 of column 3 is float 12, at byte 48.
        std::memcpy(&translation, instance + 12 * 4, 4);
        // The inverse matrix begins at byte 64 of the struct. Undoing a move by i is a move by -i.
        // For node 0 that is -0.0f, which still compares equal to 0.
        std::memcpy(&inverseTranslation, instance + 64 + 12 * 4, 4);
        EXPECT_EQ(translation, float(i));
        EXPECT_EQ(inverseTranslation, -float(i));
        EXPECT_EQ(instance[132], 0xCD) << "the bool is left unwritten";
    }
    uint16_t tint[2][4];
    // The first copy fills row 0 from instance 0, the second fills row 1 from instance 1 at byte
    // 144 + 136 = 280.
    std::memcpy(tint, buffer.data() + 136, 8);
    std::memcpy(tint[1], buffer.data() + 144 + 136, 8);
    // Node 0 has no sheet of its own, so its tint is written as zero rather than left at the
    // pattern.
    EXPECT_EQ(tint[0][0], 0u);
    // The tint (2, 1, 0, -0) becomes 0x4000, 0x3C00, 0 and 0x8000 in half floats.
    EXPECT_EQ(tint[1][0], 0x4000u);
    EXPECT_EQ(tint[1][1], 0x3C00u);
    EXPECT_EQ(tint[1][3], 0x8000u);
}

TEST_F(InstancingTest, SheetFillPastTheArrayTakesTheMaterialValueOrZero)
{
    GpuProgramParamTable table;
    // Four floats take bytes 0 to 15 and four ints take bytes 16 to 31.
    const int cb = table.AddConstantBuffer("FenraInstancing_Props", 32, 0, kConstantBufferPerInstance, nullptr);
    table.AddValueParam("_Size", 0, 4, kGpuValueFloat, 1, 1, cb, -1, 0, nullptr);
    table.AddValueParam("_Weight", 16, 4, kGpuValueInt, 1, 1, cb, -1, 0, nullptr);
    // The renderer is chosen before Build, since the support flags decide whether the layout keeps
    // its declared size.
    InitInstancingSupportForRenderer(kRendererGLES2);
    Build({&table});

    ShaderPropertySheet arrays(kMemShader);
    // Both arrays are shorter than the four instances drawn: two sizes and one weight. The
    // instances past their ends need another source.
    const float sizes[2] = {3.0f, 4.0f};
    const float weights[1] = {-2.7f};
    arrays.SetArrayProperty(Id("_Size"), kShaderPropertyFloat, sizes, 2);
    arrays.SetArrayProperty(Id("_Weight"), kShaderPropertyFloat, weights, 1);
    ShaderPropertySheet material(kMemShader);
    // The material gives a fallback for _Size and none for _Weight, so the two cases can be told
    // apart.
    material.SetFloat(Id("_Size"), 0, 9.0f);
    const Matrix4x4f matrices[4] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};

    float size[4];
    int32_t weight[4];
    std::vector<uint8_t> buffer(32);
    void* data[1] = {buffer.data()};
    FillInstanceDataFromSheet(layout.entries.data(), int(layout.entries.size()), data, 0, 4, &material, matrices, arrays);
    std::memcpy(size, buffer.data(), 16);
    std::memcpy(weight, buffer.data() + 16, 16);
    EXPECT_EQ(size[1], 4.0f);
    // Instance 3 lies past the two sizes, so it takes the material's 9.
    EXPECT_EQ(size[3], 9.0f);
    // The float -2.7 is cut towards zero on its way into the int array, giving -2 and not -3.
    EXPECT_EQ(weight[0], -2);
    // Past the single weight and with no material value, the result is 0.
    EXPECT_EQ(weight[2], 0);
}

TEST(InstancingHalf, RoundsSaturatesAndKeepsTheSignOfZero)
{
    // 65504 is the largest finite half, and larger values stop there instead of becoming infinity.
    // Just above 1 the halves lie 1/1024 apart, so 0.9 of a step rounds up to 0x3C01 and 0.4
    // rounds down to 0x3C00. The smallest subnormal, about 5.96e-8, still gives 1, while 1e-9
    // falls to 0.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {0.0f, 0x0000}, {-0.0f, 0x8000}, {1.0f, 0x3C00}, {2.0f, 0x4000}, {-2.0f, 0xC000},
        {65504.0f, 0x7BFF}, {1.0e6f, 0x7BFF}, {-1.0e6f, 0xFBFF}, {1.0f + 0.9f / 1024.0f, 0x3C01},
        {1.0f + 0.4f / 1024.0f, 0x3C00}, {5.9604645e-8f, 0x0001}, {1.0e-9f, 0x0000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToInstanceHalf(c.value), c.half) << c.value;
}

// Instanced draw submission ------------------------------------------------------------

#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Keeps what the instanced draws hand the device: the base instance of each
// applied sheet, the instance count of each draw, the uploads.
class InstancedDrawDevice final : public RecordingGfxDevice
{
public:
    explicit InstancedDrawDevice(std::vector<std::string>& log) : RecordingGfxDevice(log) {}

    // A sheet without the base instance property is recorded as -1, which matches no expected
    // value, so a missing property fails the comparison.
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override
    {
        const int index = sheet->FindFloatIndex(GetBaseInstanceIdProperty());
        baseInstances.push_back(index >= 0 ? sheet->GetFloat(index) : -1.0f);
    }
    // Records the instance count of the first range, so a draw must pass at least one range.
    void DrawBuffers(GfxBuffer*, uint32_t, const VertexStreamSource*, int, const DrawBuffersRange* ranges, int,
                     VertexDeclaration*, uint32_t) override
    {
        instanceCounts.push_back(int(ranges[0].instanceCount));
    }
    // The bytes are copied because the caller's memory need not outlive the call. The buffer id is
    // dropped, so uploads are told apart by their order alone.
    void UpdateConstantBuffer(uint64_t, const void* data, int size) override
    {
        uploads.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }

    std::vector<float> baseInstances;
    std::vector<int> instanceCounts;
    std::vector<std::vector<uint8_t>> uploads;
};

// The setup callback is a plain function without a fixture pointer, so its counter and its answer
// live at file scope. They outlast a test, which is why SetUp resets them.
int s_SetupCalls;
uint32_t s_SetupFlags;
// Leaves the draw setup as it was passed. The returned flags tell the batch whether to draw the
// run.
uint32_t CountingSetup(void*, int, int, InstancedDrawSetup&)
{
    ++s_SetupCalls;
    return s_SetupFlags;
}

class InstancedDrawTest : public InstancingTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it saves the caps and chooses the GLES3 renderer,
        // which the next line then replaces.
        InstancingTest::SetUp();
        InitInstancingSupportForRenderer(kRendererGLES2);
        s_SetupCalls = 0;
        s_SetupFlags = kInstancedSetupDraw;
    }

    // A plain array of 64-byte matrices with no struct around it. Under the GLES2 renderer the
    // layout maximum is then exactly maxInstances.
    void BuildMatrixLayout(int maxInstances)
    {
        GpuProgramParamTable table;
        const int cb = table.AddConstantBuffer("FenraInstancing_PerDraw", 64 * maxInstances, 0, kConstantBufferPerInstance, nullptr);
        table.AddValueParam("fenra_ObjectToWorldArray", 0, maxInstances, kGpuValueFloat, 4, 4, cb, -1, 0, nullptr);
        Build({&table});
    }

    // Nodes before geometryChangeAt use mesh 1 and the rest mesh 2; passing the count itself gives
    // a batch with no change. The instance references count from 0, so call this once per test, on
    // an empty queue.
    void AddNodes(int count, int geometryChangeAt)
    {
        for (int i = 0; i < count; ++i)
        {
            RenderNode node{};
            node.worldMatrix = Matrix4x4f::identity;
            node.worldMatrix.Get(0, 3) = float(i);
            node.meshId = i < geometryChangeAt ? 1 : 2;
            queue.GetNodes().push_back(node);
            instances.push_back({i, 0});
        }
    }

    // The log is declared before the device because the device's initialiser takes it, and members
    // are built in order of declaration.
    std::vector<std::string> log;
    InstancedDrawDevice device{log};
    RenderNodeQueue queue{kMemRenderer};
    std::vector<InstanceNodeRef> instances;
};
} // namespace

TEST_F(InstancedDrawTest, TenNodesAtFourGiveThreeFillsAndOneSetup)
{
    BuildMatrixLayout(4);
    AddNodes(10, 10);
    DrawInstancedNodeBatch(device, layout, queue, instances.data(), 10, 0, &CountingSetup);
    // Ten nodes at four per fill split into 4 + 4 + 2.
    EXPECT_EQ(device.instanceCounts, (std::vector<int>{4, 4, 2}));
    // Every fill starts again at the front of the buffer, so each draw has the same base instance.
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(s_SetupCalls, 1);
    ASSERT_EQ(device.uploads.size(), 3u);
    // The last upload covers just its two instances, 128 bytes, and not the full four.
    EXPECT_EQ(device.uploads[2].size(), 2u * 64);
    float translation;
    // Skips one 64-byte matrix, then 48 bytes to the x translation. The second instance of the
    // third fill is node 9.
    std::memcpy(&translation, device.uploads[2].data() + 64 + 48, 4);
    EXPECT_EQ(translation, 9.0f);
}

TEST_F(InstancedDrawTest, GeometryChangeSharesTheFillAndOffsetsTheBaseInstance)
{
    BuildMatrixLayout(8);
    AddNodes(5, 2);
    DrawInstancedNodeBatch(device, layout, queue, instances.data(), 5, 0, &CountingSetup);
    EXPECT_EQ(device.instanceCounts, (std::vector<int>{2, 3}));
    // The second run starts at instance 2 of the shared buffer, so its base is 2 higher than the
    // first run's 0.5.
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.5f, 2.5f}));
    // The setup runs again where the mesh changes, while all five matrices fit into one fill of at
    // most eight.
    EXPECT_EQ(s_SetupCalls, 2);
    EXPECT_EQ(device.uploads.size(), 1u);

    // A setup that declines drawing suppresses its runs.
    device.instanceCounts.clear();
    // The answer now lacks kInstancedSetupDraw.
    s_SetupFlags = 0;
    DrawInstancedNodeBatch(device, layout, queue, instances.data(), 5, 0, &CountingSetup);
    EXPECT_TRUE(device.instanceCounts.empty());
}

TEST_F(InstancedDrawTest, SheetDrawSplitsItsMatricesByTheLayoutMaximum)
{
    BuildMatrixLayout(250);
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemShader);
    const InstancedDrawSetup mesh;
    DrawInstancedFromSheet(device, layout, *sheet, mesh);
    EXPECT_TRUE(device.instanceCounts.empty()) << "no matrices, nothing drawn";

    std::vector<Matrix4x4f> matrices(1000, Matrix4x4f::identity);
    // Marks the very last matrix. Index 999 is 3 * 250 + 249, so it must turn up as instance 249
    // of the fourth upload.
    matrices[999].Get(1, 3) = 7.0f;
    sheet->SetArrayProperty(GetInstancingBuiltinId(kInstancingObjectToWorld), kShaderPropertyMatrix, matrices.data(), 1000);
    DrawInstancedFromSheet(device, layout, *sheet, mesh);
    EXPECT_EQ(device.instanceCounts, (std::vector<int>{250, 250, 250, 250}));
    ASSERT_EQ(device.uploads.size(), 4u);
    float y;
    // Row 1 of column 3 is float 13 of that matrix.
    std::memcpy(&y, device.uploads[3].data() + 249 * 64 + 13 * 4, 4);
    EXPECT_EQ(y, 7.0f);
    sheet->Release();
}

TEST_F(InstancedDrawTest, WarmUpFillsOneIdentityInstanceOnlyWhenRuntimeSized)
{
    BuildMatrixLayout(4);
    // With a declared size the call reports false.
    EXPECT_FALSE(FillWarmUpInstance(device, layout));
    // The renderer has to change before the next Build, because only then can that layout become
    // run-time sized.
    InitInstancingSupportForRenderer(kRendererGLES3);
    GpuProgramParamTable table;
    AddInstancedStruct(table, "FenraInstancing_PerDraw0", 64, 2, {{"fenra_ObjectToWorldArray", kGpuValueFloat, 4, 4, 0}});
    Build({&table});
    ASSERT_TRUE(FillWarmUpInstance(device, layout));
    ASSERT_EQ(device.uploads.size(), 1u);
    // The upload spans the whole run-time sized buffer, 65536 / 64 = 1024 structs, though just the
    // first instance is compared below.
    EXPECT_EQ(device.uploads[0].size(), 1024u * 64);
    EXPECT_EQ(std::memcmp(device.uploads[0].data(), Matrix4x4f::identity.m_Data, 64), 0);
}

#include "Runtime/Utilities/FixedBlockPool.h"

TEST(InstancingRegistrations, IntermediateRendererPoolsStandFromRuntimeStartUp)
{
    for (IntermediateRendererPool which : {kInstancedMeshIntermediateRendererPool, kIndirectMeshIntermediateRendererPool})
    {
        FixedBlockPool* pool = GetIntermediateRendererPool(which);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->GetBlockSize(), 360);
        EXPECT_EQ(pool->GetPageCount(), 0u) << "nothing allocates from them";
    }
    // Both names could lead to one pool and still pass the loop above, so the two pointers are
    // compared as well.
    EXPECT_NE(GetIntermediateRendererPool(kInstancedMeshIntermediateRendererPool),
              GetIntermediateRendererPool(kIndirectMeshIntermediateRendererPool));
}
