// The built game played from its menu through a run to its crash, by touches and keys through the real
// start-up and the player's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/AmbientSoundEmitter.h"
#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/SoundEventComponents.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/SessionSound.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Tests/SceneryShadows.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRail.h"
#include "Game/World/TerrainManager.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/SoundEngine/Mixer/PeakLimiter.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Classes/InputScript.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

// The points the run's pickups scored so far: each scores its event directly, beside the combo.
int32_t PickupPoints()
{
    RunRecord* run = RunStats::get_Instance()->run;
    ScoreManager* scores = ScoreManager::get_Instance();
    const auto points = [scores](const char* name) { return scores->GetScoreEvent(orrery::String::New(name))->points; };
    return run->coins * points("Play_Coin") + run->stat67 * points("Play_Gem") + run->stat68 * points("Play_Boost");
}

// A figure as the game's texts show it: a comma before each three digits.
std::string Grouped(int64_t figure)
{
    std::string text = std::to_string(figure);
    for (int at = int(text.size()) - 3; at > (figure < 0 ? 1 : 0); at -= 3)
        text.insert(size_t(at), 1, ',');
    return text;
}

class GamePlaythrough : public PlayedGameTest
{
protected:
    // Mixes the sound of the real time that passed since the last frame listened to, labelled with the game's
    // state and the rider's.
    void AfterFrame() override
    {
        const float now = FenraEngine::Time::get_realtimeSinceStartup();
        PlayerController* player = PlayerController::get_Instance();
        m_Sound.Advance(now - m_ListenedUntil, {GameState(), FenraEngine::Object::op_Implicit(player) ? player->state : -1});
        m_ListenedUntil = now;
        WatchTheAmbience();
    }

    // How often the scenery's emitters started their loop and stopped it again; whether a weather's fade took a
    // blend (its intensity stays 0 until something sets the lighting's weather volume).
    void WatchTheAmbience()
    {
        for (AmbientSoundEmitter* emitter : *FenraEngine::Object::FindObjectsOfType<AmbientSoundEmitter>())
        {
            // Between playing and idle an emitter may pass through other states (its loop fading out).
            bool& playing = m_AmbiencePlaying[emitter];
            if (emitter->state == AmbientSoundEmitter::kPlaying && !playing)
            {
                playing = true;
                ++m_AmbienceStarts;
            }
            else if (emitter->state == AmbientSoundEmitter::kIdle && playing)
            {
                playing = false;
                ++m_AmbienceStops;
            }
        }
        for (AudioSourceFader* fader : *FenraEngine::Object::FindObjectsOfType<AudioSourceFader>())
            m_WeatherBlended = m_WeatherBlended || fader->crossfade > 0.0f;
    }

    // One presented frame: the camera holds the rider at its fraction of the screen width, inside its view;
    // the picture shows the terrain's snow just under the ground ahead of the rider (beyond its shadow and the
    // scenery's) and the sky
    // high above it.
    void ExpectRiderFramedOnTheTerrain()
    {
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        ASSERT_EQ(picture.width, 1280);
        CameraController* camera = CameraController::get_Instance();
        const FenraEngine::Vector3 rider = camera->playerTransform->get_position();
        FenraEngine::Camera* view = camera->GetMainCamera();
        const FenraEngine::Vector3 onScreen = view->WorldToViewportPoint(rider);
        EXPECT_TRUE(onScreen.x > 0.0f && onScreen.x < 1.0f && onScreen.y > 0.0f && onScreen.y < 1.0f)
            << onScreen.x << ", " << onScreen.y;
        EXPECT_NEAR(onScreen.x, camera->playerViewportX, 0.1f);
        EXPECT_TRUE(camera->nearBounds.Contains(FenraEngine::Vector3(rider.x, rider.y, 0.0f)));
        // The first point from 3 units ahead that no scenery piece's shadow may cover.
        const std::vector<scenery_shadows::Rectangle> shadowed = scenery_shadows::ShadowRectangles(view);
        const auto snowAt = [&](float x) {
            return view->WorldToScreenPoint(FenraEngine::Vector3(x, TerrainManager::GetHeightAt(x) - 0.3f, 0.0f));
        };
        float ahead = rider.x + 3.0f;
        while (ahead < rider.x + 12.0f && scenery_shadows::Inside(shadowed, snowAt(ahead)))
            ahead += 0.5f;
        const FenraEngine::Vector3 snow = snowAt(ahead);
        // Screen points from the bottom left; the picture's rows run from the top.
        const auto at = [&](float x, float y) {
            return picture.At(std::clamp(int(x), 0, picture.width - 1), std::clamp(picture.height - 1 - int(y), 0, picture.height - 1));
        };
        // The snow's cap and body, greyer with depth, are pale and bluish; the sky's bands are blue.
        const uint8_t* below = at(snow.x, snow.y);
        EXPECT_TRUE(below[0] > 140 && below[2] >= below[0] && below[2] - below[0] < 40)
            << "snow: " << int(below[0]) << " " << int(below[1]) << " " << int(below[2]);
        const uint8_t* above = at(snow.x, float(picture.height - 4));
        // The sky, clear or under a weather: blue, and bluer than it is red.
        EXPECT_TRUE(above[2] > 110 && above[2] > above[0] + 20)
            << "sky: " << int(above[0]) << " " << int(above[1]) << " " << int(above[2]);
    }

