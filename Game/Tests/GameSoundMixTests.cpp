// The game's sound bank (Content/Game/Sounds) as the game plays it, heard through the manual null sink: the two
// pieces of music and how the game's events switch them, the riding loops against the rider's speed and state, the
// ambience against the biome, the time of day and the weather, the scenery's place across the screen, the sliders'
// groups and the whole mix's loudness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Tests/SessionSound.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"

namespace Game
{
namespace
{
using SoundMixer::SoundData;
using SoundMixer::SoundSystem;
using session_sound::IntegratedLoudness;
using session_sound::kMixRate;

constexpr SoundMixer::SoundObjectId kFlow = 1, kRider = 2, kAmbience = 3, kTile = 4;
constexpr double kBlocksPerSecond = double(kMixRate) / SoundMixer::kBlockFrames;

// The root mean square of one channel (0 left, 1 right) of interleaved stereo.
double ChannelLevel(const std::vector<float>& stereo, int channel)
{
    double sum = 0.0;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2)
        sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(std::max<size_t>(1, stereo.size() / 2)));
}

double Level(const std::vector<float>& stereo)
{
    return std::hypot(ChannelLevel(stereo, 0), ChannelLevel(stereo, 1)) / std::sqrt(2.0);
}

// The level of the part of a signal between two frequencies (the lower 0: from the lowest), through two high passes
// at the lower and two low passes at the higher.
double BandLevel(const std::vector<float>& stereo, double low, double high)
{
    session_sound::Biquad above(std::max(low, 1.0), true), steeper(std::max(low, 1.0), true), below(high, false),
        steeperBelow(high, false);
    double sum = 0.0;
    for (size_t i = 0; i < stereo.size(); i += 2)
    {
        const double band = steeperBelow.Step(below.Step(steeper.Step(above.Step(0.5 * (stereo[i] + stereo[i + 1])))));
        sum += band * band;
    }
    return std::sqrt(sum / double(stereo.size() / 2));
}

// The correlation of the left channel of mixed frames with a sound's left channel read from `position` on at the
// mix's rate (interpolated as the mixer does), the sound scaled to fit.
double CorrelationWith(const std::vector<float>& stereo, const SoundData& sound, double position)
{
    const double step = double(sound.sampleRate) / kMixRate;
    double mixed2 = 0.0, sound2 = 0.0, product = 0.0;
    for (size_t frame = 0; frame < stereo.size() / 2; ++frame, position += step)
    {
        const size_t at = size_t(position) % sound.FrameCount();
        const size_t next = (at + 1) % sound.FrameCount();
        const double t = position - std::floor(position);
        const double expected = sound.samples[at * sound.channels] * (1.0 - t) + sound.samples[next * sound.channels] * t;
        mixed2 += double(stereo[2 * frame]) * stereo[2 * frame];
        sound2 += expected * expected;
        product += stereo[2 * frame] * expected;
    }
    return product / std::sqrt(std::max(mixed2 * sound2, 1e-30));
}

// Whether a sound holds, within its first two minutes, an eight-second stretch that comes again later: the frames
// of 50 ms (each channel's level) of the stretch against those at every later start, a twentieth of a second
// apart, alike within 3 % on average.
bool RepeatsWithinTwoMinutes(const SoundData& sound)
{
    const size_t frame = size_t(sound.sampleRate) / 20;
    std::vector<double> levels;
    for (size_t start = 0; start + frame <= sound.FrameCount(); start += frame)
        for (int channel = 0; channel < sound.channels; ++channel)
        {
            double sum = 0.0;
            for (size_t i = start; i < start + frame; ++i)
                sum += double(sound.samples[i * sound.channels + channel]) * sound.samples[i * sound.channels + channel];
            levels.push_back(std::sqrt(sum / double(frame)));
        }
    const size_t values = size_t(sound.channels), stretch = 160 * values, frames = levels.size() / values;
    for (size_t from = 0; from + 160 < std::min<size_t>(frames, 2400); from += 40)
        for (size_t lag = 20; lag < 2400 && from + lag + 160 <= frames; ++lag)
        {
            double difference = 0.0, total = 0.0;
            for (size_t i = 0; i < stretch; ++i)
            {
                difference += std::fabs(levels[from * values + i] - levels[(from + lag) * values + i]);
                total += levels[from * values + i];
            }
            if (difference < 0.03 * total)
                return true;
        }
    return false;
}

