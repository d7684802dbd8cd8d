// The forward loop's parts on the fake device: the introsort, batch keys,
// the node batcher, the per-object values, the pass list and its orders,
// and the reflection probe manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Utilities/IntroSort.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The shapes are random values below 100 with many repeats, ascending, descending and all equal.
// The fixed seed makes a failure repeatable. Equal ints look alike, so the test says nothing about
// whether equal elements keep their order.
TEST(IntroSortTest, SortsLikeTheStandardSortForEveryShapeAndSize)
{
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 31, 32, 64, 65, 1000, 5000})
    {
        for (int shape = 0; shape < 4; ++shape)
        {
            std::vector<int> values(static_cast<size_t>(size));
            for (int i = 0; i < size; ++i)
                values[size_t(i)] = shape == 0 ? int(random() % 100) : shape == 1 ? i : shape == 2 ? size - i : 5;
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            // Size 0 passes an empty range, whose begin and end are the same pointer; the sort
            // must accept it without reading.
            IntroSort(values.data(), values.data() + values.size(), [](int a, int b) { return a < b; });
            EXPECT_EQ(values, expected) << "size " << size << " shape " << shape;
        }
    }
}

// A comparison returns the code of the first field that differs, or 0 when two nodes can share a
// batch. Each case changes one field of the same base key, so the code it gets belongs to that
// field.
TEST(BatchKeyTest, TheFirstDifferenceGivesItsCode)
{
    // These ints just lend distinct addresses. The key compares its material and pass as pointers,
    // so nothing reads a material or pass through them.
    int materials[2], passes[2];
    BatchKey base;
    base.material = reinterpret_cast<const SharedMaterialData*>(&materials[0]);
    base.pass = reinterpret_cast<const GloamtexPass*>(&passes[0]);
    // The low bits of the flags hold the sub-shader: replacing 3 by 4 gives code 1, while setting
    // the odd-scale or shadow bit on top of 3 gives codes of their own.
    base.flags = 3;
    base.lightmapIndices = 0xFFFFFFFF;
    struct Case
    {
        const char* change;
        void (*apply)(BatchKey&, const void*);
        int code;
    };
    const Case cases[] = {
        {"material", [](BatchKey& k, const void* other) { k.material = static_cast<const SharedMaterialData*>(other); }, 3},
        {"pass", [](BatchKey& k, const void* other) { k.pass = static_cast<const GloamtexPass*>(other); }, 4},
        {"odd negative scale", [](BatchKey& k, const void*) { k.flags |= BatchKey::kOddNegativeScale; }, 5},
        {"receives shadows", [](BatchKey& k, const void*) { k.flags |= BatchKey::kReceivesShadows; }, 6},
        {"sub-shader", [](BatchKey& k, const void*) { k.flags = 4; }, 1},
        {"lightmap indices", [](BatchKey& k, const void*) { k.lightmapIndices = 0; }, 14},
        {"realtime lightmap offset", [](BatchKey& k, const void*) { k.lightmapScaleOffsets[6] = 0.5f; }, 14},
        {"baked lightmap scale", [](BatchKey& k, const void*) { k.lightmapScaleOffsets[0] = 0.5f; }, 14},
        {"nothing", [](BatchKey&, const void*) {}, 0},
    };
    for (const Case& c : cases)
    {
        BatchKey next = base;
        // The change functions take one untyped pointer. Code 3 marks the material case, which
        // needs the second material; the pass case needs the second pass, and the others ignore
        // the argument.
        c.apply(next, c.code == 3 ? static_cast<const void*>(&materials[1]) : &passes[1]);
        EXPECT_EQ(BatchKey::Compare(base, next), c.code) << c.change;
    }
    // The stencil reference counts only in CompareWithStencil, and which bits differ decides the
    // code: 2 gives 8, while 0x40 gives 1, the same code as another sub-shader.
    BatchKey stencil = base;
    stencil.stencilRef = 2;
    EXPECT_EQ(BatchKey::CompareWithStencil(base, stencil), 8);
    stencil.stencilRef = 0x40;
    EXPECT_EQ(BatchKey::CompareWithStencil(base, stencil), 1);
    EXPECT_EQ(BatchKey::Compare(base, stencil), 0) << "the plain comparison ignores the stencil";
}

TEST(PerObjectShaderParametersTest, LODFadeAndPointShadowProjection)
{
    const struct
    {
        float fade;
        Vector4f expected;
    } fades[] = {{0.99f, {0.99f, 0.9375f, 0, 0}}, {1.0f, {1.0f, 0.9375f, 0, 0}}, {-0.5f, {0.5f, 0.5f, 0, 0}},
                 {0.0f, {0, 0, 0, 0}}};
    for (const auto& c : fades)
    {
        const Vector4f value = ComputeLODFadeVector(c.fade);
        EXPECT_FLOAT_EQ(value.x, c.expected.x) << c.fade;
        EXPECT_FLOAT_EQ(value.y, c.expected.y) << c.fade;
        EXPECT_EQ(value.z, 0.0f);
    }
    // The near plane is added to the range, so the far plane is 5 + 0.05 = 5.05. The first
    // parameter is far / (near - far) = 5.05 / -5 = -1.01, negative because near is subtracted
    // from first.
    const PointShadowProjection projection = ComputePointShadowProjection(5.0f, 0.02f, 0.05f);
    EXPECT_FLOAT_EQ(projection.nearPlane, 0.05f);
    EXPECT_FLOAT_EQ(projection.farPlane, 5.05f);
    EXPECT_FLOAT_EQ(projection.params.x, 5.05f / (0.05f - 5.05f));
    EXPECT_FLOAT_EQ(projection.params.w, 0.97f);
}

