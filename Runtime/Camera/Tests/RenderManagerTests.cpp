/*
 * Builds real cameras and checks how the render manager orders them, which one it holds as current
 * and what a render walk does with them. A probe component on a camera's game object is told of
 * the pre-cull during the walk; it counts the message and can switch other cameras off or on, or
 * its own, so the tests see which cameras were reached and how a change in mid-walk is handled.
 * The probe's class has to be registered, given its type index and tied to its handler before a
 * walk can reach it, which the fixture does ahead of each test body. One test goes through the
 * player loop instead and reads the order of the phases from the call log of a fake device.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
// On "OnPreCull" of its game object's camera: disables one camera and enables another.
class PreCullSwitch : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    // Empty together with its counterpart, so a probe enters no manager's list and is reached
    // through the message handler alone.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Both cameras are optional and belong to the test; null leaves that half of the switch out.
    Camera* disable = nullptr;
    Camera* enable = nullptr;
    int preCullCount = 0;
};

// Initialized at compile time, so the record is complete before any dynamic initialization runs,
// whatever the order of the translation units.
constinit ClassTypeRecord PreCullSwitch::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<PreCullSwitch>,
                                                           .className = "PreCullSwitch",
                                                           .persistentTypeID = 9301,
                                                           .size = sizeof(PreCullSwitch)};

// Registered for the probe's own class record, which is what makes the unchecked cast valid. The
// count goes up before anything is switched, so a probe that disables its own camera is counted as
// well.
void SwitchCameras(Object* receiver, int, MessageData&)
{
    auto* probe = static_cast<PreCullSwitch*>(receiver);
    ++probe->preCullCount;
    if (probe->disable != nullptr)
        probe->disable->SetEnabled(false);
    if (probe->enable != nullptr)
        probe->enable->SetEnabled(true);
}

class RenderManagerTest : public CameraFixture
{
protected:
    // Runs once, before the first fixture object is constructed, so the class is already
    // registered when the constructor assigns the type indices.
    static void SetUpTestSuite()
    {
        GetClassTypeRegistry().RegisterClass({&PreCullSwitch::s_ClassTypeRecord});
    }

    RenderManagerTest()
    {
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        // The handler is set after the type indices are assigned and before the support table is
        // built, so that the table takes it in.
        messages.SetMessageHandler(PreCullSwitch::s_ClassTypeRecord, kOnPreCullMessage, &SwitchCameras, nullptr);
        messages.BuildSupportTable();
    }

    // Starts with both cameras null, so a fresh probe only counts. Set its fields before the walk
    // that should do the switching.
    PreCullSwitch& AddSwitch(Camera& camera)
    {
        auto* probe = static_cast<PreCullSwitch*>(Object::ProduceObject(
            PreCullSwitch::s_ClassTypeRecord, &PreCullSwitch::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        camera.GetGameObjectPtr()->AddComponentInternal(*probe);
        return *probe;
    }
};

TEST_F(RenderManagerTest, CamerasRenderByDepthThenByOrderOfAddition)
{
    Camera& a = MakeCamera(1.0f);
    Camera& b = MakeCamera(0.0f);
    Camera& c = MakeCamera(0.0f);
    // The camera made first comes last because of its depth of 1; b and c share depth 0 and keep
    // the order in which they were made.
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&b, &c, &a}));

    // The depth setter re-adds the camera: after the cameras of equal depth.
    b.SetDepth(0.0f);
    // The value set was the one b already had, and still b moves behind c.
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&c, &b, &a}));
    a.SetDepth(-1.0f);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&a, &c, &b}));

    // Scripts see the on-screen cameras, then the off-screen ones; spare slots are null.
    Camera& target = MakeCamera(-5.0f);
    target.SetTargetTexture({TargetID()});
    Camera* all[5] = {};
    ASSERT_EQ(Manager().GetCameraCount(), 4);
    Manager().GetCamerasForScripts(all, 5);
    EXPECT_EQ(std::vector<Camera*>(all, all + 5), (std::vector<Camera*>{&a, &c, &b, &target, nullptr}));
}

TEST_F(RenderManagerTest, ATargetTextureMovesACameraOffScreenAndBack)
{
    Camera& onscreen = MakeCamera(0.0f);
    Camera& moving = MakeCamera(1.0f);
    moving.SetTargetTexture({TargetID()});
    EXPECT_EQ(Onscreen(), std::vector<Camera*>{&onscreen});
    EXPECT_EQ(Offscreen(), std::vector<Camera*>{&moving});
    // The implicit aspect follows the texture's 256 x 128.
    EXPECT_FLOAT_EQ(moving.GetAspect(), 2.0f);

    moving.SetTargetTexture({});
    // The camera returns to its place by depth: 1 sorts behind 0.
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&onscreen, &moving}));
    EXPECT_TRUE(Offscreen().empty());

    // A reference that resolves to nothing counts as no target.
    moving.SetTargetTexture({77});
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&onscreen, &moving}));
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera& first = MakeCamera(0.0f);
    Camera& second = MakeCamera(1.0f);
    // The second camera is made current by hand, so that disabling it takes the current camera
    // away and not just an entry of the list.
    Manager().SetCurrentCamera(&second);
    second.SetEnabled(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), &first);
    EXPECT_EQ(Onscreen(), std::vector<Camera*>{&first});

    first.SetEnabled(false);
    // With the last on-screen camera gone there is nothing to fall back to, and the current camera
    // becomes null.
    EXPECT_EQ(Manager().GetCurrentCamera(), nullptr);
    EXPECT_TRUE(Onscreen().empty());
}

TEST_F(RenderManagerTest, TheWalkRendersEachCameraAndLeavesTheLastOneCurrent)
{
    Camera& offscreen = MakeCamera(3.0f);
    offscreen.SetTargetTexture({TargetID()});
    Camera& first = MakeCamera(0.0f);
    Camera& last = MakeCamera(1.0f);
    PreCullSwitch& offscreenProbe = AddSwitch(offscreen);
    PreCullSwitch& firstProbe = AddSwitch(first);
    PreCullSwitch& lastProbe = AddSwitch(last);

    // The off-screen list has a walk of its own. Its camera has the highest depth of the three and
    // is still rendered first, because this call comes first.
    Manager().RenderOffscreenCameras();
    EXPECT_EQ(Manager().GetCurrentCamera(), &offscreen);
    EXPECT_FALSE(Manager().RenderCameras(0));
    // The camera of depth 1 ends the on-screen walk and stays current after it.
    EXPECT_EQ(Manager().GetCurrentCamera(), &last);
    EXPECT_EQ(offscreenProbe.preCullCount, 1);
    EXPECT_EQ(firstProbe.preCullCount, 1);
    EXPECT_EQ(lastProbe.preCullCount, 1);

    // Only display 0 is active.
    Manager().RenderCameras(1);
    // The count is still the 1 of the walk for display 0.
    EXPECT_EQ(firstProbe.preCullCount, 1);
}

TEST_F(RenderManagerTest, CamerasSwitchedDuringTheWalkChangeTheListsAfterIt)
{
    Camera& first = MakeCamera(0.0f);
    Camera& disabledLater = MakeCamera(1.0f);
    Camera& enabledLater = MakeCamera(2.0f);
    // Taken out before the walk starts, so the probe of the first camera puts it back while the
    // walk is running.
    enabledLater.SetEnabled(false);
    PreCullSwitch& firstProbe = AddSwitch(first);
    // Depth 0 puts this camera at the head of the walk, so both switches happen before the other
    // two cameras could have their turn.
    firstProbe.disable = &disabledLater;
    firstProbe.enable = &enabledLater;
    PreCullSwitch& disabledProbe = AddSwitch(disabledLater);
    PreCullSwitch& enabledProbe = AddSwitch(enabledLater);

    Manager().RenderCameras(0);
    // The disabled camera was skipped, the enabled one waits for the next frame.
    EXPECT_EQ(disabledProbe.preCullCount, 0);
    EXPECT_EQ(enabledProbe.preCullCount, 0);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&first, &enabledLater}));

    // Without this the first probe would go on switching in the second walk, which is meant to
    // show an undisturbed frame.
    firstProbe.disable = nullptr;
    firstProbe.enable = nullptr;
    Manager().RenderCameras(0);
    EXPECT_EQ(enabledProbe.preCullCount, 1);
}

TEST_F(RenderManagerTest, ACameraDisabledByItsOwnPreCullIsNotRenderedAndLeavesTheList)
{
    Camera& camera = MakeCamera(0.0f);
    PreCullSwitch& probe = AddSwitch(camera);
    probe.disable = &camera;
    // Starts without a current camera, so the null expected at the end is not a leftover of an
    // earlier choice.
    Manager().SetCurrentCamera(nullptr);
    Manager().RenderCameras(0);
    EXPECT_EQ(probe.preCullCount, 1);
    EXPECT_TRUE(Onscreen().empty());
    // Removed after the walk, outside it: no camera is left to be current.
    EXPECT_EQ(Manager().GetCurrentCamera(), nullptr);
}

// Points at the call log of the fake device while the render phase test runs, so overlay calls and
// device calls form one sequence. Null outside that test.
std::vector<std::string>* s_OverlayCalls = nullptr;
// The hook gets nothing but the display index, so the log has to be reached through the static
// pointer.
void RecordOverlays(int displayIndex)
{
    s_OverlayCalls->push_back("overlays " + std::to_string(displayIndex));
}

TEST_F(RenderManagerTest, TheRenderPhaseWalksTheCamerasThroughTheModulesHooksAndOpensTheFrameWithoutAny)
{
    FakeGfxDevice device;
    s_OverlayCalls = &device.calls;
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // The callbacks are global and outlive the test, so the previous hook is kept and put back at
    // the end.
    const PlayerLoopDisplayFunction savedOverlays = loop.displayOverlayCanvases;
    loop.displayOverlayCanvases = &RecordOverlays;

    RenderAllDisplays(false);
    // Without a camera the frame is still begun before the display is activated, and the overlays
    // are drawn before the buffers are dealt with.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"begin", "display 0", "overlays 0", "buffers"}));

    Camera& offscreen = MakeCamera(0.0f);
    offscreen.SetTargetTexture({TargetID()});
    // Both cameras have depth 0, so it is the split into two walks, not the depth, that decides
    // which one is current at the end.
    Camera& onscreen = MakeCamera(0.0f);
    PreCullSwitch& offscreenProbe = AddSwitch(offscreen);
    PreCullSwitch& onscreenProbe = AddSwitch(onscreen);
    RenderAllDisplays(false);
    EXPECT_EQ(offscreenProbe.preCullCount, 1);
    EXPECT_EQ(onscreenProbe.preCullCount, 1);
    EXPECT_EQ(Manager().GetCurrentCamera(), &onscreen) << "off-screen cameras first";

    // The log belongs to the local device. A hook or pointer left in place would lead later frames
    // to a destroyed vector.
    loop.displayOverlayCanvases = savedOverlays;
    s_OverlayCalls = nullptr;
}

TEST_F(RenderManagerTest, AScreenSizeChangeResetsImplicitAspectsOnly)
{
    Screen().width = 800;
    Screen().height = 800;
    Camera& implicit = MakeCamera(0.0f);
    Camera& fixed = MakeCamera(1.0f);
    // An aspect set by hand is no longer implicit, so the reset below passes over it.
    fixed.SetAspect(0.5f);
    EXPECT_FLOAT_EQ(implicit.GetAspect(), 1.0f);
    Screen().width = 1000;
    Screen().height = 500;
    Manager().ResetCameraAspects();
    // 1000 / 500 gives 2 after the reset; the earlier 800 / 800 gave 1.
    EXPECT_FLOAT_EQ(implicit.GetAspect(), 2.0f);
    EXPECT_FLOAT_EQ(fixed.GetAspect(), 0.5f);
}

TEST_F(RenderManagerTest, OnlyEnabledCamerasAskForMotionVectors)
{
    Camera& camera = MakeCamera(0.0f);
    EXPECT_FALSE(Manager().AnyCameraNeedsMotionVectors());
    camera.SetDepthTextureModeBits(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    EXPECT_TRUE(Manager().AnyCameraNeedsMotionVectors());
    // The mode bits are not touched here; being disabled is enough to take the camera out of the
    // question.
    camera.SetEnabled(false);
    EXPECT_FALSE(Manager().AnyCameraNeedsMotionVectors());

    // Registering starts both view-projections at the current one.
    camera.SetEnabled(true);
    // The projection stands on the left, so a point goes through the camera's view first.
    Matrix4x4f expected = camera.GetProjectionMatrix() * camera.GetWorldToCameraMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.GetPreviousViewProjection().m_Data[i], expected.m_Data[i]);
}
} // namespace
