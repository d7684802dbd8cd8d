// Baked lightmaps in the running player, drawn on llvmpipe: the data builder
// bakes a baked point light into a lit quad's lightmap, and the player draws
// the quad with its lightmap's texels where the light's falloff and angle
// predict them, while the baked light adds no realtime light of its own.
// Scenes loaded additively append their lightmaps with their renderers'
// indices moved past the active ones, and unloading a scene moves the later
// scenes' indices back. The GI system textures of each kind are made on the
// player's device with their names, formats, encodings and filters. The meta
// pass renders renderers' albedo and emission over their lightmap UVs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Half the height of the view in world units. It must equal the camera's "orthographic size" of 5
// in LightmappedScene, or At reads the wrong pixels.
constexpr float kLightmapViewSize = 5.0f;
constexpr int kLightmapTexels = 32;
// Must match the scale of 8 given to "Quad" in LightmappedScene; with 32 texels a side, one texel
// covers 0.25 units.
constexpr float kLightmappedQuadSide = 8.0f;
// The scene text repeats this position as literals, so the two have to be changed together. At z =
// -1 the lamp stands between the quad at z = 0 and the camera at z = -10.
const Vector3f kBakedLampPosition(-2.0f, 0.5f, -1.0f);
constexpr float kBakedLampRange = 6.0f;

// A frame's RGBA rows from the top, read at world points of the plane z = 0.
struct LightmapFrame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The view's centre is the world origin and rows run downwards, so y is subtracted. In a 100 x
    // 100 frame there are 10 pixels to a unit, and (3, 3) lands on column 80, row 20. The point
    // must lie inside the view: y = -5 would already give row 100, one past the last.
    const uint8_t* At(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kLightmapViewSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

// The folder exists only during this call, so the picture is read into memory before returning.
// The result stays empty if no picture could be read, which callers check before using At.
LightmapFrame CaptureLightmapFrame(GameTestScene& game)
{
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    // Tries frame-0003.png first and then the earlier ones, so the latest picture that was written
    // is used even when fewer than three were.
    LightmapFrame frame;
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    return frame;
}

// A dark scene (no ambient light) with an orthographic camera, a white lit
// quad of 8 x 8 units whose mesh has lightmap UVs, lightmap 0 baked by the
// build from one baked point light in front of the quad.
std::string LightmappedScene(int lightmapping)
{
    // The lightmapping argument goes straight into the lamp's m_Lightmapping. The tests pass 2 for
    // a lamp that is baked and 4 for one that stays realtime.
    SceneDocument scene;
    // Black ambient light, so that a lit pixel can only get its light from the lightmap or from
    // the lamp.
    scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3,
                        "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    // AddObject returns the id that Reference writes into later objects, so an object has to be
    // added before the ones that refer to it.
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    const int64_t mesh = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "lightmapUVs": true})");
    const int64_t lightmap = scene.AddObject(R"({"class": "Texture2D", "bake": {"width": )" +
                                             std::to_string(kLightmapTexels) + R"(, "height": )" +
                                             std::to_string(kLightmapTexels) + R"(}, "fields": {"m_Name": "Lightmap-0"}})");
    scene.AddObject(R"({"class": "LightmapSettings", "fields": {"m_LightmapsMode": 0, "m_Lightmaps": [{"m_Lightmap": )" +
                    SceneDocument::Reference(lightmap) + "}]}}");
    // Clears to pure blue, which marks the pixels beside the quad: inside it, blue gets no more
    // than a quarter of the lamp's light.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // A tiling of 1, 1 with offset 0, 0 spreads the whole lightmap over the quad. The scale of 8
    // makes it reach from -4 to 4, inside the view's -5 to 5.
    scene.AddGameObject("Quad",
                        {R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}",
                         R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) +
                             R"(], "m_LightmapIndex": 0, "m_LightmapTilingOffset": {"x": 1, "y": 1, "z": 0, "w": 0}}})"},
                        R"({"m_LocalScale": {"x": 8, "y": 8, "z": 1}})");
    // The colour's 1, 0.5 and 0.25 give each channel its own level, so swapped or merged channels
    // would show up in the comparison.
    scene.AddGameObject("Lamp",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": )" +
                         std::to_string(kBakedLampRange) + R"(, "m_Intensity": 1, "m_Lightmapping": )" +
                         std::to_string(lightmapping) + R"(, "m_Color": {"r": 1, "g": 0.5, "b": 0.25, "a": 1}}})"},
                        R"({"m_LocalPosition": {"x": -2, "y": 0.5, "z": -1}})");
    return scene.Text();
}

