// Procedural meshes in a played scene: ribbons facing the view with their
// strip indices, widths, colours and texture coordinates; curve strips
// through their child nodes, subdivided, offset, scaled and recoloured; the
// ear-clipping triangulator over convex, clockwise, degenerate and concave
// outlines; regular polygons with their texture circle and centre fan.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Presentation/VertexGradient.h"
#include "Game/World/CurveStripMesh.h"
#include "Game/World/PolygonUtil.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/SharedMeshBuilder.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace procedural_mesh_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::CurveStripMesh;
using Game::CurveStripNode;
using Game::PolygonUtil;
using Game::RibbonMesh;
using Game::SharedMeshBuilder;

std::string Position(float x, float y, float z = 0.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}
// The position is relative to the parent, whose transform id goes in as the father. Nodes placed
// this way keep their local coordinates wherever their strip stands.
std::string ChildOf(int64_t parent, float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "z": 0}, "m_Father": )" + SceneDocument::Reference(parent) + "}";
}
const char* kFilter = R"({"class": "MeshFilter", "fields": {}})";
const char* kRenderer = R"({"class": "MeshRenderer", "fields": {}})";

// Compares axis by axis within 1e-4, since the expected corners come from normalised directions
// and square roots that a float does not hit exactly.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A null array comes back as an empty vector, so a case that expects no indices accepts either
// null or an array of length 0.
std::vector<int32_t> Values(orrery::ArrayOf<int32_t>* array)
{
    return array != nullptr ? std::vector<int32_t>(array->Data(), array->Data() + array->GetLength())
                            : std::vector<int32_t>{};
}

// "Ribbon" (uvScale (0.5, 2)) and "Manual" (rebuilt by hand), no camera: the ribbons face a view down -z.
// Strips: "Pair" (two nodes 4 apart, width 2, tinted half red), "Subdivided" (three nodes, the first
// subdividing 5 times towards a node twice as wide, the last subdividing too), "Offset" (width scale 2, the
// first node's offset beyond half its width, its cross direction from a turned transform), "Live"
// (updateColors), "Lonely" (one node). Polygons: "Square" (4 sides), "Fan" (3 sides around the centre),
// "Flat" (2 sides asked) and "Tinted" (a vertex gradient beside it).
class ProceduralMeshPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Ribbon", {kFilter, kRenderer, SceneDocument::Script("RibbonMesh", R"("uvScale": {"x": 0.5, "y": 2})")});
        scene.AddGameObject("Manual", {kFilter, kRenderer, SceneDocument::Script("RibbonMesh", R"("manualRebuild": 1)")});

        // A quaternion with z and w both 0.7071068 is a quarter turn about z, which takes the
        // right axis from (1, 0, 0) to (0, 1, 0). It is added ahead of the strips because one node
        // refers to its transform.
        const auto turned = scene.AddGameObject("Turned", {}, R"({"m_LocalRotation": {"x": 0, "y": 0, "z": 0.7071068, "w": 0.7071068}})");
        const auto strip = [&](const char* name, const std::string& fields, float x) {
            return scene.AddGameObject(name, {kFilter, kRenderer, SceneDocument::Script("CurveStripMesh", fields)}, Position(x, 0));
        };
        // The extra fields are appended straight after the width, so they must begin with a comma
        // or be empty, unlike the strip's fields, which stand alone.
        const auto node = [&](const char* name, int64_t parent, float y, const std::string& fields, float width = 2) {
            scene.AddGameObject(name, {SceneDocument::Script("CurveStripNode", R"("width": )" + std::to_string(width) + fields)},
                                ChildOf(parent, 0, y));
        };
        const auto pair = strip("Pair", R"("tint": {"r": 1, "g": 0.5, "b": 0.5, "a": 1})", 10);
        node("PairA", pair.transform, 0, "");
        node("PairB", pair.transform, 4, R"(, "color": {"r": 0, "g": 1, "b": 0, "a": 1})");
        const auto subdivided = strip("Subdivided", "", 20);
        node("SubA", subdivided.transform, 0, R"(, "subdivide": 1, "subdivisions": 5)");
        node("SubB", subdivided.transform, 5, "", 4);
        node("SubC", subdivided.transform, 10, R"(, "subdivide": 1)");
        const auto offset = strip("Offset", R"("widthScale": 2)", 30);
        node("OffA", offset.transform, 0, R"(, "offset": 5, "orientation": )" + SceneDocument::Reference(turned.transform));
        node("OffB", offset.transform, 4, R"(, "offset": 0.25)");
        const auto live = strip("Live", R"("updateColors": 1)", 40);
        node("LiveA", live.transform, 0, "");
        node("LiveB", live.transform, 4, "");
        const auto lonely = strip("Lonely", "", 50);
        node("LonelyA", lonely.transform, 0, "");

        // The extra components are placed after the mesh builder on the same object, which is how
        // the gradient ends up beside it.
        const auto polygon = [&](const char* name, const std::string& fields, std::vector<std::string> more = {}) {
            std::vector<std::string> components{kFilter, kRenderer, SceneDocument::Script("SharedMeshBuilder", fields)};
            components.insert(components.end(), more.begin(), more.end());
            scene.AddGameObject(name, components);
        };
        polygon("Square", R"("sides": 4, "radius": 1)");
        polygon("Fan", R"("sides": 3, "centerVertex": 1)");
        polygon("Flat", R"("sides": 2)");
        polygon("Tinted", R"("sides": 6, "uvOffset": {"x": 0.1, "y": 0}, "uvScale": {"x": 2, "y": 1})",
                {SceneDocument::Script("VertexGradient")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }

    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    template<class T>
    static T* On(const char* name)
    {
        return Named(name)->GetComponent<T>();
    }
    // Returns the mesh that the filter holds at the moment of the call. A build may put a new mesh
    // there, so call this again after a rebuild instead of keeping the pointer.
    static FenraEngine::Mesh* MeshOf(const char* name)
    {
        return Named(name)->GetComponent<FenraEngine::MeshFilter>()->get_sharedMesh();
    }

    GameTestScene m_Game;
};

