// The rider's rig parts in the riding scene: the ribbon's spring, wind and
// line, its smoothed curve, and the sprite follower's turning and sprite
// rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Player/CharacterRibbon.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/SpriteFollower.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/GameTestScene.h"

namespace rig_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;
using FenraEngine::Time;
using FenraEngine::Transform;
using FenraEngine::Vector3;
using Game::CharacterRibbon;
using Game::SpriteFollower;

// Degrees between two rotations.
float AngleBetween(Quaternion a, Quaternion b)
{
    // A quaternion and its negation are the same rotation, so the sign of the dot product is
    // dropped. Rounding can push it just above 1, where acos gives NaN, hence the clamp. Twice the
    // arc cosine is the angle: identity against 90 degrees about z has a dot of 0.7071, acos gives
    // 0.7854, doubled 1.5708, and times 180/pi that is 90.
    const float dot = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
Transform* Place(const char* name) { return Named(name)->get_transform(); }
std::string At(float x, float y, const std::string& more = "")
{
    // The extra text is spliced in right after the position object, so it has to bring its own
    // leading comma, as the m_Father entries do.
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0})" + more + "}";
}

// A carrier at (30, 205) with a ribbon tip beside it, a second carrier whose
// ribbon draws a line; a follower and a secondary follower (inactive) turning
// toward a target; three batched sprites the follower owns.
std::string RigScene()
{
    // References can be made only to objects that were already added, so parents, tips, the sheet
    // and the sprites come before the scripts that name them.
    return riding_test::SlopeScene(false, false, [](SceneDocument& scene) {
        const auto carrier = scene.AddGameObject("Carrier", {}, At(30, 205));
        // The position is local: (0, 0) under the carrier puts the tip at (30, 205) in the world,
        // where the first test expects the anchor.
        const auto tip = scene.AddGameObject("Tip", {}, At(0, 0, R"(, "m_Father": )" + SceneDocument::Reference(carrier.transform)));
        scene.AddGameObject("Ribbon", {SceneDocument::Script("CharacterRibbon", R"("tip": )" + SceneDocument::Reference(tip.transform))});
        const auto lineCarrier = scene.AddGameObject("LineCarrier", {}, At(40, 205));
        const auto lineTip = scene.AddGameObject(
            "LineTip", {R"({"class": "LineRenderer", "fields": {}})"},
            At(1, 0, R"(, "m_Father": )" + SceneDocument::Reference(lineCarrier.transform)));
        // The tip's first component is its LineRenderer, so the ribbon's line sits on the tip
        // object and not on the ribbon's own.
        scene.AddGameObject("LineRibbon", {SceneDocument::Script("CharacterRibbon", R"("tip": )" +
                                                                                      SceneDocument::Reference(lineTip.transform) +
                                                                                      R"(, "line": )" +
                                                                                      SceneDocument::Reference(lineTip.components[0]))});

        const world_test::SpriteSheet sheet = world_test::AddSpriteSheet(scene);
        const auto batch = scene.AddGameObject("Sprites", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "SpriteBatch", "material": )" + SceneDocument::Reference(sheet.material) + R"(, "blockSize": 8}})"});
        scene.AddGameObject("Registry", {SceneDocument::Script("SpriteBatchRegistry", R"("batches": [)" +
                                                                                         SceneDocument::Reference(batch.components[0]) + "]")});
        std::string sprites;
        // Builds the comma-separated reference list for the follower's array; the separator goes
        // before each entry but the first, since a leading comma would break the JSON.
        for (const char* name : {"SpriteA", "SpriteB", "SpriteC"})
            sprites += (sprites.empty() ? "" : ", ") +
                       SceneDocument::Reference(scene.AddGameObject(name, {SceneDocument::Script("MeshSprite", R"("width": 1, "height": 1)")})
                                                    .components[0]);
        const auto follower = scene.AddGameObject("Follower", {});
        // The last argument adds the object inactive. The turning test relies on that start and
        // activates it later.
        const auto second = scene.AddGameObject("SecondFollower", {}, "{}", false);
        const auto target = scene.AddGameObject("Target", {});
        scene.AddGameObject("Rig", {SceneDocument::Script("SpriteFollower", R"("sprites": [)" + sprites + R"(], "follower": )" +
                                                                               SceneDocument::Reference(follower.transform) +
                                                                               R"(, "secondaryFollower": )" +
                                                                               SceneDocument::Reference(second.transform) +
                                                                               R"(, "target": )" + SceneDocument::Reference(target.transform))});
    });
}