// A scene to load additively: a directional-mode lightmap baked from a
// lamp at (3, 3), a small lightmapped quad in front of it ("Second Quad")
// and an unlightmapped one (index 0xFFFF, "Unmapped Quad").
std::string SecondLightmappedScene()
{
    // Has no camera or render settings of its own and is seen through those of the scene it is
    // added to.
    SceneDocument scene;
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) + "}}");
    const int64_t mesh = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "lightmapUVs": true})");
    const int64_t lightmap = scene.AddObject(R"({"class": "Texture2D", "bake": {"width": 8, "height": 8}})");
    // Mode 1 differs from the first scene's 0 on purpose: loading this scene over the other has to
    // log the mismatch and keep the active mode.
    scene.AddObject(R"({"class": "LightmapSettings", "fields": {"m_LightmapsMode": 1, "m_Lightmaps": [{"m_Lightmap": )" +
                    SceneDocument::Reference(lightmap) + "}]}}");
    const std::string filter = R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}";
    // At z = -0.5 it lies nearer to the camera than the big quad and covers it around (3, 3). Its
    // index 0 counts within this scene's own list and is moved up when the scene is added.
    scene.AddGameObject("Second Quad",
                        {filter, R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" +
                                     SceneDocument::Reference(material) + R"(], "m_LightmapIndex": 0}})"},
                        R"({"m_LocalPosition": {"x": 3, "y": 3, "z": -0.5}, "m_LocalScale": {"x": 2, "y": 2, "z": 1}})");
    // 65535 is 0xFFFF, the index meaning no lightmap. It has to be left out of the shifting:
    // adding 1 would wrap it to 0 in 16 bits and give the quad the first scene's lightmap.
    scene.AddGameObject("Unmapped Quad",
                        {filter, R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" +
                                     SceneDocument::Reference(material) + R"(], "m_LightmapIndex": 65535}})"},
                        R"({"m_LocalPosition": {"x": -3, "y": -3, "z": -0.5}})");
    // At z = -2 it is 1.5 units in front of the second quad, and with a range of 4 that gives the
    // (1.5 / 4)^2 used in kSecondQuadCentreLight.
    scene.AddGameObject("Second Lamp",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": 4, "m_Intensity": 1,
                             "m_Lightmapping": 2, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}}})"},
                        R"({"m_LocalPosition": {"x": 3, "y": 3, "z": -2}})");
    return scene.Text();
}

// The second quad's centre faces its lamp 1.5 units away: the falloff of (1.5 / 4)^2, in bytes.
const float kSecondQuadCentreLight = 255.0f / (1.0f + 25.0f * (1.5f / 4.0f) * (1.5f / 4.0f));

// The lightmap indices of the renderers of the game object's name, oldest first.
std::vector<uint16_t> LightmapIndicesOf(const char* name)
{
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfClass(Renderer::s_ClassTypeRecord, renderers, true);
    std::vector<uint16_t> indices;
    for (Object* object : renderers)
    {
        const auto* renderer = static_cast<Renderer*>(object);
        // A renderer without a game object has no name to compare and is skipped. The std::string
        // makes this a comparison of characters and not of pointers.
        if (renderer->GetGameObjectPtr() != nullptr && std::string(renderer->GetGameObjectPtr()->GetName()) == name)
            indices.push_back(renderer->GetLightmapIndex());
    }
    return indices;
}

// The light the bake predicts on the quad (facing -z) at a world point: Lambert's cosine times the falloff.
float PredictedLight(float x, float y)
{
    // Straight in front of the lamp, at (-2, 0.5), this is (0, 0, -1): the distance is 1, the
    // cosine 1 and the falloff's argument 1 / 36. With the falloff 1 / (1 + 25t) that gives about
    // 0.59. The distance can't be zero, as the lamp is a unit off the plane.
    const Vector3f toLight = kBakedLampPosition - Vector3f(x, y, 0.0f);
    const float distance = Magnitude(toLight);
    // The quad faces -z, so its cosine is the negated z part of the direction. The clamp keeps a
    // light behind the quad from giving negative light.
    const float cosine = std::max(0.0f, -toLight.z / distance);
    return cosine * LightFalloff(distance * distance / (kBakedLampRange * kBakedLampRange));
}
}  // namespace

