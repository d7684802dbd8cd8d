// Camera stacks: how render lists split into stacks, the target type of a
// stack, its intermediate and built-in temporary textures from the pool, the
// one-camera stack of a render from script and the default colour formats.

#include <vector>

#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds two helpers to the device fixture. Stacks() splits the on-screen cameras into stacks as
// they stand at the moment of the call, and TargetTypeOf() begins a rendering state on one of
// those stacks to read the target it picks. Tests therefore set up their cameras first and call
// the helpers afterwards, again after each change.
class CameraStackTest : public CameraDeviceFixture
{
protected:
    // The stacks of the on-screen list.
    dynamic_array<CameraStack> Stacks()
    {
        dynamic_array<CameraStack> stacks(kMemTest);
        BuildCameraStacks(Manager().GetOnscreenCameras(), stacks);
        return stacks;
    }

    // A fresh state for every call keeps the answer independent of stacks looked at before.
    CameraTargetType TargetTypeOf(const CameraStack& stack)
    {
        CameraStackRenderingState state;
        state.Begin(stack, true);
        return state.GetTargetType();
    }
};

// The three cameras have depth 0, so they stay in creation order and only the middle one's
// settings vary. Forcing it makes the whole stack intermediate, though the first camera asked for
// nothing.
TEST_F(CameraStackTest, NeighboursWithOneTargetShareAStackWhoseNeedsDecideTheTarget)
{
    const struct
    {
        const char* name;
        bool forceMiddle;
        bool halfMiddle;
        size_t stacks;
        CameraTargetType firstType;
    } cases[] = {
        {"a forced middle camera", true, false, 1, kCameraTargetIntermediate},
        {"nothing forced", false, false, 1, kCameraTargetBackBuffer},
        // A, B, A': equal keys apart from each other make their own stacks.
        {"a different middle viewport", false, true, 3, kCameraTargetBackBuffer},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& first = MakeCamera(0.0f);
        Camera& middle = MakeCamera(0.0f);
        Camera& last = MakeCamera(0.0f);
        middle.SetForceIntoRenderTexture(c.forceMiddle);
        // Half the width breaks the run: the first and last cameras still match each other but are
        // no longer neighbours, which gives three stacks.
        if (c.halfMiddle)
            middle.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
        const dynamic_array<CameraStack> stacks = Stacks();
        ASSERT_EQ(c.stacks, stacks.size());
        EXPECT_EQ(c.firstType, TargetTypeOf(stacks[0]));
        EXPECT_EQ(first.GetInstanceID(), stacks[0].cameraIDs.front());
        EXPECT_EQ(last.GetInstanceID(), stacks.back().cameraIDs.back());
        // Disabled cameras leave the on-screen list. Otherwise the second case would see six
        // cameras, and the front of its first stack would be a camera of the first case.
        for (Camera* camera : {&first, &middle, &last})
            camera->SetEnabled(false);
    }
}

TEST_F(CameraStackTest, ALowRangeTargetUnderHDRRendersThroughTheIntermediate)
{
    SetTierHDR(true);
    Camera& camera = MakeCamera(0.0f);
    // Tier HDR stays on, so the camera's own setting and the format decide. Only format 0 with HDR
    // on takes the intermediate; the same format with HDR off, or formats 1, 2 and 9 with HDR on,
    // are drawn into directly.
    const struct
    {
        int colorFormat;
        bool hdr;
        CameraTargetType type;
    } cases[] = {
        {0, true, kCameraTargetIntermediate},
        {2, true, kCameraTargetOwn},
        {9, true, kCameraTargetOwn},
        // A depth target is drawn into directly.
        {1, true, kCameraTargetOwn},
        {0, false, kCameraTargetOwn},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colorFormat);
        RenderTexture& target = MakeRenderTexture(64, 64);
        target.SetColorFormat(c.colorFormat);
        camera.SetHDR(c.hdr);
        camera.SetTargetTexture({target.GetInstanceID()});
        dynamic_array<CameraStack> stacks(kMemTest);
        // A camera with a target texture is in the off-screen list. One camera is reused for all
        // cases, so there is one stack each time.
        BuildCameraStacks(Manager().GetOffscreenCameras(), stacks);
        ASSERT_EQ(1u, stacks.size());
        EXPECT_EQ(c.hdr, stacks[0].flags.hdr);
        EXPECT_EQ(c.type, TargetTypeOf(stacks[0]));
    }
}