TEST_F(ProceduralMeshPlayerTest, ARibbonAddedToABareObjectBringsItsFilterAndRenderer)
{
    auto* bare = orrery::New<GameObject>();
    bare->Construct(orrery::String::New("Chain"));
    RibbonMesh* ribbon = bare->AddComponent<RibbonMesh>();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_NE(bare->GetComponent<FenraEngine::MeshFilter>(), nullptr);
    EXPECT_NE(bare->GetComponent<FenraEngine::MeshRenderer>(), nullptr);
    // Sizing works before a frame has run: 3 points need 6 vertices, one on either side of each
    // point.
    ribbon->SetPointCount(3);
    EXPECT_EQ(ribbon->GetVertices()->GetLength(), 6);
}

TEST_F(ProceduralMeshPlayerTest, ThePointCountSizesTheChannelsAndTheStrip)
{
    RibbonMesh* ribbon = On<RibbonMesh>("Ribbon");
    struct Case
    {
        int32_t asked, points;
        std::vector<int32_t> indices;
    };
    // n points give 2n vertices and n - 1 quads of 6 indices; the quad from point i starts at
    // vertex 2i, so the second one here starts at 2. The cases share one ribbon, so they also
    // cover shrinking from 2 points to 0 and growing again to 3. A negative count is taken as 0.
    const Case cases[] = {{0, 0, {}}, {1, 1, {}}, {2, 2, {0, 1, 2, 2, 1, 3}}, {-5, 0, {}}, {3, 3, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}}};
    for (const Case& c : cases)
    {
        ribbon->SetPointCount(c.asked);
        EXPECT_EQ(ribbon->points->get_Count(), c.points) << c.asked;
        EXPECT_EQ(ribbon->GetVertices()->GetLength(), 2 * c.points) << c.asked;
        EXPECT_EQ(Values(ribbon->GetIndices()), c.indices) << c.asked;
        EXPECT_EQ(Values(ribbon->mesh->get_triangles()), c.indices) << c.asked;
    }
    // A count beyond the maximum is cut down to it instead of being refused.
    ribbon->SetPointCount(40000);
    EXPECT_EQ(ribbon->points->get_Count(), RibbonMesh::kMaxPoints);

    // One point: only its texture coordinates are written; nothing is drawn.
    ribbon->SetPointCount(1);
    // The point lies at (3, 4, 0), yet vertex 0 must stay at zero: a single point has no direction
    // to put its sides across. The texture coordinate (0, 2) is u 0 with the v scale of 2.
    ribbon->SetPoint(0, 3, 4, 0);
    m_Game.RunFrames(1);
    EXPECT_EQ(ribbon->GetVertices()->Data()[0], Vector3(0, 0, 0));
    EXPECT_EQ(ribbon->uvs->Data()[1], Vector2(0, 2));
    // None: the rebuild leaves the mesh alone.
    ribbon->SetPointCount(0);
    ribbon->Rebuild();
    EXPECT_EQ(ribbon->mesh->get_vertexCount(), 0);
}

