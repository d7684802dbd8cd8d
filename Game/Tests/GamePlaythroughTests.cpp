// The built game played from its menu through a run to its crash, by touches and keys through the real
// start-up and the player's frame.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/AmbientSoundEmitter.h"
#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/WeatherType.h"
#include "Game/Presentation/SoundEventComponents.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/SessionSound.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Tests/SceneryShadows.h"
#include "Game/UI/FeedbackPanel.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/MenuPages.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeList.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRail.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/SoundEngine/Mixer/PeakLimiter.h"
#include "Kits/UIKit/Label.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Audio/AudioSource.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Classes/InputScript.h"
#include "Platform/Host/HostTouch.h"
#include "Platform/Host/HostWindow.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RenderedAudio.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/SDLTestEvents.h"
#include "Tests/Support/XvfbWindowing.h"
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
    // The run's framing is read from a captured frame, the whole run's particles counted.
    void SetUp() override
    {
        PlayedGameTest::SetUp();
        CullWithoutRasterising();
    }
    // The results, given their frames, show the run's score and distance, which are stored as the best ones.
    void ExpectTheResultsShowTheBestRun(int32_t total, int32_t distance)
    {
        m_Game.RunFrames(30);
        EXPECT_EQ(TextOf("Result Line"), "Score " + Grouped(total));
        EXPECT_EQ(TextOf("Run Distance"), Grouped(distance) + " M");
        EXPECT_EQ(RunStats::GetData()->bestTotal, total);
        EXPECT_EQ(RunStats::GetData()->bestDistance, distance);
    }
    // Mixes the sound of the real time that passed since the last frame listened to, labelled with the game's
    // state and the rider's.
    void AfterFrame() override
    {
        const float now = FenraEngine::Time::get_realtimeSinceStartup();
        PlayerController* player = PlayerController::get_Instance();
        m_Sound.Advance(now - m_ListenedUntil, {GameState(), Live(player) ? player->state : -1});
        m_ListenedUntil = now;
        WatchTheAmbience();
    }

    // How often the scenery's emitters started their loop and stopped it again; whether a weather's fade took a
    // blend.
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
    void CrashAndPressTheGameOverControls();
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

// The crash: the board's landing after the flight; else a jump held into a flip that lands with the board far
// over. The game-over controls show once the rider has come to rest; pressing them ends the run.
void GamePlaythrough::CrashAndPressTheGameOverControls()
{
    for (int i = 0; i < 20 && GameState() == State::kPlaying; ++i)
        Play("1 key down space\n3 key up space\n12 key down space\n" + std::to_string(40 + 4 * i) + " key up space", 150);
    ASSERT_EQ(GameState(), State::kCrashed);
    GameObject* gameOver = nullptr;
    for (int i = 0; i < 900 && (gameOver = FenraUI::EventCamera::Raycast(kScreenCentre)) == nullptr; ++i)
        RunFrame();
    ASSERT_NE(gameOver, nullptr);
    EXPECT_EQ(gameOver->get_name()->ToUtf8(), "Game Over");
    Tap(0.0f, 0.0f);
}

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

// The rider rides on to the first rail ahead and hops onto it where the ground drops away below it, and grinds along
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
    // Reaching the rail's start on the ground, the rider hops up onto it.
    bool hopped = false;
    for (int i = 0; i < 1200 && player->state != BoardState::Grinding && GameState() == State::kPlaying; ++i)
    {
        if (!hopped && player->state == BoardState::Riding &&
            player->get_transform()->get_position().x >= rail->GetStartPoint().x)
        {
            hopped = true;
            Play("1 key down space\n3 key up space", 3);
        }
        else
            RunFrame();
    }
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

