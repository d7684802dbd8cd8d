// A new player (no preferences) meets the built game: the guided first run, whose hint shows as it starts and in
// which crashes do not end the run, comes to its end; the run goes on and its next crash brings the results, whose best distance is stored.
// Escape shows the pause page of each pausing state, whose resume button resumes the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StartupWarmup.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Tests/StoredPreferences.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/ScorePopups.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObstacle.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Panel.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

constexpr int kJumpFrames = 200;

class GameNewPlayerTest : public PlayedGameTest
{
protected:
    // Escape, in the playing state: the pausing state entered shows its page, whose resume button (under the
    // pause title, at interface point (x, y)) resumes the run.
    void PauseAndResume(int32_t pausingState, const char* button, float x = 0.0f, float y = -100.0f)
    {
        SCOPED_TRACE(button);
        ASSERT_EQ(GameState(), State::kPlaying);
        Play("1 key down escape\n3 key up escape", 40);
        ASSERT_EQ(GameState(), pausingState);
        StatePage* page = GameController::FindStatePage(pausingState);
        ASSERT_NE(page, nullptr) << "the pausing state has a page";
        EXPECT_TRUE(page->get_gameObject()->get_activeInHierarchy());
        GameObject* hit = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f + x, 360.0f + y));
        ASSERT_NE(hit, nullptr) << "the resume button is on the page";
        EXPECT_EQ(hit->get_name()->ToUtf8(), button);
        Tap(x, y);
        EXPECT_EQ(GameState(), State::kPlaying) << "the resume button resumes the run";
        m_Game.RunFrames(30);
    }
    // The goals the run completed are reviewed before the results and before the replay; once the review has
    // shown them, its continue button goes on (the player taps it until it does).
    void TapThroughTheGoalReview()
    {
        for (int tap = 0; tap < 30 && GameState() == State::kGoalReview; ++tap)
        {
            Tap(0.0f, -200.0f);
            m_Game.RunFrames(30);
        }
    }
};

// The run to its results, their replay and the next run, also with the graphics device on a render thread: the
// replay's reload keeps the interface camera's rectangle, so that its taps reach the menu.
using GameNewPlayerThroughTheDevice = GameNewPlayerTest;

