// The camera's image effects in the real player: the blur of a one-pixel
// white dot read back from the presented frame (both kernels, the darkening
// by strength), the request slots, the profile lookup and the screen
// scaling, the refresh rate and the camera's culling under a paused full
// blur, switching off, and the base's material and support checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/Tests/LogLines.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/DownsampledBlur.h"
#include "Game/Presentation/ImageEffectTexts.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace blur_test
{
namespace
{
using namespace Game;
using FenraEngine::GameObject;
using FenraEngine::Vector3;

// Allowed difference in steps of a 0 to 255 colour channel. The expected values are fractions,
// such as 255 x 6/16 x 6/16 = 35.9, while a captured pixel holds whole steps rounded along the
// way.
constexpr int kTolerance = 3;
// Handed to the fixture's GameTestScene and used again as the prefix of the script name
// "BlurTests.dll:BorderProbe"; the two have to agree for the scene to find the probe class.
constexpr const char* kProbeAssemblyFile = "BlurTests.dll";

// Copies the camera's image through a temporary texture with a white border
// drawn on it by a material of the shader named by `s_BorderShader`.
const char* s_BorderShader = "Unlit/Color";

class BorderProbe : public ScreenEffectBase
{
public:
    // The probe looks up its shader while drawing, so there is nothing to check beforehand.
    bool CheckResources() override { return true; }
    void OnRenderImage(FenraEngine::RenderTexture* source, FenraEngine::RenderTexture* destination)
    {
        using FenraEngine::RenderTexture;
        auto* white = orrery::New<FenraEngine::Material>();
        // The shader is looked up on each call, so a test can change s_BorderShader between two
        // captures and the next frame already uses the new one.
        white->Construct(FenraEngine::Shader::Find(Text(s_BorderShader)));
        white->SetColor(Text("_Color"), FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        // Colour and main texture are both white, so the border comes out white whichever of the
        // two the chosen shader draws from.
        white->SetTexture(Text("_MainTex"), FenraEngine::Texture2D::get_whiteTexture());
        // The border goes onto a copy with the source's size and format, so one texel of the
        // border is one texel of the image that came in.
        RenderTexture* bordered = RenderTexture::GetTemporary(source->get_width(), source->get_height(), 0, source->get_format());
        FenraEngine::Graphics::Blit(source, bordered);
        DrawBorder(bordered, white);
        FenraEngine::Graphics::Blit(bordered, destination);
        // Released only after the last blit has read it; without the release each rendered frame
        // would take one more temporary texture.
        RenderTexture::ReleaseTemporary(bordered);
        FenraEngine::Object::Destroy(white);
    }
};

// The image callback is listed so that the engine can find it by name; CheckResources needs no
// entry because it overrides a virtual method of the base.
const orrery::MethodDefinition kBorderProbeMethods[] = {ORRERY_METHOD(BorderProbe, OnRenderImage)};
const orrery::ClassDefinition kProbeClasses[] = {
    {.namespaceName = "", .name = "BorderProbe", ORRERY_CLASS(BorderProbe), .parent = &orrery::ClassOf<ScreenEffectBase>,
     .methods = kBorderProbeMethods},
};
const orrery::AssemblyDefinition kProbeAssembly{"BlurTests", kProbeClasses};
// The comma expression runs the registration during static initialisation and keeps true as the
// value, so the class is known before a test builds a scene. It has to stay below kProbeAssembly,
// which it reads.
const bool s_ProbesRegistered = (orrery::RegisterAssembly(kProbeAssembly), true);

// A profile of one level per strength asked: each gives no downsampling, one iteration and a spread of one texel.
std::string ProfileOfUnitSpread(const std::vector<float>& sizes)
{
    std::string levels;
    // The profile's spread is the scaled size minus spreadOffset, so an offset of size - 1 leaves
    // exactly 1: for 13 the offset is 12 and 13 - 12 = 1. Callers list the sizes in ascending
    // order, because the last level at or below the size is the one taken.
    for (const float size : sizes)
        levels += (levels.empty() ? "" : ", ") + std::string(R"({"threshold": )") + std::to_string(size) +
                  R"(, "downsample": 0, "iterations": 1, "spreadOffset": )" + std::to_string(size - 1.0f) + "}";
    return R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BlurProfile", "sizeScale": 1, "levels": [)" + levels +
           "]}}";
}

// Plays a scene with one camera effect and one white pixel, and reads the result back from
// captured frames. A drawing test calls Play, then FindDot while nothing is blurred yet, then Blur
// and Capture for each case.
class BlurEffectPlayerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // A paused test can end with the time scale at 0, so it is put back before the player
        // stops. The effect is found only after a successful start, so a test that never got that
        // far, or plays another effect, leaves the time scale alone.
        if (m_Effect != nullptr)
            FenraEngine::Time::set_timeScale(1.0f);
        m_Game.Stop();
    }

    // A main camera 1 world unit a pixel over black with the effect (and its fields) and a white dot in one pixel.
    void Play(const std::string& effectScript, const std::vector<float>& profileSizes = {13.0f})
    {
        SceneDocument scene;
        const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Game/Blur.json"})");
        const int64_t profile = scene.AddObject(ProfileOfUnitSpread(profileSizes));
        std::string script = effectScript;
        std::string references = R"("blurShader": )" + SceneDocument::Reference(shader);
        // Only BlurEffect gets the profile reference; the other scripts played here get at most
        // the shader.
        if (script.find("\"BlurEffect\"") != std::string::npos)
            references += R"(, "profile": )" + SceneDocument::Reference(profile);
        // The script text ends in "}}", where the last brace closes the object and the one before
        // it closes the fields. Inserting one place before the last brace therefore adds the
        // references as further fields. This needs the two braces to be adjacent and at least one
        // field to precede the comma. The border probe gets no references.
        if (script.find("Probe") == std::string::npos)
            script.insert(script.rfind('}') - 1, ", " + references);
        // An orthographic size of 360 is half the view's height, so the view is 720 units high and
        // a 720-pixel frame shows one unit per pixel. The camera stands at z -10, which puts the
        // dot at z 0 between the clip planes.
        scene.AddGameObject("Main Camera",
            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 0, "a": 1},
                "orthographic": true, "orthographic size": 360, "near clip plane": 0.3, "far clip plane": 100}})", script},
            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, camera_test::kMainCameraTag);
        // A fatal assertion returns from Play alone and leaves the component pointers null, which
        // TearDown allows for.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        GameObject* camera = GameObject::Find(Text("Main Camera"));
        ASSERT_NE(camera, nullptr);
        m_Camera = camera->GetComponent<FenraEngine::Camera>();
        // The camera carries one effect script, so at least one of these two pointers stays null;
        // with the border probe both do.
        m_Effect = camera->GetComponent<BlurEffect>();
        m_Downsampled = camera->GetComponent<DownsampledBlur>();
        AddDot();
    }

    void AddDot()
    {
        auto* dot = orrery::New<GameObject>();
        dot->Construct(Text("Dot"));
        // A quad one unit wide centred on 0.5 runs from 0 to 1 and covers one whole pixel. Centred
        // on 0 its edges would run through pixel centres, and which pixel lights up would depend
        // on rasterisation rules.
        dot->get_transform()->set_position(Vector3(0.5f, 0.5f, 0.0f));
        dot->AddComponent<FenraEngine::MeshFilter>()->set_sharedMesh(
            FenraEngine::Resources::GetBuiltinResource<FenraEngine::Mesh>(Text("Quad.fbx")));
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(FenraEngine::Shader::Find(Text("Unlit/Color")));
        material->SetColor(Text("_Color"), FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        dot->AddComponent<FenraEngine::MeshRenderer>()->set_material(material);
    }

    // The last of three frames presented (a render thread presents a frame behind the loop).
    camera_test::CapturedFrame Capture()
    {
        // A new folder for each capture lets the frame numbers start again at 1 and keeps an
        // earlier capture's images from being read by mistake.
        const std::string folder = m_Frames.Path() + "/" + std::to_string(++m_Captures);
        StartFrameCapture(folder);
        m_Game.RunFrames(3);
        StopFrameCapture();
        camera_test::CapturedFrame frame;
        // The newest image is tried first, then the older ones, because with a render thread the
        // third frame may not have been written when the capture stops.
        for (int written = 3; written > 0 && frame.rgba.empty(); --written)
            ReadPNGFile(folder + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width, frame.height);
        // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
        // The frame then stays empty and Red answers -1 for it.
        EXPECT_FALSE(frame.rgba.empty()) << "no frame written";
        return frame;
    }

    // The dot's pixel in a frame without blur: the one white pixel.
    void FindDot()
    {
        // Call this before the first Blur: with no request the effect passes the image through
        // unchanged, so the dot is still a single bright pixel.
        const camera_test::CapturedFrame frame = Capture();
        int found = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.At(x, y)[0] > 250)
                {
                    m_DotX = x;
                    m_DotY = y;
                    ++found;
                }
        // With more than one match the stored position would be merely the last one scanned, and
        // the offsets measured from it would mean nothing.
        ASSERT_EQ(found, 1) << "one white pixel";
    }

    // Blur at the strength, re-blurred for the next captured frame.
    void Blur(float strength)
    {
        // The effect's own object acts as the client. An owner gets its own slot back, so repeated
        // calls do not use up further slots.
        BlurRequest* request = m_Effect->GetRequest(m_Effect->get_gameObject());
        ASSERT_NE(request, nullptr);
        request->strength = strength;
        // The effect switches itself off when it has nothing to blur, so it has to be switched on
        // again for each case.
        m_Effect->set_enabled(true);
        // A full accumulator makes the next frame blur anew; otherwise the capture could show the
        // cached result of the previous kernel or strength.
        m_Effect->refreshAccumulator = 1.0f;
    }

    // -1 outside the frame (or when none was written), which no expected value matches.
    static int Red(const camera_test::CapturedFrame& frame, int x, int y)
    {
        return x >= 0 && y >= 0 && x < frame.width && y < frame.height ? frame.At(x, y)[0] : -1;
    }

    GameTestScene m_Game{{kProbeAssemblyFile}};
    TemporaryFolder m_Frames;
    int m_Captures = 0;
    // These components belong to the played scene and are valid only until the game stops.
    FenraEngine::Camera* m_Camera = nullptr;
    BlurEffect* m_Effect = nullptr;
    DownsampledBlur* m_Downsampled = nullptr;
    // Set by FindDot; offsets in the drawing tests are counted from here.
    int m_DotX = 0, m_DotY = 0;
};

