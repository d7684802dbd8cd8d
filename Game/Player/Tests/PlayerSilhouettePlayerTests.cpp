// The player's silhouette in the riding scene: the projection onto the lip,
// the parts it merges (marked meshes left out, hidden ones kept in place with
// a blank texture coordinate), following the surface hit, the paced
// rebuild's blend, and the shadow in a captured frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerSilhouette.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace silhouette_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Transform;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::PlayerSilhouette;

GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }

// Under "Look" near the rider: a quad, a quad marked to be left out and a quad
// on an inactive object; under "Paced" (rebuilt every third frame) one quad.
std::string SilhouetteScene()
{
    return riding_test::SlopeScene(false, false, [](SceneDocument& scene) {
        scene.AddGameObject("Settings", {SceneDocument::Script("SilhouetteSettings", R"("lengthFactor": 0.6,
            "uv": {"x": 0.25, "y": 0.75})")});
        const int64_t quad = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "fields": {"m_Name": "Quad"}})");
        const std::string filter = R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(quad) + "}}";
        const auto at = [](float x, float y, int64_t parent) {
            return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                   R"(, "z": 0}, "m_Father": )" + SceneDocument::Reference(parent) + "}";
        };
        // The source is the behaviour's own transform, which follows its game object's id.
        const int64_t lookTransform = scene.NextID() + 1;
        const auto look = scene.AddGameObject("Look", {SceneDocument::Script("PlayerSilhouette", R"("source": )" +
                                                                                              SceneDocument::Reference(lookTransform))},
                                              R"({"m_LocalPosition": {"x": 60, "y": 195, "z": 0}})");
        scene.AddGameObject("Board", {filter}, at(0, 0, look.transform));
        scene.AddGameObject("Marked", {filter, SceneDocument::Script("SilhouetteExclusion")}, at(1, 0, look.transform));
        scene.AddGameObject("Hidden", {filter}, at(-1, 0, look.transform), false);
        const auto paced = scene.AddGameObject("Paced", {SceneDocument::Script("PlayerSilhouette", R"("updateInterval": 2)")},
                                               R"({"m_LocalPosition": {"x": 62, "y": 195, "z": 0}})");
        scene.AddGameObject("PacedBoard", {filter}, at(0, 0, paced.transform));
    });
}

class PlayerSilhouettePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        ASSERT_TRUE(m_Game.Build(SilhouetteScene()));
        ASSERT_TRUE(m_Game.Start());
        m_Rider = riding_test::MakeRiderReady();
        ASSERT_NE(m_Rider.player, nullptr);
        m_Shadow = Named("Look")->GetComponent<PlayerSilhouette>();
        ASSERT_NE(m_Shadow, nullptr);
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        Game::SurfaceRegistry::GetStatics() = {};
        m_Game.Stop();
    }
    static FenraEngine::Mesh* MeshOf(PlayerSilhouette* shadow) { return shadow->silhouetteFilter->get_sharedMesh(); }

    GameTestScene m_Game;
    riding_test::ReadyRider m_Rider;
    PlayerSilhouette* m_Shadow = nullptr;
};

TEST_F(PlayerSilhouettePlayerTest, AVertexLandsOnTheGroundLineAndCurlsDownTheLipByItsDepth)
{
    m_Shadow->groundAtMinX = m_Shadow->groundAtMaxX = 10.0f;
    m_Shadow->hitPoint = Vector3(0, 10, 0);
    m_Shadow->shadowLength = 0.6f;
    m_Shadow->lipDepth = 1.0f;
    m_Shadow->lipLift = 0.5f;
    struct Row
    {
        Vector3 vertex;
        float depthScale;
        float hitY;
        Vector3 expected;
    };
    const Row rows[] = {
        {{3, 10, 0}, 0.0f, 10.0f, {3, 10, 0}},  // on the ground line
        // 1 above: depth -0.6, curl 1 - sqrt(1 - 0.36) = 0.2, y' = 10 - 0.2 - 0.6 x 0.5
        {{3, 11, 0}, 0.0f, 10.0f, {3, 9.5f, -0.6f}},
        {{3, 12, 0}, 0.0f, 10.0f, {3, 9.0f, -1.0f}},   // past the lip: held at its foot, (g - lipDepth, -lipDepth)
        {{3, 10, 2}, 1.0f, 10.0f, {3, 11.0f, 2.0f}},   // behind: lifted by depth x lipLift
        {{3, 20, 0}, 0.0f, 18.0f, {3, 9.0f, -1.0f}},   // 5 or more up: height from the hit point (2)
        // 2.5 up: height lerp(2.5, 0.5, 0.5) = 1.5, depth -0.9, curl 1 - sqrt(0.19) = 0.56411
        {{3, 12.5f, 0}, 0.0f, 12.0f, {3, 10.0f - 0.56411f - 0.45f, -0.9f}},
    };
    for (const Row& row : rows)
    {
        m_Shadow->depthScale = row.depthScale;
        m_Shadow->hitPoint.y = row.hitY;
        const Vector3 projected = m_Shadow->Project(row.vertex, 0.5f);
        EXPECT_NEAR(projected.x, row.expected.x, 1e-5f) << row.vertex.y;
        EXPECT_NEAR(projected.y, row.expected.y, 1e-5f) << row.vertex.y;
        EXPECT_NEAR(projected.z, row.expected.z, 1e-5f) << row.vertex.y;
    }
}

