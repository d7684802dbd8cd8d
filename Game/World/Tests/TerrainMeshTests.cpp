// The strip mesh generator in a played scene: its pooled slots, the lip's
// row depths, the strip of a known segment (vertex and triangle counts, top
// edge on the segment's curve), gaps in the mesh and the collider, the slot
// ring, the look switch, the missing biome list and one ground across the
// biomes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Util/Easing.h"
#include "Game/World/BiomeList.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::EdgeCollider2D;
using FenraEngine::GameObject;
using FenraEngine::Mesh;
using FenraEngine::MeshFilter;
using FenraEngine::Vector3;
using Game::TerrainManager;
using Game::TerrainMeshGenerator;
using Game::TerrainSegment;

// SetUp writes this spacing into the quality profile, and the tests expect the generator to read
// it back. The counts and texture steps further down rest on it: a 20 unit segment gives columns
// at 0, 4, 8, 12, 16 and 20, so a new value here means new numbers there.
constexpr int kSpacing = 4;

// A point's z is not a depth but the width of the gap that opens at that point, 0 for solid
// ground: {10, -2, 40} leaves the ground at x 10 and meets it again at x 50.
orrery::List<Vector3>* Points(std::initializer_list<Vector3> points)
{
    auto* list = orrery::List<Vector3>::New();
    for (Vector3 point : points)
        list->Add(point);
    return list;
}

class TerrainMeshPlayerTest : public testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use m_Generator
    // without checking it for null.
    void SetUp() override
    {
        SceneDocument scene;
        AddTerrainManager(scene, {AddZone(scene, {FixedTemplate("Flat", 20, 0)}, false)});
        scene.AddGameObject("Quality", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "QualityTier", "activeProfile": {"terrainQuality": )" +
                                        std::to_string(kSpacing) + R"(, "simpleTerrain": 0, "behavioursEnabled": 1}}})"});
        scene.AddGameObject("Biomes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "BiomeList"}})"});
        AddMeshGenerator(scene);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Generator = TerrainMeshGenerator::get_Instance();
        ASSERT_NE(m_Generator, nullptr);
        // The manager's Start built its anchor into slot 0: each test starts from an empty list and ring.
        auto* list = orrery::New<Game::TerrainSegmentList>();
        // The chain starts at the origin, so the first segment a test appends begins at x 0 and
        // the expected positions can be added up from there.
        list->Construct(0.0f, 0.0f);
        TerrainManager::set_segments(list);
        // The ring steps forward before it fills a slot, so -1 makes the first strip of a test
        // land in slot 0. Starting from 0 would put it in slot 1 and break the tests that look for
        // it in slot 0.
        m_Generator->slotIndex = -1;
    }

    Mesh* FrontMesh(int slot) { return (*m_Generator->frontFilters)[slot]->get_sharedMesh(); }
    Mesh* BackMesh(int slot) { return (*m_Generator->backFilters)[slot]->get_sharedMesh(); }

    // Filters and a collider of a strip of the test's own.
    struct Targets
    {
        MeshFilter* front;
        MeshFilter* back;
        EdgeCollider2D* collider;
    };
    // The front filter and the collider share one object, as they do in the pooled slots, and the
    // back filter has its own. Strips built into these leave the pooled meshes alone, so a test
    // can read its result without knowing the current slot.
    static Targets NewTargets()
    {
        auto* holder = orrery::New<GameObject>();
        holder->Construct(orrery::String::New("Own strip"));
        auto* back = orrery::New<GameObject>();
        back->Construct(orrery::String::New("Own back strip"));
        return {holder->AddComponent<MeshFilter>(), back->AddComponent<MeshFilter>(),
                holder->AddComponent<EdgeCollider2D>()};
    }

    GameTestScene m_Game;
    TerrainMeshGenerator* m_Generator = nullptr;
};