// The drawing tests, run on the device directly and through its render thread.
class BlurPixelsThroughTheDevice : public BlurEffectPlayerTest
{
};

// Without screen scaling and darkening, strength 1 gives a size of exactly 13, which matches the
// default profile level, and the pixels show the kernel weights alone.
const char* const kKernelTestEffect =
    R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BlurEffect", "scaleWithScreen": 0, "darkenAmount": 0, "altPasses": 0}})";

// The blur runs across and then down, so a pixel's share is the product of two weights. With the
// five-tap kernel the centre gets 255 x 6/16 x 6/16 = 35.9 and its side neighbour 255 x 4/16 x
// 6/16 = 23.9; with the three-tap kernel the centre gets 255 x 2/4 x 2/4 = 63.8.
TEST_F(BlurPixelsThroughTheDevice, TheBlurOfADotSpreadsByEitherKernelsWeights)
{
    Play(kKernelTestEffect);
    FindDot();
    const struct
    {
        int altPasses;
        // Weights by distance from the centre, one side only since the kernels are symmetric: 6,
        // 4, 1 stands for 1 4 6 4 1 over 16, and 2, 1 for 1 2 1 over 4.
        std::vector<float> weights;
    } kernels[] = {{0, {6.0f / 16, 4.0f / 16, 1.0f / 16}}, {1, {2.0f / 4, 1.0f / 4}}};
    for (const auto& kernel : kernels)
    {
        SCOPED_TRACE(kernel.altPasses);
        m_Effect->altPasses = kernel.altPasses;
        Blur(1.0f);
        const camera_test::CapturedFrame frame = Capture();
        EXPECT_EQ(m_Effect->iterations, 1);
        EXPECT_FLOAT_EQ(m_Effect->spread, 1.0f);
        // One texel beyond the last weight, so the loops also cover a ring that must stay black.
        // With three weights the offsets run from -3 to 3, and those at distance 3 expect 0.
        const int reach = static_cast<int>(kernel.weights.size());
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
            {
                // Also keeps the index into the weights in range for the outer ring.
                const bool inside = std::abs(dx) < reach && std::abs(dy) < reach;
                const float expected =
                    inside ? 255.0f * kernel.weights[std::abs(dx)] * kernel.weights[std::abs(dy)] : 0.0f;
                EXPECT_NEAR(Red(frame, m_DotX + dx, m_DotY + dy), expected, kTolerance) << dx << ", " << dy;
            }
    }
}

