// Silhouettes in a played scene: mesh sprite copies laid onto the ground by
// each anchor, following frames, flips and poses, shown by depth and by the
// quality tier's switch; sprite renderer copies; sprite mesh silhouettes
// built from the sprite's outline, mirrored, rebuilt for a new sprite, idle
// out of view and hidden when a vertex has no place on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/World/SpriteMeshSilhouette.h"
#include "Game/World/SpriteSilhouettes.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace silhouette_test
{
namespace
{
using namespace world_test;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::MeshSprite;
using Game::MeshSpriteSilhouette;
using Game::SpriteMeshSilhouette;
using Game::SpriteSilhouette;

// The band front's lift of a depth below zero, with the default band (depth 12, slope 0.3).
float BandLift(float depth)
{
    // At depth -1.6 the slope gives -0.48 and the arc 12 x (0.99107 - 1) = -0.107, together
    // -0.587. At +1.6 only the slope counts: 0.48.
    const float lift = depth * 0.3f;
    // The depth must not go below -12, where the root's argument turns negative and the result is
    // no number. The object that reaches -16 is therefore tested for being hidden, not for its
    // position.
    return depth < 0.0f ? lift + 12.0f * (std::sqrt(1.0f - (depth / 12.0f) * (depth / 12.0f)) - 1.0f) : lift;
}

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

std::string Placed(float x, float y, float z = 0.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

// A mesh sprite 2 x 4 on batch 0 with a 4 x 2 frame grid, and its silhouette with the given fields.
std::vector<std::string> SilhouettedMeshSprite(const std::string& silhouetteFields = "")
{
    // The frame size is one cell of the grid, 1/4 by 1/2 of the texture. Around its position the
    // quad's corners are (+-1, +-2), the offsets behind the numbers in the tests.
    return {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "MeshSprite", "batchIndex": 0,
                "setupOnAwake": 1, "width": 2, "height": 4, "frameGrid": {"x": 4, "y": 2},
                "frameSize": {"x": 0.25, "y": 0.5}}})",
            SceneDocument::Script("MeshSpriteSilhouette", silhouetteFields)};
}

// A sprite renderer of the sprite (its size given) with a sprite mesh silhouette of the given fields.
std::vector<std::string> SilhouettedSprite(int64_t sprite, const std::string& silhouetteFields = "")
{
    // The outline does not come from m_Size: the wide sprite shown by Crate keeps the size 2 x 4
    // here and is still laid out 3 units to each side.
    return {R"({"class": "SpriteRenderer", "fields": {"m_Sprite": )" + SceneDocument::Reference(sprite) +
                R"(, "m_Size": {"x": 2, "y": 4}}})",
            SceneDocument::Script("SpriteMeshSilhouette", silhouetteFields)};
}

// Intro ground from (0, 10): flat for 50, then a rise of 20 over 40 (slope 0.5 from x = 50 to 90).
constexpr const char* kRisingIntro = R"([{"sizeX": 50, "sizeY": 0, "easeKind": 10},
    {"sizeX": 40, "sizeY": 20, "easeKind": 10}])";

