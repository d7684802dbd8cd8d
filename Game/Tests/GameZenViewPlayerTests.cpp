// A new player drags the main menu's views sideways with a touch or presses the controller's bumpers: toward the
// second (zen) view the zone lighting takes the lighting over and blends its dusk scheme in, the garden slides in
// and, past half way, the zen look swaps the title's pieces; dragged back home the lighting manager and the normal
// look return. Toward the play view the play-view flag (the game's zen mode) is set past half way, and a run
// started there, by the menu's play button slid aside or by the play view's own, is a zen run; the menu's play button
// still starts a normal one.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Game/Creatures/PerchingBird.h"
#include "Game/Flow/ZoneLightingSwitch.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/TitleMenu.h"
#include "Game/UI/UITweenButton.h"
#include "Game/World/MeshSprite.h"
#include "Game/Util/TransformComponents.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/ScrollView.h"
#include "Kits/UIKit/Widget.h"
#include "Platform/Host/GameControllers.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

class GameZenViewPlayerTest : public PlayedGameTest
{
protected:
    void TearDown() override
    {
        PlatformHost::GetGameControllers().clear();
        PlayedGameTest::TearDown();
    }

    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    // A touch dragged across the sky above the menu's buttons from x to x (interface units from the
    // screen's centre), 20 units a frame, held there a moment (a unit to and fro, so that little momentum is
    // left), then let go (unless held on) and its glide and spring given their frames.
    void Drag(float fromX, float toX, bool letGo = true)
    {
        const int steps = static_cast<int>(std::abs(toX - fromX) / 20.0f);
        auto at = [](float x) { return " 0 " + std::to_string(640.0f + x) + " 80"; };
        std::string lines = "1 touch began" + at(fromX) + "\n";
        int frame = 1;
        for (int i = 1; i <= steps; ++i)
            lines += std::to_string(++frame) + " touch moved" + at(fromX + (toX - fromX) * i / steps) + "\n";
        for (int i = 0; i < 6; ++i)
            lines += std::to_string(++frame) + " touch moved" + at(toX + (i % 2 == 0 ? 1.0f : 0.0f)) + "\n";
        if (letGo)
            lines += std::to_string(++frame) + " touch ended" + at(toX) + "\n";
        Play(lines, frame + 1);
        for (int i = 0; i < 120; ++i)
            RunFrame();
    }
    // A bumper's press, then the title menu's spring given its frames until it comes to rest.
    void SpringWith(const char* button)
    {
        Play(std::string("1 controller 0 ") + button + " 1\n2 controller 0 " + button + " 0", 3);
        GameObject* clip = TitleMenu::get_Instance()->clipPanel->get_gameObject();
        FenraUI::SpringPanel* spring = clip->GetComponent<FenraUI::SpringPanel>();
        for (int i = 0; i < 900 && spring != nullptr && spring->get_enabled(); ++i)
            RunFrame();
        RunFrame();
    }
    static bool Shown(const char* name) { return Named(name) != nullptr; }
    static bool RibbonsDrawn()
    {
        bool drawn = false;
        for (FenraEngine::MeshRenderer* renderer : *Object::FindObjectsOfType<FenraEngine::MeshRenderer>())
            if (renderer->get_gameObject()->get_name()->ToUtf8() == "Wind Ribbon")
                drawn = drawn || renderer->get_enabled();
        return drawn;
    }
};

