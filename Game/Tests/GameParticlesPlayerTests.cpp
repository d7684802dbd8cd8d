// The built game's particles on a run, through the real start-up and the player's frame: the board's snow spray
// grows with the rider's speed on the ground, stops in the air and is drawn behind the board, a collected coin's
// burst emits its count, a weather's field of snow or rain emits over the view while its weather is on, a
// crate the rider breaks open throws out its splinters, its debris and its coins, a walking creature puffs dust
// at its steps and a pickup a bird pulls starts the shared pull sparkle where it lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "Game/Creatures/WanderingCreature.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/TransformParticlePair.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/WeatherType.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObject.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/RewardContainer.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using State = GameController::GameState;

// The collected coin's burst and a crate's debris, as the content gives them.
constexpr int32_t kCoinBurst = 12;
constexpr int32_t kCrateDebris = 16;

class GameParticlesPlayerTest : public PlayedGameTest
{
protected:
    // Live particles are counted, and the spray's pixels read.
    void SetUp() override
    {
        PlayedGameTest::SetUp();
        CullWithoutRasterising();
    }
    static PlayerController* Player() { return PlayerController::get_Instance(); }
    // A returning player's zen run (crashes are ridden out), its log watched.
    void StartAZenRun()
    {
        ASSERT_TRUE(StartToTheMenu());
        m_Log.emplace();
        GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
        firstRun->SetUnlocked(1);
        firstRun->queued = false;
        RunFrame();
        GameController::get_Instance()->zenRunRequested = true;
        ASSERT_TRUE(RunUntilState(State::kPlaying, 300)) << "the zen run starts";
        Player()->invincible = true;
    }
    // One frame of riding: a stopped rider pushes off, a riding one jumps now and then.
    void Ride(int frame)
    {
        PlayerController* player = Player();
        if (player->state == BoardState::Stopped && player->speed < 0.5f && !player->respawning)
            Play("1 key down space\n2 key up space", 2);
        else if (player->state == BoardState::Riding && frame % 180 == 0)
            Play("1 key down space\n14 key up space", 14);
        else
            RunFrame();
    }
    void ExpectNoErrors()
    {
        for (const LogCapture::Entry& entry : m_Log->GetEntries())
            EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
    }
    // The snow spray's system: the rider visuals' ground entry.
    static FenraEngine::ParticleSystem* SnowSpray()
    {
        PlayerVisuals* visuals = PlayerVisuals::get_Instance();
        if (!Live(visuals) || visuals->effects == nullptr)
            return nullptr;
        for (PlayerEffect* effect : *visuals->effects)
            if (effect != nullptr && effect->contactKind == ContactKind::Ground && Live(effect->particles))
                return effect->particles;
        return nullptr;
    }

    std::optional<LogCapture> m_Log;
};

TEST_F(GameParticlesPlayerTest, TheSnowSprayGrowsWithTheRidersSpeedAndStopsInTheAir)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    FenraEngine::ParticleSystem* spray = SnowSpray();
    ASSERT_NE(spray, nullptr);
    // Particle counts on the ground once the spray has filled (a third of a second there), by speed; in the air
    // after half a second there.
    std::vector<std::pair<float, int32_t>> grounded;
    int airFrames = 0, groundFrames = 0, risesInTheAir = 0, airSamples = 0;
    int32_t previous = 0;
    for (int frame = 1; frame <= 2400 && GameState() == State::kPlaying; ++frame)
    {
        Ride(frame);
        PlayerController* player = Player();
        const int32_t count = spray->get_particleCount();
        const bool onGround = player->contactKind == ContactKind::Ground && player->state == BoardState::Riding;
        groundFrames = onGround ? groundFrames + 1 : 0;
        airFrames = player->contactKind == ContactKind::None ? airFrames + 1 : 0;
        if (groundFrames > 20)
            grounded.emplace_back(player->speed, count);
        if (airFrames > 30)
        {
            ++airSamples;
            risesInTheAir += count > previous;
        }
        previous = count;
    }
    EXPECT_EQ(GameState(), State::kPlaying);
    ExpectNoErrors();
    ASSERT_GE(grounded.size(), 60u) << "rode the ground";
    ASSERT_GE(airSamples, 5) << "flew";
    EXPECT_EQ(risesInTheAir, 0) << "no new spray in the air";
    // The slowest and the fastest quarters of the ground samples.
    std::sort(grounded.begin(), grounded.end());
    const size_t quarter = grounded.size() / 4;
    double slow = 0.0, fast = 0.0;
    for (size_t i = 0; i < quarter; ++i)
    {
        slow += grounded[i].second;
        fast += grounded[grounded.size() - 1 - i].second;
    }
    ASSERT_GT(grounded.back().first, grounded.front().first + 1.0f) << "the speeds differ";
    EXPECT_GT(fast, slow * 1.1) << "more spray at speed: " << grounded.front().first << " to " << grounded.back().first;
}

