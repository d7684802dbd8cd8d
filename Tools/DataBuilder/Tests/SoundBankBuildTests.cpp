// Sound bank sources in a content folder: built into the data folder's
// sound folder with their sounds, or failing the build naming the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WaveFileWriter.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace sound_bank_build_test
{
namespace
{
// Builds whole content folders that hold sound banks, then reads back either the files written or
// the log of the refused build. Each test fills its own temporary folder, with the wave files
// placed relative to the bank that names them, and builds into a second one. Outputs are compared
// as raw bytes, so a bank or sound changed on the way fails the test. An output file that is
// missing reads as an empty string, which differs from the expected bytes.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kBank = R"({"sounds": {"Hit": {"file": "hits/hit.wav"}},
                              "events": {"Play_Hit": [{"action": "play", "sound": "Hit"}]}})";

TEST(SoundBankBuildTest, ABankAndItsSoundsLandInTheSoundFolder)
{
    TemporaryFolder content;
    content.WriteFile("Game/Sounds/Effects.bank.json", kBank);
    const std::string wave = WaveFileBytes({1, 2, 3});
    // The bank names its sound as hits/hit.wav, so the wave file goes below the bank's own folder.
    // In the output that relative name is kept, but below Sounds/ instead of Game/Sounds/.
    content.WriteFile("Game/Sounds/hits/hit.wav", wave);
    TemporaryFolder out;
    ASSERT_TRUE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false));
    EXPECT_EQ(ReadAll(out / "Sounds/Effects.bank"), kBank);
    EXPECT_EQ(ReadAll(out / "Sounds/hits/hit.wav"), wave);
    EXPECT_FALSE(std::filesystem::exists(out / "Game/Sounds/Effects.bank")) << "not built as a serialized file";
}

TEST(SoundBankBuildTest, TwoBanksOfOneNameOrTwoSoundsOfOneFileNameInTwoFoldersFailTheBuild)
{
    TemporaryFolder content;
    content.WriteFile("A/Effects.bank.json", kBank);
    content.WriteFile("A/hits/hit.wav", WaveFileBytes({1}));
    // The two banks have different names, so the clash comes from the sounds: A/hits/hit.wav and
    // B/hits/hit.wav both lead to Sounds/hits/hit.wav.
    content.WriteFile("B/Other.bank.json", kBank);
    content.WriteFile("B/hits/hit.wav", WaveFileBytes({2}));
    TemporaryFolder out;
    LogCapture log;
    EXPECT_FALSE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false));
    EXPECT_TRUE(log.HasMessage("B/Other.bank.json: \"Sounds/hits/hit.wav\" is built by ")) << "sounds share one folder";
}

TEST(SoundBankBuildTest, ABankThePlayerWouldRefuseFailsTheBuildNamingTheSourceAndTheReason)
{
    const std::string wave = WaveFileBytes({1});
    const struct
    {
        std::string bank;
        std::string sound;  // hits/hit.wav, when not empty
        const char* message;
    } cases[] = {
        {kBank, "", "Game/Effects.bank.json: sounds.Hit: its file \"hits/hit.wav\" cannot be read"},
        {kBank, "RIFF", "Game/Effects.bank.json: sounds.Hit: its file \"hits/hit.wav\" is refused: "},
        {R"({"events": {"Play_Hit": [{"action": "play", "sound": "Hit"}]}})", "",
         "Game/Effects.bank.json: line 1: events.Play_Hit[0].sound: names no sound of the bank (\"Hit\")"},
        {R"({"sounds": {"Hit": {"file": "../hit.wav"}}})", "",
         "Game/Effects.bank.json: line 1: sounds.Hit.file: is not a relative name inside the bank's folder"},
        {"{\"sounds\": ", wave, "Game/Effects.bank.json: line 1: not JSON: "},
        {R"({"sounds": {"Hit": {"file": "hits/hit.wav"}},
            "parameters": {"Speed": 0},
            "events": {"Play_Hit": [{"action": "play", "sound": "Hit",
                                     "curves": [{"parameter": "Sped", "points": [[0, 1]]}]}]}})",
         wave, "Game/Effects.bank.json: line 4: events.Play_Hit[0].curves[0].parameter: names no parameter"},
        {R"({"sounds": {"Hit": {"file": "hits/hit.wav"}},
            "events": {"Play_Hit": [{"action": "play", "sound": "Hit"}],
                       "Play_Hit": []}})",
         wave, "Game/Effects.bank.json: line 3: the key \"Play_Hit\" appears twice in one object"},
    };
    for (const auto& entry : cases)
    {
        // New folders and a new log for each case keep the sound or messages of one case out of
        // the next.
        TemporaryFolder content;
        content.WriteFile("Game/Effects.bank.json", entry.bank);
        if (!entry.sound.empty())
            content.WriteFile("Game/hits/hit.wav", entry.sound);
        TemporaryFolder out;
        LogCapture log;
        EXPECT_FALSE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false)) << entry.bank;
        EXPECT_TRUE(log.HasMessage(entry.message)) << entry.message;
    }
}
}
}
