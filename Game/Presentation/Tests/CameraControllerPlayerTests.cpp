// The camera controller in the played scene: field-of-view fitting, the
// chasm weights and slow motion over flagged terrain segments, the switch
// between menu framing and following, the view edges, the pause push and
// the shake; then the framing of the rider on the slope, in captured frames too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/PresentationTexts.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Classes/InputScript.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
using FenraEngine::Vector3;
using FenraEngine::Time;
using Game::CameraController;
using Game::GameController;
using Game::PlayerController;

// Must equal the position written into the scene for "Menu Target"; the framing, view edge and
// pause tests compute from these.
constexpr float kMenuTargetX = 3.0f, kMenuTargetY = 4.0f;

// Plays a small scene in which the test itself moves the rider and writes its state, so the
// camera's answers depend on nothing but those inputs. Tests begin in menu framing and call Follow
// when they need the camera on the rider.
class CameraControllerPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        const auto target = scene.AddGameObject("Menu Target", {}, R"({"m_LocalPosition": {"x": 3, "y": 4, "z": 0}})");
        // The rider's controller is off: the test writes its speed, height and state.
        const auto rider = scene.AddGameObject(
            "Rider", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "PlayerController"}})"});
        camera_test::RigOptions camera;
        camera.menuTarget = target.transform;
        // Index 0 is the disabled PlayerController, the rider's only listed component.
        camera.playerComponent = rider.components[0];
        camera.playerTransform = rider.transform;
        camera.fixedViewHeight = 0.0f;
        camera_test::AddCameraRig(scene, camera);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Camera = CameraController::get_Instance();
        ASSERT_NE(m_Camera, nullptr);
        m_Rider = m_Camera->player;
        ASSERT_NE(m_Rider, nullptr);
        // The game state is static and not part of the scene, so it is set by hand before the
        // first frame runs.
        GameController::GetStatics().state = GameController::kMenu;
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // Segments, game state and time scale are static and would carry over into the next test
        // if they were not put back here.
        Game::TerrainManager::set_segments(nullptr);
        GameController::GetStatics().state = 0;
        Time::set_timeScale(1.0f);
    }

    // Start and end are world x positions. The game's record keeps the end and the size instead,
    // which SetSegments converts.
    struct Segment
    {
        float start, end;
        bool chasm, slowMotion;
    };
    // Replaces the terrain's whole segment list, so a test can call it again for each case.
    // Segments are given from left to right.
    static void SetSegments(const std::vector<Segment>& segments)
    {
        auto* list = orrery::New<Game::TerrainSegmentList>();
        list->Construct(0.0f, 0.0f);
        for (size_t i = 0; i < segments.size(); ++i)
        {
            // The list already holds its records after Construct; they are filled in place, so the
            // number of segments has to fit the array.
            Game::TerrainSegment& record = (*list->segments)[static_cast<int32_t>(i)];
            record.endX = segments[i].end;
            // A segment from 100 to 140 is stored with endX 140 and sizeX 40.
            record.sizeX = segments[i].end - segments[i].start;
            record.gap = segments[i].chasm;
            // The flag that the camera reads as slow motion is stored under this name in the
            // record.
            record.spareFlagA = segments[i].slowMotion;
        }
        // Index of the last filled record, which bounds the part of the array in use.
        list->current = static_cast<int32_t>(segments.size()) - 1;
        Game::TerrainManager::set_segments(list);
    }
    // Puts the game in play and lets the short tween to the rider run out, so tests measure the
    // settled camera and not a blend.
    void Follow()
    {
        GameController::GetStatics().state = GameController::kPlaying;
        m_Camera->SetZoomed(true, 0.1f, 0.0f);
        m_Game.RunFrames(10);
    }
    // One frame has to run after the move, because the camera works out its values from the
    // rider's position once per frame.
    void PlaceRider(float x)
    {
        m_Camera->playerTransform->set_position(Vector3(x, 0.0f, 0.0f));
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    CameraController* m_Camera = nullptr;
    PlayerController* m_Rider = nullptr;
};

