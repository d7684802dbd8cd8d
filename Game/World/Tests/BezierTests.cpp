// Bezier curves, splines and paths in a played scene: the formulas, the
// spline's position over its curves, knots that carry their handles, the
// aligned and mirrored modes, looping, and a path sampled into a line
// renderer and a ribbon frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/World/Bezier.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using Game::Bezier;
using Game::BezierControlPointMode;
using Game::BezierPath;
using Game::BezierSpline;
using FenraEngine::GameObject;
using FenraEngine::Vector3;

// Compares by component, so a failure shows which axis is off, and the label tells which check it
// was.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A separate statement of the cubic formula, so that expected values do not come from the code
// under test. It reads four consecutive points and does not clamp t; a caller picks the second
// curve of a spline by passing p + 3.
Vector3 Cubic(const Vector3* p, float t)
{
    const float u = 1 - t;
    return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

GameObject* Find(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// Plays a small scene for each test. The seven spline points form two curves that share the knot
// at index 3. The spline's object sits at x = 10 and the path's at y = 5, so that a mix-up of
// local and world space shows in the numbers.
class BezierPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const auto spline = scene.AddGameObject(
            "Spline",
            {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "BezierSpline",
                "points": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 2, "z": 0}, {"x": 3, "y": 2, "z": 0},
                           {"x": 4, "y": 0, "z": 0}, {"x": 5, "y": -2, "z": 0}, {"x": 7, "y": -1, "z": 0},
                           {"x": 8, "y": 0, "z": 0}],
                "modes": [0, 0, 0], "loop": 0}})",
             R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "BezierCurve",
                "points": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 3, "z": 0}, {"x": 3, "y": 3, "z": 0},
                           {"x": 3, "y": 0, "z": 0}]}})"},
            R"({"m_LocalPosition": {"x": 10, "y": 0, "z": 0}})");
        // The path gets neither a line renderer nor a ribbon as its target here; the tests assign
        // one themselves. A resolution of 3 on two curves gives 2 * 3 + 1 = 7 samples.
        scene.AddGameObject("Path", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "BezierPath", "resolution": 3, "startWidth": 2, "endWidth": 4, "taperEnds": 1,
            "spline": )" + SceneDocument::Reference(spline.components[0]) + "}}",
                                     R"({"class": "MeshFilter", "fields": {}})", R"({"class": "MeshRenderer", "fields": {}})",
                                     R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "RibbonMesh"}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 5, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // One frame runs before the lookups, so tests begin with components that have already been
        // updated once.
        m_Game.RunFrames(1);
        m_Spline = Find("Spline")->GetComponent<BezierSpline>();
        m_Path = Find("Path")->GetComponent<BezierPath>();
        ASSERT_NE(m_Spline, nullptr);
        ASSERT_NE(m_Path, nullptr);
    }

    GameTestScene m_Game;
    BezierSpline* m_Spline = nullptr;
    BezierPath* m_Path = nullptr;
};

