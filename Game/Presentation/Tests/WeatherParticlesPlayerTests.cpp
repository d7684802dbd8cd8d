// The weather's particle field on a test scene: the grid of cells kept under
// the moving camera view, one emission rate for every cell, and the delayed
// switch-off when the intensity drops to zero.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/GameTestScene.h"

namespace weather_particles_test
{
namespace
{
using FenraEngine::ParticleSystem;
using FenraEngine::Vector3;
using Game::PooledParticles;

// The emission rate a cell's system holds.
float RateOf(ParticleSystem* system)
{
    // Reads the constant of the rate over time, which is where the tests expect the field to put
    // the intensity's rate.
    return system->get_emission().get_rateOverTime().get_constant();
}

class WeatherParticlesPlayerTest : public testing::Test
{
protected:
    // Builds and starts the scene, then collects the nine cells' systems. A failed ASSERT here
    // ends the set-up and googletest skips the test body, so the tests use m_Field and m_Systems
    // without checking them again.
    void SetUp() override
    {
        SceneDocument scene;
        camera_test::AddCameraRig(scene);
        // Each cell is a copy of the drop and its particle system.
        const auto drop = scene.AddGameObject(
            "Drop",
            {R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
                 "InitialModule": {"startLifetime": {"scalar": 0.5}, "startSpeed": {"scalar": 1}},
                 "EmissionModule": {"rateOverTime": {"scalar": 10}}}})"},
            "", false);
        // Cells of 20 by 15 in a 3 by 3 grid cover 60 by 45, so a grid centred on x 0 reaches from
        // -30 to 30. The rate scale of 50 turns an intensity of 0.5 into 25 particles a second.
        scene.AddGameObject(
            "Rainfall",
            {SceneDocument::Script("PooledParticles", R"("rateScale": 50, "particleLifetime": 0.5, "layout": {"prefab": )" +
                                                          SceneDocument::Reference(drop.gameObject) +
                                                          R"(, "rows": 3, "columns": 3, "cellSize": )" +
                                                          camera_test::Vector(20, 15, 0) + "}")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Field = FenraEngine::GameObject::Find(orrery::String::New("Rainfall"))->GetComponent<PooledParticles>();
        ASSERT_NE(m_Field, nullptr);
        ASSERT_EQ(m_Field->layout->get_CellCount(), 9);
        // m_Systems keeps the order GetCell has at set-up. The culling test pairs m_Systems[i]
        // with GetCell(i) again later, which holds because its camera stops at x 5, where the grid
        // has not rolled.
        for (int32_t i = 0; i < 9; ++i)
        {
            m_Systems.push_back(static_cast<ParticleSystem*>(m_Field->layout->GetCell(i)->particles));
            ASSERT_NE(m_Systems.back(), nullptr);
        }
    }

    int CellsActive()
    {
        int active = 0;
        for (int32_t i = 0; i < 9; ++i)
            active += m_Field->layout->GetCell(i)->gameObject->get_activeSelf();
        return active;
    }
    // Places the camera at the given x with y 0 and runs two frames, so the field has followed the
    // new view before the caller checks it.
    void MoveCamera(float x)
    {
        FenraEngine::GameObject::Find(orrery::String::New("Main Camera"))->get_transform()->set_position(Vector3(x, 0, -10));
        m_Game.RunFrames(2);
    }

    GameTestScene m_Game;
    PooledParticles* m_Field = nullptr;
    std::vector<ParticleSystem*> m_Systems;
};

TEST_F(WeatherParticlesPlayerTest, TheGridStartsAroundTheViewSwitchedOffThenRollsOneColumnAndRebuildsAfterAJump)
{
    EXPECT_EQ(CellsActive(), 0) << "switched off at start";
    EXPECT_EQ(m_Field->layout->gridBounds.get_center().x, 0.0f);
    m_Field->intensity = 0.5f;
    m_Game.RunFrames(1);
    EXPECT_EQ(CellsActive(), 9);

    MoveCamera(5.0f);
    EXPECT_EQ(m_Field->layout->gridBounds.get_center().x, 0.0f) << "the view's right edge 25 is inside the grid's 30";
    // The view reaches 20 to each side, so its right edge is now 31, past the grid's 30. One
    // column of 20 moves the grid to -10..50, which still covers the left edge at -9.
    MoveCamera(11.0f);
    EXPECT_EQ(m_Field->layout->gridBounds.get_center().x, 20.0f) << "one column rolled to the right";
    // From 20 to 500 is 24 columns; rolling one column in each of the two frames would leave the
    // centre at 60, so reaching 500 shows a rebuild.
    MoveCamera(500.0f);
    EXPECT_EQ(m_Field->layout->gridBounds.get_center().x, 500.0f) << "rebuilt around the view in one frame";
}

TEST_F(WeatherParticlesPlayerTest, TheIntensitySetsEveryCellsRateAndADropToZeroSwitchesTheCellsOffAfterTheLifetime)
{
    m_Field->intensity = 0.5f;
    m_Game.RunFrames(1);
    for (ParticleSystem* system : m_Systems)
        EXPECT_FLOAT_EQ(RateOf(system), 25.0f) << "0.5 x 50 a second";

    // One frame after the drop the rate is already zero while the state is still kStopping: the
    // cells stay on so that particles in flight can live out their 0.5 seconds.
    m_Field->intensity = 0.0f;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Field->state, PooledParticles::kStopping);
    EXPECT_FLOAT_EQ(RateOf(m_Systems[0]), 0.0f);
    m_Field->intensity = 0.4f;
    // Forty frames outlast the pending switch-off, as the same count below reaches kDeactivated,
    // so nine active cells prove that the raised intensity cancelled it. The new rate is 0.4 x 50
    // = 20.
    m_Game.RunFrames(40);
    EXPECT_EQ(m_Field->state, PooledParticles::kRunning);
    EXPECT_EQ(CellsActive(), 9) << "the switch-off was cancelled";
    EXPECT_FLOAT_EQ(RateOf(m_Systems[0]), 20.0f);