TEST_F(CameraControllerPlayerTest, FieldsOfViewAreFittedFromSixteenByNineToTheCamerasAspect)
{
    FenraEngine::Camera* main = m_Camera->GetMainCamera();
    // The reference view is 16:9, so the first checks hold only if the test screen has that shape.
    ASSERT_NEAR(main->get_aspect(), 16.0f / 9.0f, 1e-4f);
    for (float reference : {18.0f, 20.0f, 27.0f, 60.0f})
    {
        EXPECT_NEAR(m_Camera->FitFieldOfView(reference), reference, 1e-3f) << "the same at 16:9";
        EXPECT_NEAR(CameraController::ToReferenceFieldOfView(reference, 16.0f / 9.0f), reference, 1e-3f);
    }
    // Half the width makes the aspect 8:9. To keep the width of a 20 degree view, the half-angle's
    // tangent doubles from 0.176 to 0.353, which gives about 38.9 degrees.
    main->set_rect(FenraEngine::Rect(0.0f, 0.0f, 0.5f, 1.0f));
    const float aspect = main->get_aspect();
    ASSERT_LT(aspect, 1.0f);
    const float fitted = m_Camera->FitFieldOfView(20.0f);
    EXPECT_GT(fitted, 20.0f) << "a narrower screen takes a taller view";
    EXPECT_NEAR(CameraController::ToReferenceFieldOfView(fitted, aspect), 20.0f, 1e-3f);
    // The horizontal extent is the tangent of half the vertical angle times the aspect;
    // 0.017453292 turns degrees into radians.
    const float horizontal16x9 = std::tan(20.0f * 0.5f * 0.017453292f) * 16.0f / 9.0f;
    EXPECT_NEAR(std::tan(fitted * 0.5f * 0.017453292f) * aspect, horizontal16x9, 1e-5f) << "the same horizontal view";
}

TEST_F(CameraControllerPlayerTest, TheLargestChasmWeightOfTheSegmentsRampsInBeforeAChasmAndOutAfterIt)
{
    // Chasms at 100 .. 140 and 195 .. 230; a flagged slow-motion segment that is no chasm counts for nothing.
    SetSegments({{100, 140, true, false}, {140, 195, false, true}, {195, 230, true, false}});
    Follow();
    const struct
    {
        // The weight rises from 0 to 1 between 50 and 40 units before a chasm and falls back to 0
        // within 10 units after it. At 148 the first chasm still gives 1 - 8/10 = 0.2 and the
        // second, starting at 195, already (148 - 145)/10 = 0.3, so the larger one, 0.3, counts.
        float x, weight;
    } cases[] = {{40, 0}, {50, 0}, {55, 0.5f}, {60, 1}, {100, 1}, {140, 1}, {145, 0.5f}, {148, 0.3f}, {152, 0.7f}, {200, 1}, {245, 0}};
    for (const auto& c : cases)
    {
        PlaceRider(c.x);
        EXPECT_NEAR(m_Camera->chasmWeight, c.weight, 1e-4f) << "x " << c.x;
    }
    // The rider is placed where the weight was 1 a moment ago, so the 0 comes from the state
    // alone.
    GameController::GetStatics().state = GameController::kCrashed;
    PlaceRider(100);
    EXPECT_EQ(m_Camera->chasmWeight, 0.0f) << "only while playing";
}

TEST_F(CameraControllerPlayerTest, OverASlowMotionSegmentTheGameSlowsByTheSegmentsLengthAndTheRidersSpeed)
{
    const struct
    {
        float length, speed;
        int32_t state;
        float factor;
    } cases[] = {{35, 0.5f, 2, 0.3f}, {10, 0.0f, 2, 0.9f}, {35, 0.5f, 7, 1.0f}, {35, 0.5f, 8, 1.0f}};
    Follow();
    // A high rate lets the time scale reach its target within the 90 frames that each case runs.
    m_Camera->timeScaleSpeed = 60.0f;
    for (const auto& c : cases)
    {
        SetSegments({{100, 100 + c.length, true, true}});
        // Speed and state keep these values over the frames because the rider's controller is
        // disabled.
        m_Rider->speedFraction = c.speed;
        m_Rider->state = c.state;
        // Two units into the segment, which lies inside it for both lengths, 10 and 35.
        PlaceRider(102);
        m_Game.RunFrames(90);
        EXPECT_NEAR(m_Camera->slowMotionFactor, c.factor, 0.01f) << c.length << " at speed " << c.speed << " in state " << c.state;
        EXPECT_NEAR(Time::get_timeScale(), c.factor, 0.01f) << "through the camera's time-scale slot";
        EXPECT_EQ(m_Camera->slowMotion, c.factor < 0.99f);
        // Far past the segment, so the time scale is back at 1 before the next case and a result
        // cannot be left over from the one before.
        PlaceRider(400);
        m_Game.RunFrames(60);
        EXPECT_NEAR(Time::get_timeScale(), 1.0f, 0.01f) << "back to full speed past the segment";
    }
}