TEST_F(BezierPlayerTest, TheFormulasAnswerTheirPolynomials)
{
    // The points c and d have a z of their own, so the formulas are checked on all three axes.
    const Vector3 a(0, 0, 0), b(1, 2, 0), c(3, 2, 1), d(4, 0, 2);
    struct Case
    {
        const char* what;
        Vector3 actual;
        Vector3 expected;
    };
    // The weights at 0.25 are 0.75 * 0.75 = 0.5625, 2 * 0.75 * 0.25 = 0.375 and 0.0625. Outside 0
    // to 1 the functions differ: positions and the cubic slope are clamped, while the quadratic
    // slope runs on, giving the factors 2 * (1 - 2) = -2 and 2 * 2 = 4 at t = 2.
    const Case cases[] = {
        {"quadratic at 0.25", Bezier::GetPoint(a, b, c, 0.25f), a * 0.5625f + b * 0.375f + c * 0.0625f},
        {"quadratic clamps", Bezier::GetPoint(a, b, c, 2.0f), c},
        {"quadratic slope", Bezier::GetFirstDerivative(a, b, c, 0.5f), (b - a) + (c - b)},
        {"quadratic slope is not clamped", Bezier::GetFirstDerivative(a, b, c, 2.0f), (b - a) * -2.0f + (c - b) * 4.0f},
        {"cubic at 0.5", Bezier::GetPoint(a, b, c, d, 0.5f), (a + b * 3.0f + c * 3.0f + d) * 0.125f},
        {"cubic clamps below", Bezier::GetPoint(a, b, c, d, -1.0f), a},
        {"cubic slope at 0", Bezier::GetFirstDerivative(a, b, c, d, 0.0f), (b - a) * 3.0f},
        {"cubic slope clamps", Bezier::GetFirstDerivative(a, b, c, d, 3.0f), (d - c) * 3.0f},
    };
    for (const Case& test : cases)
        ExpectNear(test.actual, test.expected, test.what);

    Game::BezierCurve* curve = Find("Spline")->GetComponent<Game::BezierCurve>();
    const Vector3 points[] = {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}};
    // The local middle is (1.5, 2.25, 0), which the object's position moves to (11.5, 2.25, 0).
    ExpectNear(curve->GetPoint(0.5f), Cubic(points, 0.5f) + Vector3(10, 0, 0), "curve in world space");
    // A velocity is a direction, so the object's offset of 10 must not appear in it: three times
    // the step (0, 3, 0) is (0, 9, 0).
    ExpectNear(curve->GetVelocity(0.0f), Vector3(0, 9, 0), "curve velocity");
    ExpectNear(curve->GetDirection(1.0f), Vector3(0, -1, 0), "curve direction");
    curve->Reset();
    ExpectNear(curve->GetPoint(0.5f), Vector3(12.5f, 0, 0), "reset curve");
}

TEST_F(BezierPlayerTest, TheSplinesPositionRunsOverItsCurves)
{
    // Points into the spline's own array, so it is used just for the checks ahead of Reset.
    const Vector3* p = m_Spline->points->Data();
    const Vector3 offset(10, 0, 0);
    EXPECT_EQ(m_Spline->get_ControlPointCount(), 7);
    EXPECT_EQ(m_Spline->get_CurveCount(), 2);
    // Over two curves, t = 0.75 becomes 1.5: curve 1 at its own t of 0.5, whose points start at
    // index 3.
    ExpectNear(m_Spline->GetPoint(0.75f), Cubic(p + 3, 0.5f) + offset, "second curve at its middle");
    ExpectNear(m_Spline->GetPoint(1.0f), p[6] + offset, "t = 1: the last knot");
    ExpectNear(m_Spline->GetPoint(5.0f), p[6] + offset, "t = 5");
    ExpectNear(m_Spline->GetPoint(-1.0f), p[0] + offset, "t = -1: the first knot");
    // A NaN fails ordinary comparisons and has no defined conversion to an integer, so it must be
    // caught before a curve index is derived from it.
    ExpectNear(m_Spline->GetPoint(std::nanf("")), p[0] + offset, "NaN: the first knot");
    // The velocity belongs to the single curve and is not multiplied by the number of curves: (1,
    // 2, 0) * 3 = (3, 6, 0).
    ExpectNear(m_Spline->GetVelocity(0.0f), (p[1] - p[0]) * 3.0f, "velocity at the start");
    ExpectNear(m_Spline->GetDirection(0.0f), (p[1] - p[0]).get_normalized(), "direction");

    m_Spline->Reset();
    EXPECT_EQ(m_Spline->get_ControlPointCount(), 4);
    EXPECT_EQ(m_Spline->get_CurveCount(), 1);
    // Modes are kept per knot, so one curve has two of them although it has four points.
    ASSERT_EQ(m_Spline->modes->GetLength(), 2);
    EXPECT_EQ(m_Spline->GetControlPointMode(3), BezierControlPointMode::Free);
    ExpectNear(m_Spline->GetPoint(0.5f), Vector3(12.5f, 0, 0), "reset spline");
}

