// Camera rendering on a fake device: the render object lists (queues,
// static-batch sub-meshes, replacement sub-shaders, sort modes and sorting
// groups), the clear by clear flags and colour space, the depth-texture
// mode, and the warnings of a render from inside a render or of a camera
// made invalid by its pre-render callback.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A shader whose sub-shaders carry the given "RenderType" values (0: none).
Shader* MakeShader(int queue, std::vector<int> renderTypes)
{
    // The caller owns the returned shader and must free it with DestroyAndFreeObject, as the
    // fixture's destructor does for its own.
    auto* shader = static_cast<Shader*>(Object::ProduceObject(Shader::s_ClassTypeRecord, &Shader::s_ClassTypeRecord,
                                                              0, kMemBaseObject, kCreateObjectDefault));
    GloamtexShader* runtime = FENRA_NEW(GloamtexShader, kMemShader)();
    const int tag = TagNameRegistry::Register("RenderType");
    for (int value : renderTypes)
    {
        GloamtexSubShader* subShader = FENRA_NEW(GloamtexSubShader, kMemShader)();
        // For 0 the tag is left out altogether, which is how a sub-shader without a "RenderType"
        // is made.
        if (value != 0)
            subShader->m_Tags[tag] = value;
        runtime->m_SubShaders.push_back(subShader);
    }
    shader->SetGloamtexShader(runtime);
    // Set after the build, which derives the queue from the tags.
    runtime->m_RenderQueue = queue;
    return shader;
}

// Feeds hand-made nodes straight to the list builder, without a cull or a scene, so a test
// controls every field the sort keys are made from.
class RenderObjectListTest : public CameraFixture
{
protected:
    RenderObjectListTest() : nodes(kMemTest)
    {
        camera = &MakeCamera(0.0f);
        context.camera = camera;
        // The queues 2000 and 3000 are what a material slot with queue -1 falls back to, which
        // puts one shader in the opaque list and the other in the transparent one.
        opaqueShader = MakeShader(2000, {TagNameRegistry::Register("Opaque")});
        transparentShader = MakeShader(3000, {TagNameRegistry::Register("Transparent")});
        opaqueData.shader = opaqueShader;
        transparentData.shader = transparentShader;
    }
    ~RenderObjectListTest() override
    {
        // The replacement stays null unless a test makes one, hence the check.
        for (Shader* shader : {opaqueShader, transparentShader, replacement})
            if (shader != nullptr)
                DestroyAndFreeObject(shader);
    }

    // A node at the position drawing the material slots.
    RenderNode& AddNode(const Vector3f& position, std::vector<RenderNodeMaterial> slots)
    {
        // The node only points at its materials, so the fixture keeps the slots alive for as long
        // as the nodes.
        materialSlots.push_back(std::move(slots));
        RenderNode node{};
        node.worldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.materials = materialSlots.back().data();
        node.materialCount = int(materialSlots.back().size());
        // The upper 20 bits hold the sorting group index; all ones means no group. Leaving the
        // word at 0 would put the node into group 0.
        node.sortingGroupWord = 0xFFFFFu << 12;
        nodes.push_back(node);
        // The reference points into a growing array and is good only until the next AddNode. Set a
        // node's fields before adding another.
        return nodes.back();
    }

    void Build(Shader* replacementShader = nullptr, int tag = 0)
    {
        // Cleared first so that a test can build again after changing the camera or a node, as the
        // sort mode test does three times.
        context.opaqueObjects.clear();
        context.transparentObjects.clear();
        // Takes the sort mode from the camera at this moment, so a projection changed between two
        // builds takes effect.
        ApplyCameraSortSettings(context, false, replacementShader != nullptr);
        // The node storage is final before the lists point into it.
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i].materials = materialSlots[i].data();
        BuildRenderObjectLists(context, nodes.data(), int(nodes.size()), replacementShader, tag);
    }

    Camera* camera = nullptr;
    RenderLoopContext context;
    dynamic_array<RenderNode> nodes;
    // Parallel to nodes: entry i holds the materials of node i.
    std::vector<std::vector<RenderNodeMaterial>> materialSlots;
    SharedMaterialData opaqueData{kMemTest};
    SharedMaterialData transparentData{kMemTest};
    Shader* opaqueShader = nullptr;
    Shader* transparentShader = nullptr;
    Shader* replacement = nullptr;
};