// Of the screen box (left, bottom, right, top; screen points from the bottom left), the pixels that differ
// clearly between the two frames.
int DifferingPixels(const camera_test::CapturedFrame& a, const camera_test::CapturedFrame& b, int left, int bottom,
                    int right, int top)
{
    int count = 0;
    for (int y = std::max(bottom, 0); y < std::min(top, a.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, a.width); ++x)
        {
            const uint8_t* p = a.At(x, a.height - 1 - y);
            const uint8_t* q = b.At(x, b.height - 1 - y);
            count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24 ? 1 : 0;
        }
    return count;
}

// With the world held all but still, the frame with the spray's renderer and the frame without it differ behind
// the riding board (the rider rides to the right) and not ahead of it.
TEST_F(GameParticlesPlayerTest, TheSprayIsDrawnBehindTheBoard)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    FenraEngine::ParticleSystem* spray = SnowSpray();
    ASSERT_NE(spray, nullptr);
    int groundFrames = 0;
    for (int frame = 1; frame <= 2400 && GameState() == State::kPlaying && groundFrames < 40; ++frame)
    {
        Ride(frame);
        PlayerController* player = Player();
        const bool fast = player->contactKind == ContactKind::Ground && player->state == BoardState::Riding &&
                          player->speed > 8.0f;
        groundFrames = fast ? groundFrames + 1 : 0;
    }
    ASSERT_EQ(groundFrames, 40) << "rode the ground at speed";
    TimeScaleController::get_Instance()->GetRequest(Player())->Start(0.0f, 0.0f, 0.0f);
    RunFrame();
    camera_test::CapturedFrame drawn, without;
    TemporaryFolder frames;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames / "drawn", drawn));
    FenraEngine::Renderer* renderer = spray->GetComponent<FenraEngine::Renderer>();
    renderer->set_enabled(false);
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames / "without", without));
    renderer->set_enabled(true);

    FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
    // The board lies a unit below the player's point.
    const FenraEngine::Vector3 board =
        view->WorldToScreenPoint(Player()->get_transform()->get_position() - FenraEngine::Vector3(0.0f, 1.0f, 0.0f));
    const int x = static_cast<int>(board.x), y = static_cast<int>(board.y);
    const int behind = DifferingPixels(drawn, without, x - 220, y - 60, x - 20, y + 80);
    const int ahead = DifferingPixels(drawn, without, x + 60, y - 60, x + 260, y + 80);
    EXPECT_GT(behind, 100) << "the spray's pixels behind the board";
    EXPECT_LT(ahead * 5, behind) << "the spray keeps behind the board";
}

TEST_F(GameParticlesPlayerTest, ACollectedCoinsBurstEmitsItsCount)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    int32_t largest = 0;
    for (int frame = 1; frame <= 6000 && GameState() == State::kPlaying && largest == 0; ++frame)
    {
        Ride(frame);
        for (RandomTrigger* coin : *Object::FindObjectsOfType<RandomTrigger>())
            if (coin->kind == RandomTrigger::kCoin && coin->collected && Live(coin->collectEffect) &&
                Live(coin->collectEffect->particles))
                largest = std::max(largest, coin->collectEffect->particles->get_particleCount());
    }
    ExpectNoErrors();
    EXPECT_EQ(largest, kCoinBurst) << "a collected coin's burst";
}