TEST(LightmapsThroughTheDevice, ALightmappedQuadShowsTheTexelsTheBakeOfItsBakedLightPredicts)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(LightmappedScene(2)));
    ASSERT_TRUE(game.Start());
    const LightmapSettings* settings = GetLightmapSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->GetLightmaps().size(), 1u);
    const Texture2D* lightmap = settings->GetLightmaps()[0].m_Lightmap.Resolve();
    ASSERT_NE(lightmap, nullptr);
    EXPECT_EQ(lightmap->GetDataWidth(), kLightmapTexels);
    EXPECT_EQ(lightmap->GetUsageMode(), 2) << "RGBM";
    // The baked lamp is left out of realtime lighting.
    const Light* lamp = GetLightManager()->First();
    ASSERT_NE(lamp, nullptr);
    // The mask has all its bits set and so excludes nothing; a false answer must come from the
    // light's own data.
    EXPECT_FALSE(IsRealtimeLightActive(lamp->GetLightData(), ~0u));

    const LightmapFrame frame = CaptureLightmapFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    // 8 / 32 = 0.25 world units.
    const float texelSide = kLightmappedQuadSide / float(kLightmapTexels);
    int lit = 0;
    // Visits texels 1, 4, 7 and so on up to 28 in both directions, 100 in all. The outermost ring
    // is left out, as its texels touch the quad's edge.
    for (int ty = 1; ty < kLightmapTexels - 1; ty += 3)
        for (int tx = 1; tx < kLightmapTexels - 1; tx += 3)
        {
            // The world point of the texel's centre; the pixel there shows that texel.
            const float x = -0.5f * kLightmappedQuadSide + (float(tx) + 0.5f) * texelSide;
            // For ty = 1 this is -4 + 1.5 * 0.25 = -3.625. The half texel aims at the centre, away
            // from the border with the next texel.
            const float y = -0.5f * kLightmappedQuadSide + (float(ty) + 0.5f) * texelSide;
            SCOPED_TRACE(testing::Message() << "texel " << tx << ", " << ty);
            const float light = PredictedLight(x, y);
            const uint8_t* pixel = frame.At(x, y);
            // The prediction is capped at 1 because a byte of the frame can't show more. The 4
            // levels of tolerance leave room for rounding in the stored texel and in drawing.
            EXPECT_NEAR(pixel[0], 255.0f * std::min(1.0f, light), 4.0f);
            EXPECT_NEAR(pixel[1], 255.0f * std::min(1.0f, 0.5f * light), 4.0f);
            EXPECT_NEAR(pixel[2], 255.0f * std::min(1.0f, 0.25f * light), 4.0f);
            // Guards against an empty success: if the prediction were dark everywhere, a black
            // frame would pass all the comparisons.
            lit += light > 0.1f ? 1 : 0;
        }
    EXPECT_GT(lit, 10) << "the lamp lights part of the quad";
    // Past the lamp's range the quad is black; beside it the camera's blue.
    const uint8_t* far = frame.At(3.8f, -3.8f);
    // This corner is about 7.3 units from the lamp, beyond its range of 6, yet still on the quad,
    // which ends at 4. The sum of three channels allows a rounding error of 3 levels in total.
    EXPECT_LE(far[0] + far[1] + far[2], 3);
    // x = 4.5 lies past the quad's edge at 4 and still inside the view.
    EXPECT_EQ(frame.At(4.5f, 0.0f)[2], 255);
    game.Stop();
}

TEST(LightmapsThroughTheDevice, ARealtimeLightIsNotBakedAndLightsTheLightmappedQuadLive)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(LightmappedScene(4)));
    ASSERT_TRUE(game.Start());
    const Light* lamp = GetLightManager()->First();
    ASSERT_NE(lamp, nullptr);
    // The opposite of the baked case: the same lamp with 4 in place of 2 has to pass the filter of
    // realtime lights.
    EXPECT_TRUE(IsRealtimeLightActive(lamp->GetLightData(), ~0u));
    const LightmapFrame frame = CaptureLightmapFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    // Nothing is baked: the lightmap is black, and the point light draws in its additive pass.
    const uint8_t* near = frame.At(-2.0f, 0.5f);
    // The point nearest to the lamp, one unit away, where the falloff formula gives about 0.59 *
    // 255 = 150. The loose bound asks only that the lamp lights the quad, not for an exact level.
    EXPECT_GT(near[0], 100);
    game.Stop();
}