    void GrindAlongTheFirstRailAhead();
    void FlyTheWingsuitOnceCharged();
    void ExpectTheSessionSounded();

    static inline const FenraEngine::Vector2 kScreenCentre{640.0f, 360.0f};
    GrindRail* m_NextRail = nullptr;
    session_sound::SessionSound m_Sound;
    float m_ListenedUntil = 0.0f;
    std::map<AmbientSoundEmitter*, bool> m_AmbiencePlaying;
    int m_AmbienceStarts = 0;
    int m_AmbienceStops = 0;
    bool m_WeatherBlended = false;
};

// The first rail ahead of the rider among those hung between the anchors the item spawner placed, once one is
// active; null when none comes within the frames.
GrindRail* FirstRailAhead(GameTestScene& game, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        const float x = PlayerController::get_Instance()->get_transform()->get_position().x;
        GrindRail* first = nullptr;
        for (GrindRail* rail : *GrindRail::ActiveRails())
            if (rail->grindable && rail->GetStartPoint().x > x + 2.0f &&
                (first == nullptr || rail->GetStartPoint().x < first->GetStartPoint().x))
                first = rail;
        if (first != nullptr)
            return first;
        game.RunFrames(1);
    }
    return nullptr;
}

// The active rail that starts where the rail ends: the next one of its run.
GrindRail* RailAfter(GrindRail* rail)
{
    for (GrindRail* next : *GrindRail::ActiveRails())
        if (next != rail && next->grindable && std::abs(next->GetStartPoint().x - rail->GetEndPoint().x) < 0.5f)
            return next;
    return nullptr;
}

// The rider rides on to the first rail ahead and onto it where the ground drops away below it, and grinds along
// it and on along the rail that follows: each rail's surface adds its grind event to the combo on its first contact
// and counts the grind, and both count the distance ground, in the run and in the player's lifetime figures.
void GamePlaythrough::GrindAlongTheFirstRailAhead()
{
    PlayerController* player = PlayerController::get_Instance();
    ScoreManager* scores = ScoreManager::get_Instance();
    RunRecord* run = RunStats::get_Instance()->run;
    GrindRail* rail = FirstRailAhead(m_Game, 900);
    ASSERT_NE(rail, nullptr) << "the spawner hangs rails past the first stretch";
    const int32_t comboBefore = scores->comboCount;
    const int32_t pointsBefore = scores->comboPoints;
    for (int i = 0; i < 1200 && player->state != BoardState::Grinding && GameState() == State::kPlaying; ++i)
        RunFrame();
    ASSERT_EQ(player->state, BoardState::Grinding) << "the rider lands on the rail";
    EXPECT_EQ(player->board->grindPoint, rail->grindPoint) << "and grinds the rail's surface";
    EXPECT_TRUE(rail->grindPoint->scored);
    EXPECT_EQ(scores->comboCount, comboBefore + 1) << "the first contact adds the grind to the combo";
    EXPECT_EQ(scores->comboPoints - pointsBefore, rail->scoreEvent->points);
    EXPECT_EQ(run->stat63, 1) << "one grind counted";
    GrindRail* next = m_NextRail = RailAfter(rail);
    ASSERT_NE(next, nullptr) << "the run of anchors hangs a second rail on from the first";
    const float grindStart = player->get_transform()->get_position().x;
    const float pastTheJoint = rail->GetEndPoint().x + 2.0f;
    for (int i = 0; i < 900 && player->state == BoardState::Grinding && player->get_transform()->get_position().x < pastTheJoint;
         ++i)
        RunFrame();
    ASSERT_EQ(player->state, BoardState::Grinding) << "on along the next rail, past the joint";
    EXPECT_EQ(player->board->grindPoint, next->grindPoint) << "the board takes the next rail's surface";
    EXPECT_FALSE(rail->grindPoint->inContact);
    EXPECT_TRUE(next->grindPoint->scored) << "which scores its own first contact";
    EXPECT_GE(scores->comboCount, comboBefore + 2);
    EXPECT_EQ(run->stat63, 2) << "the second rail's grind counted";
    EXPECT_EQ(RunStats::GetData()->stat63, run->stat63);
    const float ground = player->get_transform()->get_position().x - grindStart;
    // The distance stat grows by the surface's point interval (2) every 2 units ground; each rail starts its own
    // count at its first contact.
    EXPECT_NEAR(run->stat64, ground, 4.5f);
    EXPECT_EQ(RunStats::GetData()->stat64, run->stat64) << "the lifetime figure counts along";
}