TEST_F(RenderObjectListTest, TheQueueSplitsTheListsAt2501)
{
    // Four slots on both sides of the border: 2500 is still opaque, 2501 already transparent. The
    // two slots with -1 take their shaders' queues, 3000 and 2000.
    AddNode(Vector3f(0, 0, 5), {{&opaqueData, 2500}, {&opaqueData, 2501}, {&transparentData, -1}, {&opaqueData, -1}});
    Build();
    ASSERT_EQ(context.opaqueObjects.size(), 2u);
    ASSERT_EQ(context.transparentObjects.size(), 2u);
    EXPECT_EQ(context.opaqueObjects[0].renderQueue, 2500);
    // Entries come in slot order, not by queue: 2500 is the first slot and 2000 the last.
    EXPECT_EQ(context.opaqueObjects[1].renderQueue, 2000);
    EXPECT_EQ(context.transparentObjects[0].renderQueue, 2501);
    EXPECT_EQ(context.transparentObjects[1].renderQueue, 3000);
    EXPECT_EQ(context.transparentObjects[1].materialIndex, 2);
    EXPECT_EQ(context.transparentObjects[1].shader, transparentShader);
    // Without a replacement shader no sub-shader is chosen at this stage, and -1 says so.
    EXPECT_EQ(context.opaqueObjects[0].subShaderIndex, -1);
}

TEST_F(RenderObjectListTest, TheMaterialSortIndexFillsTheKeysTopTwelveBits)
{
    opaqueData.sortIndex = 0x1ABC;
    RenderNode& node = AddNode(Vector3f(0, 0, 5), {{&opaqueData, -1}});
    node.customPropertiesHash = 0x123456;
    Build();
    ASSERT_EQ(context.opaqueObjects.size(), 1u);
    // The index keeps its low 12 bits, 0x1ABC becoming 0xABC, and the hash its low 20, 0x123456
    // becoming 0x23456. Neither spills into the other, and the key is 0xABC23456.
    EXPECT_EQ(context.opaqueObjects[0].materialSortKey, (0xABCu << 20) | 0x23456u);
}

TEST_F(RenderObjectListTest, StaticBatchesDrawTheirLastSubMeshForExtraMaterialsAndShadowOnlyNodesHaveNoEntry)
{
    RenderNode& batched = AddNode(Vector3f(0, 0, 5), {{&opaqueData, -1}, {&opaqueData, -1}, {&opaqueData, -1}});
    // The batch owns sub-meshes 4 and 5. Material 0 draws 4, material 1 draws 5, and material 2,
    // having none left, draws 5 again.
    batched.staticBatchFirstSubMesh = 4;
    batched.staticBatchSubMeshCount = 2;
    batched.meshId = 7;
    RenderNode& shadowsOnly = AddNode(Vector3f(0, 0, 5), {{&opaqueData, -1}});
    // With both bits of this field set the node casts shadows only, so the three entries expected
    // below all come from the batched node.
    shadowsOnly.flagWord = 3u << 6;
    Build();
    ASSERT_EQ(context.opaqueObjects.size(), 3u);
    EXPECT_EQ(context.opaqueObjects[0].subMeshIndex, 4);
    EXPECT_EQ(context.opaqueObjects[1].subMeshIndex, 5);
    EXPECT_EQ(context.opaqueObjects[2].subMeshIndex, 5);
    // The mesh goes into the upper 16 bits and the sub-mesh into the lower: 0x00070005.
    EXPECT_EQ(context.opaqueObjects[2].meshKey, (7u << 16) | 5u);
}

