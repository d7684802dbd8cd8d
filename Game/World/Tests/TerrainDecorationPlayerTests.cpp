// Terrain decoration mounds in a played scene over flat ground at 10: built
// on each later enable of their spawner, shaped by the profiles over the two
// halves, lowered where the ground stands above them or the object lies
// deep, refused in the air, and retired once their owner is gone and they
// have left the view. The strip's index pattern as a table.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/TerrainDecoration.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace decoration_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::TerrainDecorationPiece;
using Game::TerrainDecorationSpawner;

std::string At(float x, float y, float z = 0.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

// The default profiles' two flat-tangent keys ease from 0 to 1 as 3t^2 - 2t^3.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

class TerrainDecorationPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        camera_test::AddCameraRig(scene);
        scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
        const auto piece = scene.AddGameObject("Mound", {R"({"class": "MeshFilter", "fields": {}})",
                                                         SceneDocument::Script("TerrainDecorationPiece", R"("profiles": [{}])")},
                                               "{}", false);
        m_PieceField = R"("piecePrefab": )" + SceneDocument::Reference(piece.gameObject) + R"(, "sizeRange": {"min": 0.8, "max": 0.8})";
        for (const auto& [name, position] : std::vector<std::pair<std::string, std::string>>{
                 {"OnGround", At(5, 10)}, {"InTheAir", At(10, 11.2f)}, {"Sunk", At(15, 9.7f)}, {"Deep", At(20, 10, -2)}, {"FarAway", At(100, 10)}})
            scene.AddGameObject(name, {SceneDocument::Script("TerrainDecorationSpawner", m_PieceField)}, position);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        world_test::InstallList(0.0f, 10.0f, {world_test::Segment(200, 0)});
    }
    // The spawner's object enabled again (its first enable was the set-up); the piece it built, or null.
    TerrainDecorationPiece* Respawn(const char* name)
    {
        GameObject* object = GameObject::Find(orrery::String::New(name));
        object->SetActive(false);
        object->SetActive(true);
        Game::PrefabPool* pool = Game::ObjectPool::get_Instance()->FindPool(
            object->GetComponent<TerrainDecorationSpawner>()->piecePrefab);
        TerrainDecorationPiece* built = nullptr;
        if (pool != nullptr)
            for (GameObject* copy : *pool->instances)
                if (copy->get_activeSelf() && copy->GetComponent<TerrainDecorationPiece>()->owner == object)
                    built = copy->GetComponent<TerrainDecorationPiece>();
        return built;
    }
    static Vector3 WorldVertex(TerrainDecorationPiece* piece, int i)
    {
        return piece->get_transform()->TransformPoint((*piece->vertices)[i]);
    }

    GameTestScene m_Game;
    std::string m_PieceField;
};

TEST_F(TerrainDecorationPlayerTest, AMoundRisesOverTheLeftHalfAndFallsOverTheRight)
{
    TerrainDecorationPiece* piece = Respawn("OnGround");
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->vertices->GetLength(), 32);
    // Size 0.8: the left end at 5 - 2 x 0.5 x 0.8, the right end at 5 + 2 x 1 x 0.8.
    const float leftX = 5.0f - 0.8f, rightX = 5.0f + 1.6f;
    for (int k = 0; k < 8; ++k)
    {
        const float a = k / 7.0f;
        const Vector3 bottom = WorldVertex(piece, 2 * k), top = WorldVertex(piece, 2 * k + 1);
        EXPECT_NEAR(bottom.x, leftX + (5.0f - leftX) * a, 1e-4f);
        EXPECT_NEAR(bottom.y, 10.0f, 1e-4f) << "on the terrain";
        EXPECT_NEAR(top.y, 10.0f + 0.8f * Smooth(a), 1e-4f) << "the default rise";
    }
    for (int k = 0; k < 8; ++k)
    {
        const float b = k / 7.0f;
        const Vector3 top = WorldVertex(piece, 16 + 2 * k + 1);
        EXPECT_NEAR(top.x, 5.0f + (rightX - 5.0f) * b, 1e-4f);
        EXPECT_NEAR(top.y, 10.0f + 0.8f * Smooth(1.0f - b), 1e-4f) << "the default fall";
    }
    EXPECT_EQ(WorldVertex(piece, 14), WorldVertex(piece, 16)) << "the centre column twice";
    EXPECT_EQ(piece->mesh->get_triangles()->GetLength(), 3 * 30);
}

TEST_F(TerrainDecorationPlayerTest, GroundAboveTheCentreShrinksTheMoundAndDepthLowersIt)
{
    EXPECT_EQ(Respawn("InTheAir"), nullptr) << "1.2 above the ground";
    // The ground stands 0.3 above the requested centre: size 0.8 becomes 0.5.
    TerrainDecorationPiece* sunk = Respawn("Sunk");
    ASSERT_NE(sunk, nullptr);
    EXPECT_NEAR(WorldVertex(sunk, 0).x, 15.0f - 0.5f, 1e-4f);
    EXPECT_NEAR(WorldVertex(sunk, 15).y, 10.0f + 0.5f, 1e-4f);
    // At z -2 every vertex lies 1.0 lower, at the mound's depth.
    TerrainDecorationPiece* deep = Respawn("Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_NEAR(WorldVertex(deep, 0).y, 9.0f, 1e-4f);
    EXPECT_NEAR(WorldVertex(deep, 15).y, 9.8f, 1e-4f);
    EXPECT_NEAR(WorldVertex(deep, 15).z, -2.0f, 1e-4f);
}

TEST_F(TerrainDecorationPlayerTest, APieceRetiresOnlyOutOfViewAfterItsOwner)
{
    TerrainDecorationPiece* near = Respawn("OnGround");
    TerrainDecorationPiece* far = Respawn("FarAway");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    m_Game.RunFrames(2);
    EXPECT_TRUE(far->get_gameObject()->get_activeSelf()) << "its owner is still there";
    GameObject::Find(orrery::String::New("OnGround"))->SetActive(false);
    GameObject::Find(orrery::String::New("FarAway"))->SetActive(false);
    m_Game.RunFrames(2);
    EXPECT_FALSE(far->get_gameObject()->get_activeSelf()) << "owner gone and out of view";
    EXPECT_TRUE(near->get_gameObject()->get_activeSelf()) << "still in view";
}

TEST_F(TerrainDecorationPlayerTest, StripTrianglesAlternateTheirWinding)
{
    struct Case
    {
        int first, count;
        bool flip;
        std::vector<int> expected;
    };
    const Case cases[] = {{0, 4, false, {0, 1, 2, 2, 1, 3}},
                          {0, 4, true, {1, 0, 2, 1, 2, 3}},
                          {2, 3, false, {2, 3, 4}},
                          {0, 2, false, {}}};
    for (const Case& c : cases)
    {
        orrery::ArrayOf<int32_t>* indices = TerrainDecorationPiece::StripTriangles(c.first, c.count, c.flip);
        std::vector<int> actual(indices->begin(), indices->end());
        EXPECT_EQ(actual, c.expected) << c.first << " " << c.count << " " << c.flip;
    }
}
}
}
