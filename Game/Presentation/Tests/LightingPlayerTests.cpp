// The lighting on a test scene: the blend modes of the lighting values, the
// clock and calendar, the scene and sky passes, the sun and moon, and the
// biome blend seen in the camera background of captured frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/LightingTexts.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
using Game::Live;
using FenraEngine::Color;
using FenraEngine::Vector3;
using Game::LightingManager;
using Game::LightingScheme;
using Game::LightingValues;

std::string SchemeColorJson(Color c)
{
    return R"({"r": )" + std::to_string(c.r) + R"(, "g": )" + std::to_string(c.g) + R"(, "b": )" + std::to_string(c.b) +
           R"(, "a": )" + std::to_string(c.a) + "}";
}

// A gradient from a (t = 0) to b (t = 1), alpha included.
std::string SchemeGradientJson(Color a, Color b)
{
    // Colour and alpha keys share the same end times, so all four channels move together and the
    // halfway point is the plain average of a and b.
    return R"({"key0": )" + SchemeColorJson(a) + R"(, "key1": )" + SchemeColorJson(b) +
           R"(, "ctime0": 0, "ctime1": 65535, "atime0": 0, "atime1": 65535, "m_Mode": 0, "m_NumColorKeys": 2, "m_NumAlphaKeys": 2})";
}

// A flat gradient gives the same colour at any time of day. Tests can then move the clock without
// changing the colours they expect.
std::string FlatSchemeGradient(Color c) { return SchemeGradientJson(c, c); }

std::string LinearLightingCurve(float from, float to)
{
    // The tangents at both ends equal the slope of the straight line, which makes the cubic
    // between the two keys a line. From 2 to 4 the slope is 2 and the value halfway is 3; other
    // tangents would bend it.
    const std::string slope = std::to_string(to - from);
    return R"({"m_Curve": [{"time": 0, "value": )" + std::to_string(from) + R"(, "inSlope": )" + slope + R"(, "outSlope": )" +
           slope + R"(}, {"time": 1, "value": )" + std::to_string(to) + R"(, "inSlope": )" + slope + R"(, "outSlope": )" + slope +
           "}]}";
}

std::string FlatLightingCurve(float value) { return LinearLightingCurve(value, value); }

// Degrees between two rotations.
float DegreesBetweenRotations(FenraEngine::Quaternion a, FenraEngine::Quaternion b)
{
    // The dot product of two unit quaternions is the cosine of half the angle, hence the factor 2:
    // a dot of 0.7071 gives 45 and so 90 degrees. The absolute value is needed because q and -q
    // are the same rotation, and the cap at 1 because rounding could otherwise hand acos a value
    // that yields NaN.
    return 2.0f * std::acos(std::min(1.0f, std::fabs(FenraEngine::Quaternion::Dot(a, b)))) * 57.29578f;
}

std::string LightingVec(float x, float y, float z) { return camera_test::Vector(x, y, z); }

std::string PlacedAt(float x, float y, float z) { return R"({"m_LocalPosition": )" + LightingVec(x, y, z) + "}"; }

// A lerp scheme of flat colours: sky top and tint carry the scheme's colour.
// The scenes have no render settings (they read zero), so a base scheme with
// zero ambient and fog colours lets the scene pass see nothing changed.
// With a light colour (alpha above 0) the scheme also colours the scene light.
int64_t AddLightingScheme(SceneDocument& scene, Color sky, Color tint, Color ambientAndFog, Color light = Color())
{
    // A default colour has alpha 0 and leaves the gradient out altogether, so the scheme then
    // carries no light colour of its own.
    const std::string lightGradient = light.a > 0.0f ? R"("lightGradient": )" + FlatSchemeGradient(light) + ", " : "";
    // The blend curve is the line from 0 to 1, so a scheme's weight is its blend factor without
    // any shaping. Glow, halo, shader fog, night colour and night hours are the same in every
    // scheme; only the sky, tint, ambient, fog and light colours can reveal which scheme was
    // blended in.
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "LightingScheme", )" + lightGradient +
                           R"("blendMode": 0, "blendCurve": )" +
                           LinearLightingCurve(0, 1) + R"(, "skyTopGradient": )" + FlatSchemeGradient(sky) + R"(, "tintGradient": )" +
                           FlatSchemeGradient(tint) + R"(, "ambientGradient": )" + FlatSchemeGradient(ambientAndFog) +
                           R"(, "fogGradient": )" + FlatSchemeGradient(ambientAndFog) + R"(, "skyBottomGradient": )" +
                           FlatSchemeGradient(Color::get_white()) + R"(, "sunGlowGradient": )" +
                           FlatSchemeGradient(Color(0.9f, 0.8f, 0.7f, 0.6f)) + R"(, "sunHaloGradient": )" +
                           FlatSchemeGradient(Color(0.4f, 0.2f, 0.1f, 1)) + R"(, "fogShaderGradient": )" +
                           FlatSchemeGradient(Color(0.1f, 0.1f, 0.1f, 1)) +
                           R"(, "nightLightColor": {"r": 1, "g": 1, "b": 0, "a": 1}, "nightStart": 80, "nightEnd": 20}})");
}

const Color kLightingBaseSky(0.1f, 0.2f, 0.6f, 1.0f);
const Color kLightingBaseTint(0.5f, 0.5f, 0.5f, 1.0f);
const Color kDesertSky(0.9f, 0.6f, 0.2f, 1.0f);
const Color kDesertTint(1.0f, 0.8f, 0.4f, 1.0f);
const Color kSnowSky(0.8f, 0.9f, 1.0f, 1.0f);
const Color kSnowTint(0.2f, 0.4f, 0.9f, 1.0f);
// Both biomes use this for ambient and fog, while the base scheme uses zero. A change in either
// therefore shows how much biome is mixed in, not which one.
const Color kBiomeAmbient(0.2f, 0.3f, 0.4f, 1.0f);
// The scene light's colour of each scheme when the schemes colour it: a day, a dusk, a cold light.
const Color kBaseLight(1.0f, 0.95f, 0.9f, 1.0f);
const Color kDesertLight(1.0f, 0.6f, 0.35f, 1.0f);
const Color kSnowLight(0.7f, 0.8f, 1.0f, 1.0f);