TEST_F(RenderObjectListTest, AReplacementShaderWithoutASubShaderForTheMaterialGivesNoEntry)
{
    const int tag = TagNameRegistry::Register("RenderType");
    // The order is chosen so that the match is not the first sub-shader: the opaque material has
    // to find index 1.
    replacement = MakeShader(2000, {TagNameRegistry::Register("Transparent"), TagNameRegistry::Register("Opaque")});
    // The chosen sub-shader's own queue must win over the 2000 of the replacement shader, so the
    // entry gets 2100.
    replacement->GetGloamtexShader()->m_SubShaders[1]->m_SubShaderQueue = 2100;
    SharedMaterialData untagged{kMemTest};
    // Its one sub-shader has no tag, so nothing in the replacement can match. The slot is then
    // dropped and does not fall back to its own shader.
    Shader* plain = MakeShader(2000, {0});
    untagged.shader = plain;
    AddNode(Vector3f(0, 0, 5), {{&opaqueData, -1}, {&untagged, -1}});
    Build(replacement, tag);
    ASSERT_EQ(context.opaqueObjects.size(), 1u);
    EXPECT_EQ(context.opaqueObjects[0].subShaderIndex, 1);
    EXPECT_EQ(context.opaqueObjects[0].renderQueue, 2100);
    EXPECT_EQ(context.opaqueObjects[0].shader, replacement);
    EXPECT_TRUE(context.transparentObjects.empty());
    // Local to this test and unknown to the fixture's destructor, so it is freed here.
    DestroyAndFreeObject(plain);
}

TEST_F(RenderObjectListTest, SortModesAndSortingGroups)
{
    // The camera sits at the origin looking down +z: view depth is -z.
    RenderNode& node = AddNode(Vector3f(3, 0, 4), {{&opaqueData, -1}});
    node.sortingDistanceBias = 1.0f;
    node.sortingValue = 11;

    camera->SetOrthographic(true);
    Build();
    ASSERT_EQ(context.sortMode, kTransparencySortOrthographic);
    // Orthographic sorting uses the view depth minus the bias, -5 in all. The negated view depth
    // stays free of the bias.
    EXPECT_FLOAT_EQ(context.opaqueObjects[0].sortDistance, -4.0f - 1.0f);
    EXPECT_FLOAT_EQ(context.opaqueObjects[0].negatedViewDepth, 4.0f);

    camera->SetOrthographic(false);
    Build();
    ASSERT_EQ(context.sortMode, kTransparencySortPerspective);
    // -(|p| + bias)^2 with |p| = 5.
    EXPECT_FLOAT_EQ(context.opaqueObjects[0].sortDistance, -36.0f);

    // A member of a sorting group sorts by the group's centre and value.
    SortingGroupRecord group{Vector3f(0, 0, 2), 99};
    // The context keeps a pointer to the local record, which must stay alive until the build is
    // done.
    context.sortingGroups = &group;
    context.sortingGroupCount = 1;
    // Index 0 in the upper 20 bits picks the first record.
    nodes[0].sortingGroupWord = 0u << 12;
    Build();
    // The group's centre is 2 away and the node's own bias of 1 still counts: -(2 + 1)² = -9. The
    // value 99 replaces the node's 11.
    EXPECT_FLOAT_EQ(context.opaqueObjects[0].sortDistance, -9.0f);
    EXPECT_EQ(context.opaqueObjects[0].sortingValue, 99u);
}

struct ClearCase
{
    uint32_t mode;
    bool skybox;
    bool colorOnly;
    uint32_t bits;
};

TEST(CameraClearBitsTest, EachModeClearsItsBuffers)
{
    // Bit 0 is colour, and 6 is depth with stencil. Mode 1 leaves colour out when a skybox is
    // drawn: 6 instead of 7. The colour-only switch masks the result with 1, so mode 2 gives 7 & 1
    // = 1 and mode 3 gives 6 & 1 = 0.
    const ClearCase cases[] = {
        {1, false, false, 7}, {1, true, false, 6}, {2, false, false, 7}, {3, false, false, 6},
        {4, false, false, 0}, {2, false, true, 1}, {3, false, true, 0},
    };
    for (const ClearCase& c : cases)
        EXPECT_EQ(GetCameraClearBits(c.mode, c.skybox, c.colorOnly), c.bits) << c.mode << " " << c.skybox;
}

// On the camera's "OnPreRender" / "OnPostRender": what the test asks of the camera.
class RenderProbe : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    // Empty, as the probe lives on messages and needs no update list.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The camera and the results are borrowed from the test and set by AddProbe. Both have to
    // outlive the last render that calls the probe.
    Camera* camera = nullptr;
    CullResults* results = nullptr;
    bool emptyRectOnPreRender = false;
    bool disableOnPreRender = false;
    // A copy taken inside the callback, since the flag in question is gone again once the render
    // has ended.
    uint32_t hideFlagsOnPreRender = 0;
    bool renderOnPostRender = false;
    int postRenders = 0;
};