// Grinding, the rails' boosts keep the gauge filled and the wingsuit charged; after the next boost Backspace jumps
// off the rail and opens the suit, and the deploy joins the combo once. The rider flies it as a player would,
// pulling up while it sinks or comes low over the snow and letting go while it climbs, for several tens of units,
// until the gauge drains to its off level and hands the rider back to the board. The distance flown counts in the
// run and in the lifetime figures.
void GamePlaythrough::FlyTheWingsuitOnceCharged()
{
    PlayerController* player = PlayerController::get_Instance();
    ScoreManager* scores = ScoreManager::get_Instance();
    RunRecord* run = RunStats::get_Instance()->run;
    PlayerData* data = RunStats::GetData();
    // The rider opens the suit once the grind's next boost has topped the gauge up.
    const int32_t level = player->board->boostLevel;
    const float lastChance = m_NextRail->GetEndPoint().x - 4.0f;
    for (int i = 0; i < 900 && player->state == BoardState::Grinding && player->board->boostLevel == level &&
                    player->get_transform()->get_position().x < lastChance;
         ++i)
        RunFrame();
    ASSERT_EQ(player->state, BoardState::Grinding);
    EXPECT_GT(player->board->boostLevel, level) << "the grind's boost";
    ASSERT_TRUE(player->wingsuitCharged) << "the gauge's fill holds the charge";
    const int32_t comboBefore = scores->comboCount;
    Play("1 key down backspace\n3 key up backspace", 20);
    ASSERT_EQ(GameState(), State::kPlaying);
    ASSERT_EQ(player->mode, 1) << "the wingsuit is open";
    EXPECT_EQ(player->state, BoardState::Gliding);
    EXPECT_TRUE(player->deployScored);
    EXPECT_EQ(scores->comboCount, comboBefore + 1) << "the deploy joins the combo";

    const float from = player->get_transform()->get_position().x;
    const int32_t flownBefore = run->stat65;
    const int32_t lifetimeBefore = data->stat65;
    bool held = false;
    for (int i = 0; i < 1800 && player->mode == 1 && GameState() == State::kPlaying; ++i)
    {
        const float climb = std::atan2(player->velocity.y, player->velocity.x) * 57.29578f;
        const bool low = player->terrainHit.heightAbove < 4.0f;
        const bool pull = climb < (low ? 15.0f : -5.0f);
        if (pull != held)
        {
            held = pull;
            Play(held ? "1 key down space" : "1 key up space", 1);
        }
        else
            RunFrame();
    }
    if (held)
        Play("1 key up space", 1);
    ASSERT_EQ(GameState(), State::kPlaying) << "the flight ends in the air, not in a crash";
    EXPECT_EQ(player->mode, 0) << "the drained gauge hands the rider back to the board";
    const float flown = player->get_transform()->get_position().x - from;
    EXPECT_GT(flown, 40.0f) << "a glide of several tens of units";
    // A sample adds the suit's score step (1) once the rider is a step past the last one: each loses the part of a
    // frame's flight (at most a quarter unit) that overshoots it.
    const int32_t counted = run->stat65 - flownBefore;
    EXPECT_GE(counted, static_cast<int32_t>(flown * 0.75f)) << "the distance flown counts in the run, of " << flown;
    EXPECT_LE(counted, static_cast<int32_t>(flown) + 1);
    EXPECT_EQ(data->stat65 - lifetimeBefore, counted) << "and in the lifetime figures";
}