// The world services (a camera controller whose view is x -20..20, y -10..10 around the origin, the strip
// generator with its band depth 12 and slope 0.3), the terrain over kRisingIntro, the batches "Sprites" (registry
// 0 and 1) and "Shadows" (2), the silhouette settings (length factor 0.8, skew 0) and the quality tier whose
// profile switches silhouettes on or off; the silhouetted objects of the tests.
class SilhouetteScene : public testing::Test
{
protected:
    // Each object below is placed for one case, and the tests find it by its name. Their expected
    // numbers follow from the positions given here, so moving an object means working them out
    // again.
    void Build(bool silhouettesOn)
    {
        SceneDocument scene;
        const world_test::SpriteSheet sheet = world_test::AddSpriteSheet(scene);
        const int64_t texture = sheet.texture;
        const std::string materialRef = SceneDocument::Reference(sheet.material);
        // 16 x 32 and 48 x 32 pixels at 8 per unit around their centres: corners (+-1, +-2) and (+-3, +-2);
        // "Offset": 16 x 32 with its pivot a quarter in, x from -0.5 to 1.5.
        const auto sprite = [&](const char* name, int width, float pivotX = 0.5f) {
            return scene.AddObject(R"({"class": "Sprite", "generate": "rectangle", "fields": {"m_Name": ")" +
                                   std::string(name) + R"(", "m_Rect": {"x": 0, "y": 0, "width": )" +
                                   std::to_string(width) + R"(, "height": 32}, "m_Pivot": {"x": )" + std::to_string(pivotX) + R"(, "y": 0.5},
                "m_PixelsToUnits": 8, "m_RD": {"texture": )" + SceneDocument::Reference(texture) +
                                   R"(, "textureRect": {"x": 0, "y": 0, "width": 2, "height": 2}}}})");
        };
        const int64_t narrow = sprite("Narrow", 16);
        const int64_t wide = sprite("Wide", 48);
        const int64_t offset = sprite("Offset", 16, 0.25f);