// Render nodes whose draw functions record what they were handed.
class NodeBatcherTest : public testing::Test
{
protected:
    // Builds one shader with a runnable pass 0 and a pass 1 that cannot be applied, plus a
    // material and the shared data the batcher reads. The record of draws is static and outlives a
    // test, so it is cleared here.
    NodeBatcherTest() : queue(kMemTempAlloc)
    {
        shader = MakeShaderObject("Test/Batch");
        shader->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass(), MakePass()}}));
        material = Material::CreateMaterial(shader, 0);
        // This takes a reference that the destructor gives back with Release.
        state = material->AcquireSharedMaterialData();
        s_Draws.clear();
        InstallLightingServices();
    }
    // Takes things down from user to used: nodes, then the shared data's reference, then the
    // material, then its shader. Pending shader changes are processed last, when both objects are
    // gone.
    ~NodeBatcherTest() override
    {
        RemoveLightingServices();
        queue.GetNodes().clear();
        state->Release();
        DestroyAndFreeObject(material);
        DestroyAndFreeObject(shader);
        Shader::ProcessPendingShaderChanges();
    }

    // Adds batchable nodes whose draw functions write the node indices they receive into s_Draws.
    // The text tells a single draw ("one 1") from a batch ("batch 0 1 2").
    void AddNodes(int count, float lodFade = 0.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            RenderNode node{};
            node.worldMatrix = Matrix4x4f::identity;
            // A draw function is a plain function pointer, so the lambda cannot capture the
            // fixture; that is why the record is static.
            node.singleDraw = [](const RenderNodeQueue&, int index, void*) { s_Draws.push_back("one " + std::to_string(index)); };
            node.batchDraw = [](const RenderNodeQueue&, const int* indices, int n, void*) {
                std::string text = "batch";
                for (int k = 0; k < n; ++k)
                    text += " " + std::to_string(indices[k]);
                s_Draws.push_back(text);
            };
            node.drawFlags = kRenderNodeBatchable;
            node.lodFade = lodFade;
            queue.GetNodes().push_back(node);
        }
    }

    GloamtexPass& Pass(int index) { return *shader->GetGloamtexShader()->m_SubShaders[0]->m_Passes[size_t(index)]; }

    // Follows the order the batcher needs: BeginNode applies the pass, AddNode hands over the
    // nodes, and Flush draws the batch still open. Without Flush the last batch would be missing
    // from the record.
    void DrawAll(uint32_t disableBatching, int passIndex = 0)
    {
        NodeDrawBatcher batcher(queue, true, false);
        batcher.BeginNode(context, *state, *shader, Pass(passIndex), passIndex, kRenderNodeBatchable, false,
                          disableBatching, nullptr);
        for (int i = 0; i < int(queue.GetNodes().size()); ++i)
            batcher.AddNode(i, 0);
        batcher.Flush();
    }

    static inline std::vector<std::string> s_Draws;
    FakeGfxDevice device;
    PassApplyContext context;
    RenderNodeQueue queue;
    Shader* shader = nullptr;
    Material* material = nullptr;
    SharedMaterialData* state = nullptr;
};

// Three equal nodes make one batch when batching is allowed. The fading mode looks at the nodes
// themselves, so the same setting batches them at fade 0 and splits them once node 1 fades.
TEST_F(NodeBatcherTest, DisableBatchingDrawsAloneAlwaysOrOnlyWhileFading)
{
    AddNodes(3);
    DrawAll(NodeDrawBatcher::kBatchingAllowed);
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"batch 0 1 2"}));
    s_Draws.clear();
    DrawAll(NodeDrawBatcher::kBatchingDisabled);
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"one 0", "one 1", "one 2"}));
    s_Draws.clear();
    DrawAll(NodeDrawBatcher::kBatchingDisabledWhileLODFading);
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"batch 0 1 2"})) << "fade 0 batches";
    s_Draws.clear();
    // Node 1 may not join a batch, which cuts the run in two. Nodes 0 and 2 are then batches of
    // one, and those go through the single draw function.
    queue.GetNodes()[1].lodFade = 0.5f;
    DrawAll(NodeDrawBatcher::kBatchingDisabledWhileLODFading);
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"one 0", "one 1", "one 2"}))
        << "the fading node alone, and its neighbours start new batches";
}

TEST_F(NodeBatcherTest, AFailedPassDrawsNothingUntilTheNextBeginNode)
{
    AddNodes(2);
    NodeDrawBatcher batcher(queue, true, false);
    // Pass 1 comes from MakePass and is not runnable, so applying it fails and the batcher is left
    // without a pass.
    batcher.BeginNode(context, *state, *shader, Pass(1), 1, kRenderNodeBatchable, false, 0, nullptr);
    EXPECT_FALSE(batcher.HasPass());
    // Callers need not test HasPass before adding: without a pass, AddNode and Flush draw nothing.
    batcher.AddNode(0, 0);
    batcher.Flush();
    EXPECT_TRUE(s_Draws.empty());
    batcher.BeginNode(context, *state, *shader, Pass(0), 0, kRenderNodeBatchable, false, 0, nullptr);
    batcher.AddNode(1, 0);
    batcher.Flush();
    // Node 0 was handed over under the failed pass and is not carried into the next one; node 1
    // alone goes through the single draw.
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"one 1"}));
}