// Plays the rig scene with the wind off and the rider ready. Each test starts one frame in, with
// the ribbon looked up and checked.
class RiderRigPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        ASSERT_TRUE(m_Game.Build(RigScene()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        // The wind values are statics shared by all ribbons. At zero the rest point is straight
        // above the anchor, which the rest checks need.
        Game::LightingManager::GetStatics().windStrength = 0.0f;
        Game::LightingManager::GetStatics().windGust = 0.0f;
        riding_test::MakeRiderReady();
        m_Ribbon = Named("Ribbon")->GetComponent<CharacterRibbon>();
        ASSERT_NE(m_Ribbon, nullptr);
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // The time scale is global and the pause test leaves it at zero, which would freeze the
        // tests that follow.
        Time::set_timeScale(1.0f);
        // gtest runs TearDown even when an ASSERT in SetUp failed. The ribbon is still null then,
        // and the lighting statics are left alone.
        if (m_Ribbon != nullptr)
            Game::LightingManager::GetStatics() = {};
        Game::SurfaceRegistry::GetStatics() = {};
        m_Game.Stop();
    }
    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what)
    {
        // The tolerance bounds the straight distance between the two points, not each axis by
        // itself.
        EXPECT_NEAR(Vector3::Distance(actual, expected), 0.0f, tolerance) << what << ": (" << actual.x << ", " << actual.y << ", "
                                                                          << actual.z << ")";
    }

    GameTestScene m_Game;
    CharacterRibbon* m_Ribbon = nullptr;
};

TEST_F(RiderRigPlayerTest, TheTipHangsFromItsAnchorAtRestAndDriftsWithTheWind)
{
    ASSERT_NE(m_Ribbon->anchor, nullptr);
    EXPECT_EQ(m_Ribbon->anchor->get_name()->ToUtf8(), Game::player_texts::kRibbonAnchorName);
    EXPECT_EQ(m_Ribbon->anchor->get_parent(), Place("Carrier")) << "beside the tip, under its parent";
    // The anchor takes over the tip's starting place before the tip itself moves up to its rest
    // point, here 205 + 1.5 = 206.5.
    ExpectNear(m_Ribbon->anchor->get_position(), Vector3(30, 205, 0), 1e-4f, "where the tip stood");
    m_Game.RunFrames(10);
    ExpectNear(Place("Tip")->get_position(), Vector3(30, 206.5f, 0), 1e-4f, "at rest 1.5 above the anchor");

    // The anchor rides with the carrier; the tip follows it to the new rest point.
    Place("Carrier")->set_position(Vector3(30.5f, 205, 0));
    // The spring needs time to settle, so 300 frames pass before the position is compared, with a
    // wider tolerance than at the undisturbed start.
    m_Game.RunFrames(300);
    ExpectNear(Place("Tip")->get_position(), Vector3(30.5f, 206.5f, 0), 0.01f, "followed the carrier");

    // The offset is response x strength x gust along x: 0.8 x 1.0 x 0.5 = 0.4. The formula is
    // checked first without running a frame, then its effect on the settled tip: 30.5 + 0.4 =
    // 30.9, with the height unchanged.
    Game::LightingManager::GetStatics().windStrength = 1.0f;
    Game::LightingManager::GetStatics().windGust = 0.5f;
    m_Ribbon->windResponse = 0.8f;
    ExpectNear(m_Ribbon->WindOffset(), Vector3(0.4f, 0, 0), 1e-6f, "right x response x strength x factor");
    m_Game.RunFrames(300);
    ExpectNear(Place("Tip")->get_position(), Vector3(30.9f, 206.5f, 0), 0.01f, "blown right by the offset");
}

