// Object silhouettes, moving grind points, the mesh impact animation and the
// small world helpers in a played scene over intro ground from (0, 10): flat
// for 50, a gap of 10, then a rise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Util/InspectorActions.h"
#include "Game/World/MeshAnimator.h"
#include "Game/World/MovingGrindPoint.h"
#include "Game/World/ObjectSilhouette.h"
#include "Game/World/SmallWorldHelpers.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Game/World/WorldHelperTexts.h"
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace world_helper_test
{
namespace
{
using FenraEngine::Vector3;
using Game::MeshAnimator;
using Game::MovingGrindPoint;
using Game::ObjectSilhouette;

// Height of the flat stretch the test objects stand over; expected positions are written relative
// to it.
constexpr float kGround = 10.0f;

std::string HelperScene()
{
    SceneDocument scene;
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    scene.AddGameObject("Shade", {SceneDocument::Script("SilhouetteSettings", R"("lengthFactor": 1, "uv": {"x": 0.25, "y": 0.75})")});
    world_test::AddFlatGapRiseWorld(scene);
    // The silhouette starts disabled, so a test can give it a mesh and its options first;
    // switching it on then starts the creation with those in place. At y 12 the prop is 2 above
    // the ground.
    scene.AddGameObject("Prop", {R"({"class": "MeshFilter", "fields": {}})", R"({"class": "MeshRenderer", "fields": {}})",
                                 R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "ObjectSilhouette"}})"},
                        R"({"m_LocalPosition": {"x": 5, "y": 12, "z": 0}})");
    // An offset of 0 keeps the mover from bobbing the object, so hit points in world space match
    // the mesh. With the object at (20, 11), a hit at (21, 11) is the local point (1, 0, 0).
    scene.AddGameObject("Dent", {R"({"class": "MeshFilter", "fields": {}})", SceneDocument::Script("MeshAnimator"),
                                 SceneDocument::Script("MovingGrindPoint", R"("alwaysActive": 1, "offset": 0)")},
                        R"({"m_LocalPosition": {"x": 20, "y": 11, "z": 0}})");
    // Equal ends of the range make the random duration exactly 2. At x 500 the point is out of
    // view, so it stays at rest until a test moves it or makes it always active.
    scene.AddGameObject("Bobber", {SceneDocument::Script("MovingGrindPoint", R"("durationRange": {"min": 2, "max": 2})"),
                                   SceneDocument::Script("ChainJoint"), SceneDocument::Script("InspectorActionInvoker")},
                        R"({"m_LocalPosition": {"x": 500, "y": 11, "z": 0}})");
    // The rotation is 20 degrees about z: a quaternion holds the sine and cosine of half the
    // angle, and sin 10° = 0.1736482, cos 10° = 0.9848078.
    scene.AddGameObject("Joint", {SceneDocument::Script("ChainJoint"), SceneDocument::Script("GroundHeightProbe")},
                        R"({"m_LocalPosition": {"x": 30, "y": 4, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0.1736482, "w": 0.9848078}})");
    return scene.Text();
}

// Makes a mesh with one set of triangles. The vertices are set before the triangles, as the
// indices refer to them. The caller owns the result and has to destroy it.
FenraEngine::Mesh* MakeMesh(std::initializer_list<Vector3> points, std::initializer_list<int32_t> triangles)
{
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    auto* vertices = orrery::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (Vector3 point : points)
        (*vertices)[i++] = point;
    mesh->set_vertices(vertices);
    auto* indices = orrery::ArrayOf<int32_t>::New(static_cast<int32_t>(triangles.size()));
    i = 0;
    for (int32_t index : triangles)
        (*indices)[i++] = index;
    mesh->SetTriangles(indices, 0);
    return mesh;
}

// The name has to be that of an object in the running scene, since the result of the search is
// used at once to fetch the component.
template<class T>
T* Find(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<T>();
}

class WorldHelperPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Game.Build(HelperScene()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        // The meshes belong to the fixture and not to the scene, so they are destroyed here, while
        // the game is still running, and the game stops after that.
        for (FenraEngine::Mesh* mesh : m_Meshes)
            FenraEngine::Object::Destroy(mesh);
        m_Game.Stop();
    }
    // Keeps the new mesh in m_Meshes, so a test can hand it to a component and leave its
    // destruction to TearDown, even when an assertion ends the test early.
    FenraEngine::Mesh* Mesh(std::initializer_list<Vector3> points, std::initializer_list<int32_t> triangles)
    {
        m_Meshes.push_back(MakeMesh(points, triangles));
        return m_Meshes.back();
    }
    // Fetches the mesh's vertices anew on each call, so it shows the shape as it is after the
    // latest frame. The result is in the object's local space.
    Vector3 Vertex(FenraEngine::MeshFilter* filter, int32_t i) { return (*filter->get_mesh()->get_vertices())[i]; }

    GameTestScene m_Game;
    std::vector<FenraEngine::Mesh*> m_Meshes;
};

// The silhouette of a three-vertex column on the prop at (5, 12), 2 above the flat ground at 10, with a lip
// of depth 2 and lift 0.5 and a shadow length of 1: a vertex's depth is d = -(its height above 10).
TEST_F(WorldHelperPlayerTest, TheSilhouetteLaysEachVertexOntoTheLipByItsDepth)
{
    Game::TerrainMeshGenerator* generator = Game::TerrainMeshGenerator::get_Instance();
    generator->lipDepth = 2.0f;
    generator->lipLift = 0.5f;
    ObjectSilhouette* silhouette = Find<ObjectSilhouette>("Prop");
    // From the prop at y 12 the three vertices stand at 13, 11 and 9, which is 3 and 1 above the
    // ground and 1 below it. That gives d = -3, -1 and 1, one vertex for each of the three rules
    // in the table.
    silhouette->mesh = Mesh({{0, 1, 0}, {0, -1, 0}, {0, -3, 0}}, {0, 1, 2});
    silhouette->set_enabled(true);
    m_Game.RunFrames(2);
    ASSERT_TRUE(silhouette->created);
    ASSERT_TRUE(silhouette->projected);
    EXPECT_TRUE(silhouette->silhouetteObject->get_activeSelf());
    EXPECT_EQ(silhouette->silhouetteObject->get_layer(), 21);
    EXPECT_FLOAT_EQ(silhouette->heightAboveSurface, 2.0f);

    struct Row
    {
        float d;
        float y;
    };
    // The circular ease over the lip depth of 2, at t = 1/2 since that vertex has a d of -1: -2 x
    // (sqrt(1 - 0.25) - 1) is about 0.268. With the 0.5 of lift taken off too, the middle vertex
    // lies at about 10 - 0.768 = 9.232.
    const float circIn = -2.0f * (std::sqrt(1.0f - 0.25f) - 1.0f);
    const Row rows[] = {
        {-3.0f, kGround - 2.0f},                  // beyond the lip depth: at its bottom
        {-1.0f, kGround - (circIn + 1.0f * 0.5f)},  // on the curl: the circular-in ease
        {1.0f, kGround + 1.0f * 0.5f},            // in front: lifted
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        const Vector3 local = Vertex(silhouette->silhouetteFilter, i);
        // The stored vertices are relative to the prop, so its height of 12 is added to compare
        // them with world heights.
        EXPECT_NEAR(local.y + 12.0f, rows[i].y, 1e-4f) << i;
        EXPECT_NEAR(local.z, rows[i].d, 1e-4f) << i;
        EXPECT_NEAR(local.x, 0.0f, 1e-5f) << i;
    }
    const orrery::ArrayOf<FenraEngine::Vector2>* uvs = silhouette->silhouetteFilter->get_mesh()->get_uv();
    EXPECT_EQ((*uvs)[2], FenraEngine::Vector2(0.25f, 0.75f)) << "the lighting's shade coordinate";

    // 5 or more above the surface: no silhouette; behind the play layer: none either.
    FenraEngine::Transform* prop = silhouette->get_transform();
    // Exactly 5 above the ground, so this fixes the limit itself as already too high.
    prop->set_position(Vector3(5.0f, kGround + 5.0f, 0.0f));
    m_Game.RunFrames(1);
    EXPECT_FALSE(silhouette->silhouetteObject->get_activeSelf());
    // At a height of 1 the silhouette would show again, so what hides it here is the z of -1
    // alone.
    prop->set_position(Vector3(5.0f, kGround + 1.0f, -1.0f));
    m_Game.RunFrames(1);
    EXPECT_FALSE(silhouette->silhouetteObject->get_activeSelf());
    prop->set_position(Vector3(6.0f, kGround + 1.0f, 0.0f));
    m_Game.RunFrames(1);
    EXPECT_TRUE(silhouette->silhouetteObject->get_activeSelf());
    // The prop is now at y 11, which puts vertex 0 at 12, so it is 2 above the ground and d is -2
    // instead of the earlier -3.
    EXPECT_NEAR(Vertex(silhouette->silhouetteFilter, 0).z, -2.0f, 1e-4f) << "projected again after the move";
}