TEST_F(BezierPlayerTest, KnotsCarryTheirHandlesAndModesShapeTheOppositeHandle)
{
    const Vector3 before2 = m_Spline->GetControlPoint(2), before4 = m_Spline->GetControlPoint(4);
    // Index 3 is the joint of both curves. Moving it has to shift handles 2 and 4 by the same
    // amount, or the shape around the joint would change.
    m_Spline->SetControlPoint(3, m_Spline->GetControlPoint(3) + Vector3(0, 1, 0));
    ExpectNear(m_Spline->GetControlPoint(2), before2 + Vector3(0, 1, 0), "handle 2 moves with knot 3");
    ExpectNear(m_Spline->GetControlPoint(4), before4 + Vector3(0, 1, 0), "handle 4 too");

    m_Spline->SetControlPointMode(3, BezierControlPointMode::Aligned);
    const Vector3 knot = m_Spline->GetControlPoint(3);
    // The knot is now at (4, 1, 0) and handle 4 at (5, -1, 0), so the distance is the root of 5,
    // about 2.236. Handle 2 then moves to the upper left, and handle 4 has to turn to the lower
    // right at that same distance, to about (5.58, -0.58, 0).
    const float distance = Vector3::Distance(knot, m_Spline->GetControlPoint(4));
    m_Spline->SetControlPoint(2, knot + Vector3(-2, 2, 0));
    const Vector3 aligned = m_Spline->GetControlPoint(4);
    EXPECT_NEAR(Vector3::Distance(knot, aligned), distance, 1e-4f) << "aligned keeps its distance";
    ExpectNear((aligned - knot).get_normalized(), Vector3(1, -1, 0).get_normalized(), "on the line through the knot");

    // Set through index 2 and read through index 4, as both handles belong to knot 3. Handle 2 is
    // the one that stays, so handle 4 becomes its full reflection at (6, -1, 0), now with equal
    // distance too.
    m_Spline->SetControlPointMode(2, BezierControlPointMode::Mirrored);
    EXPECT_EQ(m_Spline->GetControlPointMode(4), BezierControlPointMode::Mirrored) << "one mode per knot";
    ExpectNear(m_Spline->GetControlPoint(4), knot + Vector3(2, -2, 0), "mirrored reflects handle 2");

    m_Spline->SetControlPointMode(0, BezierControlPointMode::Mirrored);
    const Vector3 handle1 = m_Spline->GetControlPoint(1);
    // Without a loop the first knot has no handle on its other side, so the mirrored mode has
    // nothing to adjust and handle 1 takes the given value exactly.
    m_Spline->SetControlPoint(1, handle1 + Vector3(0, 5, 0));
    EXPECT_EQ(m_Spline->GetControlPoint(1).y, handle1.y + 5) << "the first knot's mode is not enforced without loop";
}

