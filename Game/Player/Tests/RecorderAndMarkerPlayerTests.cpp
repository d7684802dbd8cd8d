// The path recorder and the distance markers in the played riding scene (the
// rider at x 60 over the slope, its riding mode switched off so that the
// tests set its state).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/DistanceMarker.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RunIntroTexts.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Player/Tests/WingsuitScene.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace recorder_test
{
namespace
{
using FenraEngine::Vector3;
using Game::DistanceMarker;
using Game::PathRecorder;
using Game::PlayerController;
namespace BoardState = Game::BoardState;

// Markers: name, x, further fields; each counts a lifetime statistic of its own kind.
struct MarkerForm
{
    // Serves twice: as the object's name in the scene text and as the key by which Marker(i) finds
    // that object again, so the names must differ from each other and from the scene's other
    // objects.
    const char* name;
    float x;
    // Raw JSON pasted straight after the counter object, which is why a non-empty value has to
    // begin with a comma.
    const char* fields;
};
// Chosen around the rider's x of 60: a line at 50 is behind it and one at 65 is ahead. OffsetBack
// stands at 65, but its offset of 10 moves its line back to 55, so it counts as passed. The order
// matters, because the tests address markers by index and entry 0 alone is given the score event.
constexpr MarkerForm kMarkers[] = {
    {"InTheAir", 50.0f, ""},
    {"AnyState", 50.0f, R"(, "allowedStates": [])"},
    {"OffsetBack", 65.0f, R"(, "offset": 10)"},
    {"Ahead", 65.0f, ""},
};
// Marker i counts under kind 20 + i, so the four use 20 to 23 and one marker's firing can't show
// up in another's count.
constexpr int kFirstMarkerKind = 20;

std::string RecorderScene()
{
    return riding_test::SlopeScene(false, false, [](SceneDocument& scene) {
        // The event asset has to be added first, because both the score manager's list and the
        // first marker's scoreEvent field refer to it by the id returned here.
        const int64_t marked = scene.AddObject(wingsuit_test::EventAsset("Marked", 0, 100, 0));
        scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" +
                                                                                 SceneDocument::Reference(marked) + "]"),
                                       SceneDocument::Script("RunStats")});
        scene.AddGameObject("Recorder", {SceneDocument::Script("PathRecorder")});
        // For i = 2 the pieces join to "counter": {"scope": 1, "kind": 22}, "offset": 10, at x 65.
        // The loop bound, the size of kMarkers and the arrays of four in the marker test have to
        // change together.
        for (int i = 0; i < 4; ++i)
            scene.AddGameObject(kMarkers[i].name,
                                {SceneDocument::Script("DistanceMarker", R"("counter": {"scope": 1, "kind": )" +
                                                                             std::to_string(kFirstMarkerKind + i) + "}" +
                                                                             (i == 0 ? R"(, "scoreEvent": )" + SceneDocument::Reference(marked) : "") +
                                                                             kMarkers[i].fields)},
                                R"({"m_LocalPosition": {"x": )" + std::to_string(kMarkers[i].x) + R"(, "y": 0, "z": 0}})");
    });
}

