// The camera helpers in the played scene: the aspect watcher's refits, the
// position follower's axes, the interface element over a world object, the
// occlusion fader's height and ring test, the mirrored camera and the
// downsampled texture grab.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/CameraHelpers.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/UI/UIPages.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::CameraController;

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}
template<class T>
T* ComponentOf(const char* name)
{
    return orrery::NullCheck(Named(name))->GetComponent<T>();
}
// The extra text is pasted inside the transform's JSON right after the position, so it must bring
// its own leading comma. The driven child uses this to name its parent.
std::string At(float x, float y, float z, const std::string& more = "")
{
    return R"({"m_LocalPosition": )" + camera_test::Vector(x, y, z) + more + "}";
}
// Writes the script component by hand so that its enabled flag is explicit. Unlike the extra text
// of At, the fields here come without a leading comma; one is added when they are not empty.
std::string Enabled(const char* script, const std::string& fields, bool enabled = true)
{
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": )" + std::string(enabled ? "1" : "0") + R"(, "m_Script": ")" + script +
           "\"" + (fields.empty() ? "" : ", " + fields) + "}}";
}

class CameraHelpersPlayerTest : public testing::Test
{
protected:
    // All the tests share this one scene, so moving an object here can change the expected numbers
    // of several. Objects that others refer to are added first, because a reference needs an id.
    // If an ASSERT fails here, the test framework skips the test body.
    void SetUp() override
    {
        SceneDocument scene;
        // A virtual size of 1280 by 720 puts the interface centre at (640, 360), the amount the
        // interface test subtracts from a screen point.
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("virtualWidth": 1280, "virtualHeight": 720, "uiScale": 1)")});
        const auto target = scene.AddGameObject("Target", {}, At(5, 6, 7));
        scene.AddGameObject("Rider", {Enabled("PlayerController", "", false)}, At(-2, 1, 0));

        const std::string follows = R"("targetObject": )" + SceneDocument::Reference(target.gameObject);
        // Every axis is off but the offset is large, so any offset leaking onto an unchosen axis
        // would move this object away from (1, 1, 1).
        scene.AddGameObject("Still", {Enabled("PositionFollower", follows + R"(, "followX": 0, "followY": 0, "followZ": 0, "offset": )" +
                                                                      camera_test::Vector(9, 9, 9))},
                            At(1, 1, 1));
        // Only x is followed: 5 + 2 gives 7, while the offsets of 9 on y and z must have no
        // effect.
        scene.AddGameObject("Sideways",
                            {Enabled("PositionFollower", follows + R"(, "followY": 0, "followZ": 0, "offset": )" + camera_test::Vector(2, 9, 9))},
                            At(1, 1, 1));
        scene.AddGameObject("Along", {Enabled("PositionFollower", follows + R"(, "offset": )" + camera_test::Vector(0, 0, -1))}, At(1, 1, 1));
        // This follower is given no target object and takes the main camera's x and y, 3 and 4
        // from the rig below, keeping its own z of 1.
        scene.AddGameObject("OnCamera", {Enabled("PositionFollower", R"("followMainCamera": 1, "followZ": 0)")}, At(1, 1, 1));

        // Starting at (50, 50, 0) makes a move to the centre visible; an object already at the
        // origin would pass without being touched.
        scene.AddGameObject("Centred", {Enabled("WorldTargetUiFollower", "")}, At(50, 50, 0));
        scene.AddGameObject("ByName", {Enabled("WorldTargetUiFollower", R"("targetName": "Target", "roundToWholeUnits": 0)")});
        scene.AddGameObject("OnRider", {Enabled("WorldTargetUiFollower", R"("followPlayer": 1, "roundToWholeUnits": 0)")});
        // The follower refers to a widget on its own object, so the id is needed before the object
        // is added. The offset of 2 fits the widget only while it is the first component listed,
        // and nothing may be added to the scene between this line and that call.
        const int64_t hiddenWidget = scene.NextID() + 2;
        scene.AddGameObject("Hidden",
                            {SceneDocument::Script("FenraUI.dll:FenraUI.Widget", R"("color": {"r": 1, "g": 1, "b": 1, "a": 0})"),
                             Enabled("WorldTargetUiFollower", R"("followPlayer": 1, "visibilityRect": )" + SceneDocument::Reference(hiddenWidget))},
                            At(50, 50, 0));

        // The fader's parent 5 above its reference; a box over the ring around the driven child (at y 6).
        const auto reference = scene.AddGameObject("Reference", {}, At(0, 0, 0));
        // Five above the reference in a height range of 0 to 10 is a fraction of 0.5. The driven
        // child then gets scale 2 from the range 1 to 3 and local y 1 from the range 0 to 2, which
        // puts it at world y 6.
        const auto parent = scene.AddGameObject("Parent", {}, At(0, 5, 0));
        const auto driven = scene.AddGameObject("Driven", {}, At(0, 0, 0, R"(, "m_Father": )" + SceneDocument::Reference(parent.transform)));
        const auto gradient = scene.AddGameObject("Gradient", {SceneDocument::Script("VertexGradient")});
        // The box covers x from -3 to 3 and y from 3 to 9, so a ring of radius 1 around (0, 6)
        // lies wholly inside it. Changing the box, the parent's height or the position range can
        // break that.
        scene.AddGameObject("Occluder", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 6, "y": 6}}})"}, At(0, 6, 0));
        scene.AddGameObject(
            "Fader",
            {Enabled("OcclusionFader",
                     R"("heightRange": {"min": 0, "max": 10}, "scaleRange": {"min": )" + camera_test::Vector(1, 1, 1) + R"(, "max": )" +
                         camera_test::Vector(3, 3, 3) + R"(}, "positionRange": {"min": )" + camera_test::Vector(0, 0, 0) + R"(, "max": )" +
                         camera_test::Vector(0, 2, 0) + R"(}, "target": )" + SceneDocument::Reference(driven.transform) +
                         R"(, "reference": )" + SceneDocument::Reference(reference.transform) + R"(, "gradient": )" +
                         SceneDocument::Reference(gradient.components[0]) +
                         R"(, "fadeWithHeight": 1, "occlusionTest": 1, "sampleRadius": 1, "occluderLayers": {"m_Bits": 4294967295},)"
                         R"( "visibilityCurve": {"m_Curve": [{"time": 0, "value": 0.25, "inSlope": 0.75, "outSlope": 0.75},)"
                         R"( {"time": 1, "value": 1, "inSlope": 0.75, "outSlope": 0.75}]})")});

        scene.AddGameObject("Mirror", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})", SceneDocument::Script("MirroredCamera")},
                            At(0, 0, -10));
        scene.AddGameObject("Grab", {SceneDocument::Script("GlobalTextureGrab")});

        camera_test::RigOptions camera;
        // The camera follower's expected position, (3, 4, 1), comes from these two values.
        camera.x = 3.0f;
        camera.y = 4.0f;
        camera.fixedViewHeight = 0.0f;
        camera.controllerFields = R"("lockFieldOfView": 1)";
        camera.cameraComponents = {SceneDocument::Script("CameraAspectWatcher")};
        camera_test::AddCameraRig(scene, camera);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Camera = CameraController::get_Instance();
        ASSERT_NE(m_Camera, nullptr);
        // Two frames run before each test body, so the followers, the fader and the aspect watcher
        // have already acted when the first checks are made.
        m_Game.RunFrames(2);
    }

    GameTestScene m_Game;
    CameraController* m_Camera = nullptr;
};