// The fixture builds one lighting manager with everything it refers to and leaves it at noon, with
// a stopped clock, showing the base scheme alone. Tests then change fields directly and call
// Refresh(true) to see the effect without running a frame.
class LightingPlayerTest : public testing::Test
{
protected:
    // `addObjects` may add objects the manager refers to and returns more manager fields.
    void Play(const std::string& managerFields = R"("timeSpeed": 0, "timeOfDay": 50)",
              const std::function<std::string(SceneDocument&)>& addObjects = {})
    {
        SceneDocument scene;
        const auto rig = camera_test::AddCameraRig(scene);
        // The flag is read while the scene is being written, so a test has to set
        // m_SchemesColourTheLight before it calls Play.
        const auto light = [this](Color c) { return m_SchemesColourTheLight ? c : Color(); };
        const int64_t base = AddLightingScheme(scene, kLightingBaseSky, kLightingBaseTint, Color(), light(kBaseLight));
        const int64_t desert = AddLightingScheme(scene, kDesertSky, kDesertTint, kBiomeAmbient, light(kDesertLight));
        const int64_t snow = AddLightingScheme(scene, kSnowSky, kSnowTint, kBiomeAmbient, light(kSnowLight));
        const int64_t desertBiome = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Biome"}})");
        const int64_t snowBiome = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Biome"}})");
        const auto desertArea = scene.AddGameObject(
            "DesertArea", {SceneDocument::Script("BiomeArea", R"("biome": )" + SceneDocument::Reference(desertBiome) +
                                                                  R"(, "lightingScheme": )" + SceneDocument::Reference(desert) +
                                                                  R"(, "lightingStrength": 1)")});
        // The strength of 0.5 halves whatever weight a test sets: the snow at weight 1 is blended
        // in at 0.5 only. The expected colours in the biome tests carry the same factor.
        const auto snowArea = scene.AddGameObject(
            "SnowArea", {SceneDocument::Script("BiomeArea", R"("biome": )" + SceneDocument::Reference(snowBiome) +
                                                                R"(, "lightingScheme": )" + SceneDocument::Reference(snow) +
                                                                R"(, "lightingStrength": 0.5)")});
        // The list is disabled because the tests set the weights of its areas themselves. The
        // order of the references fixes the indices used by Area: 0 is the desert, 1 the snow.
        scene.AddGameObject("Biomes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "BiomeList", "areas": [)" +
                                       SceneDocument::Reference(desertArea.components[0]) + ", " +
                                       SceneDocument::Reference(snowArea.components[0]) + "]}}"});
        // The calendar, sunrise and weather tests read the progress data and the run record
        // through this component.
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        scene.AddGameObject("Silhouette", {SceneDocument::Script("SilhouetteSettings")});
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Sky", "m_Shader": {"fileID": )" +
                                                 std::to_string(resources) + R"(, "pathID": 10758}}})");
        // All override colours start at zero, so any other colour found later was put there by the
        // manager. The sky gets three bands, the halo two and the glow two vertex colours, the
        // entries that the refresh test reads.
        const std::string override = R"({"color": {"r": 0, "g": 0, "b": 0, "a": 0}, "vertexIndices": []})";
        // Adds an object with a gradient mesh and returns the reference to that mesh as text. The
        // object's name is also the key by which Mesh finds it again.
        const auto mesh = [&](const char* name, const std::string& fields = "") {
            return SceneDocument::Reference(scene.AddGameObject(name, {SceneDocument::Script("VertexGradient", fields)}).components[0]);
        };
        const std::string sky = mesh("Sky", R"("overrides": [)" + override + ", " + override + ", " + override + "]");
        const std::string halo = mesh("Halo", R"("overrides": [)" + override + ", " + override + "]");
        const std::string glow = mesh("Glow", R"("colors": [{"r": 0, "g": 0, "b": 0, "a": 0}, {"r": 0, "g": 0, "b": 0, "a": 0}])");
        // The objects are added while the string is being put together. Their order among
        // themselves does not matter, as each reference uses the id returned by its own call. Sun
        // and moon are placed at the same point, so the tests start with the moon right on the
        // sun.
        std::string fields = managerFields + R"(, "baseScheme": )" + SceneDocument::Reference(base) +
            R"(, "sunPivot": )" + SceneDocument::Reference(scene.AddGameObject("SunPivot", {}).transform) +
            R"(, "sun": )" + SceneDocument::Reference(scene.AddGameObject("Sun", {}, PlacedAt(0, 100, 0)).transform) +
            R"(, "moon": )" + SceneDocument::Reference(scene.AddGameObject("Moon", {}, PlacedAt(0, 100, 0)).transform) +
            R"(, "moonPivot": )" + SceneDocument::Reference(scene.AddGameObject("MoonPivot", {}).transform) +
            R"(, "horizon": )" + SceneDocument::Reference(scene.AddGameObject("Horizon", {}, PlacedAt(0, 5, 0)).transform) +
            R"(, "silhouetteReference": )" +
            SceneDocument::Reference(scene.AddGameObject("SilhouetteReference", {}, PlacedAt(0, 440, 0)).transform) +
            R"(, "skyMesh": )" + sky + R"(, "sunMesh": )" + mesh("SunDisc") + R"(, "moonMesh": )" + mesh("MoonDisc") +
            R"(, "sunGlowMesh": )" + glow + R"(, "sunHaloMesh": )" + halo + R"(, "nightSkyMesh": )" + mesh("NightSky") +
            R"(, "nightSkyFadeMesh": )" + mesh("NightSkyFade") + R"(, "nightGlowMesh": )" + mesh("NightGlow") +
            R"(, "skyHeightMaterial": )" + SceneDocument::Reference(material) + R"(, "tintedMeshes": [)" + mesh("Tinted") +
            R"(], "nightMeshesB": [)" + mesh("NightLamp") + R"(], "nightObjects": [)" +
            SceneDocument::Reference(scene.AddGameObject("Stars", {}).gameObject) + ", " +
            SceneDocument::Reference(scene.AddGameObject("Lantern", {}).gameObject) + "]";
        // The callback runs before the manager is added, so its objects have ids by the time they
        // are referred to. The text it returns is appended as it is and must begin with a comma.
        if (addObjects)
            fields += addObjects(scene);
        scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager", fields)});
        // The corona is not wired to the manager here. The eclipse test looks it up and assigns
        // it, and in all other tests the manager has none.
        scene.AddGameObject("Corona", {R"({"class": "MeshRenderer", "fields": {"m_Enabled": true}})"});
        (void)rig;
        // A failed ASSERT leaves only this helper, not the test that called it. That is why each
        // test wraps Play in ASSERT_NO_FATAL_FAILURE; otherwise it would go on with a null
        // manager.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Lighting = LightingManager::get_Instance();
        ASSERT_NE(m_Lighting, nullptr);
        ASSERT_TRUE(m_Lighting->baseScheme != nullptr);
        // With both weights at 0 no biome contributes, and the forced refresh paints the base
        // scheme. Each test starts from that known picture, whatever the first frame did.
        Area(0)->SetWeight(0.0f);
        Area(1)->SetWeight(0.0f);
        m_Lighting->Refresh(true);
    }

    // There is no null check, so the name must belong to one of the gradient meshes added in Play.
    Game::VertexGradient* Mesh(const char* name)
    {
        return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<Game::VertexGradient>();
    }
    Game::BiomeArea* Area(int i) { return Game::BiomeList::get_Instance()->areas->get_Item(i); }

    GameTestScene m_Game;
    LightingManager* m_Lighting = nullptr;
    // Off by default, so most tests run with schemes that have no light gradient.
    bool m_SchemesColourTheLight = false;
};

void ExpectLightingColor(Color actual, Color expected, const std::string& where, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << where;
}

TEST_F(LightingPlayerTest, EachBlendModeMixesTheColourChannelsByItsRule)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    // The channels were chosen so that every rule gives a different result. At factor 1,
    // multiplying gives 0.8 × 0.25 = 0.2 in blue, dividing gives 0.8 / 0.25 = 3.2 and subtracting
    // gives 0.55.
    const Color c(0.4f, 0.2f, 0.8f, 1.0f);
    const Color o(0.5f, 0.5f, 0.25f, 0.5f);
    // The rows also fix the behaviour at the edges: at factor 0 the modes tried leave the colour
    // as it was, results above 1 or below 0 are kept, and modes 1, 7 and -1 return the first
    // colour unchanged.
    const struct
    {
        int32_t mode;
        float f;
        Color expected;
    } rows[] = {
        {0, 0.0f, c},
        {0, 1.0f, o},
        {0, 2.0f, o},  // the lerp clamps its factor
        {1, 1.0f, c},
        {2, 0.0f, c},  // times white
        {2, 1.0f, Color(0.2f, 0.1f, 0.2f, 0.5f)},
        {3, 0.0f, c},  // divided by 1
        {3, 1.0f, Color(0.8f, 0.4f, 3.2f, 2.0f)},
        {4, 2.0f, Color(1.4f, 1.2f, 1.3f, 2.0f)},  // add and subtract do not clamp
        {5, 1.0f, Color(-0.1f, -0.3f, 0.55f, 0.5f)},
        {7, 1.0f, c},
        {-1, 1.0f, c},
    };
    for (const auto& row : rows)
        ExpectLightingColor(LightingValues::BlendColor(c, o, row.mode, row.f), row.expected,
                    "mode " + std::to_string(row.mode) + " at " + std::to_string(row.f));

    // Hue: the other's hue at this colour's saturation and value, alpha 1.
    const Color red(0.8f, 0.2f, 0.2f, 0.3f);
    // The first colour has value 0.8 and saturation 0.75. With a green hue this becomes 0.2, 0.8,
    // 0.2; the dark green of the other colour and the alpha of 0.3 play no part.
    ExpectLightingColor(LightingValues::BlendColor(red, Color(0.0f, 0.1f, 0.0f, 1.0f), 6, 1.0f), Color(0.2f, 0.8f, 0.2f, 1.0f), "hue");
}