    // A negative intensity is handled like zero and ends in the same switch-off.
    m_Field->intensity = -0.5f;
    m_Game.RunFrames(40);
    EXPECT_EQ(m_Field->state, PooledParticles::kDeactivated);
    EXPECT_EQ(CellsActive(), 0);
    m_Field->intensity = 1.0f;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Field->state, PooledParticles::kRunning);
    EXPECT_EQ(CellsActive(), 9) << "switched back on";
}

TEST_F(WeatherParticlesPlayerTest, CulledCellsShowOnlyWhereTheyMeetTheViewAndTheCurveAndSpeedRangeFollowTheIntensity)
{
    m_Field->cullCells = true;
    // A negative margin shrinks the view used for culling: half the width goes from 20 to 8, which
    // around x 5 gives -3..13. The middle column spans -10..10 and the right one 10..30, so the
    // left column, ending at -10, is missed.
    m_Field->viewMargin = FenraEngine::Vector2(-12.0f, -5.0f);
    m_Field->useRateCurve = true;
    // The line runs from 0 to 0.5, so an intensity of 0.5 reads 0.25 and the rate becomes 0.25 x
    // 50 = 12.5.
    m_Field->rateCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 0.5f);
    m_Field->scaleStartSpeed = true;
    m_Field->startSpeedRange = Game::MinMaxRange(2.0f, 6.0f);
    m_Field->intensity = 0.5f;
    MoveCamera(5.0f);
    // The view is x -3..13, y -6.25..6.25: the middle row's middle and right cells.
    EXPECT_EQ(CellsActive(), 2);
    EXPECT_FLOAT_EQ(RateOf(m_Systems[0]), 12.5f) << "the curve halves the intensity before the scale";
    // The shown cells' particles leave at the speed for the intensity.
    m_Game.RunFrames(30);
    // Counts the particles checked, so that the test cannot pass with no velocity measured.
    int32_t measured = 0;
    for (int32_t i = 0; i < 9; ++i)
    {
        if (!m_Field->layout->GetCell(i)->gameObject->get_activeSelf())
            continue;
        auto* particles = orrery::ArrayOf<ParticleSystem::Particle>::New(m_Systems[size_t(i)]->get_particleCount());
        const int32_t count = m_Systems[size_t(i)]->GetParticles(particles);
        for (int32_t k = 0; k < count; ++k, ++measured)
        {
            const Vector3 v = (*particles)[k].velocity;
            // The speed is 2 + 0.5 x (6 - 2) = 4, taken from the raw intensity; the curve's 0.25
            // would give 3.
            EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 4.0f, 1e-4f);
        }
    }
    EXPECT_GT(measured, 0);
}

TEST_F(WeatherParticlesPlayerTest, ARestartStopsAndClearsThenRefillsTheFieldOnlyWhileTheIntensityIsUp)
{
    m_Field->intensity = 0.5f;
    m_Game.RunFrames(20);
    ParticleSystem* cell = m_Systems[4];
    // The cell must hold particles first, or the empty count after the restart would prove
    // nothing.
    ASSERT_GT(cell->get_particleCount(), 0);

    m_Field->intensity = 0.0f;
    m_Field->Restart();
    m_Game.RunFrames(5);
    EXPECT_EQ(cell->get_particleCount(), 0) << "stopped and cleared";
    EXPECT_FALSE(cell->get_isPlaying());

    // Fast-forwarded by a lifetime (0.5 s at 25 a second) as it starts again, so the field is full at once.
    m_Field->intensity = 0.5f;
    // A lifetime at this rate is 0.5 x 25 = 12.5 particles, so at least 10 leaves some slack.
    // Without the fast-forward, ten particles would take 0.4 seconds of emission, not three
    // frames.
    m_Field->Restart();
    m_Game.RunFrames(3);
    EXPECT_TRUE(cell->get_isPlaying());
    EXPECT_GE(cell->get_particleCount(), 10);
}
}
}