        // The ground is flat at y = 10 up to x = 50 and reaches y = 30 at x = 90. At x = 70 it is
        // 10 + 0.5 x 20 = 20.
        scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "TerrainManager", "startPoint": {"x": 0, "y": 10}, "zones": [)" +
                                        SceneDocument::Reference(AddZone(scene, {FixedTemplate("Flat", 20, 0)}, false)) +
                                        R"(], "introSegments": )" + kRisingIntro + "}}"});
        AddWorldServices(scene);
        const auto batch = [&](const char* name) {
            return scene.AddGameObject(name, {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                "m_Script": "SpriteBatch", "material": )" + materialRef + R"(, "blockSize": 8}})"});
        };
        const auto sprites = batch("Sprites");
        const auto shadows = batch("Shadows");
        const std::string spritesRef = SceneDocument::Reference(sprites.components[0]);
        // Registry indices 0 and 1 are the same batch. The shadow batch must stay at index 2,
        // where the silhouettes that give no batchIndex find it.
        scene.AddGameObject("Registry", {SceneDocument::Script("SpriteBatchRegistry", R"("batches": [)" + spritesRef +
                                                                                          ", " + spritesRef + ", " +
                                                                                          SceneDocument::Reference(shadows.components[0]) + "]")});
        // The length factor turns height above the ground point into depth: 2 units up become 1.6
        // towards the front. A skew of 0 leaves x unchanged, so the tests can expect the corner's
        // own x.
        scene.AddGameObject("Settings", {SceneDocument::Script("SilhouetteSettings", R"("material": )" + materialRef +
                                                                                         R"(, "lengthFactor": 0.8, "skew": 0, "uv": {"x": 0.75, "y": 0.25})")});
        scene.AddGameObject("Quality", {SceneDocument::Script("QualityTier", R"("activeProfile": {
            "terrainQuality": 2, "simpleTerrain": 0, "behavioursEnabled": )" +
                                                                                 std::string(silhouettesOn ? "1" : "0") + "}")});

        scene.AddGameObject("Walker", SilhouettedMeshSprite());
        // At y = 2 its lower edge lies exactly on the ground line, the case where a corner gets
        // depth 0.
        scene.AddGameObject("Standing", SilhouettedMeshSprite(), Placed(5, 2));
        scene.AddGameObject("Sheared", SilhouettedMeshSprite(R"("lengthScale": 0.5)"), Placed(-5, 0));
        scene.AddGameObject("Bottom", SilhouettedMeshSprite(R"("anchor": 1)"), Placed(10, 5));
        // Starts at the same height as Bottom, so the two anchors agree at first and part only
        // after the jump in the anchor test.
        scene.AddGameObject("Resting", SilhouettedMeshSprite(R"("anchor": 2)"), Placed(15, 5));
        // Stands at x = 70, far outside the camera's view, and is projected all the same: the view
        // check tested with Outside concerns sprite mesh silhouettes.
        scene.AddGameObject("Climber", SilhouettedMeshSprite(R"("anchor": 3)"), Placed(70, 25));
        scene.AddGameObject("Smoothed", SilhouettedMeshSprite(R"("anchor": 3, "smoothSurface": 1)"), Placed(20, 12));
        // The registry ends at index 2, so index 7 finds no batch and the copy gets no quad.
        scene.AddGameObject("Lost", SilhouettedMeshSprite(R"("batchIndex": 7)"), Placed(25, 0));
        // No MeshSprite beside it, on purpose: its set-up has to fail without disturbing the other
        // objects.
        scene.AddGameObject("Orphan", {SceneDocument::Script("MeshSpriteSilhouette")}, Placed(35, 0));
        // Depth 2 is the limit and still counts as shown; 2.5 lies past it on either side.
        for (const auto& [name, z] : {std::pair{"Behind", 2.5f}, {"Back", 2.0f}, {"Front", -2.0f}, {"Before", -2.5f}})
        {
            scene.AddGameObject(std::string("Quad") + name, SilhouettedMeshSprite(), Placed(30, 0, z));
            // Kept at x = -10, inside the view, because a sprite mesh silhouette outside it is not
            // built.
            scene.AddGameObject(std::string("Mesh") + name, SilhouettedSprite(narrow), Placed(-10, 0, z));
        }
        // Shows the narrow sprite and preloads the wide one, so two geometries are in its cache
        // before a test changes the sprite.
        scene.AddGameObject("Crate", SilhouettedSprite(narrow, R"("preloadSprites": [)" +
                                                                   SceneDocument::Reference(wide) + "]"));
        scene.AddGameObject("Mirrored", {R"({"class": "SpriteRenderer", "fields": {"m_Sprite": )" +
                                             SceneDocument::Reference(offset) + R"(, "m_FlipX": 1,
            "m_Size": {"x": 2, "y": 4}}})",
                                         SceneDocument::Script("SpriteMeshSilhouette")},
                            Placed(4, 0));
        scene.AddGameObject("Stretched", SilhouettedSprite(narrow, R"("lengthScale": 10)"), Placed(8, 0));
        // The view ends at x = 20.
        scene.AddGameObject("Outside", SilhouettedSprite(narrow), Placed(100, 0));
        scene.AddGameObject("Plain", {R"({"class": "SpriteRenderer", "fields": {"m_Sprite": )" +
                                          SceneDocument::Reference(narrow) + R"(, "m_Size": {"x": 2, "y": 4}}})",
                                      SceneDocument::Script("SpriteSilhouette")},
                            Placed(12, 0));
        m_Wide = wide;
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        // Listens over Start and the first frame, where Orphan fails to set up. Both run before a
        // test body could open a capture of its own, so the finding is kept in
        // m_SetUpFailureLogged.
        LogCapture log;
        ASSERT_TRUE(m_Game.Start());
        // Set before the first frame, so that frame already runs in the playing state.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        m_Game.RunFrames(1);
        m_SetUpFailureLogged = log.HasMessage("NullReferenceException");
    }

    static GameObject* Named(const std::string& name) { return GameObject::Find(orrery::String::New(name.c_str())); }
    static MeshSpriteSilhouette* QuadSilhouette(const std::string& name)
    {
        return Named(name)->GetComponent<MeshSpriteSilhouette>();
    }
    static SpriteMeshSilhouette* MeshSilhouette(const std::string& name)
    {
        return Named(name)->GetComponent<SpriteMeshSilhouette>();
    }
    // The copy's quad corner k (upper-left, lower-left, lower-right, upper-right) as the batch holds it.
    static Vector3 CopyCorner(const std::string& name, int k)
    {
        // The batch keeps its quads in one shared vertex array, and vertexSlots tells which four
        // belong to this quad. Positions there are in world space: Standing at x = 5 has its left
        // corners at x = 4.
        Game::BatchedSprite* quad = QuadSilhouette(name)->copy->sprite;
        return (*quad->vertexArray)[(*quad->vertexSlots)[k]];
    }
    static orrery::ArrayOf<Vector3>* MeshVertices(const std::string& name)
    {
        // Unlike the batch's corners, these x values are relative to the object: Mirrored stands
        // at x = 4 and its vertices run from -1.5 to 0.5.
        return MeshSilhouette(name)->meshFilter->get_sharedMesh()->get_vertices();
    }

    GameTestScene m_Game;
    int64_t m_Wide = 0;
    // True when a NullReferenceException was logged while the scene started.
    bool m_SetUpFailureLogged = false;
};