TEST_F(ProceduralMeshPlayerTest, AStraightRibbonSeenFaceOnLiesHalfItsWidthEitherSide)
{
    RibbonMesh* ribbon = On<RibbonMesh>("Ribbon");
    ribbon->SetPointCount(3);
    // With the last argument false the widths run evenly from one end to the other: 2, 3 and 4 for
    // the three points, so the halves are 1, 1.5 and 2.
    ribbon->SetWidths(2.0f, 4.0f, false);
    ribbon->SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    for (int32_t i = 0; i < 3; ++i)
        ribbon->SetPoint(i, static_cast<float>(i), 0, 0);
    m_Game.RunFrames(1);
    const Vector3* v = ribbon->GetVertices()->Data();
    for (int32_t i = 0; i < 3; ++i)
    {
        const float half = 1.0f + 0.5f * i;
        ExpectNear(v[2 * i], Vector3(i, -half, 0), "negative side of point " + std::to_string(i));
        ExpectNear(v[2 * i + 1], Vector3(i, half, 0), "positive side of point " + std::to_string(i));
        ExpectNear(ribbon->normals->Data()[2 * i], Vector3(0, 0, -1), "towards the view");
        EXPECT_EQ(ribbon->uvs->Data()[2 * i], Vector2(0.5f * i, 0));
        EXPECT_EQ(ribbon->uvs->Data()[2 * i + 1], Vector2(0.5f * i, 2));
    }
    // Halfway between red and blue gives (0.5, 0, 0.5); vertices 2 and 3 are the pair that belongs
    // to point 1.
    EXPECT_EQ(ribbon->colors->Data()[2], Color(0.5f, 0, 0.5f, 1)) << "the middle point's colour on both vertices";
    EXPECT_EQ(ribbon->colors->Data()[3], Color(0.5f, 0, 0.5f, 1));
    // Front-facing for a camera looking along +z: clockwise in x-right, y-up.
    const Vector3 a = v[0], b = v[1], c = v[2];
    // With a (0, -1), b (0, 1) and c (1, -1.5) the cross product is 0 x -0.5 - 2 x 1 = -2, and a
    // negative value means clockwise.
    EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    EXPECT_EQ(MeshOf("Ribbon")->get_vertexCount(), 6);
    // The bounds have to follow the new vertices: the widest point reaches half of 4, which is 2.
    EXPECT_NEAR(MeshOf("Ribbon")->get_bounds().get_max().y, 2.0f, 1e-4f);
}

TEST_F(ProceduralMeshPlayerTest, ABendOffsetsAlongTheMeanOfItsTwoSidesWithoutLengthening)
{
    RibbonMesh* ribbon = On<RibbonMesh>("Ribbon");
    ribbon->SetPointCount(3);
    ribbon->SetPoint(0, 0, 0, 0);
    ribbon->SetPoint(1, 1, 0, 0);
    ribbon->SetPoint(2, 1, 1, 0);
    ribbon->Rebuild();
    const Vector3* v = ribbon->GetVertices()->Data();
    // The default width of 1 gives a half width of 0.5. The side directions (0, 1) and (-1, 0)
    // have the mean direction (-0.7071, 0.7071), and 0.5 along it moves about 0.354 on each axis.
    // A full mitre would move 0.5 on each axis instead.
    const float r = std::sqrt(0.5f) / 2.0f;
    ExpectNear(v[2], Vector3(1 + r, -r, 0), "inner point, negative side");
    ExpectNear(v[3], Vector3(1 - r, r, 0), "inner point, positive side");
    // An end point has one segment to follow. The last one runs up, so its negative side is to the
    // right: x 1 + 0.5.
    ExpectNear(v[4], Vector3(1.5f, 1, 0), "last point along its segment's side");
}

