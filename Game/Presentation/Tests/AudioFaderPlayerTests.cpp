// Audio-source fades in a played scene: the cross-fade weights across the
// groups, intensity (quantised to hundredths for the pitch), the time-scale
// factors and the player's sound-effects volume, the smooth fade in
// unscaled time and the low-pass filter's condition. The groups here have no
// sources (the game's loops on its sources: WeatherSoundPlayerTests.cpp).
#include <array>
#include <string>

#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/Tests/AudioTestSupport.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace audio_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Mathf;
using FenraEngine::Time;
using Game::AudioSourceFader;
using Game::AudioSourceGroup;
using Game::AudioVolumeSettings;
using Game::LowPassByTimeScale;

SceneDocument FaderScene(const std::string& faderFields)
{
    SceneDocument scene;
    // The fader's targets depend on the player's sound-effects volume, so the scene needs the
    // volume settings beside it.
    scene.AddGameObject("Audio", {SceneDocument::Script("AudioVolumeSettings")});
    scene.AddGameObject("Fader", {SceneDocument::Script("AudioSourceFader", faderFields)});
    scene.AddGameObject("LowPass", {SceneDocument::Script("LowPassByTimeScale", R"("cutoffRange": {"min": 500, "max": 22000})")});
    return scene;
}

class AudioFaderPlayerTest : public AudioPlayerTest
{
protected:
    void TearDown() override
    {
        // The time scale belongs to the engine and not to the scene, so a test that changed it
        // would otherwise pass it on to what runs next. With no frame run there is nothing to
        // restore.
        if (m_Game->FrameCount() > 0)
            Time::set_timeScale(1.0f);
        AudioPlayerTest::TearDown();
    }
    // Plays the scene at a sound-effects volume of 1.
    AudioSourceFader* PlayFader(const std::string& faderFields)
    {
        // ASSERT macros need a function that returns void, so a failed Play comes back as null for
        // the caller's own ASSERT_NE.
        if (!Play(FaderScene(faderFields)))
            return nullptr;
        // A volume of 1 drops out of the product, so the expected targets below hold only weight,
        // base volume and the factors under test.
        AudioVolumeSettings::get_Instance()->SetSecondaryVolume(1.0f);
        return GameObject::Find(Text("Fader"))->GetComponent<AudioSourceFader>();
    }
    static AudioSourceGroup* Group(AudioSourceFader* fader, int i) { return (*fader->groups)[i]; }
};

TEST_F(AudioFaderPlayerTest, TheCrossfadeGivesEachGroupOneAtItsOwnStepFallingByOnePerStepAndTimesItsBaseVolume)
{
    AudioSourceFader* fader = PlayFader(R"("active": 1, "groups": [{"baseVolume": 1}, {"baseVolume": 0.5}, {"baseVolume": 2}])");
    ASSERT_NE(fader, nullptr);
    ASSERT_EQ(fader->groups->GetLength(), 3);
    struct Case
    {
        float crossfade;
        float stored;
        std::array<float, 3> targets;
    };
    // The weight of group i is 1 - |crossfade * 2 - i|, with no floor at 0. A crossfade of 0.25
    // lies at step 0.5 and gives weights 0.5, 0.5 and -0.5; times the base volumes 1, 0.5 and 2
    // that makes 0.5, 0.25 and -1. The last two cases are clamped to 1 and 0 before the weights
    // are taken.
    const Case cases[] = {
        {0.5f, 0.5f, {0.0f, 0.5f, 0.0f}},
        {0.25f, 0.25f, {0.5f, 0.25f, -1.0f}},
        {0.0f, 0.0f, {1.0f, 0.0f, -2.0f}},
        {1.0f, 1.0f, {-1.0f, 0.0f, 2.0f}},
        {1.5f, 1.0f, {-1.0f, 0.0f, 2.0f}},
        {-3.0f, 0.0f, {1.0f, 0.0f, -2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.crossfade);
        // The intensity of 0.5 leaves the targets alone because none of these groups sets
        // scaleByIntensity.
        fader->SetBlend(c.crossfade, 0.5f);
        EXPECT_EQ(fader->crossfade, c.stored);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(Group(fader, i)->targetVolume, c.targets[i]) << "group " << i;
            EXPECT_EQ(Group(fader, i)->currentVolume, Group(fader, i)->targetVolume) << "a group that is not smooth jumps";
        }
    }

    // One group alone always weighs 1.
    AudioSourceFader* single = PlayFader(R"("active": 1, "groups": [{"baseVolume": 0.8}])");
    ASSERT_NE(single, nullptr);
    // With a single group there are no steps to move along, so even a crossfade of 0.9 leaves the
    // full base volume.
    single->SetBlend(0.9f, 1.0f);
    EXPECT_FLOAT_EQ(Group(single, 0)->targetVolume, 0.8f);
}

