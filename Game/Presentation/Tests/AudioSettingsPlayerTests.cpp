// The player's two volumes in a played scene: loaded from the preferences
// (float key, else legacy integer, else 1) when the settings start, written
// by the sliders, handed to the sound engine as global parameters (read back
// through the probe bank's level events), and the object an interface sound
// is posted on.
#include <limits>
#include <optional>

#include "Game/Presentation/AudioTexts.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/Tests/AudioTestSupport.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Transform.h"

namespace audio_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::PlayerPrefs;
using FenraSound::SoundEngine;
using Game::AudioVolumeSettings;
namespace texts = Game::audio_texts;

GameObject* Find(const char* name)
{
    return GameObject::Find(Text(name));
}

// The settings start disabled, so that a test stores preferences before their start message loads them.
SceneDocument SettingsScene(bool volumeLogging = false)
{
    SceneDocument scene;
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", std::string(R"("volumeLogging": )") +
                                                                           (volumeLogging ? "1" : "0"))});
    // Placed before the settings because their defaultEmitter field needs the id of this object's
    // transform.
    const SceneDocument::Placed emitter = scene.AddGameObject("DefaultEmitter", {});
    scene.AddGameObject("Audio", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "AudioVolumeSettings",
                                     "defaultEmitter": )" + SceneDocument::Reference(emitter.transform) + "}}"});
    scene.AddGameObject("Button", {});
    scene.AddGameObject("Panel", {});
    return scene;
}

class AudioSettingsPlayerTest : public AudioPlayerTest
{
protected:

    // Enables the settings, whose start message runs in the next frame.
    AudioVolumeSettings* StartSettings()
    {
        GameObject* audio = Find("Audio");
        if (audio == nullptr)
            return nullptr;
        auto* settings = audio->GetComponent<AudioVolumeSettings>();
        settings->set_enabled(true);
        // Without this frame the start message has not run and the stored preferences are not
        // loaded yet.
        m_Game->RunFrames(1);
        return settings;
    }
    // The value the sound engine holds for a volume parameter, read through its level event.
    float EngineLevel(const char* levelEvent)
    {
        // A temporary object carries the level event, so each reading has an emitter of its own.
        // It is destroyed as soon as the gain is taken, to keep it out of the next reading.
        auto* listener = orrery::New<GameObject>();
        listener->Construct(Text(std::string("Level ") + levelEvent));
        SoundEngine::PostEvent(Text(levelEvent), listener);
        const float gain = BlockGain();
        Object::DestroyImmediate(listener);
        return gain;
    }
    float MusicLevel() { return EngineLevel("Play_MusicLevel"); }
    float SoundLevel() { return EngineLevel("Play_SoundLevel"); }
};

TEST_F(AudioSettingsPlayerTest, LoadingTakesTheFloatKeyElseTheLegacyIntegerElseOneAndSendsEachToTheSoundEngine)
{
    struct Case
    {
        const char* what;
        std::optional<float> musicFloat;
        std::optional<int> musicLegacy;
        std::optional<float> soundFloat;
        std::optional<int> soundLegacy;
        float music;
        float sound;
    };
    // Music and sound are resolved separately: in the second case music takes 0 from its legacy
    // key while sound takes 1. The last case shows that a stored float of 0 counts as a value and
    // must not fall through to the default of 1.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, {}, 1.0f, 1.0f},
        {"legacy 0 and legacy 1", {}, 0, {}, 1, 0.0f, 1.0f},
        {"the float key wins over a legacy key", 0.25f, 0, 0.75f, 1, 0.25f, 0.75f},
        {"a float 0 for sound only", {}, {}, 0.0f, {}, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case relies on Play starting with empty preferences: the last one expects music at
        // 1 although the case before it stored 0.25.
        ASSERT_TRUE(Play(SettingsScene()));
        if (c.musicFloat)
            PlayerPrefs::SetFloat(Text(texts::kMusicVolumeKey), *c.musicFloat);
        if (c.musicLegacy)
            PlayerPrefs::SetInt(Text(texts::kLegacyMusicKey), *c.musicLegacy);
        if (c.soundFloat)
            PlayerPrefs::SetFloat(Text(texts::kSoundVolumeKey), *c.soundFloat);
        if (c.soundLegacy)
            PlayerPrefs::SetInt(Text(texts::kLegacySoundKey), *c.soundLegacy);
        // Comes after the preferences are written, since the load happens once, in the start
        // message.
        AudioVolumeSettings* settings = StartSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->get_PrimaryVolume(), c.music);
        EXPECT_EQ(settings->get_SecondaryVolume(), c.sound);
        // The settings hold the exact number, while the engine's level is measured from rendered
        // sound and needs a tolerance.
        EXPECT_NEAR(MusicLevel(), c.music, 1e-5f);
        EXPECT_NEAR(SoundLevel(), c.sound, 1e-5f);
        // The load writes no float key and leaves the legacy keys as they were.
        EXPECT_EQ(PlayerPrefs::HasKey(Text(texts::kMusicVolumeKey)), c.musicFloat.has_value());
        // Had the load saved its result, the cases without a float key would have one now, and
        // later changes to the legacy key would no longer count.
        EXPECT_EQ(PlayerPrefs::HasKey(Text(texts::kSoundVolumeKey)), c.soundFloat.has_value());
        if (c.musicLegacy)
        {
            EXPECT_EQ(PlayerPrefs::GetInt(Text(texts::kLegacyMusicKey)), *c.musicLegacy);
        }
    }
}