TEST_F(GameNewPlayerThroughTheDevice, TheGuidedFirstRunEndsAndTheRunsNextCrashBringsTheResultsAndStoresTheBestDistance)
{
    LogCapture log;
    ASSERT_TRUE(StartToTheMenu());
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    EXPECT_TRUE(firstRun->queued) << "a new player starts in the guided first run";
    // The interface's event camera takes touches of several fingers while the run plays, one in the menus.
    FenraUI::EventCamera* events = UIPages::get_Instance()->uiCamera->GetComponent<FenraUI::EventCamera>();
    ASSERT_NE(events, nullptr);
    EXPECT_FALSE(events->allowMultiTouch) << "in the menu";
    m_Game.RunFrames(30);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";
    EXPECT_TRUE(firstRun->inProgress);
    EXPECT_TRUE(events->allowMultiTouch) << "while playing";
    // The guided run's hint opens on a popup page as the run starts; it closes by itself and the run goes on.
    PopupPage* hint = OpenPopup();
    for (int i = 0; i < 30 && hint == nullptr; ++i, hint = OpenPopup())
        RunFrame();
    ASSERT_NE(hint, nullptr) << "the first run's hint shows";
    EXPECT_EQ(hint->title->get_text()->ToUtf8(), "Tap to jump");
    for (int i = 0; i < 600 && OpenPopup() != nullptr; ++i)
        RunFrame();
    EXPECT_EQ(OpenPopup(), nullptr) << "the hint closes by itself";
    EXPECT_EQ(GameState(), State::kPlaying);
    PauseAndResume(State::kModePaused, "Mode Paused Resume Button", 0.0f, -160.0f);

    // Long-held jumps land badly; the guided run refuses the crashes and comes to its end all the same. Each bad
    // landing stops the rider and throws its board off, up and ahead: the rider has none until it rides on.
    PlayerData* data = RunStats::GetData();
    PlayerController* player = PlayerController::get_Instance();
    ASSERT_TRUE(player->boardRenderer != nullptr && player->boardBreakable != nullptr);
    int32_t badLandings = data->badLandings;
    int boardsLost = 0, boardsBack = 0;
    for (int jump = 0; jump < 30 && firstRun->inProgress; ++jump)
    {
        InputScript script = ScriptFromTheNextFrame(kLongHeldJump);
        for (int frame = 0; frame < kJumpFrames && firstRun->inProgress; ++frame)
        {
            RunFrame(&script);
            ASSERT_EQ(GameState(), State::kPlaying) << "no crash ends the guided run";
            if (data->badLandings > badLandings)
            {
                badLandings = data->badLandings;
                ++boardsLost;
                EXPECT_EQ(player->state, BoardState::Stopped);
                EXPECT_FALSE(player->boardRenderer->get_enabled()) << "the rider's board is gone";
                EXPECT_TRUE(player->boardBreakable->broken);
                EXPECT_GT(player->boardBreakable->body2D->get_velocity().y, 0.0f) << "its copy flies up";
            }
            else if (boardsBack < boardsLost && player->state != BoardState::Stopped)
            {
                ++boardsBack;
                EXPECT_TRUE(player->boardRenderer->get_enabled()) << "the rider rides on with its board";
            }
        }
    }
    EXPECT_GT(data->badLandings, 0) << "the jumps landed badly";
    EXPECT_GT(boardsLost, 0);
    EXPECT_GT(boardsBack, 0);
    ASSERT_FALSE(firstRun->inProgress) << "the guided run comes to its end";
    EXPECT_TRUE(firstRun->IsUnlocked());

    // The run goes on as every later run does: a bad landing ends it.
    for (int jump = 0; jump < 20 && GameState() == State::kPlaying; ++jump)
        Play(kLongHeldJump, kJumpFrames);
    ASSERT_EQ(GameState(), State::kCrashed) << "a bad landing ends the run";
    EXPECT_FALSE(events->allowMultiTouch) << "once crashed";
    GameObject* gameOver = nullptr;
    for (int i = 0; i < 900 && (gameOver = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f, 360.0f))) == nullptr;
         ++i)
        RunFrame();
    ASSERT_NE(gameOver, nullptr) << "the game-over controls show";
    Tap(0.0f, 0.0f);
    TapThroughTheGoalReview();
    ASSERT_EQ(GameState(), State::kRunOver) << "the results follow";
    const int32_t best = data->bestDistance;
    EXPECT_GT(best, 0);

    // The results' replay restarts into the menu, whose play button shows its label.
    for (int tap = 0; tap < 10 && GameState() == State::kRunOver; ++tap)
    {
        m_Game.RunFrames(30);
        // Once the replay has left the results, a tap at the centre would press a menu button.
        if (GameState() == State::kRunOver)
            Tap(0.0f, 0.0f);
    }
    TapThroughTheGoalReview();
    // The replay asks a new player to sign in to the Game Center: the player declines.
    DeclineTheSignInQuestion();
    ASSERT_TRUE(RunUntilState(State::kMenu, 600)) << "the replay returns to the menu";
    m_Game.RunFrames(60);
    // The keys that answered still drive the menu of the reloaded scene.
    Play("1 key down down\n2 key up down", 3);
    GameObject* selected = FenraUI::EventCamera::get_selectedObject();
    EXPECT_TRUE(Live(selected) && selected->get_activeInHierarchy() && Live(selected->GetComponent<FenraUI::Button>()))
        << "a key selects a menu button";
    // The interface's camera is kept with its root across the reload: the setting still reaches it.
    EXPECT_EQ(UIPages::get_Instance()->uiCamera->GetComponent<FenraUI::EventCamera>(), events);
    EXPECT_FALSE(events->allowMultiTouch) << "in the menu after the restart";
    // Its label keeps its font across the scene's reload and is drawn: the label's cream letters on the play
    // button, 150 points under the centre.
    FenraUI::Label* play = GameObject::Find(orrery::String::New("Play Button Label"))->GetComponent<FenraUI::Label>();
    EXPECT_EQ(play->get_text()->ToUtf8(), "Play");
    EXPECT_TRUE(Live(play->font)) << "the label's font outlives the reload";
    camera_test::CapturedFrame picture;
    TemporaryFolder frame;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frame.Path(), picture));
    int letters = 0;
    for (int y = 490; y < 530; ++y)
        for (int x = 590; x < 690; ++x)
        {
            const uint8_t* pixel = picture.At(x, y);
            letters += pixel[0] > 235 && pixel[1] > 225 && pixel[2] > 170 && pixel[2] < 225;
        }
    EXPECT_GT(letters, 30) << "the play label is drawn";

    // The next run is one as every later run is: its pauses, the plain one and the zen one, have their pages.
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the next run";
    EXPECT_FALSE(firstRun->inProgress);
    m_Game.RunFrames(120);
    // The plain pause's page is the paged menu's, compact: the pause's controls on the screen's left third.
    PauseAndResume(State::kPaused, "Paused Resume Button", -427.0f, 0.0f);
    EXPECT_TRUE(MenuPages::get_Instance()->compactLayout);
    GameController::get_Instance()->zenMode = true;
    PauseAndResume(State::kZenPaused, "Zen Paused Resume Button");
    GameController::get_Instance()->zenMode = false;

    // The best distance is stored: a new start reads it back.
    m_Game.Stop();
    GameTestScene again;
    ASSERT_TRUE(StartToTheMenu(again));
    EXPECT_EQ(RunStats::GetData()->bestDistance, best);
    EXPECT_FALSE(GameModeList::get_Instance()->GetByKind(0)->queued) << "the guided run is done for good";
    again.Stop();
    // No error on the way, but for two known ones of the world and the rider (their own fixes): the biome
    // list's messages sent while it wakes, and the rider's losing the terrain below it over a drop.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE((entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                     entry.logType != kLogTypeAssert) ||
                    entry.message.find("SendMessage") != std::string::npos ||
                    entry.message.find("No terrain below the rider") != std::string::npos)
            << entry.message;
}