class GameSoundMix : public testing::Test
{
protected:
    void SetUp() override
    {
        SoundSystem::SetManualMixing(true);
        Load();
    }
    void TearDown() override
    {
        System().Shutdown();
        SoundSystem::SetManualMixing(false);
    }
    static void Load()
    {
        s_Frames = 0;
        const SoundSystem::BankResult result =
            System().LoadBank("Game", std::string(FENRA_CONTENT_DIR) + "/Game/Sounds/Game.bank.json");
        ASSERT_EQ(result.load, SoundSystem::BankLoad::Loaded) << result.message;
        ASSERT_TRUE(result.refusedSounds.empty()) << result.refusedSounds.front();
    }
    static SoundSystem& System() { return SoundSystem::Get(); }
    static void Post(const char* event, SoundMixer::SoundObjectId object)
    {
        std::string warning;
        ASSERT_NE(System().PostEvent(event, object, warning), 0u) << event << ": " << warning;
    }
    static void Set(const char* parameter, float value, SoundMixer::SoundObjectId object = 0)
    {
        System().SetParameter(parameter, value, object);
    }
    // Mixes about `seconds` (whole blocks), counting the frames mixed since the bank was loaded.
    static std::vector<float> Mix(double seconds)
    {
        const int blocks = int(std::lround(seconds * kBlocksPerSecond));
        System().PumpBlocks(blocks);
        s_Frames += size_t(blocks) * SoundMixer::kBlockFrames;
        return System().TakeMixedSamples();
    }
    static inline size_t s_Frames = 0;
    // The game's bank's sound of that name, as loaded.
    static SoundData BankSound(const char* name)
    {
        SoundMixer::SoundBank bank;
        std::string error;
        std::vector<std::string> refused;
        EXPECT_TRUE(SoundMixer::LoadSoundBankFile(std::string(FENRA_CONTENT_DIR) + "/Game/Sounds/Game.bank.json",
                                                  bank, error, refused))
            << error;
        return bank.sounds.contains(name) ? bank.sounds.at(name)->data : SoundData();
    }

    // A run as the game sounds it: the menu's piece and the snowfield's bed at noon, then the run's piece and the
    // rider's loops at a good speed, jumps of a second every four (the rider in the air) with a landing after each
    // and a coin between. At the sliders' values; the frames from the run's third second on.
    static std::vector<float> RunScene(float music, float sound, double seconds)
    {
        System().Shutdown();
        Load();
        Set("MusicVolume", music);
        Set("SoundVolume", sound);
        Set("TimeOfDay", 50.0f);
        Set("BiomeWeight0", 1.0f);
        Post("Play_Ambience", kAmbience);
        Post("Play_GameStart", kFlow);
        Mix(3.0);
        Post("Play_Run", kFlow);
        Set("RiderSpeedFraction", 0.7f);
        System().SetState("RiderState", "Riding");
        Post("RideLoopStart", kRider);
        Post("WindLoopStart", kRider);
        Mix(3.0);
        std::vector<float> frames;
        for (double at = 0.0; at < seconds; at += 4.0)
        {
            const auto keep = [&frames](const std::vector<float>& more) { frames.insert(frames.end(), more.begin(), more.end()); };
            System().SetState("RiderState", "Airborne");
            keep(Mix(1.0));
            System().SetState("RiderState", "Riding");
            Post("Land", kRider);
            keep(Mix(1.5));
            Post("Play_Coin", kRider);
            keep(Mix(1.5));
        }
        return frames;
    }
};