class SilhouettePlayerTest : public SilhouetteScene
{
protected:
    // Building in SetUp means that a failed ASSERT_ in Build keeps the test body from running on a
    // half-made scene.
    void SetUp() override { Build(true); }
};

TEST_F(SilhouettePlayerTest, TheCopyIsAMeshSpriteOfTheSilhouetteBatchOnLayer21)
{
    MeshSpriteSilhouette* silhouette = QuadSilhouette("Walker");
    GameObject* copy = Named("Walker_Silhouette");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(silhouette->copyObject, copy);
    EXPECT_EQ(copy->get_layer(), 21);
    EXPECT_EQ(silhouette->copyTransform->get_parent(), Named("Walker")->get_transform());
    EXPECT_EQ(silhouette->copy->batch, Named("Shadows")->GetComponent<Game::SpriteBatch>());
    EXPECT_EQ(silhouette->copy->width, 2.0f);
    EXPECT_EQ(silhouette->copy->frameGrid, FenraEngine::Vector2(4, 2));
    // The strip generator's band values. BandLift has the same two numbers written into it, so
    // they have to change together.
    EXPECT_EQ(silhouette->bandDepth, 12.0f);
    EXPECT_NEAR(silhouette->bandSlope, 0.3f, 1e-6f);
    EXPECT_EQ(Named("Walker")->get_transform()->get_childCount(), 1) << "one copy, made at the first enable";
    EXPECT_TRUE(Game::QualityTier::get_Instance()->optionalBehaviours->Contains(silhouette));
}

// Sample (0, 0), normal (0, 1), tangent (1, 0) (the empty hit mended), length factor 0.8, no skew.
TEST_F(SilhouettePlayerTest, TheQuadIsFoldedOntoTheGroundLineIntoDepth)
{
    ExpectNear(CopyCorner("Walker", 3), Vector3(1, BandLift(-1.6f), -1.6f), "upper right, 2 above the ground");
    EXPECT_NEAR(CopyCorner("Walker", 3).y, -0.587f, 1e-3f);
    ExpectNear(CopyCorner("Walker", 1), Vector3(-1, 0.48f, 1.6f), "lower left, 2 below the ground");
    // Standing on the ground line: the lower corners keep x and depth at the ground's height.
    ExpectNear(CopyCorner("Standing", 1), Vector3(4, 0, 0), "lower left on the ground");
    // The corners are at x = 5 +- 1 and the upper edge is 4 above the ground point: 4 x 0.8 = 3.2
    // forward.
    ExpectNear(CopyCorner("Standing", 2), Vector3(6, 0, 0), "lower right on the ground");
    ExpectNear(CopyCorner("Standing", 0), Vector3(4, BandLift(-3.2f), -3.2f), "upper left, 4 above");
    // Half the length factor: half the depth.
    ExpectNear(CopyCorner("Sheared", 0), Vector3(-6, BandLift(-0.8f), -0.8f), "upper left, length scale 0.5");
}