TEST_F(LightingPlayerTest, ScalarsBlendOnlyWhenTheOtherRecordAsksAndFogFollowsTheTwelfthPower)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    auto* self = orrery::New<LightingValues>();
    auto* other = orrery::New<LightingValues>();
    // With the identity curve the factor passed to Blend is the one applied, so 0.5 means exactly
    // halfway.
    FenraEngine::AnimationCurve* identity = FenraEngine::AnimationCurve::Linear(0, 0, 1, 1);
    self->fogDensity = 0.01f;
    other->fogDensity = 0.02f;
    self->cloudFactor = 1.0f;
    other->cloudFactor = 3.0f;
    other->skyTop = Color::get_white();

    // The flag is read from the record being blended in, not from the one that receives the
    // values.
    other->blendScalars = false;
    self->Blend(other, 1, identity, 0.5f);
    EXPECT_FLOAT_EQ(self->cloudFactor, 1.0f) << "no scalar moves without the other's flag";
    EXPECT_EQ(self->skyTop, Color()) << "mode 1 keeps the colours";

    other->blendScalars = true;
    self->Blend(other, 1, identity, 0.5f);
    EXPECT_FLOAT_EQ(self->cloudFactor, 2.0f) << "mode 1 still blends the scalars";
    // Fog moves by the factor to the twelfth power: 0.5 to the twelfth is about 0.000244, and that
    // share of the difference of 0.01 gives 0.01000244. The narrow tolerance also shows that the
    // first Blend left the fog alone, since a second such step would be visible.
    EXPECT_NEAR(self->fogDensity, 0.0100024f, 1e-7f);

    // Mode 0 at full weight would normally take over everything, which makes an unchanged value
    // good evidence that the missing curve stopped the blend.
    self->Blend(other, 0, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(self->cloudFactor, 2.0f) << "a missing blend curve blends nothing";
}

TEST_F(LightingPlayerTest, ASchemeWithoutItsSunBottomGradientUsesTheTopOne)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    LightingScheme* scheme = m_Lighting->baseScheme;
    // The scene's schemes have no sun gradients. Only the top one is made here, so the bottom
    // colour has nothing of its own to come from.
    scheme->sunTopGradient = orrery::New<FenraEngine::Gradient>();
    scheme->sunTopGradient->Construct();
    // The returned record belongs to the scheme, so another Evaluate on the same scheme writes
    // into the same object. Copy what has to outlast the next call.
    LightingValues* values = scheme->Evaluate(0.5f);
    EXPECT_EQ(values, scheme->result) << "the scheme fills its own record";
    ExpectLightingColor(values->sunBottom, values->sunTop, "sun bottom");
    ExpectLightingColor(values->skyTop, kLightingBaseSky, "sky top");
    EXPECT_FLOAT_EQ(values->nightStart, 80.0f);
}

TEST_F(LightingPlayerTest, TheClockAndTheCalendarWrapOncePerCall)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    m_Lighting->timeOfDay = 99.9f;
    m_Lighting->phase1 = 0.0f;
    // 99.9 + 0.3 is 100.2, which wraps to 0.2. The phase takes the 0.3 units that were added,
    // divided by its period of 500, and is not disturbed by the wrap.
    m_Lighting->AddTime(0.3f);
    EXPECT_NEAR(m_Lighting->timeOfDay, 0.2f, 1e-4f);
    EXPECT_NEAR(m_Lighting->phase1, 0.3f / 500.0f, 1e-7f);

    m_Lighting->timeOfDay = 0.0f;
    m_Lighting->AddTime(250.0f);
    EXPECT_FLOAT_EQ(m_Lighting->timeOfDay, 150.0f) << "one wrap per call";
    // SetTime also wraps once, and in both directions: 250 loses 100 and -10 gains 100.
    const struct
    {
        float set, shown;
    } times[] = {{250.0f, 150.0f}, {-10.0f, 90.0f}, {40.0f, 40.0f}};
    for (const auto& row : times)
    {
        m_Lighting->SetTime(row.set);
        EXPECT_FLOAT_EQ(m_Lighting->timeOfDay, row.shown) << row.set;
    }

    // A day has 100 units, so the hour is time × 0.24: 54.2 gives 13.008 hours, shown as 01:00 PM.
    // Midnight is shown as 00, not 12. The period is the quarter of the day, and each boundary
    // belongs to the quarter it opens.
    const struct
    {
        float time;
        const char* text;
        int32_t period;
    } clocks[] = {{0.0f, "00:00 AM", 0}, {25.0f, "06:00 AM", 1}, {50.0f, "12:00 PM", 2},
                  {54.2f, "01:00 PM", 2}, {75.0f, "06:00 PM", 3}, {99.99f, "11:59 PM", 3}};
    for (const auto& row : clocks)
    {
        m_Lighting->timeOfDay = row.time;
        EXPECT_EQ(m_Lighting->GetClockText()->ToUtf8(), row.text) << row.time;
        m_Lighting->UpdateTimePeriod();
        EXPECT_EQ(LightingManager::GetStatics().timePeriod, row.period) << row.time;
    }

    // The day index is the whole part of phase × 120: 0.999 × 120 is 119.88, so day 119, the last
    // before the phase starts over.
    m_Lighting->phase3 = 0.999f;
    m_Lighting->UpdateDayCount();
    EXPECT_EQ(m_Lighting->dayIndex, 119);
    EXPECT_EQ(Game::RunStats::GetData()->dayCount, 119) << "stored in the progress data";
}

TEST_F(LightingPlayerTest, TheSavedDaySetsTheCalendarOncePerProcess)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    // The flag is static and outlives a single manager. It has to be cleared here, or LoadState
    // would take the day as already loaded and ignore the 7.
    LightingManager::GetStatics().dayLoaded = false;
    Game::RunStats::GetData()->dayCount = 7;
    m_Lighting->LoadState(false);
    EXPECT_FLOAT_EQ(m_Lighting->timeOfDay, 25.0f);
    // The first phase spans five days, so day 7 is 1.4 turns, of which 0.4 remains. All three
    // phases are set back by 0.38 of a day: 0.38 / 5 = 0.076 here, 0.38 / 60 and 0.38 / 120 below.
    EXPECT_NEAR(m_Lighting->phase1, 0.4f - 0.076f, 1e-6f);
    EXPECT_NEAR(m_Lighting->phase2, 7.0f / 60.0f - 0.38f / 60.0f, 1e-6f);
    EXPECT_NEAR(m_Lighting->phase3, 7.0f / 120.0f - 0.38f / 120.0f, 1e-6f);
    m_Lighting->UpdateDayCount();
    // The third phase stands for 7 - 0.38 = 6.62 days, and the whole part is 6.
    EXPECT_EQ(m_Lighting->dayIndex, 6) << "the phases lag until the clock reaches the start time";
    // 38.1 units are 0.381 of a day, just more than the lag: 6.62 + 0.381 is 7.001, so the index
    // moves on to 7.
    m_Lighting->AddTime(38.1f);
    m_Lighting->UpdateDayCount();
    EXPECT_EQ(m_Lighting->dayIndex, 7);

    Game::RunStats::GetData()->dayCount = 30;
    m_Lighting->LoadState(false);
    EXPECT_EQ(m_Lighting->dayIndex, 7) << "a second load changes nothing";
}

TEST_F(LightingPlayerTest, TweeningTheTimeTakesTheShorterWayRoundTheClock)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    m_Lighting->SetTime(10.0f);
    // Going up from 10 to 90 covers 80 units, going down through 0 only 20, so the tween has to
    // take the second way.
    m_Lighting->TweenTimeTo(90.0f, 0.5f);
    bool crossedMidday = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        m_Game.RunFrames(1);
        // The time is sampled after every frame, as the end value alone would not tell the
        // direction. Half a unit is left free at both ends so that the start and the target do not
        // count as a crossing.
        crossedMidday |= m_Lighting->timeOfDay > 10.5f && m_Lighting->timeOfDay < 89.5f;
    }
    EXPECT_FALSE(crossedMidday) << "10 to 90 runs down through midnight";
    EXPECT_NEAR(m_Lighting->timeOfDay, 90.0f, 1e-3f);

    // 90 to 40 is half the clock in either direction, so only the arrival is checked and not the
    // way taken.
    m_Lighting->TweenTimeTo(40.0f, 0.5f);
    m_Game.RunFrames(40);
    EXPECT_NEAR(m_Lighting->timeOfDay, 40.0f, 1e-3f);
}

