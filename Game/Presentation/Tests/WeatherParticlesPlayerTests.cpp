// The weather's particle field on a test scene: the grid of cells kept under
// the moving camera view, one emission rate for every cell, and the delayed
// switch-off when the intensity drops to zero.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace weather_particles_test
{
namespace
{
using FenraEngine::ParticleSystem;
using FenraEngine::Vector3;
using Game::PooledParticles;

std::map<ParticleSystem*, float> g_Rates;
std::map<ParticleSystem*, float> g_StartSpeeds;
std::map<ParticleSystem*, std::vector<std::string>> g_FieldCalls;

// The particle module has no native side: the cells' systems are managed ones whose calls land here.
void RecordFieldRate(ParticleSystem* self, float rate) { g_Rates[self] = rate; }
void RecordFieldStartSpeed(ParticleSystem* self, float multiplier) { g_StartSpeeds[self] = multiplier; }
void RecordFieldPlay(ParticleSystem* self) { g_FieldCalls[self].push_back("Play"); }
void RecordFieldStop(ParticleSystem* self) { g_FieldCalls[self].push_back("Stop"); }
void RecordFieldClear(ParticleSystem* self, bool withChildren) { g_FieldCalls[self].push_back(withChildren ? "Clear all" : "Clear"); }
float RecordFieldLifetime(ParticleSystem*) { return 2.0f; }
void RecordFieldSimulate(ParticleSystem* self, float seconds, bool withChildren, bool restart, bool fixedTimeStep)
{
    g_FieldCalls[self].push_back("Simulate " + std::to_string(static_cast<int>(seconds)) + (withChildren && restart && fixedTimeStep ? " all" : ""));
}

class WeatherParticlesPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto record = [](const char* name, const void* function) { orrery::RegisterInternalCall(name, function); };
        record("FenraEngine.ParticleSystem::set_rateOverTime(System.Single)", reinterpret_cast<const void*>(&RecordFieldRate));
        record("FenraEngine.ParticleSystem::set_startSpeedMultiplier(System.Single)",
               reinterpret_cast<const void*>(&RecordFieldStartSpeed));
        record("FenraEngine.ParticleSystem::Play()", reinterpret_cast<const void*>(&RecordFieldPlay));
        record("FenraEngine.ParticleSystem::Stop()", reinterpret_cast<const void*>(&RecordFieldStop));
        record("FenraEngine.ParticleSystem::Clear(System.Boolean)", reinterpret_cast<const void*>(&RecordFieldClear));
        record("FenraEngine.ParticleSystem::get_startLifetimeMultiplier()", reinterpret_cast<const void*>(&RecordFieldLifetime));
        record("FenraEngine.ParticleSystem::Simulate(System.Single,System.Boolean,System.Boolean,System.Boolean)",
               reinterpret_cast<const void*>(&RecordFieldSimulate));
        TearDown();
        SceneDocument scene;
        camera_test::AddCameraRig(scene);
        const auto drop = scene.AddGameObject("Drop", {}, "", false);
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
        for (int32_t i = 0; i < 9; ++i)
        {
            m_Systems.push_back(orrery::New<ParticleSystem>());
            m_Field->layout->GetCell(i)->particles = m_Systems.back();
        }
    }
    void TearDown() override
    {
        g_Rates.clear();
        g_StartSpeeds.clear();
        g_FieldCalls.clear();
    }

    int CellsActive()
    {
        int active = 0;
        for (int32_t i = 0; i < 9; ++i)
            active += m_Field->layout->GetCell(i)->gameObject->get_activeSelf();
        return active;
    }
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
    MoveCamera(11.0f);
    EXPECT_EQ(m_Field->layout->gridBounds.get_center().x, 20.0f) << "one column rolled to the right";
    MoveCamera(500.0f);
    EXPECT_EQ(m_Field->layout->gridBounds.get_center().x, 500.0f) << "rebuilt around the view in one frame";
}

TEST_F(WeatherParticlesPlayerTest, TheIntensitySetsEveryCellsRateAndADropToZeroSwitchesTheCellsOffAfterTheLifetime)
{
    m_Field->intensity = 0.5f;
    m_Game.RunFrames(1);
    for (ParticleSystem* system : m_Systems)
        EXPECT_FLOAT_EQ(g_Rates[system], 25.0f) << "0.5 x 50 a second";

    m_Field->intensity = 0.0f;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Field->state, PooledParticles::kStopping);
    EXPECT_FLOAT_EQ(g_Rates[m_Systems[0]], 0.0f);
    m_Field->intensity = 0.4f;
    m_Game.RunFrames(40);
    EXPECT_EQ(m_Field->state, PooledParticles::kRunning);
    EXPECT_EQ(CellsActive(), 9) << "the switch-off was cancelled";
    EXPECT_FLOAT_EQ(g_Rates[m_Systems[0]], 20.0f);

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
    m_Field->viewMargin = FenraEngine::Vector2(-12.0f, -5.0f);
    m_Field->useRateCurve = true;
    m_Field->rateCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 0.5f);
    m_Field->scaleStartSpeed = true;
    m_Field->startSpeedRange = Game::MinMaxRange(2.0f, 6.0f);
    m_Field->intensity = 0.5f;
    MoveCamera(5.0f);
    // The view is x -3..13, y -6.25..6.25: the middle row's middle and right cells.
    EXPECT_EQ(CellsActive(), 2);
    EXPECT_FLOAT_EQ(g_Rates[m_Systems[0]], 12.5f) << "the curve halves the intensity before the scale";
    EXPECT_FLOAT_EQ(g_StartSpeeds[m_Systems[0]], 4.0f);
}

TEST_F(WeatherParticlesPlayerTest, ARestartStopsAndClearsThenRefillsTheFieldOnlyWhileTheIntensityIsUp)
{
    const struct
    {
        float intensity;
        std::vector<std::string> calls;
    } rows[] = {{0.0f, {"Stop", "Clear all"}}, {0.5f, {"Stop", "Clear all", "Play", "Simulate 2 all", "Play"}}};
    for (const auto& row : rows)
    {
        g_FieldCalls.clear();
        m_Field->intensity = row.intensity;
        m_Field->Restart();
        m_Game.RunFrames(5);
        EXPECT_EQ(g_FieldCalls[m_Systems[4]], row.calls) << row.intensity;
    }
}
}
}
