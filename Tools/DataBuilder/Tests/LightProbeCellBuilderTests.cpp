// The cells the data builder divides a probe set into, and the walk that
// finds a point's cell in them: inside the hull the weights of the found
// tetrahedron rebuild the point from its probes; outside, the point lies on
// its outer cell's hull triangle moved out along the hull rays.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/GI/LightProbes.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/LightProbeCellBuilder.h"

namespace
{
// Each test gets its own LightProbes object, null until SetUp produces it. MakeCube fills it
// through SetPositions and builds its cells; a test then runs the search and hands the cell,
// weights and t to Rebuilt, which turns them back into a point to compare with the one searched
// for.
struct ProbesFixture : ::testing::Test
{
    void SetUp() override
    {
        // The classes are registered and their runtime type indices assigned before an object is
        // produced from its type record.
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        probes = static_cast<LightProbes*>(Object::ProduceObject(LightProbes::s_ClassTypeRecord,
                                                                 &LightProbes::s_ClassTypeRecord, 0, kMemBaseObject,
                                                                 kCreateObjectDefault));
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed, so the pointer may still be null here.
        if (probes != nullptr)
            DestroyAndFreeObject(probes);
    }

    void SetPositions(const std::vector<Vector3f>& positions)
    {
        // A fatal assertion returns from this helper only, not from the test that called it.
        ASSERT_NE(probes, nullptr);
        probes->GetPositions().clear();
        for (const Vector3f& p : positions)
            probes->GetPositions().push_back(p);
    }

    // A cube of side 8 around the origin (its corners on one sphere) and its centre.
    void MakeCube()
    {
        // x runs fastest, then y, then z, so the corners are probes 0 to 7 and the centre is probe
        // 8. Probe 5, for example, is (4, -4, 4). The hull ray test relies on this order.
        std::vector<Vector3f> positions;
        for (float z : {-4.0f, 4.0f})
            for (float y : {-4.0f, 4.0f})
                for (float x : {-4.0f, 4.0f})
                    positions.emplace_back(x, y, z);
        positions.emplace_back(0.0f, 0.0f, 0.0f);
        SetPositions(positions);
        core::string error;
        ASSERT_TRUE(BuildLightProbeCells(*probes, error)) << error.c_str();
    }

    // The point the weights of the cell rebuild (an outer cell's triangle moved out by t).
    Vector3f Rebuilt(int cellIndex, const float weights[4], float t) const
    {
        const LightProbeCell& cell = probes->GetCells()[size_t(cellIndex)];
        const LightProbeGeometry geometry = probes->GetGeometry();
        Vector3f sum(0, 0, 0);
        // An outer cell has three probes, those of its hull triangle, so its fourth index is not
        // read as a probe.
        for (int k = 0; k < (cell.IsOuter() ? 3 : 4); ++k)
        {
            // Each corner moves along its own ray before the weights are applied, so the triangle
            // can grow as well as move as t rises.
            Vector3f at = geometry.positions[cell.indices[k]];
            if (cell.IsOuter())
                at = at + geometry.hullRays[cell.indices[k]] * t;
            sum = sum + at * weights[k];
        }
        return sum;
    }

