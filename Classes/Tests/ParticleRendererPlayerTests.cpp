// Particle renderers in the running player, drawn on llvmpipe: a probe
// behaviour hands its system particles of known positions, sizes and colours
// through the managed API; the captured frame shows their quads where the
// camera projects them, in the order the renderer's sort mode gives.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Particles/ParticleSystemRenderer.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace particle_renderer_test
{
namespace
{
struct Placement
{
    float x, y, z;
    FenraEngine::Color32 color;
    FenraEngine::Vector3 velocity;
};

std::vector<Placement> s_Particles;
// Set by the placer through the managed API when not -1; what it read back.
int32_t s_ScriptSortMode = -1;
// When set, the placer gives the renderer's material a 2 x 2 picture of one colour a texel (point filtered):
// red top left, green top right, blue bottom left, yellow bottom right.
bool s_SheetPicture = false;
int32_t s_SortModeReadBack = -1;

class ParticlePlacer : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        auto* system = GetComponent<FenraEngine::ParticleSystem>();
        if (s_ScriptSortMode >= 0)
        {
            auto* renderer = GetComponent<FenraEngine::ParticleSystemRenderer>();
            renderer->set_sortMode(FenraEngine::ParticleSystemSortMode(s_ScriptSortMode));
            s_SortModeReadBack = int32_t(renderer->get_sortMode());
        }
        if (s_SheetPicture)
        {
            auto* picture = orrery::New<FenraEngine::Texture2D>();
            picture->Construct(2, 2, FenraEngine::TextureFormat::RGBA32, false);
            picture->set_filterMode(FenraEngine::FilterMode::Point);
            picture->SetPixel(0, 1, FenraEngine::Color(1, 0, 0, 1));
            picture->SetPixel(1, 1, FenraEngine::Color(0, 1, 0, 1));
            picture->SetPixel(0, 0, FenraEngine::Color(0, 0, 1, 1));
            picture->SetPixel(1, 0, FenraEngine::Color(1, 1, 0, 1));
            picture->Apply();
            GetComponent<FenraEngine::ParticleSystemRenderer>()->get_material()->SetTexture(orrery::String::New("_MainTex"), picture);
        }
        system->Play();
        auto* records = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(int32_t(s_Particles.size()));
        for (size_t i = 0; i < s_Particles.size(); ++i)
        {
            FenraEngine::ParticleSystem::Particle& particle = records->At(int32_t(i));
            particle = {};
            particle.position = {s_Particles[i].x, s_Particles[i].y, s_Particles[i].z};
            particle.velocity = s_Particles[i].velocity;
            particle.remainingLifetime = 100.0f;
            particle.startLifetime = 100.0f;
            particle.set_startSize(1.0f);
            particle.startColor = s_Particles[i].color;
        }
        system->SetParticles(records, int32_t(s_Particles.size()));
    }
};
const orrery::MethodDefinition kPlacerMethods[] = {ORRERY_METHOD(ParticlePlacer, Start)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ParticlePlacer", ORRERY_CLASS(ParticlePlacer),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kPlacerMethods}};
const orrery::AssemblyDefinition kAssembly{"ParticleRendererTests", kClasses};

constexpr float kOrthographicSize = 5.0f;
constexpr FenraEngine::Color32 kRed{255, 0, 0, 255};
constexpr FenraEngine::Color32 kGreen{0, 255, 0, 255};

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // The pixel under the point (x, y) of the camera's view plane, in world units from its centre.
    const uint8_t* At(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
    bool Is(float x, float y, uint8_t r, uint8_t g, uint8_t b) const
    {
        const uint8_t* p = At(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    }
};

// An orthographic camera looking along +z from z = -10 (or down from y = 10) over a blue background.
std::string Camera()
{
    return R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
               "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})";
}

struct RendererSetup
{
    int renderMode = 0;
    int sortMode = 0;
    bool lookDown = false;
    // Further renderer fields as JSON members, each after a comma.
    std::string fields = "";
    // Further particle system fields, likewise.
    std::string systemFields = "";
};

Frame Draw(RendererSetup setup, const std::vector<Placement>& particles)
{
    s_Particles = particles;
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    setup.fields = std::regex_replace(setup.fields, std::regex("RESOURCES"), std::to_string(resources));
    const int64_t material = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Particles", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": 10763}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera", {Camera()},
                        setup.lookDown ? R"({"m_LocalPosition": {"x": 0, "y": 10, "z": 0},
                                             "m_LocalRotation": {"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678}})"
                                       : R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                        true, 5);
    scene.AddGameObject(
        "Emitter",
        {R"({"class": "ParticleSystem", "fields": {"lengthInSec": 100, "playOnAwake": false, "moveWithTransform": 1,
             "InitialModule": {"startLifetime": {"scalar": 100}, "startSpeed": {"scalar": 0}},
             "EmissionModule": {"rateOverTime": {"scalar": 0}})" + setup.systemFields + "}}",
         R"({"class": "ParticleSystemRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) +
             R"(], "m_RenderMode": )" + std::to_string(setup.renderMode) + R"(, "m_SortMode": )" +
             std::to_string(setup.sortMode) + setup.fields + "}}",
         SceneDocument::Script("ParticleRendererTests.dll:ParticlePlacer")});
    GameTestScene game{{"ParticleRendererTests.dll"}};
    Frame frame;
    if (!game.Build(scene.Text()) || !game.Start())
    {
        ADD_FAILURE() << "the scene did not start";
        return frame;
    }
    game.RunFrames(2);
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width, frame.height);
    game.Stop();
    EXPECT_FALSE(frame.rgba.empty());
    return frame;
}