TEST_F(GameZenViewPlayerTest, DraggingToTheZenViewBlendsTheZoneLightingSwapsTheLookAndDraggingBackRestoresIt)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    TitleMenu* menu = TitleMenu::get_Instance();
    ZoneLightingSwitch* zone = ZoneLightingSwitch::get_Instance();
    LightingManager* lighting = LightingManager::get_Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(menu->menuActive) << "the title menu scrolls in the menu";
    EXPECT_EQ(menu->state, TitleMenu::kHome);
    ASSERT_TRUE(Shown("Windsock") && Shown("Wire Bead") && RibbonsDrawn());
    EXPECT_FALSE(Shown("Zen Garden"));
    const FenraEngine::Color normalFog = FenraEngine::RenderSettings::get_fogColor();
    FenraEngine::Transform* camera = CameraController::get_Instance()->get_transform();
    const FenraEngine::Vector3 homeView = camera->get_position();

    // Held a third of the way: the zone is on, the lighting is the switch's, the normal look stays.
    Drag(-600.0f, -240.0f, false);
    const float part = menu->content->get_localPosition().x / (1280.0f * 0.85f);
    ASSERT_GT(part, 0.1f);
    ASSERT_LT(part, 0.5f);
    EXPECT_EQ(menu->state, TitleMenu::kLeavingToSecond);
    EXPECT_TRUE(zone->hasSavedLighting);
    EXPECT_FALSE(lighting->get_enabled()) << "the switch holds the lighting";
    EXPECT_NEAR(lighting->schemeBlend, part, 1e-3f) << "the dusk scheme blends in with the share of the way";
    EXPECT_FALSE(zone->zenApplied);
    EXPECT_TRUE(Shown("Zen Garden") && Shown("Zen Caption") && Shown("Windsock"));
    EXPECT_FALSE(Shown("Zen Lights"));
    EXPECT_NEAR(Named("Zen Caption")->GetComponent<FenraUI::Label>()->get_alpha(), zone->tintCurve->Evaluate(part), 1e-3f)
        << "the tint reaches its target: the caption fades in";
    // Let go short of half way, the views spring back home: they never rest between two views.
    Play("1 touch ended 0 400 80", 240);
    EXPECT_NEAR(menu->GetScrollAmount(), 0.0f, 0.01f);
    EXPECT_EQ(menu->state, TitleMenu::kHome);

    // On to the second view: past the switch's half way the zen look is applied.
    Drag(-600.0f, 600.0f);
    EXPECT_NEAR(menu->content->get_localPosition().x, 1280.0f * 0.85f, 1.0f) << "the second view fills the screen";
    EXPECT_EQ(menu->state, TitleMenu::kSecondView);
    EXPECT_TRUE(zone->zenApplied);
    EXPECT_NEAR(lighting->schemeBlend, 1.0f, 1e-3f);
    const FenraEngine::Color zenFog = FenraEngine::RenderSettings::get_fogColor();
    EXPECT_GT(std::abs(zenFog.r - normalFog.r) + std::abs(zenFog.g - normalFog.g) + std::abs(zenFog.b - normalFog.b), 0.1f)
        << "the scheme's colours moved";
    EXPECT_TRUE(Shown("Zen Lights"));
    EXPECT_FALSE(Shown("Windsock") || Shown("Wire Bead") || RibbonsDrawn()) << "the normal pieces are still";
    EXPECT_NEAR(menu->secondBackdrop->get_alpha(), menu->secondBackdropCurve->Evaluate(1.0f), 1e-3f);
    EXPECT_FALSE(GameController::get_Instance()->zenMode) << "the flag follows the play side only";

    // The second view's button clears the caption.
    Tap(0.0f, -250.0f);
    EXPECT_FALSE(Shown("Zen Caption"));

    // Home again: the lighting manager and the normal look are back.
    // Dragged back near home: the zen look is off, the zone on while any of the way is left (above 0.01).
    Drag(544.0f, -544.0f);
    EXPECT_NEAR(menu->content->get_localPosition().x, 0.0f, 32.0f);
    EXPECT_EQ(menu->state, TitleMenu::kHome);
    EXPECT_FALSE(zone->zenApplied);
    EXPECT_TRUE(Shown("Windsock") && Shown("Wire Bead") && RibbonsDrawn());
    // The left bumper springs the content home exactly (the controller's first press makes it the active device).
    SpringWith("leftShoulder");
    SpringWith("leftShoulder");
    EXPECT_FLOAT_EQ(menu->content->get_localPosition().x, 0.0f);
    EXPECT_FALSE(zone->hasSavedLighting);
    EXPECT_TRUE(lighting->get_enabled());
    EXPECT_TRUE(Shown("Windsock") && Shown("Wire Bead") && RibbonsDrawn());
    EXPECT_FALSE(Shown("Zen Garden") || Shown("Zen Caption"));
    for (int i = 0; i < 120; ++i)
        RunFrame();
    EXPECT_NEAR(camera->get_position().x, homeView.x, 0.01f) << "the camera frames the home view again";
    EXPECT_NEAR(camera->get_position().y, homeView.y, 0.01f);

    // The menu's play button starts a normal run.
    Tap(0.0f, -150.0f);
    EXPECT_EQ(GameState(), State::kPlaying);
    EXPECT_FALSE(GameController::get_Instance()->zenMode);
}

