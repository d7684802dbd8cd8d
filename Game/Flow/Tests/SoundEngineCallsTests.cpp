// The game's sound calls in scenes played by the player: a probe behaviour
// makes them on start, inside the real start-up and PlayerLoop(); the mixer
// runs on the manual null sink, so each block is mixed when the test pumps
// it and its samples are read back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Game/Flow/Tests/SoundCallProbes.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaveFileWriter.h"

namespace flow_sound_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraSound::SoundEngine;
using SoundMixer::kBlockFrames;
using SoundMixer::SoundSystem;

// "tone" outlasts several blocks; "calm" and "busy" end inside the first.
const std::vector<int16_t> kTone = DistinctSamples(4 * kBlockFrames, 300, 9);
// Calm and Busy are built from different numbers, so a comparison with one fails when the other
// was played.
const std::vector<int16_t> kCalm = DistinctSamples(200, -1000, 13);
const std::vector<int16_t> kBusy = DistinctSamples(200, 4000, -17);

// Play_Tone's gain is its volume times the curve: Speed 1.2 lies at 0.6 between the points (0, 0)
// and (2, 1), which gives 0.5 * 0.6 = 0.3. Play_Step lists only Busy, so any other switch value,
// or none, falls to Calm. Hum loops the tone's file at full volume.
const char* const kBank = R"({
  "sounds": {"Tone": {"file": "probe-tone.wav"}, "Calm": {"file": "probe-calm.wav"}, "Busy": {"file": "probe-busy.wav"},
             "Hum": {"file": "probe-tone.wav", "loop": 1}},
  "parameters": {"Speed": 0},
  "events": {
    "Play_Tone": [{"action": "play", "sound": "Tone", "volume": 0.5,
                   "curves": [{"parameter": "Speed", "points": [[0, 0], [2, 1]]}]}],
    "Play_Mood": [{"action": "play", "state": "Mood", "sounds": {"Calm": "Calm", "Busy": "Busy"}}],
    "Play_Step": [{"action": "play", "switch": "Ground", "sounds": {"Busy": "Busy"}, "default": "Calm"}],
    "Play_Hum": [{"action": "play", "sound": "Hum"}],
    "Stop_Hum": [{"action": "stop", "event": "Play_Hum"}]}})";

// Takes the probe's fields as bare JSON members without braces. The comma is added only when there
// are some, so Probe("") is still valid JSON and gives a probe that makes no calls.
std::string Probe(const std::string& fields)
{
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "FlowSoundTests.dll:SoundCallProbe")" +
           (fields.empty() ? "" : ", " + fields) + "}}";
}

orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