std::string ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty string and no error, so a comparison with the
    // expected text is what reports it.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecorderAndMarkerPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Game.Build(RecorderScene()));
        ASSERT_TRUE(m_Game.Start());
        // Stored before anything is removed, because RemoveFiles and TearDown work from this path.
        // It stays empty when one of the asserts above ends SetUp early.
        m_File = PathRecorder::GetFilePath()->ToUtf8();
        // Clears what an earlier run may have left on disk, so that the checks for a missing file
        // and for exact path counts start from nothing.
        RemoveFiles();
        riding_test::ReadyRider rider = riding_test::MakeRiderReady();
        ASSERT_NE(rider.player, nullptr);
        m_Player = rider.player;
        m_Board = rider.board;
        m_Board->set_enabled(false);
        m_Player->state = BoardState::Riding;
        m_Recorder = PathRecorder::get_Instance();
        ASSERT_NE(m_Recorder, nullptr);
        // Each test starts without recorded paths (the scene's recorder has loaded the file at its start).
        m_Recorder->loadedPaths = nullptr;
    }
    void TearDown() override
    {
        // With an empty path RemoveFiles would act on the bare suffix as a file name in the
        // working directory, so it is skipped when SetUp never got as far as the path.
        if (!m_File.empty())
            RemoveFiles();
        m_Game.Stop();
    }
    void RemoveFiles()
    {
        // Removing a file that doesn't exist is no error for std::filesystem::remove, so this can
        // run whether or not a test wrote either file.
        std::filesystem::remove(m_File);
        std::filesystem::remove(m_File + Game::run_intro_texts::kPathFileKeptSuffix);
    }
    // Gives -1 when there is no current path, which keeps that case apart from a path with no
    // samples (0).
    int32_t Samples() { return m_Recorder->currentPath != nullptr ? m_Recorder->currentPath->samples->get_Count() : -1; }
    void RunSeconds(float seconds)
    {
        // Waits in game time by whole frames, so it can run over by part of a frame. The tolerance
        // of 1e-4 stops rounding in the summed frame times from adding one more frame at the end.
        const float end = FenraEngine::Time::get_time() + seconds;
        while (FenraEngine::Time::get_time() < end - 1e-4f)
            m_Game.RunFrames(1);
    }
    DistanceMarker* Marker(int index)
    {
        return FenraEngine::GameObject::Find(orrery::String::New(kMarkers[index].name))->GetComponent<DistanceMarker>();
    }

    GameTestScene m_Game;
    std::string m_File;
    PlayerController* m_Player = nullptr;
    Game::BoardController* m_Board = nullptr;
    PathRecorder* m_Recorder = nullptr;
};

TEST_F(RecorderAndMarkerPlayerTest, EachRiderStateHasItsSampleKind)
{
    // Indexed by the state's number: states 3, 4 and 6 give kind 1, state 9 gives kind 2, state 2
    // gives kind 3 and the rest give 0. Kind 3 is the one the file test below expects after
    // grinding.
    const int expected[] = {0, 0, 3, 1, 1, 0, 1, 0, 0, 2, 0};
    for (int state = 0; state <= 10; ++state)
        EXPECT_EQ(PathRecorder::KindOf(state), expected[state]) << state;
}

TEST_F(RecorderAndMarkerPlayerTest, OneRecordingSamplesEveryIntervalPausesAndSavesOnlyWhenStopped)
{
    m_Recorder->StopAndSave();
    EXPECT_FALSE(std::filesystem::exists(m_File)) << "a stop while not recording does nothing";
    m_Recorder->StartRecording();
    // The second start must not add a second routine, which would nearly double the count checked
    // after one second.
    m_Recorder->StartRecording();
    ASSERT_TRUE(m_Recorder->recording);
    EXPECT_EQ(Samples(), 1) << "the first sample at once";
    RunSeconds(1.0f);
    // One sample at the start and five more at 0.2, 0.4, 0.6, 0.8 and 1.0 s make 6. The margin of
    // 1 allows for where the frames fall around the last one.
    EXPECT_NEAR(Samples(), 6, 1) << "one routine, a sample every 0.2 s";

    // The riding mode's state changes add to the same list, in time order.
    m_Board->SetState(BoardState::Airborne);
    // Read with no frame run since SetState, so the last item in the list is the one the state
    // change added and not one from the interval routine.
    const int32_t withStateChange = Samples();
    EXPECT_EQ(m_Recorder->currentPath->samples->get_Item(withStateChange - 1)->kind, 0)
        << "taken before the new state is stored: the kind of the state left";
    EXPECT_EQ(m_Recorder->currentPath->samples->get_Item(withStateChange - 1)->position,
              m_Player->get_transform()->get_position());

    m_Recorder->Pause();
    RunSeconds(0.6f);
    const int32_t paused = Samples();
    // Running on, 0.6 s would add about three samples. One is allowed, for a wait that was already
    // under way when the pause came.
    EXPECT_LE(paused, withStateChange + 1) << "no samples while paused";
    m_Recorder->StopAndSave();
    EXPECT_FALSE(m_Recorder->recording);
    EXPECT_TRUE(std::filesystem::exists(m_File));
    RunSeconds(0.6f);
    EXPECT_EQ(Samples(), paused) << "the paused routine waits";
    m_Recorder->Resume();
    RunSeconds(1.0f);
    // A routine still recording would add about five samples in this second. Exactly one shows
    // that it woke, took a sample, found the recording stopped and ended.
    EXPECT_EQ(Samples(), paused + 1) << "it ends after its next sample wait";
}

