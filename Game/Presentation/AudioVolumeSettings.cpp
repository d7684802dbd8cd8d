/*
 * Keeps two volumes in step between the preferences, this object's fields and the sound engine's
 * global parameters. Loading reads the preferences and passes the values to the setters; a slider
 * first writes its preference, then calls the same setter. Both volumes share the helpers below
 * and differ in the texts handed to them.
 */
#include "Game/Presentation/AudioVolumeSettings.h"

#include <cmath>

#include "Game/Presentation/AudioTexts.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
using FenraEngine::PlayerPrefs;

// The texts that tell one volume from the other; a mixed-up entry would make one slider store or
// send the other's value.
struct VolumeTexts
{
    const char* floatKey;
    const char* legacyKey;
    const char* parameter;
    const char* logFormat;
};
constexpr VolumeTexts kMusic{audio_texts::kMusicVolumeKey, audio_texts::kLegacyMusicKey,
                             audio_texts::kMusicVolumeParameter, audio_texts::kMusicVolumeLog};
constexpr VolumeTexts kSound{audio_texts::kSoundVolumeKey, audio_texts::kLegacySoundKey,
                             audio_texts::kSoundVolumeParameter, audio_texts::kSoundVolumeLog};

void ApplyVolume(float& stored, float v, const VolumeTexts& texts)
{
    // The field is updated before the engine is told, so the getters already return the new
    // volume.
    stored = v;
    if (DebugSettings::IsLoggingVolumes())
    {
        auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
        (*arguments)[0] = orrery::Box(v);
        FenraEngine::Debug::Log(orrery::FormatComposite(texts.logFormat, arguments));
    }
    FenraSound::SoundEngine::SetGlobalParameter(Text(texts.parameter), v);
}

float LoadVolume(const VolumeTexts& texts)
{
    if (PlayerPrefs::HasKey(Text(texts.floatKey)))
        return PlayerPrefs::GetFloat(Text(texts.floatKey));
    // The old integer is taken as the volume itself: 0 gives silence, 1 full volume. The key is
    // read but not removed; once a slider has stored the float, that one wins.
    if (PlayerPrefs::HasKey(Text(texts.legacyKey)))
        return static_cast<float>(PlayerPrefs::GetInt(Text(texts.legacyKey)));
    return 1.0f;
}

// False for the slider's last value and for NaN; otherwise remembers and stores it.
bool AcceptSlider(float& last, float v, const VolumeTexts& texts)
{
    // NaN compares unequal to everything, itself included, so it needs its own test or it would be
    // stored.
    if (v == last || std::isnan(v))
        return false;
    last = v;
    PlayerPrefs::SetFloat(Text(texts.floatKey), v);
    return true;
}

FenraEngine::GameObject* GameObjectOf(FenraEngine::Component* component)
{
    return Live(component) ? component->get_gameObject() : nullptr;
}
}

void AudioVolumeSettings::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void AudioVolumeSettings::SetPrimaryVolume(float v)
{
    ApplyVolume(primaryVolume, v, kMusic);
}

void AudioVolumeSettings::SetSecondaryVolume(float v)
{
    ApplyVolume(secondaryVolume, v, kSound);
}

void AudioVolumeSettings::Load()
{
    SetPrimaryVolume(LoadVolume(kMusic));
    SetSecondaryVolume(LoadVolume(kSound));
}

void AudioVolumeSettings::OnPrimarySliderChanged(float v)
{
    if (AcceptSlider(lastPrimarySlider, v, kMusic))
        SetPrimaryVolume(v);
}

void AudioVolumeSettings::OnSecondarySliderChanged(float v)
{
    if (AcceptSlider(lastSecondarySlider, v, kSound))
        SetSecondaryVolume(v);
}

void AudioVolumeSettings::PlayUiSound(orrery::String* eventName, FenraEngine::GameObject* target,
                                      FenraEngine::Component* source)
{
    // A source that is unset or destroyed yields null here, which starts the fallback. If the
    // target and default emitter are not live either, the event is posted with a null object.
    FenraEngine::GameObject* emitter = GameObjectOf(source);
    if (emitter == nullptr)
        emitter = Live(target) ? target : GameObjectOf(defaultEmitter);
    FenraSound::SoundEngine::PostEvent(eventName, emitter);
}

void AudioVolumeSettings::PlaySound(orrery::String* eventName)
{
    FenraSound::SoundEngine::PostEvent(eventName, GameObjectOf(defaultEmitter));
}
}