TEST(LightmapsThroughTheDevice, AdditiveScenesAppendTheirLightmapsAndAnUnloadMovesTheLaterOnesBack)
{
    GameTestScene game;
    // The second scene text becomes scene 1 of the build, the number that LoadScene takes below.
    ASSERT_TRUE(game.Build(LightmappedScene(2), SecondLightmappedScene()));
    ASSERT_TRUE(game.Start());
    {
        // The capture ends with this block, so it covers only the first additive load.
        LogCapture log("lightmaps mode");
        // The scene is in place only after frames have run, so the checks wait for RunFrames.
        FenraEngine::SceneManagement::SceneManager::LoadScene(1, FenraEngine::SceneManagement::LoadSceneMode::Additive);
        game.RunFrames(3);
        EXPECT_TRUE(log.HasMessage("The loaded level has a different lightmaps mode than the current one. Current: "
                                   "Non-Directional. Loaded: Directional. Will use: Non-Directional."));
    }
    // The same scene is loaded a second time, which puts two copies of its objects and of its
    // lightmap next to the first scene's.
    FenraEngine::SceneManagement::SceneManager::LoadScene(1, FenraEngine::SceneManagement::LoadSceneMode::Additive);
    game.RunFrames(3);
    const LightmapSettings* settings = GetLightmapSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetLightmapsMode(), kNonDirectionalLightmapsMode) << "the active mode stays";
    // One lightmap of the first scene and one for each of the two copies; the copies don't share
    // an entry although they come from the same scene.
    ASSERT_EQ(settings->GetLightmaps().size(), 3u);
    // Both copies store index 0. The first is added when one lightmap is active and gets 0 + 1,
    // the second when two are and gets 0 + 2.
    EXPECT_EQ(LightmapIndicesOf("Second Quad"), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(LightmapIndicesOf("Unmapped Quad"), (std::vector<uint16_t>{0xFFFF, 0xFFFF}));
    {
        // The added quads draw with their own lightmap: white light 1.5 units from their lamp of range 4.
        const LightmapFrame frame = CaptureLightmapFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        const uint8_t* pixel = frame.At(3.0f, 3.0f);
        // (1.5 / 4)^2 is 0.140625, so the light is 255 / (1 + 3.515625), about 56. Red and blue
        // are both checked because this lamp is white while the first one is orange.
        EXPECT_NEAR(pixel[0], kSecondQuadCentreLight, 4.0f);
        EXPECT_NEAR(pixel[2], kSecondQuadCentreLight, 4.0f);
    }

    // Unloading the first added scene moves the second one's lightmap down by one.
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    ASSERT_EQ(scenes.GetSceneCount(), 3u);
    // Scene 0 is the one the game started with, so 1 is the first copy and 2 the second.
    Scene* firstAdded = scenes.GetSceneAt(1);
    ASSERT_TRUE(scenes.UnloadScene(*firstAdded));
    game.RunFrames(2);
    ASSERT_EQ(GetLightmapSettings()->GetLightmaps().size(), 2u);
    // The removed copy's lightmap was entry 1, so the survivor's index goes from 2 to 1. Left at 2
    // it would point past the two entries that remain.
    EXPECT_EQ(LightmapIndicesOf("Second Quad"), (std::vector<uint16_t>{1}));
    EXPECT_EQ(LightmapIndicesOf("Unmapped Quad"), (std::vector<uint16_t>{0xFFFF}));
    {
        const LightmapFrame frame = CaptureLightmapFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        EXPECT_NEAR(frame.At(3.0f, 3.0f)[0], kSecondQuadCentreLight, 4.0f) << "still drawn with its own lightmap";
    }

    // The remaining added scene becomes the active one and takes over the combined lightmaps.
    ASSERT_EQ(scenes.GetSceneCount(), 2u);
    // After the unload, index 1 is the second copy.
    ASSERT_TRUE(scenes.SetActiveScene(scenes.GetSceneAt(1)));
    game.RunFrames(2);
    // The settings object itself has changed, not only its contents. A pointer fetched before a
    // change of the active scene no longer belongs to the active settings, so it has to be asked
    // for again.
    ASSERT_NE(GetLightmapSettings(), settings);
    // Were the list not handed over, the new active scene would bring only its own single
    // lightmap, and the index 1 of its quad would point past the end.
    EXPECT_EQ(GetLightmapSettings()->GetLightmaps().size(), 2u);
    EXPECT_EQ(GetLightmapSettings()->GetLightmapsMode(), kCombinedDirectionalLightmapsMode) << "its own mode";
    game.Stop();
}

