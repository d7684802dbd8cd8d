// The follow, lock and motion components in a scene played by the player on
// the virtual clock: locks, copies, spinners in and out of a pause, lagging
// rotations switched by their group, the tagged and the smoothed followers,
// the random start rotation and the curve wobble with its fade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "Game/Flow/RunStats.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Game/Util/TransformComponents.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace component_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;
using FenraEngine::Time;
using FenraEngine::Transform;
using FenraEngine::Vector3;

// Builds the transform's fields. The extra text goes in right after the position's closing brace,
// so it must start with a comma: passing ', "m_Father": 5' gives an object with a position and a
// father.
std::string At(float x, float y, float z, const std::string& more = "")
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}" + more + "}";
}
std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}
// The rotations compared through this turn about z alone, so one angle in degrees describes each
// of them.
float ZAngle(Quaternion rotation)
{
    return rotation.get_eulerAngles().z;
}

// One scene serves all the tests here, with each component on an object of its own and found by
// name. Objects that others refer to are added first, since the JSON needs their ids.
class TransformComponentPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The source sits at (4, 0, 0), turned 45 degrees about z (the sine and cosine of 22.5
        // degrees) and scaled by (2, 3, 1). The looker, the scale copier and the copying rotator
        // each read one part of this pose.
        const auto source = scene.AddGameObject(
            "Source", {}, At(4, 0, 0, R"(, "m_LocalRotation": {"x": 0, "y": 0, "z": 0.3826834, "w": 0.9238795}, "m_LocalScale": {"x": 2, "y": 3, "z": 1})"));
        scene.AddGameObject("Locked", {Script("PositionAxisLock", R"("lockY": 1)")}, At(0, 2, 0));
        scene.AddGameObject("Looker", {Script("LookAtTarget", R"("target": )" + Ref(source.transform))});
        scene.AddGameObject("Scaled", {Script("ScaleCopier", R"("target": )" + Ref(source.transform))});
        // Both spinners turn 90 degrees a second about z. They differ only in the time they use,
        // which is what the pause test compares.
        scene.AddGameObject("Spinner", {Script("Rotator", R"("eulerSpeed": {"x": 0, "y": 0, "z": 90}, "useUnscaledTime": 1)")});
        scene.AddGameObject("ScaledSpinner", {Script("Rotator", R"("eulerSpeed": {"x": 0, "y": 0, "z": 90})")});
        scene.AddGameObject("Copier", {Script("Rotator", R"("mode": 1, "space": 1, "source": )" + Ref(source.transform))});
        // Mode 2 is one the rotator does not handle. The speed is still set, so standing still is
        // due to the mode and not to a zero speed.
        scene.AddGameObject("Idle", {Script("Rotator", R"("mode": 2, "eulerSpeed": {"x": 0, "y": 0, "z": 90})")});
        const auto bird = scene.AddGameObject("Bird", {Script("RotatorGroup")});
        scene.AddGameObject("Wing", {Script("RotationLag")}, At(1, 0, 0, R"(, "m_Father": )" + Ref(bird.transform)));
        // The last argument adds the tail as an inactive object, so the group has to look for its
        // members among inactive children too.
        scene.AddGameObject("Tail", {Script("RotationLag")}, At(-1, 0, 0, R"(, "m_Father": )" + Ref(bird.transform)), false);
        scene.AddGameObject("Keeper", {Script("LocalPositionKeeper")}, At(1, 0, 0, R"(, "m_Father": )" + Ref(bird.transform)));
        scene.AddGameObject("Follower", {Script("TaggedTransformFollower")}, At(7, 7, 0));
        scene.AddGameObject("Turned", {Script("RandomRotation", R"("euler": {"x": 0, "y": 0, "z": 30})")});
        scene.AddGameObject("Shuffled", {Script("RandomRotation", R"("randomize": 1, "range": {"min": {"x": 0, "y": 0, "z": 10}, "max": {"x": 0, "y": 0, "z": 20}})")});
        const auto runner = scene.AddGameObject("Runner", {}, At(0, 0, 0));
        // The chaser starts at z = 5 while its target is at z = 0, so a follower that copied z as
        // well would be noticed.
        scene.AddGameObject("Chaser", {Script("SmoothedFollower2D", R"("target": )" + Ref(runner.transform))}, At(0, 0, 5));
        scene.AddGameObject("Stats", {Script("RunStats")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // This is static state and not part of the scene, so it outlives the fixture's game and is
        // put back in TearDown.
        Game::TimeScaleController::GetStatics().gameDelta = 1.0f;
    }
    // gtest also calls this when a test body fails, so a test that stops while paused does not
    // leave the time scale at 0 for the next one.
    void TearDown() override
    {
        Time::set_timeScale(1.0f);
        Game::TimeScaleController::GetStatics().gameDelta = 0.0f;
    }

    GameTestScene m_Game;
};

TEST_F(TransformComponentPlayerTest, LocksCopiesAndTheLookerHoldTheirRules)
{
    Transform* locked = FindTransform("Locked");
    // All three coordinates are moved, so the result shows which are held: y returns to its
    // starting 2, while x and z keep the new 3 and 1.
    locked->set_position(Vector3(3.0f, 5.0f, 1.0f));
    Transform* keeper = FindTransform("Keeper");
    keeper->set_localPosition(Vector3(9.0f, 9.0f, 9.0f));
    m_Game.RunFrames(1);
    EXPECT_EQ(locked->get_position(), Vector3(3.0f, 2.0f, 1.0f)) << "only y is locked";
    EXPECT_EQ(keeper->get_localPosition(), Vector3(1.0f, 0.0f, 0.0f)) << "the stored local position comes back";
    EXPECT_EQ(FindTransform("Scaled")->get_localScale(), Vector3(2.0f, 3.0f, 1.0f));
    EXPECT_NEAR(ZAngle(FindTransform("Copier")->get_localRotation()), 45.0f, 1e-3f);
    // The looker stands at the origin, so the direction to the source is the x axis. Comparing
    // directions leaves out any roll about the line of sight.
    EXPECT_NEAR(Vector3::Angle(FindTransform("Looker")->get_forward(), Vector3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-2f)
        << "looking at the source at (4, 0, 0)";
}

TEST_F(TransformComponentPlayerTest, AnUnscaledSpinnerKeepsTurningWhileTheGameIsPaused)
{
    Transform* spinner = FindTransform("Spinner");
    Transform* scaled = FindTransform("ScaledSpinner");
    // Taken before the first running frame, so the idle check at the end covers normal as well as
    // paused time.
    const float idleBefore = ZAngle(FindTransform("Idle")->get_rotation());
    m_Game.RunFrames(1);
    // Read before the pause, because the scaled delta is 0 while the time scale is 0.
    const float step = Time::get_deltaTime();
    ASSERT_GT(step, 0.0f);
    const float spinBefore = ZAngle(spinner->get_rotation());
    const float scaledBefore = ZAngle(scaled->get_rotation());
    Time::set_timeScale(0.0f);
    m_Game.RunFrames(2);
    // Two frames ran, so about 180 * step degrees are expected. Asking for more than one frame's
    // 90 * step leaves a full frame of slack and still fails if the spinner stood still.
    EXPECT_GT(ZAngle(spinner->get_rotation()), spinBefore + 90.0f * step) << "unscaled time runs on";
    EXPECT_NEAR(ZAngle(scaled->get_rotation()), scaledBefore, 1e-4f) << "scaled time stands still";
    EXPECT_NEAR(ZAngle(FindTransform("Idle")->get_rotation()), idleBefore, 1e-4f) << "an unknown mode does nothing";
}

TEST_F(TransformComponentPlayerTest, LagsKeepTheirWorldOrientationAndTheGroupSendsThemBackToRest)
{
    Transform* bird = FindTransform("Bird");
    Transform* wing = FindTransform("Wing");
    auto* group = bird->GetComponent<Game::RotatorGroup>();
    // The wing and the tail count, while the keeper is also a child but has no lag. The check is
    // fatal because the rest of the test works through this group.
    ASSERT_EQ(group->members->GetLength(), 2) << "the inactive tail is a member too";
    EXPECT_EQ(wing->GetComponent<Game::RotationLag>()->target, bird) << "the parent is the target";
    EXPECT_FLOAT_EQ(wing->GetComponent<Game::RotationLag>()->speed, 4.0f);

    // Turning the parent would carry the wing along at once. The lag has to undo that and let the
    // wing follow gradually from its old world orientation.
    bird->set_rotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    m_Game.RunFrames(1);
    // The eased share is the frame's time multiplied by the speed of 4. With a step of 0.02 s it
    // would be 0.08, which turns the wing 7.2 of the 90 degrees.
    const float t = Time::get_deltaTime() * 4.0f;
    EXPECT_NEAR(ZAngle(wing->get_rotation()), 90.0f * t, 0.5f) << "one eased step towards the parent";
    m_Game.RunFrames(60);
    EXPECT_NEAR(ZAngle(wing->get_rotation()), 90.0f, 0.5f) << "caught up with the parent";

    // Turned away from rest, then sent back: the local rotation eases to its rest.
    wing->set_localRotation(Quaternion::Euler(0.0f, 0.0f, 60.0f));
    group->EnableAll();
    EXPECT_TRUE(wing->GetComponent<Game::RotationLag>()->returnToRest);
    m_Game.RunFrames(60);
    // The rest is a local rotation, so the local angle is compared. In world space the wing still
    // stands at the bird's 90 degrees.
    EXPECT_NEAR(ZAngle(wing->get_localRotation()), 0.0f, 0.5f);
    group->storedFlag = false;
    // Hands the stored flag to the members, so false takes back what EnableAll switched on.
    group->ApplyStored();
    EXPECT_FALSE(wing->GetComponent<Game::RotationLag>()->returnToRest);
}

TEST_F(TransformComponentPlayerTest, TheTaggedFollowerSearchesUntilAPlayerAppearsThenCopiesItsAnchor)
{
    Transform* follower = FindTransform("Follower");
    // Several frames without a tagged object show that a failed search neither moves the follower
    // nor ends the searching, since a player added later is still found.
    m_Game.RunFrames(3);
    EXPECT_EQ(follower->get_position(), Vector3(7.0f, 7.0f, 0.0f)) << "nothing tagged: it stays";

    auto* player = orrery::New<GameObject>();
    player->Construct(orrery::String::New("Player"));
    player->set_tag(orrery::String::New("Player"));
    // The anchor is an object of its own with a pose that differs from the player's, so the
    // follower's position tells which of the two it copies.
    auto* anchorObject = orrery::New<GameObject>();
    anchorObject->Construct(orrery::String::New("Anchor"));
    anchorObject->get_transform()->set_position(Vector3(1.0f, 2.0f, 3.0f));
    anchorObject->get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 30.0f));
    player->AddComponent<Game::FollowAnchor>()->anchor = anchorObject->get_transform();
    // Two frames leave time for the search to succeed and for the pose to be copied.
    m_Game.RunFrames(2);
    EXPECT_EQ(follower->GetComponent<Game::TaggedTransformFollower>()->followed, anchorObject->get_transform());
    EXPECT_EQ(follower->get_position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(ZAngle(follower->get_rotation()), 30.0f, 1e-3f);
}

TEST_F(TransformComponentPlayerTest, TheSmoothedFollowerPredictsWithinTheSnapRangeAndIsPulledBeyondIt)
{
    Transform* runner = FindTransform("Runner");
    Transform* chaser = FindTransform("Chaser");
    auto* follower = chaser->GetComponent<Game::SmoothedFollower2D>();
    // The scene sets just the target, so these ranges are the component's defaults.
    EXPECT_FLOAT_EQ(follower->snapRange.min, 0.1f);
    EXPECT_FLOAT_EQ(follower->speedRange.max, 10.0f);

    m_Game.RunFrames(2);
    EXPECT_EQ(chaser->get_position(), Vector3(0.0f, 0.0f, 5.0f)) << "the target stands still";

    // The runner is moved during the pause on purpose: the chaser must ignore the jump for now and
    // meet it whole in the first running frame.
    Time::set_timeScale(0.0f);
    runner->set_position(Vector3(1.0f, 0.0f, 0.0f));
    m_Game.RunFrames(2);
    EXPECT_EQ(chaser->get_position(), Vector3(0.0f, 0.0f, 5.0f)) << "paused";
    Time::set_timeScale(1.0f);

    // The runner jumped one unit: the prediction overshoots to (1 + 1) and is far
    // beyond the snap range, so it is pulled all the way (rate x factor above 1).
    m_Game.RunFrames(1);
    EXPECT_NEAR(chaser->get_position().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(chaser->get_position().z, 5.0f) << "z is kept";

    // A small steady step: the prediction lands on the target, within the snap range, and is kept.
    const float step = Time::get_deltaTime();
    runner->set_position(Vector3(1.05f, 0.0f, 0.0f));
    m_Game.RunFrames(1);
    const float predicted = chaser->get_position().x;
    // The velocity is the target's movement over the frame's time. With a step of 0.02 s, 0.05
    // units give 2.5 units a second. The tolerance is a thousandth of the expected value, so it
    // holds for any step.
    EXPECT_NEAR(follower->velocity.x, 0.05f / step, 0.05f / step * 1e-3f);
    runner->set_position(Vector3(1.10f, 0.0f, 0.0f));
    m_Game.RunFrames(1);
    // The runner moves by the same 0.05 again, so the last velocity times the step predicts
    // exactly this movement and no correction is needed.
    EXPECT_NEAR(chaser->get_position().x, predicted + 0.05f, 1e-3f) << "as predicted from the last velocity";
}

TEST_F(TransformComponentPlayerTest, TheRandomRotationTakesItsEulerOrAPointOfItsBox)
{
    // This object does not set the randomize flag, so it takes its euler angles as they are. The
    // shuffled one picks a point in its box, where x and y are 0 and z runs from 10 to 20. The
    // small margin covers the conversion to a quaternion and back.
    EXPECT_NEAR(ZAngle(FindTransform("Turned")->get_rotation()), 30.0f, 1e-3f);
    const float shuffled = ZAngle(FindTransform("Shuffled")->get_rotation());
    EXPECT_GE(shuffled, 10.0f - 1e-3f);
    EXPECT_LE(shuffled, 20.0f + 1e-3f);
}

TEST_F(TransformComponentPlayerTest, TheCurveAnimatorWrapsItsPhaseAndFadesItsGradientByTheRunValue)
{
    auto* carrier = orrery::New<GameObject>();
    carrier->Construct(orrery::String::New("Wobbler"));
    // A non-zero start position shows that the curves are added to it as offsets and do not
    // replace it.
    carrier->get_transform()->set_localPosition(Vector3(1.0f, 1.0f, 1.0f));
    auto* gradientObject = orrery::New<GameObject>();
    gradientObject->Construct(orrery::String::New("Gradient"));
    // Starts inactive, so the activation checked after the first frame must come from the
    // animator.
    gradientObject->SetActive(false);
    auto* gradient = gradientObject->AddComponent<Game::VertexGradient>();
    // The animator writes into this array, so it has to exist before the first frame; the checks
    // read its first and last entries.
    gradient->colors = orrery::ArrayOf<FenraEngine::Color>::New(3);
    auto* animator = carrier->AddComponent<Game::CurvePositionAnimator>();
    auto line = [](float a, float b) { return FenraEngine::AnimationCurve::Linear(0.0f, a, 1.0f, b); };
    // The x curve returns the phase itself, so the offset in x can be compared with the phase
    // directly. The flat y and z curves leave those coordinates in place.
    animator->curveX = line(0.0f, 1.0f);
    animator->curveY = line(0.0f, 0.0f);
    animator->curveZ = line(0.0f, 0.0f);
    // The alpha curve is constantly 1, so the alpha read from the first colour is the fade factor
    // alone.
    animator->alphaCurve = line(1.0f, 1.0f);
    animator->period = 2.0f;
    animator->gradient = gradient;
    animator->firstColor = Vector3(0.2f, 0.4f, 0.6f);
    animator->otherColor = FenraEngine::Color(1.0f, 0.0f, 0.0f, 0.5f);
    // The run's time is the input of the fade. It is set before the first frame so that the
    // animator starts with full alpha.
    Game::RunStats::get_Instance()->run->time = 0.002f;
    m_Game.RunFrames(1);
    EXPECT_TRUE(gradientObject->get_activeSelf()) << "the gradient is shown at start";

    // About one second of frames from phase 0.9: 0.9 + 1 s / 2 s, wrapped.
    animator->phase = 0.9f;
    const float before = Time::get_time();
    // The small allowance keeps rounding in the summed frame times from adding one more frame when
    // the clock stops just short of a second.
    while (Time::get_time() - before < 1.0f - 1e-4f)
        m_Game.RunFrames(1);
    const float elapsed = Time::get_time() - before;
    // The phase moves on by elapsed / period and drops its whole part: 0.9 + 0.5 = 1.4 becomes
    // 0.4. The exact check uses the time that really passed, and the coarser one below confirms
    // that it was about a second.
    EXPECT_NEAR(animator->phase, 0.9f + elapsed / 2.0f - 1.0f, 1e-4f);
    EXPECT_NEAR(animator->phase, 0.4f, 0.02f);
    EXPECT_NEAR(carrier->get_transform()->get_localPosition().x, 1.0f + animator->phase, 1e-4f);
    EXPECT_FLOAT_EQ(carrier->get_transform()->get_localPosition().y, 1.0f);
    EXPECT_NEAR((*gradient->colors)[0].a, 1.0f, 1e-4f) << "fade value 0.002: full alpha";
    EXPECT_FLOAT_EQ((*gradient->colors)[0].g, 0.4f);
    // The last entry keeps the other colour's own alpha of 0.5, while the first takes its alpha
    // from the curve and the fade.
    EXPECT_FLOAT_EQ((*gradient->colors)[2].a, 0.5f);

    Game::RunStats::get_Instance()->run->time = 0.014f;
    m_Game.RunFrames(1);
    EXPECT_NEAR((*gradient->colors)[0].a, 0.0f, 1e-4f) << "fade value 0.014: gone";
    // Past either end the alpha stays a colour's: a run minutes long, and the time before a run.
    for (const auto& [time, alpha] : {std::pair{90.0f, 0.0f}, std::pair{0.0f, 1.0f}})
    {
        Game::RunStats::get_Instance()->run->time = time;
        m_Game.RunFrames(1);
        EXPECT_FLOAT_EQ((*gradient->colors)[0].a, alpha) << "fade value " << time;
    }
    // The collector may not run before the process ends: the curves release their native sides here.
    for (FenraEngine::AnimationCurve* curve : {animator->curveX, animator->curveY, animator->curveZ, animator->alphaCurve})
        curve->Finalize();
}
}
}