TEST_F(BezierPlayerTest, LoopingTiesTheLastKnotToTheFirstAndAddedCurvesFollowTheLastPoint)
{
    // Set before the loop is closed, so the test can see knot 0 pass its mode on to the last knot.
    m_Spline->SetControlPointMode(0, BezierControlPointMode::Mirrored);
    m_Spline->set_Loop(true);
    EXPECT_TRUE(m_Spline->get_Loop());
    ExpectNear(m_Spline->GetControlPoint(6), m_Spline->GetControlPoint(0), "last knot on the first");
    EXPECT_EQ(m_Spline->GetControlPointMode(6), BezierControlPointMode::Mirrored);
    // The last knot lies on the first at the origin, so handle 1 at (1, 2, 0) is reflected to (-1,
    // -2, 0).
    ExpectNear(m_Spline->GetControlPoint(5), m_Spline->GetControlPoint(0) * 2.0f - m_Spline->GetControlPoint(1),
               "the handle before the last knot mirrors handle 1");

    m_Spline->SetControlPoint(0, Vector3(0, 3, 0));
    ExpectNear(m_Spline->GetControlPoint(6), Vector3(0, 3, 0), "moving knot 0 moves the last");
    m_Spline->SetControlPoint(6, Vector3(1, 3, 0));
    ExpectNear(m_Spline->GetControlPoint(0), Vector3(1, 3, 0), "and the other way");

    // The loop is opened first; otherwise the added end would be tied to the first knot and its
    // own position could not be checked. Three curves then have 3 * 3 + 1 = 10 points and 4 modes,
    // and the new end lies at 1 + 3 = 4 on x.
    m_Spline->set_Loop(false);
    m_Spline->AddCurve();
    EXPECT_EQ(m_Spline->get_ControlPointCount(), 10);
    EXPECT_EQ(m_Spline->modes->GetLength(), 4);
    EXPECT_EQ(m_Spline->GetControlPointMode(9), m_Spline->GetControlPointMode(6));
    ExpectNear(m_Spline->GetControlPoint(9), Vector3(4, 3, 0), "three units beyond the last point");
    m_Spline->set_Loop(true);
    m_Spline->AddCurve();
    ExpectNear(m_Spline->GetControlPoint(12), m_Spline->GetControlPoint(0), "a looping spline closes on its first knot");
}

TEST_F(BezierPlayerTest, APathSamplesItsSplineIntoALineRendererEveryFrame)
{
    // The frame run in SetUp had no line renderer or ribbon to fill, so the path should have
    // skipped the sampling.
    EXPECT_TRUE(m_Path->samples == nullptr || m_Path->samples->GetLength() == 0) << "no target: nothing sampled";
    auto* line = Find("Path")->AddComponent<FenraEngine::LineRenderer>();
    m_Path->lineRenderer = line;
    m_Game.RunFrames(1);
    ASSERT_NE(m_Path->samples, nullptr);
    ASSERT_EQ(m_Path->samples->GetLength(), 7);
    EXPECT_EQ(line->get_positionCount(), 7);
    const Vector3* p = m_Spline->points->Data();
    // The seven samples are spaced evenly in t, not in distance along the curve.
    const float ts[] = {0, 1 / 6.0f, 1 / 3.0f, 0.5f, 2 / 3.0f, 5 / 6.0f, 1};
    float formulaLength = 0, lineLength = 0;
    Vector3 previous;
    for (int i = 0; i < 7; ++i)
    {
        const float s = ts[i] * 2;
        // The cap matters for the last sample: s = 2 would name a third curve, so it becomes curve
        // 1 at t = 1. Sample 3 has s = 1 and is curve 1 at t = 0, the shared knot.
        const int curve = std::min(static_cast<int>(s), 1);
        const Vector3 expected = Cubic(p + 3 * curve, s - curve) + Vector3(10, 0, 0);
        ExpectNear(line->GetPosition(i), expected, "sample on the curve");
        if (i > 0)
        {
            formulaLength += Vector3::Distance(expected, previous);
            lineLength += Vector3::Distance(line->GetPosition(i), line->GetPosition(i - 1));
        }
        previous = expected;
    }
    EXPECT_NEAR(lineLength, formulaLength, 1e-3f);

    m_Spline->SetControlPoint(6, Vector3(8, 4, 0));
    m_Game.RunFrames(1);
    // The line holds world positions: the local x of 8 becomes 18 through the spline's object, and
    // the path's own y of 5 is not added.
    ExpectNear(line->GetPosition(6), Vector3(18, 4, 0), "updated in the next frame");
}