// Runs each test with the probe class registered and the mixer under manual control. Tests
// describe a scene, call Play, run player frames, then pull blocks with Mix and compare them with
// the source samples.
class SoundEngineCallsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSoundCallProbes();
        SoundSystem::SetManualMixing(true);
    }
    void TearDown() override
    {
        // The mixer is shut down while manual mixing is still on; the switch is static, so it is
        // then turned off for the tests that follow.
        SoundSystem::Get().Shutdown();
        SoundSystem::SetManualMixing(false);
    }
    // Builds the scene, writes the probe bank beside the game's banks (one of its
    // sounds' files damaged, when named) and starts the player.
    bool Play(const SceneDocument& scene, const std::string& bank = kBank, const char* damagedSound = nullptr)
    {
        return Play(m_Game, scene, bank, damagedSound);
    }
    // Takes the game as an argument so that a test with several cases can give each its own; the
    // member overload passes m_Game.
    static bool Play(GameTestScene& game, const SceneDocument& scene, const std::string& bank = kBank,
                     const char* damagedSound = nullptr)
    {
        if (!game.Build(scene.Text()))
            return false;
        // The files are written after Build, which sets up the data folder, and before Start, so
        // they are in place when the probe loads its bank.
        const std::string sounds = game.DataFolder() + "/" + SoundMixer::kSoundBankFolder + "/";
        WriteFile(sounds + "Probe.bank", bank);
        WriteFile(sounds + "probe-tone.wav", WaveFileBytes(kTone));
        WriteFile(sounds + "probe-calm.wav", WaveFileBytes(kCalm));
        WriteFile(sounds + "probe-busy.wav", WaveFileBytes(kBusy));
        // Overwrites one of the good files written above with text that carries the RIFF and WAVE
        // marks but no samples.
        if (damagedSound != nullptr)
            WriteFile(sounds + damagedSound, "RIFF....WAVEnothing");
        return game.Start();
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Called only in scenes with a single probe, so there is no doubt which one is found.
    static SoundCallProbe* FindProbe() { return Object::FindObjectOfType<SoundCallProbe>(); }
    // The left channel of `blocks` pumped blocks (mono sounds play alike on both).
    static std::vector<float> Mix(int blocks)
    {
        // Callers compare from index 0, so each call must give back just the blocks it pumped.
        // Samples come as left, right, left, right, hence the step of two.
        SoundSystem::Get().PumpBlocks(blocks);
        const std::vector<float> stereo = SoundSystem::Get().TakeMixedSamples();
        std::vector<float> left;
        for (size_t i = 0; i < stereo.size(); i += 2)
            left.push_back(stereo[i]);
        return left;
    }
    // Compares exactly, without a tolerance: a sample of 16384 at gain 0.5 must come out as 16384
    // / 32768 * 0.5 = 0.25. The assertion leaves the helper at the first wrong frame, so a bad mix
    // prints one failure and not thousands, and the calling test goes on. Frames past `count` are
    // not looked at.
    static void ExpectScaled(const std::vector<float>& mixed, const std::vector<int16_t>& sound, size_t soundFrom,
                             size_t count, float gain, const char* what)
    {
        ASSERT_GE(mixed.size(), count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(mixed[i], float(sound[soundFrom + i]) / 32768.0f * gain) << what << ", frame " << i;
    }
    static void ExpectSilent(const std::vector<float>& mixed, size_t from, const char* what)
    {
        for (size_t i = from; i < mixed.size(); ++i)
            ASSERT_EQ(mixed[i], 0.0f) << what << ", frame " << i;
    }
    static int Count(const LogCapture& log, LogType type)
    {
        int count = 0;
        // The comparison adds 1 or 0, so entries count by type whatever their text.
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.logType == type;
        return count;
    }

    // The assembly file is handed to the scene because Probe names its script class inside that
    // file.
    GameTestScene m_Game{{kProbeAssemblyFile}};
};

// The expected gains are 0.5 * 0 = 0, 0.5 * 0.6 = 0.3 and 0.5 * 1 = 0.5; past the last curve point
// the value stays at 1.
TEST_F(SoundEngineCallsPlayerTest, APostedEventPlaysItsSoundScaledByTheEventsVolumeAndTheCurveAtTheSetValue)
{
    const struct
    {
        const char* what;
        const char* parameterFields;
        float curve;
    } cases[] = {
        {"no value: the curve at 0", "", 0.0f},
        {"the object's value 1.2", R"("parameterName": "Speed", "parameterValue": 1.2)", 0.6f},
        {"the global value 3 (held past the last point)", R"("parameterName": "Speed", "parameterValue": 3, "global": 1)",
         1.0f},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        SceneDocument scene;
        const std::string fields = std::string(R"("bankName": "Probe", "eventName": "Play_Tone")") +
                                   (entry.parameterFields[0] != '\0' ? ", " : "") + entry.parameterFields;
        scene.AddGameObject("Rider", {Probe(fields)});
        // Each case plays in a game of its own, in place of m_Game, so a parameter set in one case
        // cannot reach the next.
        GameTestScene game{{kProbeAssemblyFile}};
        ASSERT_TRUE(Play(game, scene));
        game.RunFrames(2);
        SoundCallProbe* probe = FindProbe();
        ASSERT_NE(probe, nullptr);
        EXPECT_GT(probe->bankId, 0);
        EXPECT_GT(probe->playingId, 0);
        // The tone is four blocks long, so the fifth block must be silent.
        const std::vector<float> mixed = Mix(5);
        ExpectScaled(mixed, kTone, 0, kTone.size(), 0.5f * entry.curve, entry.what);
        ExpectSilent(mixed, kTone.size(), "after the tone");
        game.Stop();
        // Drops the loaded bank and the parameter values before the next case; TearDown shuts down
        // once more after the last one.
        SoundSystem::Get().Shutdown();
    }
}

// A state holds for the whole game while a switch belongs to one object. The first post comes from
// Flow's probe, the later ones from the test itself.
TEST_F(SoundEngineCallsPlayerTest, AStateChangeSwitchesWhichSoundTheNextPostPlaysAndASwitchIsPerObject)
{
    SceneDocument scene;
    scene.AddGameObject("Flow", {Probe(R"("bankName": "Probe", "stateGroup": "Mood", "state": "Calm",
                                          "eventName": "Play_Mood")")});
    // Needs no bankName, since the bank loaded by Flow's probe serves all objects.
    scene.AddGameObject("Rider", {Probe(R"("switchGroup": "Ground", "switchValue": "Busy")")});
    ASSERT_TRUE(Play(scene));
    m_Game.RunFrames(1);
    // One block holds the whole 200-frame sound, so nothing of it is left over in the next
    // comparison.
    ExpectScaled(Mix(1), kCalm, 0, kCalm.size(), 1.0f, "state Calm");

    GameObject* flow = GameObject::Find(Text("Flow"));
    GameObject* rider = GameObject::Find(Text("Rider"));
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(rider, nullptr);
    SoundEngine::SetGroupState(Text("Mood"), Text("Busy"));
    m_Game.RunFrames(1);
    EXPECT_GT(SoundEngine::PostEvent(Text("Play_Mood"), flow), 0u);
    ExpectScaled(Mix(1), kBusy, 0, kBusy.size(), 1.0f, "state Busy");

    // Only the rider has set Ground. No player frame runs between these posts and their mixes, so
    // a post has to reach the mixer without one.
    SoundEngine::PostEvent(Text("Play_Step"), flow);
    ExpectScaled(Mix(1), kCalm, 0, kCalm.size(), 1.0f, "an object without the switch takes the default");
    SoundEngine::PostEvent(Text("Play_Step"), rider);
    ExpectScaled(Mix(1), kBusy, 0, kBusy.size(), 1.0f, "the rider's own switch");
}

// The hum loops, so silence here can only come from the stop or the destruction and not from the
// sound running out.
TEST_F(SoundEngineCallsPlayerTest, StoppingAnEventSilencesItWithinOneBlockAndDestroyingItsObjectDoesToo)
{
    SceneDocument scene;
    scene.AddGameObject("Ambience", {Probe(R"("bankName": "Probe", "eventName": "Play_Hum")")});
    // A probe without fields makes no calls; this is just a second object to post on.
    scene.AddGameObject("Other", {Probe("")});
    ASSERT_TRUE(Play(scene));
    m_Game.RunFrames(1);
    ExpectScaled(Mix(1), kTone, 0, kBlockFrames, 1.0f, "the hum");
    GameObject* ambience = GameObject::Find(Text("Ambience"));
    ASSERT_NE(ambience, nullptr);
    // A post that only stops sounds still returns an id above 0.
    EXPECT_GT(SoundEngine::PostEvent(Text("Stop_Hum"), ambience), 0u);
    // The block must be silent from its first frame, so the stop leaves no fade behind.
    ExpectSilent(Mix(1), 0, "the block after the stop");

    GameObject* other = GameObject::Find(Text("Other"));
    SoundEngine::PostEvent(Text("Play_Hum"), other);
    // At gain 1 this matches only if the stopped hum adds nothing to the new one, which starts
    // again at the first sample.
    ExpectScaled(Mix(1), kTone, 0, kBlockFrames, 1.0f, "the other object's hum");
    Object::Destroy(other);
    // Gives the destruction one player frame to take effect before the next block is mixed.
    m_Game.RunFrames(1);
    ExpectSilent(Mix(1), 0, "a destroyed object's sounds");
}

TEST_F(SoundEngineCallsPlayerTest, AMissingBankOrEventLogsOneWarningAndPlaysNothing)
{
    SceneDocument scene;
    scene.AddGameObject("Rider", {Probe(R"("bankName": "Absent", "eventName": "Play_Tone")")});
    // Created before Play, so messages logged during start-up are caught too.
    LogCapture log;
    ASSERT_TRUE(Play(scene));
    m_Game.RunFrames(1);
    EXPECT_EQ(Count(log, kLogTypeError), 0);
    EXPECT_EQ(Count(log, kLogTypeWarning), 2) << "one for the bank, one for the event it would have held";
    // The expected text stops before the file's path, which depends on the data folder.
    EXPECT_TRUE(log.HasMessage("Sound bank \"Absent\" was not loaded: no bank file at "));
    EXPECT_TRUE(log.HasMessage("Sound event \"Play_Tone\" was not posted on \"Rider\": no sound bank is loaded"));
    // Zero is what a failed load and a failed post return.
    EXPECT_EQ(FindProbe()->bankId, 0);
    EXPECT_EQ(FindProbe()->playingId, 0);

    // From here the bank loads, so the two warnings counted below belong to the unknown event and
    // the null object alone.
    log.Clear();
    GameObject* rider = GameObject::Find(Text("Rider"));
    EXPECT_NE(SoundEngine::LoadBank(Text("Probe"), 0, 0), 0u);
    EXPECT_EQ(SoundEngine::PostEvent(Text("Play_Nothing"), rider), 0u);
    EXPECT_EQ(SoundEngine::PostEvent(Text("Play_Tone"), nullptr), 0u);
    EXPECT_EQ(Count(log, kLogTypeWarning), 2);
    EXPECT_TRUE(log.HasMessage("Sound event \"Play_Nothing\" was not posted on \"Rider\": no loaded sound bank has the event"));
    EXPECT_TRUE(log.HasMessage("SoundEngine.PostEvent needs a game object"));
    ExpectSilent(Mix(2), 0, "nothing was posted");
}

TEST_F(SoundEngineCallsPlayerTest, ACorruptBankIsRefusedWithAClearErrorAndASecondLoadOnlyCountsAReference)
{
    SceneDocument scene;
    scene.AddGameObject("Rider", {Probe(R"("bankName": "Probe", "eventName": "Play_Tone")")});
    LogCapture log;
    // The text breaks off inside an array, so it is not complete JSON.
    ASSERT_TRUE(Play(scene, R"({"sounds": {"Tone": {"file": "probe-tone.wav"}}, "events": {"Play_Tone": [)"));
    m_Game.RunFrames(1);
    // The event that then finds no bank logs a warning, which is why the errors stay at one.
    EXPECT_EQ(Count(log, kLogTypeError), 1);
    EXPECT_TRUE(log.HasMessage("Sound bank \"Probe\" is refused: line 1: not JSON: "));
    EXPECT_EQ(FindProbe()->bankId, 0);
    EXPECT_EQ(SoundSystem::Get().BankReferences("Probe"), 0);

    log.Clear();
    // This name would lead out of the bank folder, and it is refused for its form, although a
    // Probe.bank exists.
    EXPECT_EQ(SoundEngine::LoadBank(Text("../Probe"), 0, 0), 0u);
    EXPECT_TRUE(log.HasMessage("Sound bank \"../Probe\" is refused: a bank's name is a file name"));
    const uint32_t game = SoundEngine::LoadBank(Text("Game"), 0, 0);
    EXPECT_NE(game, 0u) << "the game's own bank, built into the data folder";
    // The second load returns the same id and raises the count from 1 to 2.
    EXPECT_EQ(SoundEngine::LoadBank(Text("Game"), 0, 0), game);
    EXPECT_EQ(SoundSystem::Get().BankReferences("Game"), 2);
    ExpectSilent(Mix(1), 0, "nothing plays");
}

TEST_F(SoundEngineCallsPlayerTest, ABankNestedPastTheLimitIsRefusedAndThePlayerRunsOn)
{
    SceneDocument scene;
    scene.AddGameObject("Rider", {Probe(R"("bankName": "Probe", "eventName": "Play_Tone")")});
    LogCapture log;
    // The brackets balance, so the depth is what gets refused. A reader that recursed once per
    // level could use up the stack on a million of them and end the process.
    ASSERT_TRUE(Play(scene, std::string(1000000, '[') + std::string(1000000, ']')));
    // The extra frames show that the player keeps running after the refusal.
    m_Game.RunFrames(3);
    EXPECT_EQ(Count(log, kLogTypeError), 1);
    EXPECT_TRUE(log.HasMessage("Sound bank \"Probe\" is refused: line 1: the text nests objects and arrays deeper than 512 levels"));
    EXPECT_EQ(FindProbe()->bankId, 0);
}

// Calm is named by two events of the bank, yet losing it must not touch the tone. Speed 2 puts the
// curve at 1, so the tone plays at 0.5 * 1 = 0.5.
TEST_F(SoundEngineCallsPlayerTest, ADamagedSoundFileRefusesOnlyThatSoundAndTheBankPlaysTheOthers)
{
    SceneDocument scene;
    scene.AddGameObject("Rider", {Probe(R"("bankName": "Probe", "eventName": "Play_Tone", "parameterName": "Speed",
                                           "parameterValue": 2)")});
    LogCapture log;
    ASSERT_TRUE(Play(scene, kBank, "probe-calm.wav"));
    m_Game.RunFrames(2);
    EXPECT_EQ(Count(log, kLogTypeError), 1);
    EXPECT_TRUE(log.HasMessage("Sound bank \"Probe\" plays nothing for sounds.Calm: its file \"probe-calm.wav\" is refused: "));
    // The bank still counts as loaded, although one error was logged for its sound.
    EXPECT_GT(FindProbe()->bankId, 0);
    ExpectScaled(Mix(5), kTone, 0, kTone.size(), 0.5f, "the whole sounds play");
}
}
}