// The combo's display shows the running combo's points and fades once the combo has ended (banked or lost), in
// the seconds of its result; its text is outlined, so that it reads over the snow.
TEST_F(GameNewPlayerTest, TheComboDisplayFadesOnceTheComboEndsAndItsTextIsOutlined)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    ScorePopups* popups = ScorePopups::get_Instance();
    ASSERT_NE(popups, nullptr);
    FenraUI::Panel* display = popups->comboDisplay->GetComponent<FenraUI::Panel>();
    EXPECT_EQ(popups->comboLabel->get_effect(), int32_t(FenraUI::TextEffect::Outline));
    // Jumps held into flips, each landed upright joining the combo, until the display shows it.
    PlayerController* player = PlayerController::get_Instance();
    for (int i = 0; i < 600 && player->state != BoardState::Riding; ++i)
        RunFrame();
    for (int jump = 0; jump < 10 && display->get_alpha() < 0.5f; ++jump)
    {
        InputScript script = ScriptFromTheNextFrame("1 key down space\n3 key up space\n8 key down space\n38 key up space");
        for (int frame = 0; frame < 150 && display->get_alpha() < 0.5f; ++frame)
            RunFrame(&script);
    }
    ASSERT_GT(display->get_alpha(), 0.5f) << "the display shows the running combo";
    // Riding on without a trick: the combo ends and its display fades within a few seconds.
    bool faded = false;
    for (int i = 0; i < 600 && !faded; ++i)
    {
        RunFrame();
        faded = display->get_alpha() < 0.05f;
    }
    EXPECT_TRUE(faded) << "the display still shows " << popups->comboLabel->get_text()->ToUtf8();
}

