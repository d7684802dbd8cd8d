// The weathers' loops in the built game: the storm's fader, driven frame by
// frame as the lighting drives it in a run, plays the storm's loop (a clip
// of the project's own) on its engine audio source, and the engine's
// loopback mix holds that loop at the level the fader's smooth fade
// predicts, settled and while it fades down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Kits/SoundEngine/Mixer/SoundBank.h"
#include "Kits/SoundEngine/Mixer/WaveFile.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
double RootMeanSquare(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

class WeatherSoundPlayerTest : public PlayedGameTest
{
protected:
    // Drives the fader at the intensity for a frame, as the lighting does in
    // a run, and follows the fade's prediction over the frame's unscaled time.
    void DriveFrame(AudioSourceFader& fader, float intensity, float& predicted)
    {
        fader.SetBlend(0.0f, intensity);
        const float target = kBaseVolume * intensity * AudioVolumeSettings::get_Instance()->get_SecondaryVolume();
        predicted += (target - predicted) * std::min(1.0f, kFadeSpeed * FenraEngine::Time::get_unscaledDeltaTime());
        RunFrame();
    }

    // The content's storm layer: base volume 0.8, fading at 2 a second.
    static constexpr float kBaseVolume = 0.8f;
    static constexpr float kFadeSpeed = 2.0f;
};

TEST_F(WeatherSoundPlayerTest, TheStormsLoopReachesTheLoopbackMixAtTheLevelItsFadePredicts)
{
    ASSERT_TRUE(StartToTheMenu());
    std::string bytes, error;
    ASSERT_TRUE(SoundMixer::ReadSoundFile(std::string(FENRA_GAME_DATA_FOLDER) + "/Sounds/storm-weather.wav", bytes));
    SoundMixer::SoundData loop;
    ASSERT_TRUE(SoundMixer::ReadWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), loop, error))
        << error;
    const double loopLevel = RootMeanSquare(loop.samples);
    ASSERT_GT(loopLevel, 0.01);

    FenraEngine::GameObject* holder = FenraEngine::GameObject::Find(orrery::String::New("Storm Weather Sound"));
    ASSERT_NE(holder, nullptr);
    AudioSourceFader* fader = holder->GetComponent<AudioSourceFader>();
    ASSERT_NE(fader, nullptr);
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    mixer.keepRenderedFrames = true;
    mixer.TakeRenderedFrames();
    EXPECT_LT(RootMeanSquare(mixer.TakeRenderedFrames()), 1e-4) << "no weather sounds in the menu until driven";

    // Four seconds at full intensity: the fade settles on its target.
    float predicted = 0.0f;
    for (int frame = 0; frame < 240; ++frame)
        DriveFrame(*fader, 1.0f, predicted);
    mixer.TakeRenderedFrames();
    for (int frame = 0; frame < 60; ++frame)
        DriveFrame(*fader, 1.0f, predicted);
    ASSERT_GT(predicted, 0.1f) << "the player's sound volume is up";
    // The mono loop's share in each stereo channel (the pan to both channels
    // and the resampling take some), from the settled second.
    const double channelGain = RootMeanSquare(mixer.TakeRenderedFrames()) / (loopLevel * predicted);
    EXPECT_GT(channelGain, 0.5) << "the loop plays at its fade's volume";
    EXPECT_LT(channelGain, 1.05);

    // Down to a quarter of the intensity: each quarter second of the fade holds the predicted level.
    for (int quarter = 0; quarter < 6; ++quarter)
    {
        const float before = predicted;
        for (int frame = 0; frame < 15; ++frame)
            DriveFrame(*fader, 0.25f, predicted);
        const double expected = loopLevel * channelGain * (before + predicted) * 0.5;
        EXPECT_NEAR(RootMeanSquare(mixer.TakeRenderedFrames()), expected, expected * 0.12) << "quarter " << quarter;
    }
    EXPECT_LT(predicted, 0.5f * kBaseVolume) << "the fade went most of the way down";
}
}
}