TEST_F(GameZenViewPlayerTest, TheRightBumperSpringsToThePlayViewWhereARunIsAZenRunAndTheLeftOneBringsItHome)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    TitleMenu* menu = TitleMenu::get_Instance();
    SpringWith("leftShoulder");  // the controller becomes the active device; home stays home
    EXPECT_NEAR(menu->GetScrollAmount(), 0.0f, 1e-3f);
    SpringWith("rightShoulder");
    EXPECT_NEAR(menu->GetScrollAmount(), 1.0f, 1e-3f);
    EXPECT_EQ(menu->state, TitleMenu::kPlaySide);
    EXPECT_TRUE(GameController::get_Instance()->zenMode) << "past half way the play view's flag is set";
    EXPECT_FALSE(ZoneLightingSwitch::get_Instance()->hasSavedLighting) << "the play side leaves the lighting alone";
    SpringWith("leftShoulder");
    EXPECT_NEAR(menu->GetScrollAmount(), 0.0f, 1e-3f);
    EXPECT_FALSE(GameController::get_Instance()->zenMode);
    SpringWith("rightShoulder");
    Tap(-600.0f, -150.0f);  // the play button, slid to the screen's left edge
    EXPECT_EQ(GameState(), State::kPlaying);
    EXPECT_TRUE(GameController::get_Instance()->zenMode) << "the run started from the play view is a zen run";
}

// The riding mode's sound parameters: a boost posts its strength twice, the first halved in a zen run, and every
// frame the rider's speed, the value its speed fraction is taken from, and globally its speed fraction and
// acceleration.
class GameRidingSoundPlayerTest : public GameZenViewPlayerTest, public testing::WithParamInterface<bool>
{
protected:
    static std::optional<float> RiderParameter(const char* name)
    {
        GameObject* rider = PlayerController::get_Instance()->get_gameObject();
        return SoundMixer::SoundSystem::Get().LastParameterValue(
            name, SoundMixer::SoundObjectId(uint32_t(rider->GetInstanceID())));
    }
};

TEST_P(GameRidingSoundPlayerTest, ABoostPostsItsStrengthHalvedInAZenRunAndTheSpeedParameterFollowsTheRider)
{
    const bool zen = GetParam();
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    if (zen)
    {
        SpringWith("leftShoulder");  // the controller becomes the active device
        SpringWith("rightShoulder");
        Tap(-600.0f, -150.0f);
    }
    else
        Tap(0.0f, -150.0f);
    ASSERT_EQ(GameState(), State::kPlaying);
    ASSERT_EQ(GameController::get_Instance()->zenMode, zen);
    m_Game.RunFrames(90);
    PlayerController* player = PlayerController::get_Instance();
    // The rider's look posts its speed fraction and smoothed acceleration globally, as of this frame or the one
    // before (it may update before the rider).
    const float fractionBefore = player->speedFraction, accelerationBefore = player->accelSmoothed;
    m_Game.RunFrames(1);
    auto global = [](const char* name) { return SoundMixer::SoundSystem::Get().LastParameterValue(name, 0); };
    auto eitherOf = [](std::optional<float> value, float before, float now) {
        return value.has_value() && (std::abs(*value - before) < 1e-6f || std::abs(*value - now) < 1e-6f);
    };
    EXPECT_TRUE(eitherOf(global("RiderSpeedFraction"), fractionBefore, player->speedFraction));
    EXPECT_TRUE(eitherOf(global("RiderAcceleration"), accelerationBefore, player->accelSmoothed));
    const std::optional<float> speed = RiderParameter("Speed");
    ASSERT_TRUE(speed.has_value());
    EXPECT_GT(*speed, 1.0f) << "the rider is moving";
    EXPECT_NEAR(player->GetSpeedRange().InverseLerp(*speed), player->speedFraction, 1e-5f);

    player->board->AddBoost(6);
    const std::optional<float> strength = RiderParameter("BoostStrength");
    const std::optional<float> raw = RiderParameter("BoostStrengthRaw");
    ASSERT_TRUE(strength.has_value() && raw.has_value());
    EXPECT_GT(*raw, 0.5f) << "six boosts at once are a strong boost";
    EXPECT_FLOAT_EQ(*strength, zen ? *raw * 0.5f : *raw);
}