// The pass list of objects over hand-made nodes.
class ForwardPassesTest : public NodeBatcherTest
{
protected:
    // The base constructor has already made the queue and the shared data, so both can be pointed
    // at here. This class's context is the loop's and hides the pass-apply context of the base.
    ForwardPassesTest()
    {
        context.nodes = &queue;
        materialSlot = {state, -1};
    }

    // Appends a node and an object entry that refers to it by index. The returned reference points
    // into the list, and the next call may move the list's storage, so change the entry before
    // adding another.
    RenderObjectEntry& AddObject(Shader* objectShader, int queueValue = 2000)
    {
        AddNodes(1);
        RenderNode& node = queue.GetNodes().back();
        node.materials = &materialSlot;
        node.materialCount = 1;
        // 0xFFFF stands for no lightmap. The node starts zeroed, and 0 would name the first
        // lightmap.
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        RenderObjectEntry& entry = objects.emplace_back();
        entry = RenderObjectEntry{};
        entry.shader = objectShader;
        entry.nodeIndex = uint32_t(queue.GetNodes().size() - 1);
        entry.renderQueue = int16_t(queueValue);
        // -1 means that no sub-shader has been chosen; BuildForwardPasses fills in its choice, or
        // leaves -1 when the shader offers none.
        entry.subShaderIndex = -1;
        return entry;
    }

    RenderLoopContext context;
    RenderNodeMaterial materialSlot{};
    RenderObjectList objects{kMemTempAlloc};
};

// The object with the empty shader comes first on purpose. The passes refer to objects by
// position, so if such an object were dropped, those behind it would move up and be drawn with the
// wrong data.
TEST_F(ForwardPassesTest, AShaderWithoutForwardOrVertexSubShaderGivesNoPassesButKeepsItsIndex)
{
    Shader* forward = MakeShaderObject("Test/Forward");
    forward->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass(), MakeRunnablePass()}}));
    forward->GetGloamtexShader()->PostBuild(nullptr);
    Shader* none = MakeShaderObject("Test/None");
    none->SetGloamtexShader(MakeRuntimeShader({}));
    AddObject(none);
    AddObject(forward);
    // The loop is allocated on its own and ends itself through Release, not delete. That happens
    // before the shaders go, as the pass entries point at their passes.
    auto& loop = *FENRA_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)(context);
    BuildForwardPasses(loop, objects, 1);
    EXPECT_EQ(objects[0].subShaderIndex, -1);
    EXPECT_EQ(objects[1].subShaderIndex, 0);
    ASSERT_EQ(loop.passes.size(), 2u);
    EXPECT_EQ(loop.passes[0].objectIndex, 1u) << "the shader-less object still counts";
    // The first pass of an object carries a flag of its own, and a second flag tells that more
    // passes of the same object follow.
    EXPECT_EQ(loop.passes[0].flags & (kForwardPassFirstOfObject | kForwardPassObjectHasSeveral),
              kForwardPassFirstOfObject | kForwardPassObjectHasSeveral);
    EXPECT_EQ(loop.passes[1].GetPassIndex(), 1);
    EXPECT_EQ(loop.lightBlockOffsets.size(), 2u);
    loop.Release();
    DestroyAndFreeObject(forward);
    DestroyAndFreeObject(none);
}

// Goes through the filter's rules one call at a time, with the material's list of disabled passes
// as the one changing input. Some calls pass a pair of vertex-lighting flags, which admit one of
// the Vertex and VertexLM passes and refuse the other.
TEST_F(ForwardPassesTest, AMaterialDisablingForwardAddOrForwardBaseLosesThosePasses)
{
    dynamic_array<int32_t>& disabled = state->disabledPasses;
    EXPECT_TRUE(ForwardPassFilter(false, 0, kPassLightModeForwardAdd, false, false, true, *state));
    EXPECT_FALSE(ForwardPassFilter(false, 0, kPassLightModeForwardAdd, false, false, false, *state))
        << "no per-pixel light: no additional pass";
    // Disabled passes are stored as registered tag ids, not names, so the name has to go through
    // the registry to match.
    disabled.push_back(TagNameRegistry::Register(core::string("FORWARDADD")));
    EXPECT_FALSE(ForwardPassFilter(false, 0, kPassLightModeForwardAdd, false, false, true, *state));
    // Disabling the additional pass leaves the base pass of the same material alone.
    EXPECT_TRUE(ForwardPassFilter(false, 0, kPassLightModeForwardBase, false, false, true, *state));
    EXPECT_FALSE(ForwardPassFilter(false, kPassFlagSoftVegetation, kPassLightModeAlways, false, false, false, *state));
    EXPECT_TRUE(ForwardPassFilter(false, 0, kPassLightModeVertex, false, true, false, *state));
    EXPECT_FALSE(ForwardPassFilter(false, 0, kPassLightModeVertex, true, true, false, *state));
    EXPECT_TRUE(ForwardPassFilter(false, 0, kPassLightModeVertexLM, true, true, false, *state));
    // Emptied again so that the shared data reaches its release in the state the fixture made it.
    disabled.clear();
}

