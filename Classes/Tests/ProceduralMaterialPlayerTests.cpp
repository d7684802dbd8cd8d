// A procedural material on a quad in the running player, drawn on llvmpipe:
// the quad shows the placeholder's red until the procedural system has
// generated its texture on the worker, then the graph's gradient; a script
// that changes an input and rebuilds the textures changes the pixels; a
// texture a script gives an image input is what the graph reads.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/ProceduralMaterial.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PresentedFrame.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr int64_t kBuiltinQuadMesh = 10210;

// A horizontal gradient from green-grey to the "tint" input, 16 x 16.
const char kTilesGraph[] = R"({"graphs": [{"name": "Tiles",
  "inputs": [{"name": "$outputsize", "uid": 1, "type": 8, "default": [4, 4]},
             {"name": "tint", "uid": 2, "type": 3, "default": [0, 0.5, 1, 1]}],
  "nodes": [{"id": "g", "kind": "gradient", "from": [0, 0.5, 0, 1], "to": "tint"}],
  "outputs": [{"name": "diffuse", "uid": 10, "usage": 0, "node": "g"}]}]})";

std::string Input(const char* name, int internalType, int uid, const std::string& scalars)
{
    return std::string(R"({"name": ")") + name + R"(", "type": 1, "internalType": )" + std::to_string(internalType) +
           R"(, "internalIdentifier": )" + std::to_string(uid) + R"(, "flags": 8, "alteredTexturesUID": [10],
             "value": {)" + scalars + "}}";
}

std::string Scalars(float a, float b, float c, float d)
{
    return R"("scalar[0]": )" + std::to_string(a) + R"(, "scalar[1]": )" + std::to_string(b) + R"(, "scalar[2]": )" +
           std::to_string(c) + R"(, "scalar[3]": )" + std::to_string(d);
}

// The tiles' inputs as the material stores them.
std::string TilesInputs()
{
    return Input("$outputsize", 8, 1, Scalars(4, 4, 0, 0)) + ", " + Input("tint", 3, 2, Scalars(0, 0.5f, 1, 1));
}

// A camera, and a quad of 8 x 8 units showing the procedural material's
// texture (of the graph and the material's inputs), with further components.
std::string ProceduralQuadScene(const TemporaryFolder& content, std::vector<std::string> quadComponents = {},
                                const char* graphText = kTilesGraph, const std::string& inputs = TilesInputs())
{
    const std::string graph = content.WriteFile("Tiles.graph.json", graphText);
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t archive =
        scene.AddObject(R"({"class": "SubstanceArchive", "graph": ")" + graph + R"(", "fields": {"m_Name": "Tiles"}})");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Standard.json"})");
    const int64_t material = scene.NextID();
    const int64_t texture = material + 1;
    scene.AddObject(R"({"class": "ProceduralMaterial", "fields": {"m_Name": "Tiles", "m_Shader": )" +
                    SceneDocument::Reference(shader) + R"(,
        "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": )" +
                    SceneDocument::Reference(texture) + R"(}}],
                              "m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]},
        "m_Textures": [)" + SceneDocument::Reference(texture) + R"(], "m_SubstancePackage": )" +
                    SceneDocument::Reference(archive) + R"(, "m_PrototypeName": "Tiles", "m_LoadingBehavior": 1,
        "m_Inputs": [)" + inputs + "]}}");
    scene.AddObject(R"({"class": "ProceduralTexture", "fields": {"m_Name": "Tiles_diffuse", "m_SubstanceMaterial": )" +
                    SceneDocument::Reference(material) + R"(, "m_SubstanceTextureUID": 42949672960, "Format": 1}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
                             "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    quadComponents.insert(quadComponents.begin(),
                          {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                               R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                           R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" +
                               SceneDocument::Reference(material) + "]}}"});
    scene.AddGameObject("Quad", quadComponents, R"({"m_LocalScale": {"x": 8, "y": 8, "z": 1}})");
    return scene.Text();
}

// The pixel at world (x, y) on the plane z = 0 seen by the orthographic camera of size 5.
const uint8_t* WorldPixel(const PresentedFrame& frame, float x, float y)
{
    const float pixelsPerUnit = float(frame.height) / 10.0f;
    return frame.At(int(std::floor(float(frame.width) * 0.5f + x * pixelsPerUnit)),
                    int(std::floor(float(frame.height) * 0.5f + y * pixelsPerUnit)));
}