TEST_F(CameraStackTest, ADeferredStackNeverKeepsMSAA)
{
    ScopedDeferredLoops loops;
    Camera& forward = MakeCamera(0.0f);
    forward.SetRenderingPath(1);
    EXPECT_TRUE(Stacks()[0].flags.msaa) << "quality anti-aliasing 4";
    // Depth 1 sorts it after the forward camera, and both share the target and viewport, so they
    // form one stack. The single deferred camera is enough to take MSAA from it.
    Camera& deferred = MakeCamera(1.0f);
    deferred.SetRenderingPath(3);
    const dynamic_array<CameraStack> stacks = Stacks();
    ASSERT_EQ(1u, stacks.size());
    EXPECT_TRUE(stacks[0].flags.deferred);
    EXPECT_FALSE(stacks[0].flags.msaa);
    EXPECT_EQ(kCameraTargetIntermediate, TargetTypeOf(stacks[0]));

    CameraStackRenderingState state;
    // A one-camera stack looks at that camera alone, so the forward camera has MSAA again although
    // the shared stack above lost it. The second begin on the same state replaces the flags of the
    // first.
    state.BeginOneCamera(forward);
    EXPECT_TRUE(state.GetFlags().msaa);
    state.BeginOneCamera(deferred);
    EXPECT_FALSE(state.GetFlags().msaa);
}

TEST_F(CameraStackTest, BuiltinTemporariesAreTakenOnceAndGivenBackWithTheIntermediate)
{
    Camera& camera = MakeCamera(0.0f);
    camera.SetForceIntoRenderTexture(true);
    RenderBufferManager& pool = *GetRenderBufferManager();
    {
        // While the scope lives, the manager reports this camera and this state as current. Its
        // end clears the current stack and returns the textures, which is why the pool is checked
        // after the inner block.
        OneCameraStackScope scope(camera);
        CameraStackRenderingState& state = scope.GetState();
        EXPECT_EQ(&camera, Manager().GetCurrentCamera());
        EXPECT_EQ(&state, Manager().GetCurrentStack());
        RenderTexture* intermediate = camera.GetCurrentTargetTexture();
        ASSERT_NE(nullptr, intermediate);
        EXPECT_EQ(1000, intermediate->GetDataWidth()) << "the camera's pixel size";
        EXPECT_EQ(500, intermediate->GetDataHeight());
        EXPECT_EQ(4, intermediate->GetDescriptor().antiAliasing);
        EXPECT_EQ(intermediate, state.GetTargetTexture()) << "made once";
        EXPECT_EQ(nullptr, state.GetRenderTarget(true)) << "the last camera's final target is the back buffer";
        EXPECT_EQ(intermediate, state.GetRenderTarget(false));

        // The first argument is the key: asking for type 3 again with 128x32 returns the 64x64
        // texture already held.
        RenderTexture* third = state.GetBuiltinTemporary(3, 64, 64, 0, 7, 0, 0, 1);
        ASSERT_NE(nullptr, third);
        EXPECT_EQ(third, state.GetBuiltinTemporary(3, 128, 32, 2, 2, 0, 0, 1)) << "later arguments are ignored";
        EXPECT_EQ(64, third->GetDataWidth());
        // This type looks up whichever texture is active instead of taking one from the pool, so
        // the 8x8 size has no effect and no active texture means null.
        RenderTexture::SetActive(&Target());
        EXPECT_EQ(&Target(), state.GetBuiltinTemporary(kBuiltinTemporaryActiveTarget, 8, 8, 0, 7, 0, 0, 1));
        RenderTexture::SetActive(nullptr);
        EXPECT_EQ(nullptr, state.GetBuiltinTemporary(kBuiltinTemporaryActiveTarget, 8, 8, 0, 7, 0, 0, 1));
        // The two are the intermediate and type 3; the repeated request and the active-target
        // requests add nothing.
        EXPECT_EQ(2u, pool.GetInUseCount());
    }
    // Both textures go back to the pool's free list, ready for reuse, and are not destroyed.
    EXPECT_EQ(0u, pool.GetInUseCount());
    EXPECT_EQ(2u, pool.GetFreeCount());
    EXPECT_EQ(nullptr, Manager().GetCurrentStack());
}

