// A light of a scene the data builder makes, in the running player: loaded
// with its stored settings, listed by the light manager, moved lights
// refreshed each frame, and its colour read and written by a script behaviour through
// FenraEngine.Light.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace light_player_test
{
namespace
{
std::vector<std::string> s_Seen;

// Reads the light's colour on its first Update and halves its red.
class LightProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (m_Done)
            return;
        m_Done = true;
        auto* light = static_cast<FenraEngine::Light*>(get_gameObject()->GetComponent<FenraEngine::Light>());
        if (light == nullptr)
        {
            s_Seen.push_back("no light");
            return;
        }
        FenraEngine::Color color = light->get_color();
        s_Seen.push_back(std::to_string(color.r) + " " + std::to_string(color.g));
        color.r *= 0.5f;
        light->set_color(color);
    }

private:
    bool m_Done = false;
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(LightProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "LightProbe", ORRERY_CLASS(LightProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"LightTests", kClasses};

std::vector<Light*> ListedLights()
{
    std::vector<Light*> lights;
    if (const LightManager* manager = GetLightManager())
    {
        for (Light* light = manager->First(); light != nullptr; light = manager->Next(*light))
            lights.push_back(light);
    }
    return lights;
}

TEST(LightPlayerTest, ALoadedLightIsListedMovedAndColouredByAScript)
{
    orrery::RegisterAssembly(kAssembly);
    s_Seen.clear();
    SceneDocument scene;
    scene.AddGameObject("Lamp",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": 5.0,
                             "m_Color": {"r": 0.8, "g": 0.6, "b": 0.4, "a": 1.0}, "m_Intensity": 1.5,
                             "m_SpotAngle": 500.0, "m_DrawHalo": true}})",
                         SceneDocument::Script("LightTests.dll:LightProbe")},
                        R"({"m_LocalPosition": {"x": 1.0, "y": 2.0, "z": -1.0}})");
    scene.AddGameObject("Dark", {R"({"class": "Light", "fields": {"m_Enabled": 0}})"});
    GameTestScene game({"LightTests.dll"});
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    // Only the enabled light is listed.
    const std::vector<Light*> lights = ListedLights();
    ASSERT_EQ(lights.size(), 1u);
    Light& light = *lights[0];
    const SharedLightData& data = light.GetLightData();
    EXPECT_EQ(data.m_Type, kLightPoint);
    EXPECT_FLOAT_EQ(data.m_Range, 5.0f);
    EXPECT_FLOAT_EQ(data.m_Intensity, 1.5f);
    // The loaded angle is held to its range.
    EXPECT_FLOAT_EQ(data.m_SpotAngle, 179.0f);
    EXPECT_EQ(data.GetPosition(), Vector3f(1.0f, 2.0f, -1.0f));
    EXPECT_EQ(data.shaderRecord.position, Vector4f(1.0f, 2.0f, -1.0f, 1.0f));
    EXPECT_EQ(data.ownerID, light.GetInstanceID());

    ASSERT_EQ(s_Seen, (std::vector<std::string>{"0.800000 0.600000"}));
    EXPECT_FLOAT_EQ(light.GetColor().r, 0.4f);
    EXPECT_FLOAT_EQ(light.GetColor().g, 0.6f);

    // Its halo entry goes with the light and a new one comes back with it.
    ASSERT_NE(GetHaloManager(), nullptr);
    const int halo = light.GetHaloID();
    ASSERT_NE(halo, 0);
    EXPECT_FLOAT_EQ(GetHaloManager()->GetHalo(halo)->size, 0.5f * 5.0f);
    light.SetEnabled(false);
    EXPECT_EQ(light.GetHaloID(), 0);
    EXPECT_EQ(GetHaloManager()->GetHalo(halo), nullptr);
    EXPECT_TRUE(ListedLights().empty());
    light.SetEnabled(true);
    EXPECT_EQ(light.GetHaloID(), halo + 1);

    // A moved light is refreshed by the frame's render preparation, or by
    // the next reader when it comes first.
    light.GetLightTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(GetLightManager()->IsTransformUpToDate(light));
    game.RunFrames(1);
    EXPECT_TRUE(GetLightManager()->IsTransformUpToDate(light));
    EXPECT_EQ(light.GetLightData().shaderRecord.position, Vector4f(3.0f, 0.0f, 0.0f, 1.0f));
    light.GetLightTransform()->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    light.EnsureTransformUpToDate();
    EXPECT_EQ(light.GetLightData().shaderRecord.position, Vector4f(4.0f, 0.0f, 0.0f, 1.0f));
    game.Stop();
    EXPECT_EQ(GetLightManager(), nullptr);
}
}
}
