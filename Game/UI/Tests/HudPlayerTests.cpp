// The run's HUD of the built game, played through the real start-up and the player's frame: its readouts follow
// the run, stay on screen and readable at the full and at a small window, the countdown resumes a paused run and a
// new biome's title shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/RunStats.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/Localization.h"
#include "Game/UI/UIPages.h"
#include "Game/World/BiomeList.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Panel.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

// A widget's rectangle in screen pixels from the bottom left, through the interface's camera.
struct ScreenRect
{
    float x0, y0, x1, y1;
};

template<class T>
T* ComponentOf(const char* name)
{
    GameObject* object = GameObject::Find(orrery::String::New(name));
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

ScreenRect OnScreen(FenraUI::Widget* widget)
{
    FenraEngine::Camera* camera = UIPages::get_Instance()->uiCamera;
    orrery::ArrayOf<FenraEngine::Vector3>* corners = widget->get_worldCorners();
    ScreenRect rect{1e9f, 1e9f, -1e9f, -1e9f};
    for (const FenraEngine::Vector3& corner : *corners)
    {
        const FenraEngine::Vector3 at = camera->WorldToScreenPoint(corner);
        rect = {std::min(rect.x0, at.x), std::min(rect.y0, at.y), std::max(rect.x1, at.x), std::max(rect.y1, at.y)};
    }
    return rect;
}

// The readouts a player watches during a run.
constexpr const char* kReadouts[] = {"Score Caption", "Score", "Distance", "Clock Text", "Boost Caption"};

class HudPlayerTest : public PlayedGameTest
{
protected:
    // From the menu's play button into the run, through the intro until the rider rides.
    void StartARun()
    {
        ASSERT_TRUE(StartToTheMenu());
        m_Game.RunFrames(30);
        // The play button, 150 units under the centre of the menu page.
        Tap(0.0f, -150.0f);
        ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";
        PlayerController* player = PlayerController::get_Instance();
        for (int i = 0; i < 600 && player->state != BoardState::Stopped && player->state != BoardState::Riding; ++i)
            RunFrame();
        // The playing page has faded in.
        m_Game.RunFrames(60);
    }

    // Runs a frame: a readout's text is its statistic's value at the frame before or at this one (it refreshes
    // when it sees the value change, in its own update).
    void RunFrameExpectingReadouts()
    {
        const int32_t scoreBefore = m_Run->ComputeTotal(), distanceBefore = m_Run->distance;
        RunFrame();
        const std::string score = TextOf("Score"), distance = TextOf("Distance");
        EXPECT_TRUE(score == std::to_string(scoreBefore) || score == std::to_string(m_Run->ComputeTotal())) << score;
        EXPECT_TRUE(distance == std::to_string(distanceBefore) + " M" || distance == std::to_string(m_Run->distance) + " M")
            << distance;
        EXPECT_EQ(ComponentOf<FenraUI::AtlasSprite>("Boost Fill")->get_fillAmount(), BoostGauge::get_Instance()->fill)
            << "the gauge's bar shows the gauge's fill";
    }

    // Every readout lies inside the screen, its text at least the height in pixels.
    void ExpectReadoutsOnScreen(float leastTextHeight)
    {
        const float width = static_cast<float>(FenraEngine::Screen::get_width());
        const float height = static_cast<float>(FenraEngine::Screen::get_height());
        for (const char* name : kReadouts)
        {
            FenraUI::Label* label = ComponentOf<FenraUI::Label>(name);
            ASSERT_NE(label, nullptr) << name;
            const ScreenRect rect = OnScreen(label);
            EXPECT_TRUE(rect.x0 >= 0.0f && rect.y0 >= 0.0f && rect.x1 <= width && rect.y1 <= height)
                << name << ": " << rect.x0 << ", " << rect.y0 << " to " << rect.x1 << ", " << rect.y1;
            const float scale = (rect.y1 - rect.y0) / static_cast<float>(label->get_height());
            EXPECT_GE(static_cast<float>(label->get_fontSize()) * scale, leastTextHeight) << name;
        }
        const ScreenRect gauge = OnScreen(ComponentOf<FenraUI::AtlasSprite>("Boost Fill"));
        EXPECT_TRUE(gauge.x0 >= 0.0f && gauge.y0 >= 0.0f && gauge.x1 <= width && gauge.y1 <= height);
    }

    // The captured frame shows the score's white text with its dark outline, and the gauge's bar filled in its
    // colour as far as the gauge's fill reaches and dark beyond it.
    void ExpectTheFrameShowsScoreAndGauge()
    {
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        const auto at = [&](float x, float y) {
            return picture.At(std::clamp(int(x), 0, picture.width - 1), std::clamp(picture.height - 1 - int(y), 0, picture.height - 1));
        };
        const ScreenRect score = OnScreen(ComponentOf<FenraUI::Label>("Score"));
        int white = 0, outline = 0;
        for (float y = score.y0; y < score.y1; ++y)
            for (float x = score.x0; x < score.x1; ++x)
            {
                const uint8_t* p = at(x, y);
                white += p[0] > 235 && p[1] > 235 && p[2] > 235;
                outline += p[0] < 60 && p[1] < 70 && p[2] > 50 && p[2] < 120;
            }
        EXPECT_GT(white, 40) << "the score's text";
        EXPECT_GT(outline, 40) << "outlined in dark blue";

        FenraUI::AtlasSprite* fill = ComponentOf<FenraUI::AtlasSprite>("Boost Fill");
        const ScreenRect bar = OnScreen(fill);
        const float middle = (bar.y0 + bar.y1) / 2.0f, reach = bar.x0 + (bar.x1 - bar.x0) * fill->get_fillAmount();
        ASSERT_GT(reach - bar.x0, 6.0f) << "a gauge filled far enough to see";
        ASSERT_LT(fill->get_fillAmount(), 0.9f);
        const uint8_t* filled = at((bar.x0 + reach) / 2.0f, middle);
        EXPECT_TRUE(filled[0] > 200 && filled[1] > 110 && filled[1] < 190 && filled[2] < 90)
            << "filled: " << int(filled[0]) << " " << int(filled[1]) << " " << int(filled[2]);
        const uint8_t* empty = at((reach + bar.x1) / 2.0f, middle);
        EXPECT_LT(empty[0] + empty[1] + empty[2], 400) << "beyond the fill";
    }

    RunRecord* m_Run = nullptr;
};

// A run's score, distance and boost gauge change with play and their readouts follow them; laid out at 1280 x
// 720 they stay on screen, the score outlined over the snow and sky.
TEST_F(HudPlayerTest, TheReadoutsFollowTheRunOnScreen)
{
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartARun());
    m_Run = RunStats::get_Instance()->run;
    ASSERT_EQ(FenraEngine::Screen::get_height(), 720);
    RunFrameExpectingReadouts();
    const std::string score = TextOf("Score"), distance = TextOf("Distance"), clock = TextOf("Clock Text");
    const float fill = BoostGauge::get_Instance()->fill;
    // Two jumps, then the ride goes on.
    InputScript jumps = ScriptFromTheNextFrame("1 key down space\n5 key up space\n90 key down space\n95 key up space");
    for (int i = 0; i < 180; ++i)
    {
        m_Game.RunFrames(1, jumps);
        RunFrameExpectingReadouts();
    }
    ASSERT_EQ(GameState(), State::kPlaying);
    EXPECT_NE(TextOf("Score"), score);
    EXPECT_NE(TextOf("Distance"), distance);
    EXPECT_GT(m_Run->distance, std::stoi(distance)) << "the run rode on";
    EXPECT_NE(BoostGauge::get_Instance()->fill, fill) << "the gauge drains while the rider rides";
    EXPECT_FALSE(clock.empty());
    ExpectReadoutsOnScreen(20.0f);
    ExpectTheFrameShowsScoreAndGauge();
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

// Paused and resumed, the run waits for the HUD's countdown: 3, 2 and 1 with the game's time stopped, then the
// go text as it runs on, and the label empties.
TEST_F(HudPlayerTest, AResumedRunCountsDownBeforeItGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartARun());
    Play("1 key down escape\n3 key up escape", 30);
    ASSERT_NE(GameState(), State::kPlaying) << "Escape pauses the run";
    Play("1 key down escape\n3 key up escape", 4);
    ASSERT_EQ(GameState(), State::kPlaying) << "and resumes it";
    std::vector<std::string> shown;
    bool stoppedWhileCounting = true;
    for (int i = 0; i < 200; ++i)
    {
        const std::string text = TextOf("Countdown");
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        if (text == "3" || text == "2" || text == "1")
            stoppedWhileCounting = stoppedWhileCounting && FenraEngine::Time::get_timeScale() == 0.0f;
        RunFrame();
    }
    // The count shows from the frame of the resume on.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "Go!", ""}));
    EXPECT_TRUE(stoppedWhileCounting) << "the game's time stands while the count runs";
    EXPECT_GT(FenraEngine::Time::get_timeScale(), 0.0f);
}