TEST_F(RiderRigPlayerTest, AJumpOfTheAnchorLeavesTheTipWithinReachAndTheSpeedWithinItsBound)
{
    m_Game.RunFrames(60);
    // A jump of 30 right and 25 up, about 39 units in one frame, far more than a spring step would
    // cover.
    Place("Carrier")->set_position(Vector3(60, 230, 0));
    // Both bounds are checked after each frame, because they have to hold on the way back and not
    // just once the tip has settled.
    for (int frame = 0; frame < 30; ++frame)
    {
        m_Game.RunFrames(1);
        // The velocity field is a step per frame, so it is compared with maxSpeed times the frame
        // time. The bound holds for each axis separately, so the vector's length may exceed it.
        const float limit = m_Ribbon->maxSpeed * Time::get_deltaTime() + 1e-6f;
        EXPECT_LE(Vector3::Distance(m_Ribbon->position, m_Ribbon->restPoint), m_Ribbon->maxDistance + 1e-4f) << frame;
        EXPECT_LE(std::abs(m_Ribbon->velocity.x), limit) << frame;
        EXPECT_LE(std::abs(m_Ribbon->velocity.y), limit) << frame;
        EXPECT_LE(std::abs(m_Ribbon->velocity.z), limit) << frame;
    }
    EXPECT_EQ(Place("Tip")->get_position(), m_Ribbon->position) << "the tip is the simulated point";
}

TEST_F(RiderRigPlayerTest, TheLineRunsAlongTheSmoothedCurveFromTheAnchorToTheTip)
{
    auto* line = Named("LineTip")->GetComponent<FenraEngine::LineRenderer>();
    auto* ribbon = Named("LineRibbon")->GetComponent<CharacterRibbon>();
    // The count is control points times the rounded smoothness, 3 x 2 = 6, which makes 5 the last
    // index read below.
    EXPECT_EQ(line->get_positionCount(), 6) << "three control points at smoothness 2";
    EXPECT_EQ(line->get_sortingOrder(), CharacterRibbon::kLineSortingOrder);
    m_Game.RunFrames(10);
    ExpectNear(line->GetPosition(0), ribbon->anchor->get_position(), 1e-4f, "starts at the anchor");
    ExpectNear(line->GetPosition(5), Place("LineTip")->get_position(), 1e-4f, "ends at the tip");

    // Count and points of the curve: t = k / m over m = n x round(s) - 1.
    auto points = [](std::initializer_list<Vector3> list) {
        auto* array = orrery::ArrayOf<Vector3>::New(int32_t(list.size()));
        int32_t i = 0;
        for (const Vector3& p : list)
            (*array)[i++] = p;
        return array;
    };
    const Vector3 a(0, 0, 0), b(2, 4, 0), c(4, 0, 0);
    struct Row
    {
        orrery::ArrayOf<Vector3>* controls;
        float smoothness;
        int32_t count;
        int32_t probe;
        Vector3 expected;
    };
    // Worked rows: three points at 2 give m = 5, so k = 5 is t = 1, the last control point. At 1,
    // m = 2 and k = 1 is t = 0.5. Two points at 2.5 give m = 3, and k = 2 is t = 2/3 of the way
    // from 0 to 4, which is 8/3. A single point at 1 gives m = 0, where k / m has no value, and
    // must come back as itself.
    const Row rows[] = {
        {points({a, b, c}), 2.0f, 6, 5, c},
        {points({a, b, c}), 1.0f, 3, 1, Vector3(2, 2, 0)},  // 0.25 a + 0.5 b + 0.25 c
        {points({a, b, c}), 0.3f, 3, 1, Vector3(2, 2, 0)},  // below 1 counts as 1
        {points({a, c}), 2.5f, 4, 2, Vector3(8.0f / 3.0f, 0, 0)},  // 2.5 rounds to even 2
        {points({b}), 1.0f, 1, 0, b},
        {points({}), 2.0f, 0, -1, a},
    };
    for (const Row& row : rows)
    {
        orrery::ArrayOf<Vector3>* curve = CharacterRibbon::SmoothCurve(row.controls, row.smoothness);
        ASSERT_EQ(curve->GetLength(), row.count) << row.controls->GetLength() << " points at " << row.smoothness;
        // A probe of -1 marks the empty curve, which has no point to read; the count check below
        // guards index 0 for the same reason.
        if (row.probe >= 0)
            ExpectNear((*curve)[row.probe], row.expected, 1e-5f, "curve point");
        if (row.count > 0)
            ExpectNear((*curve)[0], (*row.controls)[0], 1e-6f, "the first control point");
    }
}