constinit ClassTypeRecord RenderProbe::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<RenderProbe>,
                                                         .className = "RenderProbe",
                                                         .persistentTypeID = 9302,
                                                         .size = sizeof(RenderProbe)};

void OnPreRender(Object* receiver, int, MessageData&)
{
    auto* probe = static_cast<RenderProbe*>(receiver);
    // Read before the switches below touch the camera, so the value is what the render itself set
    // up.
    probe->hideFlagsOnPreRender = probe->camera->GetHideFlags();
    if (probe->emptyRectOnPreRender)
        probe->camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    if (probe->disableOnPreRender)
        probe->camera->SetEnabled(false);
}

void OnPostRender(Object* receiver, int, MessageData&)
{
    auto* probe = static_cast<RenderProbe*>(receiver);
    // Counted before the nested render. If that render were not refused, it would end in this
    // callback again and the count would go past 1.
    ++probe->postRenders;
    if (probe->renderOnPostRender)
        probe->camera->Render(*probe->results, kRenderFlagSetViewport);
}

class CameraRenderTest : public CameraDeviceFixture
{
protected:
    static void SetUpTestSuite() { GetClassTypeRegistry().RegisterClass({&RenderProbe::s_ClassTypeRecord}); }

    // Handlers are set for each test, after the type indices have been assigned and before the
    // support table is built from them.
    CameraRenderTest()
    {
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(RenderProbe::s_ClassTypeRecord, kOnPreRenderMessage, &OnPreRender, nullptr);
        messages.SetMessageHandler(RenderProbe::s_ClassTypeRecord, kOnPostRenderMessage, &OnPostRender, nullptr);
        messages.BuildSupportTable();
    }