// The biome list's call on reaching a biome further than any before: the biome's title shows over the run, held,
// and fades away again.
TEST_F(HudPlayerTest, ABiomeReachedShowsItsTitle)
{
    ASSERT_NO_FATAL_FAILURE(StartARun());
    FenraUI::Panel* title = ComponentOf<FenraUI::Panel>("Biome Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_alpha(), 0.0f);
    FenraUI::Panel* banner = ComponentOf<FenraUI::Panel>("Banner");
    ASSERT_NE(banner, nullptr);
    GameHUD::get_Instance()->ShowBiomeTitle(BiomeList::get_Instance()->areas->get_Item(1)->biome);
    GameHUD::get_Instance()->ShowMessage(orrery::String::New(player_texts::kBadLandingMessage));
    float brightest = 0.0f;
    int shownFrames = 0, besideTheBanner = 0;
    for (int i = 0; i < 240; ++i)
    {
        RunFrame();
        brightest = std::max(brightest, title->get_alpha());
        shownFrames += title->get_alpha() == 1.0f;
        // A message on the banner at the same time: the title's text lies clear under the banner's backdrop.
        if (title->get_alpha() == 1.0f && banner->get_alpha() == 1.0f)
        {
            ++besideTheBanner;
            EXPECT_LT(OnScreen(ComponentOf<FenraUI::Label>("Biome Title Text")).y1,
                      OnScreen(ComponentOf<FenraUI::AtlasSprite>("Banner Backdrop")).y0)
                << "frame " << i;
        }
    }
    EXPECT_EQ(TextOf("Biome Title Text"), "Desert");
    EXPECT_EQ(brightest, 1.0f);
    EXPECT_GT(shownFrames, 90) << "held for a second and a half";
    EXPECT_GT(besideTheBanner, 0) << "the title and the banner showed together";
    EXPECT_EQ(title->get_alpha(), 0.0f) << "and faded away";
}

// The rider's messages show on the banner in the table's words (each key the game posts has its row), one at a
// time: the second waits until the first has been shown, held and hidden.
TEST_F(HudPlayerTest, TheBannerShowsTheRidersMessagesOneAtATime)
{
    ASSERT_NO_FATAL_FAILURE(StartARun());
    for (const char* key : {player_texts::kBadLandingMessage, player_texts::kGapMessage, player_texts::kHazardMessage,
                            player_texts::kFallMessage})
        EXPECT_TRUE(Localization::Exists(orrery::String::New(key))) << key;
    FenraUI::Panel* banner = ComponentOf<FenraUI::Panel>("Banner");
    ASSERT_NE(banner, nullptr);
    GameHUD* hud = GameHUD::get_Instance();
    hud->ShowMessage(orrery::String::New(player_texts::kBadLandingMessage));
    hud->ShowMessage(orrery::String::New(player_texts::kGapMessage));
    std::vector<std::string> shown;
    int besideAHint = 0;
    for (int i = 0; i < 300; ++i)
    {
        RunFrame();
        if (banner->get_alpha() == 1.0f && (shown.empty() || shown.back() != TextOf("Banner Text")))
            shown.push_back(TextOf("Banner Text"));
        // The first run's hint at the foot of the screen leaves the banner clear.
        auto* hint = ComponentOf<FenraUI::AtlasSprite>("Popup Background");
        if (banner->get_alpha() == 1.0f && hint != nullptr)
        {
            ++besideAHint;
            EXPECT_LT(OnScreen(hint).y1, OnScreen(ComponentOf<FenraUI::AtlasSprite>("Banner Backdrop")).y0)
                << "the hint lies under the banner, frame " << i;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Bad landing!", "Gap!"}));
    EXPECT_GT(besideAHint, 0) << "the first run's hint shows with the messages";
    EXPECT_EQ(banner->get_alpha(), 0.0f) << "both shown and hidden in 4 s";
}

// In a window 400 pixels high the interface scales down with it: the readouts keep to the screen, at the game's
// aspect and at a narrower one (4:3, where the layout of a 1280 x 720 screen would put the right-hand readouts past
// the edge), and their texts stay readable.
class SmallWindowHudPlayerTest : public HudPlayerTest
{
protected:
    void SetUp() override
    {
        HudPlayerTest::SetUp();
        m_Saved = PlatformHost::GetMainScreen();
    }
    void TearDown() override
    {
        HudPlayerTest::TearDown();
        PlatformHost::GetMainScreen() = m_Saved;
    }
    void ExpectTheHudReadableAt(double width, double height)
    {
        PlatformHost::GetMainScreen().width = width;
        PlatformHost::GetMainScreen().height = height;
        ASSERT_NO_FATAL_FAILURE(StartARun());
        m_Run = RunStats::get_Instance()->run;
        ASSERT_EQ(FenraEngine::Screen::get_width(), static_cast<int>(width));
        ASSERT_EQ(FenraEngine::Screen::get_height(), static_cast<int>(height));
        for (int i = 0; i < 60; ++i)
            RunFrameExpectingReadouts();
        ExpectReadoutsOnScreen(14.0f);
        ExpectTheFrameShowsScoreAndGauge();
    }
    PlatformHost::ScreenState m_Saved;
};

TEST_F(SmallWindowHudPlayerTest, TheReadoutsKeepToTheScreenAndStayReadable)
{
    ExpectTheHudReadableAt(711.0, 400.0);
}

class NarrowWindowHudPlayerTest : public SmallWindowHudPlayerTest
{
};

TEST_F(NarrowWindowHudPlayerTest, TheReadoutsKeepToTheScreenAndStayReadable)
{
    ExpectTheHudReadableAt(533.0, 400.0);
}
}
}