TEST_F(RiderRigPlayerTest, TheFollowersTurnTowardTheTargetTheSecondOnlyWhileActiveAndNeitherWhilePaused)
{
    auto* rig = Named("Rig")->GetComponent<SpriteFollower>();
    Transform* second = rig->secondaryFollower;
    const Quaternion turned = Quaternion::Euler(Vector3(0, 0, 90));
    Place("Target")->set_rotation(turned);
    m_Game.RunFrames(1);
    // Read after the frame, so it is the frame time the follower has just used. The expected turn
    // is one slerp from identity by that time multiplied by the rate.
    const float step = Time::get_deltaTime() * rig->rotationRate;
    const Quaternion once = Quaternion::Slerp(Quaternion::get_identity(), turned, step);
    EXPECT_LT(AngleBetween(Place("Follower")->get_rotation(), once), 0.01f) << "one slerp step";
    EXPECT_LT(AngleBetween(second->get_rotation(), Quaternion::get_identity()), 0.01f) << "inactive: unturned";

    // Each step closes a share of the angle that is left, so the follower nears the target
    // gradually; 300 frames bring it within 0.01 degrees.
    m_Game.RunFrames(300);
    EXPECT_LT(AngleBetween(Place("Follower")->get_rotation(), turned), 0.01f) << "converged";
    // While inactive it stayed at identity, so its first active frame must equal a single step
    // from there, at its own rate and not the first follower's.
    second->get_gameObject()->SetActive(true);
    m_Game.RunFrames(1);
    const float secondStep = Time::get_deltaTime() * rig->secondaryRotationRate;
    EXPECT_LT(AngleBetween(second->get_rotation(),
                                Quaternion::Slerp(Quaternion::get_identity(), turned, secondStep)),
              0.01f)
        << "resumes from where it stopped, not from the target";

    Time::set_timeScale(0.0f);
    // The second follower is still partway, so its rotation is kept for the comparison. The target
    // is then turned back to identity, so that any turning during the pause would show on both.
    const Quaternion held = second->get_rotation();
    Place("Target")->set_rotation(Quaternion::get_identity());
    m_Game.RunFrames(5);
    EXPECT_LT(AngleBetween(Place("Follower")->get_rotation(), turned), 0.01f) << "paused";
    EXPECT_LT(AngleBetween(second->get_rotation(), held), 0.01f) << "paused";
}

TEST_F(RiderRigPlayerTest, ARebuildOverFramesRebuildsOneSpriteAFrameStartingAtOnce)
{
    auto* rig = Named("Rig")->GetComponent<SpriteFollower>();
    ASSERT_EQ(rig->sprites->GetLength(), 3);
    Game::BatchedSprite* before[3];
    // A rebuild is recognized by its result: the sprite then holds a different batched sprite than
    // the one remembered here.
    for (int i = 0; i < 3; ++i)
    {
        before[i] = (*rig->sprites)[i]->sprite;
        ASSERT_NE(before[i], nullptr) << "the follower set up sprite " << i;
    }
    auto rebuilt = [&](int i) { return (*rig->sprites)[i]->sprite != before[i]; };
    // No frame runs between the call and the first check, so sprite 0 has to be rebuilt inside the
    // call itself. Sprites 1 and 2 follow in the next two frames.
    rig->RebuildSpritesOverFrames();
    EXPECT_TRUE(rebuilt(0)) << "the first at once";
    EXPECT_FALSE(rebuilt(1));
    m_Game.RunFrames(1);
    EXPECT_TRUE(rebuilt(1));
    EXPECT_FALSE(rebuilt(2));
    m_Game.RunFrames(1);
    EXPECT_TRUE(rebuilt(2));

    // The settings start as a copy of sprite 0's look with width 3 instead of 1 and a red color;
    // applying them must reach all three sprites, not just the one they came from.
    Game::MeshSpriteSettings look = (*rig->sprites)[0]->get_settings();
    look.width = 3.0f;
    look.color = FenraEngine::Color(1, 0, 0, 1);
    rig->ApplySpriteSettings(look);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*rig->sprites)[i]->width, 3.0f) << i;
        EXPECT_EQ((*rig->sprites)[i]->color.r, 1.0f) << i;
    }
}
}
}