    // Call it after the first Cull if that cull's results are to be rendered; the probe only
    // stores their address, so they must stay where they are.
    RenderProbe& AddProbe(Camera& camera, CullResults& results)
    {
        auto* probe = static_cast<RenderProbe*>(Object::ProduceObject(
            RenderProbe::s_ClassTypeRecord, &RenderProbe::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        camera.GetGameObjectPtr()->AddComponentInternal(*probe);
        probe->camera = &camera;
        probe->results = &results;
        return *probe;
    }
};

TEST_F(CameraRenderTest, ClearFlagsThreeClearDepthAndStencilAndFourNothing)
{
    Camera& camera = MakeCamera(0.0f);
    camera.SetClearFlags(3);
    camera.Clear(false);
    EXPECT_EQ(device.GetCallCount("Clear"), 1);
    EXPECT_EQ(device.lastClearFlags, uint32_t(kGfxClearDepth | kGfxClearStencil));
    EXPECT_EQ(device.lastClearDepth, 1.0f);
    camera.SetClearFlags(4);
    camera.Clear(false);
    // Mode 4 makes no device call at all, rather than one with empty flags, so the count stays at
    // 1.
    EXPECT_EQ(device.GetCallCount("Clear"), 1);
}

TEST_F(CameraRenderTest, ALinearProjectClearsWithTheLinearBackground)
{
    ScopedColorSpace linear(kLinearColorSpace);
    Camera& camera = MakeCamera(0.0f);
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    camera.Clear(false);
    // The sRGB value 0.5 is ((0.5 + 0.055) / 1.055)^2.4 = 0.214 in linear space. Alpha is not a
    // colour and stays 0.5.
    EXPECT_NEAR(device.lastClearColor[0], 0.214f, 0.001f);
    EXPECT_NEAR(device.lastClearColor[2], 0.214f, 0.001f);
    EXPECT_EQ(device.lastClearColor[3], 0.5f);
}

TEST_F(CameraRenderTest, MotionVectorsAddTheDepthBitWithAWarningPerCall)
{
    Camera& camera = MakeCamera(0.0f);
    LogCapture log("Motion vectors require depth texture");
    camera.SetDepthTextureMode(kDepthTextureModeMotionVectors);
    // The depth bit 1 is added to the motion vector bit 4.
    EXPECT_EQ(camera.GetDepthTextureMode(), 5u);
    // Warns again although the camera already has the depth bit, because the value passed in is
    // what counts. The third call passes both bits and is silent, which leaves two entries.
    camera.SetDepthTextureMode(kDepthTextureModeMotionVectors);
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Motion vectors require depth texture. Adding this flag to depthTexureMode");
}

TEST_F(CameraRenderTest, ARenderFromThePostRenderCallbackWarnsAndDoesNotRecurse)
{
    Camera& camera = MakeCamera(0.0f);
    CullResults results;
    // Culled before the probe is attached, so the probe sees nothing but the render.
    camera.Cull(results);
    ASSERT_TRUE(results.IsValid());
    RenderProbe& probe = AddProbe(camera, results);
    probe.renderOnPostRender = true;
    LogCapture log("currently rendering");
    camera.Render(results, kRenderFlagSetViewport);
    EXPECT_EQ(probe.postRenders, 1);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
              "(Camera.CopyFrom) if you wish to do this.");
    // The refused inner call must not leave the rendering mark set; the outer render clears it at
    // its end.
    EXPECT_FALSE(camera.GetIsRendering());
    // The forward path cleared the camera's target.
    EXPECT_EQ(device.GetCallCount("Clear"), 1);
}

TEST_F(CameraRenderTest, ThePreRenderCallbacksSeeHideFlag64AndTheRenderLoopRestoresTheBackendFlag)
{
    Camera& camera = MakeCamera(0.0f);
    CullResults results;
    camera.Cull(results);
    RenderProbe& probe = AddProbe(camera, results);
    // Starts as true, so a render loop that changed the flag and did not put it back would show.
    device.SetBackendStateFlag(true);
    camera.Render(results, kRenderFlagSetViewport);
    // The flag is on only while the render runs: the copy made in the callback has it, the camera
    // afterwards does not.
    EXPECT_EQ(probe.hideFlagsOnPreRender & 64u, 64u);
    EXPECT_EQ(camera.GetHideFlags() & 64u, 0u);
    EXPECT_TRUE(device.GetBackendStateFlag());
}

// A third of a 1280 x 720 screen is 427 pixels wide: the camera's built-ins
// take its pixel rectangle, not the fractional one.
TEST_F(CameraRenderTest, TheCameraShaderBuiltInsTakeThePixelRectangle)
{
    Screen().width = 1280;
    Screen().height = 720;
    Camera& camera = MakeCamera(0.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1.0f / 3.0f, 1));
    camera.SetOrthographic(true);
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetViewport);
    const Vector4f* vectors = device.GetBuiltinParamValues().vectors;
    int screen = 0, projection = 0, zBuffer = 0, ortho = 0;
    // The lookups fill the indices used below, so the test stops here if one fails instead of
    // reading a wrong entry.
    ASSERT_TRUE(FindBuiltinVector("_ScreenParams", &screen) && FindBuiltinVector("_ProjectionParams", &projection) &&
                FindBuiltinVector("_ZBufferParams", &zBuffer) && FindBuiltinVector("fenra_OrthoParams", &ortho));
    // Width and height in pixels, then 1 plus the reciprocal of each. A third of 1280 is 426.67;
    // the expected 427 is the rounded pixel width.
    EXPECT_EQ(vectors[screen], Vector4f(427.0f, 720.0f, 1.0f + 1.0f / 427.0f, 1.0f + 1.0f / 720.0f));
    // The last three components are near, far and 1 / far.
    EXPECT_EQ(vectors[projection], Vector4f(1.0f, 0.3f, 1000.0f, 1.0f / 1000.0f));
    // r is far over near, about 3333.3, written as a product with the reciprocal. The vector holds
    // 1 - r and r, then both divided by far.
    const float r = 1000.0f * (1.0f / 0.3f);
    const Vector4f expectedZ(1.0f - r, r, (1.0f - r) / 1000.0f, r / 1000.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(vectors[zBuffer][i], expectedZ[i]) << i;
    const float aspect = 427.0f / 720.0f;
    // The orthographic size 5 is half the height; half the width follows from the pixel aspect, 5
    // * 427 / 720, about 2.97. The 1 in w marks an orthographic camera.
    EXPECT_FLOAT_EQ(vectors[ortho].x, 5.0f * aspect);
    EXPECT_EQ(vectors[ortho].y, 5.0f);
    EXPECT_EQ(vectors[ortho].w, 1.0f);
}

