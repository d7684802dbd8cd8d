// The built game's lighting over a run, through the real start-up and the player's frame: riding from the first
// biome into the next moves the scene light and the fog from the first biome's scheme to the next one's while the
// areas' weights ramp over their blend distance, and the frame's sky and lit ground change with the schemes'
// colours; the title's emblem takes the fog's colour; the rider's shadow darkens the terrain's lip under it, as long
// as the sun's height makes it; the HUD clock's face takes its night tint inside its time window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerSilhouette.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/TintComponents.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeList.h"
#include "Game/World/TerrainManager.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::Color;
using State = GameController::GameState;

constexpr float kColourTolerance = 1e-3f;

bool SameColour(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) <= kColourTolerance && std::fabs(a.g - b.g) <= kColourTolerance &&
           std::fabs(a.b - b.b) <= kColourTolerance;
}

// Whether every channel of c lies between those of a and b.
bool Between(const Color& c, const Color& a, const Color& b)
{
    const auto within = [](float v, float x, float y) {
        return v >= std::min(x, y) - kColourTolerance && v <= std::max(x, y) + kColourTolerance;
    };
    return within(c.r, a.r, b.r) && within(c.g, a.g, b.g) && within(c.b, a.b, b.b);
}

std::string Text(const Color& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// An area's scheme at the time of day: the light's, the ambient light's and the fog's colours.
struct SchemeLook
{
    Color light, ambient, fog;

    static SchemeLook Of(BiomeArea* area)
    {
        LightingValues* values = area->lightingScheme->Evaluate(LightingManager::get_Instance()->GetTimeFraction());
        return {values->lightColor, values->ambientColor, values->fogColor};
    }
};

// The mean colour of a frame's pixels, each channel 0 to 255.
struct MeanColour
{
    float channel[3] = {0, 0, 0};
    int count = 0;

    void Add(const uint8_t* p)
    {
        for (int c = 0; c < 3; ++c)
            channel[c] += p[c];
        ++count;
    }
    float Of(int c) const { return count > 0 ? channel[c] / count : 0.0f; }
};

class GameLightingPlayerTest : public PlayedGameTest
{
protected:
    // The sky high over the middle of the view (between the readouts at the corners, above the hints).
    static MeanColour SkyOf(const camera_test::CapturedFrame& picture)
    {
        MeanColour sky;
        for (int x = 400; x <= 880; x += 40)
            sky.Add(picture.At(x, 60));
        return sky;
    }

    // Starts an endless run under a clear sky at noon (a first start queues the first game mode; the weathers'
    // schemes would blend over the biomes', and from mid-morning to late afternoon the schemes hold the day's
    // colours).
    void StartARun()
    {
        ASSERT_TRUE(StartToTheMenu());
        m_Game.RunFrames(30);
        GameModeList::get_Instance()->ResetAll();
        LightingManager::get_Instance()->weatherEnabled = false;
        LightingManager::get_Instance()->SetTime(50.0f);
        InputScript script = ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n");
        for (int frame = 0; frame < 30 && GameState() != State::kPlaying; ++frame)
            RunFrame(&script);
        ASSERT_EQ(GameState(), State::kPlaying) << "the play button starts the run";
    }

    // The ground just under its line at nine points across the view, those in the picture.
    static MeanColour GroundOf(const camera_test::CapturedFrame& picture)
    {
        FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
        const float depth = -view->get_transform()->get_position().z;
        MeanColour ground;
        for (int i = 1; i <= 9; ++i)
        {
            const float x = view->ViewportToWorldPoint(FenraEngine::Vector3(i / 10.0f, 0.5f, depth)).x;
            const FenraEngine::Vector3 at =
                view->WorldToScreenPoint(FenraEngine::Vector3(x, TerrainManager::GetHeightAt(x) - 0.5f, 0.0f));
            if (at.x >= 0.0f && at.x < float(picture.width) && at.y >= 120.0f && at.y < float(picture.height))
                ground.Add(picture.At(int(at.x), picture.height - 1 - int(at.y)));
        }
        return ground;
    }
};

TEST_F(GameLightingPlayerTest, RidingIntoTheNextBiomeMovesTheLightAndTheFogToItsSchemeAndRecoloursTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartARun());
    LightingManager* lighting = LightingManager::get_Instance();
    BiomeList* biomes = BiomeList::get_Instance();
    FenraEngine::Transform* camera = biomes->cameraTransform;

    BiomeArea* from = biomes->get_ActiveArea();
    ASSERT_NE(from, nullptr);
    ASSERT_FLOAT_EQ(from->GetWeight(), 1.0f);
    const SchemeLook first = SchemeLook::Of(from);
    BiomeArea* to = nullptr;
    SchemeLook next;
    struct Shot
    {
        MeanColour sky, ground;
        bool taken = false;
    } before, after;
    float rampStart = NAN, rampEnd = NAN;
    for (int frame = 0; frame < 3000 && GameState() != State::kCrashed && !after.taken; ++frame)
    {
        RunFrame();
        const float x = camera->get_localPosition().x;
        const Color light = lighting->sceneLight->get_color();
        const Color fog = FenraEngine::RenderSettings::get_fogColor();
        if (to == nullptr)
            for (BiomeArea* area : *biomes->areas)
                if (area != from && area->visible)
                {
                    to = area;
                    next = SchemeLook::Of(area);
                }
        if (to == nullptr || x < to->get_BlendInStart())
        {
            ASSERT_TRUE(SameColour(light, first.light)) << "frame " << frame << ": " << Text(light);
            ASSERT_TRUE(SameColour(fog, first.fog)) << "frame " << frame << ": " << Text(fog);
            // The last frame of the first biome's look before the next one's ramp.
            if (to != nullptr && x > to->get_BlendInStart() - 3.0f && !before.taken)
            {
                camera_test::CapturedFrame picture;
                TemporaryFolder frames;
                ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
                before = {SkyOf(picture), GroundOf(picture), true};
            }
            continue;
        }
        ASSERT_TRUE(Between(light, first.light, next.light)) << "frame " << frame << ": " << Text(light);
        ASSERT_TRUE(Between(fog, first.fog, next.fog)) << "frame " << frame << ": " << Text(fog);
        if (std::isnan(rampStart) && !SameColour(light, first.light))
            rampStart = x;
        if (!SameColour(light, next.light) || !SameColour(fog, next.fog))
            continue;
        if (std::isnan(rampEnd))
            rampEnd = x;
        EXPECT_TRUE(SameColour(FenraEngine::RenderSettings::get_ambientLight(), next.ambient));
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        after = {SkyOf(picture), GroundOf(picture), true};
    }
    ASSERT_NE(to, nullptr) << "the run lays the next biome";
    ASSERT_TRUE(before.taken) << "the first biome's look is seen before the next biome's ramp";
    ASSERT_TRUE(after.taken) << "the run reaches the next biome's look";
    ASSERT_FALSE(SameColour(first.light, next.light)) << "the two schemes light the world differently";
    // The look moves while the next area's weight rises over its blend distance (and the first area's falls).
    EXPECT_GE(rampEnd - rampStart, to->blendDistance * 0.9f);
    EXPECT_LE(rampEnd - rampStart, to->blendDistance * 1.5f);

    // The sky, far in the fog, moves with the fog's colour; the ground, lit, with the light's and the ambient
    // light's where both move the same way.
    const float fogChange[3] = {next.fog.r - first.fog.r, next.fog.g - first.fog.g, next.fog.b - first.fog.b};
    const float lightChange[3] = {next.light.r - first.light.r, next.light.g - first.light.g,
                                  next.light.b - first.light.b};
    // The game renders in gamma space: the ambient light shows as picked.
    const float ambientChange[3] = {next.ambient.r - first.ambient.r, next.ambient.g - first.ambient.g,
                                    next.ambient.b - first.ambient.b};
    ASSERT_GT(before.ground.count, 0);
    ASSERT_GT(after.ground.count, 0);
    int skyChannels = 0, groundChannels = 0;
    for (int c = 0; c < 3; ++c)
    {
        SCOPED_TRACE("channel " + std::to_string(c));
        const float sky = after.sky.Of(c) - before.sky.Of(c);
        if (std::fabs(fogChange[c]) >= 0.08f)
        {
            ++skyChannels;
            EXPECT_GT(sky * fogChange[c], 0.0f) << "the sky moves the fog's way: " << sky;
            EXPECT_GE(std::fabs(sky), std::fabs(fogChange[c]) * 255.0f * 0.5f);
        }
        const float lit = ambientChange[c] + 0.35f * lightChange[c];
        if (lightChange[c] * ambientChange[c] >= 0.0f && std::fabs(lit) >= 0.08f)
        {
            ++groundChannels;
            const float ground = after.ground.Of(c) - before.ground.Of(c);
            EXPECT_GT(ground * lit, 0.0f) << "the ground moves the lighting's way: " << ground;
            EXPECT_GE(std::fabs(ground), 8.0f);
        }
    }
    EXPECT_GT(skyChannels, 0) << "the schemes' fogs differ clearly";
    EXPECT_GT(groundChannels, 0) << "the schemes' lights differ clearly";
}
// The emblem over the title is drawn in the fog's colour lifted by a fifth and taken halfway to white, following
// the fog as the day turns.
TEST_F(GameLightingPlayerTest, TheTitlesEmblemTakesTheFogsColour)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kTitle, 900));
    FenraEngine::GameObject* emblem = FenraEngine::GameObject::Find(orrery::String::New("Title Emblem"));
    ASSERT_NE(emblem, nullptr);
    auto* widget = emblem->GetComponent<FenraUI::Widget>();
    ASSERT_NE(widget, nullptr);
    for (int look = 0; look < 2; ++look)
    {
        RunFrame();
        const Color fog = FenraEngine::RenderSettings::get_fogColor();
        const Color expected = Color::Lerp(fog + fog * 0.2f, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.5f);
        EXPECT_TRUE(SameColour(widget->get_color(), expected))
            << Text(widget->get_color()) << " for the fog " << Text(fog);
        EXPECT_FALSE(SameColour(widget->get_color(), Color(1.0f, 1.0f, 1.0f))) << "tinted, not white";
        m_Game.RunFrames(120);
    }
}