// Frames until the procedural system has nothing left to do.
void RunUntilGenerated(GameTestScene& game)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ASSERT_NE(system, nullptr);
    for (int frame = 0; frame < 600 && system->IsProcessing(); ++frame)
    {
        system->WaitUntilIdle();
        game.RunFrames(1);
    }
    EXPECT_FALSE(system->IsProcessing());
}

// What the tinting script saw and did, read by the test.
struct TintReport
{
    bool tint = false;
    // Tint the renderer's own copy ("renderer.material") rather than the shared material.
    bool ownCopy = false;
    std::string materialName;
    bool foundInput = false;
    float readBack[4] = {};
    bool processingAfterRebuild = false;
};
TintReport s_TintReport;

// Once asked: gives its quad's procedural material an orange tint and rebuilds its textures.
class ProceduralTinter : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (!s_TintReport.tint)
            return;
        s_TintReport.tint = false;
        auto* renderer = static_cast<FenraEngine::Renderer*>(get_gameObject()->GetComponent<FenraEngine::Renderer>());
        auto* material = dynamic_cast<FenraEngine::ProceduralMaterial*>(
            s_TintReport.ownCopy ? renderer->get_material() : renderer->get_sharedMaterial());
        if (material == nullptr)
            return;
        s_TintReport.materialName = material->get_name()->ToUtf8();
        orrery::String* tint = orrery::String::New("tint");
        s_TintReport.foundInput = material->HasProceduralProperty(tint);
        material->SetProceduralVector(tint, FenraEngine::Vector4(1, 0.5f, 0, 1));
        const FenraEngine::Vector4 read = material->GetProceduralVector(tint);
        const float values[4] = {read.x, read.y, read.z, read.w};
        std::copy(std::begin(values), std::end(values), s_TintReport.readBack);
        // The rebuild computes on one processor.
        FenraEngine::ProceduralMaterial::set_substanceProcessorUsage(FenraEngine::ProceduralProcessorUsage::One);
        material->RebuildTextures();
        s_TintReport.processingAfterRebuild = material->get_isProcessing();
    }
};
const orrery::MethodDefinition kTinterMethods[] = {ORRERY_METHOD(ProceduralTinter, Update)};
const orrery::ClassDefinition kTinterClasses[] = {{.namespaceName = "", .name = "ProceduralTinter",
                                                   ORRERY_CLASS(ProceduralTinter),
                                                   .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                                   .methods = kTinterMethods}};
const orrery::AssemblyDefinition kTinterAssembly{"ProceduralTests", kTinterClasses};

// The scene's one procedural texture.
ProceduralTexture* FindTilesTexture()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(ProceduralTexture::s_ClassTypeRecord, found, false);
    return found.size() == 1 ? static_cast<ProceduralTexture*>(found[0]) : nullptr;
}
}

TEST(ProceduralMaterialThroughTheDevice, TheGeneratedGradientReplacesThePlaceholderOnTheQuad)
{
    TemporaryFolder content;
    GameTestScene game;
    ASSERT_TRUE(game.Build(ProceduralQuadScene(content)));
    ASSERT_TRUE(game.Start());
    RunUntilGenerated(game);
    ProceduralTexture* texture = FindTilesTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(texture->GetTextureParameters(), (TextureParameters{16, 16, 5, 4})) << "a full chain of RGBA";
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(frame.rgba.empty());

    // Across the quad (x from -4 to 4) blue rises from 0 to 255; red stays 0, green half.
    int previousBlue = -1;
    for (float x : {-3.5f, -1.5f, 0.5f, 2.5f})
    {
        SCOPED_TRACE(x);
        const uint8_t* pixel = WorldPixel(frame, x, 0.25f);
        EXPECT_LE(pixel[0], 8) << "not the placeholder's red";
        EXPECT_NEAR(pixel[1], 128, 8);
        const float expectedBlue = 255.0f * (x + 4.0f) / 8.0f;
        EXPECT_NEAR(pixel[2], expectedBlue, 24.0f);
        EXPECT_GT(int(pixel[2]), previousBlue);
        previousBlue = pixel[2];
    }
    const uint8_t* outside = WorldPixel(frame, 4.5f, 0.0f);
    EXPECT_EQ(outside[2], 255) << "the background";
    EXPECT_EQ(outside[1], 0);
    game.Stop();
}