TEST(GISystemTexturesThroughTheDevice, EachKindHasItsNameFormatEncodingColourSpaceAndFilter)
{
    GameTestScene game;
    // The scene's contents don't matter here; a running player is needed for its graphics device.
    ASSERT_TRUE(game.Build(LightmappedScene(2)));
    ASSERT_TRUE(game.Start());
    struct Case
    {
        int kind;
        // What the caps table is made to say about the RGB9e5 format while the texture is built.
        // Kind 3 appears twice because its format, name and encoding depend on this.
        bool sharedExponent;
        const char* name;
        TextureFormat format;
        int encoding;
        int colorSpace;
        int filter;
        // Whether building the kind logs the message about unhandled types. Only kind 8 does, and
        // it still gets a texture with a plain name.
        bool error;
    };
    const Case cases[] = {
        {0, true, "Fenra GI (64x32) Charting", kTexFormatRGBA32, 0, 1, kTexFilterPoint, false},
        {1, true, "Fenra GI (64x32) Albedo", kTexFormatRGBA32, 0, 1, kTexFilterPoint, false},
        {2, true, "Fenra GI (64x32) Emissive fp16", kTexFormatRGBAHalf, 0, 0, kTexFilterPoint, false},
        {3, true, "Fenra GI (64x32) Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, 0, kTexFilterBilinear, false},
        {3, false, "Fenra GI (64x32) Irradiance RGBM", kTexFormatRGBA32, 9, 0, kTexFilterBilinear, false},
        {4, true, "Fenra GI (64x32) Realtime Directionality", kTexFormatRGBA32, 0, 0, kTexFilterBilinear, false},
        {5, true, "Fenra GI (64x32) Baked", kTexFormatRGBA32, 2, 1, kTexFilterBilinear, false},
        {6, true, "Fenra GI (64x32) Baked Dir", kTexFormatRGBA32, 0, 1, kTexFilterBilinear, false},
        {7, true, "Fenra GI (64x32) Input Workspace", kTexFormatRGBA32, 0, 1, kTexFilterPoint, false},
        {8, true, "Fenra GI (64x32)", kTexFormatRGBA32, 0, 1, kTexFilterBilinear, true},
        {9, true, "Fenra GI (64x32) Baked Albedo", kTexFormatARGB32, 0, 1, kTexFilterPoint, false},
        {10, true, "Fenra GI (64x32) Baked Emissive fp16", kTexFormatRGBAHalf, 0, 0, kTexFilterPoint, false},
        {11, true, "Fenra GI (64x32) Baked Charting", kTexFormatRGBA32, 0, 1, kTexFilterPoint, false},
        {12, true, "Fenra GI (64x32) Baked Texel Validity", kTexFormatRGBA32, 0, 1, kTexFilterPoint, false},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    // Remembers the device's real answer, both to restore it and to tell below which cases can be
    // made here.
    const bool supported = caps.supportsTextureFormat[kTexFormatRGB9e5Float];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        caps.supportsTextureFormat[kTexFormatRGB9e5Float] = c.sharedExponent;
        // Created anew in each round, so the message logged for one kind is not found in the next.
        LogCapture log("Explicitly handle");
        Texture2D* texture = BuildSystemTexture(64, 32, c.kind);
        // The caps table is shared by the whole process, so it is restored right after the call
        // and before the first ASSERT that could leave the test.
        caps.supportsTextureFormat[kTexFormatRGB9e5Float] = supported;
        if (c.format == kTexFormatRGB9e5Float && !supported)
        {
            // Without the format on this device only the RGBM form can be made.
            if (texture != nullptr)
                DestroyAndFreeObject(texture);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), c.name);
        EXPECT_EQ(texture->GetTextureFormat(), c.format);
        EXPECT_EQ(texture->GetUsageMode(), c.encoding);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
        EXPECT_EQ(texture->GetSettings().m_FilterMode, c.filter);
        EXPECT_EQ(texture->GetSettings().m_WrapU, kTexWrapClamp);
        EXPECT_EQ(texture->GetSettings().m_WrapV, kTexWrapClamp);
        EXPECT_EQ(texture->GetHideFlags(), 61u);
        EXPECT_EQ(log.HasMessage("Explicitly handle all the GI texture types in BuildSystemTexture."), c.error);
        const TextureImageData* pixels = texture->GetImageData();
        ASSERT_NE(pixels, nullptr);
        const uint8_t* bytes = pixels->GetBytes();
        // A new system texture starts with zero bytes in all its image data, whatever its format.
        EXPECT_TRUE(std::all_of(bytes, bytes + pixels->GetDataSize(), [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(texture->IsUploaded());
        // The texture belongs to the caller of BuildSystemTexture, so each round destroys its own.
        DestroyAndFreeObject(texture);
    }
    game.Stop();
}

namespace
{
// Two lit quads side by side in a system image: a red one with the lit
// shader's meta pass, emissive by the flags given, and one on a shader
// without a meta pass, which the "Standard" material's meta pass draws.
std::string MetaPassScene(int lightmapFlags)
{
    // lightmapFlags goes into the red material's m_LightmapFlags, which decides whether its
    // emission is drawn.
    SceneDocument scene;
    const int64_t lit = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t colored = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Colored.json"})");
    // The emission's green is 2, above what an 8-bit channel can hold, so a clamp anywhere on the
    // way would be seen as 1.
    const int64_t red = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Red", "m_Shader": )" +
                                        SceneDocument::Reference(lit) + R"(, "m_LightmapFlags": )" +
                                        std::to_string(lightmapFlags) +
                                        R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 0, "b": 0, "a": 1}},
                                            {"first": "_EmissionColor", "second": {"r": 0, "g": 2, "b": 0, "a": 1}}]}}})");
    const int64_t plain = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Plain", "m_Shader": )" +
                                          SceneDocument::Reference(colored) + "}}");
    const int64_t mesh = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "lightmapUVs": true})");
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // Both quads get the default transform and so share one place in the world. They are side by
    // side only in the system image, where uvScaleOffset puts them.
    for (const auto& [name, material] : {std::pair<const char*, int64_t>{"Red Quad", red}, {"Plain Quad", plain}})
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}",
                             R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" +
                                 SceneDocument::Reference(material) + "]}}"});
    return scene.Text();
}

