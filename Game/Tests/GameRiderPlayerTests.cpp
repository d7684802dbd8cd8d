// The rider on the built game's terrain, played through the real start-up and the player's frame with the input a
// player gives: held jumps and releases of many lengths, a flight in the wingsuit left to sink onto the snow, a crash
// left lying behind its page. Every frame the rider is on the snow or above it, never inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/TerrainManager.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;
using State = GameController::GameState;

// How deep the middle of a standing or riding rider's board may lie in the snow: none while it rides (the grounded
// motion closes what a landing leaves within a few frames), some in the first frames after a bad landing, leant over
// with the board's end on the slope.
constexpr float kDeepestBoard = 0.75f;
// Half a second after it stopped, a rider lies settled: its board along the slope below it and on the snow (checked
// then, once per stop: a rider at rest that creeps over a kink of the snow later turns to the new slope).
constexpr int kSettleFrames = 30;
constexpr float kSettledLean = 1.0f;
// Slopes that meet at more than this make a break in the snow, on which a board rests across both.
constexpr float kSlopeBreak = 10.0f;
constexpr float kSettledBoardDepth = 0.02f;

int32_t RiderGameState() { return GameController::GetStatics().state; }

// The height of a point over the drawn terrain below it (its strips' colliders follow their top edges), or
// inside it; far inside, -100.
float HeightOverTheSnow(Vector3 point)
{
    const SurfaceHit hit = TerrainManager::ProbeDown(false, point, 20.0f);
    return hit.hit ? hit.heightAbove : -100.0f;
}

// The angle in degrees from the snow's slope below the point to the direction (positive: turned up from it).
float AngleOffTheSlope(Vector3 point, Vector3 direction)
{
    const SurfaceHit hit = TerrainManager::ProbeDown(false, point + Vector3(0.0f, 5.0f, 0.0f), 20.0f);
    const float slope = std::atan2(hit.tangentY, hit.tangentX) * FenraEngine::Mathf::Rad2Deg;
    return FenraEngine::Mathf::DeltaAngle(slope, std::atan2(direction.y, direction.x) * FenraEngine::Mathf::Rad2Deg);
}

bool IsGroundedState(int32_t state) { return state == BoardState::Stopped || state == BoardState::Riding; }

class GameRiderPlayerTest : public OwnPreferencesPlayerTest
{
protected:
    // Boots the built game to its menu; a returning player has ridden the guided first run (whose crashes are
    // caught) and unlocked the wingsuit.
    bool BootToTheMenu(bool returning)
    {
        if (!StartTheGame(m_Game))
            return false;
        for (int frame = 0; frame < 900 && RiderGameState() != State::kMenu; ++frame)
            m_Game.RunFrames(1);
        if (RiderGameState() != State::kMenu)
            return false;
        if (returning)
        {
            GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
            firstRun->SetUnlocked(1);
            firstRun->queued = false;
            RunStats::GetData()->wingsuitUnlocked = 1;
            GameModeList::get_Instance()->GetByKind(2)->SetUnlocked(1);
        }
        m_Game.RunFrames(30);
        return true;
    }
    // The menu's play button, then the intro's glide from the start until the rider lands.
    bool StartTheRun()
    {
        Play("1 touch began 0 640 510\n2 touch ended 0 640 510\n", 3);
        PlayerController* player = PlayerController::get_Instance();
        for (int frame = 0; frame < 120 && IsGroundedState(player->state); ++frame)
            RideFrame();
        for (int frame = 0; frame < 600 && !IsGroundedState(player->state); ++frame)
            RideFrame();
        m_Watching = true;
        return RiderGameState() == State::kPlaying && IsGroundedState(player->state);
    }

    // Plays the script's lines for the frames, frames counted from the next one; each frame is watched.
    void Play(const std::string& lines, int frames)
    {
        InputScript script;
        std::string error;
        ASSERT_TRUE(ParseFromNextFrame(lines, script, error)) << error;
        for (int frame = 0; frame < frames; ++frame)
            RideFrame(&script);
    }