// The rider's shadow on the lip: the rows under the ground line below the rider, darker than the same rows of the
// ground ahead; at 7:00, with the sun low, it reaches farther down the lip than at noon, by the ratio of the length
// factors the lighting gives the two times.
TEST_F(GameLightingPlayerTest, TheRidersShadowDarkensTheLipUnderItAsFarAsTheSunsHeightMakesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartARun());
    PlayerController* player = PlayerController::get_Instance();
    auto* shadow = player->GetComponent<PlayerSilhouette>();
    ASSERT_NE(shadow, nullptr) << "the rider carries its silhouette";
    SilhouetteSettings* settings = SilhouetteSettings::get_Instance();
    ASSERT_NE(settings, nullptr);
    // Past the run's intro, with the camera caught up, riding the ground.
    for (int frame = 0; frame < 600 && !(frame > 300 && player->terrainHit.hit); ++frame)
        RunFrame();
    ASSERT_EQ(GameState(), State::kPlaying);
    ASSERT_TRUE(player->terrainHit.hit);

    struct Look
    {
        float time, length = 0.0f;
        int rows = 0;
    } looks[] = {{29.0f}, {50.0f}};
    for (Look& look : looks)
    {
        SCOPED_TRACE("time of day " + std::to_string(look.time));
        LightingManager::get_Instance()->SetTime(look.time);
        RunFrame();
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        ASSERT_TRUE(player->terrainHit.hit) << "still on the ground";
        look.length = settings->lengthFactor;
        EXPECT_FLOAT_EQ(shadow->shadowLength, look.length) << "the silhouette takes the lighting's length";
        EXPECT_TRUE(shadow->silhouetteTransform->get_gameObject()->get_activeInHierarchy());

        // The column under the rider's hips (where the shadow lies, half its height before the ground) and the
        // one 4 units ahead, each from its ground line down.
        FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
        const float x = player->get_transform()->get_position().x;
        const auto screen = [&](float atX, float below, float depth) {
            const FenraEngine::Vector3 at = view->WorldToScreenPoint(
                FenraEngine::Vector3(atX, TerrainManager::GetHeightAt(atX) - below, depth));
            return std::pair<int, int>(int(at.x), picture.height - 1 - int(at.y));
        };
        const auto [underX, underY] = screen(x, 0.0f, -0.5f);
        const auto [aheadX, aheadY] = screen(x + 4.0f, 0.0f, 0.0f);
        ASSERT_TRUE(underX >= 0 && aheadX < picture.width && underY >= 0 && aheadY < picture.height - 100)
            << underX << ", " << underY << " and " << aheadX << ", " << aheadY;
        // The deepest run of shaded rows from the ground line down, over the columns a unit either side.
        const int reach = underX - screen(x - 1.0f, 0.0f, -0.5f).first;
        int starts = 0;
        for (int column = underX - reach; column <= underX + reach; column += 2)
        {
            int first = -1, rows = 0;
            for (int dy = -4; dy < 100; ++dy)
            {
                const uint8_t* under = picture.At(column, underY + dy);
                const uint8_t* ground = picture.At(aheadX, aheadY + dy);
                const bool dark = under[0] + 20 < ground[0] && under[1] + 20 < ground[1] && under[2] + 20 < ground[2];
                if (dark && first < 0)
                    first = dy;
                if (first >= 0 && !dark)
                    break;
                rows += dark ? 1 : 0;
            }
            if (first >= -4 && first <= 6)
            {
                ++starts;
                look.rows = std::max(look.rows, rows);
            }
        }
        EXPECT_GT(starts, 0) << "the shadow starts at the ground line";
        EXPECT_GE(look.rows, 8) << "the shadow lies down the lip";
    }
    ASSERT_GT(looks[0].length, looks[1].length + 0.1f) << "the low sun lengthens the shadow";
    ASSERT_GT(looks[1].rows, 0);
    const float ratio = float(looks[0].rows) / float(looks[1].rows);
    const float expected = looks[0].length / looks[1].length;
    EXPECT_GT(ratio, 1.0f + (expected - 1.0f) * 0.4f) << looks[0].rows << " rows against " << looks[1].rows;
    EXPECT_LT(ratio, expected * 1.35f) << looks[0].rows << " rows against " << looks[1].rows;
}