// What the session sounded like, read from the null sink: the menu's music in the menu and the run's in the run
// (each loop's main tone in every window once its fade-in has passed), the board's loop
// while the rider rides (the high band, where the music has nothing, well above the menu's), no silence longer than
// the music's longest rest, and no sample at full scale.
void GamePlaythrough::ExpectTheSessionSounded()
{
    using namespace session_sound;
    ASSERT_GT(m_Sound.BlockCount(), 0u);
    EXPECT_LT(m_Sound.Peak(), 1.0f) << "no sample at full scale";
    EXPECT_LE(m_Sound.Peak(), SoundMixer::kLimiterCeiling * (1.0f + 1e-6f));
    const SoundMixer::SoundData menuMusic = ContentSound("menu-music.wav");
    const SoundMixer::SoundData runMusic = ContentSound("run-music.wav");
    ASSERT_GT(menuMusic.FrameCount(), 0u);
    ASSERT_GT(runMusic.FrameCount(), 0u);
    EXPECT_LE(m_Sound.LongestSilence(), std::max(LongestRest(menuMusic), LongestRest(runMusic))) << "blocks";

    // The menu's loop fades in over the title's first second; the run's as the run starts, while the menu's fades out.
    constexpr size_t kWindow = 32;
    const size_t second = size_t(kMixRate / kBlockFrames);
    const auto inMenu = [](const Label& label) { return label.gameState == State::kTitle || label.gameState == State::kMenu; };
    const auto inRun = [](const Label& label) { return label.gameState == State::kPlaying; };
    const auto seconds = [](size_t block) { return double(block) * kBlockFrames / kMixRate; };
    for (const auto& [windows, music, what] :
         {std::tuple{m_Sound.Windows(kWindow, second, inMenu), &menuMusic, "the menu"},
          std::tuple{m_Sound.Windows(kWindow, 2 * second, inRun), &runMusic, "the run"}})
    {
        const float tone = DominantFrequency(*music);
        // Played at a quarter of the file's level or more: the bank's volume, a duck by half and the mix's limiter.
        const float least = 0.25f * ContentToneLevel(*music, tone);
        EXPECT_GE(windows.size(), 4u) << what;
        for (size_t window : windows)
            EXPECT_GT(m_Sound.ToneLevel(window, kWindow, tone), least)
                << what << "'s music (" << tone << " Hz) at " << seconds(window) << " s";
    }

    const auto medianHighBand = [this](const std::vector<size_t>& windows) {
        std::vector<float> levels;
        for (size_t window : windows)
            levels.push_back(m_Sound.HighBandLevel(window, 8));
        std::sort(levels.begin(), levels.end());
        return levels.empty() ? 0.0f : levels[levels.size() / 2];
    };
    const std::vector<size_t> riding = m_Sound.Windows(8, 0, [](const Label& label) {
        return label.gameState == State::kPlaying && label.boardState == BoardState::Riding;
    });
    ASSERT_GT(riding.size(), 10u);
    const float menu = medianHighBand(m_Sound.Windows(8, 0, inMenu));
    EXPECT_GT(medianHighBand(riding), 4.0f * menu) << "the board's loop while riding, over the menu's " << menu;

    // The ambience: the scene's bed has handled its first message, the scenery's tiles started their loop as they
    // came into view and stopped it once they had left, and the weather's fade followed a change of weather.
    auto* beds = FenraEngine::Object::FindObjectsOfType<LifecycleSoundEvents>();
    ASSERT_EQ(beds->GetLength(), 1);
    EXPECT_TRUE((*beds)[0]->skipped);
    EXPECT_GE(m_AmbienceStarts, 1) << "tiles that came into view";
    EXPECT_GE(m_AmbienceStops, 1) << "tiles that left it";
    EXPECT_TRUE(m_WeatherBlended);
}

