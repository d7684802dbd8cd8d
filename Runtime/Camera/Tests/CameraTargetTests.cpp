// Camera properties and render targets on a fake device: depth re-sorting,
// target textures and buffers with their binding, what cameras do when a
// render texture is released or destroyed, the depth textures a camera
// asks for and its event callbacks.

#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using CameraTargetTest = CameraDeviceFixture;

// An enabled camera is re-sorted as soon as its depth changes. A disabled one only stores the new
// depth, which then decides its place when it is enabled.
TEST_F(CameraTargetTest, ADepthChangeReinsertsAnEnabledCameraAndADisabledOneOnlyOnceEnabled)
{
    Camera& a = MakeCamera(0.0f);
    Camera& b = MakeCamera(1.0f);
    b.SetDepth(-1.0f);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&b, &a}));

    a.SetEnabled(false);
    a.SetDepth(-2.0f);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&b}));
    // Depth -2 sorts before b's -1, so a comes back in front and not at its old place behind b.
    a.SetEnabled(true);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&a, &b}));
}

// Cameras of equal depth keep the order in which they were registered, so the order of the list
// reveals whether setting the same target again removed and re-added the camera.
TEST_F(CameraTargetTest, TheSameTargetTwiceKeepsTheRegistrationAndBindsTheTexturesSurfaces)
{
    Camera& first = MakeCamera(0.0f);
    Camera& second = MakeCamera(0.0f);
    first.SetTargetTexture({TargetID()});
    second.SetTargetTexture({TargetID()});
    EXPECT_EQ(Offscreen(), (std::vector<Camera*>{&first, &second}));
    // A second registration would put it after the camera of equal depth.
    first.SetTargetTexture({TargetID()});
    EXPECT_EQ(Offscreen(), (std::vector<Camera*>{&first, &second}));

    // Must hold first, since the surface comparisons below prove a binding only if the texture has
    // surfaces.
    ASSERT_TRUE(Target().IsCreated()) << "the target is created on the device";
    EXPECT_EQ(Target().GetColorSurface(), first.GetTargetColorBuffer(0));
    EXPECT_EQ(Target().GetDepthSurface(), first.GetTargetDepthBuffer());
    EXPECT_EQ(&Target(), first.GetCurrentTargetTexture());
    // The return value tells whether the back buffer was bound: false for a texture, true once the
    // target is cleared. The device's active targets are compared as well, to show that the
    // binding reached the device.
    EXPECT_FALSE(first.BindRenderTarget());
    EXPECT_EQ(Target().GetColorSurface(), device.activeTargets.color[0]);
    EXPECT_EQ(Target().GetDepthSurface(), device.activeTargets.depth);

    first.SetTargetTexture({});
    EXPECT_EQ(device.GetBackBufferColorSurface(), first.GetTargetColorBuffer(0));
    EXPECT_TRUE(first.BindRenderTarget());
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.activeTargets.color[0]);
}

TEST_F(CameraTargetTest, ReleasingATargetTextureResetsTheBuffersQuietlyAndDestroyingItWarnsOnce)
{
    Camera& enabled = MakeCamera(0.0f);
    Camera& disabled = MakeCamera(0.0f);
    enabled.SetTargetTexture({TargetID()});
    disabled.SetTargetTexture({TargetID()});
    // Disabled only after its target is set, so it still refers to the texture and shows that such
    // a camera is reset without a message.
    disabled.SetEnabled(false);
    LogCapture log("Camera");

    // Release frees the surfaces but leaves the texture object alive. The cameras therefore lose
    // their buffers and keep the reference by ID, whereas destruction below sets that ID to 0.
    Target().Release();
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_EQ(nullptr, enabled.GetTargetColorBuffer(0));
    EXPECT_EQ(nullptr, enabled.GetTargetDepthBuffer());
    EXPECT_EQ(nullptr, enabled.GetCurrentTargetTexture());
    EXPECT_EQ(TargetID(), enabled.GetTargetTextureReference().instanceID) << "the reference stays";

    // Goes through the empty reference so that the next call is a real change of target and not a
    // repeat of the same one.
    enabled.SetTargetTexture({});
    enabled.SetTargetTexture({TargetID()});
    DestroyFixtureTextures();
    ASSERT_EQ(1u, log.GetEntries().size()) << "only the enabled camera tells";
    EXPECT_EQ("Releasing render texture that is set as Camera.targetTexture!", log.GetEntries()[0].message);
    EXPECT_EQ(enabled.GetInstanceID(), log.GetEntries()[0].instanceID);
    EXPECT_EQ(0, enabled.GetTargetTextureReference().instanceID);
    EXPECT_EQ(0, disabled.GetTargetTextureReference().instanceID);
    // With its target gone the enabled camera moves back to the on-screen list, while the disabled
    // one stays out of it.
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&enabled}));
    EXPECT_TRUE(enabled.BindRenderTarget()) << "back to the back buffer";
}