// A camera disabled by its own pre-render callback draws no extras: its
// after-everything command buffer does not run.
TEST_F(CameraRenderTest, ACameraDisabledInItsPreRenderCallbackRunsNoAfterEverythingBuffer)
{
    Camera& camera = MakeCamera(0.0f);
    const int value = AddAfterEverythingFloat(camera, "_DisabledCameraValue");
    CullResults results;
    camera.Cull(results);
    // Attached after the cull, which needs an enabled camera. The camera is switched off only once
    // its render has begun.
    AddProbe(camera, results).disableOnPreRender = true;
    camera.Render(results, kRenderFlagSetViewport);
    // The buffer alone would set this global, so its absence proves that the buffer did not run.
    EXPECT_FALSE(HasGlobalFloat(value));
    EXPECT_FALSE(camera.GetEnabled());
    camera.GetRenderEvents().RemoveAllCommandBuffers();
}

// A shader that pass application gave up on falls back when the camera has finished rendering.
TEST_F(CameraRenderTest, AShaderQueuedForFallbackFallsBackWhenTheCameraFinishesRendering)
{
    Shader* shader = MakeShaderObject("Test/GivenUp");
    shader->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass()}}));
    // Makes sure the shader does not already have the default runtime shader, or the last check
    // would prove nothing.
    ASSERT_NE(shader->GetGloamtexShader(), GetDefaultGloamtexShader());
    // Only queues the shader. The swap waits until the render is over, so its passes do not change
    // under a running loop.
    Shader::QueueFallbackToDefault(shader);
    Camera& camera = MakeCamera(0.0f);
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetViewport);
    EXPECT_EQ(shader->GetGloamtexShader(), GetDefaultGloamtexShader());
    DestroyAndFreeObject(shader);
}

// The user pointer is the test's string. Without a depth texture it becomes empty, which tells
// "called too early" from a texture with another name.
void RecordDepthTextureName(Camera& camera, void* name)
{
    *static_cast<core::string*>(name) = camera.GetDepthTexture() != nullptr ? camera.GetDepthTexture()->GetName() : "";
}

TEST_F(CameraRenderTest, DepthModeOneRendersTheCameraDepthTextureBetweenEventsZeroAndOne)
{
    Caps().hasDepthTextures = true;
    Camera& camera = MakeCamera(0.0f);
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    core::string name;
    // Bound to event 1, by which the depth texture has to exist.
    camera.AddEventCallback({&RecordDepthTextureName, &name, 1});
    // The pass hook takes a plain function pointer, which a capturing lambda cannot become, so the
    // counter is static and is reset by hand for repeated runs.
    static int s_DepthPasses = 0;
    s_DepthPasses = 0;
    RenderLoopCalls& calls = GetRenderLoopCalls();
    calls.sceneDepthPass = [](Camera&, CameraSharedRenderData&) { ++s_DepthPasses; };
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetViewport);
    // The call table is global, so the hook is taken out before any other test renders.
    calls.sceneDepthPass = nullptr;
    EXPECT_EQ(name, "Camera DepthTexture");
    EXPECT_EQ(s_DepthPasses, 1);
    EXPECT_EQ(camera.GetDepthTexture(), nullptr) << "released at the end of the render";
}

TEST_F(CameraRenderTest, AFirstIntermediateCameraThatKeepsColourStartsFromWhatTheBackBufferHolds)
{
    Camera& camera = MakeCamera(0.0f);
    camera.SetForceIntoRenderTexture(true);
    // Mode 3 clears depth and stencil but keeps colour. An intermediate texture would start with
    // undefined colour, so the back buffer is copied into it once.
    camera.SetClearFlags(3);
    Manager().RenderCameras(0);
    EXPECT_EQ(device.GetCallCount("GrabIntoRenderTexture"), 1);
    camera.SetClearFlags(2);
    Manager().RenderCameras(0);
    EXPECT_EQ(device.GetCallCount("GrabIntoRenderTexture"), 1) << "a camera clearing colour copies nothing";
}