TEST_F(RecorderAndMarkerPlayerTest, TheFileReadsBackTheRecordedPathsAndGrowsByOnePathPerSave)
{
    m_Recorder->StartRecording();
    RunSeconds(0.5f);
    // Written straight to the field and not through the board's SetState, so the samples of this
    // kind have to come from the interval routine. 0.4 s leaves time for about two of them.
    m_Player->state = BoardState::Grinding;
    RunSeconds(0.4f);
    m_Recorder->StopAndSave();
    Game::PathData* recorded = m_Recorder->currentPath;
    const std::string text = ReadFile(m_File);
    for (const char* member : {"\"paths\"", "\"samples\"", "\"position\"", "\"x\"", "\"y\"", "\"z\"", "\"kind\""})
        EXPECT_NE(text.find(member), std::string::npos) << member << "\n" << text;
    EXPECT_NE(text.find('\n'), std::string::npos) << "pretty printed";

    // Cleared so that the paths compared below can only have come from the file, not from what the
    // save left in memory.
    m_Recorder->loadedPaths = nullptr;
    m_Recorder->Load();
    ASSERT_NE(m_Recorder->loadedPaths, nullptr);
    ASSERT_EQ(m_Recorder->loadedPaths->paths->get_Count(), 1);
    Game::PathData* read = m_Recorder->loadedPaths->paths->get_Item(0);
    ASSERT_EQ(read->samples->get_Count(), recorded->samples->get_Count());
    for (int32_t i = 0; i < read->samples->get_Count(); ++i)
    {
        // Compared exactly, so the text must hold enough digits to give back the same float
        // values.
        EXPECT_EQ(read->samples->get_Item(i)->position, recorded->samples->get_Item(i)->position) << i;
        EXPECT_EQ(read->samples->get_Item(i)->kind, recorded->samples->get_Item(i)->kind) << i;
    }
    EXPECT_EQ(read->samples->get_Item(read->samples->get_Count() - 1)->kind, 3) << "grinding";

    // One path is loaded at this point, so the save has to write it again together with the new
    // one; writing the new path alone would leave 1.
    m_Recorder->StartRecording();
    RunSeconds(0.3f);
    m_Recorder->StopAndSave();
    m_Recorder->loadedPaths = nullptr;
    m_Recorder->Load();
    EXPECT_EQ(m_Recorder->loadedPaths->paths->get_Count(), 2);
}

// The file keeps the newest paths: a longer one (written before the bound)
// loads its newest, and the next save drops the oldest for the new path.
TEST_F(RecorderAndMarkerPlayerTest, TheFileAndALoadKeepTheNewestPathsOnly)
{
    constexpr int32_t kWritten = PathRecorder::kMaxKeptPaths + 5;
    auto* many = orrery::New<Game::PathCollection>();
    many->Construct();
    for (int32_t i = 0; i < kWritten; ++i)
    {
        auto* path = orrery::New<Game::PathData>();
        path->Construct();
        auto* sample = orrery::New<Game::PathSample>();
        // The sample's x is the index of its path, so the x of a path's first sample tells which
        // of the written paths it is.
        sample->Construct(static_cast<float>(i), 0.0f, 0.0f, 0);
        path->samples->Add(sample);
        many->paths->Add(path);
    }
    // The stream is a temporary that is closed at the end of this statement, so the whole text is
    // on disk before Load reads it.
    std::ofstream(m_File) << FenraEngine::JsonUtility::ToJson(many, false)->ToUtf8();
    // Needs a loaded collection with at least one path and one sample, so call it after the
    // asserts on loadedPaths and its count.
    auto firstX = [this] { return m_Recorder->loadedPaths->paths->get_Item(0)->samples->get_Item(0)->position.x; };

    m_Recorder->Load();
    ASSERT_NE(m_Recorder->loadedPaths, nullptr);
    ASSERT_EQ(m_Recorder->loadedPaths->paths->get_Count(), PathRecorder::kMaxKeptPaths);
    EXPECT_EQ(firstX(), 5.0f) << "the oldest five are dropped";

    m_Recorder->StartRecording();
    RunSeconds(0.3f);
    m_Recorder->StopAndSave();
    Game::PathData* recorded = m_Recorder->currentPath;
    m_Recorder->loadedPaths = nullptr;
    m_Recorder->Load();
    ASSERT_EQ(m_Recorder->loadedPaths->paths->get_Count(), PathRecorder::kMaxKeptPaths);
    // After the load the file's paths 5 to kWritten - 1 fill the limit. The new recording makes
    // one too many, so path 5 goes and path 6 becomes the first.
    EXPECT_EQ(firstX(), 6.0f);
    Game::PathData* last = m_Recorder->loadedPaths->paths->get_Item(PathRecorder::kMaxKeptPaths - 1);
    // The written paths have one sample each, while 0.3 s of recording gives the first sample and
    // one at 0.2 s, so the count tells the new path from the old ones.
    EXPECT_EQ(last->samples->get_Count(), recorded->samples->get_Count()) << "the new path is the last kept";
}