TEST_F(CameraControllerPlayerTest, WhileTheGameIsPausedTheCameraLeavesItsTimeScaleSlotAlone)
{
    SetSegments({{100, 135, true, true}});
    Follow();
    m_Camera->timeScaleSpeed = 60.0f;
    m_Rider->speedFraction = 0.5f;
    PlaceRider(102);
    // Long enough for the slot to have left 1, so that the pause catches it while it is under way.
    m_Game.RunFrames(10);
    // The pause asks through a slot of its own, keyed by the rider's object, and so leaves the
    // value in the camera's slot untouched.
    Game::TimeScaleRequest* pause = Game::TimeScaleController::get_Instance()->GetRequest(m_Camera->player->get_gameObject());
    ASSERT_NE(pause, nullptr);
    pause->value = 0.0f;
    m_Game.RunFrames(1);
    ASSERT_EQ(Time::get_timeScale(), 0.0f);
    // Read after the first paused frame, so the comparison covers paused frames only.
    const float held = m_Camera->timeScaleSlot->value;
    m_Game.RunFrames(30);
    EXPECT_EQ(m_Camera->timeScaleSlot->value, held) << "frozen while paused";
    pause->value = 1.0f;
    // With the pause lifted the slot continues from the held value and does not start over.
    m_Game.RunFrames(90);
    EXPECT_NEAR(m_Camera->timeScaleSlot->value, 0.3f, 0.01f) << "and on toward the slow-motion factor after it";
}

TEST_F(CameraControllerPlayerTest, SlowMotionStartsBelowNinetyNineHundredthsAndPostsItsSoundOnEachCrossing)
{
    // Collects only the lines with this text, so the number of entries is the number of crossings
    // so far.
    LogCapture log(Game::presentation_texts::kSlowMotionLogLine);
    const struct
    {
        float scale;
        bool slow;
        // The count is cumulative: 0.99 itself is not slow, 0.9899 crosses down and adds one line,
        // 0.5 stays below and adds none, and 1.0 crosses back up and adds the second.
        size_t lines;
    } steps[] = {{0.99f, false, 0}, {0.9899f, true, 1}, {0.5f, true, 1}, {1.0f, false, 2}};
    for (const auto& step : steps)
    {
        Time::set_timeScale(step.scale);
        // The camera is stepped directly and no whole frame is run, so the time scale just set is
        // the one it reads.
        m_Camera->StepFrame();
        EXPECT_EQ(m_Camera->slowMotion, step.slow) << step.scale;
        EXPECT_EQ(log.GetEntries().size(), step.lines) << step.scale;
    }
}

TEST_F(CameraControllerPlayerTest, ASwitchToTheCurrentFramingDoesNothingAndMenuFramingTakesTheGivenFieldOfView)
{
    EXPECT_EQ(m_Camera->get_transform()->get_position(), Vector3(kMenuTargetX, kMenuTargetY, -10.0f)) << "frames the menu target";
    // Menu framing is already in force, so the call returns without starting a tween and tracking
    // stays at 1.
    m_Camera->SetZoomed(false, 1.0f, 0.0f);
    EXPECT_EQ(m_Camera->tracking, 1.0f) << "no snapshot, no tween";
    Follow();
    EXPECT_TRUE(m_Camera->following);
    EXPECT_EQ(m_Camera->tracking, 1.0f);
    const struct
    {
        // A field of view of 0 asks for the fitted menu view; any other value, here 42, is taken
        // as it is.
        float fieldOfView, target;
    } cases[] = {{0.0f, m_Camera->fittedMenuFieldOfView}, {42.0f, 42.0f}};
    for (const auto& c : cases)
    {
        GameController::GetStatics().state = GameController::kPlaying;
        // Each case goes back to following first, because a switch to the framing already in force
        // would do nothing.
        m_Camera->SetZoomed(true, 0.1f, 0.0f);
        m_Game.RunFrames(10);
        GameController::GetStatics().state = GameController::kCrashed;
        m_Camera->SetZoomed(false, 0.5f, c.fieldOfView);
        // Tracking runs from 0 at the switch to 1 when the new framing is reached.
        EXPECT_EQ(m_Camera->tracking, 0.0f);
        EXPECT_FLOAT_EQ(m_Camera->targetFieldOfView, c.target);
        m_Game.RunFrames(60);
        EXPECT_EQ(m_Camera->tracking, 1.0f);
        EXPECT_NEAR(m_Camera->GetFieldOfView(), c.target, 1e-3f);
    }
}

