// The soft line, the hanging chain, the parent sway and the small display
// rules in a played scene, with the angle clamp and the index colours as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/AnimatedLine.h"
#include "Game/Presentation/DisplayComponents.h"
#include "Game/Presentation/HangingChain.h"
#include "Game/Presentation/MotionComponents.h"
#include "Game/Presentation/PathVisualizer.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Flow/SmallRecords.h"
#include "Game/UI/OnScreenLog.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/GameTestScene.h"

namespace motion_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;

// Makes the transform fields of an object at (x, y, 0). The text goes into the scene as it is, so
// it has to remain valid JSON.
std::string At(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}
GameObject* Find(const char* name) { return GameObject::Find(orrery::String::New(name)); }

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class AnimatedLinePlayerTest : public ::testing::Test
{
protected:
    // The lines stand 20 apart in height and the chain 30 to the side, so a point found in the
    // wrong place can be traced to its object by its coordinates.
    void SetUp() override
    {
        SceneDocument scene;
        const std::string line = R"({"class": "LineRenderer", "fields": {}})";
        // The object's first component is numbered two after its game object.
        auto ownLine = [&] { return R"("line": )" + SceneDocument::Reference(scene.NextID() + 2) + ", "; };
        // ownLine runs while the arguments are being built, before the object is added, so NextID
        // is still the id this object is about to get. Called any earlier or later, it would refer
        // to another object's component.
        scene.AddGameObject("Free", {line, SceneDocument::Script("AnimatedLine", ownLine() + R"("length": 8, "pointCount": 4, "slack": 1)")}, At(0, 0));
        // Slack is left out here on purpose, so that this line tests the default blend.
        scene.AddGameObject("Settling", {line, SceneDocument::Script("AnimatedLine", ownLine() + R"("length": 8, "pointCount": 4)")}, At(0, -20));
        // The curve is 90 at both ends with flat slopes, so every point bends by the same angle
        // wherever it lies along the line.
        scene.AddGameObject("Rest", {line, SceneDocument::Script("AnimatedLine", ownLine() + R"("length": 8, "pointCount": 4, "slack": 0,
            "bendCurve": {"m_Curve": [{"time": 0, "value": 90, "inSlope": 0, "outSlope": 0}, {"time": 1, "value": 90, "inSlope": 0, "outSlope": 0}]})")},
                            At(0, 20));
        // Both links start exactly on the chain's anchor, which leaves them no direction of their
        // own to hang in. The second is given no length and so uses the default.
        const auto first = scene.AddGameObject("Link0", {}, At(30, 10));
        const auto second = scene.AddGameObject("Link1", {}, At(30, 10));
        scene.AddGameObject("Chain", {SceneDocument::Script("HangingChain", R"("sag": 0, "links": [{"transform": )" +
                                                                            SceneDocument::Reference(first.transform) +
                                                                            R"(, "length": 2}, {"transform": )" +
                                                                            SceneDocument::Reference(second.transform) + "}]")},
                            At(30, 10));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    // Copies the positions out of the renderer, so a result keeps the state of its moment while
    // later frames move the line. The name must belong to an object with a LineRenderer.
    static std::vector<Vector3> Points(const char* name)
    {
        auto* line = Find(name)->GetComponent<FenraEngine::LineRenderer>();
        std::vector<Vector3> points;
        for (int i = 0; i < line->get_positionCount(); ++i)
            points.push_back(line->GetPosition(i));
        return points;
    }

    GameTestScene m_Game;
};

TEST_F(AnimatedLinePlayerTest, AFreeChainTrailsItsHeadAndTheRestShapeBendsByTheCurve)
{
    // The default slack blends the chain with the rest shape: a still head settles into a straight line to its left.
    m_Game.RunFrames(30);
    const auto still = Points("Settling");
    ASSERT_EQ(still.size(), 4u);
    // A length of 8 over 4 points makes segments of 2, so x runs 0, -2, -4, -6 and y stays at the
    // object's -20.
    for (int i = 0; i < 4; ++i)
        ExpectNear(still[i], Vector3(-2.0f * i, -20, 0), 1e-3f, "segments of length / count");
    // Moved up, the free chain (slack 1) trails below the head, each point a segment from the one before.
    Find("Free")->get_transform()->set_position(Vector3(0, 3, 0));
    m_Game.RunFrames(1);
    const auto moved = Points("Free");
    // The head takes the object's position exactly and without delay; only the points after it
    // trail.
    EXPECT_EQ(moved[0], Vector3(0, 3, 0));
    // The spacing and the falling order are checked rather than exact places, which depend on how
    // the chain lay before the head moved.
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_NEAR((moved[i] - moved[i - 1]).get_magnitude(), 2.0f, 1e-4f);
        EXPECT_LT(moved[i].y, moved[i - 1].y);
    }
    // Slack 0 is exactly the rest shape: the rest direction (-1, 0, 0) turned 90 degrees about the forward axis.
    const auto rest = Points("Rest");
    // Turning (-1, 0, 0) by 90 degrees about z gives (0, -1, 0), times the segment length of 2.
    // Each segment is turned from the rest direction and not from its predecessor: if the angles
    // added up, the second segment would already point to the right.
    for (int i = 1; i < 4; ++i)
        ExpectNear(rest[i] - rest[i - 1], Vector3(0, -2, 0), 1e-4f, "bent straight down");
}

TEST_F(AnimatedLinePlayerTest, WidthScaleAndAChangedPointCount)
{
    auto* line = Find("Free")->GetComponent<Game::AnimatedLine>();
    auto* renderer = line->line;
    renderer->set_widthMultiplier(0.3f);
    // Started a second time so that the line takes the renderer's new 0.3 as its base width.
    // Without this call the scale would apply to the width found when the scene started.
    line->Start();
    line->SetWidthScale(2.0f);
    // The base of 0.3 times the scale of 2 is 0.6, held both by the renderer and by the
    // component's own width.
    EXPECT_NEAR(renderer->get_widthMultiplier(), 0.6f, 1e-6f);
    EXPECT_NEAR(line->width, 0.6f, 1e-6f);
    // Only the field is changed and nothing is called: the component itself has to notice the new
    // count during the next frame.
    line->pointCount = 6;
    m_Game.RunFrames(1);
    EXPECT_EQ(renderer->get_positionCount(), 6) << "a changed count rebuilds the points";
}

// A line scaled before it has started (a pooled bird scales its streamer as it wakes) keeps its renderer's width as
// the base: the scale does not zero the line for good.
TEST_F(AnimatedLinePlayerTest, AWidthScaleBeforeTheStartScalesTheRenderersWidth)
{
    // The line is made in code and not in the scene, because a line from the scene has already
    // started by the time a test body runs.
    GameObject* carrier = orrery::New<GameObject>();
    carrier->Construct(orrery::String::New("Scaled Early"));
    auto* renderer = carrier->AddComponent<FenraEngine::LineRenderer>();
    renderer->set_widthMultiplier(0.3f);
    auto* line = carrier->AddComponent<Game::AnimatedLine>();
    line->line = renderer;
    line->pointCount = 3;
    // No frame has run since the component was added, so its base width has not been read yet. The
    // scale must be remembered and the renderer's 0.3 left as it is, or the start would read a
    // wrong base.
    line->SetWidthScale(2.0f);
    // The frames let the line start and then update, after which the base and the scaled width can
    // both be checked.
    m_Game.RunFrames(2);
    EXPECT_NEAR(line->baseWidth, 0.3f, 1e-6f);
    EXPECT_NEAR(renderer->get_widthMultiplier(), 0.6f, 1e-6f);
}

TEST_F(AnimatedLinePlayerTest, ChainLinksHangAtTheirLengthsFromTheOneBefore)
{
    // The links are placed in order, each from the place its predecessor has just taken. The first
    // goes to 30 - 2 = 28; the second, still at 30, lies to the right of that and ends at 28 + 1 =
    // 29.
    m_Game.RunFrames(1);
    // Each link started at its anchor, so it is placed its length to the anchor's left.
    ExpectNear(Find("Link0")->get_transform()->get_position(), Vector3(28, 10, 0), 1e-4f, "the first link, length 2");
    // The second lay right of the first one's new place, so it stays on that side at the default length 1.
    ExpectNear(Find("Link1")->get_transform()->get_position(), Vector3(29, 10, 0), 1e-4f, "the second link");
    auto* chain = Find("Chain")->GetComponent<Game::HangingChain>();
    // With the sag at 0 the places above came from the lengths alone; from here on the sag adds a
    // downward pull of 8 units per second.
    chain->sag = 8.0f;
    m_Game.RunFrames(1);
    // Read after the frame, so it is the very step by which the link was drawn down.
    const float dt = FenraEngine::Time::get_deltaTime();
    const Vector3 link = Find("Link0")->get_transform()->get_position();
    // Kept at length, then drawn down by the sag.
    EXPECT_NEAR(link.y, 10.0f - 8.0f * dt, 1e-4f);
    // That x stays at 28 shows the order of the two steps: had the length been restored after the
    // pull, the link would have moved sideways towards the anchor.
    EXPECT_NEAR(link.x, 28.0f, 1e-4f);
}

class ParentSwayPlayerTest : public ::testing::Test
{
protected:
    // A history of 3 samples keeps the window short enough to fill or flush in a few frames. A
    // return speed of 0 stops the offset from decaying, so the tests can tell a new push from an
    // old one.
    void SetUp() override
    {
        SceneDocument scene;
        const auto parent = scene.AddGameObject("Parent", {}, At(0, 0));
        scene.AddGameObject("Child", {SceneDocument::Script("ParentSway", R"("swayX": 1, "historySize": 3, "returnSpeed": 0)")},
                            R"({"m_Father": )" + SceneDocument::Reference(parent.transform) + "}");
        // Turned a quarter about z: its own x axis points up.
        scene.AddGameObject("Mover", {SceneDocument::Script("ConstantMover", R"("randomVelocity": 1, "velocityChoices": [{"x": 3, "y": 0, "z": 0}])")},
                            R"({"m_LocalRotation": {"x": 0, "y": 0, "z": 0.70710678, "w": 0.70710678}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Parent = Find("Parent")->get_transform();
        m_Sway = Find("Child")->GetComponent<Game::ParentSway>();
    }
    void TearDown() override { FenraEngine::Time::set_timeScale(1.0f); }
    // The parent moved by the velocity each frame.
    void Move(float velocity, int frames)
    {
        // Each step is made before its frame runs and uses the previous frame's delta time, so the
        // velocity is only steady as long as the frames are equally long.
        for (int i = 0; i < frames; ++i)
        {
            m_Parent->set_position(m_Parent->get_position() + Vector3(velocity * FenraEngine::Time::get_deltaTime(), 0, 0));
            m_Game.RunFrames(1);
        }
    }

    GameTestScene m_Game;
    FenraEngine::Transform* m_Parent = nullptr;
    Game::ParentSway* m_Sway = nullptr;
};

TEST_F(ParentSwayPlayerTest, StartingToMovePushesTheChildBackAndASteadyVelocityAddsNothing)
{
    // Four frames are more than the window's three samples, so it holds nothing but rest before
    // the parent moves.
    m_Game.RunFrames(4);
    EXPECT_NEAR(m_Sway->displacement.x, 0.0f, 1e-5f);
    Move(30.0f, 1);
    EXPECT_GT(m_Sway->acceleration.x, 0.0f) << "the window still holds the samples at rest";
    EXPECT_LT(m_Sway->displacement.x, 0.0f) << "pushed against the start";
    // With these three frames every sample in the window comes from the steady motion, and the
    // estimated acceleration falls back to zero.
    Move(30.0f, 3);
    // The offset left over from the start of the motion. It must not be zero, or the comparison at
    // the end would also pass for a child that was never pushed.
    const float held = m_Sway->displacement.x;
    EXPECT_NE(held, 0.0f);
    EXPECT_NEAR(m_Sway->acceleration.x, 0.0f, 1e-2f) << "constant velocity";
    Move(30.0f, 2);
    EXPECT_NEAR(m_Sway->displacement.x, held, 1e-3f) << "no further push (return speed 0 keeps the offset)";
}

TEST_F(ParentSwayPlayerTest, SamplesAtOneTimeGiveNoEstimateAndLeaveThePositionAlone)
{
    m_Game.RunFrames(4);
    // A displacement is set that has not been applied to the transform, so the position would
    // visibly change if the failed estimate still wrote it.
    m_Sway->displacement = Vector3(1, 0, 0);
    const Vector3 before = m_Sway->get_transform()->get_localPosition();
    // No frame has run since the last sample, so the time between the two is zero and no velocity
    // can be formed. The call has to refuse instead of dividing by that time.
    EXPECT_FALSE(m_Sway->EstimateAcceleration(Vector3(5, 0, 0))) << "the same engine time as the frame's sample";
    EXPECT_EQ(m_Sway->get_transform()->get_localPosition(), before);
}

TEST_F(ParentSwayPlayerTest, AConstantMoverDriftsAlongItsOwnAxesAtItsPickedVelocity)
{
    auto* mover = Find("Mover")->GetComponent<Game::ConstantMover>();
    // With one entry in the list the random choice has a known result, so the test needs no seed.
    EXPECT_EQ(mover->velocity, Vector3(3, 0, 0)) << "the only choice";
    const Vector3 before = mover->get_transform()->get_position();
    m_Game.RunFrames(1);
    const Vector3 moved = mover->get_transform()->get_position() - before;
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    // The velocity (3, 0, 0) is in the mover's own axes. Its quarter turn about z makes that x
    // axis point up, so the motion appears in world y and none of it in x.
    EXPECT_NEAR(moved.y, 3.0f * FenraEngine::Time::get_deltaTime(), 1e-3f);
}

TEST(ParentSwayAngleClamp, RangesAroundZeroWork)
{
    struct Case
    {
        float angle, min, max, expected;
    };
    // Near zero, angles and limits above 180 count as negative. 300 in 330..30 is -60 against
    // -30..30, which gives -30, returned as 330. The same reading makes both limits of 0..360
    // zero, so 45 and 300 give 0, while 180 and 100 are compared as they stand and pass.
    const Case cases[] = {{350, 330, 30, 350}, {300, 330, 30, 330}, {10, 330, 30, 10}, {60, 330, 30, 30},
                          {45, 0, 360, 0},     {300, 0, 360, 0},    {180, 0, 360, 180}, {100, 0, 360, 100},
                          {200, 90, 150, 150}, {30, 40, 60, 40}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Game::ParentSway::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle << " in " << c.min << ".." << c.max;
}

TEST(IndexPaletteColours, TheTenEntriesHaveAlphaOne)
{
    // Color32 channels are bytes from 0 to 255, so the alpha of 1 in each entry is 1/255 and not
    // full opacity. Code that shows these colours has to set its own alpha.
    const FenraEngine::Color32 expected[] = {{166, 254, 0, 1}, {0, 254, 111, 1}, {0, 201, 254, 1}, {0, 122, 254, 1},
                                             {60, 0, 254, 1},  {143, 0, 254, 1}, {232, 0, 254, 1}, {254, 9, 0, 1},
                                             {254, 161, 0, 1}, {254, 224, 0, 1}};
    for (int i = 0; i < 10; ++i)
    {
        const FenraEngine::Color32 c = Game::IndexPalette::GetColor(i);
        EXPECT_EQ(c.r, expected[i].r);
        EXPECT_EQ(c.g, expected[i].g);
        EXPECT_EQ(c.b, expected[i].b);
        EXPECT_EQ(c.a, 1);
    }
}

// The sprite starts at alpha 1, so a fade shows as a change from a known value.
const std::string kWidget = SceneDocument::Script("FenraUI.dll:FenraUI.AtlasSprite", R"("color": {"r": 1, "g": 1, "b": 1, "a": 1})");

class DisplayComponentsPlayerTest : public ::testing::Test
{
protected:
    // The hint depends on both the game's state and the player's, so the scene needs a controller
    // and a player. The panel starts disabled, because enabling it is what begins the reveal.
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Controller", {SceneDocument::Script("GameController")});
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // The label sits on the same object as the log, and the panel test reads the logged text
        // back through it.
        scene.AddGameObject("Log", {SceneDocument::Script("FenraUI.dll:FenraUI.Label", R"("text": "")"),
                                    SceneDocument::Script("OnScreenLog")});
        scene.AddGameObject("Hint", {kWidget,
                                     SceneDocument::Script("PlayStateAlphaFader", R"("hideDelay": 0.5, "fadeOutTime": 0.25, "fadeInTime": 0.25)")});
        scene.AddGameObject("Panel", {kWidget, R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "HoldRevealPanel",
                                                "slideOffset": {"x": 0, "y": 10}, "duration": 1}})"},
                            At(0, 0));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    // The state is static and so not tied to one scene; TearDown sets it back to 0 to keep one
    // test's state out of the next.
    static void SetGameState(int32_t state) { Game::GameController::GetStatics().state = state; }
    void TearDown() override { SetGameState(0); }

    GameTestScene m_Game;
};

TEST_F(DisplayComponentsPlayerTest, TheHintFadesNearlyOutAwayFromTheStartStateAndBackInAtIt)
{
    auto* fader = Find("Hint")->GetComponent<Game::PlayStateAlphaFader>();
    auto* widget = Find("Hint")->GetComponent<FenraUI::Element>();
    auto* player = Game::PlayerController::get_Instance();
    Game::GameController::get_Instance()->zenMode = true;
    SetGameState(Game::GameController::kPlaying);
    player->state = 1;
    // The number of frames in about a second, rounded down. The delay of 0.5 and the fade of 0.25
    // together take 0.75 seconds, so they fit within it.
    const int second = int(1.0f / FenraEngine::Time::get_deltaTime());
    m_Game.RunFrames(second);
    EXPECT_FALSE(fader->shown);
    // The second run of frames gives the fade ample time to reach its floor and shows that the
    // alpha then stays there.
    m_Game.RunFrames(second);
    EXPECT_NEAR(widget->get_alpha(), 1.0f / 255.0f, 1e-5f) << "1/255, not 0";
    player->state = 0;
    m_Game.RunFrames(second);
    EXPECT_TRUE(fader->shown);
    EXPECT_NEAR(widget->get_alpha(), 1.0f, 1e-5f);
    // The waiting time is not reset: away from the start state again it hides at once.
    player->state = 1;
    // A single frame is enough because the 0.5 seconds of waiting have already passed and still
    // count.
    m_Game.RunFrames(1);
    EXPECT_FALSE(fader->shown);
    // Leaving play resets it and shows the hint.
    SetGameState(Game::GameController::kMenu);
    m_Game.RunFrames(1);
    EXPECT_TRUE(fader->shown);
    // With the waiting time back at zero, the next stretch of play has to last the full delay
    // again before the hint hides.
    EXPECT_EQ(fader->elapsed, 0.0f);
    EXPECT_NEAR(widget->get_alpha(), 1.0f, 1e-5f);
}

TEST_F(DisplayComponentsPlayerTest, AReleasedPanelFinishesRevealingThenHides)
{
    // Shown with no touch held: it keeps revealing to the end, then hides.
    auto* panel = Find("Panel")->GetComponent<Game::HoldRevealPanel>();
    m_Game.RunFrames(1);
    panel->set_enabled(true);
    // One frame of revealing leaves progress equal to the frame time over the duration, which is
    // the step used to count the frames below.
    m_Game.RunFrames(1);
    // Each frame reveals by the frame time over the duration (1 s).
    const int halfway = int(std::lround(0.5f / panel->progress));
    m_Game.RunFrames(halfway - 1);
    EXPECT_TRUE(panel->showing);
    EXPECT_GT(panel->progress, 0.4f);
    EXPECT_LT(panel->progress, 0.6f);
    // The offset and the alpha follow an eased value that rises fast and then slows: a progress of
    // 0.5 gives 1 - 0.125 = 0.875, so 8.75 of the 10 units.
    const float e = 1.0f + std::pow(panel->progress - 1.0f, 3.0f);
    EXPECT_NEAR(panel->get_transform()->get_localPosition().y, 10.0f * e, 1e-4f);
    EXPECT_NEAR(panel->widget->get_alpha(), e, 1e-4f);
    // The other half and two frames more, so that rounding in the added steps cannot leave the
    // panel just short of 1.
    m_Game.RunFrames(halfway + 2);
    EXPECT_FALSE(panel->showing) << "revealed to 1, then hiding";
    // About two seconds, twice the duration, so hiding is over well before the check; progress
    // then rests at exactly 0 and does not run below it.
    m_Game.RunFrames(4 * halfway);
    EXPECT_EQ(panel->progress, 0.0f);
    // One entry for showing and one for hiding, joined without a separator: the panel logs when it
    // changes direction and not on every frame.
    const std::string log = Find("Log")->GetComponent<FenraUI::Label>()->get_text()->ToUtf8();
    EXPECT_EQ(log, "HoldRevealPanel: shownHoldRevealPanel: hidden");
}
}
}