TEST_F(GameSoundMix, EachPieceRunsOverTwoMinutesInStereoWithoutAStretchThatComesAgain)
{
    for (const char* name : {"MenuMusic", "RunMusic"})
    {
        const SoundData piece = BankSound(name);
        ASSERT_EQ(piece.channels, 2) << name;
        EXPECT_GE(double(piece.FrameCount()) / piece.sampleRate, 120.0) << name;
        double sum = 0.0, difference = 0.0;
        for (size_t i = 0; i < piece.FrameCount(); ++i)
        {
            const double left = piece.samples[2 * i], right = piece.samples[2 * i + 1];
            sum += (left + right) * (left + right);
            difference += (left - right) * (left - right);
        }
        EXPECT_GT(std::sqrt(difference / sum), 0.1) << name << ": the left and the right differ";
        EXPECT_FALSE(RepeatsWithinTwoMinutes(piece)) << name;
    }
    // The measure finds a piece's first four seconds played over and over.
    SoundData looped = BankSound("MenuMusic");
    const size_t four = size_t(4 * looped.sampleRate) * 2;
    for (size_t i = four; i < looped.samples.size(); ++i)
        looped.samples[i] = looped.samples[i % four];
    EXPECT_TRUE(RepeatsWithinTwoMinutes(looped));
}

TEST_F(GameSoundMix, TheMenuAndTheRunEachPlayTheirOwnPieceAsTheGameMovesBetweenThem)
{
    const SoundData menu = BankSound("MenuMusic"), run = BankSound("RunMusic");
    // Two seconds heard, and where in a piece started at the frame `start` they begin.
    size_t window = 0;
    const auto listen = [&window] {
        window = s_Frames;
        return Mix(2.0);
    };
    const auto from = [&window, &menu](size_t start) { return double(window - start) * menu.sampleRate / kMixRate; };
    Post("Play_GameStart", kFlow);
    Mix(2.0);
    // After the fade-in: the menu's piece from where it has got to, and nothing of the run's.
    std::vector<float> heard = listen();
    EXPECT_GT(CorrelationWith(heard, menu, from(0)), 0.99);
    EXPECT_LT(std::fabs(CorrelationWith(heard, run, 0.0)), 0.2);

    const size_t runStart = s_Frames;
    Post("Play_Run", kFlow);
    Mix(1.5);
    heard = listen();
    EXPECT_GT(CorrelationWith(heard, run, from(runStart)), 0.99) << "the run's piece from its start";
    EXPECT_LT(std::fabs(CorrelationWith(heard, menu, from(0))), 0.2) << "the menu's faded out";

    Post("Play_RunOver", kFlow);
    Mix(2.5);
    heard = listen();
    EXPECT_GT(CorrelationWith(heard, menu, from(0)), 0.99) << "the menu's back where it had got to";
    EXPECT_LT(std::fabs(CorrelationWith(heard, run, from(runStart))), 0.2) << "the run's stopped";
}