TEST_F(ForwardPassesTest, JobRangesFollowTheDeviceCountUnlessAGrabPassForcesOne)
{
    dynamic_array<ForwardJobRange> ranges(kMemTempAlloc);
    ComputeForwardJobRanges(0, 1, false, 128, ranges);
    ASSERT_EQ(ranges.size(), 1u) << "an empty list still has one job";
    // The same list is passed again without clearing it; the function replaces the old ranges, or
    // the size would grow from call to call.
    ComputeForwardJobRanges(1000, 4, true, 128, ranges);
    ASSERT_EQ(ranges.size(), 1u) << "a grab pass forces one job";
    EXPECT_EQ(ranges[0].end, 1000u);
    ComputeForwardJobRanges(1000, 4, false, 128, ranges);
    ASSERT_EQ(ranges.size(), 4u);
    // One more than 1000 / 4. Four steps of 251 would reach 1004, so the last range has to stop at
    // the list's end of 1000.
    EXPECT_EQ(ranges[0].end, 251u);
    EXPECT_EQ(ranges.back().end, 1000u);
}

TEST_F(ForwardPassesTest, AGrabPassMarksTheLoopForOneJob)
{
    GloamtexPass* grab = MakePass();
    // The grab pass is an ordinary test pass with its kind changed before the shader is built
    // around it.
    grab->m_Kind = kGloamtexPassGrab;
    Shader* grabbing = MakeShaderObject("Test/Grab");
    grabbing->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass(), grab}}));
    grabbing->GetGloamtexShader()->PostBuild(nullptr);
    AddObject(grabbing);
    auto& loop = *FENRA_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)(context);
    BuildForwardPasses(loop, objects, 1);
    // Building the list raises the loop's flag as soon as one shader holds a grab pass. The grab
    // pass also keeps an entry of its own, so the object still yields two passes.
    EXPECT_NE(loop.loopFlags & kForwardLoopGrabPass, 0);
    ASSERT_EQ(loop.passes.size(), 2u);
    loop.Release();
    DestroyAndFreeObject(grabbing);
}

// A block's light list may be empty, but the block is written all the same. The probe has just one
// coefficient set, 0.25, which makes it easy to see whether the probe was copied or left at zero.
TEST(ForwardLightBlockTest, LightLessBlocksTakeTheAmbientProbeOnlyForLightingModesZeroAndOne)
{
    LightingEnvironment environment;
    environment.ambientProbe.Clear();
    environment.ambientProbe.coefficients[0] = 0.25f;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    for (uint32_t mode : {0u, 1u, 4u, 6u})
    {
        buffer.clear();
        // The lighting mode travels inside the object's flag word, so it is shifted to its place
        // there; the block holds it unshifted again.
        AppendForwardLightBlock(buffer, environment, mode << kForwardObjectLightingModeShift, RenderNode{}, 0);
        // This points into the buffer's own storage, so it is good only until the buffer is next
        // cleared or appended to.
        const auto& block = *reinterpret_cast<const ForwardLightBlock*>(buffer.data());
        EXPECT_EQ(block.lightingMode, int(mode));
        EXPECT_EQ(block.sh[0], mode <= 1 ? 0.25f : 0.0f) << mode;
        EXPECT_EQ(block.mainLight, nullptr);
        EXPECT_EQ(block.GetLightCount(), 0);
        EXPECT_EQ(block.mainLightFactor, 1.0f);
        // Blocks vary in size with their lights and lie in one buffer, so the size a block reports
        // must match the bytes appended for it.
        EXPECT_EQ(buffer.size(), block.GetByteSize());
    }
}