INSTANTIATE_TEST_SUITE_P(NormalAndZen, GameRidingSoundPlayerTest, testing::Bool());

// The home view's logo rises and shrinks as the views slide to the play view, its shadow following it; the birds
// perched at the title fade with the idle title and fly off as the menu leaves home; a new player's scroll hint
// stays hidden.
TEST_F(GameZenViewPlayerTest, TheLogoFollowsTheSlideAndTheTitlesBirdsFlyOff)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    TitleMenu* menu = TitleMenu::get_Instance();
    ASSERT_TRUE(menu->logo != nullptr && menu->logoFollower != nullptr && menu->birds != nullptr);
    FenraEngine::Transform* logo = menu->logo->get_transform();
    EXPECT_EQ(logo->get_gameObject()->get_name()->ToUtf8(), "Title Logo");
    EXPECT_EQ(menu->logoFollower->target, logo);
    ASSERT_EQ(menu->birds->GetLength(), 3);
    std::vector<float> perchedAt;
    for (PerchingBird* bird : *menu->birds)
    {
        EXPECT_EQ(bird->state, PerchingState::Perched);
        perchedAt.push_back(bird->get_transform()->get_position().y);
    }
    const FenraEngine::Vector3 logoHome = logo->get_localPosition();
    EXPECT_EQ(logo->get_localScale().x, 1.0f);
    m_Game.RunFrames(120);
    auto* hint = Named("Scroll Hint")->GetComponent<FenraUI::Label>();
    EXPECT_EQ(hint->get_alpha(), 0.0f) << "the hint waits for the guided first run to be done";
    // Left idle past 25 s and the fade's 4, the title's birds have faded out; the drag below brings them back.
    ASSERT_TRUE(menu->birdSprites != nullptr && menu->birdSprites->GetLength() == 3);
    m_Game.RunFrames(30 * 60);
    EXPECT_TRUE(menu->titleFaded);
    for (MeshSprite* sprite : *menu->birdSprites)
        EXPECT_EQ(sprite->color.a, 0.0f);

    Drag(600.0f, -600.0f);
    ASSERT_NEAR(menu->GetScrollAmount(), 1.0f, 1e-2f);
    EXPECT_GT(logo->get_localPosition().y, logoHome.y + 30.0f) << "the logo rises";
    EXPECT_LT(logo->get_localScale().x, 0.8f) << "and shrinks";
    const FenraEngine::Vector3 shadow = menu->logoFollower->get_transform()->get_position();
    EXPECT_NEAR(shadow.x, logo->get_position().x, 0.01f) << "its shadow has caught up with it";
    EXPECT_NEAR(shadow.y, logo->get_position().y, 0.01f);
    EXPECT_FALSE(menu->titleFaded);
    for (MeshSprite* sprite : *menu->birdSprites)
        EXPECT_EQ(sprite->color.a, 1.0f) << "back with the first touch";
    for (int32_t i = 0; i < menu->birds->GetLength(); ++i)
    {
        PerchingBird* bird = (*menu->birds)[i];
        EXPECT_EQ(bird->state, PerchingState::Escaping);
        EXPECT_GT(bird->get_transform()->get_position().y, perchedAt[i] + 2.0f) << "bird " << i << " flew up";
    }
}