namespace
{
// The quad with the tinting script, started and generated.
class ProceduralTintThroughTheDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kTinterAssembly);
        s_TintReport = TintReport{};
        ASSERT_TRUE(
            game.Build(ProceduralQuadScene(content, {SceneDocument::Script("ProceduralTests.dll:ProceduralTinter")})));
        ASSERT_TRUE(game.Start());
        RunUntilGenerated(game);
    }

    TemporaryFolder content;
    GameTestScene game{{"ProceduralTests.dll"}};
};
}

TEST_F(ProceduralTintThroughTheDevice, AnInputSetFromAScriptRegeneratesTheTexture)
{
    const PresentedFrame before = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(before.rgba.empty());
    EXPECT_LE(WorldPixel(before, 2.5f, 0.25f)[0], 8);

    s_TintReport.tint = true;
    game.RunFrames(1);
    EXPECT_TRUE(s_TintReport.foundInput);
    EXPECT_FLOAT_EQ(s_TintReport.readBack[0], 1.0f);
    EXPECT_FLOAT_EQ(s_TintReport.readBack[2], 0.0f);
    EXPECT_TRUE(s_TintReport.processingAfterRebuild);
    RunUntilGenerated(game);
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfClass(::ProceduralMaterial::s_ClassTypeRecord, materials, false);
    ASSERT_EQ(materials.size(), 1u);
    const LinkedSubstance* linked =
        static_cast<::ProceduralMaterial*>(materials[0])->GetSubstanceData().linkedSubstance.get();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(prockit::RenderGetProcessorSlotsInUse(linked->handle), 1) << "the script's processor usage";
    const PresentedFrame after = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(after.rgba.empty());

    // The gradient now runs from green-grey to orange: red rises and blue stays 0 across the quad.
    for (float x : {-1.5f, 0.5f, 2.5f})
    {
        SCOPED_TRACE(x);
        const uint8_t* pixel = WorldPixel(after, x, 0.25f);
        EXPECT_NEAR(pixel[0], 255.0f * (x + 4.0f) / 8.0f, 24.0f);
        EXPECT_NEAR(pixel[1], 128, 8);
        EXPECT_LE(pixel[2], 8);
    }
    game.Stop();
}

TEST_F(ProceduralTintThroughTheDevice, ARenderersOwnCopyGeneratesIntoItsOwnTextures)
{
    ProceduralTexture* shared = FindTilesTexture();
    ASSERT_NE(shared, nullptr);
    const dynamic_array<uint8_t> sharedPixels = shared->GetBakedData();

    s_TintReport.tint = true;
    s_TintReport.ownCopy = true;
    game.RunFrames(1);
    EXPECT_EQ(s_TintReport.materialName, "Tiles (Instance)");
    RunUntilGenerated(game);
    const PresentedFrame after = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(after.rgba.empty());
    const uint8_t* pixel = WorldPixel(after, 2.5f, 0.25f);
    EXPECT_NEAR(pixel[0], 255.0f * 6.5f / 8.0f, 24.0f) << "the copy's own texture, tinted, is drawn";
    EXPECT_LE(pixel[2], 8);

    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfClass(ProceduralTexture::s_ClassTypeRecord, textures, false);
    ASSERT_EQ(textures.size(), 2u) << "the copy made its own";
    EXPECT_EQ(shared->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(shared->GetBakedData().size(), sharedPixels.size()) << "the shared texture is left as it was";
    game.Stop();
}

namespace
{
// The picture input's texture, 4 x 4.
const char kPictureGraph[] = R"({"graphs": [{"name": "Tiles",
  "inputs": [{"name": "$outputsize", "uid": 1, "type": 8, "default": [2, 2]},
             {"name": "picture", "uid": 2, "type": 5}],
  "nodes": [{"id": "i", "kind": "image", "input": "picture"}],
  "outputs": [{"name": "diffuse", "uid": 10, "usage": 0, "node": "i"}]}]})";

