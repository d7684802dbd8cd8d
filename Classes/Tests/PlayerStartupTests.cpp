/*
 * Starts the whole player inside a test process from built data, runs frames and shuts it down,
 * checking managers, objects, log lines and rendered pixels on the way. The fixture owns the
 * temporary data folder and the teardown. Its start helpers bring the engine up without graphics,
 * make a device, start the engine's graphics and then load the first scene, and that order matters
 * to the tests. Two frame helpers build a camera with a 16 x 16 target plus quads or sprites, run
 * the player loop and read pixels back. Callbacks report through file-level variables, because the
 * functions registered with the engine carry no context pointer, so tests reset those variables
 * before they use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/GLESContexts.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Platform/Host/Clock.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstancingUtilities.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Tests/Support/BuiltDataFolder.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ShaderWriter.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"

namespace
{
namespace fs = std::filesystem;

// Shared by the recording functions below and read by the tests. The fixture's constructor empties
// it, so a test sees the events of its own start and shutdown and none from a test that ran before
// it in the same process.
std::vector<std::string> s_StartupEvents;

// Every list the start-up and shutdown invoke records its name as it runs.
#define FENRA_RECORD_EVENT(list)                   \
    void Record_##list() { s_StartupEvents.push_back(#list); }
// The list is expanded three times: to define the recorders, to register them and to unregister
// them. A name added here must therefore be a member of GlobalCallbacks, and it must also be added
// at the right place to the expected order in the first test.
#define FENRA_STARTUP_EVENTS(X)                                                                                 \
    X(initializedEngineNoGraphics) X(initializedEngineGraphics) X(initializedPlayerGraphics) X(beforeFirstSceneLoad) \
    X(beforeQuit) X(beforeCleanupAllObjects) X(duringCleanupAllObjects) X(afterCleanupAllObjects)
FENRA_STARTUP_EVENTS(FENRA_RECORD_EVENT)

// A skinned renderer updated off screen, wired into the manager as skinned
// renderers are: the frames' renderer update reaches it through the manager,
// and their skinned-meshes step hands it to the skinning dispatch.
class StartupSkinnedRenderer : public SkinnedMeshRendererBase
{
public:
    // The off-screen flag is what makes the frames update this renderer although no camera has to
    // see it; the test relies on that when it counts at least one full update a frame.
    StartupSkinnedRenderer(MemLabelId label, ObjectCreationMode mode) : SkinnedMeshRendererBase(label, mode)
    {
        m_DirtyAABB = false;
        m_UpdateWhenOffscreen = true;
    }
    // There is no mesh behind this renderer. That is enough while the dispatch is
    // CountSkinnedRenderers, which looks at the count and not at the renderers, but a dispatch
    // that really skins must not be handed one of these.
    Mesh* GetSkinnedMesh() const override { return nullptr; }
    // Counts the calls and copies the object's own matrix, without its scale, into the transform
    // info. With the object placed at (0, 3, 0) the test can then read that same position back
    // from the info and know that the update went through here.
    void UpdateSkinnedTransformInfo() override
    {
        ++fullUpdates;
        GetWritableTransformInfo().worldMatrix = GetOwnTransform()->GetObjectToWorldMatrixNoScale();
    }
    // Registration gives the renderer its manager slot, which the test checks is no longer -1. The
    // manager exists only between engine start and shutdown, so a null pointer is tolerated and
    // the renderer simply stays unregistered.
    void AddedToScene() override
    {
        if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
            manager->AddRenderer(*this);
    }
    // The counterpart of AddedToScene. The manager pointer is null again after the shutdown, so
    // the same check is needed when a renderer leaves its scene that late.
    void RemovedFromScene() override
    {
        if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
            manager->RemoveRenderer(*this);
    }

    int fullUpdates = 0;
};

// The factory signature that a class record expects. The label is used for the allocation and
// passed on to the object as well.
Object* ProduceStartupSkinnedRenderer(MemLabelId label, ObjectCreationMode mode)
{
    return FENRA_NEW(StartupSkinnedRenderer, label)(label, mode);
}

// constinit makes the record a compile-time constant initialisation, so it is complete before any
// dynamic initialiser runs. The base is Renderer's record, and the test adds the component
// straight from this record instead of by class name.
constinit ClassTypeRecord kStartupSkinnedRendererFactory{.base = &Renderer::s_ClassTypeRecord,
                                                         .factory = &ProduceStartupSkinnedRenderer,
                                                         .className = "StartupSkinnedRenderer"};

// Running total over all dispatches since the test last set it to 0.
int s_SkinnedRenderersDispatched = 0;

// Stands in for the skinning dispatch. It adds the size of the list, so one registered renderer
// over three frames gives 1 + 1 + 1 = 3, and a frame that dispatched twice or not at all would
// show in the sum.
void CountSkinnedRenderers(SkinnedMeshRendererBase* const*, int count)
{
    s_SkinnedRenderersDispatched += count;
}

// Base of the tests here. It brackets a test with event recording and full teardown, and offers
// start helpers that report failures through gtest. A helper that fails returns to its caller, so
// a test must check HasFatalFailure before it goes on.
class PlayerStartupTest : public testing::Test
{
protected:
    // The recorders are registered before any engine start, since the first recorded event already
    // fires in the start without graphics.
    PlayerStartupTest()
    {
        s_StartupEvents.clear();
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
#define FENRA_REGISTER_EVENT(list) callbacks.list.Register(&Record_##list);
        FENRA_STARTUP_EVENTS(FENRA_REGISTER_EVENT)
    }
    // The recorders are unregistered first, so the teardown that follows adds nothing to the list.
    // PlayerCleanup runs here even if the test has already cleaned up itself. The folder member
    // still exists during this body, and the current directory is reset before that member is
    // destroyed.
    ~PlayerStartupTest() override
    {
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
#define FENRA_UNREGISTER_EVENT(list) callbacks.list.Unregister(&Record_##list);
        FENRA_STARTUP_EVENTS(FENRA_UNREGISTER_EVENT)
        // What a test left started is torn down as the player would; the engine goes before the device.
        PlayerCleanup(true);
        // Set only by StartOnRenderingAPI. Tests that make or destroy a device on their own leave
        // it false or put it back to false, which keeps the device from being destroyed twice.
        if (m_MadeDevice)
            DestroyGfxDevice();
        GetFileSystem()->SetCurrentDirectory("");
    }

    // The built data started on the llvmpipe device without the splash screen, the first scene loaded.
    void StartOnLlvmpipe() { StartOnRenderingAPI(3); }
    // The same on the Metal device over lavapipe, in a threading mode: 0 direct,
    // 1 the recording client without a render thread, 2 with one.
    void StartOnLavapipe(int threadingMode = 0) { StartOnRenderingAPI(4, threadingMode); }
    // The common start of both device helpers. Its assertions return from this function alone,
    // which is why callers follow it with a HasFatalFailure check. The device comes after the
    // managers are loaded and before the engine's graphics start, which already creates textures
    // on it.
    void StartOnRenderingAPI(int api, int threadingMode = 0)
    {
        const std::string data = BuildData(false);
        ASSERT_TRUE(StartWithoutGraphics(data));
        auto* player = static_cast<PlayerSettings*>(GetGameManagerAt(kPlayerSettingsSlot));
        ASSERT_NE(player, nullptr);
        // Possible only now, because the player settings object is loaded by the start without
        // graphics. It changes the loaded object, so it has to be done again for every start.
        player->EditSplashScreenSettings().m_ShowSplashScreen = false;
        if (api == 4)
            RegisterGfxDeviceMetal();
        else
            RegisterGfxDeviceGLES();
        // The mode spreads over three fields. Mode 0 gives {api, true, true, false, 1}, mode 1
        // gives {api, false, true, false, 1} and mode 2 gives {api, true, true, true, 4}. The
        // second field is false in mode 1 alone, and the fourth is true in mode 2 alone.
        const GfxDeviceStartInfo info = {api, threadingMode != 1, true, threadingMode == 2, threadingMode == 2 ? 4 : 1};
        ASSERT_NE(InitializeGfxDevice(info), nullptr);
        // Set straight after the device exists, so that a failure in one of the next steps still
        // leads to its destruction in the fixture's destructor.
        m_MadeDevice = true;
        ASSERT_TRUE(PlayerInitEngineGraphics());
        // A null result alone does not tell success from failure; the overload with a flag, used
        // further down, does. Tests that depend on the scene's content look at its cameras or root
        // objects themselves.
        EXPECT_EQ(StartFirstSceneLoad(false), nullptr);
    }

    // StartOnLlvmpipe, then the built-in shader of the name; null (the test failed) when either fails.
    Shader* StartOnLlvmpipeWithShader(const char* name)
    {
        StartOnLlvmpipe();
        // The assertions inside the start only leave the start itself, so without this check the
        // lookup would run on an engine that is half started.
        if (HasFatalFailure())
            return nullptr;
        Shader* shader = GetScriptMapper()->FindShader(core::string(name));
        // A fatal gtest assertion cannot be used in a function that returns a value, so this one
        // is non-fatal and the null pointer is handed on for the caller to test.
        EXPECT_NE(shader, nullptr) << name;
        return shader;
    }
    // Looks at entries of error type and lets warnings and plain messages pass. The capture must
    // have been created before the code under test ran, or its errors are not in the list.
    static void ExpectNoErrors(const LogCapture& log)
    {
        for (const LogCapture::Entry& entry : log.GetEntries())
            EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
    }

    // The built-in data folder as the build writes it, optionally packed.
    std::string BuildData(bool pack)
    {
        const std::string data = m_Folder / "Data";
        // Non-fatal because the function returns a value. If the copy fails, the path is still
        // returned and the start that uses it reports the failure next.
        EXPECT_TRUE(CopyBuiltDataFolder(data, pack));
        return data;
    }

    // Converts the paths to the engine's string type. Both lie within the test's own temporary
    // folder, so runs do not share files.
    bool StartWithoutGraphics(const std::string& data)
    {
        return PlayerInitEngineNoGraphics(core::string(data.c_str()), core::string(m_Folder.Path().c_str()));
    }

    // Walks the scene's linked list of root transforms and returns the names in list order; the
    // tests compare that order exactly. With no active scene the start of the walk is null and the
    // result is an empty list.
    static std::vector<std::string> RootNames()
    {
        std::vector<std::string> names;
        Scene* scene = GetRuntimeSceneManager().GetActiveScene();
        for (Transform* root = scene != nullptr ? scene->GetRoots().First() : nullptr; root != nullptr;
             root = scene->GetRoots().Next(root->GetSceneRootNode()))
            names.push_back(root->GetGameObjectPtr()->GetName());
        return names;
    }

    // Holds the copied data for as long as the fixture lives, which is longer than any engine the
    // test starts from it.
    TemporaryFolder m_Folder;
    // True while a device made by StartOnRenderingAPI is waiting to be destroyed by the fixture.
    bool m_MadeDevice = false;
};

// The parameter says whether the data is packed into the archive (true) or left as loose files
// (false). Both forms must lead to the same behaviour, so one test body serves them.
class PlayerStartupDataTest : public PlayerStartupTest, public testing::WithParamInterface<bool>
{
};

// Follows one player from start to shutdown in stages: managers without graphics, managers with
// graphics, first scene, frames and cleanup. Each stage checks both what has appeared and, where
// it matters, what must not exist yet.
TEST_P(PlayerStartupDataTest, TheBuiltDataStartsLoadsTheFirstSceneRunsFramesAndShutsDownInReverse)
{
    const std::string data = BuildData(GetParam());
    if (GetParam())
    {
        // Everything but the archive goes: the player reads the packed copies.
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
        {
            if (entry.path().filename() != kPlayerDataArchiveName)
                fs::remove_all(entry.path());
        }
    }
    // Created before the start, because the line with the engine version that the end of the test
    // looks for is printed during it.
    LogCapture log;
    ASSERT_TRUE(StartWithoutGraphics(data));
    // The default scene's data shows no splash; this start shows one.
    static_cast<PlayerSettings*>(GetGameManagerAt(kPlayerSettingsSlot))->EditSplashScreenSettings().m_ShowSplashScreen =
        true;
    // The skinned-mesh module made the manager and filled its frame step.
    ASSERT_NE(GetSkinnedMeshRendererManagerPtr(), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopSkinnedMeshUpdate], nullptr);
    ASSERT_NE(GetGameManagerAt(kPlayerSettingsSlot), nullptr);
    ASSERT_NE(GetQualitySettingsPtr(), nullptr);
    EXPECT_EQ(GetQualitySettingsPtr()->GetCurrentIndex(), 3);
    ASSERT_NE(GetBuildSettingsIfExists(), nullptr);
    const dynamic_array<int32_t>& apis = GetBuildSettingsIfExists()->GetValues().graphicsAPIs;
    EXPECT_EQ(std::vector<int32_t>(apis.begin(), apis.end()), (std::vector<int32_t>{11, 8})) << "OpenGL ES 3 first";
    EXPECT_NE(GetGraphicsSettingsPtr(), nullptr);
    // The same pointer is checked again after the graphics start. The pair pins down in which of
    // the two stages this manager is loaded.
    EXPECT_EQ(GetResourceManagerPtr(), nullptr) << "loaded with the other managers at graphics start";

    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_NE(GetResourceManagerPtr(), nullptr);
    ASSERT_NE(GetGameManagerAt(kConnectSettingsSlot), nullptr) << "the services settings";
    EXPECT_STREQ(GetGameManagerAt(kConnectSettingsSlot)->GetClassTypeRecord()->className, "FenraConnectSettings");
    ASSERT_NE(GetGameManagerAt(kCloudWebServicesManagerSlot), nullptr) << "the cloud web services";
    EXPECT_STREQ(GetGameManagerAt(kCloudWebServicesManagerSlot)->GetClassTypeRecord()->className,
                 "CloudWebServicesManager");
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopCloudServicesUpdate], nullptr);
    EXPECT_NE(GetScriptMapper(), nullptr) << "shader lookup by name";
    const Material* fallback = Material::GetFallbackMaterial();
    ASSERT_NE(fallback, nullptr) << "made for empty renderer slots once graphics started";
    EXPECT_EQ(fallback->GetHideFlags(), Material::kHiddenMaterialFlags);
    EXPECT_EQ(StartFirstSceneLoad(false), nullptr);
    // Compared as a whole list, so a missing object, an additional one or another order of the
    // roots fails the test.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Ground", "Main Camera", "Quad", "Sprite"}));
    // The scene's camera registered with the rendering module's render manager.
    ASSERT_NE(GetRenderManagerPtr(), nullptr);
    ASSERT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    // The scene's quad and sprite upload their buffers to the device in the
    // frames; it lives on until the shutdown has released them, as the player's does.
    FakeGfxDevice device;
    {
        // With a device the frames' render phase walks the cameras, and their
        // upload step reads and uploads a queued streamed texture.
        GetFileSystem()->GetMemoryFileSystem().Create("mem:/startup.resS", false)->data->Write(0, 64,
                                                                                            std::string(64, 'x').data());
        AsyncUploadManager& uploads = GetAsyncUploadManager();
        AsyncUploadRequest& request = *uploads.AcquireRequest();
        // The fake device hands out the ID, and the upload that completes later is counted by the
        // same device as one of its UploadTexture2D calls.
        request.textureID = int32_t(device.AllocateTextureID());
        request.filePath = "mem:/startup.resS";
        // The sizes have to agree: 4 x 4 texels of 4 bytes are 64 bytes, which is the whole of the
        // memory file written above, the end of the streamed range and the data size of the
        // request.
        request.streamEnd = 64;
        request.width = request.height = request.dataWidth = request.dataHeight = 4;
        request.format = kTexFormatRGBA32;
        request.dataSize = 64;
        request.imageCount = 1;
        request.SetSettingsField(kUploadSettingsMipCountShift, 8, 1);
        request.SetSettingsField(kUploadSettingsDimensionShift, 4, 2);
        // The request object belongs to the manager. The request and ticket kept here are what the
        // test uses after the frames to ask whether this particular upload was finished.
        const AsyncUploadTicket queued = uploads.QueueRequest(&request);
        // A renderer seen in the first frame only: the frames' end-of-frame
        // step tells it once that it is no longer seen, in the second frame.
        // It lies far outside the camera's view, so the frames' culling never sees it.
        TestRenderer seen;
        // Bounds a million units away on every axis with an extent of 1, so no camera frames it
        // and its visibility changes only through the explicit notification below.
        seen.Transform().worldBounds = AABB(Vector3f(1e6f, 1e6f, 1e6f), Vector3f(1.0f, 1.0f, 1.0f));
        seen.RefreshSceneState();
        ASSERT_GE(seen.GetSceneHandle(), 0);
        const int32_t visible[] = {seen.GetSceneHandle()};
        // Reports the renderer as seen by hand, through its scene handle. This is the state that
        // the end-of-frame step later has to take back.
        GetRendererScene().NotifyBecameVisible(nullptr, 0, visible, 1);
        EXPECT_TRUE(seen.IsVisible());
        GameObject* skinnedObject = CreateGameObject("Skinned", {"Transform"});
        // A position away from the origin, so that the matrix copied by the renderer's update can
        // be told from an identity matrix.
        static_cast<Transform*>(skinnedObject->QueryTransform())->SetPosition(Vector3f(0, 3, 0));
        auto* skinned = static_cast<StartupSkinnedRenderer*>(
            AddComponentUnchecked(*skinnedObject, kStartupSkinnedRendererFactory));
        ASSERT_NE(skinned->GetManagerSlot(), -1);
        // The counter is a file-level variable, so it starts from whatever an earlier parameter
        // run left in it unless it is cleared here.
        s_SkinnedRenderersDispatched = 0;
        SkinnedMeshRendererManager::SetSkinningDispatch(&CountSkinnedRenderers);
        PlayerLoop();
        // The file read is asynchronous. Waiting for it after the first frame makes sure that the
        // two frames that follow find the data ready to upload, so the count of texture uploads
        // below does not depend on timing.
        uploads.WaitForCurrentRead();
        EXPECT_EQ(seen.becameInvisible, 0);
        // Two more frames make three in all. The counts after the loop are based on that: three
        // dispatches, and one notice of becoming invisible although two frames passed without the
        // renderer being seen.
        for (int frame = 1; frame < 3; ++frame)
            PlayerLoop();
        EXPECT_EQ(seen.becameInvisible, 1);
        EXPECT_FALSE(seen.IsVisible());
        EXPECT_EQ(s_SkinnedRenderersDispatched, 3) << "once a frame";
        EXPECT_GE(skinned->fullUpdates, 3) << "active off screen: updated in every pass";
        EXPECT_EQ(skinned->GetTransformInfo().worldMatrix.GetPosition(), Vector3f(0, 3, 0));
        // Removed before the real skinning dispatch is installed below, which would otherwise be
        // handed a renderer that has no mesh.
        DestroyObjectImmediate(skinnedObject, false);
        {
            // The skinned mesh renderer's own dispatch: a one-bone mesh updated
            // off screen is skinned by the frames into its own vertex buffer.
            SkinnedMeshRendererManager::SetSkinningDispatch(&SkinSkinnedMeshRenderers);
            auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
            const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            mesh->SetVertices(vertices, 3);
            // One identity bind pose goes with the one bone. Mesh space and bone space are then
            // the same, and the vertices simply follow the bone's transform.
            mesh->SetBindPoses(&Matrix4x4f::identity, 1);
            // Every vertex has weight 1 on bone index 0 and weight 0 on the other three
            // influences, so the skinned position is that of a single bone without blending.
            const BoneWeights4 weights[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                             {{1, 0, 0, 0}, {0, 0, 0, 0}}};
            mesh->SetBoneWeights(weights, 3);
            const uint16_t triangle[3] = {0, 1, 2};
            mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
            GameObject* object = CreateGameObject("SkinnedMesh", {"Transform"});
            auto* renderer = static_cast<SkinnedMeshRenderer*>(
                AddComponentUnchecked(*object, SkinnedMeshRenderer::s_ClassTypeRecord));
            dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
            // The renderer's own transform serves as the bone, so no second object is needed and
            // the bone goes away together with the renderer.
            bones.push_back(PPtr<Transform>(static_cast<Transform*>(object->QueryTransform())));
            renderer->SetMesh(mesh->GetInstanceID());
            renderer->SetBones(bones);
            renderer->SetUpdateWhenOffscreen(true);
            ASSERT_NE(renderer->GetManagerSlot(), -1);
            PlayerLoop();
            ASSERT_NE(renderer->GetSkinnedBuffer(), nullptr);
            // Three vertices of three 4-byte floats each: the mesh has positions only, so a vertex
            // takes 12 bytes and the buffer 36.
            EXPECT_EQ(renderer->GetSkinnedBuffer()->GetDesc().size, 3u * 12u);
            EXPECT_EQ(renderer->GetSkinnedBuffer()->GetDesc().usage, uint32_t(kGfxBufferUsageDynamic)) << "CPU skinned";
            // The renderer's object goes before the mesh, so nothing refers to the mesh when it is
            // freed.
            DestroyObjectImmediate(object, false);
            DestroyAndFreeObject(mesh);
        }
        // The dispatch is static and not tied to the test's objects. It is cleared so that the
        // counter or the skinning installed here does not stay behind for later frames.
        SkinnedMeshRendererManager::SetSkinningDispatch(nullptr);
        // The renderer is a local object, so the scene must drop its entry before the enclosing
        // block ends and the object is gone.
        GetRendererScene().RemoveRenderer(seen.GetSceneHandle());
        EXPECT_TRUE(AsyncUploadManager::IsRequestDone(queued.request, queued.ticket));
        // The streamed texture, the splash's engine logo (the first frame starts the splash)
        // and one texture of the first scene.
        EXPECT_EQ(device.GetCallCount("UploadTexture2D"), 3);
        EXPECT_EQ(GetSplashScreenTiming().phase, kSplashShowingLogos);
        GetFileSystem()->DeletePath("mem:/startup.resS", false);
        // Read after the frames have finished: the render manager still names the last camera that
        // rendered, which has to be the camera of the first scene.
        const Camera* rendered = GetRenderManager().GetCurrentCamera();
        ASSERT_NE(rendered, nullptr);
        EXPECT_STREQ(rendered->GetGameObjectPtr()->GetName(), "Main Camera");
        EXPECT_TRUE(rendered->GetOrthographic());
    }

    // The run's scripts ask for a frame rate; the next player of the process starts without it.
    SetTargetFrameRate(45);
    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetTargetFrameRate(), -1);
    EXPECT_EQ(GetSkinnedMeshRendererManagerPtr(), nullptr);
    EXPECT_EQ(Material::GetFallbackMaterial(), nullptr);
    // The whole sequence is compared, start and shutdown together, so an event that fired twice,
    // was left out or came in another order fails here. The first four names belong to the start,
    // the last four to the cleanup.
    EXPECT_EQ(s_StartupEvents, (std::vector<std::string>{"initializedEngineNoGraphics", "initializedEngineGraphics",
                                                  "initializedPlayerGraphics", "beforeFirstSceneLoad", "beforeQuit",
                                                  "beforeCleanupAllObjects", "duringCleanupAllObjects",
                                                  "afterCleanupAllObjects"}));
    // After the cleanup no manager slot may hold an object, whichever manager it belongs to.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(GetGameManagerAt(slot), nullptr) << slot;
    dynamic_array<int> live(kMemTest);
    // Asking for the root class Object covers derived classes too, so anything the player or the
    // test created and did not destroy would be listed here.
    Object::FindInstanceIDsOfClass(Object::s_ClassTypeRecord, live, false);
    EXPECT_TRUE(live.empty());
    EXPECT_FALSE(IsEngineInitialized());
    // Console lines are stored with their line break, so the expected text has to end in one.
    EXPECT_TRUE(std::any_of(log.GetConsoleLines().begin(), log.GetConsoleLines().end(),
                            [](const LogCapture::ConsoleLine& line) { return line.text == "Initialize engine version: 7.4.10d1\n"; }));
}

// testing::Bool runs the suite twice, first with false for the loose files and then with true for
// the archive.
INSTANTIATE_TEST_SUITE_P(LooseFilesAndArchive, PlayerStartupDataTest, testing::Bool());

TEST_F(PlayerStartupTest, GraphicsStartOnLlvmpipeMakesTheBuiltinTexturesAndTheFramesDrawTheSplash)
{
    const std::string data = BuildData(false);
    ASSERT_TRUE(StartWithoutGraphics(data));
    auto* player = static_cast<PlayerSettings*>(GetGameManagerAt(kPlayerSettingsSlot));
    ASSERT_NE(player, nullptr);
    SplashScreenSettings& splash = player->EditSplashScreenSettings();
    // The default scene's data shows no splash; this start shows one.
    splash.m_ShowSplashScreen = true;
    // The values become 51, 102 and 153 in 8 bits (0.2, 0.4 and 0.6 times 255). Three different
    // channels would also show a swapped channel order in the corner pixel read below.
    splash.m_BackgroundColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    splash.m_OverlayOpacity = 0.0f;
    splash.m_Animation = 0;
    splash.m_LogoStyle = 1;

    RegisterGfxDeviceGLES();
    const GfxDeviceStartInfo info = {3, true, true, false, 1};
    // m_MadeDevice stays false on purpose of the guard below: that local object destroys the
    // device, and the fixture's destructor must not do it a second time.
    ASSERT_NE(InitializeGfxDevice(info), nullptr);
    // The engine goes first, then the device, however the test ends.
    struct DeviceAfterEngine
    {
        // Runs on every way out of the test from here on, including a failed assertion. The clock
        // is process-wide, so it is cleared as well, or the next test would start with time
        // standing still at this test's value.
        ~DeviceAfterEngine()
        {
            PlatformHost::ClearVirtualClock();
            PlayerCleanup(true);
            DestroyGfxDevice();
        }
    } deviceAfterEngine;
    // The clock is fixed before the graphics start, so the splash begins at exactly 50. The later
    // values are then 1, 3 and 4 seconds into it, whatever the speed of the machine.
    PlatformHost::SetVirtualClock(50.0);
    ASSERT_TRUE(PlayerInitEngineGraphics());
    ASSERT_NE(GetWhiteTexture(), nullptr) << "made when the engine's graphics start";
    int white = 0;
    ASSERT_TRUE(FindBuiltinTexture("white", &white));
    // Having the texture is not enough: shaders find it through the device's built-in parameter
    // table, so the entry called "white" must carry the same texture ID.
    EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().textures[white].textureID, GetWhiteTexture()->GetTextureID());

    StartSplashScreen();
    // The engine logo alone, wholly faded in: the frame's display rendering draws it.
    PlatformHost::SetVirtualClock(51.0);
    SetRenderingEnabledForFrame(true);
    // The player loop calls the splash through a hook. Checking the hook's address makes the
    // direct call further down equivalent to what the frame does.
    ASSERT_EQ(GetPlayerLoopSubsystemCalls().drawSplashScreen, &DrawSplashScreen);
    PlayerLoop();
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashShowingLogos);

    // Headless, the back buffer has no storage: the same hook draws into a target of the display's size.
    const RenderSurfaceBase* back = GetGfxDevice().GetBackBufferColorSurface();
    auto* target = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    target->ResetToDefaults();
    // The same size as the back buffer, so the splash is laid out as it would be on the display
    // and the centre can be computed from the back buffer's size.
    target->SetWidth(back->width);
    target->SetHeight(back->height);
    target->AwakeAfterLoad(kAwakeAfterScriptCreation);
    ASSERT_TRUE(target->Create());
    // The player loop has closed its own frame, so this drawing and the readbacks open and close
    // one of their own. The target must stay active until both pixels have been read.
    GetGfxDevice().BeginFrame();
    ASSERT_TRUE(RenderTexture::SetActive(target));
    DrawSplashScreen();
    uint8_t corner[4] = {}, centre[4] = {};
    // Each view wraps one of the 4-byte arrays as a 1 x 1 image with a row of 4 bytes. The
    // readback writes through the view into the array.
    ImageReference cornerView(1, 1, 4, kTexFormatRGBA32, corner), centreView(1, 1, 4, kTexFormatRGBA32, centre);
    ASSERT_TRUE(GetGfxDevice().ReadbackImage(cornerView, 1, 1, 1, 1, 0, 0));
    ASSERT_TRUE(GetGfxDevice().ReadbackImage(centreView, back->width / 2, back->height / 2, 1, 1, 0, 0));
    GetGfxDevice().EndFrame();
    RenderTexture::SetActive(nullptr);
    // One pixel in from the corner only the background shows: 0.2 x 255 = 51, 0.4 x 255 = 102 and
    // 0.6 x 255 = 153, with one step of tolerance for rounding.
    EXPECT_NEAR(corner[0], 51, 1);
    EXPECT_NEAR(corner[1], 102, 1);
    EXPECT_NEAR(corner[2], 153, 1);
    // The logo's centre texel (232, 232, 232) times the light style's white tint.
    EXPECT_NEAR(centre[0], 232, 2);
    EXPECT_NEAR(centre[1], 232, 2);
    EXPECT_NEAR(centre[2], 232, 2);

    // Past the logo and the fade-out, the frame releases the engine logo.
    PlatformHost::SetVirtualClock(53.0);
    PlayerLoop();
    PlatformHost::SetVirtualClock(54.0);
    PlayerLoop();
    EXPECT_TRUE(IsSplashScreenDone());
    // The name gives the instance ID, and looking that ID up among live objects says whether the
    // logo is still loaded without loading it again.
    const int logo = GetBuiltinResourceManager()->FindInstanceID(Sprite::s_ClassTypeRecord, kSplashEngineLogoName);
    EXPECT_EQ(Object::FindLiveObject(logo), nullptr) << "released once the splash is done";
    // Cleaned up here so that the release of the white texture can be checked; the guard calls
    // PlayerCleanup again at the end of the scope.
    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetWhiteTexture(), nullptr);
}

// Colored-shader quads that a camera of the first scene's player draws
// into a target through the forward loop: solid colours of two opaque quads
// (the nearer wins wherever the loop puts it in its order) and a
// half-transparent one over them.
class ForwardFrameOnLlvmpipe
{
public:
    // Needs an engine with a running device. It makes the shared mesh, the target and the camera,
    // and leaves adding content to the Add methods, so a test can also render an empty view.
    explicit ForwardFrameOnLlvmpipe(Shader& colored) : m_Shader(colored)
    {
        m_Mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
        // The mesh is empty at this point. AddQuad fills it with the first quad that needs it.
        m_Mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
        m_Target = static_cast<RenderTexture*>(Object::ProduceObject(
            RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        m_Target->ResetToDefaults();
        m_Target->SetWidth(16);
        m_Target->SetHeight(16);
        m_Target->SetDepthFormat(2);
        m_Target->AwakeAfterLoad(kAwakeAfterScriptCreation);
        m_Target->Create();
        GameObject* cameraObject = CreateGameObject("Forward Camera", {"Transform", "Camera"});
        m_GameObjects.push_back(cameraObject->GetInstanceID());
        static_cast<Transform*>(cameraObject->QueryTransform())->SetLocalPosition(kOrigin);
        m_Camera = static_cast<Camera*>(cameraObject->QueryComponentByType(Camera::s_ClassTypeRecord));
        m_Camera->SetOrthographic(true);
        // Half the view's height is 1 and the target is square, so the view reaches from -1 to 1
        // both ways. All quad positions and pixel numbers of the tests rest on this.
        m_Camera->SetOrthographicSize(1.0f);
        m_Camera->SetClearFlags(2);
        // Opaque black is what the tests expect, as (0, 0, 0, 255), wherever nothing was drawn.
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        RenderTextureReference target;
        target.instanceID = m_Target->GetInstanceID();
        m_Camera->SetTargetTexture(target);
        // The camera looks along the negative z axis of its own space, hence the sign. Normalised,
        // the vector lets a distance be given in world units.
        m_Forward = -Normalize(m_Camera->GetCameraToWorldMatrix().GetAxisZ());
        m_Right = Normalize(m_Camera->GetCameraToWorldMatrix().GetAxisX());
    }
    // Order matters: the objects with renderers and the camera go first, then the materials and
    // meshes they used, then the shared mesh and the target. Game objects are kept as IDs, so one
    // that was already destroyed is skipped instead of being touched through a stale pointer.
    ~ForwardFrameOnLlvmpipe()
    {
        for (int id : m_GameObjects)
            if (Object* object = Object::FindLiveObject(id))
                DestroyObjectImmediate(object, false);
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        DestroyAndFreeObject(m_Mesh);
        DestroyAndFreeObject(m_Target);
    }

    // A quad facing the camera at the distance, over [left, right] of the view's width (-1 to 1).
    void AddQuad(const ColorRGBAf& color, float distance, float left, float right, bool transparent)
    {
        // The material is recorded for destruction, so tests that pass a colour have nothing to
        // free. The other overload leaves the material with its caller.
        Material* material = Material::CreateMaterial(&m_Shader, 0);
        m_Objects.push_back(material);
        material->SetColor(FastPropertyName::GetID("_Color"), color);
        material->SetFloat(FastPropertyName::GetID("_Cull"), 0.0f);
        material->SetFloat(FastPropertyName::GetID("_ZTest"), 4.0f);
        // A transparent quad is still tested against the depth of the opaque ones but leaves no
        // depth of its own, so it hides nothing that is drawn after it.
        material->SetFloat(FastPropertyName::GetID("_ZWrite"), transparent ? 0.0f : 1.0f);
        material->SetFloat(FastPropertyName::GetID("_SrcBlend"), transparent ? 5.0f : 1.0f);
        material->SetFloat(FastPropertyName::GetID("_DstBlend"), transparent ? 10.0f : 0.0f);
        // The higher queue value puts the transparent quad after the opaque ones, so there is
        // already a colour under it to blend with.
        material->SetCustomRenderQueue(transparent ? 3000 : 2000);
        AddQuad(*material, distance, left, right);
    }
    void AddQuad(Material& material, float distance, float left, float right)
    {
        // The mesh is filled once and shared by all plain quads; position and scale of each object
        // do the rest. Sharing the mesh is also what lets quads of one material be drawn as
        // instances.
        if (m_Mesh->GetVertexCount() == 0)
        {
            const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
            const ColorRGBAf white[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
            const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
            m_Mesh->SetVertices(corners, 4);
            m_Mesh->SetColors(white, 4);
            m_Mesh->SetIndices(indices, 6, 0, 0, kMeshIndicesSource16Bit);
        }
        GameObject* quad = CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
        m_GameObjects.push_back(quad->GetInstanceID());
        auto* transform = static_cast<Transform*>(quad->QueryTransform());
        // The mesh spans -1 to 1, so the centre is half the sum of the edges and the scale half
        // their difference. For left = 0 and right = 1 that gives centre 0.5 and scale 0.5, which
        // covers 0 to 1; for -1 and -0.25 it gives -0.625 and 0.375.
        transform->SetLocalPosition(kOrigin + m_Forward * distance + m_Right * (0.5f * (left + right)));
        transform->SetLocalScale(Vector3f(0.5f * (right - left), 1.0f, 1.0f));
        // The filter stores an instance ID and not a pointer, so the mesh has to stay alive until
        // the last frame has been drawn. The destructor keeps to that.
        static_cast<MeshFilter*>(quad->QueryComponentByType(MeshFilter::s_ClassTypeRecord))
            ->SetSharedMesh(m_Mesh->GetInstanceID());
        static_cast<MeshRenderer*>(quad->QueryComponentByType(MeshRenderer::s_ClassTypeRecord))->SetMaterial(&material);
    }

    Camera& GetCamera() { return *m_Camera; }
    // The transform of the quad added last.
    Transform& LastQuadTransform()
    {
        // Takes the last recorded object, so it must be called directly after AddQuad. Before any
        // quad has been added it would be the camera's transform, and after AddSkinnedQuad that of
        // the skinned object.
        return *static_cast<Transform*>(static_cast<GameObject*>(Object::FindLiveObject(m_GameObjects.back()))->QueryTransform());
    }
    // Unit vector to the right of the view. Since half the view's width is 1, adding it once moves
    // a quad by half the target, which is 8 pixels.
    Vector3f GetRight() const { return m_Right; }
    // A skinned quad facing the camera at the distance, half the view wide,
    // whose one bone (a child of the renderer) carries it sideways by shift;
    // with normals and texture coordinates beside its positions when asked.
    SkinnedMeshRenderer& AddSkinnedQuad(Material& material, float distance, float shift, bool normalsAndUVs = false)
    {
        // Each skinned quad has a mesh of its own, because tests add weights, normals or blend
        // shapes to it that the plain quads must not get. It is recorded for destruction like the
        // materials.
        auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        // Half as wide as the view: -0.5 to 0.5 before the bone moves it.
        const Vector3f corners[4] = {{-0.5f, -1, 0}, {0.5f, -1, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}};
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(corners, 4);
        if (normalsAndUVs)
        {
            // Position, normal and texture coordinates take 12 + 12 + 8 = 32 bytes a vertex. The
            // test of the GPU path asserts that stride, so an attribute added here changes it.
            const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
            mesh->SetNormals(normals, 4);
            mesh->SetUV(0, uvs, 2, 4);
        }
        mesh->SetBindPoses(&Matrix4x4f::identity, 1);
        // All four vertices hang on bone 0 with full weight, so the quad moves rigidly with the
        // bone.
        const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
        mesh->SetBoneWeights(weights, 4);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
        GameObject* object = CreateGameObject("Skinned Quad", {"Transform", "SkinnedMeshRenderer"});
        m_GameObjects.push_back(object->GetInstanceID());
        auto* transform = static_cast<Transform*>(object->QueryTransform());
        transform->SetLocalPosition(kOrigin + m_Forward * distance);
        GameObject* bone = CreateGameObject("Bone", {"Transform"});
        auto* boneTransform = static_cast<Transform*>(bone->QueryTransform());
        // The bone is parented first and then placed in world space, so its final place does not
        // depend on the parent's. As a child it is destroyed with the renderer's object, and so it
        // is not recorded in m_GameObjects.
        boneTransform->SetParent(transform, Transform::kKeepWorldPose);
        // With an identity bind pose the quad ends up centred on the bone. A shift of 0.5 carries
        // it from -0.5..0.5 to 0..1, which is pixels 8 to 15; a shift of -4 takes it to
        // -4.5..-3.5, outside the view.
        boneTransform->SetPosition(kOrigin + m_Forward * distance + m_Right * shift);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            object->QueryComponentByType(SkinnedMeshRenderer::s_ClassTypeRecord));
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(boneTransform));
        renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetBones(bones);
        // The material is not recorded here. The caller owns it and must keep it until its last
        // frame has been drawn.
        renderer->SetMaterial(&material);
        // Bounds wide enough for the shifted quad, so culling keeps it.
        renderer->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 1)));
        return *renderer;
    }

    // The frame, then the target's pixel at (x, 8).
    void Render()
    {
        // Requested before each frame; the player loop then draws the cameras into their targets.
        SetRenderingEnabledForFrame(true);
        PlayerLoop();
    }
    // Meaningful only after Render. Column x has its centre at (x + 0.5) / 8 - 1 in the view, so 4
    // lies at -0.4375 in the left half and 12 at 0.5625 in the right half. Row 8 is fixed, just
    // beside the middle, because the quads cover the full height.
    ColorRGBA32 Pixel(int x)
    {
        // Starts as zeros, so a failed readback returns alpha 0 and cannot pass for the opaque
        // black that the tests expect from an empty view.
        uint8_t texel[4] = {};
        ImageReference view(1, 1, 4, kTexFormatRGBA32, texel);
        GetGfxDevice().BeginFrame();
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(view, x, 8, 1, 1, 0, 0));
        RenderTexture::SetActive(nullptr);
        GetGfxDevice().EndFrame();
        return ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
    }

private:
    // The camera and everything the helper adds are placed relative to this point, 500 units up;
    // the sprite helper uses one 500 units down.
    static inline const Vector3f kOrigin{0.0f, 500.0f, 0.0f};
    Shader& m_Shader;
    Mesh* m_Mesh = nullptr;
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
    Vector3f m_Forward;
    Vector3f m_Right;
    // Instance IDs in order of creation, the camera's first. LastQuadTransform relies on the
    // order, the destructor on their being IDs.
    std::vector<int> m_GameObjects;
    // Materials and skinned meshes owned by this helper. They are freed after the game objects
    // that use them.
    std::vector<Object*> m_Objects;
};

// The colored shader's state and vertex stage with a fragment stage of the
// source's own, built as the data builder builds shaders and read back as the
// player reads them.
Shader* BuildShaderWithFragment(const TemporaryFolder& folder, const char* name, const char* fragment)
{
    // Takes the state of an existing shader source and exchanges the name of its GLSL file, so the
    // new shader differs in its program only. The caller receives the shader and has to destroy
    // it.
    std::ifstream in(std::string(FENRA_CONTENT_DIR) + "/Shaders/Colored.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string glslKey = "\"glsl\": \"Colored.glsl\"";
    const size_t at = json.find(glslKey);
    EXPECT_NE(at, std::string::npos);
    // The expectation above does not end the function, and replacing at npos would throw, so the
    // missing key is handled by a return of its own.
    if (at == std::string::npos)
        return nullptr;
    json.replace(at, glslKey.size(), std::string("\"glsl\": \"") + name + ".glsl\"");
    folder.WriteFile(std::string("content/Shaders/") + name + ".json", json);
    // Both stages live in one source and are told apart by the VERTEX and FRAGMENT defines. The
    // fragment text is placed right before the closing directive, so it has to declare its own
    // output and end with a line break, or the directive would not start a line.
    const std::string glsl = std::string("#version 300 es\n#ifdef VERTEX\n"
                                         "uniform highp mat4 fenra_ObjectToWorld;\nuniform highp mat4 fenra_MatrixVP;\n"
                                         "in highp vec4 in_POSITION0;\nvoid main()\n{\n"
                                         "    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));\n"
                                         "}\n#endif\n#ifdef FRAGMENT\nprecision highp float;\n") +
                             fragment + "#endif\n";
    folder.WriteFile(std::string("content/Shaders/") + name + ".glsl", glsl);

    Shader* written = static_cast<Shader*>(
        Object::ProduceObject(Shader::s_ClassTypeRecord, &Shader::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ShaderVariantChecks checks;
    dynamic_array<uint8_t> bytes(kMemTest);
    core::string error;
    // The checks run only if writing succeeded, because of the short circuit. Either step can fill
    // in the error text that is printed below.
    const bool built = WriteShaderFromSource((folder / "content").c_str(), (std::string("Shaders/") + name + ".json").c_str(),
                                             *written, checks, bytes, error) &&
                       checks.Run(error);
    // The written shader has served its purpose once its bytes exist. The one returned is built
    // purely from those bytes, as loaded data would be.
    DestroyAndFreeObject(written);
    EXPECT_TRUE(built) << error.c_str();
    if (!built)
        return nullptr;
    Shader* shader = static_cast<Shader*>(
        Object::ProduceObject(Shader::s_ClassTypeRecord, &Shader::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    // The reader works on the byte array, which therefore has to stay in place until the transfer
    // has ended.
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    shader->TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
    // The read only fills in the data; these two steps, in this order, turn it into a usable
    // shader, and the check for support comes after them.
    shader->PrepareAfterLoad();
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(shader->IsSupported());
    return shader;
}

// The camera's render refreshes the shader time values from the virtual clock: after
// 30 frames they hold the time since the level was loaded, not the start-up's.
TEST_F(PlayerStartupTest, EachCameraRenderSetsTheShaderTimeValuesOfItsFrame)
{
    // Set before the start, so that the time of the level load is taken from this clock as well
    // and the differences are exact.
    PlatformHost::SetVirtualClock(100.0);
    Shader* colored = StartOnLlvmpipeWithShader("Hidden/Internal-Colored");
    // The clock is shared by the process, so it is cleared on the early way out too. The call
    // returns nothing, which is why it can stand in the return statement of a test.
    if (colored == nullptr)
        return PlatformHost::ClearVirtualClock();
    {
        ForwardFrameOnLlvmpipe frame(*colored);
        // Thirty steps of 0.05 seconds add up to 1.5 seconds. That is well past the 1 second
        // asserted below, so values left over from the start cannot pass.
        for (int i = 0; i < 30; ++i)
        {
            PlatformHost::AdvanceVirtualClock(0.05);
            frame.Render();
        }
    }
    int time = 0, sinTime = 0, cosTime = 0, piTime = 0, deltaTime = 0;
    ASSERT_TRUE(FindBuiltinVector("_Time", &time) && FindBuiltinVector("_SinTime", &sinTime) &&
                FindBuiltinVector("_CosTime", &cosTime) && FindBuiltinVector("_PiTime", &piTime) &&
                FindBuiltinVector("fenra_DeltaTime", &deltaTime));
    // Read after the helper is gone: the values belong to the device and keep the state of the
    // last camera render.
    const Vector4f* vectors = GetGfxDevice().GetBuiltinParamValues().vectors;
    const float t = float(GetTimeManager().GetTimeSinceLevelLoad());
    EXPECT_GT(t, 1.0f);
    // The components hold differently scaled times. With t = 1.5, x is 1.5 / 20 = 0.075, y is 1.5
    // and w is 3 x 1.5 = 4.5.
    EXPECT_FLOAT_EQ(vectors[time].x, t / 20.0f);
    EXPECT_FLOAT_EQ(vectors[time].y, t);
    EXPECT_FLOAT_EQ(vectors[time].w, 3.0f * t);
    EXPECT_FLOAT_EQ(vectors[sinTime].w, std::sin(t));
    EXPECT_FLOAT_EQ(vectors[cosTime].x, std::cos(t / 8.0f));
    // Twice the time, wrapped at pi: t = 1.5 gives 3.0, which is still below pi, while t = 1.6
    // would wrap from 3.2 to about 0.058.
    EXPECT_FLOAT_EQ(vectors[piTime].y, std::fmod(2.0f * t, 3.1415927f));
    // The step of the last frame, equal to the amount by which the clock was advanced before it.
    // The tolerance takes up the rounding of large clock values.
    EXPECT_NEAR(vectors[deltaTime].x, 0.05f, 1e-4f);
    PlatformHost::ClearVirtualClock();
}

// A shader that reads "_Time" draws another colour in each of two frames a
// quarter of a second apart: red is the fraction of the seconds since the level loaded.
TEST_F(PlayerStartupTest, AShaderThatReadsTheTimeChangesColourBetweenTwoFrames)
{
    PlatformHost::SetVirtualClock(100.0);
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return PlatformHost::ClearVirtualClock();
    // Created before the shader is built, so errors logged while building and loading it count as
    // well as those of the frames.
    LogCapture log;
    Shader* timed = BuildShaderWithFragment(m_Folder, "TimeTint",
                                            "uniform highp vec4 _Time;\nout vec4 fragColor;\n"
                                            "void main() { fragColor = vec4(fract(_Time.y), 0.0, 0.0, 1.0); }\n");
    ASSERT_NE(timed, nullptr);
    std::vector<ColorRGBA32> pixels;
    std::vector<float> times;
    {
        ForwardFrameOnLlvmpipe frame(*timed);
        // Covers the whole view, so any column would do; the colour passed here is not used by the
        // fragment stage.
        frame.AddQuad(ColorRGBAf(1, 1, 1, 1), 3.0f, -1.0f, 1.0f, false);
        for (int i = 0; i < 2; ++i)
        {
            PlatformHost::AdvanceVirtualClock(0.25);
            frame.Render();
            pixels.push_back(frame.Pixel(8));
            // Taken after the frame. The virtual clock has not moved since, so this is the time
            // the frame was drawn with.
            times.push_back(float(GetTimeManager().GetTimeSinceLevelLoad()));
        }
    }
    // Makes the next comparison meaningful: had the time stood still, equal pixels would be right.
    ASSERT_GT(times[1], times[0]);
    EXPECT_NE(pixels[0], pixels[1]);
    for (int i = 0; i < 2; ++i)
    {
        // The fraction of the time in 8 bits: t = 0.25 gives 0.25 x 255 = 63.75. The tolerance of
        // 2 covers the rounding of the target and of the time.
        EXPECT_NEAR(pixels[i].r, (times[i] - std::floor(times[i])) * 255.0f, 2.0f) << "frame " << i;
        EXPECT_EQ(pixels[i].g, 0);
    }
    ExpectNoErrors(log);
    DestroyAndFreeObject(timed);
    PlatformHost::ClearVirtualClock();
}

TEST_F(PlayerStartupTest, TheFramesDrawOpaqueAndTransparentMeshesThroughTheForwardLoopOnLlvmpipe)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    Shader* colored = GetScriptMapper()->FindShader(core::string("Hidden/Internal-Colored"));
    ASSERT_NE(colored, nullptr);

    const ColorRGBAf red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 0.5f);
    // The opaque quads are created in both orders and the expected pixels are the same. The result
    // must come from depth and not from the order of creation.
    for (bool nearerFirst : {true, false})
    {
        SCOPED_TRACE(nearerFirst ? "nearer made first" : "nearer made last");
        LogCapture log;
        ForwardFrameOnLlvmpipe frame(*colored);
        if (nearerFirst)
            frame.AddQuad(red, 3.0f, -1.0f, 1.0f, false);
        frame.AddQuad(green, 6.0f, -1.0f, 1.0f, false);
        if (!nearerFirst)
            frame.AddQuad(red, 3.0f, -1.0f, 1.0f, false);
        // Covers the right half only, from 0 to 1, and lies nearest to the camera. The left half
        // therefore keeps the opaque result for comparison.
        frame.AddQuad(blue, 2.0f, 0.0f, 1.0f, true);
        frame.Render();
        // Column 4 sees the opaque quads alone, column 12 also the transparent one. Blending blue
        // at alpha 0.5 over red gives 0.5 for both red and blue, about 128 of 255.
        const ColorRGBA32 left = frame.Pixel(4), right = frame.Pixel(12);
        EXPECT_EQ(left, ColorRGBA32(255, 0, 0, 255)) << "the nearer opaque quad";
        // Half the blue over the red, by source alpha.
        EXPECT_NEAR(right.r, 128, 2);
        EXPECT_EQ(right.g, 0);
        EXPECT_NEAR(right.b, 128, 2);
        for (const LogCapture::Entry& entry : log.GetEntries())
            EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
    }
}

// A perspective camera on either deferred path, on a device that reports
// deferred support, draws its quad: without their loops both paths render forward.
TEST_F(PlayerStartupTest, ACameraOnADeferredPathDrawsItsSceneForwardOnLlvmpipe)
{
    Shader* colored = StartOnLlvmpipeWithShader("Hidden/Internal-Colored");
    if (colored == nullptr)
        return;
    // Without this support the paths set below would not be asked for in the first place, so the
    // test would prove nothing about them.
    ASSERT_TRUE(GetGraphicsCaps().hasDeferred) << "the device reports deferred support";
    for (int path : {2, 3})
    {
        SCOPED_TRACE(path);
        LogCapture log;
        ForwardFrameOnLlvmpipe frame(*colored);
        // In perspective the quad no longer fills the view exactly, so only column 8, next to the
        // middle, is read.
        frame.GetCamera().SetOrthographic(false);
        frame.GetCamera().SetRenderingPath(path);
        frame.AddQuad(ColorRGBAf(1, 0, 0, 1), 3.0f, -1.0f, 1.0f, false);
        frame.Render();
        EXPECT_EQ(frame.Pixel(8), ColorRGBA32(255, 0, 0, 255));
        ExpectNoErrors(log);
    }
}

// Where a camera's "OnPreCull" moves a transform to, by how much.
Transform* s_MovedOnPreCull = nullptr;
// World-space offset, added once to the local position. The quads have no parent, so both spaces
// agree.
Vector3f s_PreCullShift;

// Does nothing until a test names a transform. Clearing the pointer afterwards makes the move
// happen once, however many cameras or frames send the message, and lets the test see from the
// null pointer that the callback ran.
void MoveOnPreCull(Object*, int, MessageData&)
{
    if (s_MovedOnPreCull != nullptr)
        s_MovedOnPreCull->SetLocalPosition(s_MovedOnPreCull->GetLocalPosition() + s_PreCullShift);
    s_MovedOnPreCull = nullptr;
}

// A quad moved by the camera's pre-cull callback is culled and drawn where it
// was moved to in the same frame: culling brings moved renderers up to date.
TEST_F(PlayerStartupTest, ARendererMovedInThePreCullCallbackIsDrawnWhereItWentInThatFrame)
{
    Shader* colored = StartOnLlvmpipeWithShader("Hidden/Internal-Colored");
    if (colored == nullptr)
        return;
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // The handler is registered for the Camera class and the table of supported messages is built
    // after it, before the camera of this test is created and the first frame runs.
    messages.SetMessageHandler(Camera::s_ClassTypeRecord, kOnPreCullMessage, &MoveOnPreCull, nullptr);
    messages.BuildSupportTable();
    LogCapture log;
    ForwardFrameOnLlvmpipe frame(*colored);
    frame.AddQuad(ColorRGBAf(1, 0, 0, 1), 3.0f, -1.0f, 0.0f, false);
    frame.Render();
    // Establishes the starting point: the quad covers -1 to 0, so column 4 is red before anything
    // moves.
    ASSERT_EQ(frame.Pixel(4), ColorRGBA32(255, 0, 0, 255)) << "the left half before the move";
    s_MovedOnPreCull = &frame.LastQuadTransform();
    // One unit to the right takes the quad from -1..0 to 0..1. Column 12 must then be red and
    // column 4 black in the very frame in which the callback moved it.
    s_PreCullShift = frame.GetRight();
    frame.Render();
    EXPECT_EQ(s_MovedOnPreCull, nullptr) << "the callback ran";
    EXPECT_EQ(frame.Pixel(12), ColorRGBA32(255, 0, 0, 255)) << "the right half, where it went";
    EXPECT_EQ(frame.Pixel(4), ColorRGBA32(0, 0, 0, 255));
    ExpectNoErrors(log);
}

TEST_F(PlayerStartupTest, ACameraEventsCommandBufferRunsInTheFrameOnLlvmpipe)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    Shader* colored = GetScriptMapper()->FindShader(core::string("Hidden/Internal-Colored"));
    ASSERT_NE(colored, nullptr);
    LogCapture log;
    ForwardFrameOnLlvmpipe frame(*colored);
    frame.AddQuad(ColorRGBAf(0, 1, 0, 1), 3.0f, -1.0f, 1.0f, false);
    // Created with a reference that belongs to this test. The camera's event list keeps the buffer
    // alive after the Release below, since the frame still runs it.
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "After everything");
    CommandBufferWriter writer(*buffer);
    // The buffer selects the camera's own target first, so that the clear reaches the texture that
    // Pixel reads.
    writer.SetRenderTarget(CommandBufferWriter::Builtin(kBuiltinTargetCameraTarget));
    const float blue[4] = {0, 0, 1, 1};
    writer.ClearRenderTarget(kGfxClearColor, blue, 1.0f, 0);
    // At the last camera event the quad has been drawn already. A buffer that ran earlier would
    // leave green pixels, one that never ran as well.
    frame.GetCamera().GetRenderEvents().AddCommandBuffer(kCameraEventAfterEverything, *buffer, -1);
    buffer->Release();
    frame.Render();
    // The green quad covers the target; the buffer cleared it afterwards.
    EXPECT_EQ(frame.Pixel(4), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(frame.Pixel(12), ColorRGBA32(0, 0, 255, 255));
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
}

TEST_F(PlayerStartupTest, TheFramesSkinAndDrawASkinnedMeshRendererThroughTheForwardLoopOnLlvmpipe)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    Shader* unlit = GetScriptMapper()->FindShader(core::string("Unlit/Color"));
    ASSERT_NE(unlit, nullptr);
    LogCapture log;
    // Shared by both passes of the loop and not owned by the helper, so it is freed after the
    // loop, when the helper that used it last is gone.
    Material* material = Material::CreateMaterial(unlit, 0);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0, 1, 0, 1));
    PlayerSettings* player = GetPlayerSettingsIfExists();
    ASSERT_NE(player, nullptr);
    for (bool gpu : {false, true})
    {
        SCOPED_TRACE(gpu ? "transform feedback" : "CPU skin job");
        // The GPU pass is left out where the device cannot do it; the CPU pass has run by then, so
        // the test still checks something.
        if (gpu && !GetGraphicsCaps().hasGPUSkinning)
            continue;
        // Chosen before the renderer is created and drawn. The usage of the skinned buffer
        // afterwards tells which path was really taken.
        player->EditValues().gpuSkinning = gpu;
        ForwardFrameOnLlvmpipe frame(*unlit);
        SkinnedMeshRenderer& renderer = frame.AddSkinnedQuad(*material, 3.0f, 0.5f);
        frame.Render();
        ASSERT_NE(renderer.GetSkinnedBuffer(), nullptr);
        // The OpenGL ES device streams the CPU-skinned vertices.
        EXPECT_EQ(renderer.GetSkinnedBuffer()->GetDesc().usage,
                  uint32_t(gpu ? kGfxBufferUsageGPUWritten : kGfxBufferUsageStream));
        // The bone moves the quad to 0..1, columns 8 to 15. Column 12 is inside it. Column 4, at
        // -0.4375, would be green if the unskinned quad at -0.5..0.5 were drawn, and column 7 is
        // the last one before the moved edge.
        EXPECT_EQ(frame.Pixel(12), ColorRGBA32(0, 255, 0, 255)) << "where the bone carried the quad";
        EXPECT_EQ(frame.Pixel(4), ColorRGBA32(0, 0, 0, 255)) << "where the unskinned quad would lie, only its right half";
        EXPECT_EQ(frame.Pixel(7), ColorRGBA32(0, 0, 0, 255));
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
    DestroyAndFreeObject(material);
}

// A skinned mesh whose first stream holds position, normal and texture
// coordinates (32 bytes a vertex): transform feedback writes the stream's
// layout, so the GPU-skinned quad draws where the CPU-skinned one does.
TEST_F(PlayerStartupTest, AGPUSkinnedMeshWithTexCoordsInItsFirstStreamDrawsAsTheCPUSkinnedOne)
{
    Shader* unlit = StartOnLlvmpipeWithShader("Unlit/Color");
    if (unlit == nullptr)
        return;
    if (!GetGraphicsCaps().hasGPUSkinning)
        GTEST_SKIP() << "no GPU skinning on this device";
    LogCapture log;
    Material* material = Material::CreateMaterial(unlit, 0);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0, 1, 0, 1));
    PlayerSettings* player = GetPlayerSettingsIfExists();
    ASSERT_NE(player, nullptr);
    // Indexed by the loop's bool: row 0 comes from the CPU path, row 1 from the GPU path.
    std::vector<ColorRGBA32> rows[2];
    for (bool gpu : {false, true})
    {
        player->EditValues().gpuSkinning = gpu;
        ForwardFrameOnLlvmpipe frame(*unlit);
        SkinnedMeshRenderer& renderer = frame.AddSkinnedQuad(*material, 3.0f, 0.5f, true);
        frame.Render();
        Mesh* mesh = renderer.GetMesh();
        ASSERT_NE(mesh, nullptr);
        // The precondition of the whole comparison. If normals or texture coordinates were kept in
        // another stream, the case named by the test would not be reached.
        ASSERT_EQ(mesh->GetVertexData().GetStream(0).stride, 32u) << "position, normal and UV in one stream";
        for (int x = 0; x < 16; ++x)
            rows[gpu].push_back(frame.Pixel(x));
    }
    // The CPU row is checked against fixed colours first, so the comparison below cannot succeed
    // on two equally empty rows.
    EXPECT_EQ(rows[0][12], ColorRGBA32(0, 255, 0, 255)) << "where the bone carried the quad";
    EXPECT_EQ(rows[0][4], ColorRGBA32(0, 0, 0, 255));
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(rows[1][x], rows[0][x]) << "at x " << x;
    ExpectNoErrors(log);
    DestroyAndFreeObject(material);
}

// A skinned quad carried out of the view by its bone and brought back by a
// full blend shape is drawn: the bounds updated off screen take in where the
// shape moves its vertices, so culling keeps it.
TEST_F(PlayerStartupTest, ASkinnedMeshThatABlendShapeMovesIntoTheViewIsNotCulled)
{
    Shader* unlit = StartOnLlvmpipeWithShader("Unlit/Color");
    if (unlit == nullptr)
        return;
    LogCapture log;
    Material* material = Material::CreateMaterial(unlit, 0);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0, 1, 0, 1));
    // Keeps this test on the CPU path, whichever setting the data contains.
    GetPlayerSettingsIfExists()->EditValues().gpuSkinning = false;
    {
        ForwardFrameOnLlvmpipe frame(*unlit);
        // The shift of -4 puts the quad at -4.5..-3.5, well outside the view of -1..1, so without
        // the blend shape nothing is visible.
        SkinnedMeshRenderer& renderer = frame.AddSkinnedQuad(*material, 3.0f, -4.0f);
        Mesh& mesh = *renderer.GetMesh();
        BlendShapeData& shapes = mesh.GetBlendShapes();
        for (uint32_t vertex = 0; vertex < 4; ++vertex)
        {
            BlendShapeVertex moved;
            // Each vertex is moved by +4, exactly against the bone's shift. At full weight the
            // quad is back at -0.5..0.5, where column 8, at 0.0625, lies inside it.
            moved.vertex = Vector3f(4, 0, 0);
            moved.index = vertex;
            shapes.vertices.push_back(moved);
        }
        // One shape over the four vertices pushed above, used by one channel with one frame. The
        // three lists must fit together, which IsConsistent confirms before the mesh is used.
        shapes.shapes.push_back({0, 4, false, false});
        MeshBlendShapeChannel channel;
        channel.name = "In";
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
        ASSERT_TRUE(shapes.IsConsistent());
        mesh.SetChanged(1u << kShaderChannelVertex, false);
        // The renderer got this mesh before it had a shape. It is set again now, before a weight
        // is given to shape 0.
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetUpdateWhenOffscreen(true);
        // 100 is also the full weight stored for the shape's frame, so the whole offset is applied
        // and not a part of it.
        renderer.SetBlendShapeWeight(0, 100.0f);
        frame.Render();
        EXPECT_EQ(frame.Pixel(8), ColorRGBA32(0, 255, 0, 255)) << "the shape's quad in the middle of the view";
    }
    ExpectNoErrors(log);
    DestroyAndFreeObject(material);
}

// The run-time array sizes of the "INSTANCING_ON" vertex program of the shader's first pass.
std::vector<int> InstancedVertexProgramArraySizes(Shader& shader)
{
    // Reads the vertex programs of the first pass of the first sub-shader. Call it after a frame,
    // because a program that no draw has selected yet does not exist and is passed over.
    GloamtexProgramSet& vertexSet = *shader.GetGloamtexShader()->m_SubShaders[0]->m_Passes[0]->m_State.GetProgramSet(1);
    std::vector<int> sizes;
    for (size_t i = 0; i < vertexSet.GetSubProgramCount(); ++i)
    {
        GloamtexSubProgram& subProgram = *vertexSet.GetSubProgram(i);
        // A sub-program without keywords is the plain variant; the rest are taken as instanced.
        if (subProgram.GetKeywords().IsEmpty() || subProgram.GetGpuProgram() == nullptr)
            continue;
        // The cast holds on the OpenGL ES device alone, so this helper must not be used in the
        // tests that run on Metal.
        const auto& program = static_cast<const GlslGpuProgramGLES&>(*subProgram.GetGpuProgram());
        for (size_t v = 0; v < program.GetVariantCount(); ++v)
            sizes.push_back(program.GetVariant(v).instancingArraySize);
    }
    return sizes;
}

TEST_F(PlayerStartupTest, TheFramesDrawQuadsOfAnInstancedMaterialInOneInstancedDrawOnLlvmpipe)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(IsInstancingSupported());
    Shader* unlit = GetScriptMapper()->FindShader(core::string("Unlit/Color"));
    ASSERT_NE(unlit, nullptr);

    LogCapture log;
    Material* material = Material::CreateMaterial(unlit, 0);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(1, 0, 1, 1));
    // Switched on after the material is built, as a script would.
    material->SetEnableInstancingVariants(true);
    {
        ForwardFrameOnLlvmpipe frame(*unlit);
        // The quads cover -1..-0.25 and 0.25..1, which is columns 0 to 5 and 10 to 15. Columns 3
        // and 12 lie inside them and column 8 in the gap, so instances drawn at the same place
        // would be noticed.
        frame.AddQuad(*material, 3.0f, -1.0f, -0.25f);
        frame.AddQuad(*material, 4.0f, 0.25f, 1.0f);
        frame.Render();
        EXPECT_EQ(frame.Pixel(3), ColorRGBA32(255, 0, 255, 255)) << "the first instance";
        EXPECT_EQ(frame.Pixel(12), ColorRGBA32(255, 0, 255, 255)) << "the second instance";
        EXPECT_EQ(frame.Pixel(8), ColorRGBA32(0, 0, 0, 255)) << "the clear colour between them";
    }
    // Two instances round up to a run-time array of 32 on this device.
    const std::vector<int> sizes = InstancedVertexProgramArraySizes(*unlit);
    // Correct pixels could come from two single draws as well. The array size in a compiled
    // program shows that the instanced variant was used.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end()) << "drawn through the instanced program";
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
    DestroyAndFreeObject(material);
}

// A 2 x 2 texture drawn by sprite renderers over a camera's whole 16 x 16
// target: each texel covers one quarter, tinted by the renderer.
class SpriteFrameOnLlvmpipe
{
public:
    // The bottom row is white and red, the top row green and blue. Four different colours let the
    // tests detect a flip or swap in either direction.
    static constexpr ColorRGBA32 kTexels[4] = {
        {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

    // Builds a complete sprite by hand, without an asset: texture, sprite, its render mesh, then
    // the target and the camera. Everything is recorded in the order of dependence, because the
    // destructor walks that list backwards.
    explicit SpriteFrameOnLlvmpipe(Shader& spriteShader)
    {
        m_Material = Material::CreateMaterial(&spriteShader, 0);
        m_Objects.push_back(m_Material);
        m_Texture = static_cast<Texture2D*>(Object::ProduceObject(
            Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(m_Texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        m_Texture->SetFilterMode(0);
        m_Texture->SetPixels32(0, kTexels, 4);
        // The pixels set above are only in memory until this call passes them on to the device's
        // texture.
        m_Texture->Apply(false, false);
        m_Objects.push_back(m_Texture);
        m_Sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(m_Sprite);
        // Two pixels at 1 pixel per unit make the sprite 2 units wide, and the pivot in the middle
        // puts it at -1..1. That is exactly the camera's view, so one texel covers 8 x 8 pixels.
        m_Sprite->SetRect(Rectf(0.0f, 0.0f, 2.0f, 2.0f));
        m_Sprite->SetPixelsToUnits(1.0f);
        m_Sprite->SetPivot(Vector2f(0.5f, 0.5f));
        SpriteRenderData& renderData = m_Sprite->GetRenderData();
        renderData.texture = PPtr<Texture2D>(m_Texture);
        renderData.textureRect = Rectf(0.0f, 0.0f, 2.0f, 2.0f);
        // Texels from units: the quad [-1, 1] spans the texture's two texels.
        renderData.uvTransform = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
        // Gives shared data that may be written, with a reference that the Release below returns
        // once the mesh is filled.
        SharedMeshData* mesh = renderData.AcquireWritableSharedMeshData();
        mesh->ResizeVertices(4);
        mesh->ResizeIndices(6);
        int stride = 0;
        // Fills in the stride as well. The positions are copied vertex by vertex at that stride,
        // since other channels may lie between them.
        uint8_t* positions = mesh->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
        const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int i = 0; i < 4; ++i)
            std::memcpy(positions + i * stride, &corners[i], sizeof(Vector3f));
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        // The index buffer is plain bytes: six 16-bit indices are 12 bytes, the size
        // ResizeIndices(6) has made room for.
        std::memcpy(mesh->indexBuffer.data(), indices, sizeof(indices));
        mesh->subMeshes.resize_fill(1);
        mesh->subMeshes[0].indexCount = 6;
        mesh->subMeshes[0].vertexCount = 4;
        mesh->Release();
        // Comes after the rect, pivot, texture and mesh have been set, so that the sprite is made
        // ready from complete data.
        m_Sprite->AwakeAfterLoad(kAwakeAfterCreation);

        m_Target = static_cast<RenderTexture*>(Object::ProduceObject(
            RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        m_Target->ResetToDefaults();
        m_Target->SetWidth(16);
        m_Target->SetHeight(16);
        m_Target->SetDepthFormat(2);
        m_Target->AwakeAfterLoad(kAwakeAfterScriptCreation);
        m_Target->Create();
        m_Objects.push_back(m_Target);
        GameObject* cameraObject = CreateGameObject("Sprite Camera", {"Transform", "Camera"});
        m_GameObjects.push_back(cameraObject->GetInstanceID());
        static_cast<Transform*>(cameraObject->QueryTransform())->SetLocalPosition(kOrigin);
        auto* camera = static_cast<Camera*>(cameraObject->QueryComponentByType(Camera::s_ClassTypeRecord));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        RenderTextureReference target;
        target.instanceID = m_Target->GetInstanceID();
        camera->SetTargetTexture(target);
        m_Forward = -Normalize(camera->GetCameraToWorldMatrix().GetAxisZ());
    }
    // Game objects go first, then the recorded objects from last to first: the target, the sprite,
    // the texture it uses and the material. A mask mesh was inserted at the front and so goes
    // last.
    ~SpriteFrameOnLlvmpipe()
    {
        for (int id : m_GameObjects)
            if (Object* object = Object::FindLiveObject(id))
                DestroyObjectImmediate(object, false);
        for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
            DestroyAndFreeObject(*object);
    }

    Material& GetMaterial() { return *m_Material; }

    // All renderers made here share one material and one sprite and differ in tint and transform
    // only. That is the condition for drawing them as one batch or one instanced draw. The
    // renderer belongs to this helper.
    SpriteRenderer& AddRenderer(const ColorRGBAf& tint, float distance)
    {
        GameObject* gameObject = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
        m_GameObjects.push_back(gameObject->GetInstanceID());
        static_cast<Transform*>(gameObject->QueryTransform())->SetLocalPosition(kOrigin + m_Forward * distance);
        auto* renderer =
            static_cast<SpriteRenderer*>(gameObject->QueryComponentByType(SpriteRenderer::s_ClassTypeRecord));
        renderer->SetMaterial(m_Material);
        renderer->SetSprite(m_Sprite->GetInstanceID());
        renderer->SetColor(tint);
        return *renderer;
    }

    // A mesh quad over the left half of the view, nearer than the sprites.
    void AddMaskSquare(Material& material, float distance)
    {
        m_Mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
        m_Mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
        m_Objects.insert(m_Objects.begin(), m_Mesh);
        // The left half is built into the corners, x from -1 to 0, so the object can stay on the
        // camera's axis. The material is not recorded and remains the caller's to destroy.
        const Vector3f corners[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        m_Mesh->SetVertices(corners, 4);
        m_Mesh->SetIndices(indices, 6, 0, 0, kMeshIndicesSource16Bit);
        GameObject* square = CreateGameObject("Mask", {"Transform", "MeshFilter", "MeshRenderer"});
        m_GameObjects.push_back(square->GetInstanceID());
        static_cast<Transform*>(square->QueryTransform())->SetLocalPosition(kOrigin + m_Forward * distance);
        static_cast<MeshFilter*>(square->QueryComponentByType(MeshFilter::s_ClassTypeRecord))
            ->SetSharedMesh(m_Mesh->GetInstanceID());
        static_cast<MeshRenderer*>(square->QueryComponentByType(MeshRenderer::s_ClassTypeRecord))->SetMaterial(&material);
    }

    void Render()
    {
        SetRenderingEnabledForFrame(true);
        PlayerLoop();
    }
    // Opens a frame of its own around the readback, so it is called after Render and not during
    // it. Row 0 is at the bottom.
    ColorRGBA32 Pixel(int x, int y)
    {
        uint8_t texel[4] = {};
        ImageReference view(1, 1, 4, kTexFormatRGBA32, texel);
        GetGfxDevice().BeginFrame();
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(view, x, y, 1, 1, 0, 0));
        RenderTexture::SetActive(nullptr);
        GetGfxDevice().EndFrame();
        return ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
    }
    // Every pixel of the target, bottom row first.
    std::vector<ColorRGBA32> Pixels()
    {
        // One readback for the whole target with rows of 16 x 4 = 64 bytes. Pixel (x, y) is at
        // index y * 16 + x. Tests that look at many pixels use this instead of a readback for
        // each.
        std::vector<ColorRGBA32> pixels(16 * 16);
        ImageReference view(16, 16, 16 * 4, kTexFormatRGBA32, pixels.data());
        GetGfxDevice().BeginFrame();
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(view, 0, 0, 16, 16, 0, 0));
        RenderTexture::SetActive(nullptr);
        GetGfxDevice().EndFrame();
        return pixels;
    }
    // The texel of each quarter's centre times the tint, left to right and
    // bottom to top; mirrored in x when flipped.
    void ExpectQuarters(const ColorRGBAf& tint, bool flipX)
    {
        // The centres of the four 8 x 8 pixel quarters, listed like the texels: quarter q is
        // column q % 2 and row q / 2.
        const int centres[4][2] = {{4, 4}, {12, 4}, {4, 12}, {12, 12}};
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            // Changing the lowest bit swaps 0 with 1 and 2 with 3, which mirrors the columns and
            // keeps the rows.
            const int texel = flipX ? (quarter ^ 1) : quarter;
            const ColorRGBA32 pixel = Pixel(centres[quarter][0], centres[quarter][1]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[c], kTexels[texel][c] * tint[c], 1.5) << "quarter " << quarter << " channel " << c;
        }
    }

private:
    // Opposite in height to the origin of the quad helper, so the two sets of objects lie 1000
    // units apart.
    static inline const Vector3f kOrigin{0.0f, -500.0f, 0.0f};
    Material* m_Material = nullptr;
    Texture2D* m_Texture = nullptr;
    Sprite* m_Sprite = nullptr;
    // Stays null unless AddMaskSquare is called.
    Mesh* m_Mesh = nullptr;
    RenderTexture* m_Target = nullptr;
    Vector3f m_Forward;
    std::vector<int> m_GameObjects;
    // The order is the order of dependence: an object must stand after the ones it uses, because
    // destruction runs from the back.
    std::vector<Object*> m_Objects;
};

// Four sprites of four colours, each over one quarter of the target at half
// size, drawn by one instanced draw: every sprite shows its texels times its
// own colour. The same on each device.
void ExpectFourInstancedSpritesInTheirColours(Shader& spriteShader)
{
    const ColorRGBAf colours[4] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f}, {0.25f, 1.0f, 0.5f, 1.0f}, {0.5f, 0.25f, 1.0f, 1.0f}};
    SpriteFrameOnLlvmpipe frame(spriteShader);
    // Switched on before the sprites are added and drawn; without it the sprites would be drawn
    // another way and the check for the instancing variant would fail.
    frame.GetMaterial().SetEnableInstancingVariants(true);
    for (int sprite = 0; sprite < 4; ++sprite)
    {
        // At half size a sprite is 1 unit wide. Sprite 0 moves by (-0.5, -0.5) and covers -1..0
        // both ways, the bottom left quarter, and sprite 3 moves by (0.5, 0.5) to the top right.
        // World axes can be used because the camera was moved but not turned.
        auto* transform = static_cast<Transform*>(frame.AddRenderer(colours[sprite], 3.0f).GetGameObjectPtr()->QueryTransform());
        transform->SetLocalScale(Vector3f(0.5f, 0.5f, 1.0f));
        transform->SetLocalPosition(transform->GetLocalPosition() +
                                    Vector3f(sprite % 2 == 0 ? -0.5f : 0.5f, sprite < 2 ? -0.5f : 0.5f, 0.0f));
    }
    frame.Render();
    // The instancing variant's program is made when a draw first selects it.
    GloamtexProgramSet& vertexSet = *spriteShader.GetGloamtexShader()->m_SubShaders[0]->m_Passes[0]->m_State.GetProgramSet(1);
    bool instancedProgram = false;
    for (size_t i = 0; i < vertexSet.GetSubProgramCount(); ++i)
    {
        // Asks for the instancing keyword by name and for a program that exists and is supported.
        // It needs nothing of a particular device's program class, so it works on OpenGL ES and on
        // Metal.
        GloamtexSubProgram& subProgram = *vertexSet.GetSubProgram(i);
        instancedProgram = instancedProgram || (subProgram.GetKeywords().IsEnabled(ShaderKeywordRegistry::Register("INSTANCING_ON")) &&
                                                subProgram.GetGpuProgram() != nullptr &&
                                                subProgram.GetGpuProgram()->IsSupported());
    }
    EXPECT_TRUE(instancedProgram) << "drawn through the instancing variant";
    // Sprite s covers the quarter from (8 (s % 2), 8 (s / 2)); its texel t the 4 x 4 pixels from there.
    const std::vector<ColorRGBA32> pixels = frame.Pixels();
    for (int sprite = 0; sprite < 4; ++sprite)
        for (int texel = 0; texel < 4; ++texel)
        {
            // The added 2 goes to the middle of the 4 x 4 pixels of a texel. Sprite 3 with texel 1
            // gives x = 8 + 4 + 2 = 14 and y = 8 + 0 + 2 = 10, index 174. Red times (0.5, 0.25, 1)
            // is then expected as (127.5, 0, 0).
            const int x = 8 * (sprite % 2) + 4 * (texel % 2) + 2;
            const int y = 8 * (sprite / 2) + 4 * (texel / 2) + 2;
            const ColorRGBA32 pixel = pixels[size_t(y * 16 + x)];
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[c], SpriteFrameOnLlvmpipe::kTexels[texel][c] * colours[sprite][c], 1.5)
                    << "sprite " << sprite << " texel " << texel << " channel " << c;
        }
}

TEST_F(PlayerStartupTest, FourSpritesOfOneInstancedDrawTakeTheirOwnColoursOnLlvmpipe)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    Shader* spriteShader = GetScriptMapper()->FindShader(core::string("Fenra/Sprite"));
    ASSERT_NE(spriteShader, nullptr);
    ExpectFourInstancedSpritesInTheirColours(*spriteShader);
}

TEST_F(PlayerStartupTest, TheFramesDrawSpriteRenderersSinglyBatchedInstancedAndMaskedOnLlvmpipe)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    Shader* spriteShader = GetScriptMapper()->FindShader(core::string("Fenra/Sprite"));
    ASSERT_NE(spriteShader, nullptr);
    // Halves green and blue and leaves red, so a tint that was not applied shows in the white,
    // green and blue texels.
    const ColorRGBAf tint(1.0f, 0.5f, 0.5f, 1.0f);
    LogCapture log;
    {
        SCOPED_TRACE("one sprite");
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        frame.AddRenderer(tint, 3.0f);
        frame.Render();
        frame.ExpectQuarters(tint, false);
    }
    {
        SCOPED_TRACE("flipped in x");
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        frame.AddRenderer(tint, 3.0f).SetFlipX(true);
        frame.Render();
        frame.ExpectQuarters(tint, true);
    }
    {
        SCOPED_TRACE("two sprites in one dynamic batch");
        // The frame's counters are kept past its end.
        PlayerLoopFunction& resetStats = GetPlayerLoopCallbacks().slots[kPlayerLoopResetFrameStatsLate];
        // The late reset would clear the counters at the end of the frame, before the test can
        // read them. The slot is emptied for one frame and refilled directly after it, so later
        // frames behave as usual.
        const PlayerLoopFunction savedReset = resetStats;
        resetStats = nullptr;
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        // A black sprite lies under the tinted one at the same place. The quarters show the right
        // colours only if the second sprite is drawn over the first, so the order inside the batch
        // is tested too.
        frame.AddRenderer(ColorRGBAf(0, 0, 0, 1), 3.0f);
        frame.AddRenderer(tint, 3.0f);
        // Clears what earlier frames counted, so that the numbers below belong to the one frame
        // that follows.
        GetGfxDevice().ResetFrameStats();
        frame.Render();
        resetStats = savedReset;
        // One batch that took in two draw calls. Two separate draws would give the same picture,
        // so the counters are needed to tell.
        EXPECT_EQ(GetGfxDevice().GetFrameStats().dynamicBatches, 1);
        EXPECT_EQ(GetGfxDevice().GetFrameStats().dynamicBatchedDrawCalls, 2);
        frame.ExpectQuarters(tint, false);
    }
    {
        SCOPED_TRACE("instanced");
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        frame.GetMaterial().SetEnableInstancingVariants(true);
        frame.AddRenderer(ColorRGBAf(0, 0, 0, 1), 3.0f);
        frame.AddRenderer(tint, 3.0f);
        frame.Render();
        frame.ExpectQuarters(tint, false);
        const std::vector<int> sizes = InstancedVertexProgramArraySizes(*spriteShader);
        // The size must be above 0 in at least one compiled variant; the number itself is left
        // open here.
        EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; }))
            << "drawn through the instanced program";
    }
    {
        SCOPED_TRACE("visible inside a mask");
        Shader* stencilWriter = GetScriptMapper()->FindShader(core::string("UI/Default"));
        ASSERT_NE(stencilWriter, nullptr);
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        // An opaque-queue square over the left half that writes stencil 1 and no colour.
        Material* mask = Material::CreateMaterial(stencilWriter, 0);
        mask->SetFloat(FastPropertyName::GetID("_Stencil"), 1.0f);
        mask->SetFloat(FastPropertyName::GetID("_StencilOp"), 2.0f);
        mask->SetFloat(FastPropertyName::GetID("_StencilComp"), 8.0f);
        mask->SetFloat(FastPropertyName::GetID("_ColorMask"), 0.0f);
        mask->SetCustomRenderQueue(2000);
        // The renderer is added before the mask square, although the square has to be drawn first.
        // The queue of the mask's material decides that, not the order of creation.
        frame.AddRenderer(tint, 3.0f).SetMaskInteraction(kSpriteMaskInteractionVisibleInside);
        frame.AddMaskSquare(*mask, 2.0f);
        frame.Render();
        // Inside the square (the left half) the sprite shows; outside, the clear colour.
        for (int quarter : {0, 2})
        {
            // Quarters 0 and 2 are the left column, with the white and the green texel. Both must
            // appear tinted, which also shows that the mask square itself leaves no colour.
            const ColorRGBA32 pixel = frame.Pixel(4, quarter == 0 ? 4 : 12);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[c], SpriteFrameOnLlvmpipe::kTexels[quarter][c] * tint[c], 1.5) << "inside " << quarter;
        }
        EXPECT_EQ(frame.Pixel(12, 4), ColorRGBA32(0, 0, 0, 255)) << "outside the mask";
        EXPECT_EQ(frame.Pixel(12, 12), ColorRGBA32(0, 0, 0, 255)) << "outside the mask";
        // Made by this test and not recorded by the helper, so it has to be destroyed here.
        DestroyAndFreeObject(mask);
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
}

// The parameter is the threading mode passed on to StartOnLavapipe, so each test below runs once
// in each mode.
class PlayerStartupMetalTest : public PlayerStartupTest, public testing::WithParamInterface<int>
{
};

TEST_P(PlayerStartupMetalTest, TheFramesDrawSpriteRenderersSinglyAndBatchedOnTheMetalDevice)
{
    StartOnLavapipe(GetParam());
    if (HasFatalFailure())
        return;
    ASSERT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererMetal);
    // The mode numbers of the start helper are the same as those of the device's own mode, which
    // is compared here. A start that fell back to another mode would be caught.
    EXPECT_EQ(static_cast<int>(GetGfxThreadingMode()), GetParam());
    Shader* spriteShader = GetScriptMapper()->FindShader(core::string("Fenra/Sprite"));
    ASSERT_NE(spriteShader, nullptr);
    const ColorRGBAf tint(1.0f, 0.5f, 0.5f, 1.0f);
    LogCapture log;
    {
        SCOPED_TRACE("one sprite");
        // The helper works through the engine's general device interface, so despite its name it
        // draws on whichever device was started.
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        frame.AddRenderer(tint, 3.0f);
        frame.Render();
        frame.ExpectQuarters(tint, false);
    }
    {
        SCOPED_TRACE("two sprites in one dynamic batch");
        SpriteFrameOnLlvmpipe frame(*spriteShader);
        frame.AddRenderer(ColorRGBAf(0, 0, 0, 1), 3.0f);
        frame.AddRenderer(tint, 3.0f);
        frame.Render();
        frame.ExpectQuarters(tint, false);
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
}

TEST_P(PlayerStartupMetalTest, FourSpritesOfOneInstancedDrawTakeTheirOwnColoursOnTheMetalDevice)
{
    StartOnLavapipe(GetParam());
    if (HasFatalFailure())
        return;
    ASSERT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererMetal);
    Shader* spriteShader = GetScriptMapper()->FindShader(core::string("Fenra/Sprite"));
    ASSERT_NE(spriteShader, nullptr);
    LogCapture log;
    // The same check as on the other device, with the same expected colours and tolerances.
    ExpectFourInstancedSpritesInTheirColours(*spriteShader);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
}

// What a plug-in's render event saw of the Metal interface, on the device's thread.
struct MetalPluginSight
{
    // The fields start as null or false and stay so if the callback never runs or finds no
    // interface. The test therefore begins by asserting that the bundle is set.
    const MTLFrameworkBundle* bundle = nullptr;
    MTLDevice* device = nullptr;
    MTLCommandBuffer* commandBuffer = nullptr;
    MTLRenderCommandEncoder* encoder = nullptr;
    MTLTexture* passTexture = nullptr;
    MTLTexture* surfaceTexture = nullptr;
    bool colorHasNoStencilOrResolve = false;
    // Expected to be null, which is also its initial value. It says something only together with
    // the encoder above, which must have been set before the pass was ended.
    MTLRenderCommandEncoder* encoderAfterEnd = nullptr;
    bool secondVersionIsTheSameTable = false;
};
// A render event callback receives just a number, so the result travels through this variable. It
// is written by the callback and read by the test after the commands have finished.
MetalPluginSight s_MetalPluginSight;

// Runs inside the frame, after the clear has been issued. The order within matters: it reads the
// encoder, the pass and the surfaces first, then ends the pass and reads the encoder again.
void LookAtTheMetalInterface(int)
{
    const auto* metal = static_cast<const MetalPluginInterface*>(GetPluginInterface(&kMetalPluginInterfaceGUID));
    const auto* second = static_cast<const MetalPluginInterface*>(GetPluginInterface(&kMetalPluginInterfaceV2GUID));
    if (metal == nullptr || second == nullptr)
        return;
    MetalPluginSight& sight = s_MetalPluginSight;
    // The two GUIDs must lead to two different table objects whose entries are the same functions;
    // one entry is compared for that.
    sight.secondVersionIsTheSameTable = second != metal && second->CurrentRenderEncoder == metal->CurrentRenderEncoder;
    sight.bundle = metal->MetalBundle();
    sight.device = metal->MetalDevice();
    sight.commandBuffer = metal->CurrentCommandBuffer();
    sight.encoder = metal->CurrentRenderEncoder();
    const MTLRenderPassDescriptor* pass = metal->CurrentRenderPassDescriptor();
    // The pass descriptor can be null when no pass is open, and the texture then stays null, which
    // the test reports.
    sight.passTexture = pass != nullptr ? pass->colorAttachments[0].texture.get() : nullptr;
    RenderSurfaceBase* color = metal->RenderSurfaceForBuffer(GetGfxDevice().GetBackBufferColorSurface());
    sight.surfaceTexture = metal->TextureFromRenderSurface(color);
    sight.colorHasNoStencilOrResolve = color != nullptr && metal->StencilTextureFromRenderSurface(color) == nullptr &&
                                       metal->ResolveTextureFromRenderSurface(color) == nullptr;
    // Closes the pass the frame opened, so it has to come after the reads above; from here there
    // is no current encoder.
    metal->EndCurrentRenderPass();
    sight.encoderAfterEnd = metal->CurrentRenderEncoder();
}

TEST_P(PlayerStartupMetalTest, APluginsRenderEventReachesTheDeviceItsEncoderAndTheBackBuffersTexture)
{
    // A main surface, so that the back buffer has a drawable.
    class MainSurface final : public MetalPlatformService
    {
    public:
        // A fixed size, so the surface does not depend on a window or display.
        void MainSurfaceSize(int& width, int& height) override
        {
            width = 64;
            height = 48;
        }
    } platform;
    // In place before the start, since the device asks for the main surface while it is being set
    // up.
    ServiceRegistry::Install<MetalPlatformService>(platform);
    StartOnLavapipe(GetParam());
    // Taken out again before the check for failures. The service is a local object, and a return
    // with it still installed would leave a dangling registration.
    ServiceRegistry::Uninstall<MetalPlatformService>(platform);
    UninstallMetalPlatformService();
    if (HasFatalFailure())
        return;
    // The variable is shared by the runs for the different threading modes, so the result of the
    // run before is erased.
    s_MetalPluginSight = {};
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // Opens the render pass on the back buffer, which is what the callback then finds as the
    // current encoder and pass.
    device.Clear(kGfxClearColor, grey, 1.0f, 0);
    device.InvokeRenderCallbackEvent(&LookAtTheMetalInterface, 1);
    device.EndFrame();
    device.PresentFrameImpl();
    // In the threaded mode the callback runs on another thread. The result may be read only after
    // this call has waited for the commands to finish.
    device.FinishCommands();

    const MetalPluginSight& sight = s_MetalPluginSight;
    ASSERT_NE(sight.bundle, nullptr);
    EXPECT_STREQ(sight.bundle->bundleIdentifier, "fenra.MetalKit");
    // The real device is the one behind a possible recording client, and only that one is a
    // GfxDeviceMetal. The cast would be wrong on the object GetGfxDevice returns in the recording
    // modes.
    EXPECT_EQ(sight.device, &static_cast<GfxDeviceMetal&>(GetRealGfxDevice()).GetMetalDevice());
    EXPECT_NE(sight.commandBuffer, nullptr);
    EXPECT_NE(sight.encoder, nullptr) << "the clear opened the back buffer's pass";
    EXPECT_NE(sight.passTexture, nullptr);
    EXPECT_EQ(sight.surfaceTexture, sight.passTexture) << "the frame's drawable";
    EXPECT_TRUE(sight.colorHasNoStencilOrResolve);
    EXPECT_EQ(sight.encoderAfterEnd, nullptr);
    EXPECT_TRUE(sight.secondVersionIsTheSameTable);
}

// 0 is direct, 1 is the recording client without a render thread and 2 is the client with one.
INSTANTIATE_TEST_SUITE_P(ThreadingModes, PlayerStartupMetalTest, testing::Values(0, 1, 2));

// A thousand small tinted sprites over each other, drawn through the dynamic vertex buffer.
std::vector<ColorRGBA32> DrawThousandSprites(Shader& spriteShader)
{
    SpriteFrameOnLlvmpipe frame(spriteShader);
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so that both devices draw the same scene. The state
    // wraps at 32 bits; dropping the low 8 bits leaves 24, which a float holds exactly, and
    // dividing by 2 to the power of 24 gives a value from 0 up to but not including 1.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 1000; ++i)
    {
        // Alpha lies between 0.25 and 1, so the sprites are partly see-through and the colour of a
        // pixel depends on the order of drawing. All are at the same distance, and both devices
        // must arrive at the same order.
        SpriteRenderer& renderer = frame.AddRenderer(ColorRGBAf(next(), next(), next(), 0.25f + 0.75f * next()), 3.0f);
        auto* transform = static_cast<Transform*>(renderer.GetGameObjectPtr()->QueryTransform());
        // Moves the sprite's centre to somewhere in -1..1. The scales below lie between 0.1 and
        // 0.3, so a sprite is 0.2 to 0.6 units wide in a view of 2.
        transform->SetLocalPosition(transform->GetLocalPosition() + Vector3f(next() * 2.0f - 1.0f, next() * 2.0f - 1.0f, 0.0f));
        transform->SetLocalScale(Vector3f(0.1f + 0.2f * next(), 0.1f + 0.2f * next(), 1.0f));
    }
    frame.Render();
    return frame.Pixels();
}

TEST_F(PlayerStartupTest, AThousandSpritesDrawTheSamePixelsOnTheMetalDeviceAsOnLlvmpipe)
{
    std::vector<ColorRGBA32> frames[2];
    // The two devices take turns in one process, so the first player is shut down completely
    // before the second starts.
    for (int device = 0; device < 2; ++device)
    {
        if (device == 0)
            StartOnLlvmpipe();
        else
            StartOnLavapipe();
        if (HasFatalFailure())
            return;
        Shader* spriteShader = GetScriptMapper()->FindShader(core::string("Fenra/Sprite"));
        ASSERT_NE(spriteShader, nullptr);
        frames[device] = DrawThousandSprites(*spriteShader);
        // The helper and its objects are already gone here, since DrawThousandSprites returns
        // copies of the pixels. What follows repeats the fixture's teardown, engine first and then
        // device.
        PlayerCleanup(true);
        DestroyGfxDevice();
        // The device is gone, so the fixture must not destroy it again if the second start fails
        // early.
        m_MadeDevice = false;
        // The directory is reset before the data folder is removed, and the folder is removed so
        // that the next start copies into an empty place.
        GetFileSystem()->SetCurrentDirectory("");
        fs::remove_all(m_Folder / "Data");
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    int lit = 0;
    for (size_t i = 0; i < frames[0].size(); ++i)
    {
        // Counts pixels with any colour at all. The sum is compared with 0 first and the result
        // then adds 1 or nothing.
        lit += frames[0][i].r + frames[0][i].g + frames[0][i].b > 0 ? 1 : 0;
        // One step of 255 is allowed for different rounding. The assertion ends the test at the
        // first difference, so 256 pixels with the same fault do not produce a message each.
        for (int c = 0; c < 4; ++c)
            ASSERT_LE(std::abs(int(frames[0][i][c]) - int(frames[1][i][c])), 1)
                << "pixel " << i << " channel " << c << ": " << int(frames[0][i][c]) << " on OpenGL ES, "
                << int(frames[1][i][c]) << " on Metal";
    }
    // More than half of the 256 pixels. Without it two black pictures would agree and pass.
    EXPECT_GT(lit, 128) << "the sprites cover most of the view";
}

TEST_F(PlayerStartupTest, EachMissingFileOrManagerPrintsItsLineFailsAndLeavesNothingHalfStarted)
{
    // removed is a file name or the class name of a manager. failsWithoutGraphics tells which of
    // the two start stages has to fail, and line is the expected text, in which %s stands for the
    // data path.
    struct Case
    {
        const char* removed;
        bool failsWithoutGraphics;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"globalgamemanagers", true, "No GlobalGameManagers file was found at %s, quitting player!"},
        {"globalgamemanagers.assets", false, "PlayerInitEngineGraphics: PreloadData is missing. It should always be there."},
        {"PlayerSettings", true,
         "PlayerInitEngineNoGraphics settings: Failed to load PlayerSettings (internal index #0) of 'globalgamemanagers'.\r\nMost likely data "
         "file is corrupted, or built with mismatching\r\neditor and platform support versions."},
        {"QualitySettings", true,
         "PlayerInitEngineNoGraphics settings: Failed to load QualitySettings (internal index #11) of 'globalgamemanagers'.\r\nMost likely data "
         "file is corrupted, or built with mismatching\r\neditor and platform support versions."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        // Each case gets a folder of its own, so files removed for one case cannot influence the
        // next.
        TemporaryFolder folder;
        const std::string data = folder / "Data";
        ASSERT_TRUE(CopyBuiltDataFolder(data, false));
        // Decides between the two kinds of case: if a file of that name exists it is deleted,
        // otherwise the name is that of a class and a managers file without it is written.
        if (fs::exists(fs::path(data) / c.removed))
        {
            fs::remove(fs::path(data) / c.removed);
        }
        else
        {
            // A managers file without that manager.
            const std::string source = std::string("{\"objects\": [") +
                                       (std::string(c.removed) == "PlayerSettings" ? "" : "{\"class\": \"PlayerSettings\", \"id\": 1},") +
                                       "{\"class\": \"InputManager\", \"id\": 2}, {\"class\": \"BuildSettings\", \"id\": 11, "
                                       "\"fields\": {\"m_Version\": \"7.4.10f1\"}}, {\"class\": \"GraphicsSettings\", \"id\": 7}]}";
            dynamic_array<uint8_t> bytes(kMemTest);
            ASSERT_TRUE(BuildSerializedFileFromJson("globalgamemanagers.json", source.c_str(), bytes));
            folder.WriteFile("Data/globalgamemanagers", std::string(bytes.begin(), bytes.end()));
        }
        LogCapture log;
        const bool started = PlayerInitEngineNoGraphics(core::string(data.c_str()), core::string(folder.Path().c_str()));
        EXPECT_EQ(started, !c.failsWithoutGraphics);
        // Reached by the missing globalgamemanagers.assets alone, whose fault shows when the
        // graphics start looks for the preload data.
        if (started)
        {
            EXPECT_FALSE(PlayerInitEngineGraphics());
        }
        std::string expected = c.line;
        // Replaces the two characters of the placeholder with the path; cases without one keep
        // their text unchanged.
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, data);
        bool printed = false;
        // The line may stand anywhere in the output, since a start prints other things before it.
        // It must match as a whole, with its line break.
        for (const LogCapture::ConsoleLine& line : log.GetConsoleLines())
            printed |= line.text == expected + "\n";
        EXPECT_TRUE(printed) << expected;
        // Cleanup has to succeed after a start that failed at either stage and leave the process
        // ready for the next case, which starts the engine again.
        EXPECT_TRUE(PlayerCleanup(true));
        EXPECT_FALSE(IsEngineInitialized());
        EXPECT_EQ(GetGameManagerAt(kPlayerSettingsSlot), nullptr);
    }
}

TEST_F(PlayerStartupTest, TheFramesCullTheFirstScenesCameraThroughTheSceneCullingOfTheGIModule)
{
    const std::string data = BuildData(false);
    ASSERT_TRUE(StartWithoutGraphics(data));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_EQ(StartFirstSceneLoad(false), nullptr);
    ASSERT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    const Vector3f forward = -Normalize(camera->GetCameraToWorldMatrix().GetAxisZ());
    // One unit behind the near plane on the camera's axis, so inside the view. The other point
    // lies 5 units behind the camera.
    const Vector3f ahead = camera->GetPosition() + forward * (camera->GetNear() + 1.0f);
    const Vector3f behind = camera->GetPosition() - forward * 5.0f;
    TestRenderer seen, unseen;
    // It outlives the shutdown that releases the buffers the scene uploads to it.
    FakeGfxDevice device;
    {
        RendererScene& scene = GetRendererScene();
        // The renderers are entered into the scene by hand and keep the handle they get, which the
        // lines below use to reach their bounds.
        for (TestRenderer* renderer : {&seen, &unseen})
            renderer->SetSceneHandle(scene.AddRenderer(renderer));
        // Written directly into the scene's array through the handle, because that is what the
        // culling reads.
        scene.GetWritableBounds(seen.GetSceneHandle()) = AABB(ahead, Vector3f(0.1f, 0.1f, 0.1f));
        scene.GetWritableBounds(unseen.GetSceneHandle()) = AABB(behind, Vector3f(0.1f, 0.1f, 0.1f));
        PlayerLoop();
        EXPECT_TRUE(seen.IsVisible());
        EXPECT_FALSE(unseen.IsVisible());
        // Both are local objects, so the scene has to forget them before they go out of scope.
        scene.RemoveRenderer(unseen.GetSceneHandle());
        scene.RemoveRenderer(seen.GetSceneHandle());
    }
    // Called here and not left to the fixture, because the fake device is a local of this test and
    // is gone when the fixture's destructor runs.
    EXPECT_TRUE(PlayerCleanup(true));
}

// The first scene's camera with a flare layer and the lens-flare shader
// named: the frames test a flare ahead of it and fade it in; disabling the
// layer drops the camera, enabling it again starts the flare at 0.
TEST_F(PlayerStartupTest, TheFramesFadeInAFlareAheadOfACameraWithAFlareLayer)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    Shader* shader = GetScriptMapper()->FindShader(core::string("Hidden/Internal-Colored"));
    ASSERT_NE(shader, nullptr);
    // The settings are read-only to callers, so the test writes through a cast and puts the value
    // back to 0 at the end.
    auto& setting = const_cast<BuiltinShaderSettings&>(
        GetGraphicsSettings().GetBuiltinShaderSetting(kBuiltinShaderLensFlare));
    setting.shader.instanceID = shader->GetInstanceID();
    // A target of its own gives the camera a viewport (the test screen has none).
    auto* target = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    target->ResetToDefaults();
    target->SetWidth(16);
    target->SetHeight(16);
    target->AwakeAfterLoad(kAwakeAfterScriptCreation);
    ASSERT_TRUE(target->Create());
    RenderTextureReference targetReference;
    targetReference.instanceID = target->GetInstanceID();
    camera->SetTargetTexture(targetReference);
    {
        FlareManager& flares = *GetFlareManagerPtr();
        GameObject* source = CreateGameObject("Flare source", {"Transform"});
        ASSERT_NE(source, nullptr);
        const Vector3f forward = -Normalize(camera->GetCameraToWorldMatrix().GetAxisZ());
        auto* transform = static_cast<Transform*>(source->QueryTransform());
        transform->SetPosition(camera->GetPosition() + forward * (camera->GetNear() + 5.0f));
        const int flare = flares.AddFlare(1);
        flares.UpdateFlare(flare, 0, transform, false, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);

        PlayerLoop();
        // The manager keeps visibilities per camera and only for cameras with a flare layer, so
        // there is no list to return yet.
        EXPECT_EQ(flares.GetVisibilities(camera), nullptr) << "no flare layer yet";

        GameObject& cameraObject = *camera->GetGameObjectPtr();
        ASSERT_NE(AddComponentByName(cameraObject, "FlareLayer", nullptr), nullptr);
        auto* layer = static_cast<FlareLayer*>(cameraObject.QueryComponentByType(FlareLayer::s_ClassTypeRecord));
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(HasEnabledFlareLayer(*camera));
        ASSERT_NE(flares.GetVisibilities(camera), nullptr);
        // A new camera starts with each existing flare at 0, and the value rises with the frames
        // that follow.
        EXPECT_EQ((*flares.GetVisibilities(camera))[flare], 0.0f);
        // At 60 frames per second a fade speed of 3 takes 20 frames in.
        double clock = 100.0;
        PlatformHost::SetVirtualClock(clock);
        PlayerLoop();
        EXPECT_GT((*flares.GetVisibilities(camera))[flare], 0.0f);
        // Disabling drops the camera; enabling again starts the flare at 0.
        layer->SetEnabled(false);
        // Checked directly after the call, without a frame in between: the layer itself removes
        // and adds the camera.
        EXPECT_EQ(flares.GetVisibilities(camera), nullptr);
        layer->SetEnabled(true);
        EXPECT_EQ((*flares.GetVisibilities(camera))[flare], 0.0f);
        int frames = 0;
        // Each frame adds 3 / 60 = 0.05, so 20 frames reach 1. The sum of rounded steps can end
        // slightly below 1, hence the small tolerance, and the limit of 100 keeps a flare that
        // never fades in from hanging the test.
        while ((*flares.GetVisibilities(camera))[flare] < 1.0f - 1e-5f && frames < 100)
        {
            clock += 1.0 / 60.0;
            PlatformHost::SetVirtualClock(clock);
            PlayerLoop();
            ++frames;
        }
        EXPECT_EQ(frames, 20) << "drawn through the render loop's flare pass";

        // With an asset the visible flare's quads go through the device's dynamic buffer.
        FlareManager::SetAssetResolver([](int32_t) -> const FlareAssetData* {
            // Static, because the caller uses the returned pointer after the function has ended.
            // The element is added on the first call only, since the object survives from call to
            // call.
            static FlareAssetData asset;
            asset.texture = GetWhiteTexture();
            asset.textureLayout = 2;
            if (asset.elements.empty())
                asset.elements.push_back(FlareElement{0, 0.0f, 10.0f});
            return &asset;
        });
        LogCapture log;
        PlayerLoop();
        // The resolver is static in the manager, so it is taken out before later frames can call
        // it.
        FlareManager::SetAssetResolver(nullptr);
        // The message reads the first entry, which exists when the expectation fails; gtest does
        // not evaluate it when the list is empty.
        EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries()[0].message;

        // The flare was given the transform of the source, so it is released before that object is
        // destroyed.
        flares.ReleaseFlare(flare);
        DestroyObjectImmediate(source, false);
    }
    setting.shader.instanceID = 0;
    // The camera belongs to the scene and outlives the target, so it has to let go of the texture
    // before that is destroyed. The same holds for the active target below.
    camera->SetTargetTexture(RenderTextureReference());
    RenderTexture::SetActive(nullptr);
    DestroyAndFreeObject(target);
    EXPECT_TRUE(PlayerCleanup(true));
}

// A line renderer before the first scene's camera: the frames' renderer
// update gives it its bounds, their culling sees it and its culling-finished
// list schedules its strip into a dynamic chunk.
TEST_F(PlayerStartupTest, TheFramesBoundAndScheduleAVisibleLineRenderer)
{
    const std::string data = BuildData(false);
    ASSERT_TRUE(StartWithoutGraphics(data));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_EQ(StartFirstSceneLoad(false), nullptr);
    ASSERT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    const Vector3f forward = -Normalize(camera->GetCameraToWorldMatrix().GetAxisZ());
    const Vector3f ahead = camera->GetPosition() + forward * (camera->GetNear() + 1.0f);
    // It outlives the shutdown that releases the buffers the scene uploads to it.
    FakeGfxDevice device;
    {
        GameObject* gameObject = CreateGameObject("Line", {"Transform", "LineRenderer"});
        ASSERT_NE(gameObject, nullptr);
        auto& line = *static_cast<LineRenderer*>(gameObject->QueryComponentByType(LineRenderer::s_ClassTypeRecord));
        // The points lie half a unit to either side of the place ahead of the camera, so the
        // centre of the bounds must come out there.
        const Vector3f points[2] = {ahead - Vector3f(0.5f, 0, 0), ahead + Vector3f(0.5f, 0, 0)};
        line.SetPositionCount(2);
        line.SetPositions(points, 2);
        // No strip is scheduled before a frame has run, so the handle found after the frame must
        // come from that frame.
        EXPECT_EQ(line.GetChunkHandle().id, -1);
        PlayerLoop();
        const AABB& bounds = line.GetTransformInfo().worldBounds;
        EXPECT_NEAR(bounds.m_Center.x, ahead.x, 1e-4f);
        // The points alone would give 0.5; the bounds of the line reach further than its points,
        // to 1.0.
        EXPECT_NEAR(bounds.m_Extent.x, 1.0f, 1e-4f);
        EXPECT_TRUE(line.IsVisibleInScene());
        EXPECT_NE(line.GetChunkHandle().id, -1) << "scheduled by the camera's culling";
        // Its job ran and let go of the snapshot it held.
        EXPECT_EQ(line.GetPositionsBlock()->GetRefCount(), 1);
        DestroyObjectImmediate(gameObject, false);
    }
    // Shuts down while the local device still exists, since the buffers of the scene are released
    // to it.
    EXPECT_TRUE(PlayerCleanup(true));
}

// A trail moved before the first scene's camera: the frames' renderer update
// records the point it moved to, culling sees it, the culling-finished list
// schedules its ribbon.
TEST_F(PlayerStartupTest, TheFramesRecordBoundAndScheduleAMovedTrailRenderer)
{
    const std::string data = BuildData(false);
    ASSERT_TRUE(StartWithoutGraphics(data));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_EQ(StartFirstSceneLoad(false), nullptr);
    ASSERT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    const Vector3f forward = -Normalize(camera->GetCameraToWorldMatrix().GetAxisZ());
    const Vector3f ahead = camera->GetPosition() + forward * (camera->GetNear() + 1.0f);
    // It outlives the shutdown that releases the buffers the scene uploads to it.
    FakeGfxDevice device;
    {
        GameObject* gameObject = CreateGameObject("Trail", {"Transform", "TrailRenderer"});
        ASSERT_NE(gameObject, nullptr);
        auto& trail = *static_cast<TrailRenderer*>(gameObject->QueryComponentByType(TrailRenderer::s_ClassTypeRecord));
        // Drops whatever the trail recorded where it was created, so that the frame's single new
        // point is the one at the place it is moved to.
        trail.Clear();
        static_cast<Transform*>(gameObject->QueryTransform())->SetPosition(ahead);
        PlayerLoop();
        // Asserted before the point is read, because index 0 exists only if the update recorded
        // one.
        ASSERT_EQ(trail.GetPointCount(), 1);
        EXPECT_NEAR(trail.GetPoint(0).position.z, ahead.z, 1e-4f);
        EXPECT_NEAR(trail.GetTransformInfo().worldBounds.m_Center.x, ahead.x, 1e-4f);
        EXPECT_TRUE(trail.IsVisibleInScene());
        EXPECT_NE(trail.GetChunkHandle().id, -1) << "scheduled by the camera's culling";
        EXPECT_EQ(trail.GetPointsBlock()->GetRefCount(), 1);
        DestroyObjectImmediate(gameObject, false);
    }
    EXPECT_TRUE(PlayerCleanup(true));
}

TEST_F(PlayerStartupTest, ALaterManagerOfTheWrongClassStaysOutOfItsSlotAndAMissingFirstSceneFails)
{
    const std::string data = BuildData(false);
    // The resource manager's place holds preload data; the first scene is gone.
    std::string managers;
    {
        // Starts from the project's own source of the managers file and changes one object in it,
        // so the other managers are the usual ones.
        std::ifstream in(std::string(FENRA_CONTENT_DIR) + "/globalgamemanagers.json");
        managers.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The whole object, its container included (no braces stand in its texts).
    const size_t at = managers.find("{\"class\": \"ResourceManager\", \"id\": 13");
    ASSERT_NE(at, std::string::npos);
    // Finds the closing brace that belongs to the object by counting depth. For {a {b} c} the
    // depth goes 1, 2, 1, 0, and the loop stops with end on the last brace. If it never closes,
    // end reaches the size and the assertion below reports it.
    size_t end = at;
    for (int depth = 0; end < managers.size(); ++end)
        if (managers[end] == '{')
            ++depth;
        else if (managers[end] == '}' && --depth == 0)
            break;
    ASSERT_LT(end, managers.size());
    // The length is end + 1 - at, so that the closing brace is replaced too. The new object keeps
    // the ID, so it takes the place of the resource manager.
    managers.replace(at, end + 1 - at, "{\"class\": \"PreloadData\", \"id\": 13}");
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("globalgamemanagers.json", managers.c_str(), bytes));
    m_Folder.WriteFile("Data/globalgamemanagers", std::string(bytes.begin(), bytes.end()));
    fs::remove(fs::path(data) / "level0");

    LogCapture log;
    ASSERT_TRUE(StartWithoutGraphics(data));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    // The graphics start itself succeeds; the object of another class is simply not accepted into
    // the slot.
    EXPECT_EQ(GetResourceManagerPtr(), nullptr);
    bool failed = false;
    // The result is null after a successful load as well, so the flag is what tells the missing
    // scene from a loaded one.
    EXPECT_EQ(StartFirstSceneLoad(false, &failed), nullptr);
    EXPECT_TRUE(failed);
    // Each object is freed once.
    EXPECT_TRUE(PlayerCleanup(true));
    // No object may be left, including the one that was loaded in the manager's place but never
    // entered a slot.
    dynamic_array<int> live(kMemTest);
    Object::FindInstanceIDsOfClass(Object::s_ClassTypeRecord, live, false);
    EXPECT_TRUE(live.empty());
}

TEST_F(PlayerStartupTest, AQuitWithoutManagersProceedsAndStartUpStepsRunOnce)
{
    // Static, because registration keeps its address: the format is filled in later, at graphics
    // start, and cleared at graphics shutdown.
    static StaticVertexFormat normals;
    StaticVertexFormat::Register(normals, 1u << kShaderChannelNormal);
    // Called before any engine exists. With no manager to ask, the quit must be allowed.
    EXPECT_TRUE(PrepareQuit(false));
    ASSERT_TRUE(StartWithoutGraphics(BuildData(false)));
    // The engine has already been started by the line above; a second call reports success and
    // does not start it again.
    EXPECT_TRUE(InitializeEngine());
    ASSERT_TRUE(InitializeEngineGraphics());
    // The second call must be accepted and do nothing, which the count of a single recorded event
    // shows.
    ASSERT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(std::count(s_StartupEvents.begin(), s_StartupEvents.end(), "initializedEngineGraphics"), 1);
    ASSERT_NE(normals.format, nullptr) << "graphics start resolves the static vertex formats";
    EXPECT_EQ(normals.format->GetChannelMask(), 1u << kShaderChannelNormal);
    EXPECT_TRUE(CleanupEngineGraphics());
    EXPECT_EQ(normals.format, nullptr);
}

int s_KeptID;
bool s_KeptAliveDuring;
// Runs in the middle of the cleanup and notes whether the kept object, the quality settings and
// the player settings are still there at the same time. The test checks the result afterwards,
// when all of them are gone.
void CheckKeptObjectsDuringCleanup()
{
    s_KeptAliveDuring = Object::FindLiveObject(s_KeptID) != nullptr && GetQualitySettingsPtr() != nullptr &&
                        GetGameManagerAt(kPlayerSettingsSlot) != nullptr;
}

// Shutdown order: kept objects outlive the first passes, managers the object
// passes, and the player settings every other manager.
TEST_F(PlayerStartupTest, ShutdownDestroysKeptObjectsLateManagersLaterAndThePlayerSettingsLast)
{
    ASSERT_TRUE(StartWithoutGraphics(BuildData(false)));
    EXPECT_EQ(gGlobalPassApplyContext, nullptr);
    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_NE(gGlobalPassApplyContext, nullptr) << "graphics start creates the global pass context";
    StartFirstSceneLoad(false);
    Object* kept = Object::ProduceObject(PreloadData::s_ClassTypeRecord, &PreloadData::s_ClassTypeRecord, 0,
                                         kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(kept, nullptr);
    // This flag is what makes the object a kept one, which the first cleanup passes leave alone.
    kept->SetHideFlags(4);
    // The pointer is invalid after the cleanup, so the later checks go by ID.
    s_KeptID = kept->GetInstanceID();
    s_KeptAliveDuring = false;
    // Registered after the fixture's recorder and unregistered right after the cleanup, so that it
    // does not run in the shutdown of another test.
    GlobalCallbacks::Get().duringCleanupAllObjects.Register(&CheckKeptObjectsDuringCleanup);
    ASSERT_TRUE(PlayerCleanup(true));
    GlobalCallbacks::Get().duringCleanupAllObjects.Unregister(&CheckKeptObjectsDuringCleanup);
    EXPECT_TRUE(s_KeptAliveDuring);
    EXPECT_EQ(Object::FindLiveObject(s_KeptID), nullptr);
    EXPECT_EQ(gGlobalPassApplyContext, nullptr) << "graphics shutdown destroys it";
}
} // namespace

namespace
{
TEST_F(PlayerStartupTest, ASceneUnloadKeepsOnlyMarkedObjectsAndPrintsItsTime)
{
    ASSERT_TRUE(StartWithoutGraphics(BuildData(false)));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    StartFirstSceneLoad(false);
    ASSERT_EQ(RootNames(), (std::vector<std::string>{"Ground", "Main Camera", "Quad", "Sprite"}));
    // The two objects differ in the flag that marks an object to be kept; neither belongs to the
    // scene's file. Their IDs are stored because the first object is destroyed below.
    const int runner = CreateGameObject("Runner", {"Transform"})->GetInstanceID();
    const int keeper = CreateGameObjectWithHideFlags("Keeper", true, 4, {"Transform"})->GetInstanceID();
    LogCapture log;
    UnloadSceneObjects();
    EXPECT_EQ(Object::FindLiveObject(runner), nullptr);
    EXPECT_NE(Object::FindLiveObject(keeper), nullptr);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), nullptr) << "the old scenes are forgotten";
    // Counts lines that start with the given text, since the time after it differs from run to
    // run. Exactly one such line may appear.
    EXPECT_EQ(std::count_if(log.GetConsoleLines().begin(), log.GetConsoleLines().end(),
                            [](const LogCapture::ConsoleLine& line) { return line.text.rfind("UnloadTime: ", 0) == 0; }),
              1);
}

TEST_F(PlayerStartupTest, GraphicsStartSetsTheShaderTimeValues)
{
    // Exists before the start, so the graphics start finds a device and writes the shader values
    // into it.
    FakeGfxDevice device;
    ASSERT_TRUE(StartWithoutGraphics(BuildData(false)));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    const Vector4f* vectors = device.GetBuiltinParamValues().vectors;
    int time = 0;
    int cosTime = 0;
    int deltaTime = 0;
    ASSERT_TRUE(FindBuiltinVector("_Time", &time) && FindBuiltinVector("_CosTime", &cosTime) &&
                FindBuiltinVector("fenra_DeltaTime", &deltaTime));
    // No frame has run since the start, so the time read here is the one the values were computed
    // from.
    const float sinceLoad = float(GetTimeManager().GetTimeSinceLevelLoad());
    EXPECT_FLOAT_EQ(sinceLoad, vectors[time].y) << "the time since the level was loaded";
    EXPECT_FLOAT_EQ(std::cos(sinceLoad), vectors[cosTime].w);
    // The delta passed to shaders is limited to 0.005..0.2: a step of 0 would be given as 0.005
    // and one of 0.5 as 0.2.
    EXPECT_FLOAT_EQ(std::clamp(GetTimeManager().GetDeltaTime(), 0.005f, 0.2f), vectors[deltaTime].x);
}

TEST_F(PlayerStartupTest, AGPUThatFailsTheCheckStopsTheGraphicsStartAndTheErrorShaderIsAskedFor)
{
    // A fake device that reports itself as OpenGL ES, so that the check for that interface applies
    // to it.
    struct ES3Device : FakeGfxDevice
    {
        ES3Device() { SetRenderer(kGfxRendererOpenGLES3x); }
    } device;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global to the process. They are changed for this start only and
    // restored right after it, before the expectations.
    const GraphicsCapsGLES saved = caps.gles;
    caps.rendererString = "Fake";
    // Level 2 with version 0.0 lies below the OpenGL ES 3 that the start demands; the name set
    // above must turn up in the message.
    caps.gles.glesLevel = 2;
    caps.gles.glMajorVersion = 0;
    caps.gles.glMinorVersion = 0;
    ASSERT_TRUE(StartWithoutGraphics(BuildData(false)));
    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    caps.gles = saved;
    EXPECT_NE(log.GetConsoleText().find("PlayerInitEngineGraphics: GPU not supported; Your GPU (Fake) or driver "
                                        "doesn't support OpenGL ES 3\n"),
              std::string::npos)
        << log.GetConsoleText();
    // Graphics start asked for the error shader before the check.
    ASSERT_NE(nullptr, Shader::GetLoadedErrorShader());
    EXPECT_STREQ("Hidden/InternalErrorShader", Shader::GetLoadedErrorShader()->GetName());
    EXPECT_EQ(GetResourceManagerPtr(), nullptr) << "the remaining managers are not loaded";
}

TEST_F(PlayerStartupTest, ASecondRuntimeSetUpDoesNothing)
{
    // The fixture already uses this file system. If the second set-up replaced it, the pointer
    // would change and the current state would be lost.
    FileSystem* files = GetFileSystem();
    InitializeRuntime();
    EXPECT_EQ(GetFileSystem(), files);
}
} // namespace

namespace
{
// Counts calls, not just whether there was one, so that a callback run twice in a single reset
// would be noticed.
int s_SceneChangeCleanups = 0;
void CountSceneChangeCleanup()
{
    ++s_SceneChangeCleanups;
}

TEST_F(PlayerStartupTest, TheResetAfterASceneChangeRunsItsCallbacksAndReappliesTheQualityLevel)
{
    ASSERT_TRUE(StartWithoutGraphics(BuildData(false)));
    QualitySettings& quality = GetQualitySettings();
    // Changes the stored level only. The applied value follows when the level is applied again,
    // which is what the reset has to do.
    quality.EditLevels()[static_cast<size_t>(quality.GetCurrentIndex())].lodBias = 1.25f;
    s_SceneChangeCleanups = 0;
    // Registered around the one call under test, so the count cannot include resets from the start
    // or the shutdown.
    GlobalCallbacks::Get().sceneChangeCleanup.Register(&CountSceneChangeCleanup);
    ResetAfterSceneChange();
    GlobalCallbacks::Get().sceneChangeCleanup.Unregister(&CountSceneChangeCleanup);
    EXPECT_EQ(s_SceneChangeCleanups, 1);
    EXPECT_FLOAT_EQ(quality.GetAppliedLODBias(), 1.25f);
}
} // namespace
