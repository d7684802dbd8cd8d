// The built game's world as a long run shows it, through the real start-up and the player's frame: the
// mountains of the backdrop in every frame (drawn the same without the sky masks that spare their sprites the
// fragment work over the sky), the ground in its biome's colours (both lit and fogged by the lighting), the
// scenery on the ground (the fallen logs bent over it) and its shadows on the lip in the lighting's silhouette
// colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/LitColours.h"
#include "Game/Tests/SceneryShadows.h"
#include "Game/Util/Live.h"
#include "Game/World/ObjectSilhouette.h"
#include "Game/World/Scenery.h"
#include "Game/World/TerrainConformMesh.h"
#include "Game/World/SurfaceLine.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Classes/InputScript.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Widget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using State = GameController::GameState;
using lit_colours::Colour;
using lit_colours::SceneLook;
using scenery_shadows::Inside;
using scenery_shadows::Rectangle;
using scenery_shadows::SceneryShadows;
using scenery_shadows::ShadowRectangles;

Colour Shade(Colour c, float f)
{
    const auto scaled = [f](int v) { return std::clamp(static_cast<int>(v * f), 0, 255); };
    return {scaled(std::get<0>(c)), scaled(std::get<1>(c)), scaled(std::get<2>(c))};
}

// The mountains' faces and snow caps, as the art draws them, and the depths of their two rows.
const float kMountainDepths[] = {130.0f, 260.0f};
const std::set<Colour> kMountainColours = {{96, 110, 150}, {110, 126, 172}, {70, 84, 118}, {80, 96, 135}, {236, 240, 248}};

// The snowfield's ground: its cap, its body darkening with depth, and the back strip's colour.
std::set<Colour> SnowGroundColours()
{
    const Colour top{246, 250, 255}, body{200, 214, 232};
    std::set<Colour> colours = {top, Shade(top, 0.88f), {150, 168, 200}};
    for (float f : {1.0f, 0.92f, 0.84f, 0.76f})
        colours.insert(Shade(body, f));
    return colours;
}

class GameWorldLook : public ManualMixingPlayerTest
{
protected:
    int32_t GameState() const { return GameController::GetStatics().state; }

    bool RunUntilState(int32_t state, int limit)
    {
        for (int i = 0; i < limit && GameState() != state; ++i)
            m_Game.RunFrames(1);
        return GameState() == state;
    }