    LightProbes* probes = nullptr;
};

TEST_F(ProbesFixture, PointsInsideFindTheTetrahedronWhoseWeightsRebuildThem)
{
    MakeCube();
    core::string error;
    EXPECT_TRUE(probes->Validate(error)) << error.c_str();
    const LightProbeGeometry geometry = probes->GetGeometry();
    // The hint is carried through the loop: each later point starts from the cell found for the
    // one before it.
    int32_t hint = -1;
    // The last point is a corner of the cube, on the hull itself, and must still count as inside.
    // Three of its weights are then about zero, which is why the check below allows slightly
    // negative ones.
    const Vector3f points[] = {{0.5f, 0.5f, 0.5f}, {-3.0f, 2.0f, 1.0f}, {3.9f, -3.9f, 3.9f}, {-1.0f, -2.0f, -3.5f},
                               {4.0f, 4.0f, 4.0f}};
    for (const Vector3f& p : points)
    {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        float w[4];
        float t = 0.0f;
        FindLightProbeCell(geometry, p, hint, w, t);
        ASSERT_GE(hint, 0);
        const LightProbeCell& cell = probes->GetCells()[size_t(hint)];
        EXPECT_FALSE(cell.IsOuter());
        for (float weight : w)
            EXPECT_GE(weight, -1e-3f);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
        const Vector3f rebuilt = Rebuilt(hint, w, t);
        EXPECT_NEAR(rebuilt.x, p.x, 1e-2f);
        EXPECT_NEAR(rebuilt.y, p.y, 1e-2f);
        EXPECT_NEAR(rebuilt.z, p.z, 1e-2f);
    }
}

TEST_F(ProbesFixture, PointsOutsideLandInAnOuterCellOnTheExtrudedHullTriangle)
{
    MakeCube();
    const LightProbeGeometry geometry = probes->GetGeometry();
    // The points lie past the face z = 4, past the face x = -4, and straight out along the
    // diagonal of the corner (4, 4, 4).
    for (const Vector3f& p : {Vector3f(0.5f, 0.3f, 9.0f), Vector3f(-12.0f, 1.0f, -2.0f), Vector3f(7.0f, 7.0f, 7.0f)})
    {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        // A hint past the cells restarts the walk at cell 0.
        int32_t hint = 100000;
        float w[4];
        float t = 0.0f;
        FindLightProbeCell(geometry, p, hint, w, t);
        ASSERT_GE(hint, 0);
        ASSERT_LT(hint, probes->GetCellCount());
        EXPECT_TRUE(probes->GetCells()[size_t(hint)].IsOuter());
        // An outer cell uses three weights, so the fourth is set to exactly zero; t is positive
        // because the point is beyond the hull.
        EXPECT_EQ(w[3], 0.0f);
        EXPECT_GT(t, 0.0f);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(w[k], -1e-3f);
        const Vector3f rebuilt = Rebuilt(hint, w, t);
        EXPECT_NEAR(rebuilt.x, p.x, 2e-2f);
        EXPECT_NEAR(rebuilt.y, p.y, 2e-2f);
        EXPECT_NEAR(rebuilt.z, p.z, 2e-2f);
    }
}

TEST_F(ProbesFixture, EveryFaceHasANeighbourAndTheHullRaysPointOutwards)
{
    MakeCube();
    const LightProbeGeometry geometry = probes->GetGeometry();
    // Outer cells are checked as well: with a neighbour behind each of its four faces, no cell is
    // a dead end for the walk.
    for (int c = 0; c < geometry.cellCount; ++c)
    {
        const LightProbeCell& cell = geometry.cells[c];
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(cell.neighbours[k], 0) << "cell " << c << " face " << k;
    }
    for (int i = 0; i < 8; ++i)
    {
        // A corner's ray leaves the cube, away from its centre.
        const Vector3f corner = geometry.positions[i];
        // The ray has length 1, so this asks for a cosine above 0.4 between ray and corner, an
        // angle under about 66 degrees.
        EXPECT_GT(Dot(geometry.hullRays[i], corner), 0.4f * Magnitude(corner));
        EXPECT_NEAR(Magnitude(geometry.hullRays[i]), 1.0f, 1e-5f);
    }
    EXPECT_EQ(geometry.hullRays[8], Vector3f(0, 0, 0)) << "the centre is no hull probe";
}

TEST_F(ProbesFixture, ProbesThatSpanNoVolumeAreRefused)
{
    core::string error;
    SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(BuildLightProbeCells(*probes, error));
    EXPECT_STREQ(error.c_str(), "light probes need at least four positions");
    // Five positions pass the count check, but all have z = 0, so this reaches the second refusal.
    SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 3, 0}});
    EXPECT_FALSE(BuildLightProbeCells(*probes, error));
    EXPECT_STREQ(error.c_str(), "the light probe positions lie in one plane and span no volume");
    EXPECT_EQ(probes->GetCellCount(), 0);
}

TEST_F(ProbesFixture, LoadedCellsThatNameMissingProbesAreDroppedWithAnError)
{
    MakeCube();
    probes->SetName("Broken");
    // The nine probes have indices 0 to 8, so 40 names none. The cells are damaged after a good
    // build to stand for bad loaded data.
    probes->GetCells()[3].indices[1] = 40;
    // The capture starts after the build, so the single entry expected below comes from the awake
    // call.
    LogCapture log;
    probes->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "The light probes 'Broken' are not usable: cell 3 names probe 40 of 9; they are left without cells.");
    EXPECT_EQ(probes->GetCellCount(), 0);
    EXPECT_EQ(probes->GetProbeCount(), 9) << "the probes themselves stay";
}

TEST(LightProbeCellSearch, WithoutCellsTheSearchFindsNothing)
{
    LightProbeGeometry empty;
    int32_t hint = 3;
    // The hint, the nines and t are leftovers from an imagined earlier search. Weights left
    // untouched would add up to 36, so the zero sum shows that they were overwritten.
    float w[4] = {9, 9, 9, 9};
    float t = 1.0f;
    FindLightProbeCell(empty, Vector3f(1, 2, 3), hint, w, t);
    EXPECT_EQ(hint, -1);
    EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 0.0f);
}
} // namespace