// The profile has one level for each strength, as 13 x 0.5 = 6.5, 13 x 0.75 = 9.75 and 13 x 1 =
// 13. The spread thus stays at one texel and only the darkening changes the centre pixel.
TEST_F(BlurPixelsThroughTheDevice, DarkeningStartsAtHalfStrengthAndIsFullAtFullStrength)
{
    Play(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BlurEffect", "scaleWithScreen": 0, "darkenAmount": 0.5, "altPasses": 0}})",
         {6.5f, 9.75f, 13.0f});
    FindDot();
    const struct
    {
        float strength, darkenWeight;
    } cases[] = {{0.5f, 0.0f}, {0.75f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.strength);
        EXPECT_EQ(BlurEffect::DarkenWeight(test.strength), test.darkenWeight);
        Blur(test.strength);
        const camera_test::CapturedFrame frame = Capture();
        EXPECT_FLOAT_EQ(m_Effect->spread, 1.0f);
        // The factor 0.5 repeats the darkenAmount of the scene. The undarkened centre is 35.9, so
        // the three cases expect about 35.9, 26.9 and 17.9.
        const float centre = 255.0f * (6.0f / 16) * (6.0f / 16) * (1.0f - 0.5f * test.darkenWeight);
        EXPECT_NEAR(Red(frame, m_DotX, m_DotY), centre, kTolerance);
    }
}