TEST_F(ProceduralMeshPlayerTest, WidthsAndPointsKeepAcrossCountChanges)
{
    RibbonMesh* ribbon = On<RibbonMesh>("Ribbon");
    struct Case
    {
        int32_t count;
        std::vector<float> widths;
    };
    // With the last argument true the ends are narrowed to 0 and the middle keeps its interpolated
    // 3. Two points are both ends, and narrowing them would leave no area, so they keep 2 and 4.
    for (const Case& c : {Case{3, {0, 3, 0}}, Case{2, {2, 4}}})
    {
        ribbon->SetPointCount(c.count);
        ribbon->SetWidths(2.0f, 4.0f, true);
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_FLOAT_EQ(ribbon->points->get_Item(i)->width, c.widths[i]) << c.count << " points, point " << i;
    }
    ribbon->SetPointCount(4);
    ribbon->SetPoint(1, 7, 8, 9);
    ribbon->SetPointWidth(1, 5);
    ribbon->SetPointColor(1, 0, 1, 0, 1);
    // Shrinking to 2 still keeps point 1, so its position, width and colour must survive the
    // growth to 5. Point 4 was dropped and is made anew.
    ribbon->SetPointCount(2);
    ribbon->SetPointCount(5);
    EXPECT_EQ(ribbon->GetPoint(1), Vector3(7, 8, 9));
    EXPECT_EQ(ribbon->points->get_Item(1)->width, 5.0f);
    EXPECT_EQ(ribbon->points->get_Item(1)->colour, Color(0, 1, 0, 1));
    EXPECT_EQ(ribbon->points->get_Item(4)->width, 1.0f) << "a new point takes the defaults";
    // With 5 points the last valid index is 4, so 5 is the first one past the end, and reading it
    // gives a zero vector.
    EXPECT_EQ(ribbon->GetPoint(5), Vector3(0, 0, 0)) << "out of range";
    // Nothing is expected of these two calls except that writing outside the range returns without
    // harm to the test.
    ribbon->SetPoint(-1, 1, 1, 1);
    ribbon->SetPointWidth(9, 3);
}

TEST_F(ProceduralMeshPlayerTest, AManualRibbonChangesOnlyWhenItsPointsAreSetTogether)
{
    RibbonMesh* ribbon = On<RibbonMesh>("Manual");
    ribbon->SetPointCount(2);
    // One element longer than the ribbon's point count, to show that the array does not resize the
    // ribbon.
    auto* line = orrery::ArrayOf<Vector3>::New(3);
    line->Data()[0] = Vector3(0, 0, 0);
    line->Data()[1] = Vector3(2, 0, 0);
    line->Data()[2] = Vector3(9, 9, 9);
    ribbon->SetPoints(line);
    // Vertex 3 is the positive side of point 1, so the default width of 1 puts it 0.5 above (2,
    // 0).
    ExpectNear(ribbon->GetVertices()->Data()[3], Vector3(2, 0.5f, 0), "rebuilt at once; the extra element ignored");
    // Setting a single point stores it but leaves the vertices alone in manual mode, so two frames
    // later vertex 3 must still be at x 2.
    ribbon->SetPoint(1, 4, 0, 0);
    m_Game.RunFrames(2);
    ExpectNear(ribbon->GetVertices()->Data()[3], Vector3(2, 0.5f, 0), "not rebuilt by the frame");
    line->Data()[1] = Vector3(4, 0, 0);
    ribbon->SetPoints(line);
    ExpectNear(ribbon->GetVertices()->Data()[3], Vector3(4, 0.5f, 0), "rebuilt");
}

TEST_F(ProceduralMeshPlayerTest, StripIndicesAlternateFromTheirFirstVertex)
{
    struct Case
    {
        int32_t first, count;
        bool odd;
        std::vector<int32_t> indices;
    };
    // The count is in vertices, and n of them give n - 2 triangles, so 2 give none. The odd flag
    // swaps the winding: from vertex 4 the strip begins 5, 4, 6 where an even one would begin 4,
    // 5, 6. Neighbouring triangles alternate their order so that they all face the same way.
    const Case cases[] = {{0, 2, false, {}},
                          {0, 4, false, {0, 1, 2, 2, 1, 3}},
                          {4, 5, true, {5, 4, 6, 5, 6, 7, 7, 6, 8}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Values(RibbonMesh::BuildStripIndices(c.first, c.count, c.odd)), c.indices) << c.count;
        // Both mesh classes have their own builder, and the same table holds them to the same
        // result.
        EXPECT_EQ(Values(CurveStripMesh::BuildStripIndices(c.first, c.count, c.odd)), c.indices) << c.count;
    }
}