// Each pair names the entry that must come first and the one rule that decides. The second entry
// often carries the first-of-object flag or would win by a lower rule, so the pair also proves
// that the named rule ranks above it.
TEST_F(ForwardPassesTest, TheOrdersAsPairs)
{
    for (int i = 0; i < 4; ++i)
        AddObject(shader);
    auto& loop = *FENRA_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)(context);
    // The comparisons look an entry's object up in the loop's own list, so the objects are copied
    // there and the setups change that copy.
    loop.objects.assign(objects.begin(), objects.end());
    // The orders never need the pass itself, so it can be null; object index and flags are enough.
    auto entry = [](uint32_t object, uint32_t flags) { return ForwardPassEntry{nullptr, object, flags}; };
    struct Pair
    {
        const char* why;
        void (*setup)(RenderObjectList&);
        ForwardPassEntry first;
        ForwardPassEntry second;
        bool opaque;
    };
    // Distances are negative, and the more negative one is farther away: -9 lies behind -1. Opaque
    // passes take the nearer object first, transparent ones the farther.
    const Pair pairs[] = {
        {"sorting value", [](RenderObjectList& o) { o[1].sortingValue = 1; }, entry(0, 0), entry(1, kForwardPassFirstOfObject), true},
        {"render queue", [](RenderObjectList& o) { o[0].renderQueue = 1000; }, entry(0, 0), entry(1, kForwardPassFirstOfObject), true},
        {"first passes first", [](RenderObjectList&) {}, entry(1, kForwardPassFirstOfObject), entry(0, 1), true},
        {"nearer first", [](RenderObjectList& o) { o[1].sortDistance = -1.0f; o[0].sortDistance = -9.0f; }, entry(1, 0), entry(0, 0), true},
        {"object index", [](RenderObjectList&) {}, entry(0, 0), entry(1, 0), true},
        {"farther first", [](RenderObjectList& o) { o[1].sortDistance = -9.0f; o[0].sortDistance = -1.0f; }, entry(1, 0), entry(0, kForwardPassFirstOfObject), false},
        {"passes of an object together", [](RenderObjectList& o) { o[0].sortDistance = -9.0f; }, entry(0, 1), entry(1, kForwardPassFirstOfObject), false},
        {"materials of one node in their order",
         [](RenderObjectList& o) {
             // Two objects on one node stand for two materials of one renderer. The sort keys 5
             // and 1 would swap them, so the material index, 0 before 1, must decide first.
             o[3].nodeIndex = o[2].nodeIndex;
             o[2].materialSortKey = 5;
             o[3].materialSortKey = 1;
             o[3].materialIndex = 1;
         },
         entry(2, 0), entry(3, kForwardPassFirstOfObject), false},
    };
    for (const Pair& pair : pairs)
    {
        // Resets just these three fields before each setup. The last pair also changes node and
        // material fields, which stay changed, so a pair added after it would still find objects 2
        // and 3 on one node.
        for (RenderObjectEntry& object : loop.objects)
        {
            object.sortingValue = 0;
            object.renderQueue = 2000;
            object.sortDistance = -4.0f;
        }
        pair.setup(loop.objects);
        if (pair.opaque)
        {
            // Both directions are checked: an order that calls two entries equal would pass one of
            // them by accident, but not the pair.
            EXPECT_TRUE(ForwardOpaquePassLess(loop, pair.first, pair.second, false)) << pair.why;
            EXPECT_FALSE(ForwardOpaquePassLess(loop, pair.second, pair.first, false)) << pair.why;
        }
        else
        {
            EXPECT_TRUE(ForwardTransparentPassLess(loop, pair.first, pair.second)) << pair.why;
            EXPECT_FALSE(ForwardTransparentPassLess(loop, pair.second, pair.first)) << pair.why;
        }
    }
    loop.Release();
}

// Creates the probe manager on top of the camera fixture and destroys it before the device goes.
// Its probe is a realtime template that tests change or copy, and it is not registered until a
// test adds it.
class ReflectionProbeManagerTest : public CameraDeviceFixture
{
protected:
    ReflectionProbeManagerTest()
    {
        ReflectionProbeManager::Create();
        Caps().hasRenderToCubemap = true;
        probe.name = "Probe";
        probe.mode = kReflectionProbeRealtime;
    }
    ~ReflectionProbeManagerTest() override { ReflectionProbeManager::Destroy(); }

    // Hides the fixture's camera manager of the same name; in these tests Manager() means the
    // probe manager.
    ReflectionProbeManager& Manager() { return GetReflectionProbeManager(); }
    // Changes the current quality level in place, the one the manager reads when it decides
    // whether pending refreshes may run.
    void SetRealtimeProbes(bool on)
    {
        Quality().EditLevels()[size_t(Quality().GetCurrentIndex())].realtimeReflectionProbes = on;
    }
    ReflectionProbeRecord probe;
};

TEST_F(ReflectionProbeManagerTest, WithoutProbesEveryUsingNodeGetsTheDefaultPairWithBlendZero)
{
    RenderNode node{};
    node.flagWord = uint16_t(1u << kRendererFlagReflectionProbeUsageShift);
    RendererProbeBlend off{};
    // An odd value that the default pair does not have, so the result shows which of the two pairs
    // was taken.
    off.blend = 0.75f;
    RendererProbeBlend out;
    GetRendererProbeBlend(Manager().GetProbeData(), node, off, out);
    EXPECT_TRUE(ProbeBlendsEqual(out, Manager().GetProbeData().defaultPair));
    EXPECT_EQ(out.blend, 0.0f);
    // The default pair has no box to end at, so its extents are infinite.
    EXPECT_TRUE(std::isinf(out.slots[0].extents.x));
    node.flagWord = 0;
    GetRendererProbeBlend(Manager().GetProbeData(), node, off, out);
    EXPECT_EQ(out.blend, 0.75f) << "usage off takes the caller's pair";
}

TEST_F(ReflectionProbeManagerTest, CaptureResolutionsAreClampedWithTheirWarnings)
{
    const struct
    {
        int resolution;
        int expected;
        const char* warning;
    } cases[] = {{8, 16, "The minimum cubemap resolution is 16. The reflection probe 'Probe' will use this resolution"},
                 {4096, 2048, "The maximum cubemap resolution is 2048. The reflection probe 'Probe' will use this"},
                 {256, 256, nullptr}};
    for (const auto& c : cases)
    {
        // A capture per case, so the quiet case at 256 does not see the warnings of the two before
        // it.
        LogCapture log;
        probe.resolution = c.resolution;
        EXPECT_EQ(Manager().GetCaptureResolution(probe), c.expected);
        if (c.warning != nullptr)
            EXPECT_TRUE(log.HasMessage(c.warning)) << c.resolution;
        else
            EXPECT_TRUE(log.GetEntries().empty());
    }
}