TEST_F(CameraStackTest, AFailedBuiltinTemporaryWarnsAndIsAskedForAgain)
{
    CameraStackRenderingState state;
    Manager().SetCurrentCamera(nullptr);
    LogCapture log("builtin");
    // A side taken from the current camera, of which there is none.
    EXPECT_EQ(nullptr, state.GetBuiltinTemporary(5, 0, 16, 2, 7, 0, 0, 1));
    ASSERT_EQ(1u, log.GetEntries().size());
    // "0x16" is width 0 by height 16, the arguments as passed, and not a hexadecimal number.
    EXPECT_EQ("Failed to create temporary builtin render texture (type 5 size 0x16 color format 7 depth format 2)",
              log.GetEntries()[0].message);
    Camera& camera = MakeCamera(0.0f);
    Manager().SetCurrentCamera(&camera);
    // The same arguments succeed once a camera is current, so a failure must not be remembered for
    // the type. Width 0 now resolves to the camera's 1000 pixels.
    RenderTexture* texture = state.GetBuiltinTemporary(5, 0, 16, 2, 7, 0, 0, 1);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1000, texture->GetDataWidth());
    state.ReleaseTextures();
}

TEST_F(CameraStackTest, TheCameraColorFormatFollowsTheTiersHDRModeAndTheDevice)
{
    // With HDR wanted and a tier that has it, mode 1 gives format 2 and mode 2 gives 22. If either
    // is missing, the flags decide: 0 gives 8, and 1 gives the default format.
    const struct
    {
        const char* name;
        bool tierHDR;
        int hdrMode;
        bool wanted;
        uint32_t flags;
        int format;
    } cases[] = {
        {"HDR mode 1", true, 1, true, 1, 2},
        {"HDR mode 2", true, 2, true, 1, 22},
        {"HDR not wanted", true, 2, false, 0, 8},
        {"no HDR tier", false, 1, true, 0, 8},
        {"the default asked for", false, 0, false, 1, kRTFormatDefault},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetTierHDR(c.tierHDR, c.hdrMode);
        EXPECT_EQ(c.format, GetCameraColorFormat(c.wanted, false, c.flags));
    }
    SetTierHDR(true, 2);
    // Mode 2 would pick 22, as in the second case; with that format unsupported the result is 2,
    // the one mode 1 uses.
    Caps().supportsRenderTextureFormat[22] = false;
    EXPECT_EQ(2, GetCameraColorFormat(true, false, 0)) << "falls back to format 2";
}

TEST_F(CameraStackTest, TheRenderWalkRendersEachStackAndGivesItsTexturesBack)
{
    Camera& forced = MakeCamera(0.0f);
    forced.SetForceIntoRenderTexture(true);
    MakeCamera(1.0f).SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    // The target texture moves this camera to the off-screen list, so the two render calls below
    // each have one camera to draw.
    forced.SetTargetTexture({TargetID()});
    Manager().RenderOffscreenCameras();
    Manager().RenderCameras(0);
    EXPECT_EQ(nullptr, Manager().GetCurrentStack());
    EXPECT_EQ(0u, GetRenderBufferManager()->GetInUseCount());
    // Cleared while the texture still exists, because destroying a texture that an enabled camera
    // targets logs a warning.
    forced.SetTargetTexture({});
}
}  // namespace