// A touch drags the views to the play view, whose own play button, right of the rider, shows the intro first and
// then starts its zen run.
TEST_F(GameZenViewPlayerTest, ThePlayViewsOwnButtonShowsTheIntroThenStartsItsRun)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    TitleMenu* menu = TitleMenu::get_Instance();
    ASSERT_NE(menu->introWidget, nullptr);
    EXPECT_EQ(menu->introWidget->get_alpha(), 0.0f);
    Drag(600.0f, -600.0f);
    ASSERT_NEAR(menu->GetScrollAmount(), 1.0f, 1e-2f);
    Tap(250.0f, -150.0f);
    m_Game.RunFrames(30);
    EXPECT_EQ(GameState(), State::kMenu) << "the first press shows the intro";
    EXPECT_TRUE(menu->introShown);
    EXPECT_EQ(menu->introWidget->get_alpha(), 1.0f);
    EXPECT_EQ(menu->introWidget->get_transform()->get_localScale().x, 1.0f) << "grown in";
    EXPECT_NEAR(menu->GetScrollAmount(), 1.0f, 1e-2f) << "on the play view";
    Tap(250.0f, -150.0f);
    EXPECT_EQ(GameState(), State::kPlaying);
    EXPECT_TRUE(GameController::get_Instance()->zenMode);
    // A zen run counts and scores nothing: its HUD shows neither a score nor a distance, nor the clock's text.
    m_Game.RunFrames(240);
    EXPECT_TRUE(Shown("Boost Caption")) << "the playing page's readouts are up";
    EXPECT_FALSE(Shown("Score"));
    EXPECT_FALSE(Shown("Score Caption"));
    EXPECT_FALSE(Shown("Distance"));
    FenraUI::Label* clock = Named("Clock Text")->GetComponent<FenraUI::Label>();
    EXPECT_FALSE(clock->get_enabled());
    EXPECT_EQ(clock->get_panel(), nullptr) << "its panel does not draw it";
}
}
}

namespace Game
{
namespace
{
// The scene reloads for a run while the second view's zone holds the clock (the start-run routine the menu starts):
// the switch gives the clock back as it goes, so the run's clock runs, and so does the next run's.
TEST_F(GameZenViewPlayerTest, AReloadWhileTheZoneHoldsTheClockLeavesTheNextRunsClockRunning)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    Drag(-600.0f, 600.0f);
    ASSERT_TRUE(ZoneLightingSwitch::get_Instance()->hasSavedLighting) << "the zone holds the clock";
    ASSERT_EQ(LightingManager::get_Instance()->timeSpeed, 0.0f);
    GameController::get_Instance()->runRequested = true;
    ASSERT_TRUE(RunUntilState(State::kPlaying, 300));
    for (int run = 0; run < 2; ++run)
    {
        m_Game.RunFrames(60);
        LightingManager* lighting = LightingManager::get_Instance();
        const float before = lighting->timeOfDay;
        m_Game.RunFrames(120);
        EXPECT_GT(lighting->timeSpeed, 0.0f) << "run " << run;
        EXPECT_TRUE(lighting->get_enabled()) << "run " << run;
        EXPECT_GT(std::abs(FenraEngine::Mathf::DeltaAngle(before * 3.6f, lighting->timeOfDay * 3.6f)), 0.0f)
            << "run " << run << ": the clock moves";
        if (run == 0)
        {
            GameController::get_Instance()->runRequested = true;
            for (int i = 0; i < 300 && GameState() == State::kPlaying; ++i)
                RunFrame();
            ASSERT_TRUE(RunUntilState(State::kPlaying, 300)) << "the next run starts";
        }
    }
}
}
}