// "Pair": nodes at (10, 0) and (10, 4), width 2, tint (1, 0.5, 0.5); the second node green.
TEST_F(ProceduralMeshPlayerTest, TwoNodesMakeOneQuadWithTheirColoursAndTextureRange)
{
    FenraEngine::Mesh* mesh = MeshOf("Pair");
    orrery::ArrayOf<Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->GetLength(), 4);
    // The vertices are local to the strip, so x runs from -1 to 1 although the strip itself stands
    // at x 10.
    ExpectNear(vertices->Data()[0], Vector3(-1, 0, 0), "first node, left");
    ExpectNear(vertices->Data()[1], Vector3(1, 0, 0), "first node, right");
    ExpectNear(vertices->Data()[3], Vector3(1, 4, 0), "second node, right");
    EXPECT_EQ(Values(mesh->get_triangles()), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    orrery::ArrayOf<Vector2>* uv = mesh->get_uv();
    EXPECT_EQ(uv->Data()[0], Vector2(0, 1));
    EXPECT_EQ(uv->Data()[1], Vector2(1, 1));
    // v at node i of n is 1 - i / n, which for two nodes gives 1 and then 0.5.
    EXPECT_EQ(uv->Data()[2], Vector2(0, 0.5f)) << "v 1 / n at the last node, not 0";
    orrery::ArrayOf<Color>* colors = mesh->get_colors();
    EXPECT_EQ(colors->Data()[0], Color(1, 0.5f, 0.5f, 1));
    // The node's colour is multiplied by the tint: green (0, 1, 0) times (1, 0.5, 0.5) leaves (0,
    // 0.5, 0).
    EXPECT_EQ(colors->Data()[3], Color(0, 0.5f, 0, 1));

    // Moving a node carries the strip along at the next build.
    Named("PairB")->get_transform()->set_localPosition(Vector3(0, 6, 0));
    m_Game.RunFrames(1);
    ExpectNear(MeshOf("Pair")->get_vertices()->Data()[3], Vector3(1, 6, 0), "followed the node");
}

TEST_F(ProceduralMeshPlayerTest, SubdivisionsInsertPairsThatTakeTheNextWidthUnderTheDefaultCurve)
{
    orrery::ArrayOf<Vector3>* vertices = MeshOf("Subdivided")->get_vertices();
    // Three nodes and five inserted steps with two vertices each make 16. The last node asks for
    // subdivision as well, but has no next node to step towards.
    ASSERT_EQ(vertices->GetLength(), 2 * 3 + 2 * 5) << "the last node's subdivide adds nothing";
    ExpectNear((vertices->Data()[2] + vertices->Data()[3]) / 2.0f, (vertices->Data()[0] + vertices->Data()[1]) / 2.0f,
               "the first intermediate pair is centred on the node's own");
    for (int32_t k = 0; k < 5; ++k)
    {
        const Vector3 left = vertices->Data()[2 + 2 * k], right = vertices->Data()[3 + 2 * k];
        EXPECT_NEAR(right.x - left.x, 4.0f, 1e-4f) << "pair " << k << " has the next node's width";
        // Step k lies k / 5 of the way to a node 5 units off, so its y is k. The steps begin at 0,
        // which is why the first inserted pair shares its centre with the node.
        EXPECT_NEAR(left.y, k, 1e-4f) << "centres step towards the next node";
    }
    orrery::ArrayOf<Vector2>* uv = MeshOf("Subdivided")->get_uv();
    // Vertex 4 belongs to the second inserted pair, one fifth of the way from v 1 to v 2/3, so its
    // v is about 0.9333.
    EXPECT_NEAR(uv->Data()[4].y, 1.0f - (1.0f / 3.0f) * 0.2f, 1e-5f) << "v interpolated with the centre";
}

