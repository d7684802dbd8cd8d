/*
 * Checks the box, circle and edge colliders: the solver shape built from their fields and the
 * object's scale, their reaction to setters and engine messages, the repair of bad values, and
 * loading from stored data. Scene tests get an object from MakeScaled, add colliders, activate it
 * and then inspect the fixtures. Tests of repair and storage work on loose objects that they free
 * themselves. The last test needs neither and passes point lists straight to the convex polygon
 * check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Public/ConvexPolygon2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class Colliders2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // An active GameObject at the origin with the scale, with a Rigidbody2D when asked.
    GameObject& MakeScaled(const Vector3f& scale, bool withBody)
    {
        GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        static_cast<Transform*>(gameObject.QueryTransform())->SetLocalScale(scale);
        if (withBody)
            Add<Rigidbody2D>(gameObject);
        // Activation is left to the caller, so that colliders can be added and their fields
        // written before any fixture is built.
        return gameObject;
    }

    // The index is not checked, so assert the fixture count first. The caller casts the result to
    // the shape class that its collider builds.
    static const b2Shape& ShapeOf(const Collider2D& collider, size_t fixture = 0)
    {
        return *collider.GetFixtures()[fixture]->GetShape();
    }
};

TEST_F(Colliders2DTest, ABoxIsItsScaledRectangleInTheBodysFrame)
{
    GameObject& gameObject = MakeScaled(Vector3f(1.0f, 3.0f, 1.0f), true);
    BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
    box.m_Size = Vector2f(2.0f, 1.0f);
    box.m_Offset = Vector2f(1.0f, 0.0f);
    box.m_EdgeRadius = 0.1f;
    gameObject.Activate();

    ASSERT_EQ(box.GetFixtures().size(), 1u);
    const auto& polygon = static_cast<const b2PolygonShape&>(ShapeOf(box));
    ASSERT_EQ(polygon.m_Count, 4);
    // Bounds are compared instead of single vertices, so the test does not depend on which corner
    // comes first.
    b2Vector2D minimum(INFINITY, INFINITY), maximum(-INFINITY, -INFINITY);
    for (int i = 0; i < polygon.m_Count; ++i)
    {
        minimum = b2Vector2D(std::fmin(minimum.x, polygon.m_Vertices[i].x), std::fmin(minimum.y, polygon.m_Vertices[i].y));
        maximum = b2Vector2D(std::fmax(maximum.x, polygon.m_Vertices[i].x), std::fmax(maximum.y, polygon.m_Vertices[i].y));
    }
    // The size 2 x 1 scaled by (1, 3) is 2 x 3. Centred on the offset (1, 0), it covers x from 0
    // to 2 and y from -1.5 to 1.5.
    EXPECT_NEAR(minimum.x, 0.0f, 1e-6f);
    EXPECT_NEAR(minimum.y, -1.5f, 1e-6f);
    EXPECT_NEAR(maximum.x, 2.0f, 1e-6f);
    EXPECT_NEAR(maximum.y, 1.5f, 1e-6f);
    // Rounded corners keep the size: the radius carries the rounding.
    EXPECT_FLOAT_EQ(polygon.m_Radius, 0.1f + GetDefaultContactOffset());

    // Too thin to pass the polygon test after the minimum size.
    box.SetSize(Vector2f(0.00001f, 1.0f));
    // The width is stored as the 0.0001 minimum, and the rebuild leaves the box without fixtures
    // instead of keeping the earlier one.
    EXPECT_EQ(box.m_Size, Vector2f(0.0001f, 1.0f));
    EXPECT_TRUE(box.GetFixtures().empty());
}

TEST_F(Colliders2DTest, APolygonSetOnTheGameObjectBecomesTheBoxOrTheEdge)
{
    GameObject& gameObject = MakeScaled(Vector3f(1.0f, 1.0f, 1.0f), false);
    BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
    EdgeCollider2D& edge = Add<EdgeCollider2D>(gameObject);
    gameObject.Activate();

    Polygon2D polygon;
    MessageData data;
    // The message data refers to the polygon itself, so the path set further down is seen by the
    // second send without setting the data again.
    data.SetData(&polygon, &PlainType::Polygon2D);
    gameObject.SendEngineMessage(kSetPolygon2DMessage, data);
    // Nothing has been put in the polygon yet, so the box keeps its 1 x 1 size and the edge its
    // two default points.
    EXPECT_EQ(box.m_Size, Vector2f(1.0f, 1.0f));
    EXPECT_EQ(edge.m_Points.size(), 2u);

    const Vector2f points[3] = {Vector2f(1.0f, 1.0f), Vector2f(4.0f, 2.0f), Vector2f(2.0f, 5.0f)};
    polygon.SetPath(0, points, 3);
    gameObject.SendEngineMessage(kSetPolygon2DMessage, data);
    // The points span x from 1 to 4 and y from 1 to 5, so the box gets the centre (2.5, 3) and the
    // size 3 x 4. The edge takes the three points as they are.
    EXPECT_EQ(box.m_Offset, Vector2f(2.5f, 3.0f));
    EXPECT_EQ(box.m_Size, Vector2f(3.0f, 4.0f));
    ASSERT_EQ(edge.m_Points.size(), 3u);
    EXPECT_EQ(edge.m_Points[2], points[2]);
}

TEST_F(Colliders2DTest, ACircleTakesTheLargerScaleAndStaysACircle)
{
    GameObject& gameObject = MakeScaled(Vector3f(2.0f, -3.0f, 1.0f), true);
    CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
    circle.m_Offset = Vector2f(1.0f, 1.0f);
    gameObject.Activate();
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    const auto& shape = static_cast<const b2CircleShape&>(ShapeOf(circle));
    // The factor is the larger absolute scale, 3, which takes the radius from 0.5 to 1.5. The
    // offset is scaled per axis with its sign, so (1, 1) becomes (2, -3).
    EXPECT_FLOAT_EQ(shape.m_Radius, 1.5f);
    EXPECT_FLOAT_EQ(shape.m_Position.x, 2.0f);
    EXPECT_FLOAT_EQ(shape.m_Position.y, -3.0f);
}

TEST_F(Colliders2DTest, EdgePointsMergeWhenCloseAndNeedTwoUsablePoints)
{
    struct Case
    {
        std::vector<Vector2f> points;
        // Zero means that no fixture is expected at all.
        int chainVertices;
    };
    // In the first list the points 0.005 apart merge, so three points give two vertices. In the
    // second, 0.001 apart, one usable point is left, which is too few for an edge. In the third
    // nothing is close enough to merge.
    const Case cases[] = {
        {{Vector2f(0.0f, 0.0f), Vector2f(0.005f, 0.0f), Vector2f(1.0f, 0.0f)}, 2},
        {{Vector2f(0.0f, 0.0f), Vector2f(0.001f, 0.0f)}, 0},
        {{Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(1.0f, 1.0f)}, 3},
    };
    GameObject& gameObject = MakeScaled(Vector3f(1.0f, 1.0f, 1.0f), false);
    EdgeCollider2D& edge = Add<EdgeCollider2D>(gameObject);
    gameObject.Activate();
    for (const Case& c : cases)
    {
        // SetPoints also accepts the list that merges down to one point; it is the fixture that is
        // then absent.
        ASSERT_TRUE(edge.SetPoints(c.points.data(), c.points.size()));
        if (c.chainVertices == 0)
        {
            // The chain from the case before must be gone too, not left behind with the old
            // points.
            EXPECT_TRUE(edge.GetFixtures().empty());
            continue;
        }
        ASSERT_EQ(edge.GetFixtures().size(), 1u);
        const auto& chain = static_cast<const b2ChainShape&>(ShapeOf(edge));
        ASSERT_EQ(chain.m_Count, c.chainVertices);
        EXPECT_EQ(chain.m_Vertices[c.chainVertices - 1].x, c.points.back().x);
        // The chain is open, so no neighbour vertices are set beyond its ends. It has one child
        // per segment: three vertices give two children.
        EXPECT_FALSE(chain.m_HasPrevVertex);
        EXPECT_FALSE(chain.m_HasNextVertex);
        EXPECT_EQ(edge.GetFixtures()[0]->GetShape()->GetChildCount(), c.chainVertices - 1);
    }
}

TEST_F(Colliders2DTest, ScriptPointsAreRefusedBelowTwoAndSanitized)
{
    GameObject& gameObject = MakeScaled(Vector3f(1.0f, 1.0f, 1.0f), false);
    EdgeCollider2D& edge = Add<EdgeCollider2D>(gameObject);
    gameObject.Activate();
    const Vector2f one(3.0f, 3.0f);
    LogCapture log;
    edge.SetPointsFromScript(&one, 1);
    EXPECT_TRUE(log.HasMessage("Invalid points assigned to 2D edge collider."));
    // The refused call leaves the two default points in place.
    ASSERT_EQ(edge.m_Points.size(), 2u);
    EXPECT_EQ(edge.m_Points[0], Vector2f(-0.5f, 0.0f));

    const Vector2f withNaN[2] = {Vector2f(std::numeric_limits<float>::quiet_NaN(), 1.0f), Vector2f(2.0f, 0.0f)};
    edge.SetPointsFromScript(withNaN, 2);
    // One NaN component zeroes the whole point, including its valid y of 1.
    EXPECT_EQ(edge.m_Points[0], Vector2f::zero);
}

TEST_F(Colliders2DTest, ConsistencyRepairsEachKind)
{
    BoxCollider2D* box = ProducePhysics2DObject<BoxCollider2D>();
    box->m_Size = Vector2f(NAN, 2.0f);
    box->m_EdgeRadius = -1.0f;
    box->CheckConsistency();
    // A size that is not finite is replaced as a whole, so the valid height of 2 is reset to 1 as
    // well.
    EXPECT_EQ(box->m_Size, Vector2f(1.0f, 1.0f));
    EXPECT_EQ(box->m_EdgeRadius, 0.0f);
    box->m_Size = Vector2f(-2.0f, 3.0f);
    box->m_EdgeRadius = 2e6f;
    box->CheckConsistency();
    // A finite size is clamped per axis instead: -2 rises to 0.0001 and 3 stays. The edge radius
    // is held between 0 and 1000000.
    EXPECT_EQ(box->m_Size, Vector2f(0.0001f, 3.0f));
    EXPECT_EQ(box->m_EdgeRadius, 1000000.0f);
    // A box answers polygon shapes, so its composite use is kept.
    box->m_UsedByComposite = true;
    box->CheckConsistency();
    EXPECT_TRUE(box->m_UsedByComposite);

    CircleCollider2D* circle = ProducePhysics2DObject<CircleCollider2D>();
    circle->m_Radius = 0.0f;
    circle->CheckConsistency();
    EXPECT_EQ(circle->m_Radius, 0.0001f);

    EdgeCollider2D* edge = ProducePhysics2DObject<EdgeCollider2D>();
    // A newly produced edge already has two points, so index 1 is valid here.
    edge->m_Points[1] = Vector2f(INFINITY, 1.0f);
    edge->CheckConsistency();
    EXPECT_EQ(edge->m_Points[1], Vector2f::zero);
    for (Object* object : {static_cast<Object*>(box), static_cast<Object*>(circle), static_cast<Object*>(edge)})
        DestroyAndFreeObject(object);
}

// A box or circle collider as version 1 stored it, with its offset as "m_Center".
class CentredColliderData : public SerializedFileWritable
{
public:
    // The class name is kept as a pointer, not copied, so it must outlive this object. The test
    // passes string literals.
    CentredColliderData(int32_t classID, const char* className) : m_ClassID(classID), m_ClassName(className) {}
    int32_t GetPersistentClassID() const override { return m_ClassID; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", m_ClassName, nullptr, kNoTransferMetaFlags);
        // The version is written to the type tree only; the object's data holds nothing but the
        // centre.
        transfer.SetVersion(1);
        Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Fields(transfer); }

private:
    // Shared by the type tree and the data, so that the described layout and the written bytes
    // cannot drift apart.
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
    }

    int32_t m_ClassID;
    const char* m_ClassName;
    // The components differ, so swapped axes would show up in the offset.
    Vector2f m_Center{3.0f, 4.0f};
};

TEST_F(Colliders2DTest, VersionOneCentresBecomeOffsets)
{
    for (bool isBox : {true, false})
    {
        CentredColliderData older(isBox ? 61 : 58, isBox ? "BoxCollider2D" : "CircleCollider2D");
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, older);
        StoredObjectFile file(writer);
        Collider2D* collider = isBox ? static_cast<Collider2D*>(ProducePhysics2DObject<BoxCollider2D>())
                                     : static_cast<Collider2D*>(ProducePhysics2DObject<CircleCollider2D>());
        // Only the converting read is tried, since a stream read takes the bytes to be in the
        // current layout and cannot match an older field name.
        ASSERT_TRUE(file.ConvertingRead(1, *collider));
        EXPECT_EQ(collider->m_Offset, Vector2f(3.0f, 4.0f)) << isBox;
        DestroyAndFreeObject(collider);
    }
}

TEST_F(Colliders2DTest, StoredKindsReadBackByBothReads)
{
    BoxCollider2D* box = ProducePhysics2DObject<BoxCollider2D>();
    box->ResetToDefaults();
    box->m_Size = Vector2f(2.0f, 3.0f);
    box->m_AutoTiling = true;
    box->m_TilingProperty.drawMode = 2;
    // Four different values, so that a border side read in the wrong order would fail the
    // comparison.
    box->m_TilingProperty.border = Vector4f(1.0f, 2.0f, 3.0f, 4.0f);
    EdgeCollider2D* edge = ProducePhysics2DObject<EdgeCollider2D>();
    // This comes after the two default points, which is why the loaded edge is expected to have
    // three, with this one at index 2.
    edge->m_Points.push_back(Vector2f(7.0f, 8.0f));
    edge->m_EdgeRadius = 0.25f;
    WritableObject writableBox(*box);
    WritableObject writableEdge(*edge);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writableBox);
    writer.AddObject(2, writableEdge);
    StoredObjectFile file(writer);
    // The first pass reads the bytes directly, the second goes through the stored type trees. Both
    // must give the same fields.
    for (bool converting : {false, true})
    {
        BoxCollider2D* loadedBox = ProducePhysics2DObject<BoxCollider2D>();
        EdgeCollider2D* loadedEdge = ProducePhysics2DObject<EdgeCollider2D>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loadedBox) : file.StreamRead(1, *loadedBox));
        ASSERT_TRUE(converting ? file.ConvertingRead(2, *loadedEdge) : file.StreamRead(2, *loadedEdge));
        EXPECT_EQ(loadedBox->m_Size, Vector2f(2.0f, 3.0f));
        EXPECT_TRUE(loadedBox->IsTilingActive());
        EXPECT_TRUE(loadedBox->m_TilingProperty == box->m_TilingProperty);
        ASSERT_EQ(loadedEdge->m_Points.size(), 3u);
        EXPECT_EQ(loadedEdge->m_Points[2], Vector2f(7.0f, 8.0f));
        EXPECT_EQ(loadedEdge->m_EdgeRadius, 0.25f);
        DestroyAndFreeObject(loadedBox);
        DestroyAndFreeObject(loadedEdge);
    }
    DestroyAndFreeObject(box);
    DestroyAndFreeObject(edge);
}

TEST_F(Colliders2DTest, ATilingChangeRebuildsTheBoxOnce)
{
    GameObject& gameObject = MakeScaled(Vector3f(1.0f, 1.0f, 1.0f), false);
    BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
    gameObject.Activate();
    const b2Fixture2D* before = box.GetFixtures()[0];
    SpriteTilingProperties property = box.m_TilingProperty;
    // So small a change of the threshold counts as equal, and the unchanged fixture pointer shows
    // that nothing was rebuilt.
    property.adaptiveTilingThreshold += 0.0000005f;
    MessageData data;
    data.SetData(static_cast<const SpriteTilingProperties*>(&property), nullptr);
    gameObject.SendEngineMessage(kSpriteTilingPropertyChangeMessage, data);
    EXPECT_EQ(box.GetFixtures()[0], before);

    // The message data still points at this property, so changing it here is enough for the second
    // send.
    property.drawMode = 2;
    gameObject.SendEngineMessage(kSpriteTilingPropertyChangeMessage, data);
    EXPECT_EQ(box.m_TilingProperty.drawMode, 2);
    // The rebuild replaces the earlier fixture; one left over would make the count two.
    EXPECT_EQ(box.GetFixtures().size(), 1u);
}

TEST(ConvexPolygon2D, PointListsMustWeldToAConvexAreaOfThreeToEight)
{
    struct Case
    {
        std::vector<b2Vector2D> points;
        bool valid;
    };
    // The weld tolerance is passed squared: points closer than 0.0025 are treated as one.
    const float t = 0.0025f * 0.0025f;
    // In order: a square; three points on a line, which have no area; four points whose last two,
    // 0.001 apart, weld and leave a triangle; three points that weld to two; a convex outline of
    // nine points, one above the limit; and two points, which are too few.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {{{0, 0}, {1, 0}, {2, 0}}, false},
        {{{0, 0}, {1, 0}, {1, 1}, {1.001f, 1}}, true},
        {{{0, 0}, {0.001f, 0}, {1, 1}}, false},
        {{{0, 0}, {1, 0}, {2, 1}, {2, 2}, {1, 3}, {0, 3}, {-1, 2}, {-1, 1}, {-0.5f, 0.2f}}, false},
        {{{0, 0}, {1, 0}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidConvexPolygon(c.points.data(), c.points.size(), t), c.valid) << c.points.size();
}
}