TEST_F(AudioFaderPlayerTest, IntensityQuantisedToHundredthsSetsThePitchAndTheTimeScaleScalesPitchAndVolume)
{
    AudioSourceFader* fader = PlayFader(R"("active": 1, "groups": [{"baseVolume": 1, "scaleByIntensity": 1, "setPitch": 1}])");
    ASSERT_NE(fader, nullptr);
    AudioSourceGroup* group = Group(fader, 0);
    struct Case
    {
        const char* what;
        float intensity;
        float timeScale;
        bool pitchFollows;
        bool volumeFollows;
        float pitch;
        float target;
    };
    // Pitch runs from 0.7 at intensity 0 to 1.9 at 1, so 0.12 gives 0.844 and 0.38 gives 1.156.
    const auto pitchAt = [](float q) { return Mathf::Lerp(0.7f, 0.7f + 1.2f, q); };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 hundredths are true ties, and both go
    // to the even neighbour, 12 and 38. Only the pitch is quantised: the target volume keeps the
    // unrounded 0.125 and 0.375.
    const Case cases[] = {
        {"0.125 ties to 0.12", 0.125f, 1.0f, false, false, pitchAt(0.12f), 0.125f},
        {"0.375 ties to 0.38", 0.375f, 1.0f, false, false, pitchAt(0.38f), 0.375f},
        {"clamped above 1", 4.0f, 1.0f, false, false, 1.9f, 1.0f},
        {"half time scale, both following", 1.0f, 0.5f, true, true, 1.9f * 0.5f, 0.5f},
        {"half time scale, neither following", 1.0f, 0.5f, false, false, 1.9f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The time scale and both flags must be set before SetBlend, which works out pitch and
        // target at once; no frame runs in between.
        Time::set_timeScale(c.timeScale);
        fader->pitchFollowsTimeScale = c.pitchFollows;
        fader->volumeFollowsTimeScale = c.volumeFollows;
        fader->SetBlend(0.0f, c.intensity);
        EXPECT_FLOAT_EQ(group->pitch, c.pitch);
        EXPECT_FLOAT_EQ(group->targetVolume, c.target);
    }

    // Inactive: silent, the pitch as it was.
    fader->active = false;
    fader->SetBlend(0.0f, 0.125f);
    EXPECT_EQ(group->targetVolume, 0.0f);
    // 1.9 is left from the last case; an intensity of 0.125 would have given 0.844 had the pitch
    // been updated.
    EXPECT_FLOAT_EQ(group->pitch, 1.9f);
}

TEST_F(AudioFaderPlayerTest, AtSoundVolumeZeroEveryGroupFadesSmoothlyToSilenceInUnscaledTimeWhileTheFaderDrivesItself)
{
    // With drivenExternally off, the fader applies its stored crossfade and intensity by itself
    // each frame, so the test makes no SetBlend call until the end.
    AudioSourceFader* fader = PlayFader(R"("active": 1, "drivenExternally": 0, "crossfade": 0.5, "intensity": 1,
        "groups": [{"baseVolume": 1, "smooth": 1, "fadeSpeed": 6, "currentVolume": 1},
                   {"baseVolume": 1, "smooth": 1, "fadeSpeed": 6, "currentVolume": 1}, {"baseVolume": 1}])");
    ASSERT_NE(fader, nullptr);
    m_Game->RunFrames(1);
    EXPECT_FLOAT_EQ(Group(fader, 1)->targetVolume, 1.0f) << "the frame applies the stored blend";
    EXPECT_FLOAT_EQ(Group(fader, 2)->currentVolume, 0.0f);

    AudioVolumeSettings* settings = AudioVolumeSettings::get_Instance();
    // The slider ignores a value equal to its last one, which starts at 0. Going to 0.5 first
    // makes the following 0 count as a change.
    settings->OnSecondarySliderChanged(0.5f);
    settings->OnSecondarySliderChanged(0.0f);
    Time::set_timeScale(0.0f);
    // The audible middle group: one step of the unscaled frame time although the time scale is 0.
    AudioSourceGroup* middle = Group(fader, 1);
    const float before = middle->currentVolume;
    // Makes sure that the group is still loud, as a fade starting near silence would prove little.
    ASSERT_GT(before, 0.5f);
    m_Game->RunFrames(1);
    // The frame time is read after the frame has run, so it is the one the fader used. A frame of
    // 1/60 s, for example, would take the volume from 1 to 0.9.
    const float firstStep = Mathf::Lerp(before, 0.0f, 6.0f * Time::get_unscaledDeltaTime());
    ASSERT_LT(firstStep, before);
    EXPECT_EQ(middle->targetVolume, 0.0f);
    EXPECT_FLOAT_EQ(middle->currentVolume, firstStep);
    float previous = firstStep;
    int frames = 1;
    // Each step takes off a share of what is left, which alone only approaches 0. Reaching exactly
    // 0 within 500 frames therefore also checks that the fade settles its last remainder.
    while (middle->currentVolume > 0.0f && frames < 500)
    {
        m_Game->RunFrames(1);
        ++frames;
        ASSERT_LT(middle->currentVolume, previous) << "frame " << frames;
        previous = middle->currentVolume;
    }
    EXPECT_EQ(middle->currentVolume, 0.0f) << "the fade lands on silence, which stops the sources";
    EXPECT_EQ(Group(fader, 0)->currentVolume, 0.0f);
    EXPECT_EQ(Group(fader, 2)->targetVolume, 0.0f);

    // StopAll, called by name as designers bind it, silences every group at once.
    settings->SetSecondaryVolume(1.0f);
    // Under external control the blend comes from the SetBlend call and not from the fader's own
    // frame update. The volumes are read right after SendMessage with no frame between, so StopAll
    // must act within the call.
    fader->drivenExternally = true;
    fader->SetBlend(0.5f, 1.0f);
    GameObject::Find(Text("Fader"))->SendMessage(Text("StopAll"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Group(fader, i)->currentVolume, 0.0f) << "group " << i;
}

TEST_F(AudioFaderPlayerTest, TheLowPassFilterWorksOnlyWhilePlayingAtATimeScaleUpToPointNineEight)
{
    struct Case
    {
        float timeScale;
        int state;
        bool filtering;
    };
    // The limit itself, 0.98, still filters and 0.99 does not. States 6 and 2 are paired with 0.5,
    // a time scale that would pass, so only the state can turn them down. The function is static,
    // so no scene is played.
    for (const Case& c : {Case{0.98f, 5, true}, Case{0.99f, 5, false}, Case{0.0f, 5, true}, Case{1.0f, 5, false},
                          Case{0.5f, 6, false}, Case{0.5f, 2, false}})
        EXPECT_EQ(LowPassByTimeScale::IsFiltering(c.timeScale, c.state), c.filtering)
            << "time scale " << c.timeScale << ", state " << c.state;
}
}
}