TEST_F(WorldHelperPlayerTest, AProjectOnceSilhouetteKeepsItsFirstProjectionAndAMissingMeshIsReported)
{
    ObjectSilhouette* silhouette = Find<ObjectSilhouette>("Prop");
    // Set before the component is switched on, so that it already holds for the first projection.
    silhouette->projectOnce = true;
    silhouette->mesh = Mesh({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    silhouette->set_enabled(true);
    m_Game.RunFrames(2);
    const Vector3 first = Vertex(silhouette->silhouetteFilter, 0);
    // One unit higher would change d for a silhouette that is projected again; the equal vertex
    // shows that the first shape was kept.
    silhouette->get_transform()->set_position(Vector3(5.0f, kGround + 3.0f, 0.0f));
    m_Game.RunFrames(2);
    EXPECT_EQ(Vertex(silhouette->silhouetteFilter, 0), first);

    LogCapture log;
    auto* bare = orrery::New<FenraEngine::GameObject>();
    bare->Construct(orrery::String::New("Bare"));
    // Adding the component to an active object wakes it at once, before a mesh could be assigned.
    // That is why the log capture is set up ahead of it.
    ObjectSilhouette* none = bare->AddComponent<ObjectSilhouette>();
    EXPECT_TRUE(log.HasMessage(Game::world_helper_texts::kNoSilhouetteMesh));
    EXPECT_FALSE(none->created);
    FenraEngine::Object::Destroy(bare);
}

TEST_F(WorldHelperPlayerTest, AFollowingSilhouetteTracksItsRendererAndTheLightOnlyOutsidePlay)
{
    ObjectSilhouette* silhouette = Find<ObjectSilhouette>("Prop");
    silhouette->followRenderer = true;
    silhouette->mesh = Mesh({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    silhouette->set_enabled(true);
    m_Game.RunFrames(2);
    ASSERT_TRUE(silhouette->silhouetteObject->get_activeSelf());
    silhouette->sourceRenderer->set_enabled(false);
    m_Game.RunFrames(1);
    EXPECT_FALSE(silhouette->silhouetteObject->get_activeSelf());
    // Hiding also drops the projection, so the silhouette has to be projected anew when the
    // renderer comes back.
    EXPECT_FALSE(silhouette->projected);
    silhouette->sourceRenderer->set_enabled(true);
    m_Game.RunFrames(2);
    EXPECT_TRUE(silhouette->silhouetteObject->get_activeSelf());

    // A longer shadow: projected again outside play, not while playing.
    Game::SilhouetteSettings* shade = Game::SilhouetteSettings::get_Instance();
    const Vector3 before = Vertex(silhouette->silhouetteFilter, 0);
    // During play a change of the light is ignored to the letter: the vertex must be equal, not
    // just near. Back in the menu the same length of 2 takes effect.
    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    shade->lengthFactor = 2.0f;
    m_Game.RunFrames(2);
    EXPECT_EQ(Vertex(silhouette->silhouetteFilter, 0), before);
    Game::GameController::GetStatics().state = Game::GameController::kMenu;
    m_Game.RunFrames(2);
    // Vertex 0 is 3 above the ground, so its z goes from -3 to -6.
    EXPECT_NEAR(Vertex(silhouette->silhouetteFilter, 0).z, 2.0f * before.z, 1e-4f) << "d doubles with the shadow length";
}

TEST_F(WorldHelperPlayerTest, FlippingAMeshNegatesItsNormalsAndReversesItsTriangles)
{
    FenraEngine::Mesh* mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    auto* normals = orrery::ArrayOf<Vector3>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*normals)[i] = Vector3(0, 0, -1);
    mesh->set_normals(normals);
    ObjectSilhouette::FlipMesh(mesh);
    EXPECT_EQ((*mesh->get_normals())[3], Vector3(0, 0, 1));
    // The first two indices of a triangle change places and the third stays: 0 1 2 becomes 1 0 2,
    // and 2 1 3 becomes 1 2 3. This turns the winding round, so the faces point the same way as
    // the negated normals.
    const std::vector<int32_t> expected = {1, 0, 2, 1, 2, 3};
    orrery::ArrayOf<int32_t>* triangles = mesh->GetTriangles(0);
    EXPECT_EQ(std::vector<int32_t>(triangles->Data(), triangles->Data() + triangles->GetLength()), expected);
}

// The dent mesh: a vertex at the hit point, one at the radius, one halfway, and an excluded copy of the first.
TEST_F(WorldHelperPlayerTest, AHitPushesNearVerticesOutAlongTheCurveAndSpringsBack)
{
    MeshAnimator* animator = Find<MeshAnimator>("Dent");
    MovingGrindPoint* mover = Find<MovingGrindPoint>("Dent");
    EXPECT_EQ(animator->mover, mover) << "the floating component of the same object";
    // Measured from the local hit point (1, 0, 0), the vertices are 0, 2, 1 and 0 away, with a
    // radius of 2. The last has the place of the first, so it can stay still just because it is on
    // the excluded list.
    animator->sourceMesh = Mesh({{1, 0, 0}, {1, 2, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 2, 1, 2, 3});
    animator->excludedVertices->Add(3);
    // Has to follow the two lines above: the component woke up without this mesh, and the reset
    // makes it take the new one as its rest shape.
    animator->ResetMesh();

    struct Row
    {
        float strength;
        float factor;
    };
    // The factor doesn't grow in proportion to the strength: 30 gives 0.1, while 6, a fifth of
    // that, gives 0.04.
    for (const Row row : {Row{30.0f, 0.1f}, Row{6.0f, 0.04f}})
    {
        const float moverTime = mover->time;
        animator->Play(21.0f, 11.0f, 0.0f, row.strength);
        EXPECT_NEAR(mover->time, moverTime - 2.0f, 1e-4f) << "the mover's clock goes back";
        EXPECT_TRUE(animator->playing);
        EXPECT_FLOAT_EQ(animator->strength, row.factor) << row.strength;
        // Far away and much stronger, so it would be plain to see if it replaced the hit that is
        // still playing; the hit point has to stay where it was.
        animator->Play(0.0f, 0.0f, 0.0f, 100.0f);
        EXPECT_EQ(animator->hitPoint, Vector3(21.0f, 11.0f, 0.0f)) << "a second hit while playing is ignored";

        // The push rises and falls again, so the test keeps the largest x seen over the frames,
        // starting from the rest value of 1.
        float peak[3] = {1.0f, 1.0f, 1.0f};
        // The bound of 200 frames lets the loop end if the animation doesn't; the check after it
        // then fails instead of the test hanging.
        for (int frame = 0; frame < 200 && animator->playing; ++frame)
        {
            m_Game.RunFrames(1);
            for (int32_t i = 0; i < 3; ++i)
                peak[i] = std::max(peak[i], (*animator->workingVertices)[i].x);
            EXPECT_EQ((*animator->workingVertices)[3], Vector3(1, 0, 0)) << "excluded";
            EXPECT_EQ((*animator->workingVertices)[1], Vector3(1, 2, 0)) << "at the radius";
        }
        EXPECT_FALSE(animator->playing);
        // Vertex 0 at (1, 0, 0) moves along its own position vector: factor 0.1 brings x to 1.1
        // and factor 0.04 to 1.04. The vertex halfway gets 1.05 and 1.02. The tolerance leaves
        // room for frames that fall beside the curve's peak.
        EXPECT_NEAR(peak[0], 1.0f + row.factor, 2e-3f) << "its own position vector times the factor";
        EXPECT_NEAR(peak[2], 1.0f + row.factor * 0.5f, 2e-3f) << "halfway: the falloff's half";
        EXPECT_NEAR(Vertex(animator->meshFilter, 0).x, 1.0f, 2e-3f) << "back near rest";
    }

    // A reset while playing stops it and puts the mesh back to its rest shape.
    animator->Play(21.0f, 11.0f, 0.0f, 30.0f);
    m_Game.RunFrames(30);
    ASSERT_TRUE(animator->playing);
    animator->Prepare();
    EXPECT_FALSE(animator->playing);
    EXPECT_EQ(Vertex(animator->meshFilter, 0), Vector3(1, 0, 0));
    // If the routine were still running, these frames would push the vertex out again.
    m_Game.RunFrames(5);
    EXPECT_EQ(Vertex(animator->meshFilter, 0), Vector3(1, 0, 0)) << "the routine was stopped";

    LogCapture log;
    // Cleared together with the source mesh, so that Prepare goes through its first-time setup
    // again and meets the missing mesh.
    animator->initialized = false;
    animator->sourceMesh = nullptr;
    animator->Prepare();
    EXPECT_TRUE(log.HasMessage(Game::world_helper_texts::kNoSourceMesh));
}

TEST_F(WorldHelperPlayerTest, AGrindPointWaitsToBeSeenMovesOnceToItsTopAndAnImpulseDipsAndDecays)
{
    MovingGrindPoint* point = Find<MovingGrindPoint>("Bobber");
    FenraEngine::Transform* transform = point->get_transform();
    EXPECT_FLOAT_EQ(point->duration, 2.0f) << "drawn from its range";
    m_Game.RunFrames(30);
    EXPECT_FALSE(point->active) << "far off screen";
    EXPECT_EQ(transform->get_position(), Vector3(500.0f, 11.0f, 0.0f));

    // Within 60 of the view: it wakes, but never on the first frame after a reset.
    transform->set_position(Vector3(30.0f, 11.0f, 0.0f));
    // The reset comes after the move. The first frame that follows leaves the point asleep
    // although it is now in view, and the second one wakes it.
    point->ResetMotion();
    m_Game.RunFrames(1);
    EXPECT_EQ(transform->get_position(), Vector3(30.0f, 11.0f, 0.0f));
    EXPECT_FALSE(point->active);
    m_Game.RunFrames(1);
    EXPECT_TRUE(point->active);
    // The clock starts at 0.8 and not at 0, so after one step of 1/60 s it stands at about 0.817.
    EXPECT_GT(point->time, 0.8f) << "armed at 0.8, then one frame's step";
    EXPECT_LT(point->time, 0.82f);

    // Once to 3 over 1 s (its editor command, run through the action invoker), the grind point switched
    // off meanwhile, then back to its motion.
    Game::ChainJoint* surface = Find<Game::ChainJoint>("Bobber");
    // The field takes a component that can be switched off; the joint serves because the test
    // reads nothing but its enabled flag.
    point->grindPoint = surface;
    Game::InspectorActionInvoker* invoker = Find<Game::InspectorActionInvoker>("Bobber");
    invoker->BuildActionList();
    // Action numbers start at 1, so 0 is free to mean that the command was not found.
    int32_t number = 0;
    for (int32_t i = 0; i < invoker->actions->get_Count(); ++i)
        if (invoker->actions->get_Item(i)->method->get_Name()->ToUtf8() == "MoveOnce")
            number = i + 1;
    ASSERT_NE(number, 0) << "listed as an editor command";
    auto* request = orrery::New<Game::InspectorActionRequest>();
    request->actionNumber = number;
    request->name = orrery::String::New("Raise");
    // Kinds, values and names are parallel arrays in the order of the method's parameters: the
    // height 3, the time of 1 s and a flag. An entry's kind says which member of the argument is
    // read, number or flag.
    const int32_t kinds[] = {Game::kArgFloat, Game::kArgFloat, Game::kArgBool};
    request->kinds = orrery::ArrayOf<int32_t>::New(3);
    request->values = orrery::ArrayOf<Game::InvokerArgument*>::New(3);
    request->argumentNames = orrery::ArrayOf<orrery::String*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*request->kinds)[i] = kinds[i];
        (*request->values)[i] = orrery::New<Game::InvokerArgument>();
        (*request->argumentNames)[i] = orrery::String::New("arg");
    }
    (*request->values)[0]->number = 3.0f;
    (*request->values)[1]->number = 1.0f;
    (*request->values)[2]->flag = false;
    invoker->Invoke(request);
    EXPECT_TRUE(point->moveOnce);
    EXPECT_FALSE(surface->get_enabled());
    // Enough frames to outlast the move of 1 s; the ten further down then show that the point
    // doesn't fall back by itself.
    m_Game.RunFrames(90);
    EXPECT_NEAR(transform->get_position().y, 11.0f + 3.0f, 0.02f) << "the curve's top";
    const float top = transform->get_position().y;
    m_Game.RunFrames(10);
    EXPECT_EQ(transform->get_position().y, top) << "and stays there";
    // Undoes what the single move changed: offset 3 and duration 1 go back to 1 and 2, and the
    // grind point is switched on again.
    point->RestoreMotion();
    EXPECT_FLOAT_EQ(point->offset, 1.0f);
    EXPECT_FLOAT_EQ(point->duration, 2.0f);
    EXPECT_FALSE(point->moveOnce);
    EXPECT_TRUE(surface->get_enabled());

    // An impulse of -1 dips the point and decays back.
    point->AddImpulse(-1.0f);
    m_Game.RunFrames(10);
    EXPECT_LT(point->impulseOffset, -0.1f);
    m_Game.RunFrames(120);
    // Impulse and the offset it causes are separate values, and both have to run out; the offset
    // has the wider tolerance.
    EXPECT_NEAR(point->impulse, 0.0f, 1e-6f);
    EXPECT_NEAR(point->impulseOffset, 0.0f, 0.01f);
}

// A pooled point placed again bobs about its new place; switched off and on where it stands, about its old rest.
TEST_F(WorldHelperPlayerTest, AGrindPointPlacedAgainBobsAboutItsNewPlace)
{
    MovingGrindPoint* point = Find<MovingGrindPoint>("Bobber");
    FenraEngine::Transform* transform = point->get_transform();
    // Frees the test from the wait for the view, so the point moves at x 80 as well as at x 30.
    point->alwaysActive = true;
    point->get_gameObject()->SetActive(false);
    transform->set_position(Vector3(30.0f, 11.0f, 0.0f));
    point->get_gameObject()->SetActive(true);
    m_Game.RunFrames(20);
    EXPECT_GT(transform->get_position().y, 11.0f) << "raised by its curve";

    // Switching off puts the transform back to its rest. That is what lets the next switch-on take
    // the current position as the new base without including the height of the bob.
    point->get_gameObject()->SetActive(false);
    EXPECT_EQ(transform->get_position(), Vector3(30.0f, 11.0f, 0.0f)) << "back at its rest";
    transform->set_position(Vector3(80.0f, -4.0f, 0.0f));
    point->get_gameObject()->SetActive(true);
    EXPECT_EQ(point->basePosition, Vector3(80.0f, -4.0f, 0.0f));
    m_Game.RunFrames(20);
    EXPECT_EQ(transform->get_position().x, 80.0f);
    EXPECT_GT(transform->get_position().y, -4.0f);
    // The bob goes upwards from the base: with an offset of 1 and a base of -4 it stays between -4
    // and -3.
    EXPECT_LE(transform->get_position().y, -4.0f + point->offset);

    point->get_gameObject()->SetActive(false);
    // Off and on without a move in between: the base has to be -4 again, although the point stood
    // higher just before.
    point->get_gameObject()->SetActive(true);
    EXPECT_EQ(point->basePosition, Vector3(80.0f, -4.0f, 0.0f)) << "not its raised position";
}

TEST_F(WorldHelperPlayerTest, TheSettledSoundIsPostedOnceEachTimeTheOffsetDropsBelowATenth)
{
    MovingGrindPoint* point = Find<MovingGrindPoint>("Bobber");
    point->settledSoundEvent = orrery::String::New("Play_RailSettled");
    LogCapture log;
    // Counts the posts by their line in the log, over the whole life of the capture, so the
    // expected numbers are running totals.
    auto posts = [&] {
        int count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message.find(Game::world_helper_texts::kSettledSoundLine) != std::string::npos ? 1 : 0;
        return count;
    };
    m_Game.RunFrames(3);
    EXPECT_EQ(posts(), 0);
    point->SetOffset(0.05f);
    // Three frames below a tenth give a single post, so it is the drop that triggers it and not
    // the low value.
    m_Game.RunFrames(3);
    EXPECT_EQ(posts(), 1);
    // Goes above a tenth for one frame, which makes the next drop count as a new one. The point is
    // still asleep at x 500, so the sound doesn't depend on its motion.
    point->SetOffset(0.5f);
    m_Game.RunFrames(1);
    point->SetOffset(0.02f);
    m_Game.RunFrames(1);
    EXPECT_EQ(posts(), 2);
}

TEST_F(WorldHelperPlayerTest, AJointTurnsByItsAxisAndTheProbeFindsTheGroundOrNothing)
{
    Game::ChainJoint* joint = Find<Game::ChainJoint>("Joint");
    EXPECT_NEAR(joint->angles.z, 20.0f, 1e-3f) << "its rest pose at wake-up";
    EXPECT_EQ(joint->restPosition, Vector3(30.0f, 4.0f, 0.0f));
    // All three parts of the axis are set, so a leftover of the old 20 degrees would show in one
    // of them when the angle is 0.
    joint->axis = Vector3(0.3f, 0.5f, 1.0f);
    joint->SetAngle(0.0f);
    EXPECT_EQ(joint->angles, Vector3(0, 0, 0));
    joint->axis = Vector3(0, 0, 1);
    joint->SetAngle(20.0f);
    // The object already stands at 20 degrees from the scene, so its rotation is cleared first;
    // the 20 read back then has to come from ApplyAngles.
    joint->get_transform()->set_localEulerAngles(Vector3(0, 0, 0));
    joint->ApplyAngles();
    EXPECT_NEAR(joint->get_transform()->get_localEulerAngles().z, 20.0f, 1e-3f);

    Game::GroundHeightProbe* probe = Find<Game::GroundHeightProbe>("Joint");
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(probe->height, kGround) << "the analytic height under x 30";
    probe->mode = Game::GroundHeightProbe::kRayCast;
    // An empty mask leaves the ray nothing to hit. The probe then reports NaN and not the height
    // of the frame before, so code that reads the height has to test for it.
    probe->groundLayers.m_Mask = 0;
    m_Game.RunFrames(1);
    EXPECT_TRUE(std::isnan(probe->height)) << "no layer to hit";

    auto* keywords = FenraEngine::ScriptableObject::CreateInstance<Game::ShaderKeywordSet>();
    EXPECT_EQ(keywords->keyword->ToUtf8(), Game::flow_texts::kFullShadersKeyword);
    EXPECT_EQ(keywords->items->get_Count(), 0);
    // The set was created by the test and belongs to no scene object, so the test destroys it
    // itself.
    FenraEngine::Object::Destroy(keywords);
}
}
}