// The start as a new player sees it: the engine's splash screen (its logo at the centre of a dark screen) while
// the bootstrap scene loads the game scene, then the title; the loading screen leaves with its scene, so that
// none of its pictures shows over the title (the shader warm-up alone is kept).
TEST_F(GameNewPlayerTest, TheSplashScreenShowsTheEngineLogoThenTheTitleWithNoLoadingPictureOverIt)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    m_Game.RunDrawnFrames(50);
    StopFrameCapture();
    EXPECT_EQ(GameState(), State::kNone) << "the game scene waits behind the splash";
    // The logo fades in at the centre of the dark screen.
    int brightest = 0;
    for (int frame = 1; frame <= 50; ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
        camera_test::CapturedFrame splash;
        ASSERT_TRUE(ReadPNGFile(frames.Path() + name, splash.rgba, splash.width, splash.height)) << name;
        const uint8_t* corner = splash.At(10, 10);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 150) << "the splash's dark background, " << name;
        brightest = std::max(brightest, int(splash.At(splash.width / 2, splash.height / 2)[0]));
    }
    EXPECT_GT(brightest, 200) << "the engine logo at the centre";

    ASSERT_TRUE(RunUntilState(State::kTitle, 600));
    for (int frame = 0; frame < 120; ++frame)
    {
        RunFrame();
        ASSERT_EQ(GameObject::Find(orrery::String::New("Loading Rider")), nullptr) << "frame " << frame;
    }
    EXPECT_NE(FenraEngine::Object::FindObjectOfType<StartupWarmup>(), nullptr) << "the warm-up is kept";
}

// Started as the played suites start it, in batch mode: the game goes through its splash to the title, and no
// frame is presented on the way.
TEST_F(GameNewPlayerTest, InBatchModeTheGameReachesItsTitleWithoutAFramePresented)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    const bool titled = RunUntilState(State::kTitle, 600);
    StopFrameCapture();
    EXPECT_TRUE(titled) << "the title follows the splash";
    EXPECT_TRUE(std::filesystem::is_empty(frames.Path())) << "a frame was written";
}

// The renderers whose last culling found them in a camera's view.
int SeenRenderers()
{
    int seen = 0;
    for (FenraEngine::Renderer* renderer : *FenraEngine::Object::FindObjectsOfType<FenraEngine::Renderer>())
        seen += renderer->get_isVisible() ? 1 : 0;
    return seen;
}

// A batch-mode run draws the frames it asks for, and no other: its cameras cull for those only.
TEST_F(GameNewPlayerTest, ABatchRunDrawsOnlyTheFramesItAsksFor)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kTitle, 600));
    EXPECT_EQ(SeenRenderers(), 0) << "no camera has culled";
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    m_Game.RunFrames(2);
    m_Game.RunDrawnFrames(2);
    EXPECT_GT(SeenRenderers(), 0) << "the drawn frames culled";
    m_Game.RunFrames(2);
    StopFrameCapture();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(frames.Path()), std::filesystem::directory_iterator()), 2);
    camera_test::CapturedFrame title;
    ASSERT_TRUE(ReadPNGFile(frames.Path() + "/frame-0002.png", title.rgba, title.width, title.height));
    int unlikeTheCorner = 0;
    for (int y = 0; y < title.height; y += 8)
        for (int x = 0; x < title.width; x += 8)
            unlikeTheCorner += std::memcmp(title.At(x, y), title.At(0, 0), 3) != 0 ? 1 : 0;
    EXPECT_GT(unlikeTheCorner, 1000) << "the title's scene is drawn";
}

// A run that culls without rasterising renders every frame: the renderers in the cameras' view know that they are
// seen, as a drawn run's do.
TEST_F(GameNewPlayerTest, ARunThatCullsWithoutRasterisingTellsTheRenderersInViewThatTheyAreSeen)
{
    CullWithoutRasterising();
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kTitle, 600));
    EXPECT_GT(SeenRenderers(), 0);
}

// A batch-mode run of the built player draws no frame, the splash screen's included: the game scene comes after
// the splash's time all the same, and `make run`'s script plays its run (the distance goal counts the ride).
TEST(GameBatchRunPlayerTest, TheGameSceneComesAfterTheSplashScreenWithoutAFrameDrawnAndTheRunPlays)
{
    TemporaryFolder configuration;
    const std::string script = std::string(FENRA_CONTENT_DIR) + "/Game/first-run.input";
    const std::string command = "XDG_CONFIG_HOME='" + configuration.Path() + "' '" + FENRA_PLAYER_PATH +
                                "' -batchmode -frames 600 -input-script '" + script + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::map<std::string, std::string> stored =
        StoredPreferences(configuration.Path() + "/com.fenra.sandboard/PlayerPrefs");
    ASSERT_EQ(stored.count("PlayerData.goalProgress2"), 1u) << "the game scene saved the player's data";
    EXPECT_GT(std::stoi(stored.at("PlayerData.goalProgress2")), 30) << "the run rode on";
}
}
}