    // One frame, after which the rider is watched: a rider standing or riding on the terrain has its board on the
    // snow, one stopped for half a second lies settled along the slope, and one in the air or gliding is above it.
    void RideFrame(InputScript* script = nullptr)
    {
        script != nullptr ? m_Game.RunFrames(1, *script) : m_Game.RunFrames(1);
        PlayerController* player = PlayerController::get_Instance();
        if (!m_Watching || player == nullptr)
            return;
        BoardController* board = player->board;
        const Vector3 point = player->get_transform()->get_position();
        const float height = HeightOverTheSnow(point);
        EXPECT_TRUE(height > 0.0f || player->state == BoardState::Grinding)
            << "the rider inside the snow at frame " << m_Game.FrameCount() << ", state " << player->state << ", mode "
            << player->mode << ", x " << point.x << ", " << height << " over it";
        if (player->mode == PlayerController::kRiding && IsGroundedState(player->state) && !board->actionPending)
        {
            const float boardHeight = HeightOverTheSnow(board->GetContactPoint());
            EXPECT_GT(boardHeight, -kDeepestBoard) << "the board in the snow at frame " << m_Game.FrameCount()
                                                   << ", state " << player->state << ", x " << point.x;
        }
        m_FramesStopped = player->state == BoardState::Stopped ? m_FramesStopped + 1 : 0;
        if (player->mode == PlayerController::kRiding && m_FramesStopped == kSettleFrames && !board->actionPending &&
            player->surfaceKind == SurfaceKind::None)
        {
            const Vector3 contact = board->GetContactPoint();
            // Over a break in the slope the board rests on the break: it lies along neither side.
            const float slopeBreak = AngleOffTheSlope(contact - Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)) -
                                     AngleOffTheSlope(contact, Vector3(1.0f, 0.0f, 0.0f));
            if (std::fabs(slopeBreak) > kSlopeBreak)
                return;
            EXPECT_LT(std::fabs(AngleOffTheSlope(contact, player->get_transform()->get_right())), kSettledLean)
                << "a stopped rider still leant at frame " << m_Game.FrameCount() << ", x " << point.x;
            EXPECT_GT(HeightOverTheSnow(contact), -kSettledBoardDepth)
                << "a stopped rider's board in the snow at frame " << m_Game.FrameCount() << ", x " << point.x;
        }
    }

    // Nothing logged an error, the rider's lost terrain first among them.
    static void ExpectNoError(const LogCapture& log)
    {
        for (const LogCapture::Entry& entry : log.GetEntries())
            EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                        entry.logType != kLogTypeAssert)
                << entry.message;
    }

    // The rider is watched from its first landing on.
    bool m_Watching = false;
    int m_FramesStopped = 0;
};

// The score events that a component's fields name and that are not set, by field name.
std::vector<std::string> UnsetScoreEvents(orrery::Object* component)
{
    std::vector<std::string> unset;
    OrreryClass* scoreEvent = orrery::ClassOf<ScoreEvent>();
    for (OrreryClass* walked = component->GetClass(); walked != nullptr; walked = orrery_api_class_parent(walked))
    {
        void* iterator = nullptr;
        while (OrreryField* field = orrery_api_next_field(walked, &iterator))
        {
            if (orrery_api_class_of_type(orrery_api_field_type(field)) != scoreEvent ||
                (orrery_api_field_flags(field) & orrery::kFieldStatic) != 0)
                continue;
            const auto* at = reinterpret_cast<const char*>(component) + orrery_api_field_offset(field);
            if (*reinterpret_cast<ScoreEvent* const*>(at) == nullptr)
                unset.push_back(orrery_api_field_name(field));
        }
    }
    return unset;
}

