// The weather's particle field on a test scene: the grid of cells kept under
// the moving camera view, one emission rate for every cell, and the delayed
// switch-off when the intensity drops to zero.

#include <gtest/gtest.h>

#include <map>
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

// The particle module has no native side: the cells' systems are managed ones whose rate calls land here.
void RecordFieldRate(ParticleSystem* self, float rate) { g_Rates[self] = rate; }

class WeatherParticlesPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterInternalCall("FenraEngine.ParticleSystem::set_rateOverTime(System.Single)",
                                     reinterpret_cast<const void*>(&RecordFieldRate));
        g_Rates.clear();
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
    void TearDown() override { g_Rates.clear(); }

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
}
}