TEST_F(CameraTargetTest, ReleasingATargetBufferLogsAndLeavesTheBackBuffer)
{
    Camera& camera = MakeCamera(0.0f);
    RenderTexture& owner = MakeRenderTexture(64, 64);
    ASSERT_TRUE(owner.Create());
    // Owners run parallel to the colour surfaces, one entry for the single buffer here.
    RenderTexture* owners[] = {&owner};
    RenderSurfaceHandle color = owner.GetColorSurface();
    camera.SetTargetBuffers(1, &color, owner.GetDepthSurface(), owners);
    EXPECT_FALSE(camera.BindRenderTarget());
    EXPECT_EQ(&owner, camera.GetCurrentTargetTexture()) << "the owner of the first buffer becomes the current target";
    // A current target that is not null can still use the camera's viewport, as long as it is the
    // camera's own; the next test shows the opposite with an intermediate.
    EXPECT_TRUE(camera.ViewportAppliesToCurrentTarget());

    LogCapture log("Camera");
    owner.Release();
    // One error per surface the camera used: its colour and its depth buffer.
    ASSERT_FALSE(log.GetEntries().empty());
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        EXPECT_EQ("Releasing render texture whose render buffer is set as Camera's target buffer with "
                  "Camera.SetTargetBuffers!",
                  entry.message);
        EXPECT_EQ(camera.GetInstanceID(), entry.instanceID);
    }
    // The camera falls back by itself: the buffers are dropped on release and the next bind goes
    // to the back buffer, with no further call to SetTargetBuffers.
    EXPECT_EQ(nullptr, camera.GetTargetColorBuffer(0));
    EXPECT_EQ(nullptr, camera.GetCurrentTargetTexture());
    EXPECT_TRUE(camera.BindRenderTarget());
}

TEST_F(CameraTargetTest, TheBackBufferViewportIsTheCurrentCamerasOnlyWhileItRendersIntoItsOwnTarget)
{
    Camera& camera = MakeCamera(0.0f);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    // Has to come before the activation, because the back buffer's viewport is taken from the
    // current camera at that point. On the 1000x500 screen, x and width are 0.5 * 1000 = 500 and
    // height is 1 * 500 = 500.
    Manager().SetCurrentCamera(&camera);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ((RectInt{500, 0, 500, 500}), device.viewport);

    // Filling an intermediate texture, the camera's rectangle is not the back buffer's.
    camera.SetCurrentTargetTexture(&MakeRenderTexture(32, 32));
    EXPECT_FALSE(camera.ViewportAppliesToCurrentTarget());
    // Activates the back buffer again under the changed camera state; the viewport is now the full
    // 1000x500 instead of the right half.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ((RectInt{0, 0, 1000, 500}), device.viewport);
    // Keeps the camera from holding a pointer to the intermediate beyond this test.
    camera.SetCurrentTargetTexture(nullptr);
}