// The clock face is day white outside its window; inside it the night blue fades in over the window's fade (on
// unscaled time), and out again once the time leaves it.
TEST_F(GameLightingPlayerTest, TheClocksFaceTakesTheNightTintInsideItsTimeWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartARun());
    // The HUD comes in once the run is under way.
    FenraEngine::GameObject* face = nullptr;
    for (int frame = 0; frame < 600 && face == nullptr; ++frame)
    {
        RunFrame();
        face = FenraEngine::GameObject::Find(orrery::String::New("Clock Face"));
    }
    ASSERT_NE(face, nullptr) << "the HUD shows the clock";
    auto* widget = face->GetComponent<FenraUI::Widget>();
    auto* item = face->GetComponent<TimeTintItem>();
    ASSERT_NE(item, nullptr) << "the clock face is tinted by the time of day";
    ASSERT_NE(item->window, nullptr);
    ASSERT_NE(item->colours, nullptr);
    const Color night = item->colours->colourA, day = item->colours->colourB;
    ASSERT_FALSE(SameColour(night, day));
    const float inside = (item->window->windowStart + item->window->windowEnd) / 2.0f;
    const int fadeFrames = int(item->window->fadeDuration * 60.0f);
    LightingManager* lighting = LightingManager::get_Instance();
    struct Step
    {
        float time;
        Color from, to;
    };
    const Step steps[] = {{item->window->windowStart - 30.0f, day, day}, {inside, day, night},
                          {item->window->windowStart - 30.0f, night, day}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE("time of day " + std::to_string(step.time));
        lighting->SetTime(step.time);
        for (int frame = 0; frame < fadeFrames / 2; ++frame)
            RunFrame();
        if (!SameColour(step.from, step.to))
        {
            EXPECT_TRUE(Between(widget->get_color(), step.from, step.to)) << Text(widget->get_color());
            EXPECT_FALSE(SameColour(widget->get_color(), step.to)) << "still fading";
        }
        for (int frame = 0; frame < fadeFrames; ++frame)
            RunFrame();
        EXPECT_TRUE(SameColour(widget->get_color(), step.to)) << Text(widget->get_color());
        EXPECT_EQ(item->window->active, SameColour(step.to, night));
    }
}
}
}