TEST_F(LightingPlayerTest, ARefreshPaintsTheSkyTheCameraAndTheSceneFromTheBlendedValues)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    m_Lighting->Refresh(true);
    ExpectLightingColor(Mesh("Tinted")->color, kLightingBaseTint, "tinted mesh");
    ExpectLightingColor(Mesh("Sky")->overrides->get_Item(0)->color, kLightingBaseSky, "sky top band");
    ExpectLightingColor(Mesh("Sky")->overrides->get_Item(2)->color, Color::get_white(), "sky bottom band");
    const auto* glow = Mesh("Glow")->colors;
    // Both vertices get the scheme's colour, but the first has alpha 0 and the second the scheme's
    // 0.6, which makes the glow fade across the mesh.
    ExpectLightingColor((*glow)[0], Color(0.9f, 0.8f, 0.7f, 0.0f), "glow, first vertex");
    ExpectLightingColor((*glow)[1], Color(0.9f, 0.8f, 0.7f, 0.6f), "glow, second vertex carries the alpha");
    EXPECT_EQ(Mesh("Halo")->overrides->get_Item(0)->color.a, 0.0f);
    EXPECT_EQ(Mesh("Halo")->overrides->get_Item(1)->color.a, 1.0f);
    const float height = m_Lighting->cameraTransform->get_position().y;
    // The factor depends on how far the camera is below the reference at 440. With the camera at
    // height 0 it is (1 - 440/900) × 0.3 + 0.6, about 0.753.
    EXPECT_NEAR(Game::SilhouetteSettings::get_Instance()->lengthFactor, (1.0f - (440.0f - height) / 900.0f) * 0.3f + 0.6f, 1e-5f);
    // A turn of -360 degrees ends where it began, so the angle between the rotations is compared
    // and not the Euler angles, which could read 0 or 360.
    EXPECT_LT(DegreesBetweenRotations(m_Lighting->sunPivot->get_rotation(), FenraEngine::Quaternion::AngleAxis(-360.0f, Vector3(0, 0, 1))),
              1e-2f)
        << "noon turns the sun pivot by -360 degrees";
    EXPECT_FLOAT_EQ(m_Lighting->sunPivot->get_localPosition().y, 0.0f) << "the height curve is missing: 0";

    // Unchanged values write no fog value again; a new ambient colour (the desert's, as overlay) rewrites them.
    using Game::lighting_texts::kFogShaderColorGlobal;
    // Magenta is a marker that no scheme contains. If it is still there after a refresh, the fog
    // globals were not written.
    FenraEngine::Shader::SetGlobalColor(orrery::String::New(kFogShaderColorGlobal), Color::get_magenta());
    m_Lighting->Refresh(true);
    ExpectLightingColor(FenraEngine::Shader::GetGlobalColor(orrery::String::New(kFogShaderColorGlobal)), Color::get_magenta(), "skipped");
    // The desert has the same shader fog as the base, but another ambient colour. The rewrite is
    // therefore set off by the ambient change, although the value written back equals the one from
    // before the marker.
    m_Lighting->overlayScheme = Area(0)->lightingScheme;
    m_Lighting->overlayWeight = 1.0f;
    m_Lighting->Refresh(true);
    ExpectLightingColor(FenraEngine::Shader::GetGlobalColor(orrery::String::New(kFogShaderColorGlobal)), Color(0.1f, 0.1f, 0.1f, 1),
                "rewritten");
}

TEST_F(LightingPlayerTest, NightComesAfterItsStartAndLastsUpToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    // Night wraps past midnight, so it is a time above 80 or one up to and including 20. The start
    // itself is still day, the end still night.
    const struct
    {
        float time;
        bool night;
    } rows[] = {{80.0f, false}, {80.01f, true}, {20.0f, true}, {20.01f, false}};
    for (const auto& row : rows)
        EXPECT_EQ(m_Lighting->IsNightAt(row.time), row.night) << row.time;

    // The objects are taken from the manager's array, because they are switched off at noon and
    // the test needs them in that state.
    FenraEngine::GameObject* stars = m_Lighting->nightObjects->get_Item(0);
    FenraEngine::GameObject* lantern = m_Lighting->nightObjects->get_Item(1);
    EXPECT_FALSE(lantern->get_activeSelf()) << "noon: the night objects are off";
    // The array keeps its entry for the destroyed object. The next change to night has to step
    // over it and still switch on the stars.
    FenraEngine::Object::DestroyImmediate(lantern);
    // SetTime applies the change at once; no frame runs before the checks.
    m_Lighting->SetTime(90.0f);
    EXPECT_TRUE(m_Lighting->isNight);
    EXPECT_TRUE(stars->get_activeSelf()) << "a destroyed night object is skipped";
    ExpectLightingColor(Mesh("NightLamp")->color, Color(1, 1, 0, 1), "night light colour");
    m_Lighting->SetTime(50.0f);
    EXPECT_FALSE(m_Lighting->isNight);
    EXPECT_FALSE(stars->get_activeSelf());
}

TEST_F(LightingPlayerTest, AMissingSceneReferenceLogsOneErrorPerRefreshAndChangesNoColour)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    m_Lighting->Refresh(true);
    FenraEngine::Transform* horizon = m_Lighting->horizon;
    // The reference is set aside first, as the second half of the test needs the scene complete
    // again.
    m_Lighting->horizon = nullptr;
    // Green appears in no scheme, so a refresh that painted anything before giving up would be
    // seen on this mesh.
    Mesh("Tinted")->color = Color::get_green();
    LogCapture log(Game::lighting_texts::kMissingReference);
    m_Lighting->Refresh(true);
    m_Lighting->Refresh(false);
    // One entry comes from the full refresh and one from the partial one: both look for missing
    // references.
    EXPECT_EQ(log.GetEntries().size(), 2u);
    ExpectLightingColor(Mesh("Tinted")->color, Color::get_green(), "untouched");

    // The base scheme is no scene reference: without it the passes run on the last values.
    m_Lighting->horizon = horizon;
    m_Lighting->baseScheme = nullptr;
    m_Lighting->Refresh(true);
    // The count is still 2 because the same log goes on listening; the refresh without a base
    // scheme added nothing.
    EXPECT_EQ(log.GetEntries().size(), 2u);
}

TEST_F(LightingPlayerTest, TheClockRunsInTheFrameAndTheSkyUpdateIsThrottled)
{
    // The fields leave out timeSpeed, so the clock runs at its default of 200 game seconds per
    // second.
    ASSERT_NO_FATAL_FAILURE(Play(R"("timeOfDay": 30)"));
    const float start = m_Lighting->timeOfDay;
    m_Game.RunFrames(60);
    // 864 game seconds make one unit, since 86400 make a day of 100. At 60 frames a second the 60
    // frames are one second, about 0.23 units.
    const float expected = 200.0f * LightingManager::kTimeUnitsPerGameSecond * 60.0f * FenraEngine::Time::get_deltaTime();
    EXPECT_NEAR(m_Lighting->timeOfDay - start, expected, 1e-3f) << "200 / 864 units per second";
    EXPECT_LE(m_Lighting->secondsSinceSkyRefresh, 0.4f + FenraEngine::Time::get_deltaTime());
    Game::VertexGradient* tinted = Mesh("Tinted");
    tinted->color = Color::get_green();
    m_Game.RunFrames(1);
    // The full sky update may fall in exactly this frame. The counter is then back at 0, the mesh
    // has been repainted, and the check does not apply.
    if (m_Lighting->secondsSinceSkyRefresh > 0.0f)
        ExpectLightingColor(tinted->color, Color::get_green(), "throttled frames leave the sky");
    // Thirty frames are longer than the 0.4 s between full updates at 60 frames a second, so at
    // least one has replaced the green.
    m_Game.RunFrames(30);
    ExpectLightingColor(tinted->color, kLightingBaseTint, "the full sky update came back within 0.4 s");
}