std::string PictureInputs()
{
    return Input("$outputsize", 8, 1, Scalars(2, 2, 0, 0)) + R"(, {"name": "picture", "type": 8, "internalType": 5,
             "internalIdentifier": 2, "flags": 8, "alteredTexturesUID": [10], "value": {}})";
}

// What the picture script saw, read by the test.
struct PictureReport
{
    bool give = false;
    bool readBack = false;
};
PictureReport s_PictureReport;

// Once asked: gives its quad's procedural material a 2 x 2 picture (blue,
// green along the bottom row; yellow, magenta along the top) and rebuilds.
class ProceduralPictureGiver : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (!s_PictureReport.give)
            return;
        s_PictureReport.give = false;
        auto* renderer = static_cast<FenraEngine::Renderer*>(get_gameObject()->GetComponent<FenraEngine::Renderer>());
        auto* material = dynamic_cast<FenraEngine::ProceduralMaterial*>(renderer->get_sharedMaterial());
        if (material == nullptr)
            return;
        auto* picture = orrery::New<FenraEngine::Texture2D>();
        picture->Construct(2, 2, FenraEngine::TextureFormat::RGBA32, false);
        picture->SetPixel(0, 0, FenraEngine::Color(0, 0, 1, 1));
        picture->SetPixel(1, 0, FenraEngine::Color(0, 1, 0, 1));
        picture->SetPixel(0, 1, FenraEngine::Color(1, 1, 0, 1));
        picture->SetPixel(1, 1, FenraEngine::Color(1, 0, 1, 1));
        picture->Apply();
        orrery::String* name = orrery::String::New("picture");
        material->SetProceduralTexture(name, picture);
        s_PictureReport.readBack = material->GetProceduralTexture(name) == picture;
        material->RebuildTextures();
    }
};
const orrery::MethodDefinition kPictureGiverMethods[] = {ORRERY_METHOD(ProceduralPictureGiver, Update)};
const orrery::ClassDefinition kPictureGiverClasses[] = {{.namespaceName = "", .name = "ProceduralPictureGiver",
                                                         ORRERY_CLASS(ProceduralPictureGiver),
                                                         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                                         .methods = kPictureGiverMethods}};
const orrery::AssemblyDefinition kPictureGiverAssembly{"ProceduralPictureTests", kPictureGiverClasses};
}

TEST(ProceduralImageInputThroughTheDevice, ATextureGivenFromAScriptIsThePictureTheGraphReads)
{
    orrery::RegisterAssembly(kPictureGiverAssembly);
    s_PictureReport = PictureReport{};
    TemporaryFolder content;
    GameTestScene game{{"ProceduralPictureTests.dll"}};
    ASSERT_TRUE(game.Build(ProceduralQuadScene(
        content, {SceneDocument::Script("ProceduralPictureTests.dll:ProceduralPictureGiver")}, kPictureGraph,
        PictureInputs())));
    ASSERT_TRUE(game.Start());
    RunUntilGenerated(game);
    ProceduralTexture* texture = FindTilesTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    const PresentedFrame before = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(before.rgba.empty());
    const uint8_t* unset = WorldPixel(before, 3, 3);
    EXPECT_EQ((std::vector<int>{unset[0], unset[1], unset[2]}), (std::vector<int>{255, 0, 0}))
        << "an image input without a texture reads opaque red";

    s_PictureReport.give = true;
    game.RunFrames(1);
    EXPECT_TRUE(s_PictureReport.readBack);
    RunUntilGenerated(game);
    const PresentedFrame after = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(after.rgba.empty());
    struct Corner
    {
        float x, y;
        int rgb[3];
    };
    // Each corner of the quad shows its texel of the picture, upright.
    for (const Corner& corner : {Corner{-3, -3, {0, 0, 255}}, Corner{3, -3, {0, 255, 0}}, Corner{-3, 3, {255, 255, 0}},
                                 Corner{3, 3, {255, 0, 255}}})
    {
        SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
        const uint8_t* pixel = WorldPixel(after, corner.x, corner.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], corner.rgb[c], 8) << c;
    }
    game.Stop();
}