TEST_F(TerrainMeshPlayerTest, AwakeMakesTheSlotsReadsTheQualityProfileAndShapesTheLip)
{
    EXPECT_EQ(m_Generator->pointSpacing, kSpacing);
    EXPECT_FALSE(m_Generator->simpleLook);
    EXPECT_EQ(m_Generator->columnSize, 8);
    // Seven depths serve a column of eight vertices: the eighth is the bottom edge, which lies a
    // fixed 50 below the top and has no entry here.
    ASSERT_EQ(m_Generator->rowDepths->GetLength(), 7);
    EXPECT_EQ((*m_Generator->rowDepths)[0], 0.0f);
    EXPECT_FLOAT_EQ((*m_Generator->rowDepths)[6], 12.0f);
    for (int i = 1; i < 7; ++i)
        EXPECT_GT((*m_Generator->rowDepths)[i], (*m_Generator->rowDepths)[i - 1]);
    // The lip rows are not evenly spaced. Row 1 is eased a quarter of the way (1 of 4) and row 2
    // half of the way (4 of 8), both on curve 4 from 0 to 12, so a single step size for the rows
    // would fail here.
    EXPECT_FLOAT_EQ((*m_Generator->rowDepths)[1], Game::Easing::Evaluate(4, 0, 12, 1, 4));
    EXPECT_FLOAT_EQ((*m_Generator->rowDepths)[2], Game::Easing::Evaluate(4, 0, 12, 4, 8));

    ASSERT_EQ(m_Generator->frontFilters->GetLength(), 5);
    for (int i = 0; i < 5; ++i)
    {
        GameObject* front = (*m_Generator->frontFilters)[i]->get_gameObject();
        EXPECT_EQ(front->get_name()->ToUtf8(), "TerrainStrip" + std::to_string(i));
        EXPECT_EQ(front->get_layer(), 11);
        EXPECT_TRUE(front->CompareTag(orrery::String::New("Terrain")));
        EXPECT_EQ(front->get_transform()->get_parent(), m_Generator->get_transform());
        EXPECT_EQ((*m_Generator->colliders)[i]->get_gameObject(), front);
        auto* body = front->GetComponent<FenraEngine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->get_isKinematic());
        EXPECT_NE(front->GetComponent<FenraEngine::MeshRenderer>(), nullptr);
        GameObject* back = (*m_Generator->backFilters)[i]->get_gameObject();
        EXPECT_EQ(back->get_layer(), 22);
        EXPECT_EQ(back->get_transform()->get_position().z, 25.0f) << "beyond the ground, seen past its edge";
        EXPECT_EQ(back->get_transform()->get_position().y, -2.0f);
    }
}

TEST_F(TerrainMeshPlayerTest, AKnownSegmentsStripHasItsCountsAndItsTopEdgeOnTheCurve)
{
    // The lead segment fills x 0 to 20, so the strip under test starts at x 20. That tells
    // positions in the world from distances along the segment: the curve below is evaluated at
    // top.x - 20.
    TerrainSegment lead = Segment(20, 0, 10);
    TerrainSegment segment = Segment(20, -10, 3);
    TerrainManager::get_segments()->AppendSegment(&lead);
    TerrainManager::get_segments()->AppendSegment(&segment);
    // This builds one strip, from x 20 to 40. The lead segment gets no columns of its own; its end
    // is where the strip starts.
    m_Generator->BuildSegments(0, 1);
    EXPECT_EQ(m_Generator->slotIndex, 0);

    // 20 units at spacing 4: the start, 4 inner points and the end.
    const int columns = 6;
    Mesh* front = FrontMesh(0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->get_vertexCount(), columns * 8);
    // Five spaces between columns, seven quads down each, two triangles a quad and three indexes a
    // triangle: 5 * 7 * 2 * 3 = 210.
    EXPECT_EQ(front->get_triangles()->GetLength(), (columns - 1) * 7 * 2 * 3);
    EXPECT_EQ(front->get_uv()->GetLength(), columns * 8);
    EXPECT_EQ(front->get_normals()->GetLength(), columns * 8);
    Mesh* back = BackMesh(0);
    // The back strip has just two rows, so a column holds two vertices and a space between columns
    // one quad: 12 vertices and 5 * 2 * 3 = 30 indexes.
    EXPECT_EQ(back->get_vertexCount(), columns * 2);
    EXPECT_EQ(back->get_triangles()->GetLength(), (columns - 1) * 2 * 3);
    EXPECT_EQ(back->get_colors32()->GetLength(), columns * 2);
    EXPECT_EQ((*back->get_colors32())[3].a, 255);

    auto* vertices = front->get_vertices();
    for (int m = 0; m < columns; ++m)
    {
        const Vector3 top = (*vertices)[m * 8];
        EXPECT_FLOAT_EQ(top.x, 20.0f + 4.0f * m);
        // The segment drops by 10 on curve 3, so the top edge is compared with the same easing
        // call rather than with a straight line. The tolerance leaves room for float rounding at
        // larger x.
        EXPECT_NEAR(top.y, Game::Easing::Evaluate(3, 0, -10, top.x - 20.0f, 20), 1e-4f) << "column " << m;
        EXPECT_EQ(top.z, 0.0f);
        const Vector3 lowestLip = (*vertices)[m * 8 + 6];
        EXPECT_FLOAT_EQ(lowestLip.z, -12.0f) << "far from any gap the lip curls 12 back";
        // The last lip row lies 15.6 under the top edge: 12, plus 0.3 of 12, which is 3.6.
        EXPECT_FLOAT_EQ(lowestLip.y, top.y - 12.0f - 12.0f * 0.3f);
        const Vector3 bottom = (*vertices)[m * 8 + 7];
        // The bottom edge follows the top at a constant distance instead of lying on a common
        // floor: where the curve ends at -10, the bottom is at -60. It shares the lowest lip row's
        // z, so the face between them is upright.
        EXPECT_FLOAT_EQ(bottom.y, top.y - 50.0f);
        EXPECT_FLOAT_EQ(bottom.z, -12.0f);
    }
    // Vertices are numbered down a column, eight to a column, so 8 is the top of the second column
    // and 1 the row below the first top. The order of the three decides which side of the ground
    // faces the camera.
    EXPECT_EQ((*front->get_triangles())[0], 0);
    EXPECT_EQ((*front->get_triangles())[1], 8);
    EXPECT_EQ((*front->get_triangles())[2], 1);
    // The texture's u is the distance along the strip over 50, so the second column, 4 units in,
    // gets 0.08.
    EXPECT_FLOAT_EQ((*front->get_uv())[8].x, 4.0f / 50.0f);
    EXPECT_FLOAT_EQ((*front->get_uv())[7].y, -2.0f - 50.0f / 12.0f);

    // The collider follows the top edge alone, one point a column; the lip and the bottom edge do
    // not reach it.
    EXPECT_EQ((*m_Generator->colliders)[0]->get_points()->GetLength(), columns);
    EXPECT_EQ(m_Generator->lastBuiltPoint.x, 40.0f);
    // The carried offset counts the length that was built, not the world position: x 40 over 50
    // would give 0.8.
    EXPECT_NEAR(m_Generator->uOffset, 0.4f, 1e-5f) << "20 / 50 carried to the next strip";
}