    void Play(const std::string& lines, int frames)
    {
        std::string text, error;
        const int base = m_Game.FrameCount();
        for (size_t at = 0; at < lines.size();)
        {
            const size_t end = std::min(lines.find('\n', at), lines.size());
            const std::string line = lines.substr(at, end - at);
            const size_t space = line.find(' ');
            text += std::to_string(base + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
            at = end + 1;
        }
        InputScript script;
        ASSERT_TRUE(script.Parse(text, error)) << error;
        m_Game.RunFrames(frames, script);
    }

    static Colour At(const camera_test::CapturedFrame& picture, float x, float y)
    {
        // Screen points from the bottom left; the picture's rows run from the top.
        const uint8_t* p = picture.At(std::clamp(static_cast<int>(x), 0, picture.width - 1),
                                      std::clamp(picture.height - 1 - static_cast<int>(y), 0, picture.height - 1));
        return {p[0], p[1], p[2]};
    }

    // The captured frame's pixels of the mountains, every fourth across and down, lit and fogged at the depth
    // of either row from the camera.
    static int MountainPixels(const camera_test::CapturedFrame& picture, FenraEngine::Camera* view)
    {
        const SceneLook look = SceneLook::Current();
        const float cameraZ = view->get_transform()->get_position().z;
        int count = 0;
        for (int y = 0; y < picture.height; y += 4)
            for (int x = 0; x < picture.width; x += 4)
            {
                const Colour pixel = At(picture, float(x), float(picture.height - 1 - y));
                count += std::any_of(std::begin(kMountainDepths), std::end(kMountainDepths), [&](float depth) {
                    return lit_colours::ShowsOneOf(pixel, kMountainColours, look, depth - cameraZ);
                }) ? 1 : 0;
            }
        return count;
    }

    struct GroundFigures
    {
        int shown = 0, inColour = 0, layered = 0, capped = 0;
        // Scenery shadows in view over the bare lip, and those drawn as the ground under the silhouette colour.
        int shadows = 0, shadowsShaded = 0;
    };
    // Whether a line of a spring's water (a falling column, a stream) is drawn across x.
    static bool UnderAWaterLine(float x)
    {
        const auto across = [x](FenraEngine::LineRenderer* line) {
            if (!Live(line) || !line->get_gameObject()->get_activeInHierarchy())
                return false;
            const FenraEngine::Bounds bounds = line->get_bounds();
            return x >= bounds.get_min().x - 0.5f && x <= bounds.get_max().x + 0.5f;
        };
        for (SurfaceLine* spring : *FenraEngine::Object::FindObjectsOfType<SurfaceLine>())
        {
            bool covered = across(spring->chasmFallLine);
            for (FenraEngine::LineRenderer* line : *spring->fallLines)
                covered = covered || across(line);
            for (FenraEngine::LineRenderer* line : *spring->streamLines)
                covered = covered || across(line);
            if (covered)
                return true;
        }
        return false;
    }
    // The screen rectangles of the run's readouts as drawn (the boost gauge at the bottom left, the figures at the
    // top), of the HUD's banner and of the first run's hint popups: the ground under them is hidden.
    static std::vector<FenraEngine::Vector4> ReadoutRectangles()
    {
        std::vector<FenraEngine::Vector4> rectangles;
        FenraUI::EventCamera* events = FenraUI::EventCamera::get_eventHandler();
        if (events == nullptr)
            return rectangles;
        FenraEngine::Camera* interface = events->get_cachedCamera();
        for (const char* name : {"HUD Readouts", "Banner", "Popups"})
        {
            FenraEngine::GameObject* covering = FenraEngine::GameObject::Find(orrery::String::New(name));
            if (covering == nullptr || !covering->get_activeInHierarchy())
                continue;
            for (FenraUI::Widget* widget : *covering->GetComponentsInChildren<FenraUI::Widget>())
            {
                if (!widget->get_enabled() || widget->get_finalAlpha() <= 0.0f)
                    continue;
                auto* corners = widget->get_worldCorners();
                const FenraEngine::Vector3 low = interface->WorldToScreenPoint((*corners)[0]);
                const FenraEngine::Vector3 high = interface->WorldToScreenPoint((*corners)[2]);
                rectangles.push_back({low.x, low.y, high.x, high.y});
            }
        }
        return rectangles;
    }
    // Of nine points across the view just under the ground, those in the picture (a steep slope leaves it), not
    // under a readout and not where the rider's shadow lies on the lip below it, and those of them drawn in the
    // ground's colours, lit (under a scenery piece's shadow, perhaps shaded by it); of those out of the scenery's
    // shadows whose lip a little deeper is in the picture too, those whose pale cap stands out from it (whatever the
    // lighting's tint and the face's shade: a face drawn in one colour has none; the deeper point not under a
    // readout either). Then, at a point inside each shown scenery silhouette (its first triangle's middle) over the
    // bare lip, whether the ground is drawn under the silhouette colour.
    static GroundFigures GroundSamples(const camera_test::CapturedFrame& picture, FenraEngine::Camera* view, float riderX)
    {
        static const std::set<Colour> ground = SnowGroundColours();
        GroundFigures figures;
        const std::vector<FenraEngine::Vector4> hidden = ReadoutRectangles();
        const SceneLook look = SceneLook::Current();
        const float depth = -view->get_transform()->get_position().z;
        const auto brightness = [](Colour c) { return std::get<0>(c) + std::get<1>(c) + std::get<2>(c); };
        // Water over the ground (a stream, a pool, a spring's falling column) is not the ground's colour.
        const auto bare = [&](float x) { return !SurfaceRegistry::AnyAreaAt(x) && !UnderAWaterLine(x) && std::abs(x - riderX) >= 2.0f; };
        const std::vector<Rectangle> shadowed = ShadowRectangles(view);
        for (int i = 1; i <= 9; ++i)
        {
            const float x = view->ViewportToWorldPoint(FenraEngine::Vector3(i / 10.0f, 0.5f, depth)).x;
            if (!bare(x))
                continue;
            const float top = TerrainManager::GetHeightAt(x);
            const FenraEngine::Vector3 onScreen = view->WorldToScreenPoint(FenraEngine::Vector3(x, top - 0.5f, 0.0f));
            // The lip's third row, 3.4 below the ground line and 6 nearer, in the body's third band.
            const FenraEngine::Vector3 deeper = view->WorldToScreenPoint(FenraEngine::Vector3(x, top - 3.4f, -6.0f));
            if (onScreen.y < 0.0f || onScreen.y >= float(picture.height) || Inside(hidden, onScreen))
                continue;
            ++figures.shown;
            const Colour cap = At(picture, onScreen.x, onScreen.y);
            const bool inShade = Inside(shadowed, onScreen);
            figures.inColour += lit_colours::ShowsOneOf(cap, ground, look, depth) ||
                                (inShade && lit_colours::ShowsOneOf(cap, ground, look, depth, 4, true)) ? 1 : 0;
            if (deeper.y < 0.0f || inShade || Inside(shadowed, deeper) || Inside(hidden, deeper))
                continue;
            ++figures.layered;
            // By a share of the deeper lip's brightness: a face turned from the light is darker, cap and lip alike.
            figures.capped += brightness(cap) > brightness(At(picture, deeper.x, deeper.y)) * 1.1f ? 1 : 0;
        }
        const float cameraZ = view->get_transform()->get_position().z;
        for (const scenery_shadows::Shadow& shadow : SceneryShadows())
        {
            auto* corners = shadow.mesh->get_vertices();
            auto* triangles = shadow.mesh->get_triangles();
            if (triangles->GetLength() < 3)
                continue;
            FenraEngine::Vector3 middle(0.0f, 0.0f, 0.0f);
            for (int corner = 0; corner < 3; ++corner)
                middle = middle + shadow.transform->TransformPoint((*corners)[(*triangles)[corner]]) * (1.0f / 3.0f);
            const FenraEngine::Vector3 onScreen = view->WorldToScreenPoint(middle);
            if (!bare(middle.x) || onScreen.x < 0.0f || onScreen.x >= float(picture.width) || onScreen.y < 0.0f ||
                onScreen.y >= float(picture.height) || Inside(hidden, onScreen))
                continue;
            ++figures.shadows;
            figures.shadowsShaded +=
                lit_colours::ShowsOneOf(At(picture, onScreen.x, onScreen.y), ground, look, middle.z - cameraZ, 4, true) ? 1 : 0;
        }
        return figures;
    }
};

// A mesh prop's drawn mesh follows the terrain: every vertex of its underside (the source mesh's lowest row) lies
// at the ground's height at its own x, sunk by the prop's offset.
void ExpectBentOverTheGround(TerrainConformMesh& prop)
{
    auto* drawn = prop.get_gameObject()->GetComponent<FenraEngine::MeshFilter>()->get_sharedMesh()->get_vertices();
    ASSERT_EQ(drawn->GetLength(), prop.sourceVertices->GetLength());
    int underside = 0;
    for (int32_t i = 0; i < drawn->GetLength(); ++i)
    {
        if ((*prop.sourceVertices)[i].y != 0.0f)
            continue;
        ++underside;
        const FenraEngine::Vector3 at = prop.get_transform()->TransformPoint((*drawn)[i]);
        EXPECT_NEAR(at.y, TerrainManager::GetHeightAt(at.x) + prop.vertexOffset.y, 0.02f) << "at x " << at.x;
    }
    EXPECT_GT(underside, 2);
}

// A mesh prop's silhouette is shown and lies on the terrain's lip: every vertex laid down the lip (in front of the
// ground line) is at or below the ground line at its x (those the projection leaves at the line rise with the lip
// onto the ground behind it), and the prop's height lies down the lip, no vertex behind the ground line. The
// silhouette is projected when the prop is placed, on the ground heights of that moment; near the end of the
// generated terrain those heights still change by about a quarter unit as the next segment joins, so a vertex
// there may stand that much above the line.
void ExpectShadowOnTheLip(ObjectSilhouette& shadow)
{
    constexpr float kLaterGroundChange = 0.3f;
    ASSERT_TRUE(Live(shadow.silhouetteObject) && shadow.silhouetteObject->get_activeInHierarchy())
        << "the prop casts its silhouette";
    auto* laid = shadow.silhouetteFilter->get_sharedMesh()->get_vertices();
    float deepest = 0.0f;
    for (int32_t i = 0; i < laid->GetLength(); ++i)
    {
        const FenraEngine::Vector3 at = shadow.silhouetteTransform->TransformPoint((*laid)[i]);
        const float ground = TerrainManager::GetHeightAt(at.x);
        if (at.z < 0.0f)
        {
            EXPECT_LE(at.y, ground + kLaterGroundChange) << "at x " << at.x << ", depth " << at.z;
        }
        deepest = std::max(deepest, ground - at.y);
        EXPECT_LE(at.z, 0.01f) << "before the ground line";
    }
    EXPECT_GT(deepest, 0.1f) << "the prop's height lies down the lip";
}

// A run of 3,000 frames from the menu (the guided first run, in which the rider cannot crash), jumping now and
// then; one frame in every hundred is captured while the rider rides above the ground.
TEST_F(GameWorldLook, ALongRunShowsTheMountainsTheGroundInItsColoursAndTheSceneryOnTheGround)
{
    LogCapture log;
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    m_Game.RunFrames(30);
    Play("1 touch began 0 640 510\n2 touch ended 0 640 510", 3);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";

    PlayerController* player = PlayerController::get_Instance();
    FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
    ASSERT_FALSE(view->get_orthographic()) << "the game camera frames by its field of view";
    // Each capture's figures, judged at the end: the captures shortly before the rider falls through the ground
    // (it then logs that it finds none below it) already frame it sinking, which is a fault of the rider's own.
    struct Capture
    {
        int frame, mountains;
        GroundFigures ground;
    };
    std::vector<Capture> captures;
    std::vector<int> falls;
    size_t seenEntries = 0;
    int piecesSeen = 0, logsSeen = 0;
    while (m_Game.FrameCount() < 3000)
    {
        Play("40 key down space\n48 key up space", 99);
        const auto& entries = log.GetEntries();
        for (size_t i = seenEntries; i < entries.size(); ++i)
            if (entries[i].message.rfind("No terrain below the rider", 0) == 0)
                falls.push_back(m_Game.FrameCount());
        seenEntries = entries.size();
        const FenraEngine::Vector3 rider = player->get_transform()->get_position();
        // The last frames run on to see whether a fall follows the last capture.
        if (m_Game.FrameCount() > 2800 || rider.y < TerrainManager::GetHeightAt(rider.x) - 0.5f)
            continue;
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        const int frame = m_Game.FrameCount();
        captures.push_back({frame, MountainPixels(picture, view), GroundSamples(picture, view, rider.x)});
        for (SceneryPiece* piece : *FenraEngine::Object::FindObjectsOfType<SceneryPiece>())
        {
            // A piece reaches beyond its picture: it is shown (and set on the ground) before the picture is seen.
            const FenraEngine::Vector3 at = piece->get_transform()->get_position();
            const float across = view->WorldToViewportPoint(at).x;
            if (!piece->get_gameObject()->get_activeInHierarchy() || across < 0.0f || across > 1.0f)
                continue;
            ++piecesSeen;
            EXPECT_NEAR(at.y, TerrainManager::GetHeightAt(at.x) - 0.15f, 0.2f)
                << piece->get_gameObject()->get_name()->ToUtf8() << " at x " << at.x << " in frame " << frame;
            if (auto* log = piece->GetComponent<TerrainConformMesh>(); log != nullptr)
            {
                SCOPED_TRACE("the log at x " + std::to_string(at.x) + " in frame " + std::to_string(frame));
                ++logsSeen;
                ExpectBentOverTheGround(*log);
                ExpectShadowOnTheLip(*piece->GetComponent<ObjectSilhouette>());
            }
        }
    }
    int checked = 0, groundShown = 0, groundLayered = 0, shadows = 0, shadowsShaded = 0;
    for (const Capture& capture : captures)
    {
        if (std::any_of(falls.begin(), falls.end(), [&](int fall) { return fall >= capture.frame && fall - capture.frame < 200; }))
            continue;
        ++checked;
        groundShown += capture.ground.shown;
        groundLayered += capture.ground.layered;
        shadows += capture.ground.shadows;
        shadowsShaded += capture.ground.shadowsShaded;
        EXPECT_GE(capture.mountains, 30) << "the backdrop's mountains in frame " << capture.frame;
        EXPECT_GE(capture.ground.inColour * 3, capture.ground.shown * 2) << "the ground in its colours in frame " << capture.frame;
        EXPECT_GE(capture.ground.capped * 2, capture.ground.layered) << "the ground's cap over its depth in frame " << capture.frame;
    }
    // Until the rider keeps to the ground, many of the thirty captures fall near its falls.
    EXPECT_GE(checked, 5);
    EXPECT_GE(groundShown, checked * 3) << "the ground is in view along the run";
    EXPECT_GE(groundLayered, checked) << "the ground's lip is in view along the run";
    EXPECT_GT(piecesSeen, 0) << "scenery comes into view along the run";
    EXPECT_GT(logsSeen, 0) << "a fallen log comes into view along the run";
    // A shadow's middle may lie under something standing nearer (an item, a rail, another piece).
    EXPECT_GT(shadows, 0) << "the scenery's shadows come into view along the run";
    EXPECT_GE(shadowsShaded * 3, shadows * 2) << "the scenery's shadows shade the lip";
}

// The main camera's view drawn now into a picture of the size given, read back at each texel's centre.
std::vector<FenraEngine::Color> DrawnView(FenraEngine::Camera* view, int width, int height)
{
    auto* target = orrery::New<FenraEngine::RenderTexture>();
    target->Construct(width, height, 24);
    auto* picture = orrery::New<FenraEngine::Texture2D>();
    picture->Construct(width, height, FenraEngine::TextureFormat::RGB24, false, true);
    view->set_targetTexture(target);
    view->Render();
    view->set_targetTexture(nullptr);
    FenraEngine::RenderTexture::set_active(target);
    picture->ReadPixels(FenraEngine::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0);
    picture->Apply(false, false);
    FenraEngine::RenderTexture::set_active(nullptr);
    FenraEngine::Object::Destroy(target);
    std::vector<FenraEngine::Color> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(picture->GetPixelBilinear((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)));
    return pixels;
}

// The sky masks keep the backdrop rows' sprites from shading where their pictures are clear, and hide nothing
// else: the run's view drawn twice in one frame is the same with and without them.
TEST_F(GameWorldLook, TheBackdropRowsDrawTheSameViewWithoutTheirSkyMasks)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    m_Game.RunFrames(30);
    Play("1 touch began 0 640 510\n2 touch ended 0 640 510", 3);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";
    Play("40 key down space\n48 key up space", 240);
    std::vector<FenraEngine::GameObject*> masks;
    for (FenraEngine::MeshRenderer* renderer : *FenraEngine::Object::FindObjectsOfType<FenraEngine::MeshRenderer>())
        if (renderer->get_sharedMaterial() != nullptr &&
            renderer->get_sharedMaterial()->get_name()->ToUtf8() == "Backdrop Sky Mask")
            masks.push_back(renderer->get_gameObject());
    ASSERT_GE(masks.size(), 4u) << "each row's copies carry their masks";

    FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
    const std::vector<FenraEngine::Color> masked = DrawnView(view, 640, 360);
    for (FenraEngine::GameObject* mask : masks)
        mask->SetActive(false);
    const std::vector<FenraEngine::Color> unmasked = DrawnView(view, 640, 360);
    for (FenraEngine::GameObject* mask : masks)
        mask->SetActive(true);
    ASSERT_EQ(masked.size(), unmasked.size());
    int differing = 0;
    for (size_t i = 0; i < masked.size(); ++i)
        differing += masked[i].r == unmasked[i].r && masked[i].g == unmasked[i].g && masked[i].b == unmasked[i].b ? 0 : 1;
    EXPECT_EQ(differing, 0) << "pixels that the masks change";
}
}
}
