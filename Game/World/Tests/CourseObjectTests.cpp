/*
 * Plays a small terrain scene for each test and checks the objects placed along the course: linked
 * and meshed ledges, meshes bent to the ground, breakable things and scattered props. A test hands
 * the fixture a callback that writes its objects into the scene text, finds them by name once the
 * scene has started, and then calls their methods directly. Most expected values are worked out by
 * hand from the fixture's ground. Scores, counters and analytics events are compared with a value
 * read just beforehand, because they are running totals. Frames are run only where physics or
 * particles need time to act.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <set>
#include <string>

#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/World/BreakableObject.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/ScatterPlacer.h"
#include "Game/World/TerrainConformMesh.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/GameTestScene.h"

namespace course_object_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

std::string At(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The name must belong to an object that can be found in the played scene, since the lookup's
// result is used without a check.
template<class T>
T* ComponentOf(const char* name)
{
    return Named(name)->GetComponent<T>();
}

// Ground from (0, 10): flat for 20, then a 45 degree rise of 20, then flat; a quad mesh asset.
class CourseObjectPlayerTest : public ::testing::Test
{
protected:
    // The callback runs before the scene is built and gets the id of the shared quad mesh, so its
    // objects start together with the terrain. The ground is at height 10 up to x 20, climbs to 30
    // at x 40 and stays there, which puts it at 20 for x 30. No frame has run on return; a test
    // that needs one runs it itself.
    void Play(const std::function<void(SceneDocument&, int64_t)>& addObjects)
    {
        SceneDocument scene;
        const int64_t zone = world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false);
        scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "TerrainManager", "startPoint": {"x": 0, "y": 10}, "zones": [)" +
                                        SceneDocument::Reference(zone) + R"(], "probeMask": {"m_Bits": 4294967295},
            "introSegments": [{"sizeX": 20, "sizeY": 0, "easeKind": 10}, {"sizeX": 20, "sizeY": 20, "easeKind": 10},
                {"sizeX": 100, "sizeY": 0, "easeKind": 10}]}})"});
        world_test::AddWorldServices(scene);
        scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        const int64_t quad = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "fields": {"m_Name": "Quad"}})");
        addObjects(scene, quad);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }

    static std::string Filter(int64_t mesh)
    {
        return R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}";
    }

    // Makes a counter that a test can put on a component after the scene has started. Its lifetime
    // value need not begin at 0, so tests compare differences.
    static Game::StatCounter* Counter()
    {
        auto* counter = orrery::New<Game::StatCounter>();
        counter->Construct();
        counter->kind = 1;
        return counter;
    }

    GameTestScene m_Game;
};

TEST_F(CourseObjectPlayerTest, LinkableNeighboursJoinIntoOneStretchUnderTheFirst)
{
    // Woken and enabled one after the other, as the spawner places them.
    Play([](SceneDocument& scene, int64_t quad) {
        const auto holder = scene.AddGameObject("Holder", {});
        for (const auto& [name, x] : {std::pair{"A", 0.0f}, std::pair{"B", 10.0f}, std::pair{"C", 20.0f}})
            scene.AddGameObject(name,
                                {Filter(quad), R"({"class": "MeshRenderer", "fields": {}})",
                                 R"({"class": "PolygonCollider2D", "fields": {}})",
                                 SceneDocument::Script("PolygonMeshObject", R"("linkable": 1, "autoHide": 0)")},
                                R"({"m_Father": )" + SceneDocument::Reference(holder.transform) +
                                    R"(, "m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": 40, "z": 0}})",
                                false);
    });
    FenraEngine::Transform* holder = Named("Holder")->get_transform();
    // The three are inactive in the scene and are reached through their parent. Enabling them in
    // this order decides the result: A finds no neighbour and becomes the root, and B and C each
    // find an earlier one to join.
    for (const char* name : {"A", "B", "C"})
        holder->Find(orrery::String::New(name))->get_gameObject()->SetActive(true);
    auto* a = ComponentOf<Game::PolygonMeshObject>("A");
    auto* b = ComponentOf<Game::PolygonMeshObject>("B");
    auto* c = ComponentOf<Game::PolygonMeshObject>("C");
    EXPECT_FALSE(a->linked);
    EXPECT_TRUE(b->linked);
    EXPECT_EQ(b->GetRoot(), a);
    EXPECT_TRUE(c->linked) << "10 from B, 20 from A";
    EXPECT_EQ(c->GetRoot(), a) << "B's root";
    EXPECT_NEAR(a->rightEdge.x, c->rightEdge.x, 1e-4f);
    // The width adds up the meshes, 1 + 1 + 1 = 3, and leaves out the gaps: from A's left edge at
    // -0.5 to C's right edge at 20.5 the stretch spans 21. The right edge of the root, in
    // contrast, does move out to C's.
    EXPECT_NEAR(a->width, 3.0f, 1e-4f) << "the three quads' widths";
    EXPECT_EQ(a->GetPosition(), 0.0f);
}

TEST_F(CourseObjectPlayerTest, TheMeshFillsTheColliderOutlineAndTheRideOverItScoresByDistance)
{
    Play([](SceneDocument& scene, int64_t quad) {
        const int64_t event = scene.AddObject(
            R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "eventName": "Over", "mode": 1, "points": 10}})");
        scene.AddGameObject("Ledge",
                            {Filter(quad), R"({"class": "PolygonCollider2D", "fields": {}})",
                             SceneDocument::Script("PolygonMeshObject", R"("scoreEvent": )" + SceneDocument::Reference(event))},
                            At(5.0f, 40.0f));
    });
    auto* ledge = ComponentOf<Game::PolygonMeshObject>("Ledge");
    auto* outline = orrery::ArrayOf<Vector2>::New(4);
    (*outline)[0] = {0, 0};
    (*outline)[1] = {4, 0};
    (*outline)[2] = {4, 2};
    (*outline)[3] = {0, 2};
    // BuildMesh reads the collider's path, so the outline has to be in place first. The vertices
    // keep the order of the outline, which is why index 2 is the corner at (4, 2), and four
    // corners make two triangles, or six indices.
    ledge->polygonCollider->SetPath(0, outline);
    ledge->BuildMesh();
    FenraEngine::Mesh* mesh = ledge->meshFilter->get_mesh();
    ASSERT_EQ(mesh->get_vertices()->GetLength(), 4);
    EXPECT_EQ((*mesh->get_vertices())[2].x, 4.0f);
    EXPECT_EQ(mesh->get_triangles()->GetLength(), 6) << "two triangles";

    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    ledge->distanceStat = Counter();
    ledge->finishStat = Counter();
    const int32_t statBefore = ledge->distanceStat->GetLifetimeValue();
    const int32_t pointsBefore = scores->runPoints;
    // The first entry scores 10 and sets the next scoring point 2 further on, at 102. At 101.9
    // nothing is added, at exactly 102 the event scores again, and the point moves to 104.
    ledge->Enter(100.0f);
    EXPECT_EQ(scores->runPoints, pointsBefore + 10) << "the event on the first entry";
    ledge->Enter(101.9f);
    EXPECT_EQ(scores->runPoints, pointsBefore + 10);
    ledge->Enter(102.0f);
    EXPECT_EQ(scores->runPoints, pointsBefore + 20) << "scored again at the step";
    EXPECT_EQ(ledge->nextScoreX, 104.0f);
    EXPECT_EQ(ledge->distanceStat->GetLifetimeValue(), statBefore + 2);

    const int32_t events = Game::AnalyticsEvents::GetStatics().designEvents;
    const int32_t finished = ledge->finishStat->GetLifetimeValue();
    // The first exit sends one analytics event and raises the finish counter. The second ride,
    // entered at 110, must add to neither, so the object remembers that it was finished. MarkOnce
    // keeps a mark of its own: it still returns true after both rides, and false from then on.
    ledge->Exit();
    EXPECT_EQ(Game::AnalyticsEvents::GetStatics().designEvents, events + 1);
    EXPECT_EQ(ledge->finishStat->GetLifetimeValue(), finished + 1);
    ledge->Enter(110.0f);
    ledge->Exit();
    EXPECT_EQ(Game::AnalyticsEvents::GetStatics().designEvents, events + 1) << "a finished object counts once";
    EXPECT_EQ(ledge->finishStat->GetLifetimeValue(), finished + 1);
    EXPECT_TRUE(ledge->MarkOnce());
    EXPECT_FALSE(ledge->MarkOnce());
}

TEST_F(CourseObjectPlayerTest, AConformedMeshFollowsTheSlopeAlongItsNormalOrStraightUp)
{
    Play([](SceneDocument& scene, int64_t quad) {
        for (const auto& [name, slope] : {std::pair{"Along", 1}, std::pair{"Up", 0}})
            scene.AddGameObject(name,
                                {Filter(quad), SceneDocument::Script(
                                                   "TerrainConformMesh", R"("sourceMesh": )" + SceneDocument::Reference(quad) +
                                                                             R"(, "followSlope": )" + std::to_string(slope))},
                                At(30.0f, 0.0f));
    });
    // Both objects stand at x 30 on the 45 degree rise. The corner lies half a unit further right,
    // where the ground is 0.5 higher, and has a height of 0.5 of its own. Straight up, that gives
    // (0.5, 0.5 + 0.5). Along the normal (-0.7071, 0.7071), the height shifts it by -0.354 in x
    // and 0.354 in y, to (0.146, 0.854).
    for (const auto& [name, x, y] : {std::tuple{"Along", 0.5f - 0.5f * 0.70711f, 0.5f + 0.5f * 0.70711f},
                                     std::tuple{"Up", 0.5f, 1.0f}})
    {
        SCOPED_TRACE(name);
        auto* conform = ComponentOf<Game::TerrainConformMesh>(name);
        conform->Conform();
        EXPECT_NEAR(conform->get_transform()->get_position().y, 20.0f, 1e-3f) << "on the ground under it";
        // The quad's top right corner, (0.5, 0.5) at rest, over the rise half a unit higher.
        const orrery::ArrayOf<Vector3>* source = conform->sourceVertices;
        // The corner is looked up by the signs of its coordinates, so the test doesn't depend on
        // the order of the quad's vertices. The index found in the source also fits the bent mesh,
        // which keeps that order.
        int32_t corner = -1;
        for (int32_t i = 0; i < source->GetLength(); ++i)
            if ((*source)[i].x > 0.0f && (*source)[i].y > 0.0f)
                corner = i;
        ASSERT_GE(corner, 0);
        const Vector3 bent = (*conform->targetMesh->get_vertices())[corner];
        EXPECT_NEAR(bent.x, x, 1e-3f);
        EXPECT_NEAR(bent.y, y, 1e-3f);
        // Both objects use the same quad as their source. Bending it in place would change the
        // shape the other one starts from.
        EXPECT_NE(conform->targetMesh, conform->sourceMesh) << "the source stays as it was";
    }
}

TEST_F(CourseObjectPlayerTest, ABreakableThrowsItsPiecesAlongTheDirectionAndComesBackTogether)
{
    Play([](SceneDocument& scene, int64_t) {
        const auto intact = scene.AddGameObject("Intact", {});
        const auto root = scene.AddGameObject("Pieces", {});
        // Without gravity a piece keeps the velocity the shatter gives it, so y can be compared
        // with exactly 0 even after two frames.
        const auto piece = scene.AddGameObject(
            "Piece", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 0}})"},
            R"({"m_Father": )" + SceneDocument::Reference(root.transform) + "}");
        // Debris: a burst of 6 at the start of each play.
        const auto debris = scene.AddGameObject("Debris", {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false,
            "looping": false, "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"scalar": 6}, "cycleCount": 1, "repeatInterval": 0.01}]}}})"});
        scene.AddGameObject(
            "Crate", {SceneDocument::Script(
                         "BreakableObject",
                         R"("particles": [)" + SceneDocument::Reference(debris.components[0]) +
                             R"(], "intactObjects": [)" + SceneDocument::Reference(intact.gameObject) + R"(], "groups": [{"root": )" +
                             SceneDocument::Reference(root.transform) + R"(, "cloneTemplate": 1, "templatePiece": )" +
                             SceneDocument::Reference(piece.gameObject) +
                             R"(, "count": 3, "impulseBox": {"min": {"x": 1, "y": 5, "z": 0}, "max": {"x": 2, "y": 9, "z": 0}},
                             "torqueRange": {"min": 0, "max": 0}}])")});
    });
    auto* crate = ComponentOf<Game::BreakableObject>("Crate");
    Game::BreakGroup* group = (*crate->groups)[0];
    ASSERT_EQ(group->pieces->GetLength(), 3);
    EXPECT_EQ((*group->pieces)[1]->get_name()->ToUtf8(), "Piece 1");
    EXPECT_EQ((*group->pieces)[2]->get_name()->ToUtf8(), "Piece 2");
    EXPECT_FALSE(group->root->get_gameObject()->get_activeSelf()) << "hidden until shattered";

    FenraEngine::ParticleSystem* debris = ComponentOf<FenraEngine::ParticleSystem>("Debris");
    m_Game.RunFrames(1);
    EXPECT_EQ(debris->get_particleCount(), 0) << "no debris before the shatter";
    // The impulse is the direction times a factor drawn from the box, axis by axis. For (2, 0) the
    // x part lies between 2 * 1 and 2 * 2, while the y factor of 5 to 9 is multiplied by 0.
    crate->Shatter({2.0f, 0.0f});
    m_Game.RunFrames(2);
    EXPECT_TRUE(group->root->get_gameObject()->get_activeSelf());
    EXPECT_EQ(debris->get_particleCount(), 6) << "the debris burst";
    for (FenraEngine::Rigidbody2D* body : *group->bodies)
    {
        EXPECT_GT(body->get_velocity().x, 0.0f);
        EXPECT_EQ(body->get_velocity().y, 0.0f) << "along x only, whatever the y factor";
    }

    // Break puts the object back together here: the pieces are hidden, stopped and returned to
    // their rest position, and the debris is stopped and cleared. The zeros below are the piece's
    // own place under its root, since the scene gives it no offset.
    crate->Break();
    EXPECT_FALSE(group->root->get_gameObject()->get_activeSelf());
    EXPECT_EQ(debris->get_particleCount(), 0) << "the debris cleared";
    EXPECT_FALSE(debris->get_isPlaying());
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*group->bodies)[i]->get_velocity().x, 0.0f);
        const Vector3 local = (*group->pieces)[i]->get_transform()->get_localPosition();
        EXPECT_EQ(local.x, 0.0f);
        EXPECT_EQ(local.y, 0.0f);
    }
}

TEST_F(CourseObjectPlayerTest, AnObstacleFliesLooseWhenBrokenAndFreezesOnlyOnAnUprightLanding)
{
    Play([](SceneDocument& scene, int64_t) {
        const auto holder = scene.AddGameObject("Holder", {}, At(5.0f, 15.0f));
        scene.AddGameObject("Rock", {R"({"class": "Rigidbody2D", "fields": {"m_BodyType": 1}})",
                                     SceneDocument::Script("BreakableObstacle")},
                            R"({"m_Father": )" + SceneDocument::Reference(holder.transform) + "}");
    });
    auto* rock = ComponentOf<Game::BreakableObstacle>("Rock");
    struct Case
    {
        float rotation;
        Vector2 normal;
        bool upright;
    };
    // What counts is the angle between the obstacle's own up axis and the ground normal: 20
    // degrees passes and 40 doesn't. The last case turns the obstacle by 45, which points its up
    // axis along (-0.7071, 0.7071), the very normal given, so it is upright on that slope although
    // tilted in the world.
    for (const Case& c : {Case{0, {0, 1}, true}, Case{20, {0, 1}, true}, Case{40, {0, 1}, false},
                          Case{180, {0, 1}, false}, Case{45, {-0.7071f, 0.7071f}, true}})
    {
        SCOPED_TRACE(c.rotation);
        rock->get_transform()->set_localEulerAngles({0.0f, 0.0f, c.rotation});
        EXPECT_EQ(rock->LandsUpright(c.normal), c.upright);
    }
    rock->Break(nullptr, {8.0f, 10.0f, 0.0f}, -100.0f, Vector3::get_zero());
    EXPECT_TRUE(rock->broken);
    EXPECT_EQ(rock->get_transform()->get_parent(), nullptr) << "it leaves its holder";
    EXPECT_EQ(rock->body2D->get_bodyType(), FenraEngine::RigidbodyType2D::Dynamic);
    // Read before a frame runs, because gravity would change y and spoil the exact match with the
    // velocity passed in.
    EXPECT_EQ(rock->body2D->get_velocity().x, 8.0f);
    EXPECT_EQ(rock->body2D->get_velocity().y, 10.0f);
    m_Game.RunFrames(5);
    EXPECT_GT(rock->get_transform()->get_position().x, 5.0f);

    // Enabling undoes the three effects of Break checked above: the flag, the parent and the body
    // type. An obstacle that is used again starts whole without a separate reset call.
    rock->get_gameObject()->SetActive(false);
    rock->get_gameObject()->SetActive(true);
    EXPECT_FALSE(rock->broken) << "in place again on the next enable";
    EXPECT_EQ(rock->get_transform()->get_parent(), Named("Holder")->get_transform());
    EXPECT_EQ(rock->body2D->get_bodyType(), FenraEngine::RigidbodyType2D::Kinematic);

    // Broken while hidden (the rider's board once the rider leaves the ground): the enable that shows it again
    // resets it first, and the break holds.
    rock->SetActive();
    rock->Break(nullptr, {8.0f, 10.0f, 0.0f}, -100.0f, Vector3::get_zero());
    EXPECT_TRUE(rock->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(rock->broken);
    EXPECT_EQ(rock->get_transform()->get_parent(), nullptr);
    EXPECT_EQ(rock->body2D->get_bodyType(), FenraEngine::RigidbodyType2D::Dynamic);
}

TEST_F(CourseObjectPlayerTest, AnObstacleWithA3DBodyIsLetGoWithItsVelocityAndTenfoldSpin)
{
    Play([](SceneDocument& scene, int64_t) {
        scene.AddGameObject("Crate", {R"({"class": "Rigidbody", "fields": {"m_IsKinematic": true}})",
                                      SceneDocument::Script("BreakableObstacle")},
                            At(5.0f, 15.0f));
    });
    auto* crate = ComponentOf<Game::BreakableObstacle>("Crate");
    ASSERT_NE(crate->body3D, nullptr);
    EXPECT_EQ(crate->body2D, nullptr);
    EXPECT_TRUE(crate->body3D->get_isKinematic()) << "as the scene wrote it";
    crate->Break(nullptr, {-4.0f, 4.0f, 0.0f}, 100.0f, Vector3::get_zero());
    EXPECT_FALSE(crate->body3D->get_isKinematic());
    const Vector3 velocity = crate->body3D->get_velocity();
    EXPECT_EQ(velocity.x, -4.0f);
    EXPECT_EQ(velocity.y, 4.0f);
    // The spin of 100 becomes a torque of 100 * 10 on all three axes alike. It is read before a
    // frame runs, since a physics step uses up the accumulated torque.
    const Vector3 torque = crate->body3D->GetAccumulatedTorque();
    EXPECT_EQ(torque.x, 1000.0f);
    EXPECT_EQ(torque.y, 1000.0f);
    EXPECT_EQ(torque.z, 1000.0f);
}

TEST_F(CourseObjectPlayerTest, TheScatterPlacerUsesDistinctSlotsBelowTheSlotCountAndStandsTheSecondListOnTheGround)
{
    Play([](SceneDocument& scene, int64_t) {
        const auto prop = scene.AddGameObject("Prop", {}, "{}", false);
        std::string slots;
        // The four slots differ in x, so counting distinct x values among the placed props counts
        // distinct slots. Their y of 5 lies below the ground everywhere on this course, so a prop
        // left at its slot's height can't pass for one standing on the ground.
        for (int i = 0; i < 4; ++i)
            slots += (i ? ", " : "") + std::string(R"({"position": {"x": )") + std::to_string(i * 3) +
                     R"(, "y": 5, "z": 0}, "angle": 0})";
        scene.AddGameObject("Placer",
                            {SceneDocument::Script(
                                "ScatterPlacer", R"("minCountA": 2, "minCountB": 1, "slotsA": [)" + slots +
                                                     R"(], "slotsB": [)" + slots + R"(], "prefabsA": [)" +
                                                     SceneDocument::Reference(prop.gameObject) + R"(], "prefabsB": [)" +
                                                     SceneDocument::Reference(prop.gameObject) + "]")},
                            At(24.0f, 0.0f));
    });
    auto* placer = ComponentOf<Game::ScatterPlacer>("Placer");
    std::set<int32_t> countsA;
    for (int round = 0; round < 20; ++round)
    {
        // Placed again once the ground is laid (the first placement ran at the scene's start).
        placer->Clear();
        placer->Place();
        // The count is drawn from the minimum of 2 up to, but not including, the 4 slots, so 2 or
        // 3 props are placed. The draw differs from round to round, hence the repeats.
        const int32_t placed = placer->placedA->GetLength();
        countsA.insert(placed);
        EXPECT_TRUE(placed == 2 || placed == 3) << placed;
        std::set<float> xs;
        for (GameObject* prop : *placer->placedA)
            xs.insert(prop->get_transform()->get_position().x);
        EXPECT_EQ(static_cast<int32_t>(xs.size()), placed) << "no slot used twice";
        for (GameObject* prop : *placer->placedB)
        {
            const Vector3 at = prop->get_transform()->get_position();
            EXPECT_NEAR(at.y, Game::TerrainManager::GetHeightAt(at.x), 1e-3f) << "on the ground, not at the slot's y";
            EXPECT_EQ(prop->get_transform()->get_parent(), placer->get_transform());
        }
    }
    EXPECT_EQ(countsA.count(4), 0u) << "the upper bound is excluded";
}
}
}