TEST_F(LightingPlayerTest, TheMoonCirclesWithThePhasesAndFacesTheSun)
{
    ASSERT_NO_FATAL_FAILURE(Play(R"("timeSpeed": 0, "timeOfDay": 50, "celestialEnabled": 1, "moonScaleCurve": )" + LinearLightingCurve(2, 4)));
    m_Lighting->phase1 = 0.25f;
    m_Lighting->Refresh(true);
    // A quarter of the phase is a quarter turn, taken clockwise: -90, which the Euler angle
    // reports as 270.
    EXPECT_NEAR(m_Lighting->moonPivot->get_localEulerAngles().z, 270.0f, 1e-3f) << "-90 degrees about z";
    EXPECT_FLOAT_EQ(m_Lighting->moon->get_localScale().x, 2.0f) << "moon on the sun: the scale curve at 0";
    EXPECT_LT(DegreesBetweenRotations(m_Lighting->moon->get_rotation(), FenraEngine::Quaternion::Euler(90, 0, 90)), 0.1f);
    EXPECT_EQ(m_Lighting->eclipseAmount, 0.0f) << "no eclipse curve";

    m_Lighting->celestialEnabled = false;
    // Half a phase would turn the pivot to 180, so the 270 that remains shows that the whole
    // celestial step was skipped.
    m_Lighting->phase1 = 0.5f;
    m_Lighting->Refresh(true);
    EXPECT_NEAR(m_Lighting->moonPivot->get_localEulerAngles().z, 270.0f, 1e-3f) << "untouched while switched off";
}

TEST_F(LightingPlayerTest, MovingFromOneBiomeToTheNextBlendsTheBackgroundAndTintInCapturedFrames)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    TemporaryFolder frames;
    // The steps go from the base to the desert, halfway between the biomes and then to the snow.
    // The third has both areas active, where the order of the blends decides the result.
    const struct
    {
        float desert, snow;
    } steps[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}};
    int capture = 0;
    for (const auto& step : steps)
    {
        Area(0)->SetWeight(step.desert);
        Area(1)->SetWeight(step.snow);
        // Base, then each biome by its weight times its lighting strength (the snow's is 0.5).
        const Color sky = Color::Lerp(Color::Lerp(kLightingBaseSky, kDesertSky, step.desert), kSnowSky, step.snow * 0.5f);
        // The lerps are nested in the order of the areas, the snow on top of what the desert left.
        // With both at 0.5 the sky's red goes from 0.1 to 0.5 and then a quarter of the way to
        // 0.8, giving 0.575, or about 147 of 255.
        const Color tint = Color::Lerp(Color::Lerp(kLightingBaseTint, kDesertTint, step.desert), kSnowTint, step.snow * 0.5f);
        m_Lighting->Refresh(true);
        const std::string where = "desert " + std::to_string(step.desert) + ", snow " + std::to_string(step.snow);
        ExpectLightingColor(Mesh("Tinted")->color, tint, where + ": tint");
        camera_test::CapturedFrame frame;
        // Every capture gets a folder of its own, because CaptureOneFrame reads the first frame
        // file of the folder it is given and would otherwise depend on what an earlier step left
        // there.
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames / std::to_string(++capture), frame)) << where;
        // The middle of the picture shows the camera's background colour, which the refresh sets
        // to the sky's top colour. Two steps of 255 are allowed for rounding to 8 bits.
        const uint8_t* pixel = frame.At(frame.width / 2, frame.height / 2);
        EXPECT_NEAR(pixel[0], sky.r * 255.0f, 2.0f) << where;
        EXPECT_NEAR(pixel[1], sky.g * 255.0f, 2.0f) << where;
        EXPECT_NEAR(pixel[2], sky.b * 255.0f, 2.0f) << where;
    }
}
}

namespace
{
// A directional scene light under schemes that colour it: crossing from the
// base lighting into the desert and on into the snow moves the light's
// colour and the fog's from one scheme's values to the next's by the areas'
// weights (the snow's strength is 0.5), and the scene's light and render
// settings carry them.
TEST_F(LightingPlayerTest, MovingFromOneBiomeToTheNextMovesTheSceneLightAndTheFogToTheNextSchemesColours)
{
    // This has to come before Play, which writes the light gradients into the scene only if the
    // flag is set.
    m_SchemesColourTheLight = true;
    // The callback adds the light and hands its reference to the manager as one more field, with
    // the leading comma that Play expects.
    ASSERT_NO_FATAL_FAILURE(Play(R"("timeSpeed": 0, "timeOfDay": 50)", [](SceneDocument& scene) {
        const auto sun = scene.AddGameObject(
            "SunLight", {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 1, "m_Intensity": 1}})"});
        return R"(, "sceneLight": )" + SceneDocument::Reference(sun.components[0]);
    }));
    ASSERT_TRUE(Live(m_Lighting->sceneLight));
    const struct
    {
        float desert, snow;
    } steps[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}};
    // Read after Play, so the first comparison starts from the light of the base scheme.
    Color previous = m_Lighting->sceneLight->get_color();
    for (const auto& step : steps)
    {
        Area(0)->SetWeight(step.desert);
        Area(1)->SetWeight(step.snow);
        m_Lighting->Refresh(true);
        const std::string where = "desert " + std::to_string(step.desert) + ", snow " + std::to_string(step.snow);
        // At half desert the light's green is halfway from 0.95 to 0.6, so 0.775. The same value
        // is expected in the scene's light and in the manager's blended record, which shows that
        // nothing changes it between the two.
        const Color light = Color::Lerp(Color::Lerp(kBaseLight, kDesertLight, step.desert), kSnowLight, step.snow * 0.5f);
        ExpectLightingColor(m_Lighting->sceneLight->get_color(), light, where + ": scene light");
        ExpectLightingColor(m_Lighting->values->lightColor, light, where + ": blended light");
        // The fog of the base scheme is black and each biome's its ambient colour.
        const Color fog = Color::Lerp(Color::Lerp(Color(), kBiomeAmbient, step.desert), kBiomeAmbient, step.snow * 0.5f);
        // The fog shows the order of the blends less clearly, since both biomes share one colour.
        // The snow alone at full weight gives half of it: 0.1, 0.15, 0.2.
        ExpectLightingColor(FenraEngine::RenderSettings::get_fogColor(), fog, where + ": fog");
        // The first step repeats the state Play left behind, so the light cannot have moved there.
        if (step.desert + step.snow > 0.0f)
        {
            EXPECT_NE(m_Lighting->sceneLight->get_color(), previous) << where << ": the light moved";
        }
        previous = m_Lighting->sceneLight->get_color();
    }
}

TEST_F(LightingPlayerTest, TheSavedStateCarriesTheClockCalendarAndWeatherAndAResetSetsFixedValues)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_NE(LightingManager::GetStatics().savedState, nullptr) << "made at start";
    m_Lighting->timeOfDay = 33.0f;
    m_Lighting->phase2 = 0.5f;
    m_Lighting->weatherTimer = 12.0f;
    m_Lighting->currentWeather = 2;
    m_Lighting->SaveState();
    // Every saved field is overwritten with another value first. A RestoreState that did nothing
    // would otherwise pass.
    m_Lighting->timeOfDay = 70.0f;
    m_Lighting->phase2 = 0.0f;
    m_Lighting->weatherTimer = 0.0f;
    m_Lighting->currentWeather = 0;
    m_Lighting->RestoreState();
    EXPECT_FLOAT_EQ(m_Lighting->timeOfDay, 33.0f);
    EXPECT_FLOAT_EQ(m_Lighting->phase2, 0.5f);
    EXPECT_FLOAT_EQ(m_Lighting->weatherTimer, 12.0f);
    EXPECT_EQ(m_Lighting->currentWeather, 2);

    // The reset ignores the saved state: the time goes to 25, not to the 33 just restored.
    m_Lighting->ResetState();
    EXPECT_FLOAT_EQ(m_Lighting->timeOfDay, 25.0f);
    EXPECT_FLOAT_EQ(m_Lighting->timeSpeed, 200.0f);
    EXPECT_FLOAT_EQ(m_Lighting->phase1, 0.15f);
    EXPECT_EQ(m_Lighting->previousWeather, 1);
    EXPECT_EQ(m_Lighting->extraSchemes->GetLength(), 0);
}