// Drawn by a material that culls back faces ("Unlit/Color") and by one that culls nothing.
TEST_F(BlurPixelsThroughTheDevice, TheBorderIsOneTexelWideOnEveryEdge)
{
    Play(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BlurTests.dll:BorderProbe"}})");
    for (const char* shader : {"Unlit/Color", "Hidden/BlitCopy"})
    {
        SCOPED_TRACE(shader);
        s_BorderShader = shader;
        const camera_test::CapturedFrame frame = Capture();
        // Ends the test on an empty frame too, and keeps the first two and last two columns
        // distinct.
        ASSERT_GT(frame.width, 4);
        // Each edge is read twice: on its outermost texel, which must be white, and one texel
        // further in, which must not be.
        const struct
        {
            int x, y;
            bool white;
        } cases[] = {{0, frame.height / 2, true},  {frame.width - 1, frame.height / 2, true}, {frame.width / 3, 0, true},
                     {frame.width / 3, frame.height - 1, true}, {1, frame.height / 2, false}, {frame.width - 2, frame.height / 2, false},
                     {frame.width / 3, 1, false}, {frame.width / 3, frame.height - 2, false}};
        for (const auto& test : cases)
            EXPECT_EQ(Red(frame, test.x, test.y) > 250, test.white) << test.x << ", " << test.y;
    }
}

