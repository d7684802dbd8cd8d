// The photo mode in a played scene: the two-finger tracker's slots under the
// input script's touches, the pinch and view conversions, and the photo
// camera's pan, glide, cage with its elastic band, zoom limits, zoom sound
// and return glide on the main camera of the rig.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/PhotoModeCamera.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/TwoFingerTracker.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Classes/InputScript.h"

namespace photo_test
{
namespace
{
using FenraEngine::Vector2;
using Game::PhotoModeCamera;
using Game::TrackedTouch;
using Game::TwoFingerTracker;

// The camera rig with a photo camera, switched off, on the main camera's object; a page manager.
class PhotoModePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("defaultFadeDuration": 0.25)")});
        camera_test::RigOptions options;
        options.cameraComponents = {
            R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "PhotoModeCamera"}})"};
        camera_test::AddCameraRig(scene, options);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Photo = FenraEngine::GameObject::Find(orrery::String::New("Main Camera"))->GetComponent<PhotoModeCamera>();
        ASSERT_NE(m_Photo, nullptr);
        Game::GameController::GetStatics().state = Game::GameController::kPaused;
    }
    // The tracker's slots and the camera's instance are class statics: each test starts them afresh.
    void TearDown() override
    {
        Game::GameController::GetStatics().state = 0;
        TwoFingerTracker::GetStatics() = {};
        PhotoModeCamera::GetStatics() = {};
    }

    // The test's whole input script, its frames counted from now; run in steps with Frames.
    void Script(const std::vector<std::pair<int, std::string>>& lines)
    {
        std::string text;
        for (const auto& [frame, line] : lines)
            text += std::to_string(m_Game.FrameCount() + frame) + " " + line + "\n";
        std::string error;
        m_Script = InputScript{};
        ASSERT_TRUE(m_Script.Parse(text, error)) << error;
    }
    void Frames(int count) { m_Game.RunFrames(count, m_Script); }
    float CameraX() { return m_Photo->get_transform()->get_localPosition().x; }
    float Fov() { return m_Photo->targetCamera->get_fieldOfView(); }

    GameTestScene m_Game;
    InputScript m_Script;
    PhotoModeCamera* m_Photo = nullptr;
};

TEST_F(PhotoModePlayerTest, TheTrackerKeepsEachFingersSlotAndTheRemainingFingerFirst)
{
    Script({{1, "touch began 0 100 100"},
            {2, "touch moved 0 110 100"},   {2, "touch began 1 300 100"},
            {3, "touch ended 0 110 100"},   {3, "touch moved 1 320 100"},
            {4, "touch ended 1 320 100"},
            {5, "touch began 2 10 10"},     {5, "touch began 3 20 10"},   {5, "touch began 4 30 10"}});
    const auto x = [](TrackedTouch* touch) { return touch->touch.get_position().x; };
    Frames(1);
    orrery::ArrayOf<TrackedTouch*>* touches = TwoFingerTracker::Update();
    EXPECT_TRUE((*touches)[0]->active);
    EXPECT_FALSE((*touches)[1]->active) << "one finger: the second slot is free";

    Frames(1);
    touches = TwoFingerTracker::Update();
    ASSERT_TRUE((*touches)[1]->active);
    EXPECT_EQ(x((*touches)[0]), 110.0f * x((*touches)[1]) / 300.0f) << "each finger kept its slot";
    EXPECT_EQ((*touches)[0]->previousPosition.x, (*touches)[0]->startPosition.x);
    const Vector2 secondStart = (*touches)[1]->startPosition;

    // The first lifts: the second moves to slot 0 with its own start in the same call.
    Frames(1);
    touches = TwoFingerTracker::Update();
    ASSERT_TRUE((*touches)[0]->active);
    EXPECT_EQ((*touches)[0]->startPosition.x, secondStart.x);
    EXPECT_GT(x((*touches)[0]), secondStart.x);
    EXPECT_FALSE((*touches)[1]->active) << "refilled only by a new finger";

    // Three fingers on an empty tracker: slot 0 takes the last in the list, slot 1 the last of the others.
    Frames(1);
    TwoFingerTracker::Update();
    Frames(1);
    touches = TwoFingerTracker::Update();
    EXPECT_EQ(x((*touches)[0]), 3.0f * x((*touches)[1]) / 2.0f);
}

TEST_F(PhotoModePlayerTest, PinchAndViewConversionsFollowTheirGeometry)
{
    EXPECT_NEAR(TwoFingerTracker::AngleFromSize(10.0f, 20.0f), 90.0f, 1e-3f);
    // Fingers spread to twice their distance around a midpoint moved right by 50: scale 2, offset -25.
    const Game::PinchResult spread = TwoFingerTracker::ComputePinch({-100, 0}, {100, 0}, {-150, 0}, {250, 0}, {0.5f, 4.0f});
    EXPECT_FLOAT_EQ(spread.scale, 2.0f);
    EXPECT_FLOAT_EQ(spread.offset.x, -25.0f);
    const Game::PinchResult clamped = TwoFingerTracker::ComputePinch({-100, 0}, {100, 0}, {-400, 0}, {400, 0}, {0.5f, 1.5f});
    EXPECT_FLOAT_EQ(clamped.scale, 1.5f) << "the scale range stops it";
    const Vector2 view = TwoFingerTracker::ScreenToFieldOfView(m_Photo->targetCamera, 10.0f);
    const float halfAngle = m_Photo->targetCamera->get_fieldOfView() / 2.0f * FenraEngine::Mathf::Deg2Rad;
    EXPECT_NEAR(view.y, 2.0f * 10.0f * std::tan(halfAngle), 1e-3f);
    EXPECT_NEAR(view.x, view.y * FenraEngine::Screen::get_width() / FenraEngine::Screen::get_height(), 1e-3f);
    EXPECT_FLOAT_EQ(PhotoModeCamera::SoftLimit(2.0f, 2.0f), 1.0f) << "half the band at its end";
}