namespace motion_test
{
namespace
{
class PathViewPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Recorder", {SceneDocument::Script("PathRecorder")});
        const auto line = scene.AddGameObject("Path Line", {R"({"class": "LineRenderer", "fields": {}})"}, "{}", false);
        scene.AddGameObject("Paths", {SceneDocument::Script("PathVisualizer", R"("linePrefab": )" + SceneDocument::Reference(line.gameObject))});
        // The prefab does not play by itself and emits nothing, so the particles counted in a test
        // are those the visualizer has placed.
        const auto dots = scene.AddGameObject(
            "Path Dots",
            {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "EmissionModule": {"rateOverTime": {"scalar": 0}}}})"},
            "{}", false);
        scene.AddGameObject("Particle Paths", {SceneDocument::Script("PathVisualizer", R"("particleSize": 0.5, "particlePrefab": )" +
                                                                                           SceneDocument::Reference(dots.gameObject))});
        const std::string lineRenderer = R"({"class": "LineRenderer", "fields": {"m_Parameters": {"widthMultiplier": 0.5}}})";
        // Taken before the object is added. Its components are numbered from two after it in list
        // order, so the line is + 2 and the mesh filter + 3; reordering the list would break both
        // references.
        const int64_t flash = scene.NextID();
        scene.AddGameObject("Flash", {lineRenderer, R"({"class": "MeshFilter", "fields": {}})",
                                      SceneDocument::Script("FlashMeshAssigner", R"("flashLine": )" + SceneDocument::Reference(flash + 2) +
                                                                                     R"(, "meshFilter": )" + SceneDocument::Reference(flash + 3))});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    // Builds a recorded path by hand with one sample for each point. Construct has to come first,
    // as the samples list is filled right after it. The kind of a sample is not set here, so a
    // test that needs one sets it afterwards.
    static Game::PathData* Path(std::initializer_list<Vector3> points)
    {
        auto* path = orrery::New<Game::PathData>();
        path->Construct();
        for (const Vector3& point : points)
        {
            auto* sample = orrery::New<Game::PathSample>();
            sample->Construct(point.x, point.y, point.z, 0);
            path->samples->Add(sample);
        }
        return path;
    }

    GameTestScene m_Game;
};