TEST_F(CameraHelpersPlayerTest, TheAspectWatcherRefitsAtStartAndThenOnlyWhenItsCamerasAspectChanges)
{
    auto* watcher = ComponentOf<Game::CameraAspectWatcher>("Main Camera");
    FenraEngine::Camera* main = m_Camera->GetMainCamera();
    EXPECT_EQ(watcher->lastAspect, main->get_aspect()) << "the first frame refitted and took the aspect";
    EXPECT_NEAR(m_Camera->GetFieldOfView(), m_Camera->FitFieldOfView(m_Camera->menuFieldOfView), 1e-4f);

    // The new menu value serves as a probe: a refit would pick it up and move the field of view
    // away from 20, so an unchanged value shows that none took place.
    m_Camera->menuFieldOfView = 30.0f;
    m_Game.RunFrames(3);
    EXPECT_NEAR(m_Camera->GetFieldOfView(), 20.0f, 1e-3f) << "the same aspect: no refit";

    // Halving the viewport's width halves the camera's aspect, which is the change the watcher
    // looks for. Fitting to the narrower view widens the field of view beyond the 30 asked for.
    main->set_rect(FenraEngine::Rect(0.0f, 0.0f, 0.5f, 1.0f));
    m_Game.RunFrames(1);
    const float portrait = m_Camera->FitFieldOfView(30.0f);
    EXPECT_GT(portrait, 30.0f);
    EXPECT_NEAR(m_Camera->GetFieldOfView(), portrait, 1e-3f) << "the new aspect refits once";
    EXPECT_NEAR(m_Camera->fittedMenuFieldOfView, portrait, 1e-3f);
    // The same probe again after the refit: 40 would show up if the watcher kept refitting instead
    // of remembering the new aspect.
    m_Camera->menuFieldOfView = 40.0f;
    m_Game.RunFrames(2);
    EXPECT_NEAR(m_Camera->GetFieldOfView(), portrait, 1e-3f);
}