// The game as a player meets it: the menu's play button, a run with jumps and a flip to a crash on a
// landing with the board far over, the game-over controls, the results, the replay back to the menu and
// a second run, heard all along through the null sink; then a restart of the player reads the stored figures back.
TEST_F(GamePlaythrough, FromTheMenuThroughARunToItsCrashTheResultsASecondRunAndARestart)
{
    LogCapture log;
    ASSERT_TRUE(StartToTheMenu());
    // A returning player: the guided first run (a run in which the rider cannot crash) is done.
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    firstRun->SetUnlocked(1);
    firstRun->queued = false;
    // Who has also unlocked the wingsuit and flown its own mode.
    RunStats::GetData()->wingsuitUnlocked = 1;
    GameModeList::get_Instance()->GetByKind(2)->SetUnlocked(1);
    m_Game.RunFrames(30);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";

    // The intro glides the rider in and lands it; then short jumps along the slope.
    PlayerController* player = PlayerController::get_Instance();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 600 && player->state != BoardState::Stopped && player->state != BoardState::Riding; ++i)
        RunFrame();
    for (int jump = 0; jump < 4 && GameState() == State::kPlaying; ++jump)
        Play("1 key down space\n3 key up space", 90);
    ASSERT_EQ(GameState(), State::kPlaying) << "short jumps land well";
    EXPECT_GT(player->get_transform()->get_position().x, 30.0f);
    ExpectRiderFramedOnTheTerrain();

    // A jump held into a flip of half a second, landed upright: the flip counts and scores.
    RunRecord* run = RunStats::get_Instance()->run;
    const int32_t flipsBefore = run->flips;
    ScoreManager* scores = ScoreManager::get_Instance();
    const int32_t pointsBefore = scores->runPoints - PickupPoints();
    Play("1 key down space\n3 key up space\n8 key down space\n38 key up space", 150);
    ASSERT_EQ(GameState(), State::kPlaying) << "the flip lands upright";
    EXPECT_EQ(run->flips - flipsBefore, 1);
    EXPECT_GT(scores->runPoints - PickupPoints(), pointsBefore);
    // The HUD's combo text shows what the landing banked.
    EXPECT_EQ(TextOf("Combo"), Grouped(scores->runPoints - PickupPoints() - pointsBefore));

    GrindAlongTheFirstRailAhead();
    FlyTheWingsuitOnceCharged();

    // The crash: the board's landing after the flight; else a jump held into a flip that lands with the board far
    // over.
    for (int i = 0; i < 20 && GameState() == State::kPlaying; ++i)
        Play("1 key down space\n3 key up space\n12 key down space\n" + std::to_string(40 + 4 * i) + " key up space", 150);
    ASSERT_EQ(GameState(), State::kCrashed);
    EXPECT_GT(run->distance, 30) << "the rider rode on from the start";

    // The game-over controls show once the rider has come to rest; pressing them ends the run.
    GameObject* gameOver = nullptr;
    for (int i = 0; i < 900 && (gameOver = FenraUI::EventCamera::Raycast(kScreenCentre)) == nullptr; ++i)
        RunFrame();
    ASSERT_NE(gameOver, nullptr);
    EXPECT_EQ(gameOver->get_name()->ToUtf8(), "Game Over");
    Tap(0.0f, 0.0f);
    ASSERT_EQ(GameState(), State::kRunOver) << "no goal completed: the results follow the crash";

    // The results show the run's score and distance; the figures and the best ones are stored.
    const int32_t total = run->ComputeTotal();
    const int32_t distance = run->distance;
    EXPECT_GT(total, 0);
    EXPECT_GT(distance, 70) << "past the content's first stretch: the flat start and the run-in slope";
    m_Game.RunFrames(30);
    EXPECT_EQ(TextOf("Result Line"), "Score " + Grouped(total));
    EXPECT_EQ(TextOf("Run Distance"), Grouped(distance) + " M");
    PlayerData* data = RunStats::GetData();
    EXPECT_EQ(data->bestTotal, total);
    EXPECT_EQ(data->bestDistance, distance);
    EXPECT_EQ(data->totalDistance, distance);
    const int32_t flownInAll = data->stat65;
    EXPECT_EQ(flownInAll, run->stat65) << "the lifetime distance flown is this run's";

    // The results' replay returns to the menu through the restart transition; a second run starts. The
    // controller and the save manager live on across the reload, and the reloaded scene takes the record.
    GameController* controller = GameController::get_Instance();
    Tap(0.0f, 0.0f);
    DeclineTheSignInQuestion();
    ASSERT_TRUE(RunUntilState(State::kMenu, 600)) << "the replay returns to the menu";
    ASSERT_NE(PlayerController::get_Instance(), player);
    EXPECT_TRUE(PlayerController::get_Instance()->wingsuitUnlocked) << "the reloaded rider takes the stored record";
    m_Game.RunFrames(60);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "a second run";
    EXPECT_EQ(GameController::get_Instance(), controller);
    // The replay reloads the game scene and goes straight on to the menu.
    EXPECT_EQ(m_States, (std::vector<int32_t>{State::kNone, State::kTitle, State::kMenu, State::kPlaying, State::kCrashed,
                                              State::kRunOver, State::kMenu, State::kPlaying}));
    ExpectTheSessionSounded();

    // The player quits and starts again: the stored figures are read back.
    m_Game.Stop();
    GameTestScene again;
    ASSERT_TRUE(StartToTheMenu(again));
    data = RunStats::GetData();
    EXPECT_EQ(data->bestTotal, total);
    EXPECT_EQ(data->bestDistance, distance);
    EXPECT_EQ(data->totalDistance, distance);
    EXPECT_EQ(data->stat65, flownInAll) << "the distance flown is stored";
    again.Stop();

    // No error from the first start to the end: the runs, the reload of the game scene and the restart.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException && entry.logType != kLogTypeAssert)
            << entry.message;
}
}
}