TEST_F(RecorderAndMarkerPlayerTest, AnUnreadableFileIsLoggedAndKeptAsideAndTheNextSaveStartsAFreshOne)
{
    std::ofstream(m_File) << "{\"paths\": [ not json";
    // Has to exist before Load runs in order to catch the message.
    LogCapture log;
    m_Recorder->Load();
    EXPECT_TRUE(log.HasMessage(Game::run_intro_texts::kPathFileUnreadable));
    EXPECT_EQ(m_Recorder->loadedPaths, nullptr);
    EXPECT_EQ(ReadFile(m_File + Game::run_intro_texts::kPathFileKeptSuffix), "{\"paths\": [ not json");

    m_Recorder->StartRecording();
    RunSeconds(0.3f);
    m_Recorder->StopAndSave();
    m_Recorder->loadedPaths = nullptr;
    m_Recorder->Load();
    ASSERT_NE(m_Recorder->loadedPaths, nullptr);
    EXPECT_EQ(m_Recorder->loadedPaths->paths->get_Count(), 1);
}

TEST_F(RecorderAndMarkerPlayerTest, AMarkerFiresOnceWhenTheRiderIsPastItsLineInAnAllowedState)
{
    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    // The start-up frames may have fired a marker already: all armed again from here.
    int32_t before[4];
    for (int i = 0; i < 4; ++i)
    {
        Marker(i)->Rearm();
        // Lifetime counts may not be zero here, so the checks below use the growth since this
        // point.
        before[i] = Marker(i)->counter->GetLifetimeValue();
    }
    auto fired = [&](int i) { return Marker(i)->counter->GetLifetimeValue() - before[i]; };
    // Combo and run points are added together, so the check holds wherever the score event's
    // points are kept at the time.
    const int32_t pointsBefore = scores->comboPoints + scores->runPoints;

    // Past every line but the one ahead, riding on the ground: only the marker of any state fires.
    ASSERT_EQ(Marker(1)->allowedStates->get_Count(), 0);
    // Two frames and not one, so that a marker firing on each frame would be counted twice.
    m_Game.RunFrames(2);
    EXPECT_EQ(fired(0), 0);
    EXPECT_EQ(fired(1), 1);
    EXPECT_EQ(fired(2), 0) << "its line lies 10 before its x, but it needs the air";
    EXPECT_FALSE(Marker(0)->triggered) << "still armed";

    // In the air, still past the lines.
    m_Player->state = BoardState::Airborne;
    m_Game.RunFrames(2);
    EXPECT_EQ(fired(0), 1);
    EXPECT_EQ(fired(1), 1) << "at most once";
    EXPECT_EQ(fired(2), 1);
    EXPECT_EQ(fired(3), 0) << "the rider has not passed it";
    EXPECT_GT(scores->comboPoints + scores->runPoints, pointsBefore) << "its score event";

    // The rider hasn't moved, so being past the line is enough to fire again; it need not cross
    // the line a second time.
    Marker(0)->Rearm();
    m_Game.RunFrames(2);
    EXPECT_EQ(fired(0), 2) << "re-armed";
}
}
}