TEST_F(CameraHelpersPlayerTest, APositionFollowerCopiesOnlyItsChosenAxesPlusTheOffset)
{
    const struct
    {
        const char* name;
        Vector3 position;
    } cases[] = {{"Still", Vector3(1, 1, 1)}, {"Sideways", Vector3(7, 1, 1)}, {"Along", Vector3(5, 6, 6)}, {"OnCamera", Vector3(3, 4, 1)}};
    for (const auto& c : cases)
        EXPECT_EQ(Named(c.name)->get_transform()->get_position(), c.position) << c.name;
    // Moving the target shows that the followers keep tracking it after start: x becomes -5 + 2 =
    // -3 for the first, and z becomes 2 - 1 = 1 for the second, whose other axes have no offset.
    Named("Target")->get_transform()->set_position(Vector3(-5, 0, 2));
    m_Game.RunFrames(1);
    EXPECT_EQ(Named("Sideways")->get_transform()->get_position(), Vector3(-3, 1, 1));
    EXPECT_EQ(Named("Along")->get_transform()->get_position(), Vector3(-5, 0, 1));
}

TEST_F(CameraHelpersPlayerTest, AnInterfaceElementSitsOverItsWorldTargetInVirtualUnits)
{
    EXPECT_EQ(Named("Centred")->get_transform()->get_localPosition(), Vector3(0, 0, 0)) << "no target: the centre";
    EXPECT_EQ(Named("Hidden")->get_transform()->get_localPosition(), Vector3(50, 50, 0)) << "a hidden rect holds it";

    auto* byName = ComponentOf<Game::WorldTargetUiFollower>("ByName");
    ASSERT_EQ(byName->target, Named("Target")->get_transform()) << "found by name at start";
    const Vector3 screen = m_Camera->GetMainCamera()->WorldToScreenPoint(Vector3(5, 6, 7));
    // With a UI scale of 1, one pixel is one virtual unit here, so moving the origin from the
    // screen's corner to its centre is a plain subtraction. Depth is carried through unchanged.
    const Vector3 expected = screen - Vector3(640, 360, 0);
    const Vector3 shown = Named("ByName")->get_transform()->get_localPosition();
    EXPECT_NEAR(shown.x, expected.x, 1e-3f);
    EXPECT_NEAR(shown.y, expected.y, 1e-3f);
    EXPECT_NEAR(shown.z, expected.z, 1e-3f);
    EXPECT_EQ(ComponentOf<Game::WorldTargetUiFollower>("OnRider")->target, Game::PlayerController::get_Instance()->get_transform());

    // Whole units truncate toward zero: (10.7, -3.6, 5.2) becomes (10, -3, 5).
    byName->roundToWholeUnits = true;
    // Subtracting the unshifted position makes the sum before truncation exactly the chosen
    // numbers. They tell the methods apart: rounding would give 11 and -4, and flooring would give
    // -4 for y.
    byName->offset = Vector3(10.7f, -3.6f, 5.2f) - expected;
    const Vector3 whole = byName->GetUiPosition(byName->target);
    EXPECT_EQ(whole, Vector3(10, -3, 5));
    EXPECT_EQ(byName->GetUiPosition(nullptr), Vector3(0, 0, 0));
}