TEST_F(CameraRenderTest, APreRenderCallbackThatEmptiesTheRectStopsTheRender)
{
    Camera& camera = MakeCamera(0.0f);
    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.IsValid());
    RenderProbe& probe = AddProbe(camera, results);
    // The rectangle is emptied after the render has started, so a check made only at its beginning
    // would miss it.
    probe.emptyRectOnPreRender = true;
    LogCapture log("no longer valid");
    camera.Render(results, kRenderFlagSetViewport);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "After executing OnPreRender callback Camera is no longer valid to render.");
    // The render stops before the clear and before the post-render message, but still resets the
    // rendering mark.
    EXPECT_EQ(probe.postRenders, 0);
    EXPECT_EQ(device.GetCallCount("Clear"), 0);
    EXPECT_FALSE(camera.GetIsRendering());
}
}

namespace
{
TEST_F(CameraRenderTest, ACubemapRenderDrawsOnlyTheFacesOfTheMask)
{
    Camera& camera = MakeCamera(0.0f);
    RenderTexture& flat = MakeRenderTexture(32, 32);
    LogCapture log("cubemap");
    // The mask asks for all six faces, so the refusal is due to the texture's dimension alone, and
    // nothing is cleared.
    EXPECT_FALSE(camera.RenderToCubemap(flat, 0x3F, 1.0f));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Render texture must be a cubemap");
    EXPECT_EQ(device.GetCallCount("Clear"), 0);

    RenderTexture& cube = MakeRenderTexture(32, 32);
    cube.SetDimension(kTexDimCube);
    // Two bits select two faces, and each face has one clear.
    EXPECT_TRUE(camera.RenderToCubemap(cube, 0b000011, 1.0f));
    EXPECT_EQ(device.GetCallCount("Clear"), 2);
    // Drawing a face needs its own view, field of view and target. All three must be back to what
    // they were, here the implicit matrix, 60 degrees and no target.
    EXPECT_TRUE(camera.IsWorldToCameraMatrixImplicit());
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
}

TEST_F(CameraRenderTest, AScriptRenderRestoresTheDeviceStateUnlessAskedNotTo)
{
    Camera& camera = MakeCamera(0.0f);
    Camera& current = MakeCamera(1.0f);
    RenderTexture& active = MakeRenderTexture(32, 32);
    const RectInt viewport{1, 2, 3, 4};
    // The current camera, the active texture and the viewport get values that the render must
    // change, so finding them afterwards means they were restored.
    Manager().SetCurrentCamera(&current);
    RenderTexture::SetActive(&active);
    device.SetViewport(viewport);

    int scriptRenders = 0;
    // A lambda without captures, because the callback list takes a function pointer; the counter
    // travels as the user pointer.
    void (*countScriptRender)(void*, Camera&) = [](void* count, Camera&) { ++*static_cast<int*>(count); };
    GlobalCallbacks::Get().beforeScriptCameraRender.Register(nullptr, countScriptRender, &scriptRenders);
    Caps().hasDepthTextures = true;
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    const TexturePropertyName depthName(CameraShaderProperties::cameraDepthTexture.index);
    ShaderPropertySheet& globals = gGlobalPassApplyContext->properties;
    globals.AssignTexture(depthName, &active);
    // The render assigns its own depth texture to this property. The earlier texture ID is kept to
    // check that it comes back.
    const int32_t assigned = globals.GetTextureEntry(globals.FindPropertyOffset(depthName.id)).textureID;

    camera.RenderFromScript(kRenderFlagSetViewport, nullptr, core::string());
    GlobalCallbacks::Get().beforeScriptCameraRender.Unregister(countScriptRender, &scriptRenders);
    EXPECT_EQ(scriptRenders, 1);
    // The depth texture's clear, then the camera's.
    EXPECT_EQ(device.GetCallCount("Clear"), 2);
    EXPECT_EQ(globals.GetTextureEntry(globals.FindPropertyOffset(depthName.id)).textureID, assigned)
        << "the depth texture property is what it was";
    EXPECT_EQ(Manager().GetCurrentCamera(), &current);
    EXPECT_EQ(RenderTexture::GetActive(), &active);
    EXPECT_EQ(device.GetViewport().x, viewport.x);
    EXPECT_EQ(device.GetViewport().width, viewport.width);

    // With the depth texture off, the render adds only the camera's own clear: 2 + 1 = 3.
    camera.SetDepthTextureMode(0);
    camera.RenderFromScript(kRenderFlagSetViewport | kRenderFlagKeepDeviceState, nullptr, core::string());
    EXPECT_EQ(device.GetCallCount("Clear"), 3);
    // With the keep flag the camera's viewport stays on the device, so the width is no longer the
    // 3 set above.
    EXPECT_NE(device.GetViewport().width, viewport.width);
}

// A scriptable pipeline counts as active while this lives: a script domain
// manager (with no assemblies, so no managed loop runs) and a pipeline asset
// named by the graphics settings.
class ActivePipeline
{
public:
    explicit ActivePipeline(GraphicsSettings& graphics) : m_Graphics(graphics)
    {
        m_Domain = Object::ProduceObject(ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord,
                                         0, kMemBaseObject, kCreateObjectDefault);
        // A plain game object serves as the asset, since the settings are given nothing but its
        // instance ID.
        m_Asset = Object::ProduceObject(GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0,
                                        kMemBaseObject, kCreateObjectDefault);
        m_Graphics.SetCustomRenderPipeline(m_Asset->GetInstanceID());
    }
    ~ActivePipeline()
    {
        // The setting is cleared before the asset is destroyed, so it never names an object that
        // is gone.
        m_Graphics.SetCustomRenderPipeline(0);
        DestroyAndFreeObject(m_Asset);
        DestroyAndFreeObject(m_Domain);
    }
    // Copying is ruled out because two copies would destroy the same two objects twice.
    ActivePipeline(const ActivePipeline&) = delete;
    ActivePipeline& operator=(const ActivePipeline&) = delete;

private:
    GraphicsSettings& m_Graphics;
    Object* m_Domain;
    Object* m_Asset;
};

TEST_F(CameraRenderTest, WithAPipelineAScriptRenderHandsTheCameraToItInsteadOfCulling)
{
    Camera& camera = MakeCamera(0.0f);
    bool intermediateDestroyed = false;
    AddIntermediateRenderer(camera.GetInstanceID(), intermediateDestroyed);
    int preRenders = 0;
    void (*countPreRender)(void*, Camera&) = [](void* count, Camera&) { ++*static_cast<int*>(count); };
    GlobalCallbacks::Get().beforeCameraRender.Register(nullptr, countPreRender, &preRenders);

    // The count covers every context made so far in the process, so the test compares with a
    // starting value and not with 0.
    const int contextsBefore = ScriptableRenderContext::GetConstructedCount();
    {
        // The block limits the pipeline to one render; at its end the settings are reset and the
        // engine's loop is back in charge.
        ActivePipeline pipeline(Graphics());
        ASSERT_TRUE(IsScriptableRenderPipelineActive());
        LogCapture log("Unable to use Blit");
        camera.RenderFromScript(kRenderFlagSetViewport, nullptr, core::string());
    }
    EXPECT_EQ(ScriptableRenderContext::GetConstructedCount(), contextsBefore + 1) << "one context for the camera";
    EXPECT_TRUE(intermediateDestroyed) << "the hand-over clears the camera's intermediate renderers";
    // The callback before a camera's render also runs when a pipeline takes over. It is read here,
    // since the render further down raises it again.
    EXPECT_EQ(preRenders, 1);
    EXPECT_EQ(device.GetCallCount("Clear"), 0) << "the pipeline draws, not the render loop";
    EXPECT_FALSE(camera.GetIsRendering());

    // Without the pipeline the engine's loop culls and clears again.
    camera.RenderFromScript(kRenderFlagSetViewport, nullptr, core::string());
    GlobalCallbacks::Get().beforeCameraRender.Unregister(countPreRender, &preRenders);
    // The second render made no further context, and its clear shows that the engine's own loop
    // ran.
    EXPECT_EQ(ScriptableRenderContext::GetConstructedCount(), contextsBefore + 1);
    EXPECT_EQ(device.GetCallCount("Clear"), 1);
}
}