TEST_F(BlurEffectPlayerTest, RequestSlotsGoToTheirOwnersAndTheStrongestActiveOneCounts)
{
    Play(kKernelTestEffect);
    std::vector<GameObject*> owners;
    // Eleven clients for ten slots: client 1 is destroyed below, so client 0 and clients 2 to 10
    // are the ten that hold a slot.
    for (int i = 0; i < 11; ++i)
        owners.push_back(NewCarrier("Client " + std::to_string(i)));
    BlurRequest* weak = m_Effect->GetRequest(owners[0]);
    weak->strength = 0.3f;
    BlurRequest* strong = m_Effect->GetRequest(owners[1]);
    ASSERT_NE(strong, weak);
    strong->strength = 0.8f;
    EXPECT_FLOAT_EQ(m_Effect->GetStrength(), 0.8f);
    // Destroyed at once, not at the end of the frame, so that the next line already sees a dead
    // owner.
    FenraEngine::Object::DestroyImmediate(owners[1]);
    EXPECT_FLOAT_EQ(m_Effect->GetStrength(), 0.3f) << "a destroyed owner's request is inactive";
    weak->strength = 0.0f;
    EXPECT_EQ(m_Effect->GetRequest(owners[0]), weak) << "the owner's slot even at strength 0";

    // Raised above 0 before the others ask, because a slot at strength 0 may be given to the next
    // client.
    weak->strength = 0.5f;
    // Each client sets its strength as soon as it has its slot; left at 0, the slot would count as
    // free for the one after it.
    for (int i = 2; i < 11; ++i)
        m_Effect->GetRequest(owners[i])->strength = 0.5f;
    EXPECT_EQ(m_Effect->GetRequest(owners[2]), strong) << "the destroyed owner's slot went to the next client";
    // Starts only now, so the one warning counted below comes from the request that found no free
    // slot.
    LogCapture log;
    EXPECT_EQ(m_Effect->GetRequest(NewCarrier("Eleventh")), nullptr);
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeWarning, image_effect_texts::kNoFreeBlurRequest).size(), 1u);
    weak->strength = 0.0f;
    GameObject* late = NewCarrier("Late");
    EXPECT_EQ(m_Effect->GetRequest(late), weak) << "a client at strength 0 frees its slot";
    EXPECT_EQ(weak->owner, late);
}

// The size is multiplied by sizeScale before it is compared with the thresholds, and the spread is
// that product minus the level's offset. 3.9 x 2 = 7.8 is still below 8, so the first level
// applies and the spread is 7.8 - 0.5 = 7.3; 5 x 2 = 10 takes the second and gives 9. 0.5 x 2 = 1
// lies below the first threshold and gives zeros.
TEST_F(BlurEffectPlayerTest, TheProfileGivesTheLastLevelAtOrBelowTheScaledSize)
{
    Play(kKernelTestEffect);
    auto* profile = orrery::New<BlurProfile>();
    profile->sizeScale = 2.0f;
    profile->levels = orrery::ArrayOf<BlurLevel>::New(2);
    (*profile->levels)[0] = BlurLevel{2.0f, 1, 2, 0.5f};
    (*profile->levels)[1] = BlurLevel{8.0f, 2, 3, 1.0f};
    const struct
    {
        float size;
        int32_t downsample, iterations;
        float spread;
    } cases[] = {{0.5f, 0, 0, 0.0f}, {1.0f, 1, 2, 1.5f}, {3.9f, 1, 2, 7.3f}, {5.0f, 2, 3, 9.0f}};
    for (const auto& test : cases)
    {
        // Starting from -1 shows that Evaluate writes all its outputs, also when no level applies.
        int32_t downsample = -1, iterations = -1;
        float spread = -1.0f;
        profile->Evaluate(test.size, downsample, iterations, spread);
        EXPECT_EQ(downsample, test.downsample) << test.size;
        EXPECT_EQ(iterations, test.iterations) << test.size;
        EXPECT_FLOAT_EQ(spread, test.spread) << test.size;
    }
    profile->levels = nullptr;
    int32_t downsample = -1, iterations = -1;
    float spread = -1.0f;
    profile->Evaluate(5.0f, downsample, iterations, spread);
    EXPECT_EQ(downsample + iterations, 0) << "no levels";
    EXPECT_EQ(spread, 0.0f);
}

TEST_F(BlurEffectPlayerTest, TheSizeGrowsWithTheScreenWidthByItsExponent)
{
    Play(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BlurEffect"}})");
    // Taken from the actual screen, so the ratio is 2 at whatever resolution the test runs: 13 x
    // 2^0.8 = 13 x 1.741 = 22.6.
    m_Effect->referenceWidth = static_cast<float>(FenraEngine::Screen::get_width()) / 2.0f;
    Blur(1.0f);
    m_Game.RunFrames(1);
    EXPECT_NEAR(m_Effect->blurSize, 22.6f, 0.05f) << "13 x 2^0.8 at twice the reference width";
}