TEST_F(CameraControllerPlayerTest, TheViewEdgeIsTheDistanceOutsideTheViewBoundsAndZeroOnThem)
{
    const FenraEngine::Bounds near = m_Camera->nearBounds, far = m_Camera->farBounds;
    // The wider far view is what makes the same point lie outside the near bounds and inside the
    // far ones.
    ASSERT_GT(far.get_size().x, near.get_size().x);
    EXPECT_NEAR(m_Camera->viewWidth, far.get_size().x, 1e-4f);
    EXPECT_NEAR(near.get_center().x, kMenuTargetX, 1e-4f);
    const struct
    {
        bool far;
        // The edge is a distance and never negative: 3 left of the near view gives 3, 2 right of
        // it gives 2. That second point gives 0 against the far view, which still contains it.
        float x, edge;
    } cases[] = {{false, near.get_min().x, 0},     {false, near.get_max().x, 0},   {false, kMenuTargetX, 0},
                 {false, near.get_min().x - 3, 3}, {false, near.get_max().x + 2, 2}, {true, near.get_max().x + 2, 0},
                 {true, far.get_max().x + 1, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(CameraController::GetViewEdge(c.far, c.x), c.edge, 1e-4f) << c.x << (c.far ? " far" : " near");
}

TEST_F(CameraControllerPlayerTest, ThePausePushMovesCameraAndFollowerByTheEasedOffsetAndOnlyWhenPushed)
{
    const struct
    {
        float amount;
        bool alternate;
        // The plain offset moves the camera up and the alternate one to the left; at amount 0.5
        // the alternate push is 25 units.
        Vector3 push;
    } cases[] = {{0.0f, false, Vector3(0, 0, 0)}, {1.0f, false, Vector3(0, 50, 0)}, {0.5f, true, Vector3(-25, 0, 0)}};
    m_Camera->pauseEaseKind = 1;
    for (const auto& c : cases)
    {
        m_Camera->pauseAmount = c.amount;
        m_Camera->useAlternatePauseOffset = c.alternate;
        m_Game.RunFrames(1);
        // The expected position is always the unpushed framing plus the current push, so a push
        // that piled up from frame to frame or from case to case would fail here.
        const Vector3 framed(kMenuTargetX, kMenuTargetY, -10.0f);
        EXPECT_EQ(m_Camera->get_transform()->get_position(), framed + c.push) << c.amount;
        // The follower takes the same push but keeps its own depth.
        EXPECT_EQ(m_Camera->follower->get_position(), Vector3(kMenuTargetX, kMenuTargetY, m_Camera->followerDepth) + c.push);
    }
    m_Camera->pauseAmount = 1.0f;
    m_Camera->useAlternatePauseOffset = false;
    m_Game.RunFrames(1);
    EXPECT_NEAR(m_Camera->GetFieldOfView(), m_Camera->GetPauseFov(), 1e-3f) << "the full push shows the pause view";
}

TEST_F(CameraControllerPlayerTest, AShakePunchesTheRotationAboutThreeAxesAndReturnsToRest)
{
    m_Camera->Shake(0.6f, 0.4f);
    // One tween for each axis, stored in the order x, y, z.
    const int32_t x = (*m_Camera->shakeTweenIds)[0], y = (*m_Camera->shakeTweenIds)[1], z = (*m_Camera->shakeTweenIds)[2];
    EXPECT_TRUE(x != 0 && y != 0 && z != 0 && x != y && y != z);
    m_Game.RunFrames(6);
    EXPECT_FALSE(m_Camera->get_transform()->get_rotation() == FenraEngine::Quaternion::get_identity()) << "shaking";
    // By now the shake has run out, and the rotation must be back at exactly no turn, not merely
    // close to it.
    m_Game.RunFrames(30);
    EXPECT_TRUE(m_Camera->get_transform()->get_rotation() == FenraEngine::Quaternion::get_identity()) << "back at rest";

    m_Camera->Shake(0.4f, 0.3f);
    m_Game.RunFrames(4);
    // Cancelling stops the tweens without turning the camera back, so the rotation held here may
    // be a tilted one.
    m_Camera->CancelTweens();
    const FenraEngine::Quaternion held = m_Camera->get_transform()->get_rotation();
    m_Game.RunFrames(30);
    EXPECT_TRUE(m_Camera->get_transform()->get_rotation() == held) << "cancelled where it was";
    m_Camera->Shake(0.4f, 0.3f);
    // Checked before another frame runs: Shake itself resets the rotation, so a cancelled shake's
    // tilt is not carried into the next.
    EXPECT_TRUE(m_Camera->get_transform()->get_rotation() == FenraEngine::Quaternion::get_identity()) << "a shake starts at rest";
}
}

namespace
{
using riding_test::kRidingProbeAssemblyFile;
namespace BoardState = Game::BoardState;

// The rider of the riding scene, followed by the camera once it has pushed off.
class CameraFramingPlayerTest : public testing::Test
{
protected:
    // Probes are registered before the scene that names them is built, and manual mixing is chosen
    // before the player starts, so no sound is mixed on its own during the test.
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(riding_test::SlopeScene(true, false)));
        ASSERT_TRUE(m_Game.Start());
        // The surface registry is static and may hold entries of an earlier test, so it is emptied
        // before the first frame and again in TearDown.
        Game::SurfaceRegistry::GetStatics() = {};
        GameController::GetStatics().state = GameController::kPlaying;
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        // The rider has to know its board before frames run; the scene's only link between them is
        // made here.
        m_Player->board = FenraEngine::Object::FindObjectOfType<Game::BoardController>();
        m_Camera = CameraController::get_Instance();
        ASSERT_NE(m_Camera, nullptr);
        // The game's measure: in perspective, at the field of view the camera heads for.
        m_Camera->measuringCamera->set_orthographic(false);
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        Game::SurfaceRegistry::GetStatics() = {};
        GameController::GetStatics().state = 0;
        // The order matters: the game stops first, while the sound system it uses still exists,
        // then the system shuts down, and only then is normal mixing restored.
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    InputScript Tap()
    {
        // Input lines carry absolute frame numbers, so the script fits only if it is run straight
        // away. With 2 frames done, the key goes down in frame 3 and up in frame 4.
        const int next = m_Game.FrameCount() + 1;
        InputScript script;
        std::string error;
        EXPECT_TRUE(script.Parse(std::to_string(next) + " key down space\n" + std::to_string(next + 1) + " key up space\n", error))
            << error;
        return script;
    }
    bool RunUntilState(int32_t state, int limit = 300)
    {
        // Runs no frame if the state is already reached; false means that the limit passed without
        // it.
        for (int i = 0; i < limit && m_Player->state != state; ++i)
            m_Game.RunFrames(1);
        return m_Player->state == state;
    }
    // Where the main camera shows the rider: viewport x and y in 0..1 inside the picture, z its depth.
    Vector3 RiderOnScreen()
    {
        return m_Camera->GetMainCamera()->WorldToViewportPoint(m_Camera->playerTransform->get_position());
    }
    void ExpectFramed(const char* where)
    {
        const Vector3 p = RiderOnScreen();
        // Checked on its own, because a point behind the camera can still project to x and y
        // between 0 and 1.
        EXPECT_GT(p.z, 0.0f) << where;
        EXPECT_TRUE(p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f) << where << ": " << p.x << ", " << p.y;
        const Vector3 rider = m_Camera->playerTransform->get_position();
        // The bounds describe the view at depth 0, so the rider's own z is left out of the
        // comparison.
        EXPECT_TRUE(m_Camera->nearBounds.Contains(Vector3(rider.x, rider.y, 0.0f))) << where << ": inside the view at depth 0";
    }

    // A red quad 2 wide carried by the rider, its centre kQuadLift above the rider's point.
    void DressRider()
    {
        auto* quad = orrery::New<FenraEngine::GameObject>();
        quad->Construct(orrery::String::New("Rider Quad"));
        FenraEngine::Transform* transform = quad->get_transform();
        // The parent is set first, so that the position and scale that follow are relative to the
        // rider.
        transform->set_parent(m_Camera->playerTransform);
        // With a lift of 1.5 and a height of 2 the quad spans 0.5 to 2.5 above the rider's point,
        // clear of the ground under it.
        transform->set_localPosition(Vector3(0.0f, kQuadLift, 0.0f));
        transform->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
        quad->AddComponent<FenraEngine::MeshFilter>()->set_sharedMesh(
            FenraEngine::Resources::GetBuiltinResource<FenraEngine::Mesh>(orrery::String::New("Quad.fbx")));
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(FenraEngine::Shader::Find(orrery::String::New("Unlit/Color")));
        material->SetColor(orrery::String::New("_Color"), FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        quad->AddComponent<FenraEngine::MeshRenderer>()->set_material(material);
    }
    // One presented frame captured: the pixel where the camera shows the middle of the rider's quad is red.
    void ExpectRiderInCapturedFrame(const char* where)
    {
        camera_test::CapturedFrame frame;
        // A numbered folder for each capture keeps the frames apart, and the counter tells the
        // test how many captures were made.
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, m_Frames / std::to_string(++m_Captures), frame)) << where;
        const Vector3 rider = m_Camera->playerTransform->get_position() + Vector3(0.0f, kQuadLift, 0.0f);
        const Vector3 screen = m_Camera->GetMainCamera()->WorldToScreenPoint(rider);
        // Screen y counts upward while image rows count downward: in a 720-row frame, screen y 200
        // is row 519.
        const int x = static_cast<int>(screen.x), y = frame.height - 1 - static_cast<int>(screen.y);
        // A fatal check, since the pixel read below needs a position inside the frame.
        ASSERT_TRUE(x >= 0 && x < frame.width && y >= 0 && y < frame.height) << where << ": " << x << ", " << y;
        const uint8_t* pixel = frame.At(x, y);
        EXPECT_TRUE(pixel[0] > 200 && pixel[1] < 50 && pixel[2] < 50)
            << where << ": " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]) << " at " << x << ", " << y;
    }

    static constexpr float kQuadLift = 1.5f;
    GameTestScene m_Game{{kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
    CameraController* m_Camera = nullptr;
    TemporaryFolder m_Frames;
    int m_Captures = 0;
};

TEST_F(CameraFramingPlayerTest, TheCameraHoldsTheRiderAtItsScreenFractionOnTheSlopeAndOverAJump)
{
    DressRider();
    InputScript push = Tap();
    // Three frames cover both the key press and its release, so the tap is complete before the
    // camera starts to follow.
    m_Game.RunFrames(3, push);
    m_Camera->SetZoomed(true, 0.5f, 0.0f);
    ASSERT_TRUE(RunUntilState(BoardState::Riding));
    // Gives the half-second tween time to end and the rider time to gain speed before the framing
    // is measured.
    m_Game.RunFrames(120);
    ExpectFramed("riding");
    EXPECT_NEAR(RiderOnScreen().x, m_Camera->playerViewportX, 0.05f) << "held at its fraction of the screen width";
    EXPECT_GT(m_Camera->pullBack, 0.0f) << "pulled back with speed";
    // The camera looks along positive z, so a smaller z means farther from the slope.
    EXPECT_LT(m_Camera->get_transform()->get_position().z, m_Camera->baseDepth);
    ExpectRiderInCapturedFrame("riding");
    const float groundFieldOfView = m_Camera->targetFieldOfView;
    EXPECT_GE(groundFieldOfView, m_Camera->GetSpeedFovMin() - 1e-3f);
    EXPECT_LE(groundFieldOfView, m_Camera->GetSpeedFovMax() + 1e-3f);

    InputScript jump = Tap();
    m_Game.RunFrames(3, jump);
    ASSERT_EQ(m_Player->state, BoardState::Airborne);
    // Peaks are kept over the whole jump, because after landing both values may be back near 0.
    float highest = 0.0f, mostDrop = 0.0f;
    for (int i = 0; i < 200 && m_Player->state == BoardState::Airborne; ++i)
    {
        m_Game.RunFrames(1);
        highest = std::max(highest, m_Player->heightAboveGround);
        mostDrop = std::max(mostDrop, m_Camera->heightOffset);
        ExpectFramed("in the air");
        // Leaves after the first bad frame, so that one fault is not reported again for each
        // remaining frame of the jump.
        if (HasFailure())
            break;
        if (i == 20)
            ExpectRiderInCapturedFrame("in the air");
    }
    // One capture while riding and one in the air; a jump that ended before step 20 would leave
    // the count at 1.
    EXPECT_EQ(m_Captures, 2) << "a frame captured in the air";
    EXPECT_GT(highest, 0.5f);
    EXPECT_GT(mostDrop, 0.0f) << "the camera drops below a rider high above the ground";
    // The drop grows with the rider's height but is limited, so a high jump cannot pull the camera
    // down without end.
    EXPECT_LE(mostDrop, m_Camera->maxHeightOffset);
}
}
