/*
 * Exercises the polygon collider from raw path points to stored data. Paths first pass through
 * TransformPathPoints, which carries, welds or refuses them, then CreatePolygonShapes cuts what is
 * left into convex pieces kept in the fixture's shapes list. Coverage is judged by summed signed
 * area together with points that must stay outside. Later tests drive a live collider, whose
 * fixtures are read after SanitizeAndRecreate or OnSetPolygon2D, and finally send the paths
 * through serialization, including data under an older field name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/2D/Geometry/Tests/SignedArea.h"
#include "Modules/Physics2D/Tests/OlderObjectData.h"
#include "Runtime/Serialization/MathTransfers.h"

namespace
{
// TransformPathPoints takes the squared weld distance, while CreatePolygonShapes is given the
// plain tolerance, so the two must not be swapped.
const float kWeldSquared = kPolygonWeldTolerance * kPolygonWeldTolerance;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

Polygon2DPath Path(std::initializer_list<Vector2f> points)
{
    return Polygon2DPath(points, kMemTest);
}

// The cast is unchecked, so the caller must pass a polygon shape. Vertices keep their stored
// order, which gives SignedArea its sign.
std::vector<Vector2f> VerticesOf(const b2Shape* shape)
{
    const auto* polygon = static_cast<const b2PolygonShape*>(shape);
    std::vector<Vector2f> vertices;
    for (int i = 0; i < polygon->m_Count; ++i)
        vertices.emplace_back(polygon->m_Vertices[i].x, polygon->m_Vertices[i].y);
    return vertices;
}

class PolygonCollider2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // The list holds bare pointers, so each shape still in it is destroyed here. A test that
    // empties the list earlier must destroy the shapes itself first.
    ~PolygonCollider2DTest() override
    {
        for (b2Shape* shape : shapes)
            DestroyTemporaryShape(shape);
    }

    // Builds the shapes of the paths with the identity matrix; the summed area of the pieces.
    double Build(std::initializer_list<Polygon2DPath> paths, bool expectShapes = true)
    {
        Polygon2DPathList list(kMemTest);
        for (const Polygon2DPath& path : paths)
            list.push_back(path);
        Matrix4x4f identity;
        identity.SetIdentity();
        // The return value tells whether shapes were made. Tests of unusable paths pass false for
        // expectShapes and ignore the area.
        EXPECT_EQ(CreatePolygonShapes(shapes, list, identity, Vector2f(0, 0), kPolygonWeldTolerance), expectShapes);
        double area = 0;
        for (const b2Shape* shape : shapes)
        {
            EXPECT_EQ(shape->GetKind(), kPolygonShape);
            EXPECT_LE(static_cast<const b2PolygonShape*>(shape)->m_Count, 8);
            // The area is signed, so a piece wound the other way would subtract. The total matches
            // the covered area only while the pieces share the positive winding and do not
            // overlap.
            area += SignedArea(VerticesOf(shape));
        }
        return area;
    }

    Shape2DList shapes{kMemTest};
};

TEST(PolygonCollider2DGeometry, PathPointsAreCarriedWeldedAndRejectedWhole)
{
    Matrix4x4f scale;
    scale.SetIdentity();
    // The offset is added before the matrix applies: x becomes (x + 0.5) * 2 and y becomes y + 1.
    // So (0, 0) lands on (1, 1) and (1, 0) on (3, 1), while (1.001, 0) lands on (3.002, 1), close
    // enough to the second point to be welded.
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 3) = 1.0f;
    const Vector2f path[] = {{0, 0}, {1, 0}, {1.001f, 0}, {1e-7f, 1}};
    Vector2f out[4];
    ASSERT_EQ(TransformPathPoints(path, 4, scale, Vector2f(0.5f, 0), out, kWeldSquared), 3u);
    EXPECT_EQ(out[0], Vector2f(1, 1));
    EXPECT_EQ(out[1], Vector2f(3, 1));
    // The third point is welded to the second.
    EXPECT_NEAR(out[2].x, 1.0f, 1e-6f);
    EXPECT_EQ(out[2].y, 2.0f);

    Matrix4x4f identity;
    identity.SetIdentity();
    // One NaN coordinate refuses the whole path: the result is 0, not the two good points before
    // it.
    const Vector2f withNaN[] = {{0, 0}, {1, 0}, {kNaN, 1}};
    EXPECT_EQ(TransformPathPoints(withNaN, 3, identity, Vector2f(0, 0), out, kWeldSquared), 0u);
    // A coordinate just over a million is refused in the same way as NaN.
    const Vector2f far[] = {{0, 0}, {1, 0}, {0, 1000001}};
    EXPECT_EQ(TransformPathPoints(far, 3, identity, Vector2f(0, 0), out, kWeldSquared), 0u);
    // Coordinates this close to zero are snapped to it, and the point itself is still counted.
    const Vector2f tiny[] = {{1e-6f, -1e-6f}};
    ASSERT_EQ(TransformPathPoints(tiny, 1, identity, Vector2f(0, 0), out, kWeldSquared), 1u);
    EXPECT_EQ(out[0], Vector2f(0, 0));
}

TEST_F(PolygonCollider2DTest, ConcaveAndNestedPathsBecomeConvexPiecesCoveringThemExactly)
{
    EXPECT_NEAR(Build({Path({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}), 1.0, 1e-5);
    ASSERT_EQ(shapes.size(), 1u);
    // A convex outline within the vertex limit stays one piece with its four corners instead of
    // being split into triangles.
    EXPECT_EQ(VerticesOf(shapes[0]).size(), 4u);
    EXPECT_FLOAT_EQ(shapes[0]->m_Radius, GetDefaultContactOffset());

    struct Case
    {
        const char* name;
        std::vector<Polygon2DPath> paths;
        double area;
        size_t minimumPieces;
        // Outside every piece: the L's notch, the ring's hole, the squares' overlap.
        b2Vector2D outside;
    };
    // Expected areas: the L is 4 - 1 = 3, the ring 16 - 4 = 12, and the two squares 4 + 4 - 2 * 1
    // = 6, because ground covered twice counts as outside. Both ring paths wind the same way, so
    // the hole comes from the nesting and not from a reversed winding.
    const Case cases[] = {
        {"L shape", {Path({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})}, 3.0, 2, {1.5f, 1.5f}},
        {"ring", {Path({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), Path({{1, 1}, {3, 1}, {3, 3}, {1, 3}})}, 12.0, 2, {2, 2}},
        {"overlapping squares",
         {Path({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), Path({{1, 1}, {3, 1}, {3, 3}, {1, 3}})},
         6.0,
         2,
         {1.5f, 1.5f}},
    };
    const b2Transform2D identityTransform;
    for (const Case& c : cases)
    {
        // Clearing the list frees no shape, so the previous case's pieces are destroyed first.
        // Leftovers would also be added to this case's area.
        for (b2Shape* shape : shapes)
            DestroyTemporaryShape(shape);
        shapes.clear();
        Polygon2DPathList list(kMemTest);
        for (const Polygon2DPath& path : c.paths)
            list.push_back(path);
        Matrix4x4f identity;
        identity.SetIdentity();
        ASSERT_TRUE(CreatePolygonShapes(shapes, list, identity, Vector2f(0, 0), kPolygonWeldTolerance)) << c.name;
        double area = 0;
        for (const b2Shape* shape : shapes)
        {
            area += SignedArea(VerticesOf(shape));
            // Area alone would miss a piece that covers the hole while an equal gap opens
            // elsewhere, hence the point test on every piece.
            EXPECT_FALSE(shape->ContainsPoint(identityTransform, c.outside)) << c.name;
        }
        EXPECT_NEAR(area, c.area, 1e-4) << c.name;
        EXPECT_GE(shapes.size(), c.minimumPieces) << c.name;
    }
}

TEST_F(PolygonCollider2DTest, UnusablePathsMakeNothing)
{
    // The corners are at most about 0.0014 apart, closer than points the weld merges, so no
    // triangle remains.
    Build({Path({{0, 0}, {0.001f, 0}, {0, 0.001f}})}, false);
    Build({Path({{kNaN, 0}, {1, 0}, {1, 1}, {0, 1}})}, false);
    // A NaN path is dropped alone.
    EXPECT_NEAR(Build({Path({{kNaN, 0}, {1, 0}, {1, 1}}), Path({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}), 1.0, 1e-5);
}

TEST_F(PolygonCollider2DTest, TheColliderBuildsFixturesFromAUsableFirstPath)
{
    GameObject& gameObject = Make(Vector3f(10.0f, 0.0f, 0.0f));
    PolygonCollider2D& collider = Add<PolygonCollider2D>(gameObject);
    // A new collider has no paths, and activating it in that state gives no fixtures.
    EXPECT_EQ(collider.GetPoints().GetPathCount(), 0u);
    gameObject.Activate();
    EXPECT_TRUE(collider.GetFixtures().empty());

    // Without a renderer the reset fits a unit pentagon at the centre.
    collider.ResetWithContext();
    ASSERT_EQ(collider.GetPoints().GetPathCount(), 1u);
    ASSERT_EQ(collider.GetPoints().GetPath(0).size(), 5u);
    EXPECT_NEAR(collider.GetPoints().GetPath(0)[0].y, 1.0f, 1e-6f);
    collider.SanitizeAndRecreate();
    EXPECT_FALSE(collider.GetFixtures().empty());
    // The object stands at x = 10, so this is the local point (0, 0.5), inside the pentagon whose
    // first corner is at y = 1.
    EXPECT_TRUE(collider.OverlapPoint(Vector2f(10.0f, 0.5f)));

    // A first path of two points makes nothing, whatever follows.
    collider.GetPoints().SetPath(0, Path({{0, 0}, {1, 0}}));
    collider.GetPoints().SetPathCount(2);
    collider.GetPoints().SetPath(1, Path({{0, 0}, {1, 0}, {1, 1}}));
    collider.SanitizeAndRecreate();
    EXPECT_TRUE(collider.GetFixtures().empty());

    // Only path 0 is replaced; where the square and the triangle overlap is outside.
    Polygon2D square(kMemTest);
    square.SetUnitSquare();
    // No SanitizeAndRecreate follows, so this call has to rebuild the fixtures itself. Local (0.9,
    // -0.9) lies in the square alone and is inside; local (0.5, 0.25) lies in both paths and is
    // outside.
    collider.OnSetPolygon2D(square);
    EXPECT_EQ(collider.GetPoints().GetPathCount(), 2u);
    EXPECT_FALSE(collider.GetFixtures().empty());
    EXPECT_TRUE(collider.OverlapPoint(Vector2f(10.9f, -0.9f)));
    EXPECT_FALSE(collider.OverlapPoint(Vector2f(10.5f, 0.25f)));
}

// Stored data of an older version, where the paths were called "m_Poly".
struct OlderPolygonColliderData : OlderObjectData<OlderPolygonColliderData>
{
    OlderPolygonColliderData() : OlderObjectData(60, "PolygonCollider2D") {}
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        transfer.Transfer(poly, "m_Poly");
    }

    Polygon2D poly{kMemTest};
};

TEST_F(PolygonCollider2DTest, StoredPathsReadBackAndOlderDataLoadsThroughTheRename)
{
    PolygonCollider2D* stored = ProducePhysics2DObject<PolygonCollider2D>();
    stored->ResetToDefaults();
    stored->m_Density = 2.0f;
    stored->m_AutoTiling = true;
    stored->m_TilingProperty.drawMode = 2;
    stored->GetPoints().SetPathCount(2);
    // The NaN is stored on purpose. Reading leaves three points in the path, and CheckConsistency
    // then turns the bad one into (0, 0) without removing it, so later points keep their indices.
    stored->GetPoints().SetPath(0, Path({{0, 0}, {kNaN, 0}, {0, 1}}));
    WritableObject writable(*stored);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    // The same stored bytes are read twice, first by the plain stream read and then by the
    // converting one, and both must give the same object.
    for (bool converting : {false, true})
    {
        PolygonCollider2D* loaded = ProducePhysics2DObject<PolygonCollider2D>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_EQ(loaded->m_Density, 2.0f);
        EXPECT_TRUE(loaded->IsTilingActive());
        ASSERT_EQ(loaded->GetPoints().GetPathCount(), 2u);
        ASSERT_EQ(loaded->GetPoints().GetPath(0).size(), 3u);
        // The second path was never filled. It must come back as an empty path and still be
        // counted.
        EXPECT_TRUE(loaded->GetPoints().GetPath(1).empty());
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->GetPoints().GetPath(0)[1], Vector2f(0, 0));
        DestroyAndFreeObject(loaded);
    }
    DestroyAndFreeObject(stored);

    OlderPolygonColliderData older;
    older.poly.SetPath(0, Path({{1, 2}, {3, 4}, {5, 7}}));
    PolygonCollider2D* loaded = ProducePhysics2DObject<PolygonCollider2D>();
    ASSERT_TRUE(older.ConvertInto(*loaded));
    ASSERT_EQ(loaded->GetPoints().GetPathCount(), 1u);
    EXPECT_EQ(loaded->GetPoints().GetPath(0)[2], Vector2f(5, 7));
    DestroyAndFreeObject(loaded);
}
}