TEST_F(BlurEffectPlayerTest, APausedFullBlurStopsTheCameraUntilTheStrengthDropsOrTimeRuns)
{
    Play(kKernelTestEffect);
    const int32_t mask = m_Camera->get_cullingMask();
    // With a mask of 0 to begin with, the checks for a stopped camera would prove nothing.
    ASSERT_NE(mask, 0);
    Blur(1.0f);
    FenraEngine::Time::set_timeScale(0.0f);
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Camera->get_cullingMask(), 0) << "the cached blur is shown";
    // The accumulator gathers toward the next re-blur, so an unchanged value over three frames
    // means that none is coming.
    const float accumulator = m_Effect->refreshAccumulator;
    m_Game.RunFrames(3);
    EXPECT_EQ(m_Effect->refreshAccumulator, accumulator) << "no re-blur while paused";

    // Any strength below 1 has to bring the scene back, since the cached image no longer matches
    // what is asked for.
    m_Effect->GetRequest(m_Effect->get_gameObject())->strength = 0.9f;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Camera->get_cullingMask(), mask) << "restored while the strength changes";
    m_Effect->GetRequest(m_Effect->get_gameObject())->strength = 1.0f;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Camera->get_cullingMask(), 0);
    FenraEngine::Time::set_timeScale(1.0f);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Camera->get_cullingMask(), mask) << "restored when time runs";
}

TEST_F(BlurPixelsThroughTheDevice, WithoutBlurTheImagePassesAndTheEffectSwitchesOff)
{
    Play(kKernelTestEffect);
    FindDot();
    const struct
    {
        // Two separate ways to have no blur: a request of strength 0, and a full request while the
        // effect's own switch is off.
        bool blurEnabled;
        float strength;
    } cases[] = {{true, 0.0f}, {false, 1.0f}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.blurEnabled);
        m_Effect->blurEnabled = test.blurEnabled;
        Blur(test.strength);
        const camera_test::CapturedFrame frame = Capture();
        EXPECT_GT(Red(frame, m_DotX, m_DotY), 250) << "unchanged";
        // Even the weaker neighbour share of a blur would light this pixel at about 24, so 0 rules
        // out any spreading.
        EXPECT_EQ(Red(frame, m_DotX + 1, m_DotY), 0);
        EXPECT_FALSE(m_Effect->get_enabled());
    }
}

TEST_F(BlurEffectPlayerTest, TheBaseReusesItsMaterialAndAMissingShaderSwitchesTheEffectOff)
{
    Play(kKernelTestEffect);
    // Without a request the effect has already switched itself off in the first frame; it is
    // switched on so that a later switch-off can be seen.
    m_Effect->set_enabled(true);
    FenraEngine::Shader* shader = m_Effect->blurShader;
    FenraEngine::Material* first = m_Effect->CreateMaterialForShader(shader, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<int32_t>(first->get_hideFlags()), 52);
    EXPECT_EQ(m_Effect->CreateMaterialForShader(shader, first), first) << "the same supported shader";
    EXPECT_TRUE(m_Effect->CheckSupportHdr(false, false));
    EXPECT_TRUE(m_Effect->get_enabled());

    LogCapture log;
    // The plain form returns null and logs the missing shader but leaves the effect on, whereas
    // CreateMaterialForShader also switches it off. The two calls account for the two log lines
    // counted at the end.
    EXPECT_EQ(m_Effect->CreateMaterial(nullptr, first), nullptr);
    EXPECT_TRUE(m_Effect->get_enabled()) << "the plain form switches nothing off";
    EXPECT_EQ(m_Effect->CreateMaterialForShader(nullptr, first), nullptr);
    EXPECT_FALSE(m_Effect->get_enabled());
    EXPECT_TRUE(m_Effect->isSupported) << "a missing shader leaves the support flag";
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeLog, image_effect_texts::kMissingShader).size(), 2u);
}

TEST_F(BlurEffectPlayerTest, DepthSupportAsksTheCameraForADepthTexture)
{
    Play(kKernelTestEffect);
    // Cleared first, so the bit found below can come only from the support check.
    m_Camera->set_depthTextureMode(FenraEngine::DepthTextureMode::None);
    EXPECT_TRUE(m_Effect->CheckSupport(false));
    EXPECT_EQ(static_cast<int32_t>(m_Camera->get_depthTextureMode()), 0);
    EXPECT_TRUE(m_Effect->CheckSupport(true));
    // Tests the depth bit alone; other bits of the mode may be set as well.
    EXPECT_EQ(static_cast<int32_t>(m_Camera->get_depthTextureMode()) & 1, 1);
}