TEST_F(PlayerSilhouettePlayerTest, TheMergedMeshFollowsTheGroundUnderTheRiderWhileItHasAHit)
{
    Game::TerrainMeshGenerator* generator = Game::TerrainMeshGenerator::get_Instance();
    ASSERT_NE(generator, nullptr);
    EXPECT_FLOAT_EQ(m_Shadow->lipDepth, generator->lipDepth);
    EXPECT_FLOAT_EQ(m_Shadow->lipLift, generator->lipLift);
    EXPECT_EQ(m_Shadow->shadowUv, Vector2(0.25f, 0.75f)) << "the lighting's coordinate";
    EXPECT_FLOAT_EQ(m_Shadow->shadowLength, 0.6f);

    ASSERT_EQ(m_Shadow->parts->get_Count(), 2) << "the marked quad is left out; the inactive one counts";
    EXPECT_EQ(m_Shadow->parts->get_Item(0)->meshFilter->get_gameObject(), Named("Board"));
    Transform* shadow = m_Shadow->silhouetteTransform;
    EXPECT_EQ(shadow->get_name()->ToUtf8(), std::string("Look") + Game::player_texts::kSilhouetteSuffix);
    EXPECT_EQ(shadow->get_parent(), m_Rider.player->get_transform());
    EXPECT_EQ(shadow->get_gameObject()->get_layer(), PlayerSilhouette::kLayer);

    ASSERT_TRUE(m_Rider.player->terrainHit.hit) << "the rider stands just above the slope";
    EXPECT_TRUE(shadow->get_gameObject()->get_activeSelf());
    EXPECT_EQ(shadow->get_position(), Vector3::get_zero()) << "its vertices are in world space";
    FenraEngine::Mesh* mesh = MeshOf(m_Shadow);
    orrery::ArrayOf<Vector3>* vertices = mesh->get_vertices();
    orrery::ArrayOf<Vector2>* uvs = mesh->get_uv();
    const int32_t count = m_Shadow->worldVertices->GetLength();
    ASSERT_EQ(count, 8);
    ASSERT_EQ(vertices->GetLength(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 world = (*m_Shadow->worldVertices)[i];
        const bool visible = i < 4;
        if (visible)
        {
            const float t = FenraEngine::Mathf::InverseLerp(m_Shadow->minX, m_Shadow->maxX, world.x);
            EXPECT_EQ((*vertices)[i], m_Shadow->Project(world, t)) << i;
            EXPECT_EQ((*uvs)[i], Vector2(0.25f, 0.75f)) << i;
            EXPECT_LT((*vertices)[i].z, 0.0f) << "above the ground the shadow lies in front, down the lip";
        }
        else
        {
            EXPECT_EQ((*vertices)[i], world) << "a hidden part keeps its place: " << i;
            EXPECT_EQ((*uvs)[i], Vector2(0.0f, 0.0f)) << i;
        }
    }
    EXPECT_FLOAT_EQ(m_Shadow->groundAtMinX, Game::TerrainManager::GetHeightAt(m_Shadow->minX));

    // Far above the terrain the rider has no hit: the silhouette hides and its mesh stays. (The stopped rider first
    // settles onto the slope, so that its surface following leaves the moved transform alone.)
    m_Game.RunFrames(30);
    m_Rider.player->get_transform()->set_position(Vector3(60.0f, riding_test::GroundAt(60.0f) + 500.0f, 0.0f));
    m_Game.RunFrames(2);
    ASSERT_FALSE(m_Rider.player->terrainHit.hit);
    EXPECT_FALSE(shadow->get_gameObject()->get_activeSelf());
    const Vector3 before = (*MeshOf(m_Shadow)->get_vertices())[0];
    Named("Look")->get_transform()->set_position(Vector3(70.0f, 700.0f, 0.0f));
    m_Game.RunFrames(2);
    EXPECT_EQ((*MeshOf(m_Shadow)->get_vertices())[0], before) << "the mesh does not move without a hit";
}

TEST_F(PlayerSilhouettePlayerTest, APacedSilhouetteRebuildsEveryThirdFrameAndBlendsInBetween)
{
    auto* paced = Named("Paced")->GetComponent<PlayerSilhouette>();
    ASSERT_NE(paced->previousVertices, nullptr);
    // The counter grows by one a frame and restarts (with a rebuild) once it has passed the interval.
    int32_t before = paced->frameCounter;
    int32_t restarts = 0;
    for (int frame = 0; frame < 8; ++frame)
    {
        m_Game.RunFrames(1);
        EXPECT_EQ(paced->frameCounter, before > 2 ? 0 : before + 1) << "frame " << frame;
        restarts += paced->frameCounter == 0 ? 1 : 0;
        const float weight = static_cast<float>(before) / 2.0f;
        const Vector3 blended = Vector3::Lerp((*paced->previousVertices)[0], (*paced->projectedVertices)[0], weight);
        EXPECT_EQ((*MeshOf(paced)->get_vertices())[0], blended) << "frame " << frame;
        before = paced->frameCounter;
    }
    EXPECT_EQ(restarts, 2) << "every fourth frame";
}

// The shadow of a quad 4 units square standing on the ground under the rider
// lies across the ground line in the silhouette's colour.
TEST_F(PlayerSilhouettePlayerTest, TheShadowIsDrawnAcrossTheGroundLineInTheCapturedFrame)
{
    const float ground = riding_test::GroundAt(60.0f);
    Named("Look")->get_transform()->set_position(Vector3(60.0f, ground, -2.0f));
    Named("Board")->get_transform()->set_localScale(Vector3(4.0f, 4.0f, 1.0f));
    auto* material = orrery::New<FenraEngine::Material>();
    // Blue, both faces: the projection turns the quad over.
    material->Construct(FenraEngine::Shader::Find(orrery::String::New("Hidden/Internal-Colored")));
    material->SetColor(orrery::String::New("_Color"), FenraEngine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    material->SetInt(orrery::String::New("_SrcBlend"), 1);
    material->SetInt(orrery::String::New("_DstBlend"), 0);
    material->SetInt(orrery::String::New("_Cull"), 0);
    m_Shadow->silhouetteRenderer->set_material(material);
    // The camera held still, looking at the rider's spot, showing the silhouette's layer alone.
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    camera->GetComponent<Game::CameraController>()->set_enabled(false);
    camera->set_cullingMask(1 << PlayerSilhouette::kLayer);
    camera->get_transform()->set_position(Vector3(60.0f, ground, -10.0f));
    m_Game.RunFrames(2);
    ASSERT_TRUE(m_Rider.player->terrainHit.hit);

    TemporaryFolder frames;
    camera_test::CapturedFrame frame;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), frame));
    // Just below the ground line, where the upper half of the quad curls down the lip.
    const Vector3 screen = camera->WorldToScreenPoint(Vector3(60.0f, ground - 0.15f, 0.0f));
    const int x = static_cast<int>(screen.x), y = frame.height - 1 - static_cast<int>(screen.y);
    ASSERT_TRUE(x >= 0 && x < frame.width && y >= 0 && y < frame.height) << x << ", " << y;
    const uint8_t* pixel = frame.At(x, y);
    EXPECT_TRUE(pixel[0] < 10 && pixel[1] < 10 && pixel[2] > 245) << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
    // Well above it nothing of the shadow shows.
    const Vector3 above = camera->WorldToScreenPoint(Vector3(60.0f, ground + 1.5f, 0.0f));
    const uint8_t* sky = frame.At(static_cast<int>(above.x), frame.height - 1 - static_cast<int>(above.y));
    EXPECT_FALSE(sky[0] < 10 && sky[1] < 10 && sky[2] > 245);
}
}
}
