// Realtime reflection probes in the running player, drawn on llvmpipe: a
// probe captures its six faces from the scene around it and a mirror quad
// inside its box samples the capture, so the camera sees in the mirror what
// lies behind the camera; without the object behind, the mirror shows the
// probe's own background, and a captured sky leaves out the sun's colour.
// The capture puts the shadow distance back, culls by occlusion as the
// probe's flag byte says, and the capture without a probe sees the sky alone.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/GI/ReflectionProbeCapture.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace reflection_probe_player_test
{
namespace
{
constexpr int64_t kBuiltinCubeMesh = 10202;
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr int64_t kReflectiveShader = 10779;
constexpr int64_t kUnlitColorShader = 10759;

std::string At(float x, float y, float z, float scale = 1.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + R"(}, "m_LocalScale": {"x": )" + std::to_string(scale) + R"(, "y": )" +
           std::to_string(scale) + R"(, "z": )" + std::to_string(scale) + "}}";
}

std::vector<std::string> Mesh(int32_t resources, int64_t mesh, int64_t material)
{
    return {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                R"(, "pathID": )" + std::to_string(mesh) + "}}}",
            R"({"class": "MeshRenderer", "fields": {"m_ReflectionProbeUsage": 1, "m_Materials": [)" +
                SceneDocument::Reference(material) + "]}}"};
}

enum class Surroundings
{
    RedCubeBehind,
    Nothing,
    SunInTheSky,
};

// An orthographic camera at z = -10 looking along +z at a mirror quad at z = 5
// and a realtime probe at z = 2 whose background is green; behind the camera a
// red cube that only the probe's -z face sees, nothing, or a black procedural
// sky the probe clears to with a red sun along -z.
SceneDocument MirrorScene(Surroundings surroundings, const std::string& probeFields = "")
{
    const bool redBehind = surroundings == Surroundings::RedCubeBehind;
    const bool sky = surroundings == Surroundings::SunInTheSky;
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t mirror = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Mirror", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": )" + std::to_string(kReflectiveShader) +
        R"(}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    const int64_t red = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Red", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": )" + std::to_string(kUnlitColorShader) +
        R"(}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 0, "b": 0, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        At(0.0f, 0.0f, -10.0f), true, 5);
    scene.AddGameObject("Mirror", Mesh(resources, kBuiltinQuadMesh, mirror), At(0.0f, 0.0f, 5.0f, 4.0f));
    if (redBehind)
        scene.AddGameObject("Red", Mesh(resources, kBuiltinCubeMesh, red), At(0.0f, 0.0f, -20.0f, 6.0f));
    if (sky)
    {
        const int64_t skyShader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/SkyboxProcedural.json"})");
        const int64_t skyMaterial = scene.AddObject(
            R"({"class": "Material", "fields": {"m_Name": "Sky", "m_Shader": )" + SceneDocument::Reference(skyShader) +
            R"(, "m_SavedProperties": {"m_Colors": [{"first": "_SkyTint", "second": {"r": 0, "g": 0, "b": 0, "a": 1}},
               {"first": "_HorizonColor", "second": {"r": 0, "g": 0, "b": 0, "a": 1}},
               {"first": "_GroundColor", "second": {"r": 0, "g": 0, "b": 0, "a": 1}}]}}})");
        scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_SkyboxMaterial": )" +
                        SceneDocument::Reference(skyMaterial) + "}}");
        // Unrotated, the sun's light comes from -z.
        scene.AddGameObject("Sun", {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 1, "m_Intensity": 1,
                                        "m_Color": {"r": 1, "g": 0, "b": 0, "a": 1}}})"});
    }
    scene.AddGameObject("Probe",
                        {R"({"class": "ReflectionProbe", "fields": {"m_Enabled": 1, "m_Mode": 1, "m_RefreshMode": 1,
                             "m_TimeSlicingMode": 2, "m_Resolution": 128, "m_BoxSize": {"x": 20, "y": 20, "z": 20},
                             "m_ClearFlags": )" + std::string(sky ? "1" : "2") + R"(, "m_BackGroundColor": {"r": 0, "g": 1, "b": 0, "a": 0},
                             "m_NearClip": 0.3, "m_FarClip": 100, "m_ShadowDistance": -3)" + probeFields + "}}"},
                        At(0.0f, 0.0f, 2.0f));
    return scene;
}