TEST_F(LightingPlayerTest, ASunriseCountsOncePerPassageFromNightWhilePlayingInTheRunAndTheLifetime)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    // This is a reference into static data, which outlives the test. The last line of the test
    // puts the state back to 0 for the tests that follow.
    auto& state = Game::GameController::GetStatics().state;
    Game::RunRecord* run = Game::RunStats::get_Instance()->run;
    Game::PlayerData* data = Game::RunStats::GetData();
    // The lifetime count may already hold something, so the rows are checked against its value at
    // the start. The run's own count is expected to begin at 0.
    const int32_t lifetimeBefore = data->*Game::PlayerData::kSunrises;
    // The rows are one sequence, each building on the flag left by the one before. A time below 25
    // clears the flag during play, and the first frame at 25 or later counts once and sets it; the
    // row at 26 shows that it does not count twice.
    const struct
    {
        int32_t state;
        float time;
        bool counted;
        int32_t sunrises;
    } steps[] = {
        {Game::GameController::kPlaying, 30.0f, true, 0},  // starts counted: the first morning needs a night first
        {Game::GameController::kPlaying, 24.0f, false, 0},
        {Game::GameController::kPlaying, 25.0f, true, 1},
        {Game::GameController::kPlaying, 26.0f, true, 1},
        {2, 24.0f, true, 1},  // outside play nothing is counted or reset
        {2, 25.0f, true, 1},
    };
    for (const auto& step : steps)
    {
        state = step.state;
        // The clock is stopped by a speed of 0, so the frame sees exactly this time.
        m_Lighting->timeOfDay = step.time;
        m_Game.RunFrames(1);
        EXPECT_EQ(m_Lighting->sunriseCounted, step.counted) << step.state << " at " << step.time;
        EXPECT_EQ(run->*Game::RunRecord::kSunrises, step.sunrises) << step.state << " at " << step.time;
        EXPECT_EQ(data->*Game::PlayerData::kSunrises, lifetimeBefore + step.sunrises) << step.state << " at " << step.time;
    }
    state = 0;
}

TEST_F(LightingPlayerTest, AnEclipseBlendsItsSchemeBrightensTheHaloAndShowsTheCorona)
{
    // All the curves are flat at 1, so the eclipse has full strength whatever the time and
    // distance. The corona's distance range runs from 10 down to 0, and with the moon on the sun
    // the distance is 0, which picks the largest scale, 3.
    ASSERT_NO_FATAL_FAILURE(Play(R"("timeSpeed": 0, "timeOfDay": 50, "celestialEnabled": 1, "eclipseCurve": )" + FlatLightingCurve(1) +
         R"(, "eclipseTimeCurve": )" + FlatLightingCurve(1) + R"(, "coronaCurve": )" + FlatLightingCurve(1) +
         R"(, "coronaDistanceRange": {"min": 10, "max": 0}, "coronaScale": {"min": )" + LightingVec(1, 1, 1) +
         R"(, "max": )" + LightingVec(3, 3, 3) + "}"));
    auto* corona = FenraEngine::GameObject::Find(orrery::String::New("Corona"));
    // The snow's scheme serves as the eclipse scheme because its tint differs clearly from the
    // base. It is assigned directly, so the snow area's strength of 0.5 plays no part.
    m_Lighting->eclipseScheme = Area(1)->lightingScheme;
    m_Lighting->corona = corona->GetComponent<FenraEngine::Renderer>();
    // Switched off by hand, so that the refresh has to be what turns it on.
    corona->SetActive(false);
    m_Lighting->Refresh(true);
    EXPECT_FLOAT_EQ(m_Lighting->eclipseAmount, 1.0f) << "the moon on the sun";
    ExpectLightingColor(Mesh("Tinted")->color, kSnowTint, "the eclipse scheme at full weight");
    // The halo colour is the same in all schemes, so only the brightening can change it: 0.4 ×
    // 1.75 = 0.7. Alpha is scaled as well and goes above 1.
    ExpectLightingColor(Mesh("Halo")->overrides->get_Item(1)->color, Color(0.7f, 0.35f, 0.175f, 1.75f), "halo 75 % brighter");
    EXPECT_TRUE(corona->get_activeSelf());
    EXPECT_FLOAT_EQ(corona->get_transform()->get_localScale().x, 3.0f);

    m_Lighting->celestialEnabled = false;
    // With the celestial step off the amount is not worked out again, so the test clears it before
    // it expects the base tint.
    m_Lighting->eclipseAmount = 0.0f;
    m_Lighting->Refresh(true);
    ExpectLightingColor(Mesh("Tinted")->color, kLightingBaseTint, "no eclipse while switched off");
}
}

// Weather: three types (a clear one outside the rotation, rain and a storm in it), an event object, a particle field
// and a fader on the rain, and the debug settings' logging flag.
class WeatherPlayerTest : public LightingPlayerTest
{
protected:
    // Builds on Play and adds the weather through its callback. The types come in the order clear,
    // rain, storm, and the indices 0, 1 and 2 are used for them in all the tests below.
    void PlayWeather(const std::string& managerFields = R"("timeSpeed": 0, "timeOfDay": 50)")
    {
        ASSERT_NO_FATAL_FAILURE(Play(managerFields, [](SceneDocument& scene) {
            const auto field = scene.AddGameObject("Rainfall", {SceneDocument::Script("PooledParticles")});
            const auto fader = scene.AddGameObject("RainSound", {SceneDocument::Script("AudioSourceFader")});
            const auto flash = scene.AddGameObject("Flash", {}, "", false);
            scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
            const int64_t flashMaterial = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Flash"}})");
            // The bolt refers to a component of its own object, so the id has to be known
            // beforehand: the object takes the next id, its transform the one after, its first
            // component the third. The line renderer must stay first in the list, and nothing may
            // be added between this line and the bolt.
            const int64_t boltLine = scene.NextID() + 2;
            const auto bolt = scene.AddGameObject(
                "Bolt", {R"({"class": "LineRenderer", "fields": {"m_Enabled": false}})",
                         SceneDocument::Script("LightningBolt", R"("animateWidth": 1, "lineRenderer": )" + SceneDocument::Reference(boltLine))});
            // Smallest and largest interval are both 4, so the cooldown after an event is exactly
            // 4 s and can be checked without regard to chance.
            const std::string events = R"("hasEvents": 1, "eventThreshold": 0.5, "eventDuration": 0.5, "eventInterval": {"min": 4, "max": 4})";
            return R"(, "eventObject": )" + SceneDocument::Reference(flash.gameObject) + R"(, "bolt": )" +
                   SceneDocument::Reference(bolt.components[1]) + R"(, "flashMaterials": [)" +
                   SceneDocument::Reference(flashMaterial) +
                   R"(], "flashColor": {"r": 1, "g": 1, "b": 1, "a": 1}, "weathers": [{"name": "Clear"}, )" +
                   R"({"name": "Rain", "inRotation": 1, "wind": 0.5, )" + events + R"(, "particles": )" +
                   SceneDocument::Reference(field.components[0]) + R"(, "sound": )" + SceneDocument::Reference(fader.components[0]) +
                   R"(}, {"name": "Storm", "inRotation": 1, )" + events + "}]";
        }));
        // The long cooldown and timer keep events and weather changes from starting by themselves.
        // A test that wants one sets the value to 0.
        m_Lighting->eventCooldown = 100.0f;
        m_Lighting->weatherTimer = 1000.0f;
    }
    Game::WeatherType* Weather(int i) { return (*m_Lighting->weathers)[i]; }
    FenraEngine::GameObject* Flash() { return m_Lighting->eventObject; }
    // Writes the weights directly, without any fade. Where they should hold over several frames,
    // the tests also clear weatherEnabled, so that the cycle does not move them towards its own
    // targets.
    void SetWeights(float clear, float rain, float storm)
    {
        Weather(0)->weight = clear;
        Weather(1)->weight = rain;
        Weather(2)->weight = storm;
    }
};

