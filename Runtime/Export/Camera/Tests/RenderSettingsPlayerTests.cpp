// The scene's render settings in the running player: loaded into the active
// scene and applied to the shaders, and changed by a script behaviour
// through FenraEngine.RenderSettings: the fog at once, the ambient colour's
// shader value at the next camera render.

#include <gtest/gtest.h>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Tests/Support/GameTestScene.h"

namespace render_settings_player_test
{
namespace
{
// Set by the test between frames and cleared by the script, which makes each request take effect
// in exactly one Update.
bool s_Change = false;

// Once asked: a red fog of density 0.5 and a green ambient light.
class FogScript : public FenraEngine::ScriptBehaviour
{
public:
    // The flag is dropped before the setters run, so later frames leave the settings alone and the
    // test can tell an immediate effect from one that needs another frame.
    void Update()
    {
        if (!s_Change)
            return;
        s_Change = false;
        FenraEngine::RenderSettings::set_fogColor(FenraEngine::Color(1, 0, 0, 1));
        FenraEngine::RenderSettings::set_fogDensity(0.5f);
        FenraEngine::RenderSettings::set_ambientLight(FenraEngine::Color(0, 1, 0, 1));
    }
};
const orrery::MethodDefinition kScriptMethods[] = {ORRERY_METHOD(FogScript, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "FogScript", ORRERY_CLASS(FogScript),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kScriptMethods}};
const orrery::AssemblyDefinition kAssembly{"RenderSettingsTests", kClasses};

// Looks a built-in vector up by name and reads the device's current value. An unknown name is
// reported with EXPECT_TRUE, since a fatal gtest assertion cannot be used in a function that
// returns a value; index then stays -1 and a zero vector is returned.
Vector4f Builtin(const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
    return index >= 0 ? GetGfxDevice().GetBuiltinParamValues().vectors[index] : Vector4f(0, 0, 0, 0);
}

constexpr int kFogExp2Keyword = 19;

TEST(RenderSettingsPlayerTest, TheScenesSettingsApplyAndAScriptChangesFogAndAmbient)
{
    // Registered before the scene is built, as the camera's script reference names this assembly
    // and class.
    orrery::RegisterAssembly(kAssembly);
    s_Change = false;
    SceneDocument scene;
    scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_Fog": true, "m_FogMode": 3, "m_FogDensity": 0.01,
                        "m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0.5, "g": 0.5, "b": 0.5, "a": 1}}})");
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})",
                                        SceneDocument::Script("RenderSettingsTests.dll:FogScript")});
    GameTestScene game({"RenderSettingsTests.dll"});
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    RenderSettings* settings = GetRenderSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetFogMode(), kFogExp2);
    // Exponential squared fog of density 0.01.
    const Vector4f params = Builtin("fenra_FogParams");
    // The expected numbers follow from the density: 0.01 / sqrt(ln 2) = 0.01 / 0.832555 = 0.012011
    // for x, and 0.01 / ln 2 = 0.01 / 0.693147 = 0.014427 for y.
    EXPECT_FLOAT_EQ(params.x, 0.012011224f);
    EXPECT_FLOAT_EQ(params.y, 0.01442695f);
    EXPECT_EQ(params.z, 0.0f);
    ASSERT_NE(gGlobalPassApplyContext, nullptr);
    EXPECT_TRUE(gGlobalPassApplyContext->keywords.IsEnabled(kFogExp2Keyword));
    EXPECT_FLOAT_EQ(Builtin("fenra_AmbientSky").x, 0.5f);

    // The script picks this up in the next frame's Update. The fog values are checked after that
    // one frame, the ambient shader value only after a second.
    s_Change = true;
    game.RunFrames(1);
    EXPECT_EQ(Builtin("fenra_FogColor").x, 1.0f);
    EXPECT_FLOAT_EQ(Builtin("fenra_FogDensity").x, 0.5f);
    EXPECT_FLOAT_EQ(settings->GetAmbientProbeInUse().coefficients[9], 1.0f) << "the probe in use follows at once";
    game.RunFrames(1);
    EXPECT_EQ(Builtin("fenra_AmbientSky"), Vector4f(0, 1, 0, 1)) << "the shader value at the next camera render";

    // Fog off: the neutral values, no fog keyword.
    settings->SetFogEnabled(false);
    // No frame runs between switching the fog off and these reads, so the setter itself has to
    // write the neutral values and clear the keyword.
    EXPECT_EQ(Builtin("fenra_FogStart"), Vector4f(10000, 10000, 10000, 10000));
    EXPECT_EQ(Builtin("fenra_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
    EXPECT_EQ(Builtin("fenra_FogParams"), Vector4f(0, 0, 0, 0));
    EXPECT_FALSE(gGlobalPassApplyContext->keywords.IsEnabled(kFogExp2Keyword));
    game.Stop();
}
}
}