// Width scale 2: the offset 5 on a width 2 is clamped to 1, then doubled; the turned orientation's right
// axis points up.
TEST_F(ProceduralMeshPlayerTest, OffsetsAreClampedAndScaledWithTheWidths)
{
    CurveStripNode* first = On<CurveStripNode>("OffA");
    EXPECT_EQ(first->GetWidth(), 4.0f);
    // The limit is half of the unscaled width, so 5 becomes 1, and the scale of 2 is applied after
    // that. Scaling before the limit would give a different offset.
    EXPECT_EQ(first->GetOffset(), 2.0f);
    orrery::ArrayOf<Vector3>* vertices = MeshOf("Offset")->get_vertices();
    ExpectNear(vertices->Data()[0], Vector3(0, 0, 0), "centre 2 up, 2 down to the left vertex");
    ExpectNear(vertices->Data()[1], Vector3(0, 4, 0), "and 2 up to the right one");
    // The second node has no orientation of its own here, so its offset goes along x: the centre
    // is at 0.5, and 2 to the left of it is -1.5.
    ExpectNear(vertices->Data()[2], Vector3(-1.5f, 4, 0), "second node: offset 0.25 x 2 to the right, half width 2");
}

TEST_F(ProceduralMeshPlayerTest, ColoursFollowTheNodesOnlyWhenAskedTo)
{
    // Both strips get the same change, so the update flag alone accounts for the different
    // results. Without it a strip still follows its nodes' positions, but keeps the colours of its
    // first build.
    On<CurveStripNode>("PairA")->color = Color(0, 0, 1, 1);
    On<CurveStripNode>("LiveA")->color = Color(0, 0, 1, 1);
    m_Game.RunFrames(1);
    EXPECT_EQ(MeshOf("Pair")->get_colors()->Data()[0], Color(1, 0.5f, 0.5f, 1)) << "as first built";
    EXPECT_EQ(MeshOf("Live")->get_colors()->Data()[0], Color(0, 0, 1, 1));
}

TEST_F(ProceduralMeshPlayerTest, TheEditingBuildWarnsAboutMissingPiecesAndMakesANewMesh)
{
    CurveStripMesh* lonely = On<CurveStripMesh>("Lonely");
    EXPECT_EQ(MeshOf("Lonely")->get_vertexCount(), 2) << "playing: one pair, no triangles";
    EXPECT_EQ(MeshOf("Lonely")->get_triangles()->GetLength(), 0);
    {
        // Each capture covers a single build, so the message of one cannot satisfy the check for
        // the other.
        LogCapture log;
        lonely->BuildMesh();
        EXPECT_TRUE(log.HasMessage("it has 1"));
    }
    CurveStripMesh* pair = On<CurveStripMesh>("Pair");
    FenraEngine::Mesh* playing = MeshOf("Pair");
    // Clearing the field makes the build report the missing filter. It must still get its result
    // onto the object's own filter, since that is where the new mesh is looked for below.
    pair->meshFilter = nullptr;
    {
        LogCapture log;
        pair->BuildMesh();
        EXPECT_TRUE(log.HasMessage("no mesh filter"));
    }
    EXPECT_NE(MeshOf("Pair"), playing) << "a fresh mesh";
    EXPECT_EQ(MeshOf("Pair")->get_vertexCount(), 4);
}