TEST_F(GameSoundMix, TheBoardFollowsTheRidersSpeedAndFallsSilentInTheAirWhereTheWindGrows)
{
    System().SetState("RiderState", "Riding");
    Post("RideLoopStart", kRider);
    Mix(0.5);
    std::vector<double> levels;
    for (float speed : {0.1f, 0.4f, 0.7f, 1.0f})
    {
        Set("RiderSpeedFraction", speed);
        Mix(0.1);
        // The whole four-second loop, whose crunch comes and goes.
        levels.push_back(Level(Mix(4.0)));
    }
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_GT(levels[i], levels[i - 1] * 1.15) << "the board's loop at the " << i << "th speed";
    EXPECT_GT(levels.back(), 4.0 * levels.front());
    const std::vector<float> riding = Mix(1.0);
    EXPECT_GT(Level(riding), 0.02);
    EXPECT_LT(ChannelLevel(riding, 0) / ChannelLevel(riding, 1), 1.2) << "in the middle";
    EXPECT_GT(ChannelLevel(riding, 0) / ChannelLevel(riding, 1), 0.8);
    System().SetState("RiderState", "Airborne");
    Mix(0.3);
    EXPECT_LT(Level(Mix(1.0)), 0.02 * levels.back()) << "no board on the snow in the air";
    System().SetState("RiderState", "Riding");
    Post("RideLoopStop", kRider);
    Mix(3.0);

    // The wind over its whole six-second loop, which swells in its own time.
    Post("WindLoopStart", kRider);
    Mix(0.5);
    const double onTheSnow = Level(Mix(6.0));
    System().SetState("RiderState", "Airborne");
    Mix(3.0);
    EXPECT_GT(Level(Mix(6.0)), 1.6 * onTheSnow) << "the wind swells once the rider has been up a while";
    System().SetState("RiderState", "Riding");
    Mix(3.0);
    EXPECT_NEAR(Level(Mix(6.0)) / onTheSnow, 1.0, 0.1) << "and dies down after the landing";
    Set("RiderSpeedFraction", 0.1f);
    Mix(0.2);
    EXPECT_LT(Level(Mix(6.0)), 0.5 * onTheSnow) << "the wind follows the speed too";

    Post("Play_GrindLoop", kRider);
    Mix(0.3);
    const double grinding = Level(Mix(1.0));
    Post("Stop_GrindLoop", kRider);
    Mix(0.5);
    EXPECT_GT(grinding, 2.0 * Level(Mix(1.0))) << "the grind's loop while it lasts";
}

TEST_F(GameSoundMix, TheSceneryRustleIsHeardWhereItsTileIsAcrossTheScreen)
{
    Set("SceneryPosition", 0.5f, kTile);
    Post("Play_SceneryAmbience", kTile);
    Mix(1.5);
    const struct
    {
        float place;
        double leftOverRight;
    } cases[] = {{0.2f, 2.5}, {0.4f, 1.25}, {0.5f, 1.0}, {0.6f, 0.8}, {0.8f, 0.4}};
    for (const auto& entry : cases)
    {
        Set("SceneryPosition", entry.place, kTile);
        Mix(0.1);
        // The whole six-second loop, whose channels swell each in its own time.
        const std::vector<float> heard = Mix(6.0);
        EXPECT_NEAR(ChannelLevel(heard, 0) / ChannelLevel(heard, 1), entry.leftOverRight, 0.2 * entry.leftOverRight)
            << "at " << entry.place;
    }
}

TEST_F(GameSoundMix, TheAmbienceFollowsTheBiomeTheTimeOfDayAndTheWeather)
{
    struct Scene
    {
        const char* what;
        float biome[3];
        float timeOfDay;
        float snow;
        float storm;
        double low = 0.0, middle = 0.0, high = 0.0, crickets = 0.0;
    };
    Scene scenes[] = {
        {"the snowfield at noon", {1, 0, 0}, 50, 0, 0}, {"the desert at noon", {0, 1, 0}, 50, 0, 0},
        {"the forest at noon", {0, 0, 1}, 50, 0, 0},    {"the snowfield at midnight", {1, 0, 0}, 0, 0, 0},
        {"a snowfall", {1, 0, 0}, 50, 1, 0},            {"a storm", {1, 0, 0}, 50, 0, 1},
    };
    Post("Play_Ambience", kAmbience);
    Mix(2.5);
    for (Scene& scene : scenes)
    {
        for (int i = 0; i < 3; ++i)
            Set(("BiomeWeight" + std::to_string(i)).c_str(), scene.biome[i]);
        Set("TimeOfDay", scene.timeOfDay);
        Set("Weather1", scene.snow);
        Set("Weather2", scene.storm);
        Mix(0.1);
        const std::vector<float> heard = Mix(2.0);
        scene.low = BandLevel(heard, 0.0, 300.0);
        scene.middle = BandLevel(heard, 300.0, 2000.0);
        scene.high = BandLevel(heard, 2000.0, 6000.0);
        scene.crickets = BandLevel(heard, 3200.0, 4100.0);
        EXPECT_GT(Level(heard), 0.005) << scene.what;
    }
    const Scene &snowfield = scenes[0], &desert = scenes[1], &forest = scenes[2], &night = scenes[3],
                &snowfall = scenes[4], &storm = scenes[5];
    EXPECT_GT(desert.low / desert.middle, 1.5 * snowfield.low / snowfield.middle) << "the desert's low wind";
    EXPECT_GT(forest.high / forest.low, 1.5 * desert.high / desert.low) << "the forest's leaves";
    EXPECT_GT(night.crickets / night.middle, 1.5 * snowfield.crickets / snowfield.middle) << "the night's crickets";
    EXPECT_LT(night.middle, 0.8 * snowfield.middle) << "a stiller wind by night";
    EXPECT_GT(snowfall.middle, 1.4 * snowfield.middle) << "the snowfall's gusts";
    EXPECT_GT(storm.low, 1.4 * snowfield.low) << "the storm's rumble";
    EXPECT_GT(storm.high, 1.4 * snowfield.high) << "and its rain";
}