// Walks one probe through its refresh: refused while not added, queued once, held by the quality
// flag, then worked off one step a frame. The last part starts a refresh from inside a capture and
// expects it to be refused with a message.
TEST_F(ReflectionProbeManagerTest, UpdatesQueueAndWaitForTheQualityFlagAndRecursionIsRefused)
{
    LogCapture log;
    EXPECT_EQ(Manager().UpdateProbe(probe, kReflectionProbeAllFacesAtOnce, 0, false), 0);
    EXPECT_TRUE(log.HasMessage("Attempting to update a disabled Reflection Probe. Action will be ignored."));
    // Only an added probe counts as enabled; the call before it was refused with id 0.
    Manager().AddProbe(probe);
    const int first = Manager().UpdateProbe(probe, kReflectionProbeIndividualFaces, 0, false);
    // Asking again while the refresh is pending adds no requests either: the count below is still
    // that of one refresh.
    EXPECT_EQ(Manager().UpdateProbe(probe, kReflectionProbeIndividualFaces, 0, false), first)
        << "a pending refresh keeps its render id";
    EXPECT_TRUE(probe.refreshPending);
    EXPECT_EQ(Manager().GetTimeSlicedRequestCount(), 8u) << "six faces, the first mip, the rest";

    SetRealtimeProbes(false);
    EXPECT_FALSE(Manager().ProcessPendingRefreshes());
    EXPECT_EQ(Manager().GetTimeSlicedRequestCount(), 8u) << "held while the flag is off";
    SetRealtimeProbes(true);
    EXPECT_FALSE(Manager().ProcessPendingRefreshes());
    EXPECT_EQ(Manager().GetTimeSlicedRequestCount(), 7u) << "one time-sliced request per frame";

    // A capture that schedules another refresh while requests run.
    class RecursiveCapture final : public ReflectionProbeCaptureService
    {
    public:
        explicit RecursiveCapture(ReflectionProbeRecord& probe) : m_Probe(probe) {}
        void RenderFaces(RenderTexture&, ReflectionProbeRecord*, uint32_t) override
        {
            GetReflectionProbeManager().UpdateProbe(m_Probe, kReflectionProbeNoTimeSlicing, 0, true);
        }

    private:
        // Refers to the fixture's probe, which outlives this object.
        ReflectionProbeRecord& m_Probe;
    } capture(probe);
    // The registry refers to a local object, so it has to be uninstalled before the test returns.
    ServiceRegistry::Install<ReflectionProbeCaptureService>(capture);
    Manager().UpdateProbe(probe, kReflectionProbeNoTimeSlicing, 0, true);
    // This runs the request just scheduled, which calls RenderFaces, which in turn asks for
    // another refresh; the message appears at that inner call.
    Manager().ProcessPendingRefreshes();
    EXPECT_TRUE(log.HasMessage("Reflection Probe 'Probe' cannot schedule a refresh at this point. Recursive "
                               "rendering has been detected."));
    ServiceRegistry::Uninstall<ReflectionProbeCaptureService>(capture);
    Manager().RemoveProbe(probe);
}

TEST_F(ReflectionProbeManagerTest, AnOnAwakeRequestRunsWhenNoRealtimeGIRuntimeExists)
{
    Manager().AddProbe(probe);
    // An on-awake refresh waits until realtime lighting is up to date, and without a runtime there
    // is nothing to wait for.
    probe.refreshMode = kReflectionProbeRefreshOnAwake;
    Manager().UpdateProbe(probe, kReflectionProbeNoTimeSlicing, 0, false);
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 1u);
    // The flag has to be on, or the request would be held for that reason and the test would not
    // reach the one it is about.
    SetRealtimeProbes(true);
    Manager().ProcessPendingRefreshes();
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 0u) << "no runtime reads as up to date";
    EXPECT_TRUE(probe.hasRealtimeResult);
    Manager().RemoveProbe(probe);
}

// Both boxes cover the whole lookup volume and share one importance, so distance alone is left: 1
// against 3 from the origin. The farther probe is added first, so keeping the order of adding
// would give the wrong answer.
TEST_F(ReflectionProbeManagerTest, EqualImportanceAndWeightsPickTheNearerBoxCentre)
{
    GameObject& a = MakeGameObject(Vector3f(3, 0, 0));
    GameObject& b = MakeGameObject(Vector3f(-1, 0, 0));
    ReflectionProbeRecord far = probe, near = probe;
    far.transform = static_cast<Transform*>(a.QueryTransform());
    near.transform = static_cast<Transform*>(b.QueryTransform());
    far.boxSize = near.boxSize = Vector3f(100, 100, 100);
    Manager().AddProbe(far);
    Manager().AddProbe(near);
    // Lookups read the data built here, not the records, so a change to a probe does not show
    // until the data is rebuilt.
    Manager().RebuildProbeData();
    RenderNode node{};
    node.flagWord = uint16_t(1u << kRendererFlagReflectionProbeUsageShift);
    // -1 means no anchor. A zeroed node would hold 0, which is the index of a probe.
    node.reflectionAnchorProbe = -1;
    node.reflectionLookupBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    RendererProbeBlend out;
    GetRendererProbeBlend(Manager().GetProbeData(), node, Manager().GetProbeData().defaultPair, out);
    EXPECT_FLOAT_EQ(out.slots[0].center.x, -1.0f);
    EXPECT_FLOAT_EQ(out.slots[1].center.x, 3.0f);
    // Both records are locals, so they must leave the manager before the test returns.
    Manager().RemoveProbe(far);
    Manager().RemoveProbe(near);
}
} // namespace

