// Terrain snap in a played scene: on the generated curve and on the strips'
// colliders, aligned to the slope with offsets, keeping z, chaining to
// children, hiding over a gap, and switching off where no ground is.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSnap.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace world_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::TerrainSnap;

// The fields are pasted in after a comma, so they must be non-empty JSON members without a comma
// at the end.
std::string Snap(const std::string& fields)
{
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "TerrainSnap", )" + fields + "}}";
}

std::string At(float x, float y, float z = 0.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

class TerrainSnapPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        AddFlatGapRiseWorld(scene);
        scene.AddGameObject("Flat", {Snap(R"("mode": 1, "snapOnce": 1, "heightOffset": 2, "offset": {"x": 1, "y": 0, "z": 0})")},
                            At(20, 30, 4));
        // This one sets neither snapOnce nor snapEveryFrame, so its snap has to come from the
        // parent's children list. It is added before "Aligned" because that needs the id of its
        // snap component.
        const auto child = scene.AddGameObject("Child", {Snap(R"("mode": 1)")}, At(70, 50));
        scene.AddGameObject("Aligned", {Snap(R"("mode": 1, "snapOnce": 1, "alignToSlope": 1, "keepZ": 1,
            "heightOffset": 1, "offset": {"x": 2, "y": 3, "z": 4}, "children": [)" +
                                             SceneDocument::Reference(child.components[0]) + "]")},
                            At(30, 0, 7));
        // The same spot and settings as "Shown" below, apart from hideOverChasm, so a difference
        // between the two comes from that flag.
        scene.AddGameObject("OverGap", {Snap(R"("mode": 1, "snapEveryFrame": 1, "hideOverChasm": 1)")}, At(55, 30));
        scene.AddGameObject("Shown", {Snap(R"("mode": 1, "snapEveryFrame": 1)")}, At(55, 30));
        // Mode 0 probes the strips' colliders, where mode 1 reads the curve of the segment list.
        scene.AddGameObject("Physics", {Snap(R"("mode": 0, "snapOnce": 1)")}, At(25, 40));
        scene.AddGameObject("Ahead", {Snap(R"("mode": 1, "snapOnce": 1)")}, At(500, 40));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Set after Start and before the frames, so the three frames run in the playing state.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        m_Game.RunFrames(3);
    }

    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static Vector3 PositionOf(const char* name) { return Named(name)->get_transform()->get_position(); }

    GameTestScene m_Game;
};

TEST_F(TerrainSnapPlayerTest, SnapsOntoTheGeneratedCurveWithOffsetsAndAlignment)
{
    // From x 20 on ground of height 10: 20 + 1 = 21 and 10 + 2 = 12. The 4 it was placed at in z
    // is lost, as keepZ is off.
    EXPECT_EQ(PositionOf("Flat"), Vector3(21, 12, 0)) << "the hit point + up x heightOffset + offset, z from the point";
    EXPECT_TRUE(Named("Flat")->GetComponent<TerrainSnap>()->snapped);

    // Flat ground to the right: forward +x, up +y, right -z; keepZ holds z.
    const Vector3 aligned = PositionOf("Aligned");
    // Here the offset is turned into the slope's own axes: its z of 4 goes along forward, 30 + 4 =
    // 34, and its y of 3 along up, 10 + 1 + 3 = 14. Its x of 2 would move the object in z, which
    // keepZ prevents.
    EXPECT_NEAR(aligned.x, 34.0f, 1e-4f);
    EXPECT_NEAR(aligned.y, 14.0f, 1e-4f);
    EXPECT_EQ(aligned.z, 7.0f);
    const Vector3 forward = Named("Aligned")->get_transform()->get_forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);

    // The child is snapped after its parent, on the rise (60..100 from 10 to 30).
    const Vector3 child = PositionOf("Child");
    EXPECT_NEAR(child.x, 70.0f, 1e-4f);
    // 10 units into a rise of 20 over 40: 10 + 20 * 10 / 40 = 15.
    EXPECT_NEAR(child.y, 15.0f, 1e-4f);
}

TEST_F(TerrainSnapPlayerTest, OverAGapTheCurveIsReportedAndOnlyHideOverChasmSwitchesOff)
{
    // Passes when the search by name returns nothing as well as when it returns an object that is
    // switched off.
    EXPECT_FALSE(Named("OverGap") != nullptr && Named("OverGap")->get_activeSelf());
    GameObject* shown = Named("Shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_NEAR(shown->get_transform()->get_position().y, 10.0f, 1e-4f) << "the curve runs across the gap";
}

TEST_F(TerrainSnapPlayerTest, ThePhysicsProbeLandsOnTheStripColliders)
{
    const Vector3 physics = PositionOf("Physics");
    EXPECT_NEAR(physics.x, 25.0f, 1e-4f);
    // Wider than the tolerance for x, as this height comes from a physics hit and not from the
    // curve.
    EXPECT_NEAR(physics.y, 10.0f, 1e-3f);
    const Game::SurfaceHit& hit = Named("Physics")->GetComponent<TerrainSnap>()->hit;
    EXPECT_TRUE(hit.ground);
    EXPECT_NEAR(hit.normalY, 1.0f, 1e-4f);
}

TEST_F(TerrainSnapPlayerTest, BeyondTheTerrainItWaitsAndWithoutGroundItSwitchesOff)
{
    GameObject* ahead = Named("Ahead");
    ASSERT_NE(ahead, nullptr);
    EXPECT_TRUE(ahead->get_activeSelf());
    EXPECT_FALSE(ahead->GetComponent<TerrainSnap>()->snapped) << "the terrain has not reached x 500";
    EXPECT_EQ(ahead->get_transform()->get_position(), Vector3(500, 40, 0));

    // Ground at exactly 0 reports no surface.
    auto* list = orrery::New<Game::TerrainSegmentList>();
    list->Construct(0, 0);
    // Makes index 0 of the new list live, so the flat segment is appended after it.
    list->SetCurrent(0);
    Game::TerrainSegment flat{};
    // Long enough to lie under x 500. The object is therefore over a segment this time, and it is
    // the height of 0 that makes the snap find no ground.
    flat.sizeX = 600;
    flat.easeKind = 10;
    list->AppendSegment(&flat);
    Game::TerrainManager::set_segments(list);
    // Called directly, without running a frame, so the result comes from this one snap on the new
    // list.
    ahead->GetComponent<TerrainSnap>()->Snap();
    EXPECT_FALSE(ahead->get_activeSelf());
}
}
}
