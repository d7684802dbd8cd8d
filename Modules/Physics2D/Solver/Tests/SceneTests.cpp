// The side-by-side scenes, smoke-sized: quality figures without timing.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Benchmarks/SolverScenes.h"
#include "Modules/Physics2D/Solver/Tests/SolverTestSupport.h"

using SceneTest = SolverTest;

TEST_F(SceneTest, APyramidStandsAndSleeps)
{
    SceneDescription scene = MakePyramidScene(8);
    auto simulation = BuildSolverScene(scene);
    SceneQuality quality = RunAndMeasure(*simulation, scene, 1000);
    EXPECT_LT(quality.maxDisplacement, 0.05);
    EXPECT_TRUE(quality.allAsleep);
    EXPECT_LT(quality.maxPenetration, 0.02);
}

TEST_F(SceneTest, AChainHangsFromItsAnchor)
{
    SceneDescription scene = MakeChainScene(10);
    auto simulation = BuildSolverScene(scene);
    SceneQuality quality = RunAndMeasure(*simulation, scene, 300);
    EXPECT_LT(quality.anchorGap, 0.05);
    EXPECT_LT(quality.energyDrift, 0.05);
}

TEST_F(SceneTest, CirclesSettleInsideTheirBox)
{
    SceneDescription scene = MakeCirclesScene(100, 5);
    auto simulation = BuildSolverScene(scene);
    SceneQuality quality = RunAndMeasure(*simulation, scene, 400);
    EXPECT_EQ(quality.escaped, 0);
    // The deepest overlap over the whole run, landing impacts included.
    EXPECT_LT(quality.maxPenetration, 0.1);
    EXPECT_GT(quality.contacts, 100);
}

TEST_F(SceneTest, ARunRepeatsToTheBit)
{
    SceneDescription scene = MakeCirclesScene(60, 9);
    uint64_t hashes[2];
    for (uint64_t& hash : hashes)
    {
        ResetSolverProcessState();
        auto simulation = BuildSolverScene(scene);
        RunAndMeasure(*simulation, scene, 120);
        hash = PoseHash(*simulation, scene);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// The benchmark scenes at full size pinned to the bit: a change that is meant to
// speed the solver up must leave every pose as it was. A change meant to alter the
// results updates these values (and says so).
TEST_F(SceneTest, TheBenchmarkScenesKeepTheirPosesToTheBit)
{
    struct Case
    {
        const char* name;
        SceneDescription scene;
        bool allowSleep;
        uint64_t hash;
    };
    const Case cases[] = {
        {"pyramid", MakePyramidScene(20), false, 0xbbb02da30a5a6879ull},
        {"pyramid sleeping", MakePyramidScene(20), true, 0xb9a1a36a8a5a6879ull},
        {"chain", MakeChainScene(40), false, 0x1d5df0b03bdafe61ull},
        {"circles", MakeCirclesScene(500, 1234), false, 0x271faaa118389d29ull},
    };
    for (const Case& c : cases)
    {
        ResetSolverProcessState();
        SceneDescription scene = c.scene;
        scene.allowSleep = c.allowSleep;
        auto simulation = BuildSolverScene(scene);
        RunAndMeasure(*simulation, scene, 300);
        uint64_t hash = PoseHash(*simulation, scene);
        EXPECT_EQ(hash, c.hash) << c.name;
    }
}