namespace
{
// Whole loop runs over hand-made renderer and callback nodes of a camera.
class ForwardLoopTest : public CameraDeviceFixture
{
protected:
    // Sets up what a whole loop run reads: a camera, empty cull results, the node queue and one
    // material slot that all renderer nodes share.
    ForwardLoopTest() : queue(kMemTempAlloc)
    {
        shader = MakeShaderObject("Test/Forward");
        shader->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass()}}));
        shader->GetGloamtexShader()->PostBuild(nullptr);
        material = Material::CreateMaterial(shader, 0);
        state = material->AcquireSharedMaterialData();
        slot = {state, -1};
        context.camera = &MakeCamera(0);
        context.cullResults = &results;
        context.nodes = &queue;
        s_Draws.clear();
    }
    // The nodes point at the slot, which holds the shared data, so the queue is emptied before the
    // data is released and the material and shader are destroyed.
    ~ForwardLoopTest() override
    {
        queue.GetNodes().clear();
        state->Release();
        DestroyAndFreeObject(material);
        DestroyAndFreeObject(shader);
        Shader::ProcessPendingShaderChanges();
    }

    // Adds a node and its entry in the given list. The node has no batch function and is not
    // marked batchable, so it is drawn singly and recorded by its index in the queue.
    void AddRenderer(int renderQueue, RenderObjectList& list)
    {
        RenderNode node{};
        node.worldMatrix = Matrix4x4f::identity;
        node.materials = &slot;
        node.materialCount = 1;
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        node.singleDraw = [](const RenderNodeQueue&, int index, void*) { s_Draws.push_back("node " + std::to_string(index)); };
        queue.GetNodes().push_back(node);
        RenderObjectEntry& entry = list.emplace_back();
        entry = RenderObjectEntry{};
        entry.shader = shader;
        entry.nodeIndex = uint32_t(queue.GetNodes().size() - 1);
        entry.renderQueue = int16_t(renderQueue);
        entry.subShaderIndex = -1;
        // Later nodes lie farther away: the first gets -1, the second -2. The distance follows the
        // queue's size, so it keeps growing across lists.
        entry.sortDistance = -float(queue.GetNodes().size());
    }
    // A callback node is put in no object list. The loop has to find it in the context's queue by
    // its kind and place it by layerOrQueue, which here holds a render queue.
    void AddCallback(int renderQueue)
    {
        RenderNode node{};
        node.nodeKind = kRenderNodeCallback;
        node.layerOrQueue = renderQueue;
        node.singleDraw = [](const RenderNodeQueue& nodes, int index, void*) {
            s_Draws.push_back("callback " + std::to_string(nodes.GetNode(index).layerOrQueue));
        };
        queue.GetNodes().push_back(node);
    }

    static inline std::vector<std::string> s_Draws;
    RenderNodeQueue queue;
    CullResults results;
    RenderLoopContext context;
    Shader* shader = nullptr;
    Material* material = nullptr;
    SharedMaterialData* state = nullptr;
    RenderNodeMaterial slot{};
};

// The callbacks at 1000 and 2100 run before the first object with a higher queue, and 2400 after
// the last opaque one. 2600 and 4999 are left for the transparent run, so between them the two
// runs call each callback once.
TEST_F(ForwardLoopTest, CallbackNodesRunAtTheirQueuesAndTheRestBelowTheListEndAfterEveryObject)
{
    RenderObjectList opaque(kMemTempAlloc), transparent(kMemTempAlloc);
    AddRenderer(2000, opaque);
    AddRenderer(2200, opaque);
    AddRenderer(3000, transparent);
    for (int callbackQueue : {1000, 2100, 2400, 2600, 4999})
        AddCallback(callbackQueue);
    DoForwardShaderRenderLoop(context, opaque, true, false, false, 0);
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"callback 1000", "node 0", "callback 2100", "node 1", "callback 2400"}));
    EXPECT_EQ(opaque[0].subShaderIndex, 0) << "the choice is written back";
    // The second run is judged on its own; a callback of the opaque range showing up again would
    // be a repeat.
    s_Draws.clear();
    DoForwardShaderRenderLoop(context, transparent, false, false, false, 0);
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"callback 2600", "node 2", "callback 4999"}));
}
} // namespace

namespace
{
// The camera is made on the first request and kept, so a second request returns the same object.
TEST_F(ReflectionProbeManagerTest, TheProbesCameraIsHiddenDisabledAndMadeOnce)
{
    Camera* camera = Manager().GetProbesCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCameraType(), 16);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(camera->GetGameObjectPtr()->GetHideFlags(), 61u);
    EXPECT_STREQ(camera->GetGameObjectPtr()->GetName(), "Reflection Probes Camera");
    EXPECT_EQ(Manager().GetProbesCamera(), camera);
}