int32_t RendererNamed(const char* name)
{
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfClass(Renderer::s_ClassTypeRecord, renderers, true);
    for (Object* object : renderers)
    {
        const auto* renderer = static_cast<Renderer*>(object);
        if (renderer->GetGameObjectPtr() != nullptr && std::string(renderer->GetGameObjectPtr()->GetName()) == name)
            return renderer->GetInstanceID();
    }
    // Zero stands for "not found"; the albedo test checks for it before rendering.
    return 0;
}

// The red quad over the left half of the system image, the plain one over the right half.
std::vector<MetaPassObject> SideBySide()
{
    // x and y of uvScaleOffset scale the lightmap UVs, z and w move them. For the plain quad u
    // becomes 0.5 * u + 0.5, so 0 to 1 turns into 0.5 to 1, the right half.
    std::vector<MetaPassObject> objects(2);
    objects[0].renderer = RendererNamed("Red Quad");
    objects[0].uvScaleOffset = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    objects[1].renderer = RendererNamed("Plain Quad");
    objects[1].uvScaleOffset = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    return objects;
}
}  // namespace

TEST(GIMetaPassThroughTheDevice, AlbedoShowsEachMaterialsMetaPassOrTheStandardOnesAtHalfTheSize)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(MetaPassScene(1)));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    const std::vector<MetaPassObject> objects = SideBySide();
    ASSERT_NE(objects[0].renderer, 0);
    dynamic_array<uint8_t> albedo(kMemTempAlloc);
    // The true asks for the processed result, which is halved; the call with false further down
    // returns the size it was asked for.
    ASSERT_TRUE(RenderAlbedo(64, 64, objects.data(), objects.size(), albedo, 1, 1, kMetaAlbedo, true, nullptr));
    ASSERT_EQ(albedo.size(), 32u * 32u * 4u) << "a 64 x 64 request halved once";
    // Row 16, column 8 of the 32 x 32 image, the middle of the left half: (16 * 32 + 8) * 4 =
    // 2080. The right sample is 16 pixels further on, in the middle of the other half.
    const uint8_t* left = &albedo[(16 * 32 + 8) * 4];
    const uint8_t* right = &albedo[(16 * 32 + 24) * 4];
    // Albedo is capped at 0.97 of full.
    EXPECT_NEAR(left[0], 0.97f * 255.0f, 3.0f);
    // The material is pure red, and the cap doesn't lift the empty channels.
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(left[3], 255);
    EXPECT_NEAR(right[0], 0.97f * 255.0f, 3.0f) << "the Standard material's white";
    EXPECT_NEAR(right[1], 0.97f * 255.0f, 3.0f);
    dynamic_array<uint8_t> raw(kMemTempAlloc);
    ASSERT_TRUE(RenderAlbedo(16, 8, objects.data(), objects.size(), raw, 1, 1, kMetaAlbedo, false, nullptr));
    EXPECT_EQ(raw.size(), 16u * 8u * 4u) << "unprocessed at the full size";
    // A property block of the left renderer's own colours its albedo in place of its material's.
    auto* renderer = static_cast<Renderer*>(Object::FindLiveObject(objects[0].renderer));
    // Allocated with one reference held by this test. Release below gives that up once the
    // renderer has the sheet, and the sheet is still used in the next render, so it must not be
    // touched through this pointer afterwards.
    auto* properties = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    properties->SetVector(FastPropertyName::GetID("_Color"), Vector4f(0, 1, 0, 1), 0);
    renderer->SetCustomProperties(properties);
    properties->Release();
    ASSERT_TRUE(RenderAlbedo(64, 64, objects.data(), objects.size(), albedo, 1, 1, kMetaAlbedo, true, nullptr));
    // Taken afresh because RenderAlbedo has filled the array again, and left and right may point
    // into its earlier storage.
    const uint8_t* blocked = &albedo[(16 * 32 + 8) * 4];
    // No red remains, so the block's green replaces the material's colour and is not multiplied
    // with it, which would give black.
    EXPECT_EQ(blocked[0], 0);
    EXPECT_NEAR(blocked[1], 0.97f * 255.0f, 3.0f);
    game.Stop();
}