TEST_F(TerrainMeshPlayerTest, AGapPointEndsTheQuadsAndDropsTheColliderIntoAPit)
{
    const Targets own = NewTargets();
    // Three points make three columns, but the space from x 10 to 50 is a gap and gets no quads.
    // The last argument is the height offset of the back strip; a value other than 0 is used as
    // given.
    m_Generator->BuildStripMesh(Points({{0, 0, 0}, {10, -2, 40}, {50, -2, 0}}), own.front, own.back, own.collider, 1.0f);
    EXPECT_EQ(own.front->get_sharedMesh()->get_triangles()->GetLength(), 7 * 2 * 3) << "only between columns 0 and 1";
    auto* outline = own.collider->get_points();
    // The three top points plus two for the pit floor: (0, 0), (10, -2), (10, -52), (50, -52),
    // (50, -2). The floor lies 50 under the gap's edge, -2 - 50 = -52, and the far wall stands at
    // 10 + 40 = 50.
    ASSERT_EQ(outline->GetLength(), 5);
    EXPECT_EQ((*outline)[2].x, 10.0f);
    EXPECT_EQ((*outline)[2].y, -52.0f);
    EXPECT_EQ((*outline)[3].x, 50.0f);
    EXPECT_EQ((*outline)[3].y, -52.0f);
    EXPECT_EQ((*outline)[4].x, 50.0f);

    const Targets last = NewTargets();
    m_Generator->BuildStripMesh(Points({{0, 0, 0}, {10, -2, 40}}), last.front, last.back, last.collider, 1.0f);
    EXPECT_EQ(m_Generator->lastBuiltPoint.x, 50.0f) << "a gap at the end: the join is past the pit";
    // The join keeps the height of the pit floor, not the -2 of the edge before the gap.
    EXPECT_EQ(m_Generator->lastBuiltPoint.y, -52.0f);
}