TEST_F(SilhouettePlayerTest, EachAnchorPicksItsGroundPoint)
{
    struct Case
    {
        const char* name;
        float x, y;
    };
    const Case cases[] = {{"Walker", 0, 0}, {"Bottom", 10, 3}, {"Resting", 15, 3}, {"Climber", 70, 20}};
    // Bottom and Resting take their sprite's lower edge, 5 - 2 = 3, while Climber takes the ground
    // line under x = 70.
    for (const Case& c : cases)
    {
        EXPECT_NEAR(QuadSilhouette(c.name)->surface.pointX, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(QuadSilhouette(c.name)->surface.pointY, c.y, 1e-3f) << c.name;
    }
    // Checked as a ratio, which is the slope whatever the tangent's length.
    const Game::SurfaceHit& slope = QuadSilhouette("Climber")->surface;
    EXPECT_NEAR(slope.tangentY / slope.tangentX, 0.5f, 1e-3f) << "the rise's tangent";
    // Lower left (69, 23): the ground line's height there is 19.5, 3.5 below the corner.
    ExpectNear(CopyCorner("Climber", 1), Vector3(69, 19.5f + BandLift(-2.8f), -2.8f), "lower left over the slope");

    // A jump: the sprite's bottom follows, the resting bottom stays at the height it rested at.
    Named("Bottom")->get_transform()->set_position(Vector3(10, 8, 0));
    // Moved up by 3 like Bottom. The lower edge is now at 6 for both, but Resting has to keep the
    // point at 3.
    Named("Resting")->get_transform()->set_position(Vector3(15, 8, 0));
    m_Game.RunFrames(1);
    EXPECT_NEAR(QuadSilhouette("Bottom")->surface.pointY, 6.0f, 1e-4f);
    EXPECT_NEAR(QuadSilhouette("Resting")->surface.pointY, 3.0f, 1e-4f);
}

TEST_F(SilhouettePlayerTest, SmoothedDirectionsEaseTowardsTheSample)
{
    // Flat ground below: the tangent eases from zero towards (1, 0) by delta time x 20 each projection.
    const float first = QuadSilhouette("Smoothed")->surface.tangentX;
    // Strictly between the bounds: the first projection has eased away from zero and not yet
    // arrived. This needs a frame shorter than 0.05 s, as 0.05 x 20 would already reach the
    // sample.
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    // A small move makes the silhouette project again. The ground at x = 20.5 is as flat as at 20,
    // so the sample is unchanged and a larger value can come from easing alone.
    Named("Smoothed")->get_transform()->set_position(Vector3(20.5f, 12, 0));
    m_Game.RunFrames(1);
    EXPECT_GT(QuadSilhouette("Smoothed")->surface.tangentX, first);
    // The unit tangent of slope 0.5 is (2, 1) / sqrt(5), so x is about 0.894. Climber reaches it
    // with no further frames.
    EXPECT_NEAR(QuadSilhouette("Climber")->surface.tangentX, 2.0f / std::sqrt(5.0f), 1e-4f) << "unsmoothed: at once";
}

TEST_F(SilhouettePlayerTest, TheCopyFollowsFrameFlipAndPoseInTheSameLateUpdate)
{
    MeshSprite* parent = Named("Walker")->GetComponent<MeshSprite>();
    MeshSpriteSilhouette* silhouette = QuadSilhouette("Walker");
    // Frame, flip and position change together before a single frame runs, so one late update has
    // to carry them all over.
    parent->SetFrame(5, 0, 0);
    parent->SetFlipX(true);
    Named("Walker")->get_transform()->set_position(Vector3(3, 0, 0));
    m_Game.RunFrames(1);
    EXPECT_EQ(silhouette->copy->frame, 5);
    EXPECT_TRUE(silhouette->copy->flipX);
    // The flip is carried by the texture coordinates. The corner order stays, which is why corner
    // 3 is still the right one below, at 3 + 1 = 4.
    EXPECT_EQ(silhouette->copy->sprite->lowerLeftUV, parent->sprite->lowerLeftUV);
    EXPECT_EQ(silhouette->copy->sprite->uvDimensions, parent->sprite->uvDimensions);
    ExpectNear(CopyCorner("Walker", 3), Vector3(4, BandLift(-1.6f), -1.6f), "re-projected where it moved");
    // Cleared by the projection; it stays set when there is nothing to project, as with Lost.
    EXPECT_FALSE(silhouette->dirty);
}

TEST_F(SilhouettePlayerTest, ACopyShowsOnlyForAnObjectEnabledWithinDepthTwo)
{
    for (const auto& [name, shown] :
         {std::pair{"Behind", false}, {"Back", true}, {"Front", true}, {"Before", false}})
    {
        EXPECT_EQ(QuadSilhouette(std::string("Quad") + name)->copyObject->get_activeSelf(), shown) << name;
        EXPECT_EQ(MeshSilhouette(std::string("Mesh") + name)->childObject->get_activeSelf(), shown) << name;
    }
    // Depth is looked at when enabling only.
    MeshSpriteSilhouette* back = QuadSilhouette("QuadBack");
    // Past the limit of 2 now, but enabled earlier at exactly 2, so the copy stays until the
    // silhouette is switched off and on again.
    Named("QuadBack")->get_transform()->set_position(Vector3(30, 0, 3));
    m_Game.RunFrames(1);
    EXPECT_TRUE(back->copyObject->get_activeSelf());
    back->set_enabled(false);
    EXPECT_FALSE(back->copyObject->get_activeSelf());
    back->set_enabled(true);
    EXPECT_FALSE(back->copyObject->get_activeSelf());
}

TEST_F(SilhouettePlayerTest, ACopyWithoutQuadIsNeverProjected)
{
    // The copy object exists, it just has no quad in any batch. The flag stays set through the
    // move and the frame, which shows that no projection took place.
    MeshSpriteSilhouette* lost = QuadSilhouette("Lost");
    EXPECT_EQ(lost->copy->sprite, nullptr);
    EXPECT_TRUE(lost->dirty);
    Named("Lost")->get_transform()->set_position(Vector3(26, 0, 0));
    m_Game.RunFrames(1);
    EXPECT_TRUE(lost->dirty);
}

// Placed without a mesh sprite: it cannot be set up; it makes no copy and the rest of the scene plays on.
TEST_F(SilhouettePlayerTest, ASilhouetteWithoutItsSpriteMakesNothing)
{
    MeshSpriteSilhouette* orphan = QuadSilhouette("Orphan");
    EXPECT_FALSE(orphan->initialized);
    EXPECT_EQ(orphan->copyObject, nullptr);
    EXPECT_EQ(Named("Orphan")->get_transform()->get_childCount(), 0);
    // Recorded by Build, since the failure happened before this test began.
    EXPECT_TRUE(m_SetUpFailureLogged) << "the failed set-up is logged";
    m_Game.RunFrames(1);
    ExpectNear(CopyCorner("Walker", 3), Vector3(1, BandLift(-1.6f), -1.6f), "the others are laid down as before");
}

TEST_F(SilhouettePlayerTest, ASpriteRendererCopyStandsAtTheSpriteAndFollowsFlipAndSprite)
{
    SpriteSilhouette* silhouette = Named("Plain")->GetComponent<SpriteSilhouette>();
    FenraEngine::SpriteRenderer* copy = silhouette->copyRenderer;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Named("Plain_Silhouette")->get_layer(), 21);
    EXPECT_EQ(silhouette->copyTransform->get_position(), Vector3(12, 0, 0));
    EXPECT_EQ(copy->get_sprite(), silhouette->parentRenderer->get_sprite());
    EXPECT_EQ(copy->get_size(), FenraEngine::Vector2(2, 4));

    // Borrows the wide sprite from Crate's preload list, the one place where the scene holds it as
    // a loaded object.
    FenraEngine::Sprite* wide = MeshSilhouette("Crate")->preloadSprites->Data()[0];
    silhouette->parentRenderer->set_flipX(true);
    silhouette->parentRenderer->set_sprite(wide);
    m_Game.RunFrames(1);
    EXPECT_TRUE(copy->get_flipX());
    EXPECT_EQ(copy->get_sprite(), wide);
}