TEST_F(WeatherPlayerTest, TheCycleAlternatesClearSpellsAndEpisodesOfTheTypesInRotationInArrayOrder)
{
    ASSERT_NO_FATAL_FAILURE(PlayWeather());
    m_Lighting->weatherActive = false;
    m_Lighting->weatherCursor = 0;
    // An episode that ends stays in pendingWeatherCount until it is counted. No frame runs here to
    // do that, so the index lasts through the next episode until that one ends in turn.
    const struct
    {
        bool active;
        int32_t current;
        int32_t pending;
    } steps[] = {{true, 1, -1}, {false, -1, 1}, {true, 2, 1}, {false, -1, 2}, {true, 1, 2}};  // the rotation wraps past type 0
    for (const auto& step : steps)
    {
        // The argument true sets the weights at once; otherwise they would start a fade and the
        // checks in this loop would need frames.
        m_Lighting->AdvanceWeather(true);
        EXPECT_EQ(m_Lighting->weatherActive, step.active);
        EXPECT_EQ(m_Lighting->currentWeather, step.current);
        EXPECT_EQ(m_Lighting->pendingWeatherCount, step.pending);
        // Duration and target weight are drawn at random, so only their ranges can be checked.
        EXPECT_GE(m_Lighting->weatherTimer, 60.0f) << "episodes and clear spells both last 60 to 100 s";
        EXPECT_LE(m_Lighting->weatherTimer, 100.0f);
        if (step.active)
        {
            EXPECT_GE(m_Lighting->weatherTarget, 0.6f);
            EXPECT_LE(m_Lighting->weatherTarget, 1.0f);
        }
        else
            EXPECT_EQ(m_Lighting->weatherTarget, 0.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(Weather(i)->weight, i == step.current ? m_Lighting->weatherTarget : 0.0f) << "immediate";
    }

    // Without a type in rotation the clear spell goes on.
    Weather(1)->inRotation = Weather(2)->inRotation = false;
    // Called twice because the rotation alternates: at least one of the calls comes at the point
    // where an episode would be due.
    m_Lighting->AdvanceWeather(false);
    m_Lighting->AdvanceWeather(false);
    EXPECT_FALSE(m_Lighting->weatherActive);
    EXPECT_EQ(m_Lighting->currentWeather, -1);
}

TEST_F(WeatherPlayerTest, WeightsFadeAtTheFadeRateInTheFrameAndAnEndedEpisodeCountsOnceFadedToHalf)
{
    ASSERT_NO_FATAL_FAILURE(PlayWeather());
    m_Lighting->weatherActive = true;
    m_Lighting->currentWeather = 1;
    m_Lighting->weatherTarget = 0.8f;
    SetWeights(0.0f, 0.0f, 0.1f);
    m_Game.RunFrames(10);
    // A full change from 0 to 1 takes 20 s, so each frame moves a weight by dt / 20. Ten frames at
    // 1/60 s make about 0.0083.
    const float step = FenraEngine::Time::get_deltaTime() / 20.0f;
    EXPECT_NEAR(Weather(1)->weight, 10 * step, 1e-4f) << "0 to 0.8 over 16 s";
    EXPECT_NEAR(Weather(2)->weight, 0.1f - 10 * step, 1e-4f) << "the others fade out";
    // Half a step is left to the target, so a full step would go past 0.8. The weight has to stop
    // there and not swing around it.
    Weather(1)->weight = 0.8f - step / 2.0f;
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(Weather(1)->weight, 0.8f) << "stops at the target";

    // The game's start-up values: 30 s of fade, so the step is two thirds.
    m_Lighting->weatherFadeTime = 30.0f;
    Weather(1)->weight = 0.0f;
    m_Game.RunFrames(3);
    EXPECT_NEAR(Weather(1)->weight, 3 * FenraEngine::Time::get_deltaTime() / 30.0f, 1e-4f);

    // An episode whose weight stayed below half counts in the frame it ends.
    Game::RunRecord* run = Game::RunStats::get_Instance()->run;
    ASSERT_NE(run, nullptr);
    ASSERT_GT(run->weatherCounts->GetLength(), 2);
    // Both counts are compared with their values from before, as only the increase belongs to this
    // episode.
    const int32_t before = (*run->weatherCounts)[1];
    const int32_t lifetimeBefore = Game::RunStats::GetData()->*Game::PlayerData::kWeatherEpisodes;
    // An expired timer ends the episode in the next frame. Its weight is still close to 0, so it
    // counts in that same frame and need not fade first.
    m_Lighting->weatherTimer = 0.0f;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Lighting->currentWeather, -1);
    EXPECT_EQ((*run->weatherCounts)[1], before + 1);
    EXPECT_EQ(Game::RunStats::GetData()->*Game::PlayerData::kWeatherEpisodes, lifetimeBefore + 1);
    // Clearing the index to -1 is what keeps the frames after this from counting the episode
    // again.
    EXPECT_EQ(m_Lighting->pendingWeatherCount, -1);
    m_Game.RunFrames(5);
    EXPECT_EQ((*run->weatherCounts)[1], before + 1) << "once";
    EXPECT_EQ(Game::RunStats::GetData()->*Game::PlayerData::kWeatherEpisodes, lifetimeBefore + 1) << "once";
}

TEST_F(WeatherPlayerTest, EventsFireByWeightOneTypeAFrameAndByBigCombosEvenDuringTheCooldown)
{
    ASSERT_NO_FATAL_FAILURE(PlayWeather());
    // Only the cycle is switched off. Events depend on the weights and go on firing.
    m_Lighting->weatherEnabled = false;
    SetWeights(0.0f, 0.7f, 0.9f);
    m_Lighting->eventCooldown = 0.0f;
    // Two frames are needed: the first lets the rain fire, the second would give the storm its
    // turn if the new cooldown did not hold it back.
    m_Game.RunFrames(2);
    EXPECT_GT(Weather(1)->eventAmount, 0.0f) << "the first in array order fires";
    EXPECT_EQ(Weather(2)->eventAmount, 0.0f) << "the cooldown blocks the second";
    EXPECT_TRUE(Flash()->get_activeSelf());
    EXPECT_NEAR(m_Lighting->eventCooldown, 4.0f - 2 * FenraEngine::Time::get_deltaTime(), 1e-4f) << "fired in the first frame";
    m_Game.RunFrames(40);
    EXPECT_EQ(Weather(1)->eventAmount, 0.0f) << "ended after its duration";
    EXPECT_FALSE(Flash()->get_activeSelf());

    // The smaller total comes first, so both event amounts are still 0 when it has to show that
    // nothing fires.
    const struct
    {
        int32_t total;
        bool fires;
    } combos[] = {{4999, false}, {5000, true}};
    for (const auto& combo : combos)
    {
        // A running cooldown of 3 s would block an ordinary event. If the combo fires, the
        // cooldown is set anew to 4; if not, it just runs on from 3.
        m_Lighting->eventCooldown = 3.0f;
        m_Lighting->OnComboCommitted(true, 2, combo.total);
        m_Game.RunFrames(2);
        EXPECT_EQ(Weather(1)->eventAmount > 0.0f, combo.fires) << combo.total;
        EXPECT_EQ(Weather(2)->eventAmount > 0.0f, combo.fires) << combo.total << ": every eligible type at once";
        // The two frames since the call are added back, which leaves the value the cooldown had
        // when the combo was committed.
        EXPECT_NEAR(m_Lighting->eventCooldown + 2 * FenraEngine::Time::get_deltaTime(), combo.fires ? 4.0f : 3.0f, 1e-4f);
    }

    // Below the threshold nothing fires.
    m_Game.RunFrames(40);
    SetWeights(0.0f, 0.4f, 0.0f);
    m_Lighting->eventCooldown = 0.0f;
    m_Game.RunFrames(2);
    EXPECT_EQ(Weather(1)->eventAmount, 0.0f);
    EXPECT_FALSE(Flash()->get_activeSelf());
}