// The area is signed: with y up, clockwise corners give a negative value. For example (0, 0), (0,
// 1), (1, 1) gives -0.5.
float TriangleArea(Vector2 a, Vector2 b, Vector2 c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Counts the edges crossed by a ray from the point towards positive x; an odd number means inside.
// An edge counts only when its ends lie on different sides of the point's y, which skips
// horizontal edges and so keeps the division away from zero.
bool InsidePolygon(const std::vector<Vector2>& outline, Vector2 p)
{
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        if ((outline[i].y > p.y) != (outline[j].y > p.y) &&
            p.x < (outline[j].x - outline[i].x) * (p.y - outline[i].y) / (outline[j].y - outline[i].y) + outline[i].x)
            inside = !inside;
    return inside;
}

// Hands the polygon object back through the optional pointer when a test wants to query it after
// the triangulation.
orrery::ArrayOf<int32_t>* Triangulated(const std::vector<Vector2>& outline, PolygonUtil** util = nullptr)
{
    auto* points = orrery::ArrayOf<Vector2>::New(static_cast<int32_t>(outline.size()));
    std::copy(outline.begin(), outline.end(), points->Data());
    auto* polygon = orrery::New<PolygonUtil>();
    polygon->Construct(points);
    if (util != nullptr)
        *util = polygon;
    return polygon->Triangulate();
}

TEST_F(ProceduralMeshPlayerTest, AUnitSquareTriangulatesClockwiseEitherWayRound)
{
    // The corners are given counterclockwise, so the indices run backwards: 3, 2, 1 is (0, 1), (1,
    // 1), (1, 0), which is clockwise.
    EXPECT_EQ(Values(Triangulated({{0, 0}, {1, 0}, {1, 1}, {0, 1}})), (std::vector<int32_t>{3, 2, 1, 1, 0, 3}));
    const std::vector<Vector2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<int32_t> triangles = Values(Triangulated(clockwise));
    ASSERT_EQ(triangles.size(), 6u);
    for (size_t t = 0; t < 6; t += 3)
        EXPECT_LT(TriangleArea(clockwise[triangles[t]], clockwise[triangles[t + 1]], clockwise[triangles[t + 2]]), 0.0f);
    EXPECT_TRUE(Values(Triangulated({{0, 0}, {1, 1}})).empty()) << "fewer than 3 points";
    // Three points in a line never offer an ear with area, so the search has to give up by its own
    // limit and return nothing.
    EXPECT_TRUE(Values(Triangulated({{0, 0}, {1, 0}, {2, 0}})).empty()) << "collinear: no ear within the attempts";
}

// Each concave outline is covered exactly: its triangles' areas add up to its own and every triangle lies
// inside it (its centroid inside the outline), clockwise.
TEST_F(ProceduralMeshPlayerTest, ConcaveOutlinesAreCoveredExactly)
{
    const std::vector<std::vector<Vector2>> outlines{
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},                          // an L
        {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},  // a comb
        {{0, 3}, {1, 1}, {3, 1.2f}, {1.5f, -0.5f}, {2, -3}, {0, -1.5f}, {-2, -3}, {-1.5f, -0.5f}, {-3, 1.2f}, {-1, 1}},  // a star
    };
    for (size_t o = 0; o < outlines.size(); ++o)
    {
        const std::vector<Vector2>& outline = outlines[o];
        PolygonUtil* util = nullptr;
        const std::vector<int32_t> triangles = Values(Triangulated(outline, &util));
        // A simple outline of n corners splits into n - 2 triangles: 4 for the L, 10 for the comb
        // and 8 for the star. The assertion also guards the indexing below.
        ASSERT_EQ(triangles.size(), 3 * (outline.size() - 2)) << "outline " << o;
        float covered = 0.0f;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector2 a = outline[triangles[t]], b = outline[triangles[t + 1]], c = outline[triangles[t + 2]];
            const float area = TriangleArea(a, b, c);
            EXPECT_LT(area, 0.0f) << "outline " << o << " triangle " << t / 3 << " clockwise";
            covered += -area;
            // Catches an ear cut across a notch: in the L the corners (2, 1), (1, 1), (1, 2) have
            // their centroid at about (1.33, 1.33), which is outside the outline.
            EXPECT_TRUE(InsidePolygon(outline, (a + b + c) / 3.0f)) << "outline " << o << " triangle " << t / 3;
        }
        // The L and the comb are listed counterclockwise and the star clockwise, so the sign of
        // the outline's area is dropped before comparing.
        EXPECT_NEAR(covered, std::fabs(util->Area()), 1e-4f) << "outline " << o;
    }
}