TEST_F(AudioSettingsPlayerTest, ASliderStoresAndSendsANewValueAndIgnoresItsLastValueNaNAndAFirstZero)
{
    ASSERT_TRUE(Play(SettingsScene(true)));
    AudioVolumeSettings* settings = StartSettings();
    ASSERT_NE(settings, nullptr);
    orrery::String* soundKey = Text(texts::kSoundVolumeKey);

    LogCapture log("volume");
    // The slider's last value begins at 0 while the volume itself is 1, so a first 0 is taken for
    // no change: nothing is stored and the volume stays at 1.
    settings->OnSecondarySliderChanged(0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(soundKey)) << "a first 0 equals the slider's starting value";
    EXPECT_EQ(settings->get_SecondaryVolume(), 1.0f);

    settings->OnSecondarySliderChanged(0.4f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(soundKey), 0.4f);
    EXPECT_FLOAT_EQ(settings->get_SecondaryVolume(), 0.4f);
    EXPECT_NEAR(SoundLevel(), 0.4f, 1e-5f);
    // The ignored 0 before this left no log entry, so the single entry belongs to 0.4.
    ASSERT_EQ(log.GetEntries().size(), 1u) << "the volume flag logs each applied value";
    EXPECT_EQ(log.GetEntries()[0].message, "Sound volume: 0.4");

    // The same value again, and NaN, change neither the preferences nor the sound engine.
    PlayerPrefs::SetFloat(soundKey, 0.9f);
    // The planted 0.9 in the preferences and 0.7 in the engine both differ from 0.4, so a handler
    // that stored or sent its value again would overwrite them and be noticed.
    SoundEngine::SetGlobalParameter(Text(texts::kSoundVolumeParameter), 0.7f);
    settings->OnSecondarySliderChanged(0.4f);
    // NaN compares unequal to every number, so a plain test for a changed value would accept it;
    // it has to be turned away explicitly.
    settings->OnSecondarySliderChanged(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(soundKey), 0.9f);
    EXPECT_NEAR(SoundLevel(), 0.7f, 1e-5f);
    EXPECT_EQ(log.GetEntries().size(), 1u);

    // The first volume's slider is its own.
    settings->OnPrimarySliderChanged(0.4f);
    // 0.4 was also the last value of the other slider. That it is accepted here shows that each
    // slider keeps its own last value.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Text(texts::kMusicVolumeKey)), 0.4f);
    EXPECT_NEAR(MusicLevel(), 0.4f, 1e-5f);
    EXPECT_FALSE(PlayerPrefs::HasKey(Text(texts::kLegacyMusicKey)));
}

TEST_F(AudioSettingsPlayerTest, AnInterfaceSoundGoesToTheLiveSourceElseTheLiveTargetElseTheDefaultEmitter)
{
    ASSERT_TRUE(Play(SettingsScene()));
    AudioVolumeSettings* settings = StartSettings();
    ASSERT_NE(settings, nullptr);
    GameObject* button = Find("Button");
    GameObject* panel = Find("Panel");
    FenraEngine::Component* buttonTransform = button->get_transform();
    auto* doomed = orrery::New<GameObject>();
    doomed->Construct(Text("Doomed"));
    // The transform has to be fetched while its object still exists. After the destruction both
    // pointers are non-null but refer to dead objects, which a plain null check would let through.
    FenraEngine::Component* doomedTransform = doomed->get_transform();
    Object::DestroyImmediate(doomed);

    LogCapture log("was not posted on");
    // The arguments are the event, the target and the source. A and E have a live source, which
    // wins whether the target is live or dead. B has no source and falls to the live target. C has
    // a dead target and no source, D a dead source and no target, so both reach the default
    // emitter, as does F, which names no object at all.
    settings->PlayUiSound(Text("Ui_A"), panel, buttonTransform);
    settings->PlayUiSound(Text("Ui_B"), panel, nullptr);
    settings->PlayUiSound(Text("Ui_C"), doomed, nullptr);
    settings->PlayUiSound(Text("Ui_D"), nullptr, doomedTransform);
    settings->PlayUiSound(Text("Ui_E"), doomed, buttonTransform);
    settings->PlaySound(Text("Ui_F"));
    // The whole list is compared in order, so a sound posted twice or on a second object would
    // also fail the test.
    EXPECT_EQ(UnplayedPosts(log), (std::vector<std::string>{"Ui_A@Button", "Ui_B@Panel", "Ui_C@DefaultEmitter",
                                                             "Ui_D@DefaultEmitter", "Ui_E@Button", "Ui_F@DefaultEmitter"}));
}
}
}
