// The surface splash in a played scene: an object moved down through a water
// area's surface is inside below it and outside again above it, by the
// registry's newest area; a surface at height 0 is never entered.
#include <gtest/gtest.h>

#include "Game/Presentation/SurfaceSplash.h"
#include "Game/World/SurfaceRegistry.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace splash_test
{
namespace
{
using FenraEngine::Vector3;
using Game::SurfaceRegistry;
using Game::SurfaceSplash;

class SurfaceSplashPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // Areas span x from their position by their scale's x; their surface is their y.
        scene.AddGameObject("Pool", {}, R"({"m_LocalPosition": {"x": 0, "y": 5, "z": 0}, "m_LocalScale": {"x": 10, "y": 2, "z": 1}})");
        scene.AddGameObject("Flat Pool", {}, R"({"m_LocalPosition": {"x": 20, "y": 0, "z": 0}, "m_LocalScale": {"x": 10, "y": 2, "z": 1}})");
        scene.AddGameObject("Diver", {SceneDocument::Script("SurfaceSplash")}, R"({"m_LocalPosition": {"x": 5, "y": 8, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        SurfaceRegistry::GetStatics().areas->Clear();
        SurfaceRegistry::AddArea(Find("Pool")->get_transform());
        SurfaceRegistry::AddArea(Find("Flat Pool")->get_transform());
        m_Splash = Find("Diver")->GetComponent<SurfaceSplash>();
        ASSERT_NE(m_Splash, nullptr);
    }
    void TearDown() override { SurfaceRegistry::GetStatics() = {}; }

    static FenraEngine::GameObject* Find(const char* name) { return FenraEngine::GameObject::Find(orrery::String::New(name)); }
    void MoveTo(float x, float y)
    {
        m_Splash->get_transform()->set_position(Vector3(x, y, 0));
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    SurfaceSplash* m_Splash = nullptr;
};

TEST_F(SurfaceSplashPlayerTest, AnObjectIsInsideBelowTheSurfaceOfTheAreaAtItsX)
{
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Splash->inside) << "above the surface at 5";
    MoveTo(5, 3);
    EXPECT_TRUE(m_Splash->inside);
    MoveTo(10, 3);
    EXPECT_TRUE(m_Splash->inside) << "the area's end is inside";
    MoveTo(25, -1);
    EXPECT_FALSE(m_Splash->inside) << "a surface at height 0 stands for no area";
    MoveTo(5, 6);
    EXPECT_FALSE(m_Splash->inside) << "out above the surface again";
    // With no burst or wake particles a crossing plays nothing and changes only the flags.
    MoveTo(5, 3);
    EXPECT_TRUE(m_Splash->inside);
}
}
}