// Every score event that a behaviour of the run's scene names is in the game's content: what the rider does there
// scores (the rider's tricks, the wall rides, the water's, the boulders', the distance markers').
TEST_F(GameRiderPlayerTest, EveryScoreEventABehaviourOfTheSceneNamesIsSet)
{
    ASSERT_TRUE(BootToTheMenu(false));
    int checked = 0;
    for (FenraEngine::ScriptBehaviour* behaviour : *FenraEngine::Object::FindObjectsOfType<FenraEngine::ScriptBehaviour>())
    {
        EXPECT_EQ(UnsetScoreEvents(behaviour), std::vector<std::string>{})
            << behaviour->get_gameObject()->get_name()->ToUtf8() << ": " << orrery_api_class_name(behaviour->GetClass());
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Held jumps and releases of many lengths, each held from a tap to well into a flip, with pauses of one to three
// seconds between them: a new player's first run of three quarters of a minute. The rider lands, lands badly and comes to rest
// (the first run catches its crashes), pushes off again and rides on; resting, its board stays where it stopped,
// on the snow, and it never falls into the terrain.
TEST_F(GameRiderPlayerTest, HeldJumpsAndReleasesOfEveryLengthKeepTheRiderOnTheSnowThroughItsLandingsAndStops)
{
    LogCapture log;
    ASSERT_TRUE(BootToTheMenu(false));
    ASSERT_TRUE(StartTheRun());
    std::string script;
    const int holds[] = {6, 30, 70, 12, 45, 100, 20};
    int frame = 10;
    for (int jump = 0; frame < 2600; ++jump)
    {
        const int hold = holds[jump % 7];
        script += std::to_string(frame) + " key down space\n" + std::to_string(frame + hold) + " key up space\n";
        frame += hold + 90 + (jump * 37) % 80;
    }
    Play(script, 2700);
    EXPECT_EQ(RiderGameState(), State::kPlaying) << "the first run rides on";
    EXPECT_GT(PlayerController::get_Instance()->get_transform()->get_position().x, 250.0f) << "on along the run";
    ExpectNoError(log);
}

// A returning player opens the charged wingsuit and lets it sink: it glides down onto the snow, whose touch hands the
// rider back to the board, landed there; the glide never goes on into the ground.
TEST_F(GameRiderPlayerTest, AWingsuitLeftToSinkTouchesDownOnTheSnowAndHandsTheRiderBackToTheBoard)
{
    LogCapture log;
    ASSERT_TRUE(BootToTheMenu(true));
    ASSERT_TRUE(StartTheRun());
    PlayerController* player = PlayerController::get_Instance();
    // Boosts fill the gauge, whose fill charges the suit.
    player->board->AddBoost(6);
    for (int frame = 0; frame < 300 && !player->wingsuitCharged; ++frame)
        RideFrame();
    ASSERT_TRUE(player->wingsuitCharged);
    Play("1 key down backspace\n3 key up backspace\n", 30);
    ASSERT_EQ(player->mode, PlayerController::kWingsuit) << "the suit opens, in state " << player->state << " of game state "
                                                         << RiderGameState();
    // The suit's streamers collapsed as it opened and grow out again over two seconds, within the glide.
    orrery::ArrayOf<PlayerChain*>* streamers = CharacterSet::get_Instance()->GetCurrent()->wingsuitParts;
    ASSERT_TRUE(streamers != nullptr && streamers->GetLength() > 0);
    const auto spans = [streamers] {
        std::vector<float> lengths;
        for (PlayerChain* streamer : *streamers)
            lengths.push_back(Vector3::Distance(streamer->ribbon->GetPoint(0),
                                                streamer->ribbon->GetPoint(streamer->pointCount - 1)));
        return lengths;
    };
    const std::vector<float> opening = spans();
    for (PlayerChain* streamer : *streamers)
    {
        EXPECT_LT(streamer->lengthScale, 1.0f) << "collapsed as the suit opened";
        EXPECT_TRUE(streamer->ribbonObject->get_activeSelf());
    }
    float heightAtTheSwitch = 0.0f;
    for (int frame = 0; frame < 900 && player->mode == PlayerController::kWingsuit; ++frame)
    {
        RideFrame();
        heightAtTheSwitch = HeightOverTheSnow(player->get_transform()->get_position());
    }
    ASSERT_EQ(player->mode, PlayerController::kRiding) << "the glide ends";
    for (size_t i = 0; i < opening.size(); ++i)
    {
        EXPECT_GT((*streamers)[i]->lengthScale, 0.95f) << "grown out over the glide";
        EXPECT_GT(spans()[i], opening[i] + 0.5f) << "its ribbon longer than as the suit opened";
    }
    EXPECT_LT(heightAtTheSwitch, 1.5f) << "on the snow's touch";
    Play("", 120);
    EXPECT_TRUE(IsGroundedState(player->state) || BoardState::IsAir(player->state)) << "the board rides on";
    ExpectNoError(log);
}

// A returning player's flip landed with the board far over crashes the run; the rider, come to rest, lies where it
// stopped behind the crash page for ten seconds: no landing is counted again, and the run's figures keep the one.
TEST_F(GameRiderPlayerTest, ACrashedRiderLiesWhereItStoppedBehindTheCrashPage)
{
    LogCapture log;
    ASSERT_TRUE(BootToTheMenu(true));
    ASSERT_TRUE(StartTheRun());
    for (int i = 0; i < 20 && RiderGameState() == State::kPlaying; ++i)
        Play("1 key down space\n3 key up space\n12 key down space\n" + std::to_string(40 + 4 * i) + " key up space\n", 150);
    ASSERT_EQ(RiderGameState(), State::kCrashed);
    PlayerController* player = PlayerController::get_Instance();
    Play("", 240);
    ASSERT_EQ(player->state, BoardState::Stopped) << "at rest";
    const Vector3 rest = player->get_transform()->get_position();
    const int32_t badLandings = RunStats::GetData()->badLandings;
    Play("", 600);
    EXPECT_EQ(RiderGameState(), State::kCrashed);
    EXPECT_EQ(player->state, BoardState::Stopped);
    EXPECT_LT(Vector3::Distance(player->get_transform()->get_position(), rest), 0.05f) << "where it stopped";
    EXPECT_EQ(RunStats::GetData()->badLandings, badLandings) << "no landing behind the page";
    ExpectNoError(log);
}
}
}