TEST_F(WeatherPlayerTest, TheEventSoundFollowsTheHeavierOfTheFirstTwoTypesAndATieGoesToTheSecond)
{
    ASSERT_NO_FATAL_FAILURE(PlayWeather());
    m_Lighting->weatherEnabled = false;
    // The storm is named in two of the rows although each call passes index 1, so the name depends
    // on the weights and not on the argument.
    const struct
    {
        float rain, storm;
        const char* name;
    } rows[] = {{0.8f, 0.6f, "Rain"}, {0.6f, 0.8f, "Storm"}, {0.7f, 0.7f, "Storm"}};
    for (const auto& row : rows)
    {
        SetWeights(0.0f, row.rain, row.storm);
        LogCapture log;
        m_Lighting->TriggerWeatherEvent(1);
        EXPECT_TRUE(log.HasMessage(std::string(Game::lighting_texts::kWeatherSwitchLog) + row.name)) << row.name;
        EXPECT_TRUE(log.HasMessage(Game::lighting_texts::kWeatherSwitchSetLog));
        // Waits out the event's 0.5 s, so that the next row starts without one running.
        m_Game.RunFrames(40);
    }

    // The flash colours the flash materials by the largest event amount and brightens the bolt (here its
    // width, which runs to the bolt's full start width from a flash of 0.5 on); without a flash the bolt keeps its last.
    FenraEngine::LineRenderer* boltLine = m_Lighting->bolt->lineRenderer;
    FenraEngine::Material* flashMaterial = (*m_Lighting->flashMaterials)[0];
    ASSERT_NE(flashMaterial, nullptr);
    const orrery::String* property = orrery::String::New(Game::lighting_texts::kFlashColorProperty);
    // The flash comes before the zero on purpose. The second round then shows that the bolt keeps
    // the full width of 20 while the flash colour goes back to nothing.
    const float amounts[] = {0.5f, 0.0f};
    for (float amount : amounts)
    {
        Weather(2)->eventAmount = amount;
        m_Lighting->Refresh(true);
        EXPECT_FLOAT_EQ(m_Lighting->flashAmount, amount);
        ExpectLightingColor(flashMaterial->GetColor(const_cast<orrery::String*>(property)), Color(amount, amount, amount, amount),
                            "flash " + std::to_string(amount));
        EXPECT_FLOAT_EQ(boltLine->get_startWidth(), 20.0f) << amount;
    }

    // Without an event object nothing happens.
    m_Lighting->eventObject = nullptr;
    LogCapture log;
    m_Lighting->TriggerWeatherEvent(1);
    m_Game.RunFrames(2);
    EXPECT_FALSE(log.HasMessage(Game::lighting_texts::kWeatherSwitchSetLog));
    EXPECT_EQ(Weather(1)->eventAmount, 0.0f);
}

TEST_F(WeatherPlayerTest, ASceneWithFewerThanThreeTypesSendsWhatItHasAndUsesTheOnlyNamedOne)
{
    ASSERT_NO_FATAL_FAILURE(PlayWeather());
    Game::WeatherType* rain = Weather(1);
    // Index 0 of the new array stays null and index 2 does not exist, so the code has to cope with
    // an empty entry as well as a short array.
    m_Lighting->weathers = orrery::ArrayOf<Game::WeatherType*>::New(2);
    (*m_Lighting->weathers)[1] = rain;
    rain->weight = 0.6f;
    m_Lighting->UpdateWeatherSoundParameters();
    // The first sound parameter takes the weight at index 1, the rain's, just as in a full scene.
    EXPECT_FLOAT_EQ(m_Lighting->lastSoundParam1, 0.6f);
    LogCapture log;
    m_Lighting->TriggerWeatherEvent(1);
    EXPECT_TRUE(log.HasMessage(std::string(Game::lighting_texts::kWeatherSwitchLog) + "Rain"));
    m_Lighting->weathers = orrery::ArrayOf<Game::WeatherType*>::New(0);
    // With no types at all, advancing, sending the parameters and running frames must all get by
    // without reading an element.
    m_Lighting->AdvanceWeather(true);
    m_Lighting->UpdateWeatherSoundParameters();
    m_Game.RunFrames(2);
    EXPECT_FALSE(m_Lighting->weatherActive) << "nothing to rotate to";
}

TEST_F(WeatherPlayerTest, ParticlesSoundWindAndSoundParametersFollowTheWeights)
{
    ASSERT_NO_FATAL_FAILURE(PlayWeather());
    m_Lighting->weatherEnabled = false;
    m_Lighting->weatherVolume = 0.5f;
    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    auto* particles = Weather(1)->particles;
    auto* fader = Weather(1)->sound;
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(fader, nullptr);
    // The intensity is weight × 1.5 - 0.5, so it is 0 at a third and 1 at full weight. The wind is
    // weight × 0.5 but never less than the base of 0.1: weight 0.1 would give 0.05 and stays at
    // 0.1, while 0.4 gives 0.2.
    const struct
    {
        float weight;
        float intensity;
        float wind;
    } rows[] = {{0.0f, -0.5f, 0.1f}, {1.0f / 3.0f, 0.0f, 1.0f / 6.0f}, {0.1f, -0.35f, 0.1f}, {0.4f, 0.1f, 0.2f}, {1.0f, 1.0f, 0.5f}};
    for (const auto& row : rows)
    {
        SetWeights(0.0f, row.weight, 0.0f);
        m_Lighting->Refresh(true);
        EXPECT_NEAR(particles->intensity, row.intensity, 1e-5f) << row.weight;
        EXPECT_NEAR(LightingManager::GetStatics().windStrength, row.wind, 1e-5f) << row.weight << ": base wind 0.1";
        // The fader cannot take the negative intensities of light weather, so they are cut off at
        // 0. The volume of 0.5 is applied to the intensity only, not to the crossfade.
        EXPECT_NEAR(fader->crossfade, std::clamp(row.intensity, 0.0f, 1.0f), 1e-5f) << row.weight;
        EXPECT_NEAR(fader->intensity, std::clamp(row.intensity * 0.5f, 0.0f, 1.0f), 1e-5f) << row.weight;
        m_Lighting->UpdateWeatherSoundParameters();
        EXPECT_FLOAT_EQ(m_Lighting->lastSoundParam1, row.weight);
    }

    // The wind gust reads the noise along one second of game time and restarts.
    m_Lighting->windNoiseTime = 0.99f;
    m_Lighting->Refresh(true);
    EXPECT_EQ(m_Lighting->windNoiseTime, 0.0f);
    // The expected gust uses the noise time from before the restart: the refresh reads the noise
    // first and then goes back to 0.
    EXPECT_FLOAT_EQ(LightingManager::GetStatics().windGust, FenraEngine::Mathf::PerlinNoise(0.99f, 0.0f));
    // The state is static, so it is put back as soon as the checks that need play are done.
    Game::GameController::GetStatics().state = 0;

    // A weather set by hand fades every type from index 1 in the tween, the first left to the cycle.
    SetWeights(0.3f, 0.6f, 0.0f);
    // Type, target weight and fade time in seconds. Current type and target change at once, the
    // weights only over the following frames; forty of them cover the 0.5 s.
    m_Lighting->SetWeather(2, 0.9f, 0.5f);
    EXPECT_EQ(m_Lighting->currentWeather, 2);
    EXPECT_FLOAT_EQ(m_Lighting->weatherTarget, 0.9f);
    m_Game.RunFrames(40);
    EXPECT_FLOAT_EQ(Weather(0)->weight, 0.3f);
    EXPECT_NEAR(Weather(1)->weight, 0.0f, 1e-5f);
    EXPECT_NEAR(Weather(2)->weight, 0.9f, 1e-5f);

    // A reset zeroes the weights from index 1.
    SetWeights(0.5f, 0.5f, 0.5f);
    // No frame runs after the reset, so the zeroes are written directly and not faded. The clear
    // type keeps its 0.5, as it did its 0.3 above.
    m_Lighting->ResetState();
    EXPECT_EQ(Weather(0)->weight, 0.5f);
    EXPECT_EQ(Weather(1)->weight, 0.0f);
    EXPECT_EQ(Weather(2)->weight, 0.0f);
}