TEST(GIMetaPassThroughTheDevice, EmissionDrawsOnlyRealtimeEmissiveMaterials)
{
    struct Case
    {
        int lightmapFlags;
        bool drawn;
    };
    // 5 has the bit of 1 set as well as that of 4, and still nothing is drawn, so testing the
    // lowest bit alone would not be enough.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{5, false}})
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.lightmapFlags);
        // The flags are part of the built scene, so each case builds and starts its own game and
        // stops it before the next.
        GameTestScene game;
        ASSERT_TRUE(game.Build(MetaPassScene(c.lightmapFlags)));
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        const std::vector<MetaPassObject> objects = SideBySide();
        dynamic_array<uint16_t> emission(kMemTempAlloc);
        ASSERT_TRUE(RenderEmission(32, 32, objects.data(), objects.size(), emission, 1, 1, kMetaRealtimeEmission, true,
                                   nullptr));
        // The size counts 16-bit channels and not bytes: 32 x 32 halved is 16 x 16 pixels of four
        // half floats.
        ASSERT_EQ(emission.size(), 16u * 16u * 4u);
        // The middle of the left half again, now in a 16 x 16 image: (8 * 16 + 4) * 4 = 528.
        const uint16_t* left = &emission[(8 * 16 + 4) * 4];
        EXPECT_NEAR(HalfToFloat(left[1]), c.drawn ? 2.0f : 0.0f, 0.01f) << "green 2, past 1 in half floats";
        // Holds whether or not the quad is drawn, since the alpha comes from the clear as well.
        EXPECT_FLOAT_EQ(HalfToFloat(left[3]), 1.0f) << "cleared to opaque black";
        const uint16_t* right = &emission[(8 * 16 + 12) * 4];
        EXPECT_EQ(HalfToFloat(right[1]), 0.0f) << "the Standard material is not emissive";
        game.Stop();
    }
}