std::vector<uint8_t> CenterPixel(GameTestScene& game)
{
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(2);
    StopFrameCapture();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    for (int written = 2; written > 0 && rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", rgba, width, height);
    if (rgba.empty())
        return {};
    const size_t at = (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

TEST(ReflectionProbesThroughTheDevice, AMirrorShowsWhatTheProbeCapturedBehindTheCamera)
{
    struct Case
    {
        const char* name;
        Surroundings surroundings;
        std::vector<int> expected;
    };
    const Case cases[] = {{"the red cube behind the camera", Surroundings::RedCubeBehind, {255, 0, 0}},
                          {"nothing behind: the probe's green background", Surroundings::Nothing, {0, 255, 0}},
                          {"the capture leaves the sun's colour out of the sky", Surroundings::SunInTheSky, {0, 0, 0}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameTestScene game;
        ASSERT_TRUE(game.Build(MirrorScene(test.surroundings).Text()));
        ASSERT_TRUE(game.Start());
        QualitySettings& quality = GetQualitySettings();
        QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
        const QualitySetting saved = level;
        level.realtimeReflectionProbes = true;
        level.shadowDistance = 40.0f;
        game.RunFrames(2);

        ReflectionProbeManager& probes = GetReflectionProbeManager();
        ASSERT_EQ(probes.GetProbes().size(), 1u);
        const ReflectionProbeRecord& record = *probes.GetProbes()[0];
        EXPECT_TRUE(record.hasRealtimeResult);
        EXPECT_NE(record.realtimeTexture, nullptr);
        EXPECT_FLOAT_EQ(QualitySettings::GetShadowDistance(), 40.0f) << "the capture puts the distance back";

        const std::vector<uint8_t> pixel = CenterPixel(game);
        ASSERT_EQ(pixel.size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[size_t(c)], test.expected[size_t(c)], 3) << "channel " << c;
        level = saved;
        game.Stop();
    }
}

// The cullings of the reflection-probe camera (type 16) while registered.
struct ProbeCameraCulls
{
    std::vector<uint32_t> requestFlags;
    std::vector<uint32_t> parameterFlags;
};
ProbeCameraCulls s_ProbeCameraCulls;

void RecordProbeCameraCull(const VisibleNodeList*, const CullingOutput& output)
{
    constexpr int32_t kReflectionProbeCameraType = 16;
    if (output.parameters == nullptr || output.parameters->cameraType != kReflectionProbeCameraType)
        return;
    s_ProbeCameraCulls.requestFlags.push_back(output.cullingFlags);
    s_ProbeCameraCulls.parameterFlags.push_back(output.parameters->flags);
}

// The probe's occlusion-culling field, handed to the capture as its flag byte, becomes the capture camera's:
// every face the player's refresh culls asks for occlusion culling exactly when it is set.
TEST(ReflectionProbesThroughTheDevice, TheProbesFlagByteDecidesWhetherItsFacesCullByOcclusion)
{
    for (int flag : {1, 0})
    {
        SCOPED_TRACE(flag);
        GameTestScene game;
        ASSERT_TRUE(game.Build(
            MirrorScene(Surroundings::RedCubeBehind, std::string(R"(, "m_UseOcclusionCulling": )") + (flag != 0 ? "true" : "false")).Text()));
        ASSERT_TRUE(game.Start());
        QualitySettings& quality = GetQualitySettings();
        QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
        const QualitySetting saved = level;
        level.realtimeReflectionProbes = true;
        s_ProbeCameraCulls = ProbeCameraCulls();
        GlobalCallbacks::Get().cullingFinished.Register(&RecordProbeCameraCull);
        game.RunFrames(2);
        GlobalCallbacks::Get().cullingFinished.Unregister(&RecordProbeCameraCull);
        ASSERT_GE(s_ProbeCameraCulls.requestFlags.size(), 6u) << "a refresh culls each of the six faces";
        for (size_t i = 0; i < s_ProbeCameraCulls.requestFlags.size(); ++i)
        {
            EXPECT_EQ((s_ProbeCameraCulls.requestFlags[i] & kCullFlagOcclusionCulling) != 0, flag != 0) << i;
            EXPECT_EQ(s_ProbeCameraCulls.parameterFlags[i],
                      kCullingParametersBase | (flag != 0 ? uint32_t(kCullingParametersOcclusion) : 0u))
                << i;
        }
        // No occlusion data here: either way the capture sees the red cube.
        const std::vector<uint8_t> pixel = CenterPixel(game);
        ASSERT_EQ(pixel.size(), 3u);
        EXPECT_NEAR(pixel[0], 255, 3);
        level = saved;
        game.Stop();
    }
}

// The mirror scene with the red cube, started and one frame on: a copy of its probe's record.
std::optional<ReflectionProbeRecord> StartRedCubeScene(GameTestScene& game)
{
    if (!game.Build(MirrorScene(Surroundings::RedCubeBehind).Text()) || !game.Start())
        return std::nullopt;
    game.RunFrames(1);
    const ReflectionProbeManager& probes = GetReflectionProbeManager();
    if (probes.GetProbes().size() != 1)
        return std::nullopt;
    return *probes.GetProbes()[0];
}

RenderTexture* MakeTarget(int dimension)
{
    auto* target = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    if (target == nullptr)
        return nullptr;
    target->ResetToDefaults();
    target->SetWidth(16);
    target->SetHeight(16);
    target->SetColorFormat(0);
    target->SetDepthFormat(2);
    target->SetDimension(dimension);
    target->Create();
    target->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return target;
}

// The centre texel of a face of the target (-1: a flat target).
std::vector<int> CentreTexel(RenderTexture& target, int face = -1)
{
    RenderTexture::SetActive(&target, 0, face);
    uint8_t pixel[4] = {};
    GetGfxDevice().ReadPixels(RectInt{8, 8, 1, 1}, int(kGfxFormatRGBA8UNorm), pixel);
    RenderTexture::SetActive(nullptr);
    return {pixel[0], pixel[1], pixel[2]};
}

// The capture without a probe renders the sky alone, from the origin: its -z face leaves out the red
// cube there that a probe's capture at the origin shows; the probes camera keeps its own culling mask.
TEST(ReflectionProbesThroughTheDevice, TheSkyOnlyCaptureLeavesTheSceneOutOfEveryFace)
{
    GameTestScene game;
    std::optional<ReflectionProbeRecord> atOrigin = StartRedCubeScene(game);
    ASSERT_TRUE(atOrigin.has_value());
    atOrigin->transform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    RenderTexture* cube = MakeTarget(kTexDimCube);
    ASSERT_NE(cube, nullptr);
    constexpr int kNegativeZ = 5;

    CaptureReflectionProbe(*cube, &*atOrigin, kAllCubeFaces, 0);
    EXPECT_EQ(CentreTexel(*cube, kNegativeZ), (std::vector<int>{255, 0, 0})) << "the probe sees the cube";
    CaptureReflectionProbe(*cube, nullptr, kAllCubeFaces, 0);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(CentreTexel(*cube, face)[0], 0) << "face " << face << ": the sky alone";
    Camera* camera = GetReflectionProbeManager().GetProbesCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCullingMask(), atOrigin->cullingMask);
    DestroyObjectImmediate(cube, true);
    atOrigin->transform->SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    game.Stop();
}

// The flat capture of a probe of type 1 looks back along -forward from its
// near plane, orthographic over its scale: it sees the red cube behind it;
// with zero scale it still renders (size 0.01). A probe of type 2 captures nothing.
TEST(ReflectionProbesThroughTheDevice, AFlatProbeCapturesTheViewBehindItsPlaneEvenAtZeroScale)
{
    GameTestScene game;
    std::optional<ReflectionProbeRecord> flat = StartRedCubeScene(game);
    ASSERT_TRUE(flat.has_value());
    flat->type = kReflectionProbeCard;

    RenderTexture* target = MakeTarget(kTexDim2D);
    ASSERT_NE(target, nullptr);

    for (float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        flat->transform->SetLocalScale(Vector3f(scale, scale, scale));
        CaptureReflectionProbe(*target, &*flat, kAllCubeFaces, 0);
        EXPECT_EQ(CentreTexel(*target), (std::vector<int>{255, 0, 0}));
    }
    // Type 2 leaves the target as it is, over a green clear.
    RenderTexture::SetActive(target);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    GetGfxDevice().Clear(kGfxClearAll, green, 1.0f, 0);
    RenderTexture::SetActive(nullptr);
    flat->type = 2;
    CaptureReflectionProbe(*target, &*flat, kAllCubeFaces, 0);
    EXPECT_EQ(CentreTexel(*target), (std::vector<int>{0, 255, 0}));
    flat->transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    DestroyObjectImmediate(target, true);
    game.Stop();
}

// A deferred camera draws the probe over the G-buffer: a lit quad with a
// white specular colour and no light shows the probe's capture of the red
// cube behind the camera; a forward camera, whose lit pass reads no probe,
// and a deferred one without probes leave it black.
TEST(ReflectionProbesThroughTheDevice, ADeferredCameraAddsTheProbesReflectionToASpecularSurface)
{
    struct Case
    {
        const char* name;
        int renderingPath;
        bool hdr;
        bool probe;
        std::vector<int> expected;
    };
    const Case cases[] = {{"deferred", 3, false, true, {255, 0, 0}},
                          {"deferred, high range", 3, true, true, {255, 0, 0}},
                          {"forward", 1, false, true, {0, 0, 0}},
                          {"deferred without probes", 3, false, false, {0, 0, 0}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3,
                            "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
        const int64_t lit = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
        const int64_t shiny = scene.AddObject(
            R"({"class": "Material", "fields": {"m_Name": "Shiny", "m_Shader": )" + SceneDocument::Reference(lit) +
            R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}},
               {"first": "_SpecColor", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
        const int64_t red = scene.AddObject(
            R"({"class": "Material", "fields": {"m_Name": "Red", "m_Shader": {"fileID": )" + std::to_string(resources) +
            R"(, "pathID": )" + std::to_string(kUnlitColorShader) +
            R"(}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 0, "b": 0, "a": 1}}]}}})");
        scene.AddGameObject("Main Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                                 "field of view": 60, "near clip plane": 0.3, "far clip plane": 100, "m_RenderingPath": )" +
                             std::to_string(test.renderingPath) + R"(, "m_HDR": )" + (test.hdr ? "true" : "false") + "}}"},
                            At(0.0f, 0.0f, -10.0f), true, 5);
        scene.AddGameObject("Shiny", Mesh(resources, kBuiltinQuadMesh, shiny), At(0.0f, 0.0f, 5.0f, 4.0f));
        scene.AddGameObject("Red", Mesh(resources, kBuiltinCubeMesh, red), At(0.0f, 0.0f, -20.0f, 6.0f));
        if (test.probe)
            scene.AddGameObject("Probe",
                                {R"({"class": "ReflectionProbe", "fields": {"m_Enabled": 1, "m_Mode": 1, "m_RefreshMode": 1,
                                     "m_TimeSlicingMode": 2, "m_Resolution": 32, "m_BoxSize": {"x": 20, "y": 20, "z": 20},
                                     "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 1, "b": 0, "a": 0}}})"},
                                At(0.0f, 0.0f, 2.0f));
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        QualitySettings& quality = GetQualitySettings();
        QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
        const QualitySetting saved = level;
        level.realtimeReflectionProbes = true;
        game.RunFrames(2);
        const std::vector<uint8_t> pixel = CenterPixel(game);
        ASSERT_EQ(pixel.size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[size_t(c)], test.expected[size_t(c)], 3) << "channel " << c;
        level = saved;
        game.Stop();
    }
}
}  // namespace
}  // namespace reflection_probe_player_test