TEST_F(CameraHelpersPlayerTest, TheOcclusionFaderFollowsTheHeightAndFadesByTheHiddenShareOfItsRing)
{
    auto* fader = ComponentOf<Game::OcclusionFader>("Fader");
    auto* gradient = ComponentOf<Game::VertexGradient>("Gradient");
    FenraEngine::Transform* driven = Named("Driven")->get_transform();
    EXPECT_EQ(driven->get_localScale(), Vector3(2, 2, 2)) << "halfway up the height range";
    EXPECT_EQ(driven->get_localPosition(), Vector3(0, 1, 0));

    // Visibility eases toward its goal instead of jumping, so the test waits 60 frames for it to
    // settle before comparing with a tight tolerance.
    m_Game.RunFrames(60);
    EXPECT_EQ(fader->hitCount, 4) << "every ring point behind the box";
    EXPECT_NEAR(fader->visibility, 0.25f, 1e-3f) << "the curve at a visible share of 0";
    // The alpha is the product of two factors: 1 minus the height fraction, 0.5, and the ring's
    // visibility, 0.25, which makes 0.125.
    EXPECT_NEAR(gradient->alphaMultiplier, 0.5f * 0.25f, 1e-3f);

    GameObject* occluder = Named("Occluder");
    occluder->SetActive(false);
    m_Game.RunFrames(60);
    EXPECT_EQ(fader->hitCount, 0);
    EXPECT_NEAR(fader->visibility, 1.0f, 1e-3f) << "the curve at a visible share of 1";
    EXPECT_NEAR(gradient->alphaMultiplier, 0.5f, 1e-3f);

    // With no interval the hit count must change on the very next frame. Only the count is checked
    // in these steps, because the visibility would still be easing.
    fader->testInterval = 0.0f;
    occluder->SetActive(true);
    m_Game.RunFrames(15);
    EXPECT_EQ(fader->hitCount, 4);
    occluder->SetActive(false);
    m_Game.RunFrames(1);
    EXPECT_EQ(fader->hitCount, 0) << "an interval of 0 tests every frame";
    occluder->SetActive(true);
    m_Game.RunFrames(1);
    EXPECT_EQ(fader->hitCount, 4);

    fader->occlusionTest = false;
    // An arbitrary value the fader would not reach by itself. At height 8 the fraction is 0.8 and
    // the alpha 0.2; had this factor still been applied, it would be 0.14.
    fader->visibility = 0.7f;
    Named("Parent")->get_transform()->set_position(Vector3(0, 8, 0));
    m_Game.RunFrames(1);
    EXPECT_NEAR(gradient->alphaMultiplier, 0.2f, 1e-4f) << "1 - the height fraction alone";
    EXPECT_EQ(fader->visibility, 0.7f) << "untouched without the ring test";
}

TEST_F(CameraHelpersPlayerTest, TheMirroredCameraFlipsItsProjectionEveryFrameWithoutCompounding)
{
    FenraEngine::Camera* mirror = ComponentOf<FenraEngine::Camera>("Mirror");
    // The first matrix element scales x, so a negative value means the picture is mirrored left to
    // right.
    const float flipped = mirror->get_projectionMatrix().m[0];
    EXPECT_LT(flipped, 0.0f);
    // An odd number of frames matters: if each flip were applied on top of the last, three more
    // would turn the sign positive, whereas an even number would bring it back and hide the
    // mistake.
    m_Game.RunFrames(3);
    EXPECT_EQ(mirror->get_projectionMatrix().m[0], flipped);
    // Resetting brings back the camera's own projection, which must have the same size and the
    // opposite sign. The flip therefore changes only the direction of x, not the scale.
    mirror->ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(mirror->get_projectionMatrix().m[0], -flipped);
}

TEST_F(CameraHelpersPlayerTest, TheTextureGrabTakesAHalvedTemporaryCopyPerDownsampleStep)
{
    auto* grab = ComponentOf<Game::GlobalTextureGrab>("Grab");
    auto* source = orrery::New<FenraEngine::RenderTexture>();
    source->Construct(1920, 1080, 0);
    // Each downsample step halves both sides: 2 steps take 1920 by 1080 to 480 by 270, and 0 keeps
    // the full size. The cases run on the same component, so each grab also has to replace the
    // texture of the one before.
    const struct
    {
        int32_t downsample, width, height;
    } cases[] = {{1, 960, 540}, {0, 1920, 1080}, {2, 480, 270}};
    FenraEngine::RenderTexture* previous = nullptr;
    for (const auto& c : cases)
    {
        grab->downsample = c.downsample;
        grab->Grab(source);
        ASSERT_NE(grab->grabTexture, nullptr);
        EXPECT_EQ(grab->grabTexture->get_width(), c.width);
        EXPECT_EQ(grab->grabTexture->get_height(), c.height);
        EXPECT_NE(grab->grabTexture, previous);
        previous = grab->grabTexture;
    }
    // The last temporary copy is still held by the component, so the test returns it here. The
    // source was created by the test itself and is destroyed separately.
    FenraEngine::RenderTexture::ReleaseTemporary(grab->grabTexture);
    FenraEngine::Object::DestroyImmediate(source);
}
}