TEST_F(GameParticlesPlayerTest, AWeathersFieldEmitsOverTheViewWhileItsWeatherIsOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    LightingManager* lighting = LightingManager::get_Instance();
    ASSERT_TRUE(Live(lighting));
    bool seen = false, clearWhileOff = true;
    for (int frame = 1; frame <= 9000 && GameState() == State::kPlaying && !seen; ++frame)
    {
        Ride(frame);
        for (WeatherType* weather : *lighting->weathers)
        {
            if (weather == nullptr || !Live(weather->particles))
                continue;
            PooledParticles* field = weather->particles;
            int32_t particles = 0;
            for (int32_t i = 0; i < field->layout->get_CellCount(); ++i)
                if (GridCell* cell = field->layout->GetCell(i); cell != nullptr && Live(cell->particles))
                    particles += static_cast<FenraEngine::ParticleSystem*>(cell->particles)->get_particleCount();
            if (weather->weight > 0.5f && particles > 20)
                seen = true;
            // A field whose weather has not come yet has emitted nothing.
            if (weather->weight == 0.0f && field->state == PooledParticles::kRunning && particles > 0 &&
                field->intensity <= 0.0f)
                clearWhileOff = false;
        }
    }
    ExpectNoErrors();
    EXPECT_TRUE(seen) << "a weather's field emits while the weather is on";
    EXPECT_TRUE(clearWhileOff);
}
TEST_F(GameParticlesPlayerTest, ACrateTheRiderMeetsShattersIntoItsDebrisAndThrowsOutCoins)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    RewardContainer* opened = nullptr;
    for (int frame = 1; frame <= 9000 && GameState() == State::kPlaying && opened == nullptr; ++frame)
    {
        Ride(frame);
        for (RewardContainer* crate : *Object::FindObjectsOfType<RewardContainer>())
            if (crate->opened)
                opened = crate;
    }
    ASSERT_NE(opened, nullptr) << "the rider broke a crate open";
    BreakableObject* model = opened->get_gameObject()->GetComponentInChildren<BreakableObject>();
    ASSERT_TRUE(Live(model));
    ASSERT_EQ(model->particles->GetLength(), 1);
    FenraEngine::ParticleSystem* debris = (*model->particles)[0];
    BreakGroup* splinters = (*model->groups)[0];
    int32_t launchedCoins = 0;
    for (RandomTrigger* coin : *Object::FindObjectsOfType<RandomTrigger>())
        launchedCoins += coin->kind == RandomTrigger::kCoin && coin->flying ? 1 : 0;
    int32_t mostDebris = 0;
    for (int frame = 0; frame < 10; ++frame)
    {
        mostDebris = std::max(mostDebris, debris->get_particleCount());
        RunFrame();
    }
    EXPECT_EQ(mostDebris, kCrateDebris) << "the debris burst";
    EXPECT_TRUE(splinters->root->get_gameObject()->get_activeInHierarchy()) << "the splinters fly";
    EXPECT_GT((*splinters->bodies)[0]->get_velocity().get_sqrMagnitude(), 0.0f);
    EXPECT_GE(launchedCoins, 3) << "the crate's coins thrown out";
    ExpectNoErrors();
}

TEST_F(GameParticlesPlayerTest, AWalkingCreaturePuffsDustAndABirdsPullSparklesWhereThePickupLies)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    TransformParticlePair* pull = TransformParticlePair::get_Instance();
    ASSERT_TRUE(Live(pull) && Live(pull->particleSystem));
    bool dust = false, sparkle = false;
    for (int frame = 1; frame <= 9000 && GameState() == State::kPlaying && !(dust && sparkle); ++frame)
    {
        Ride(frame);
        for (WanderingCreature* creature : *Object::FindObjectsOfType<WanderingCreature>())
            if (creature->state == CreatureState::Walking && Live(creature->dustParticles) &&
                creature->dustParticles->get_particleCount() > 0)
                dust = true;
        sparkle = sparkle || pull->particleSystem->get_particleCount() > 0;
    }
    ExpectNoErrors();
    EXPECT_TRUE(dust) << "a walking creature's steps puff dust";
    EXPECT_TRUE(sparkle) << "a pickup pulled by a bird or the lemur sparkles where it lay";
}
}
}