TEST_F(PhotoModePlayerTest, APanGlidesOnAFastReleaseAndStopsDeadOnASlowOne)
{
    m_Photo->set_enabled(true);
    m_Game.RunFrames(1);
    ASSERT_TRUE(m_Photo->initialised);
    EXPECT_FALSE(m_Photo->cameraController->get_enabled()) << "the game camera hands over";
    const float startX = CameraX();
    // A fast drag to the left moves the camera right; released, it glides on. Then a drag of one point
    // over a second is below the glide speed: it stops where released.
    Script({{1, "touch began 0 400 200"}, {2, "touch moved 0 380 200"}, {3, "touch moved 0 360 200"},
            {4, "touch ended 0 360 200"},
            {20, "touch began 0 400 200"}, {50, "touch moved 0 399 200"}, {80, "touch ended 0 399 200"}});
    Frames(4);
    const float released = CameraX();
    EXPECT_GT(released, startX);
    Frames(10);
    EXPECT_GT(CameraX(), released) << "it glides";
    Frames(70);
    EXPECT_EQ(m_Photo->velocity.x, 0.0f);
    EXPECT_EQ(m_Photo->velocity.y, 0.0f);
}

TEST_F(PhotoModePlayerTest, APanAgainstTheWallShowsHalfTheBandAndSpringsBackInside)
{
    m_Photo->horizontalCage = {-6.0f, 6.0f};
    m_Photo->set_enabled(true);
    m_Game.RunFrames(1);
    const float startX = CameraX();
    // Dragged far to the left (the camera right) and held: the pan is clamped to the hard wall.
    Script({{1, "touch began 0 600 200"}, {2, "touch moved 0 0 200"}, {10, "touch ended 0 0 200"}});
    Frames(3);
    const float viewHeight = TwoFingerTracker::ScreenToFieldOfView(m_Photo->targetCamera, 10.0f).y;
    const float band = m_Photo->springMargin.x * viewHeight;
    EXPECT_NEAR(CameraX() - startX, m_Photo->springTarget.x + band / 2.0f, 1e-3f) << "half the band past the inner cage";
    Frames(130);
    EXPECT_NEAR(CameraX() - startX, m_Photo->springTarget.x, 0.01f) << "sprung back to the inner cage";
}

TEST_F(PhotoModePlayerTest, APinchZoomsElasticallyNearTheWidestViewAndSpringsBackOnRelease)
{
    m_Photo->set_enabled(true);
    m_Game.RunFrames(1);
    const float before = Fov();
    // Two fingers pinched together: the view widens, never past the widest field of view; then held still.
    Script({{1, "touch began 0 200 200"}, {1, "touch began 1 600 200"}, {2, "touch moved 0 220 200"},
            {2, "touch moved 1 580 200"}, {3, "touch moved 0 390 200"}, {3, "touch moved 1 410 200"},
            {8, "touch ended 0 390 200"}, {8, "touch ended 1 410 200"}});
    Frames(3);
    EXPECT_GT(Fov(), before);
    EXPECT_LE(Fov(), m_Photo->maxFieldOfView + 1e-3f);
    EXPECT_GT(Fov(), m_Photo->maxFieldOfView * m_Photo->softZoomOutFactor) << "into the elastic band";
    EXPECT_TRUE(m_Photo->zoomSoundPlaying) << "the zoom sound follows the pinch";
    // Held still: the sound plays three more frames, then stops.
    Frames(3);
    EXPECT_TRUE(m_Photo->zoomSoundPlaying);
    Frames(1);
    EXPECT_FALSE(m_Photo->zoomSoundPlaying);
    Frames(150);
    EXPECT_NEAR(Fov(), m_Photo->maxFieldOfView * m_Photo->softZoomOutFactor, 0.05f) << "sprung back";
}

TEST_F(PhotoModePlayerTest, EndingPhotoModeGlidesBackToThePausedFramingAndHandsTheCameraBack)
{
    m_Photo->set_enabled(true);
    m_Game.RunFrames(1);
    Script({{1, "touch began 0 400 200"}, {2, "touch moved 0 300 200"}, {3, "touch ended 0 300 200"}});
    Frames(3);
    const FenraEngine::Vector3 start = m_Photo->startLocalPosition;
    Game::CameraController* controller = m_Photo->cameraController;
    m_Photo->set_enabled(false);
    EXPECT_FALSE(m_Photo->initialised);
    EXPECT_NEAR(m_Photo->startLocalPosition.x, start.x + controller->pauseOffset.x, 1e-4f);
    EXPECT_FLOAT_EQ(m_Photo->startFieldOfView, controller->GetPauseFov()) << "the paused framing";
    m_Game.RunFrames(30);
    EXPECT_TRUE(controller->get_enabled()) << "handed back after the return glide";
}

// Switched on and off again before its first frame, photo mode never took the camera: the camera stays where
// it is, with no glide towards a start it never recorded.
TEST_F(PhotoModePlayerTest, EndingPhotoModeBeforeItsFirstFrameLeavesTheCameraWhereItIs)
{
    const FenraEngine::Vector3 before = m_Photo->get_transform()->get_localPosition();
    m_Photo->set_enabled(true);
    m_Photo->set_enabled(false);
    m_Game.RunFrames(30);
    const FenraEngine::Vector3 after = m_Photo->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, before.z);
}
}
}