TEST_F(PathViewPlayerTest, EachRecordedPathBecomesALineThroughItsSamples)
{
    Game::PathRecorder* recorder = Game::PathRecorder::get_Instance();
    ASSERT_NE(recorder, nullptr);
    // The paths are put straight into the recorder, so the test does not depend on a stored
    // recording.
    recorder->loadedPaths = orrery::New<Game::PathCollection>();
    recorder->loadedPaths->Construct();
    recorder->loadedPaths->paths->Add(Path({Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(3, 1, 0)}));
    recorder->loadedPaths->paths->Add(Path({Vector3(5, 5, 0), Vector3(6, 5, 0)}));
    auto* view = Find("Paths")->GetComponent<Game::PathVisualizer>();
    // The component already started with the scene, before there were any paths. Starting it again
    // makes it read the list, and the count of exactly two children shows that the first start
    // added none.
    view->Start();
    EXPECT_FLOAT_EQ(view->pathAlpha, 0.5f);
    FenraEngine::Transform* own = view->get_transform();
    // There is one child for each path in list order, which is why the first has three points and
    // the second two.
    ASSERT_EQ(own->get_childCount(), 2);
    auto* first = own->GetChild(0)->GetComponent<FenraEngine::LineRenderer>();
    ASSERT_EQ(first->get_positionCount(), 3);
    EXPECT_EQ(first->GetPosition(1), Vector3(1, 2, 0));
    EXPECT_EQ(own->GetChild(1)->GetComponent<FenraEngine::LineRenderer>()->get_positionCount(), 2);
}