TEST_F(BezierPlayerTest, APathWithoutALineRendererShapesItsRibbonInItsOwnSpace)
{
    auto* ribbon = Find("Path")->GetComponent<Game::RibbonMesh>();
    ASSERT_NE(ribbon, nullptr);
    // SetUp leaves the path's ribbon field unset although the component is on the same object, so
    // assigning it is what turns the ribbon on.
    EXPECT_EQ(m_Path->get_RibbonPoints(), nullptr) << "none without a ribbon";
    m_Path->ribbon = ribbon;
    m_Game.RunFrames(1);
    ASSERT_EQ(ribbon->points->get_Count(), 7);
    // The spline's first point is (10, 0, 0) in the world; taking off the path's position gives
    // (10, -5, 0).
    ExpectNear(ribbon->GetPoint(0), Vector3(10, -5, 0), "local to the path at (0, 5, 0)");
    // Tapering sets the two outermost widths to 0 and leaves the middle sample at its blended
    // width.
    EXPECT_EQ(ribbon->points->get_Item(0)->width, 0.0f) << "tapered";
    EXPECT_EQ(ribbon->points->get_Item(6)->width, 0.0f);
    EXPECT_FLOAT_EQ(ribbon->points->get_Item(3)->width, 3.0f) << "halfway from 2 to 4";
    // Two vertices per sample make 14, and the six stretches between samples take two triangles
    // each, so 6 * 6 = 36 indices.
    EXPECT_EQ(m_Path->get_RibbonPoints()->GetLength(), 14);
    EXPECT_EQ(m_Path->get_RibbonIndices()->GetLength(), 36);

    LogCapture log;
    // Three entries cannot hold the seven samples, so UpdatePositions should report it. The
    // capture has to exist before the call to see the message.
    m_Path->samples = orrery::ArrayOf<Vector3>::New(3);
    m_Path->UpdatePositions();
    EXPECT_TRUE(log.HasMessage("sample array is smaller"));
}

TEST_F(BezierPlayerTest, HandlesFollowTheControlPointsOrDriveThem)
{
    GameObject* prefab = orrery::New<GameObject>();
    prefab->Construct(orrery::String::New("Knob"));
    m_Path->spline = m_Spline;
    m_Path->handlePrefab = prefab;
    m_Path->animateHandles = true;
    m_Path->lineRenderer = Find("Path")->AddComponent<FenraEngine::LineRenderer>();
    m_Game.RunFrames(1);
    ASSERT_NE(m_Path->handles, nullptr);
    // One handle per control point. The number of samples happens to be 7 as well, but it is
    // unrelated.
    ASSERT_EQ(m_Path->handles->GetLength(), 7);
    FenraEngine::Transform* third = (*m_Path->handles)[3];
    EXPECT_EQ(third->get_name()->ToUtf8(), "Knob 3");
    // The handle takes the control point's coordinates as its local position under the path, so
    // the spline object's offset of 10 plays no part.
    ExpectNear(third->get_localPosition(), m_Spline->GetControlPoint(3), "placed at its point");
    EXPECT_EQ(Find("Path")->get_transform()->get_childCount(), 7);

    m_Spline->SetControlPoint(3, Vector3(4, 1, 0));
    m_Game.RunFrames(1);
    ExpectNear(third->get_localPosition(), Vector3(4, 1, 0), "points move the handles");

    // Reverses the direction of the copy. Without it, the next frame would put the moved handle
    // back on its control point.
    m_Path->handlesDrive = true;
    third->set_position(Vector3(2, 7, 0));
    m_Game.RunFrames(1);
    // The handle's world position (2, 7, 0) less the path's y of 5 gives (2, 2, 0).
    ExpectNear(m_Spline->GetControlPoint(3), Vector3(2, 2, 0), "handles move the points, in the path's space");

    m_Path->CreateHandles();
    // No frame runs in between, so the old handles must be gone within the call itself; otherwise
    // the path would have 14 children here.
    EXPECT_EQ(Find("Path")->get_transform()->get_childCount(), 7) << "old handles destroyed first";
}
}
}