// Sprite (+-1, +-2) at the origin over the empty hit: the quad rule on every outline vertex.
TEST_F(SilhouettePlayerTest, TheSpriteOutlineIsLaidOntoTheGround)
{
    SpriteMeshSilhouette* silhouette = MeshSilhouette("Crate");
    EXPECT_EQ(Named("Crate_Silhouette")->get_layer(), 21);
    FenraEngine::MeshRenderer* renderer = silhouette->meshRenderer;
    EXPECT_EQ(renderer->get_sharedMaterial(), Game::SilhouetteSettings::get_Instance()->material);
    orrery::ArrayOf<Vector3>* vertices = MeshVertices("Crate");
    ASSERT_EQ(vertices->GetLength(), 4);
    bool foundTopRight = false;
    // The corner is searched for by position, so the test does not depend on the order of the
    // outline's vertices. The lower right corner shares x = 1 but has z = 1.6, so the sign of z
    // tells them apart.
    for (const Vector3& v : *vertices)
        if (std::fabs(v.x - 1.0f) < 1e-4f && v.z < 0.0f)
        {
            foundTopRight = true;
            ExpectNear(v, Vector3(1, -0.58715f, -1.6f), "the upper right corner");
        }
    EXPECT_TRUE(foundTopRight);
    // Two triangles for a four-cornered outline.
    EXPECT_EQ(silhouette->meshFilter->get_sharedMesh()->get_triangles()->GetLength(), 6);
    // Drawn flat: every vertex at the shade's coordinate of the silhouette settings.
    orrery::ArrayOf<FenraEngine::Vector2>* uvs = silhouette->meshFilter->get_sharedMesh()->get_uv();
    ASSERT_EQ(uvs->GetLength(), 4);
    for (const FenraEngine::Vector2& uv : *uvs)
        EXPECT_EQ(uv, FenraEngine::Vector2(0.75f, 0.25f));
    EXPECT_EQ(silhouette->geometryCache->get_Count(), 2) << "the preloaded sprite and the shown one";

    // Mirrored: the outline from x = -0.5 to 1.5 is laid out from x = -1.5 to 0.5.
    float left = 0.0f, right = 0.0f;
    // Starting both extremes at 0 works because the outline lies on both sides of x = 0. The pivot
    // a quarter in puts 0.5 on one side and 1.5 on the other, and the flip swaps them.
    for (const Vector3& v : *MeshVertices("Mirrored"))
    {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    EXPECT_NEAR(left, -1.5f, 1e-4f);
    EXPECT_NEAR(right, 0.5f, 1e-4f);
}

TEST_F(SilhouettePlayerTest, ANewSpriteRebuildsTheMeshInTheSameFrame)
{
    SpriteMeshSilhouette* silhouette = MeshSilhouette("Crate");
    // The wide sprite: 48 pixels at 8 per unit are 6 units, so 3 to each side.
    silhouette->spriteRenderer->set_sprite(silhouette->preloadSprites->Data()[0]);
    m_Game.RunFrames(1);
    float widest = 0.0f;
    for (const Vector3& v : *MeshVertices("Crate"))
        widest = std::max(widest, std::fabs(v.x));
    EXPECT_NEAR(widest, 3.0f, 1e-4f);
    EXPECT_EQ(silhouette->geometryCache->get_Count(), 2) << "the preloaded geometry was used";
}

TEST_F(SilhouettePlayerTest, OutOfViewNothingIsBuilt)
{
    EXPECT_EQ(MeshSilhouette("Outside")->meshFilter->get_sharedMesh()->get_vertexCount(), 0);
    // Still set, so the mesh is built as soon as the object comes into view.
    EXPECT_TRUE(MeshSilhouette("Outside")->dirty);
    // Well inside the view's edge at x = 20.
    Named("Outside")->get_transform()->set_position(Vector3(15, 0, 0));
    m_Game.RunFrames(1);
    EXPECT_EQ(MeshSilhouette("Outside")->meshFilter->get_sharedMesh()->get_vertexCount(), 4);
}

// Length scale 10: the upper corners come 16 forward, beyond the band depth 12.
TEST_F(SilhouettePlayerTest, AVertexBeyondTheBandDepthHidesTheSilhouetteUntilTheNextEnable)
{
    SpriteMeshSilhouette* stretched = MeshSilhouette("Stretched");
    EXPECT_FALSE(stretched->childObject->get_activeSelf());
    // The move gives the silhouette a reason to project again, and it still must not reappear by
    // itself.
    Named("Stretched")->get_transform()->set_position(Vector3(9, 0, 0));
    m_Game.RunFrames(1);
    EXPECT_FALSE(stretched->childObject->get_activeSelf()) << "stays hidden";
    // Brings the upper corners back to 2 x 0.8 = 1.6 forward, within the band. The change alone
    // does not show the silhouette; disabling and enabling it does.
    stretched->lengthScale = 1.0f;
    stretched->set_enabled(false);
    stretched->set_enabled(true);
    m_Game.RunFrames(1);
    EXPECT_TRUE(stretched->childObject->get_activeSelf());
    EXPECT_EQ(MeshVertices("Stretched")->GetLength(), 4);
}

class SilhouettesSwitchedOffPlayerTest : public SilhouetteScene
{
protected:
    void SetUp() override { Build(false); }
};

TEST_F(SilhouettesSwitchedOffPlayerTest, SilhouettesStayHiddenUntilTheTierSwitchesThemOn)
{
    MeshSpriteSilhouette* quad = QuadSilhouette("Walker");
    SpriteMeshSilhouette* mesh = MeshSilhouette("Crate");
    // Off from the start through the tier's profile, yet the copies exist already, so switching on
    // later only has to show them.
    EXPECT_FALSE(quad->get_enabled());
    EXPECT_FALSE(mesh->get_enabled());
    EXPECT_FALSE(quad->copyObject->get_activeSelf());
    EXPECT_FALSE(mesh->childObject->get_activeSelf());
    // A frame must not bring the copy back by itself.
    m_Game.RunFrames(1);
    EXPECT_FALSE(quad->copyObject->get_activeSelf());

    Game::QualityTier* tier = Game::QualityTier::get_Instance();
    // Takes effect within the call: the enabled flags and the active copy are checked before the
    // next frame, the projected corner after it.
    tier->SetOptionalBehavioursEnabled(true);
    EXPECT_TRUE(tier->activeProfile->behavioursEnabled);
    EXPECT_TRUE(quad->get_enabled());
    EXPECT_TRUE(quad->copyObject->get_activeSelf());
    m_Game.RunFrames(1);
    ExpectNear(CopyCorner("Walker", 3), Vector3(1, BandLift(-1.6f), -1.6f), "laid onto the ground once shown");
    EXPECT_EQ(MeshVertices("Crate")->GetLength(), 4);

    // A destroyed silhouette leaves the tier's list; the next switch drops nothing else.
    const int32_t registered = tier->optionalBehaviours->get_Count();
    // Destroy takes effect at the end of the frame, so the list is counted after one has run.
    FenraEngine::Object::Destroy(Named("Walker"));
    m_Game.RunFrames(1);
    EXPECT_EQ(tier->optionalBehaviours->get_Count(), registered - 1);
    tier->SetOptionalBehavioursEnabled(false);
    // Checked on Crate, because Walker and its silhouette are gone by now.
    EXPECT_FALSE(mesh->get_enabled());
    EXPECT_FALSE(mesh->childObject->get_activeSelf());
}
}
}