TEST_F(PathViewPlayerTest, APathsParticlesStandStillAtItsSamplesInTheirKindsColoursFacingTheNextSample)
{
    Game::PathRecorder* recorder = Game::PathRecorder::get_Instance();
    ASSERT_NE(recorder, nullptr);
    recorder->loadedPaths = orrery::New<Game::PathCollection>();
    recorder->loadedPaths->Construct();
    Game::PathData* path = Path({Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(3, 2, 0)});
    // Only the first two samples get a kind. The third keeps the one it was constructed with, and
    // it is expected in red and at twice the particle size of 0.5.
    path->samples->get_Item(0)->kind = Game::PathRecorder::kAir;
    path->samples->get_Item(1)->kind = Game::PathRecorder::kWall;
    recorder->loadedPaths->paths->Add(path);
    auto* view = Find("Particle Paths")->GetComponent<Game::PathVisualizer>();
    view->Start();
    ASSERT_EQ(view->get_transform()->get_childCount(), 1);
    auto* system = view->get_transform()->GetChild(0)->GetComponent<FenraEngine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // Particles with any speed would have left their samples after these frames, so the exact
    // positions below also show that they stand still.
    m_Game.RunFrames(3);
    EXPECT_FALSE(system->get_isPlaying()) << "paused where they were put";
    // There is room for one more than expected, so a stray fourth particle would show in the count
    // instead of being cut off.
    auto* particles = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(4);
    ASSERT_EQ(system->GetParticles(particles), 3);
    const struct
    {
        Vector3 position;
        FenraEngine::Color32 color;
        float size;
    } expected[] = {{Vector3(0, 0, 0), {0, 255, 255, 255}, 0.5f}, {Vector3(0, 2, 0), {255, 255, 0, 255}, 0.5f},
                    {Vector3(3, 2, 0), {255, 0, 0, 255}, 1.0f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        const FenraEngine::ParticleSystem::Particle& particle = (*particles)[i];
        EXPECT_EQ(particle.position, expected[i].position) << i;
        EXPECT_EQ(particle.startColor.r, expected[i].color.r) << i;
        EXPECT_EQ(particle.startColor.g, expected[i].color.g) << i;
        EXPECT_EQ(particle.startColor.b, expected[i].color.b) << i;
        EXPECT_EQ(particle.startSize.x, expected[i].size) << i;
    }
    // Each dot is turned towards the next sample (the last one towards +x), stored in radians.
    const Vector3 up = Game::PathVisualizer::DirectionToEuler(Vector3(0, 0, 0), Vector3(0, 2, 0));
    EXPECT_NEAR((*particles)[0].rotation.z, up.z * 0.017453292f, 1e-5f);
    // The last sample has no successor, so its direction is taken to a point one unit to its
    // right, from (3, 2) to (4, 2).
    const Vector3 right = Game::PathVisualizer::DirectionToEuler(Vector3(3, 2, 0), Vector3(4, 2, 0));
    EXPECT_NEAR((*particles)[2].rotation.z, right.z * 0.017453292f, 1e-5f);
}

TEST_F(PathViewPlayerTest, KindColoursAndTheFlashRibbonOfALine)
{
    struct Case
    {
        int kind;
        FenraEngine::Color expected;
    };
    // The alpha passed in reaches only kinds 0 and 1 here; 2 and 3 stay opaque whatever it is.
    // Kind 7 is white like kind 0 but opaque, so the two differ in alpha alone.
    const Case cases[] = {{0, {1, 1, 1, 0.25f}}, {1, {0, 1, 1, 0.25f}}, {2, {0, 1, 0, 1}}, {3, {0, 0, 1, 1}}, {7, {1, 1, 1, 1}}};
    for (const Case& c : cases)
    {
        const FenraEngine::Color color = Game::PathVisualizer::KindColor(c.kind, 0.25f);
        EXPECT_EQ(color.r, c.expected.r) << c.kind;
        EXPECT_EQ(color.g, c.expected.g) << c.kind;
        EXPECT_EQ(color.b, c.expected.b) << c.kind;
        EXPECT_EQ(color.a, c.expected.a) << c.kind;
    }
    // The flash mesh was made from the line at start: two vertices a point.
    auto* line = Find("Flash")->GetComponent<FenraEngine::LineRenderer>();
    // The mesh made at the scene's start does not follow the line, so the assigner is started
    // again after the count changes. Three points must then give six vertices.
    line->set_positionCount(3);
    Find("Flash")->GetComponent<Game::FlashMeshAssigner>()->Start();
    FenraEngine::Mesh* mesh = Find("Flash")->GetComponent<FenraEngine::MeshFilter>()->get_sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get_vertexCount(), 6);
}
}
}