TEST(ParticleBillboardsThroughTheDevice, BillboardsDrawTheirQuadsAtTheProjectedPositionsInTheParticlesColours)
{
    const Frame frame = Draw({}, {{-2.0f, 1.0f, 0.0f, kRed, {}}, {2.0f, -1.0f, 0.0f, kGreen, {}}});
    ASSERT_FALSE(frame.rgba.empty());
    // Size 1: each quad covers half a unit around its particle.
    for (float d : {0.0f, 0.4f, -0.4f})
    {
        EXPECT_TRUE(frame.Is(-2.0f + d, 1.0f + d, 255, 0, 0)) << d;
        EXPECT_TRUE(frame.Is(2.0f + d, -1.0f - d, 0, 255, 0)) << d;
    }
    for (auto [x, y] : {std::pair{-2.6f, 1.0f}, {-2.0f, 1.6f}, {2.6f, -1.0f}, {0.0f, 0.0f}})
        EXPECT_TRUE(frame.Is(x, y, 0, 0, 255)) << x << ", " << y;
}

TEST(ParticleBillboardsThroughTheDevice, SortingByDistanceDrawsTheFarthestFirstAndStorageOrderOtherwise)
{
    // The near particle is stored first: unsorted, the far one is drawn over it.
    const std::vector<Placement> overlapping = {{0.0f, 0.0f, -5.0f, kRed, {}}, {0.3f, 0.0f, 5.0f, kGreen, {}}};
    const Frame unsorted = Draw({.sortMode = 0}, overlapping);
    // The sort mode set by the script through the managed API.
    s_ScriptSortMode = 1;
    const Frame sorted = Draw({.sortMode = 0}, overlapping);
    s_ScriptSortMode = -1;
    EXPECT_EQ(s_SortModeReadBack, 1);
    ASSERT_FALSE(unsorted.rgba.empty());
    ASSERT_FALSE(sorted.rgba.empty());
    EXPECT_TRUE(unsorted.Is(0.15f, 0.0f, 0, 255, 0));
    EXPECT_TRUE(sorted.Is(0.15f, 0.0f, 255, 0, 0));
    // Outside the overlap both show their own colour.
    EXPECT_TRUE(sorted.Is(-0.4f, 0.0f, 255, 0, 0));
    EXPECT_TRUE(sorted.Is(0.7f, 0.0f, 0, 255, 0));
}