TEST_F(GameSoundMix, TheSlidersEachTakeTheirOwnGroupOutOfTheMix)
{
    const double seconds = 8.0;
    const std::vector<float> both = RunScene(1.0f, 1.0f, seconds);
    const std::vector<float> musicOnly = RunScene(1.0f, 0.0f, seconds);
    const std::vector<float> soundOnly = RunScene(0.0f, 1.0f, seconds);
    const std::vector<float> halfMusic = RunScene(0.5f, 1.0f, seconds);
    ASSERT_EQ(both.size(), musicOnly.size());
    EXPECT_GT(Level(musicOnly), 0.02);
    EXPECT_GT(Level(soundOnly), 0.02);
    // While nothing is limited the mix is the sum of its groups, each scaled by its slider.
    double worst = 0.0, worstHalf = 0.0;
    for (size_t i = 0; i < both.size(); ++i)
    {
        worst = std::max(worst, double(std::fabs(both[i] - musicOnly[i] - soundOnly[i])));
        worstHalf = std::max(worstHalf, double(std::fabs(halfMusic[i] - 0.5f * musicOnly[i] - soundOnly[i])));
    }
    EXPECT_LT(worst, 1e-5);
    EXPECT_LT(worstHalf, 1e-5);
}

TEST_F(GameSoundMix, TheWholeMixIsNearMinusSixteenLufsWithTheMusicUnderTheEffectsAndNoSampleClipped)
{
    // Each over its piece's whole length, whose sections differ in loudness.
    const double seconds = double(BankSound("RunMusic").FrameCount()) / BankSound("RunMusic").sampleRate;
    const std::vector<float> run = RunScene(1.0f, 1.0f, seconds);
    const double whole = IntegratedLoudness(run);
    const double music = IntegratedLoudness(RunScene(1.0f, 0.0f, seconds));
    const double effects = IntegratedLoudness(RunScene(0.0f, 1.0f, seconds));
    EXPECT_NEAR(whole, -16.0, 1.5) << "the run";
    EXPECT_LT(music, effects - 2.0) << "the music (" << music << " LUFS) under the effects (" << effects << ")";
    float peak = 0.0f;
    for (float sample : run)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_LT(peak, SoundMixer::kLimiterCeiling) << "the limiter is a safety, not part of the mix";

    System().Shutdown();
    Load();
    Set("TimeOfDay", 50.0f);
    Set("BiomeWeight0", 1.0f);
    Post("Play_Ambience", kAmbience);
    Post("Play_GameStart", kFlow);
    Mix(3.0);
    const SoundData menu = BankSound("MenuMusic");
    EXPECT_NEAR(IntegratedLoudness(Mix(double(menu.FrameCount()) / menu.sampleRate)), -16.0, 1.5) << "the menu";
}
}
}