TEST_F(TerrainMeshPlayerTest, TheDepthFallsOffTowardGaps)
{
    Game::TerrainSegmentList* list = TerrainManager::get_segments();
    TerrainSegment ground = Segment(100, 0, 10);
    TerrainSegment gap = Segment(40, 0, 10, true);
    list->AppendSegment(&ground);
    list->AppendSegment(&gap);
    struct Case
    {
        float x;
        float expected;
    };
    // The gap runs from x 100 to 140 and has the full 50 along it, edges included. Outside, the
    // value falls to 0 over 50 units on either side, along a curve: 25 units away, at 75 and 165,
    // it is 50 * (1 - sin 45°) = 14.6447, where a straight line would give 25.
    for (const Case c : {Case{100, 50}, Case{120, 50}, Case{140, 50}, Case{50, 0}, Case{75, 14.6447f}, Case{190, 0},
                         Case{165, 14.6447f}, Case{20, 0}})
        EXPECT_NEAR(TerrainMeshGenerator::GapFalloff(50, 50, c.x), c.expected, 1e-3f) << "x " << c.x;

    const Targets own = NewTargets();
    m_Generator->BuildStripMesh(Points({{96, 0, 0}, {100, 0, 40}}), own.front, own.back, own.collider, 1.0f);
    // Indexes 8 to 15 are the second column, at x 100 where the gap begins. Far from gaps the
    // lower rows sit at z -12; here all eight, the bottom edge included, must be at 0.
    auto* vertices = own.front->get_sharedMesh()->get_vertices();
    for (int row = 0; row < 8; ++row)
        EXPECT_NEAR((*vertices)[8 + row].z, 0.0f, 1e-4f) << "at the gap's edge the lip stands flat, row " << row;

    // The list is shared by way of the manager's static setter, so it stays null after this test
    // until the next SetUp puts a new one in.
    TerrainManager::set_segments(nullptr);
    EXPECT_EQ(TerrainMeshGenerator::GapFalloff(50, 50, 120), 0.0f) << "no list";
}

TEST_F(TerrainMeshPlayerTest, StripsFillTheSlotsInTurnAndJoinTheLastOne)
{
    std::vector<int> slots;
    for (int i = 0; i < 6; ++i)
    {
        const float x = 20.0f * i;
        // Null targets send the strip to the next pooled slot. Each strip starts at the x where
        // the one before it ended, so the six cover 0 to 120 without a break.
        m_Generator->BuildStripMesh(Points({{x, 0, 0}, {x + 10, 2, 0}, {x + 20, 4, 0}}), nullptr, nullptr, nullptr, 0.0f);
        slots.push_back(m_Generator->slotIndex);
        EXPECT_EQ(m_Generator->lastBuiltPoint.x, x + 20);
    }
    // There are five slots, so the sixth strip goes back to slot 0 and replaces the first one.
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ((*m_Generator->colliders)[1]->get_points()->GetLength(), 3) << "pooled strips get their colliders";
    // After the wrap the slots hold the strips that start at x 20, 40, 60, 80 and 100. The ground
    // from 0 to 20 is gone, so the bounds must take in at least 20 to 100, and reach down to the
    // bottom edges.
    const FenraEngine::Bounds bounds = m_Generator->GetTerrainBounds();
    EXPECT_LE(bounds.get_min().x, 20.0f);
    EXPECT_GE(bounds.get_max().x, 100.0f);
    EXPECT_LE(bounds.get_min().y, -50.0f);

    const Targets own = NewTargets();
    m_Generator->BuildStripMesh(Points({{0, 0, 0}, {10, 0, 0}}), own.front, own.back, nullptr, 0.0f);
    EXPECT_EQ(m_Generator->slotIndex, 1) << "explicit targets advance the ring too";
    // 24 is three columns of eight, the strip the loop left in slot 1. The two-point strip built
    // just now would have shown 16.
    EXPECT_EQ((*m_Generator->frontFilters)[1]->get_sharedMesh()->get_vertexCount(), 24) << "the slot is untouched";
}