TEST_F(ReflectionProbeManagerTest, TheProbeTextureFollowsTheModeAndAnUnknownModeIsAnError)
{
    probe.bakedTexture = 11;
    probe.customTexture = 12;
    // A realtime probe that has not rendered anything yet shows its baked texture, hence 11 for
    // two of the modes.
    const struct
    {
        int32_t mode;
        int32_t expected;
    } cases[] = {{kReflectionProbeBaked, 11}, {kReflectionProbeCustom, 12}, {kReflectionProbeRealtime, 11}};
    for (const auto& c : cases)
    {
        probe.mode = c.mode;
        EXPECT_EQ(Manager().GetProbeTexture(probe), c.expected) << c.mode;
    }
    LogCapture log;
    probe.mode = 7;
    // An unknown mode gives texture id 0 along with the error, though both textures are set.
    EXPECT_EQ(Manager().GetProbeTexture(probe), 0);
    EXPECT_TRUE(log.HasMessage("Unknown probe mode: 7"));
}

// The important box spans half a unit to either side in x, so 1 x 2 x 2 = 4 of the lookup volume's
// 8 overlap, and the blend is 4 / 8 = 0.5. The plain box covers everything and is added first, yet
// takes the second slot.
TEST_F(ReflectionProbeManagerTest, TheBlendFavoursTheMoreImportantProbeByItsOverlap)
{
    GameObject& a = MakeGameObject(Vector3f(0, 0, 0));
    ReflectionProbeRecord important = probe, plain = probe;
    important.transform = plain.transform = static_cast<Transform*>(a.QueryTransform());
    important.importance = 2;
    important.boxSize = Vector3f(1, 2, 2);
    plain.boxSize = Vector3f(4, 4, 4);
    Manager().AddProbe(plain);
    Manager().AddProbe(important);
    Manager().RebuildProbeData();
    RenderNode node{};
    node.reflectionAnchorProbe = -1;
    node.reflectionLookupBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    RendererProbeBlend out;
    // Usage 1 blends two probes by the overlap. Usage 3 picks the same first probe but gives it
    // the full weight of 1.
    for (int usage : {1, 3})
    {
        node.flagWord = uint16_t(usage << kRendererFlagReflectionProbeUsageShift);
        GetRendererProbeBlend(Manager().GetProbeData(), node, Manager().GetProbeData().defaultPair, out);
        EXPECT_FLOAT_EQ(out.slots[0].extents.x, 0.5f) << "the important probe first";
        // Its overlap of 1 x 2 x 2 over the lookup volume of 8; simple usage takes it whole.
        EXPECT_FLOAT_EQ(out.blend, usage == 1 ? 0.5f : 1.0f) << usage;
    }
    Manager().RemoveProbe(plain);
    Manager().RemoveProbe(important);
}

TEST(ProbeAnchorTest, AnAnchorCentresTheLookupBoundsAndNoAnchorKeepsTheRenderers)
{
    const AABB bounds(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    AABB lookup;
    // Both start at 0 so that the -1 read below must have been written by the call.
    int16_t index = 0, importance = 0;
    ResolveProbeAnchor(nullptr, bounds, lookup, index, importance);
    EXPECT_EQ(lookup.m_Center, bounds.m_Center);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);
    const Vector3f anchor(9, 9, 9);
    // With an anchor just the centre moves; the extent stays the renderer's own, so the same
    // volume is looked up at another place.
    ResolveProbeAnchor(&anchor, bounds, lookup, index, importance);
    EXPECT_EQ(lookup.m_Center, anchor);
    EXPECT_EQ(lookup.m_Extent, bounds.m_Extent);
}

// Goes by rank: a realtime lightmap gives 0 whatever else is set. A baked one gives 4 when probes,
// LOD and flag all hold, else 0. Without lightmaps, probes give 6 whatever the LOD and flag say,
// and no probes give 1.
TEST(NodeLightingModeTest, TheClassificationByLightmapsProbesAndLOD)
{
    const struct
    {
        uint16_t lightmap;
        uint16_t realtime;
        uint32_t probeUsage;
        uint8_t lodMask;
        bool flag;
        int expected;
    } cases[] = {
        {0xFFFF, 0, 1, 2, true, 0},      // a realtime lightmap
        {3, 0xFFFF, 1, 2, true, 4},      // lightmapped, probes, LOD and flag
        {0xFFFF, 0xFFFF, 1, 2, true, 6}, // probes, LOD and flag
        {3, 0xFFFF, 1, 1, true, 0},      // lightmapped without the LOD condition
        {0xFFFF, 0xFFFF, 1, 1, false, 6},
        {0xFFFF, 0xFFFF, 0, 1, false, 1},
    };
    for (const auto& c : cases)
    {
        RenderNode node{};
        node.lightmapIndex = c.lightmap;
        node.realtimeLightmapIndex = c.realtime;
        node.flagByte = uint8_t(c.probeUsage);
        node.lodMask = c.lodMask;
        // The LOD condition compares the node's mask with the 2 passed here: a mask of 2 meets it
        // and a mask of 1 does not.
        EXPECT_EQ(SelectNodeLightingMode(2, node, c.flag), c.expected)
            << c.lightmap << " " << c.realtime << " " << c.probeUsage << " " << int(c.lodMask);
    }
}
} // namespace