TEST_F(ProceduralMeshPlayerTest, APointOnACandidateEdgeBlocksThatEar)
{
    PolygonUtil* util = nullptr;
    // Run for the polygon object that it hands back; the triangles themselves are not needed here.
    Triangulated({{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, &util);
    EXPECT_TRUE(PolygonUtil::InsideTriangle({0, 0}, {2, 0}, {2, 2}, {1, 1})) << "an edge counts as inside";
    // The order lists the corners still to be cut. Counting up from 0 makes a place in the list
    // equal to a corner's index, as if nothing had been cut yet.
    auto* order = orrery::ArrayOf<int32_t>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        order->Data()[i] = i;
    // Cutting this ear would leave an outline whose edge from (0, 0) to (2, 2) runs through its
    // own corner at (1, 1).
    EXPECT_FALSE(util->IsEar(0, 1, 2, 5, order)) << "(1, 1) lies on the edge from (2, 2) to (0, 0)";
    EXPECT_TRUE(util->IsEar(1, 2, 3, 5, order)) << "(2, 0), (2, 2), (1, 1) holds no other point";
}

TEST_F(ProceduralMeshPlayerTest, ARegularPolygonHasItsCornersAndTextureCircle)
{
    FenraEngine::Mesh* square = MeshOf("Square");
    orrery::ArrayOf<Vector3>* corners = square->get_vertices();
    orrery::ArrayOf<Vector2>* uv = square->get_uv();
    const Vector3 expectedCorners[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    // Corners start at the top and go counterclockwise, and each coordinate becomes 0.5 + 0.7
    // times the corner's value. So 1 gives 1.2 and -1 gives -0.2, with the texture centre at 0.5.
    const Vector2 expectedUV[] = {{0.5f, 1.2f}, {-0.2f, 0.5f}, {0.5f, -0.2f}, {1.2f, 0.5f}};
    ASSERT_EQ(corners->GetLength(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        ExpectNear(corners->Data()[i], expectedCorners[i], "corner " + std::to_string(i));
        EXPECT_NEAR(uv->Data()[i].x, expectedUV[i].x, 1e-5f) << i;
        EXPECT_NEAR(uv->Data()[i].y, expectedUV[i].y, 1e-5f) << i;
    }
    // Without a centre vertex the four corners make two triangles, hence 6 indices.
    EXPECT_EQ(square->get_triangles()->GetLength(), 6);
    EXPECT_EQ(square->get_name()->ToUtf8(), "Polygon4");

    FenraEngine::Mesh* fan = MeshOf("Fan");
    EXPECT_EQ(fan->get_vertexCount(), 4);
    EXPECT_EQ(fan->get_vertices()->Data()[0], Vector3(0, 0, 0));
    EXPECT_EQ(fan->get_uv()->Data()[0], Vector2(0.5f, 0.5f));
    // The centre is vertex 0 and the ring is 1 to 3. Naming the next ring corner before the
    // current one turns the counterclockwise ring into clockwise triangles, and the last triangle
    // wraps round from 3 to 1.
    EXPECT_EQ(Values(fan->get_triangles()), (std::vector<int32_t>{0, 2, 1, 0, 3, 2, 0, 1, 3}));

    // The raised number is written back to the field, so the builder itself reports 3 sides
    // afterwards.
    EXPECT_EQ(On<SharedMeshBuilder>("Flat")->sides, 3) << "raised to a triangle";
    EXPECT_EQ(MeshOf("Flat")->get_vertexCount(), 3);

    // The hexagon's texture circle: scaled by (2, 1) and moved by (0.1, 0).
    orrery::ArrayOf<Vector2>* hexagon = MeshOf("Tinted")->get_uv();
    // The scale works about the texture centre and the offset comes after it: 0.5 + 0.1 is 0.6.
    // Scaling from the origin would give 1.1.
    EXPECT_NEAR(hexagon->Data()[0].x, 0.6f, 1e-5f);
    EXPECT_NEAR(hexagon->Data()[0].y, 1.2f, 1e-5f);
    // The next corner is a sixth of a turn on, so its x moves left by 0.7 x 2 x sin 60 degrees,
    // which is about 1.212, and ends near -0.612.
    EXPECT_NEAR(hexagon->Data()[1].x, 0.6f - 1.4f * std::sin(3.14159265f / 3.0f), 1e-5f);
}

TEST_F(ProceduralMeshPlayerTest, RebuildingHandsTheGradientTheNewMesh)
{
    SharedMeshBuilder* builder = On<SharedMeshBuilder>("Tinted");
    Game::VertexGradient* gradient = On<Game::VertexGradient>("Tinted");
    EXPECT_EQ(builder->gradient, gradient);
    FenraEngine::Mesh* before = MeshOf("Tinted");
    // Points the gradient at the old mesh first, so the final check can pass only if the build
    // replaces that pointer with the new mesh.
    gradient->workingMesh = before;
    builder->Build();
    EXPECT_NE(MeshOf("Tinted"), before);
    EXPECT_EQ(gradient->workingMesh, MeshOf("Tinted")) << "the gradient colours the new shared mesh";
}
}
}
