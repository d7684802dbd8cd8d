#pragma once

// The audio tests' played scene: the mixer mixes only when pumped, and a
// bank "AudioProbe" beside the game's whose events play a looping tone
// scaled by one parameter each (factor = value, held at 0 and 1), so a
// pumped block's gain reads back the value the sound engine holds. Posts of
// events that no bank has are read from the kit's warnings, which name the
// event and the object.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Game/Presentation/AudioTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaveFileWriter.h"

namespace audio_test
{
inline const std::vector<int16_t>& Tone()
{
    static const std::vector<int16_t> tone = DistinctSamples(SoundMixer::kBlockFrames, 300, 9);
    return tone;
}

inline const char* const kProbeBank = R"({
  "sounds": {"Tone": {"file": "audio-probe-tone.wav", "loop": 1}},
  "parameters": {"MusicVolume": 0, "SoundVolume": 0, "AmbiencePan": 0},
  "events": {
    "Play_MusicLevel": [{"action": "play", "sound": "Tone", "curves": [{"parameter": "MusicVolume", "points": [[0, 0], [1, 1]]}]}],
    "Play_SoundLevel": [{"action": "play", "sound": "Tone", "curves": [{"parameter": "SoundVolume", "points": [[0, 0], [1, 1]]}]}],
    "Play_Ambience": [{"action": "play", "sound": "Tone", "curves": [{"parameter": "AmbiencePan", "points": [[0, 0], [1, 1]]}]}],
    "Stop_Ambience": [{"action": "stop", "event": "Play_Ambience"}]}})";

inline orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str());
}

// The preferences of the two volumes, kept across runs: reachable while the player runs.
inline void ClearVolumeKeys()
{
    namespace texts = Game::audio_texts;
    for (const char* key : {texts::kMusicVolumeKey, texts::kLegacyMusicKey, texts::kSoundVolumeKey, texts::kLegacySoundKey})
        FenraEngine::PlayerPrefs::DeleteKey(Text(key));
}

class AudioPlayerTest : public testing::Test
{
protected:
    void SetUp() override { SoundMixer::SoundSystem::SetManualMixing(true); }
    void TearDown() override
    {
        StopGame();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    void StopGame()
    {
        if (m_Game->FrameCount() > 0)
            ClearVolumeKeys();
        m_Game->Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
    }

    // Builds the scene, writes the probe bank into its data, starts the player
    // without stored volumes and loads the bank. A second call plays in a fresh player.
    bool Play(const SceneDocument& scene)
    {
        if (m_Game->FrameCount() > 0)
        {
            StopGame();
            m_Game.reset();
            m_Game = std::make_unique<GameTestScene>();
        }
        if (!m_Game->Build(scene.Text()))
            return false;
        const std::string sounds = m_Game->DataFolder() + "/" + SoundMixer::kSoundBankFolder + "/";
        std::ofstream(sounds + "AudioProbe.bank", std::ios::binary) << kProbeBank;
        std::ofstream(sounds + "audio-probe-tone.wav", std::ios::binary) << WaveFileBytes(Tone());
        if (!m_Game->Start())
            return false;
        ClearVolumeKeys();
        m_Game->RunFrames(1);
        return FenraSound::SoundEngine::LoadBank(Text("AudioProbe"), 0, 0) != 0;
    }

    // The gain of the next pumped block, from its first frame.
    static float BlockGain()
    {
        SoundMixer::SoundSystem::Get().PumpBlocks(1);
        const std::vector<float> stereo = SoundMixer::SoundSystem::Get().TakeMixedSamples();
        return stereo.empty() ? -1.0f : stereo[0] / (float(Tone()[0]) / 32768.0f);
    }

    std::unique_ptr<GameTestScene> m_Game = std::make_unique<GameTestScene>();
};

// The events that were posted without a bank that has them, as "event@object", in order.
inline std::vector<std::string> UnplayedPosts(const LogCapture& log)
{
    std::vector<std::string> posts;
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        const std::string& m = entry.message;
        const size_t eventStart = m.find("Sound event \"");
        const size_t middle = m.find("\" was not posted on \"");
        if (eventStart == std::string::npos || middle == std::string::npos)
            continue;
        const size_t objectStart = middle + 21;
        const std::string event = m.substr(eventStart + 13, middle - eventStart - 13);
        posts.push_back(event + "@" + m.substr(objectStart, m.find('"', objectStart) - objectStart));
    }
    return posts;
}
}