TEST_F(CameraTargetTest, DepthTexturesFollowTheModeAndTheRenderingPath)
{
    ScopedDeferredLoops loops;
    Camera& camera = MakeCamera(0.0f);
    CullResults results;
    const int softParticles = ShaderKeywordRegistry::Register("SOFTPARTICLES_ON");
    // Switched on once before the loop, so the first case shows that preparing the depth textures
    // turns it off, and the later ones that none of them turns it on again.
    gGlobalPassApplyContext->keywords.Enable(softParticles);
    const struct
    {
        const char* name;
        int32_t path;
        uint32_t mode;
        bool sampleableDepth;
        // The mode bits actually rendered, which can differ from those asked for. On path 3, mode
        // 0 still renders depth if the depth buffer can't be sampled, and renders nothing if it
        // can.
        uint32_t rendered;
    } cases[] = {
        {"forward without a mode", 1, 0, false, 0},
        {"forward depth", 1, kDepthTextureModeDepth, false, kDepthTextureModeDepth},
        {"forward depth-normals", 1, kDepthTextureModeDepthNormals, false, kDepthTextureModeDepthNormals},
        {"deferred never depth-normals", 3, kDepthTextureModeDepthNormals, true, 0},
        {"deferred depth without a sampleable depth buffer", 3, 0, false, kDepthTextureModeDepth},
        {"deferred depth from the depth buffer", 3, kDepthTextureModeDepth, true, 0},
        {"motion vectors alone", 1, kDepthTextureModeMotionVectors, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera.SetRenderingPath(c.path);
        camera.SetDepthTextureModeBits(c.mode);
        Caps().hasSampleableDepthBuffer = c.sampleableDepth;
        EXPECT_EQ(c.rendered, camera.PrepareDepthTextures(results, 0));
        EXPECT_FALSE(gGlobalPassApplyContext->keywords.IsEnabled(softParticles)) << "no soft particles in quality";
    }
    // The camera goes back to path 1 with the depth mode, a combination that rendered depth in the
    // second case, so the missing capability alone explains the 0.
    Caps().hasDepthTextures = false;
    camera.SetDepthTextureModeBits(kDepthTextureModeDepth);
    camera.SetRenderingPath(1);
    EXPECT_EQ(0u, camera.PrepareDepthTextures(results, 0)) << "without depth render textures";
}

// A destroyed camera lets go of its command buffers and of its target texture as the active target.
TEST_F(CameraTargetTest, ADestroyedCameraReleasesItsCommandBuffersAndUnbindsItsTarget)
{
    Camera& camera = MakeCamera(0.0f);
    camera.SetTargetTexture({TargetID()});
    // The test owns the first reference and adding the buffer to the camera takes a second, hence
    // 2.
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Held");
    camera.GetRenderEvents().AddCommandBuffer(kCameraEventAfterEverything, *buffer, -1);
    ASSERT_EQ(buffer->GetRefCount(), 2);
    // Made active and asserted beforehand, so that the null after destruction is a change caused
    // by the camera.
    RenderTexture::SetActive(&Target());
    ASSERT_EQ(RenderTexture::GetActive(0), &Target());
    // The camera goes with its game object, so the reference must not be used after this line.
    DestroyObjectImmediate(camera.GetGameObjectPtr(), false);
    // The remaining reference is the test's own. It keeps the buffer readable here and has to be
    // released at the end, or the buffer would leak.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    buffer->Release();
}

TEST_F(CameraTargetTest, EventCallbacksRunByKindInOrder)
{
    Camera& camera = MakeCamera(0.0f);
    std::vector<int> calls;
    auto record = [](Camera&, void* userData) { static_cast<std::vector<int>*>(userData)->push_back(1); };
    // Despite its name it appends a single 2, which tells its calls apart from those of the first
    // callback.
    auto recordTwice = [](Camera&, void* userData) { static_cast<std::vector<int>*>(userData)->push_back(2); };
    // The last value is the kind. Invoking kind 0 runs the first and third entries in the order
    // they were added, giving {1, 2}; had kind 1 run too, there would be a second 2.
    camera.AddEventCallback({record, &calls, 0});
    camera.AddEventCallback({recordTwice, &calls, 1});
    camera.AddEventCallback({recordTwice, &calls, 0});
    camera.InvokeEventCallbacks(0);
    EXPECT_EQ((std::vector<int>{1, 2}), calls);
    // No callback has kind 2, so the call does nothing and the list keeps its two entries.
    camera.InvokeEventCallbacks(2);
    EXPECT_EQ(2u, calls.size());
}
}  // namespace