// What the session sounded like, read from the null sink: the menu's piece in the menu and the run's in the run
// (each found in every window once its fade-in has passed, where the piece has got to), the board's loop
// while the rider rides (the high band well above that of the flights, where the board is silent), no silence longer than
// the music's longest rest, and no sample at full scale.
void GamePlaythrough::ExpectTheSessionSounded()
{
    using namespace session_sound;
    ASSERT_GT(m_Sound.BlockCount(), 0u);
    EXPECT_LT(m_Sound.Peak(), 1.0f) << "no sample at full scale";
    EXPECT_LE(m_Sound.Peak(), SoundMixer::kLimiterCeiling * (1.0f + 1e-6f));
    const SoundMixer::SoundData menuMusic = ContentSound("menu-music.ogg");
    const SoundMixer::SoundData runMusic = ContentSound("run-music.ogg");
    ASSERT_GT(menuMusic.FrameCount(), 0u);
    ASSERT_GT(runMusic.FrameCount(), 0u);
    EXPECT_LE(m_Sound.LongestSilence(), std::max(LongestRest(menuMusic), LongestRest(runMusic))) << "blocks";

    // The menu's loop fades in over the title's first second; the run's as the run starts, while the menu's fades out.
    constexpr size_t kWindow = 32;
    const size_t second = size_t(kMixRate / kBlockFrames);
    const auto inMenu = [](const Label& label) { return label.gameState == State::kTitle || label.gameState == State::kMenu; };
    const auto inRun = [](const Label& label) { return label.gameState == State::kPlaying; };
    const auto seconds = [](size_t block) { return double(block) * kBlockFrames / kMixRate; };
    // Each piece started on a block's first frame: the menu's once, early in the title, the run's at each run's
    // start, when the game state turns to playing.
    const std::vector<size_t> menuWindows = m_Sound.Windows(kWindow, second, inMenu);
    const std::vector<size_t> runWindows = m_Sound.Windows(kWindow, 2 * second, inRun);
    ASSERT_GE(menuWindows.size(), 4u);
    ASSERT_GE(runWindows.size(), 4u);
    // A piece heard correlates with the mix by its share of it (the louder the effects, the less); a piece not
    // playing only by chance, which over one window reaches about 0.1 either way.
    const int64_t menuStart = m_Sound.StartBlock(menuWindows[0], kWindow, menuMusic, 0, int64_t(menuWindows[0]));
    for (size_t window : menuWindows)
        EXPECT_GT(m_Sound.Correlation(window, kWindow, menuMusic, menuStart), 0.2)
            << "the menu's piece in the menu at " << seconds(window) << " s";
    int64_t runStart = -1;
    for (size_t i = 0; i < runWindows.size(); ++i)
    {
        const size_t window = runWindows[i];
        if (i == 0 || window != runWindows[i - 1] + kWindow)
        {
            // A run's first window: its piece started near the block where the state turned to playing.
            size_t turned = window;
            while (turned > 0 && inRun(m_Sound.LabelAt(turned - 1)))
                --turned;
            const int64_t margin = int64_t(second);
            runStart = m_Sound.StartBlock(window, kWindow, runMusic, int64_t(turned) - margin, int64_t(turned) + margin);
        }
        EXPECT_GT(m_Sound.Correlation(window, kWindow, runMusic, runStart), 0.15)
            << "the run's piece in the run at " << seconds(window) << " s";
        EXPECT_LT(std::fabs(m_Sound.Correlation(window, kWindow, menuMusic, menuStart)), 0.2)
            << "and not the menu's, at " << seconds(window) << " s";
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
    // In the air (a fifth of a second after take-off) the board falls silent over the same music and beds.
    const std::vector<size_t> flying = m_Sound.Windows(8, 16, [](const Label& label) {
        return label.gameState == State::kPlaying && label.boardState == BoardState::Airborne;
    });
    ASSERT_GT(riding.size(), 10u);
    ASSERT_GT(flying.size(), 4u);
    const float inTheAir = medianHighBand(flying);
    EXPECT_GT(medianHighBand(riding), 2.0f * inTheAir) << "the board's loop while riding, over the air's " << inTheAir;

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
    // At noon: the looks checked below are the day's (a new day starts at dawn).
    LightingManager::get_Instance()->SetTime(50.0f);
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

    ASSERT_NO_FATAL_FAILURE(CrashAndPressTheGameOverControls());
    EXPECT_GT(run->distance, 30) << "the rider rode on from the start";
    ASSERT_EQ(GameState(), State::kRunOver) << "no goal completed: the results follow the crash";

    // The results show the run's score and distance; the figures and the best ones are stored.
    const int32_t total = run->ComputeTotal();
    const int32_t distance = run->distance;
    EXPECT_GT(total, 0);
    EXPECT_GT(distance, 70) << "past the content's first stretch: the flat start and the run-in slope";
    ExpectTheResultsShowTheBestRun(total, distance);
    PlayerData* data = RunStats::GetData();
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

// The whole system in one run: the title, the menu's pages (the characters, the store, where the wingsuit is
// bought, the goals, and the options with the feedback form), then a seeded run with jumps, flips, a grind, the
// wingsuit, pickups, weather and the ride into the next biome, to a crash, the goal review, the results and a
// replay into a second run, and a restart of the player. After each frame the test watches what the frame did
// beside the game's states: the board's particles, the rider's animator, the scene light and the fog, the
// engine's audio sources and their loopback mix, and the sound kit's events.
class GameWholeRunPlayerTest : public GamePlaythrough
{
protected:
    // A seed whose run meets its rails, its pickups and a weather before the next biome's look (4 since the storm
    // came into the first minutes of a session, whose dim light held over the seed 3 run's ride into the forest).
    static constexpr int32_t kRunSeed = 4;

    void AfterFrame() override
    {
        GamePlaythrough::AfterFrame();
        WatchTheEngineAudio();
        if (!Live(PlayerController::get_Instance()))
            return;
        // The rider's crash plays on after the run's crash.
        if (GameState() == State::kPlaying || GameState() == State::kCrashed)
            WatchTheRidersAnimator();
        if (GameState() != State::kPlaying)
            return;
        WatchTheParticles();
        WatchTheLighting();
    }

    // The board's snow spray (the rider visuals' ground effect) and the collected pickups' bursts.
    void WatchTheParticles()
    {
        using FenraEngine::Object;
        PlayerVisuals* visuals = PlayerVisuals::get_Instance();
        if (Live(visuals) && visuals->effects != nullptr)
            for (PlayerEffect* effect : *visuals->effects)
                if (effect != nullptr && effect->contactKind == ContactKind::Ground && Live(effect->particles))
                    m_SprayPeak = std::max(m_SprayPeak, effect->particles->get_particleCount());
        for (RandomTrigger* pickup : *Object::FindObjectsOfType<RandomTrigger>())
            if (pickup->collected && Live(pickup->collectEffect) &&
                Live(pickup->collectEffect->particles))
                m_BurstPeak = std::max(m_BurstPeak, pickup->collectEffect->particles->get_particleCount());
    }

    // The states the rider's animator shows, its clock running within a state, and the parameters the rider's
    // phases set on it (read back from the native animator).
    void WatchTheRidersAnimator()
    {
        CharacterSet* set = FenraEngine::Object::FindObjectOfType<CharacterSet>();
        FenraEngine::Animator* animator = set != nullptr ? set->GetCurrentAnimator() : nullptr;
        if (!Live(animator))
            return;
        const FenraEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        m_AnimatorStates.insert(info.get_shortNameHash());
        if (info.get_shortNameHash() == m_LastAnimatorState && info.get_normalizedTime() > m_LastNormalizedTime)
            ++m_AnimatorClockSteps;
        m_LastAnimatorState = info.get_shortNameHash();
        m_LastNormalizedTime = info.get_normalizedTime();
        auto* native = static_cast<::Animator*>(animator->GetCachedPtr());
        for (const char* name : {"Grinding", "Gliding", "Airborne"})
        {
            bool value = false;
            native->GetBool(FenraEngine::Animator::StringToHash(orrery::String::New(name)), value);
            if (value)
                m_ParametersSet.insert(name);
        }
        float acceleration = 0.0f;
        native->GetFloat(FenraEngine::Animator::StringToHash(orrery::String::New("Acceleration")), acceleration);
        if (acceleration != 0.0f)
            m_ParametersSet.insert("Acceleration");
    }

    // The scene light and the fog take the lighting's blend each frame; while a biome area's weight ramps up
    // from none to whole, they move toward its scheme.
    void WatchTheLighting()
    {
        LightingManager* lighting = LightingManager::get_Instance();
        BiomeList* biomes = BiomeList::get_Instance();
        if (!Live(lighting) || !Live(biomes) ||
            lighting->values == nullptr)
            return;
        const FenraEngine::Color light = lighting->sceneLight->get_color();
        const FenraEngine::Color fog = FenraEngine::RenderSettings::get_fogColor();
        ++m_LitFrames;
        m_LightMismatches += Distance(light, lighting->values->lightColor) > 1e-4f || Distance(fog, lighting->values->fogColor) > 1e-4f;
        for (WeatherType* weather : *lighting->weathers)
            if (weather != nullptr && weather->weight > 0.0f)
            {
                ++m_WeatherFrames;
                break;
            }
        for (BiomeArea* area : *biomes->areas)
        {
            const float weight = area->GetWeight();
            LightingValues* scheme = area->lightingScheme->Evaluate(lighting->GetTimeFraction());
            const Ramp look{Distance(light, scheme->lightColor), Distance(fog, scheme->fogColor)};
            Ramps& ramps = m_Ramps[area->get_gameObject()->get_name()->ToUtf8()];
            if (weight == 0.0f)
                ramps.rising = true, ramps.start = look;
            else if (weight == 1.0f && ramps.rising)
            {
                ramps.rising = false;
                ramps.done.push_back({ramps.start, look});
            }
        }
    }
    static float Distance(const FenraEngine::Color& a, const FenraEngine::Color& b)
    {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    }

    // The engine's audio sources that play, and the loudest sample of the engine's loopback mix, by game state.
    void WatchTheEngineAudio()
    {
        AudioManager* audio = GetAudioManagerPtr();
        MixerKit::System* mixer = audio != nullptr ? audio->GetFMODSystem() : nullptr;
        if (mixer == nullptr)
            return;
        mixer->keepRenderedFrames = true;
        float& peak = m_EngineMixPeak[GameState()];
        peak = std::max(peak, PeakOfFrames(mixer->TakeRenderedFrames()));
        for (FenraEngine::AudioSource* source : *FenraEngine::Object::FindObjectsOfType<FenraEngine::AudioSource>())
            if (source->get_isPlaying())
                m_PlayingSources.insert(source->get_gameObject()->get_name()->ToUtf8());
    }

    void Settle()
    {
        for (int i = 0; i < 30; ++i)
            RunFrame();
    }
    void Key(const char* key) { Play(std::string("1 key down ") + key + "\n2 key up " + key, 4); }
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static std::vector<std::string> TextsUnder(GameObject* object)
    {
        std::vector<std::string> texts;
        for (FenraUI::Label* label : *object->GetComponentsInChildren<FenraUI::Label>())
            texts.push_back(label->get_text()->ToUtf8());
        return texts;
    }
    static std::string CurrentSection()
    {
        MenuPages* pages = MenuPages::get_Instance();
        const int32_t page = pages != nullptr ? pages->GetCurrentPage() : -1;
        return page >= 0 && page < pages->sections->get_Count()
                   ? pages->sections->get_Item(page)->get_gameObject()->get_name()->ToUtf8()
                   : "(none)";
    }

    void PlayTheWholeRun();
    void VisitTheMenuPages();
    void ReviewTheGoalsDone();
    void ExpectEverySystemTookPart();

    // How far the light and the fog lie from an area's scheme.
    struct Ramp
    {
        float light = 0.0f, fog = 0.0f;
    };
    struct Ramps
    {
        bool rising = false;
        Ramp start;
        // Each ramp from none to whole: where it started and where it ended.
        std::vector<std::pair<Ramp, Ramp>> done;
    };
    int32_t m_SprayPeak = 0;
    int32_t m_BurstPeak = 0;
    std::set<int32_t> m_AnimatorStates;
    int32_t m_LastAnimatorState = 0;
    float m_LastNormalizedTime = 0.0f;
    int m_AnimatorClockSteps = 0;
    std::set<std::string> m_ParametersSet;
    int m_LitFrames = 0;
    int m_LightMismatches = 0;
    // By area name: the replay's reload makes the areas anew.
    std::map<std::string, Ramps> m_Ramps;
    int m_WeatherFrames = 0;
    std::map<int32_t, float> m_EngineMixPeak;
    std::set<std::string> m_PlayingSources;
};

// The menu's pages, each by its button: the character list; the store, which sells the wingsuit to a player
// with the coins; the goals of the level; the options, whose feedback button opens the form that takes a typed
// message. Each page's back button or Escape returns to the menu.
void GameWholeRunPlayerTest::VisitTheMenuPages()
{
    Tap(-330.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kCharacters);
    EXPECT_EQ(TextOf("Characters Page Title"), "Characters");
    EXPECT_EQ(TextOf("Character 1 Label"), "Rider");
    Tap(0.0f, -240.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kMenu);

    Tap(0.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kStore) << "the store";
    GameObject* wingsuit = StoreRow("Wingsuit");
    ASSERT_NE(wingsuit, nullptr) << "the wingsuit has its row";
    const int32_t coins = RunStats::GetData()->coins;
    ASSERT_NO_FATAL_FAILURE(BuyWithTheKeys(wingsuit));
    EXPECT_EQ(RunStats::GetData()->wingsuitUnlocked, 1) << "bought";
    EXPECT_LT(RunStats::GetData()->coins, coins);
    // The notice of the purchase, closed by its OK.
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_TRUE(dialog->root->get_activeInHierarchy() && dialog->singleButton->get_activeInHierarchy());
    Tap(0.0f, -90.0f);
    Settle();
    EXPECT_FALSE(dialog->root->get_activeInHierarchy()) << "the notice's OK closes it";
    Tap(0.0f, -240.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kMenu);

    Tap(330.0f, 90.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kPagedMenu);
    EXPECT_EQ(CurrentSection(), "1 Goals");
    EXPECT_EQ(TextsUnder(Named("Goal Rows")), (std::vector<std::string>{"Collect 50 coins", "Land 3 flips", "Ride 500 m"}));
    Key("escape");
    Settle();
    ASSERT_EQ(GameState(), State::kMenu);

    Tap(-330.0f, -20.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kPagedMenu);
    EXPECT_EQ(CurrentSection(), "4 Options");
    FeedbackPanel* panel = FeedbackPanel::get_Instance();
    ASSERT_NE(panel, nullptr);
    Tap(320.0f, 75.0f);
    m_Game.RunFrames(40);
    ASSERT_TRUE(panel->isOpen) << "the feedback button opens the form";
    Tap(100.0f, 155.0f);
    EXPECT_TRUE(panel->secondInput->get_isFocused()) << "a touch focuses the message field";
    std::string typing;
    int frame = 1;
    for (const char* key : {"n", "i", "c", "e", "space", "r", "u", "n"})
    {
        typing += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
        frame += 2;
    }
    Play(typing, frame + 1);
    EXPECT_EQ(panel->secondInput->get_text()->ToUtf8(), "nice run");
    Tap(-150.0f, -250.0f);
    m_Game.RunFrames(5);
    EXPECT_FALSE(panel->isOpen) << "its close button closes it";
    Tap(0.0f, -240.0f);
    Settle();
    ASSERT_EQ(GameState(), State::kMenu);
}

// The review of the goals the run did: the continue button, once it shows, for each of its pages, to the results.
void GameWholeRunPlayerTest::ReviewTheGoalsDone()
{
    GoalReviewPage* review = GoalReviewPage::get_Instance();
    ASSERT_NE(review, nullptr);
    for (int page = 0; page < 4 && GameState() == State::kGoalReview; ++page)
    {
        for (int i = 0; i < 600 && !review->continueButton->button->get_enabled(); ++i)
            RunFrame();
        ASSERT_TRUE(review->continueButton->button->get_enabled()) << "the review's continue button shows";
        Tap(0.0f, -200.0f);
        for (int i = 0; i < 120 && GameState() == State::kGoalReview && !review->continueButton->button->get_enabled(); ++i)
            RunFrame();
    }
    ASSERT_TRUE(RunUntilState(State::kRunOver, 120)) << "the review ends in the results";
}

void GameWholeRunPlayerTest::ExpectEverySystemTookPart()
{
    using FenraEngine::Animator;
    EXPECT_GT(m_SprayPeak, 0) << "the board's spray emitted while riding";
    EXPECT_GT(m_BurstPeak, 0) << "a collected pickup's burst";
    for (const char* state : {"Riding", "Jump", "Grind", "Glide"})
        EXPECT_TRUE(m_AnimatorStates.count(Animator::StringToHash(orrery::String::New(state))))
            << "the rider's animator showed " << state;
    EXPECT_GT(m_AnimatorClockSteps, 100) << "the animator's clock runs within its states";
    EXPECT_EQ(m_ParametersSet, (std::set<std::string>{"Acceleration", "Airborne", "Gliding", "Grinding"}))
        << "the rider's phases set the animator's parameters";

    EXPECT_GT(m_LitFrames, 0);
    EXPECT_EQ(m_LightMismatches, 0) << "the scene light and the fog take the lighting's blend";
    // A weather's scheme blends over the biomes' (the fog most), so the fog need not near every new biome's.
    int ramps = 0, fogRamps = 0;
    for (const auto& [area, ramp] : m_Ramps)
        for (const auto& [start, end] : ramp.done)
        {
            ++ramps;
            fogRamps += end.fog < start.fog;
            EXPECT_LT(end.light, start.light) << "the light moves to the scheme of " << area;
        }
    EXPECT_GE(ramps, 1) << "the run rode into another biome";
    EXPECT_GE(fogRamps, 1) << "the fog moves to a new biome's scheme";
    EXPECT_GT(m_WeatherFrames, 0) << "a weather came";

    EXPECT_FALSE(m_PlayingSources.empty()) << "an engine audio source played";
    EXPECT_GT(m_EngineMixPeak[State::kPlaying], 0.001f) << "the engine's loopback mix sounded in the run";

    SoundMixer::SoundSystem& sounds = SoundMixer::SoundSystem::Get();
    for (const char* event : {"Play_Menu", "Play_SideMenuEnter", "Play_Purchase", "Play_PagedMenuEnter", "Play_Run",
                              "Land", "Play_Coin", "Play_GrindLoop", "Play_WingsuitDeploy", "Play_Crash",
                              "Play_GoalReview", "Play_UI_Results"})
        EXPECT_GT(sounds.PostedCount(event), 0) << "the sound kit's " << event << " was posted";
}

void GameWholeRunPlayerTest::PlayTheWholeRun()
{
    LogCapture log;
    ASSERT_TRUE(StartToTheMenu());
    // At noon: the day's light holds while the run rides into the next biome (a new day starts at dawn).
    LightingManager::get_Instance()->SetTime(50.0f);
    // A returning player, past the guided first run, with the wingsuit's mode unlocked and coins to spend.
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    firstRun->SetUnlocked(1);
    firstRun->queued = false;
    GameModeList::get_Instance()->GetByKind(2)->SetUnlocked(1);
    RunStats::GetData()->coins = 1000;
    Settle();
    ASSERT_NO_FATAL_FAILURE(VisitTheMenuPages());

    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";
    SeedTheRun(kRunSeed);
    PlayerController* player = PlayerController::get_Instance();
    ASSERT_TRUE(player->wingsuitUnlocked) << "the rider has the wingsuit bought in the store";
    for (int i = 0; i < 600 && player->state != BoardState::Stopped && player->state != BoardState::Riding; ++i)
        RunFrame();
    for (int jump = 0; jump < 4 && GameState() == State::kPlaying; ++jump)
        Play("1 key down space\n3 key up space", 90);
    ASSERT_EQ(GameState(), State::kPlaying) << "short jumps land well";
    ExpectRiderFramedOnTheTerrain();

    // A jump held into a flip of half a second, landed upright.
    RunRecord* run = RunStats::get_Instance()->run;
    Play("1 key down space\n3 key up space\n8 key down space\n38 key up space", 150);
    ASSERT_EQ(GameState(), State::kPlaying) << "the flip lands upright";
    EXPECT_EQ(run->flips, 1);

    ASSERT_NO_FATAL_FAILURE(GrindAlongTheFirstRailAhead());
    ASSERT_NO_FATAL_FAILURE(FlyTheWingsuitOnceCharged());
    EXPECT_GT(run->coins, 0) << "pickups collected";
    EXPECT_GT(PickupPoints(), 0) << "and scored";

    // The level's flips goal (three in a run) done, as further flips would do it: past the first flip, the content's
    // slopes up to the rails turn a second half-second flip into a bad landing, and the flight's landing ends the run.
    (*GoalManager::get_Instance()->GetCurrentLevel()->goals)[1]->complete = true;
    ASSERT_NO_FATAL_FAILURE(CrashAndPressTheGameOverControls());
    ASSERT_EQ(GameState(), State::kGoalReview) << "the flips' goal is reviewed";
    ASSERT_NO_FATAL_FAILURE(ReviewTheGoalsDone());

    const int32_t total = run->ComputeTotal();
    const int32_t distance = run->distance;
    ExpectTheResultsShowTheBestRun(total, distance);
    PlayerData* data = RunStats::GetData();
    EXPECT_EQ(data->stat63, run->stat63) << "the grinds in the lifetime figures";
    EXPECT_EQ(data->stat65, run->stat65) << "the distance flown in the lifetime figures";

    Tap(0.0f, 0.0f);
    DeclineTheSignInQuestion();
    ASSERT_TRUE(RunUntilState(State::kMenu, 600)) << "the replay returns to the menu";
    Settle();
    Settle();
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "a second run";
    EXPECT_EQ(m_States,
              (std::vector<int32_t>{State::kNone, State::kTitle, State::kMenu, State::kCharacters, State::kMenu, State::kStore,
                                    State::kMenu, State::kPagedMenu, State::kMenu, State::kPagedMenu, State::kMenu,
                                    State::kPlaying, State::kCrashed, State::kGoalReview, State::kRunOver,
                                    State::kMenu, State::kPlaying}));
    ExpectTheSessionSounded();
    ExpectEverySystemTookPart();

    m_Game.Stop();
    GameTestScene again;
    ASSERT_TRUE(StartToTheMenu(again));
    EXPECT_EQ(RunStats::GetData()->bestTotal, total) << "the restarted player reads the stored figures";
    EXPECT_EQ(RunStats::GetData()->bestDistance, distance);
    EXPECT_EQ(RunStats::GetData()->wingsuitUnlocked, 1) << "and the bought wingsuit";
    again.Stop();

    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException && entry.logType != kLogTypeAssert)
            << entry.message;
}

TEST_F(GameWholeRunPlayerTest, FromTheTitleThroughTheMenuPagesAndARunOfEveryFeatureToTheGoalReviewResultsAndARestart)
{
    PlayTheWholeRun();
}

// The same run in an SDL window on an Xvfb display: the script's keys and touches arrive as the window system's
// key and mouse-button events, pushed into SDL's queue before the frame they name, and the player pumps them.
class GameWholeRunUnderXvfb : public GameWholeRunPlayerTest
{
protected:
    void SetUp() override
    {
        GameWholeRunPlayerTest::SetUp();
        StartWindowingOnXvfb(m_Xvfb);
    }
    void TearDown() override
    {
        GameWholeRunPlayerTest::TearDown();
        PlatformHost::StopHostWindowing();
        unsetenv("DISPLAY");
    }

    void Play(const std::string& lines, int frames) override
    {
        const InputScript script = ScriptFromTheNextFrame(lines);
        size_t next = 0;
        for (int i = 0; i < frames; ++i)
        {
            for (; next < script.Events().size() && script.Events()[next].frame <= m_Game.FrameCount() + 1; ++next)
                Send(script.Events()[next]);
            RunFrame();
        }
    }

    // The script's event as the window system gives it: a key, or the left mouse button at the touch's point.
    void Send(const InputScript::Event& scripted)
    {
        SDL_Window* window = nullptr;
        for (uint32_t id = 1; id < 64 && window == nullptr; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr) << "the game opened its window";
        SDL_Event event = {};
        if (scripted.kind == InputScript::Event::kKey)
        {
            event.type = scripted.pressed ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = SDL_GetWindowID(window);
            event.key.state = scripted.pressed ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = SdlKeyOf(scripted.keyCode);
            ASSERT_NE(event.key.keysym.sym, SDLK_UNKNOWN) << "key " << scripted.keyCode;
        }
        else if (scripted.kind == InputScript::Event::kTouch)
        {
            ASSERT_TRUE(scripted.phase == PlatformHost::HostTouch::kBegan || scripted.phase == PlatformHost::HostTouch::kEnded);
            const bool down = scripted.phase == PlatformHost::HostTouch::kBegan;
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = int(scripted.x);
            event.button.y = int(scripted.y);
        }
        else
            FAIL() << "the run sends no controller events";
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // While text input is on, a printable key's press brings its text too, as the window system sends it.
        if (event.type == SDL_KEYDOWN && SDL_IsTextInputActive() && event.key.keysym.sym >= SDLK_SPACE &&
            event.key.keysym.sym < SDLK_DELETE)
        {
            const char text[2] = {char(event.key.keysym.sym), 0};
            SDL_Event typed = TextInputEvent(event.key.windowID, text);
            typed.common.timestamp = SDL_GetTicks();
            ASSERT_EQ(SDL_PushEvent(&typed), 1) << SDL_GetError();
        }
    }

    // The SDL key of the engine's key code: the same for the ASCII keys, the arrows and the page keys apart.
    static SDL_Keycode SdlKeyOf(int engineKey)
    {
        switch (engineKey)
        {
        case 273: return SDLK_UP;
        case 274: return SDLK_DOWN;
        case 275: return SDLK_RIGHT;
        case 276: return SDLK_LEFT;
        case 280: return SDLK_PAGEUP;
        case 281: return SDLK_PAGEDOWN;
        default: return engineKey > 0 && engineKey < 128 ? SDL_Keycode(engineKey) : SDLK_UNKNOWN;
        }
    }

    ScopedXvfb m_Xvfb;
};

TEST_F(GameWholeRunUnderXvfb, TheWholeRunPlayedInAWindowByKeyAndMouseEvents)
{
    PlayTheWholeRun();
}
}
}