TEST_F(BlurEffectPlayerTest, TheSimpleEffectNeedsASupportedShaderAndMakesItsMaterialOnce)
{
    Play(kKernelTestEffect);
    GameObject* carrier = NewCarrier("Simple Effects");
    auto* without = carrier->AddComponent<SimpleImageEffect>();
    auto* with = carrier->AddComponent<SimpleImageEffect>();
    // Assigned before the first frame runs, since that is when the effects check their shader.
    with->shader = m_Effect->blurShader;
    m_Game.RunFrames(1);
    EXPECT_FALSE(without->get_enabled()) << "no shader";
    EXPECT_TRUE(with->get_enabled());
    FenraEngine::Material* material = with->get_Material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(with->get_Material(), material);
    EXPECT_EQ(static_cast<int32_t>(material->get_hideFlags()), 61);
    with->set_enabled(false);
    // Live gives null for a destroyed object, so the old pointer may be tested but no longer used.
    EXPECT_FALSE(Live(material)) << "destroyed when the effect is switched off";
}

// Halving the image averages the dot with three black neighbours, 255 / 4 = 63.8, which the limit
// of 70 allows for. Shown at full size again, the light is spread over several pixels but still
// adds up to about 255; the wide tolerance takes the rounding in each of them.
TEST_F(BlurPixelsThroughTheDevice, TheDownsampledBlurWithoutIterationsShowsTheReducedCopy)
{
    Play(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "DownsampledBlur", "iterations": 0, "downsample": 1}})");
    ASSERT_NE(m_Downsampled, nullptr);
    const camera_test::CapturedFrame frame = Capture();
    long sum = 0;
    int brightest = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            sum += frame.At(x, y)[0];
            brightest = std::max(brightest, static_cast<int>(frame.At(x, y)[0]));
        }
    EXPECT_LE(brightest, 70) << "the dot is averaged over a 2 x 2 block";
    EXPECT_NEAR(static_cast<double>(sum), 255.0, 24.0) << "its light is kept";
}
}
}

namespace blur_test
{
namespace
{
TEST(BlurEffectInTheGamePlayerTest, TheGameCameraBlursThroughItsProfileWhenAClientAsks)
{
    GameTestScene game;
    ASSERT_TRUE(game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(game.Start());
    CameraController* camera = nullptr;
    // The camera controller appears some time into the game's own start-up, so the loop waits for
    // it, up to 600 frames.
    for (int frame = 0; frame < 600 && camera == nullptr; ++frame)
    {
        game.RunFrames(1);
        camera = Live(CameraController::get_Instance());
    }
    ASSERT_NE(camera, nullptr);
    BlurEffect* blur = Live(camera->blurEffect);
    ASSERT_NE(blur, nullptr) << "the controller holds the camera's blur";
    EXPECT_FALSE(blur->get_enabled()) << "off until a client asks";
    BlurRequest* request = blur->GetRequest(camera->get_gameObject());
    ASSERT_NE(request, nullptr);
    request->strength = 1.0f;
    blur->set_enabled(true);
    game.RunFrames(2);
    EXPECT_TRUE(blur->get_enabled());
    EXPECT_GT(blur->iterations, 0) << "from the game's profile";
    UIPages* pages = Live(UIPages::get_Instance());
    ASSERT_NE(pages, nullptr);
    // The same growth law as in the size test with 845 as reference width: at a measured width of
    // 1690 the ratio is 2 and the size 22.6.
    EXPECT_NEAR(blur->blurSize, 13.0f * std::pow(pages->screenWidth / 845.0f, 0.8f), 0.01f)
        << "scaled by the width the page manager measured";
    ASSERT_NE(blur->cachedBlur, nullptr);
    // Each downsampling step halves the width: a 1280-pixel screen at downsample 2 keeps a cached
    // blur 320 wide.
    EXPECT_EQ(blur->cachedBlur->get_width(), FenraEngine::Screen::get_width() >> blur->downsample);
    request->strength = 0.0f;
    game.RunFrames(1);
    EXPECT_FALSE(blur->get_enabled()) << "switched off without a request";
    game.Stop();
}
}
}