TEST(ParticleBillboardsThroughTheDevice, StretchedVerticalAndHorizontalBillboardsFaceTheCamera)
{
    // Stretched along its velocity: from the particle back 2 units (length scale 2 x size 1), 1 unit wide.
    const Frame stretched = Draw({.renderMode = 1}, {{1.0f, 0.0f, 0.0f, kRed, {0.001f, 0.0f, 0.0f}}});
    ASSERT_FALSE(stretched.rgba.empty());
    for (float x : {-0.9f, 0.0f, 0.9f})
        EXPECT_TRUE(stretched.Is(x, 0.4f, 255, 0, 0)) << x;
    EXPECT_TRUE(stretched.Is(1.2f, 0.0f, 0, 0, 255));
    EXPECT_TRUE(stretched.Is(-1.2f, 0.0f, 0, 0, 255));
    EXPECT_TRUE(stretched.Is(0.0f, 0.6f, 0, 0, 255));

    // Vertical billboards stand upright facing the camera: corners on the diagonals at half the size.
    const Frame vertical = Draw({.renderMode = 3}, {{0.0f, 0.0f, 0.0f, kRed, {}}});
    ASSERT_FALSE(vertical.rgba.empty());
    EXPECT_TRUE(vertical.Is(0.3f, 0.3f, 255, 0, 0));
    EXPECT_TRUE(vertical.Is(-0.3f, -0.3f, 255, 0, 0));
    EXPECT_TRUE(vertical.Is(0.45f, 0.0f, 0, 0, 255));

    // Horizontal billboards lie in the ground plane: seen from above, on the particle's x and z.
    const Frame horizontal = Draw({.renderMode = 2, .lookDown = true}, {{1.0f, 0.0f, 2.0f, kGreen, {}}});
    ASSERT_FALSE(horizontal.rgba.empty());
    EXPECT_TRUE(horizontal.Is(1.0f, 2.0f, 0, 255, 0));
    EXPECT_TRUE(horizontal.Is(1.3f, 2.3f, 0, 255, 0));
    EXPECT_TRUE(horizontal.Is(1.0f, -2.0f, 0, 0, 255));
}
TEST(ParticleSheetsThroughTheDevice, ASheetsFrameShowsItsTileOfThePictureReadRowByRowFromTheTop)
{
    // The start frame is a fraction of the four frames; a frame over time of 0 holds it.
    const struct
    {
        float startFrame;
        uint8_t r, g, b;
    } cases[] = {{0.05f, 255, 0, 0}, {0.3f, 0, 255, 0}, {0.55f, 0, 0, 255}, {0.8f, 255, 255, 0}, {0.9999f, 255, 255, 0}};
    s_SheetPicture = true;
    for (const auto& c : cases)
    {
        const std::string sheet = R"(, "UVModule": {"enabled": true, "tilesX": 2, "tilesY": 2,
                                     "frameOverTime": {"minMaxState": 0, "scalar": 0},
                                     "startFrame": {"minMaxState": 0, "scalar": )" + std::to_string(c.startFrame) + "}}";
        const Frame frame = Draw({.systemFields = sheet}, {{0.0f, 0.0f, 0.0f, {255, 255, 255, 255}, {}}});
        ASSERT_FALSE(frame.rgba.empty());
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.3f, 0.3f}, {-0.3f, -0.3f}})
            EXPECT_TRUE(frame.Is(x, y, c.r, c.g, c.b)) << "frame " << c.startFrame << " at " << x << ", " << y << ": "
                                                       << int(frame.At(x, y)[0]) << " " << int(frame.At(x, y)[1]) << " "
                                                       << int(frame.At(x, y)[2]);
    }
    s_SheetPicture = false;
}

TEST(ParticleMeshesThroughTheDevice, MeshParticlesDrawTheirMeshAtEachParticle)
{
    // The built-in sphere (radius 0.5) at each particle: a disc in the particle's colour, not a square.
    const Frame frame = Draw({.renderMode = 4, .fields = R"(, "m_Mesh": {"fileID": RESOURCES, "pathID": 10200})"},
                             {{-2.0f, 0.0f, 0.0f, kRed, {}}, {2.0f, 1.0f, 0.0f, kGreen, {}}});
    ASSERT_FALSE(frame.rgba.empty());
    for (auto [dx, dy] : {std::pair{0.0f, 0.0f}, {0.4f, 0.0f}, {0.0f, -0.4f}, {0.25f, 0.25f}})
    {
        EXPECT_TRUE(frame.Is(-2.0f + dx, dy, 255, 0, 0)) << dx << ", " << dy;
        EXPECT_TRUE(frame.Is(2.0f - dx, 1.0f + dy, 0, 255, 0)) << dx << ", " << dy;
    }
    // The corners of the particle's square lie outside the disc.
    for (auto [x, y] : {std::pair{-2.42f, 0.42f}, {-1.58f, -0.42f}, {2.42f, 1.42f}, {0.0f, 0.0f}})
        EXPECT_TRUE(frame.Is(x, y, 0, 0, 255)) << x << ", " << y;
}
}
}