TEST_F(TerrainMeshPlayerTest, TheLookSwitchAndTheMissingBiomeList)
{
    m_Generator->SetSimpleLook(false);
    EXPECT_FALSE(m_Generator->simpleLook) << "the same value changes nothing";
    m_Generator->SetSimpleLook(true);
    EXPECT_TRUE(m_Generator->simpleLook);
    const Targets own = NewTargets();
    m_Generator->BuildStripMesh(Points({{0, 0, 0}, {10, 0, 0}}), own.front, own.back, nullptr, 0.0f);
    auto* uvs = own.front->get_sharedMesh()->get_uv();
    // The simple look gives all vertices one and the same texture point, so the texture does not
    // run along the ground.
    for (const FenraEngine::Vector2& uv : *uvs)
        EXPECT_TRUE(uv.x == 0.7f && uv.y == 0.7f);
    // The offset is not carried on in the simple look; a detailed strip of 10 units would have
    // left 10 / 50 = 0.2.
    EXPECT_EQ(m_Generator->uOffset, 0.0f);

    FenraEngine::Object::DestroyImmediate(GameObject::Find(orrery::String::New("Biomes")));
    LogCapture log;
    // An offset of 0 makes the generator ask the biome list for one. With the list destroyed it
    // logs the lack and still builds the strip.
    m_Generator->BuildStripMesh(Points({{0, 0, 0}, {10, 0, 0}}), own.front, own.back, nullptr, 0.0f);
    EXPECT_TRUE(log.HasMessage("No biome list"));
    EXPECT_EQ(own.back->get_sharedMesh()->get_vertexCount(), 4) << "built without the offset";
    // Without this the message of the strip before would still be in the log and fail the check
    // that none is written.
    log.Clear();
    m_Generator->BuildStripMesh(Points({{0, 0, 0}, {10, 0, 0}}), own.front, own.back, nullptr, -3.0f);
    EXPECT_FALSE(log.HasMessage("No biome list")) << "a given offset needs no list";
    // The top of the first back column is the ground height plus the given offset, 0 - 3 = -3.
    EXPECT_FLOAT_EQ((*own.back->get_sharedMesh()->get_vertices())[0].y, -3.0f);
}
}
}

namespace world_test
{
namespace
{
// The ground is one look along the whole run: a pooled strip inside a biome's area and one beyond it are both drawn
// with the terrain's materials, so the biomes meet without a seam in the ground (their lighting blends instead).
TEST(TerrainMeshBiomeGround, EveryPooledStripIsDrawnWithTheTerrainsMaterialsInAndBeyondABiome)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    // Both materials use the same shader and differ by name alone, which is what the checks below
    // compare.
    const auto material = [&](const char* name) {
        return scene.AddObject(R"({"class": "Material", "fields": {"m_Name": ")" + std::string(name) +
                               R"(", "m_Shader": {"fileID": )" + std::to_string(resources) + R"(, "pathID": 10760}}})");
    };
    const int64_t detail = material("Detail"), simple = material("Simple");
    AddTerrainManager(scene, {AddZone(scene, {FixedTemplate("Flat", 20, 0)}, false)});
    // The biome covers x from -50000 on (its tile is 100000 wide).
    const std::string areas = OneBiomeArea(scene, "");
    scene.AddGameObject("Biomes", {SceneDocument::Script("BiomeList", areas)});
    scene.AddGameObject("Strips", {SceneDocument::Script("TerrainMeshGenerator", R"("detailMaterial": )" +
                                                            SceneDocument::Reference(detail) + R"(, "simpleMaterial": )" +
                                                            SceneDocument::Reference(simple))});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    ASSERT_NE(generator, nullptr);
    Game::BiomeArea* area = Game::BiomeList::get_Instance()->areas->get_Item(0);
    // Marked by hand before the strips are built, so the one at x 0 is made while the biome counts
    // as visible.
    area->visible = true;
    // Reads the slot the ring points at, so it has to be called after a build to see the strip
    // just made.
    const auto materialName = [&](orrery::ArrayOf<MeshFilter*>* filters) {
        return (*filters)[generator->slotIndex]->GetComponent<FenraEngine::Renderer>()->get_sharedMaterial()->get_name()->ToUtf8();
    };

    // The biome ends at -50000 + 100000 = 50000, so x 0 is well inside it and 1e6 far beyond.
    for (const float x : {0.0f, 1e6f})
    {
        generator->BuildStripMesh(Points({{x, 0, 0}, {x + 10, 0, 0}}), nullptr, nullptr, nullptr, 0.0f);
        EXPECT_EQ(materialName(generator->frontFilters), "Detail") << "at x " << x;
        // The back strip has the simple material even while the detailed look is on.
        EXPECT_EQ(materialName(generator->backFilters), "Simple") << "at x " << x;
    }
    generator->SetSimpleLook(true);
    // No strip is built after the switch, so it must change the material of those already in the
    // slots.
    EXPECT_EQ(materialName(generator->frontFilters), "Simple");
}
}
}
