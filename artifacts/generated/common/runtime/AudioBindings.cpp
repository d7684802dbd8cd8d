// Internal calls of the audio module: FenraEngine.AudioSource (playback,
// volume, pitch, clip, one-shots, spatial blend, priority, the extension
// properties), AudioListener's extension properties, AudioClip's length and
// ambisonic flag, AudioSettings' plug-in names, the active listener and the
// low-pass filter's cutoff. Property names pass as their int32 ids.

#include <cmath>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Utilities/StringFormat.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Samples per second of the deprecated delay argument of Play.
constexpr double kDelayRate = 44100.0;

// Resolves self for the AudioSource calls below. The result is dereferenced without a null test,
// so these calls leave a missing engine object to ScriptingGetSelf.
AudioSource& Source(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<AudioSource>(self);
}

AudioListener& Listener(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<AudioListener>(self);
}

ScriptingStringPtr AudioSettings_GetSpatializerPluginName()
{
    // If the name is returned by value, the temporary lives until the end of this full expression,
    // so the c_str pointer stays valid while ScriptingStringNew reads it.
    return ScriptingStringNew(GetSpatializerPluginName().c_str());
}

ScriptingStringPtr AudioSettings_GetAmbisonicDecoderPluginName()
{
    return ScriptingStringNew(GetAmbisonicDecoderPluginName().c_str());
}

ScriptingObjectPtr AudioExtensionManager_GetAudioListener()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Having no manager gives a null listener, which takes the same path as a manager that has
    // none. The static_cast makes no run-time check, so the manager may only keep AudioListener
    // objects in this place.
    auto* listener = manager != nullptr ? static_cast<AudioListener*>(manager->GetAudioListener()) : nullptr;
    return GetOrCreateScriptingObject(listener);
}

float AudioClip_get_length(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<AudioClip>(self)->GetLength();
}

ScriptingBool AudioClip_get_ambisonic(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<AudioClip>(self)->IsAmbisonic() ? 1 : 0;
}

int32_t AudioListener_GetNumExtensionProperties(ScriptingObjectPtr self)
{
    return Listener(self).GetNumExtensionProperties();
}

// The INTERNAL_CALL_ readers write the id through an address given by the managed side instead of
// returning it, so that address must hold an int32. The index goes on as it came; no range is
// tested here.
void AudioListener_INTERNAL_CALL_ReadExtensionName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    *name = Listener(self).ReadExtensionName(index);
}

void AudioListener_INTERNAL_CALL_ReadExtensionPropertyName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    *name = Listener(self).ReadExtensionPropertyName(index);
}

float AudioListener_ReadExtensionPropertyValue(ScriptingObjectPtr self, int32_t index)
{
    return Listener(self).ReadExtensionPropertyValue(index);
}

void AudioListener_INTERNAL_CALL_ClearExtensionProperties(ScriptingObjectPtr self, const int32_t* name)
{
    Listener(self).ClearExtensionProperties(*name);
}

ScriptingBool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    return Source(self).IsPlaying() ? 1 : 0;
}

void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    AudioSource& source = Source(self);
    // A delay of 0 stays silent. Any other delay warns and is still honoured, because the call
    // below runs in both cases.
    if (delay != 0)
        WarningStringWithInstanceID("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                                    source.GetInstanceID());
    // The delay counts samples at kDelayRate and reaches Play as negative seconds: 22050 becomes
    // -0.5. The cast to double comes before the division, which keeps fractions of a second, and
    // before the minus sign, which on the unsigned delay would wrap round to a huge positive
    // number.
    source.Play(-(static_cast<double>(delay) / kDelayRate));
}

void AudioSource_Stop(ScriptingObjectPtr self)
{
    Source(self).Stop(true);
}

void AudioSource_Pause(ScriptingObjectPtr self)
{
    Source(self).Pause();
}

void AudioSource_UnPause(ScriptingObjectPtr self)
{
    Source(self).UnPause();
}

float AudioSource_get_volume(ScriptingObjectPtr self)
{
    return Source(self).GetVolume();
}

// The volume is forwarded as it came. Unlike set_pitch, this setter tests for neither NaN nor
// infinity.
void AudioSource_set_volume(ScriptingObjectPtr self, float volume)
{
    Source(self).SetVolume(volume);
}

float AudioSource_get_pitch(ScriptingObjectPtr self)
{
    return Source(self).GetPitch();
}

void AudioSource_set_pitch(ScriptingObjectPtr self, float pitch)
{
    AudioSource& source = Source(self);
    // Infinity of either sign and NaN are refused with a message of their own, and the source
    // keeps the pitch it had. Finite values, zero and negative ones included, go on to SetPitch
    // unchanged.
    if (std::isinf(pitch))
        WarningStringWithInstanceID("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
    else if (std::isnan(pitch))
        WarningStringWithInstanceID("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
    else
        source.SetPitch(pitch);
}

ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(Source(self).GetClip());
}

void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // ScriptingObjectArgument can yield null, as the test in PlayOneShotHelper shows, so SetClip
    // has to accept a null clip.
    Source(self).SetClip(ScriptingObjectArgument<AudioClip>(clip));
}

void AudioSource_PlayOneShotHelper(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // Self is resolved before the clip is looked at, so a bad self is met even when there is no
    // clip to play.
    AudioSource& source = Source(self);
    // PlayOneShot takes the clip by reference, so a null clip must stop here; the call then ends
    // without a sound or a message.
    if (AudioClip* native = ScriptingObjectArgument<AudioClip>(clip))
        source.PlayOneShot(*native, volumeScale);
}

void AudioSource_set_spatialBlend(ScriptingObjectPtr self, float blend)
{
    Source(self).SetSpatialBlend(blend);
}

ScriptingBool AudioSource_get_spatializeInternal(ScriptingObjectPtr self)
{
    return Source(self).GetSpatialize() ? 1 : 0;
}

void AudioSource_set_priority(ScriptingObjectPtr self, int32_t priority)
{
    Source(self).SetPriority(priority);
}

float AudioSource_get_time(ScriptingObjectPtr self)
{
    return Source(self).GetTime();
}

void AudioSource_GetOutputDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int32_t channel)
{
    AudioSource& source = Source(self);
    // Tested before the length and the element address are taken from the array. The error is
    // logged and the call returns to managed code.
    if (samples == nullptr)
    {
        ErrorString("AudioSource.GetOutputData: the sample array is null.");
        return;
    }
    const int32_t length = ScriptingArrayLength(samples);
    // Points at the managed array's own floats, so GetOutputData works on them directly and no
    // copy back is needed. The element size must agree with the System.Single[] in the registered
    // signature, and length covers the whole array.
    auto* data = static_cast<float*>(ScriptingArrayElementAddress(samples, 0, sizeof(float)));
    // A false result is reported as a missing channel, with the number the caller asked for.
    if (!source.GetOutputData(data, length, channel))
        ErrorString(FormatString("AudioSource.GetOutputData: the clip has no channel %d.", channel));
}

int32_t AudioSource_GetNumExtensionProperties(ScriptingObjectPtr self)
{
    return Source(self).GetNumExtensionProperties();
}

// The source keeps its extension properties in an object of their own, reached through
// GetExtensionProperties, whereas AudioListener answers the same reads itself. Only the count is
// asked of the source directly.
void AudioSource_INTERNAL_CALL_ReadExtensionName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    *name = Source(self).GetExtensionProperties().ReadExtensionName(index);
}

void AudioSource_INTERNAL_CALL_ReadExtensionPropertyName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    *name = Source(self).GetExtensionProperties().ReadPropertyName(index);
}

float AudioSource_ReadExtensionPropertyValue(ScriptingObjectPtr self, int32_t index)
{
    return Source(self).GetExtensionProperties().ReadValue(index);
}

void AudioSource_INTERNAL_CALL_ClearExtensionProperties(ScriptingObjectPtr self, const int32_t* name)
{
    Source(self).GetExtensionProperties().Clear(*name);
}

float AudioLowPassFilter_get_cutoffFrequency(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<AudioLowPassFilter>(self)->GetCutoffFrequency();
}

void AudioLowPassFilter_set_cutoffFrequency(ScriptingObjectPtr self, float hertz)
{
    // The frequency is forwarded without a range test here.
    ScriptingGetSelf<AudioLowPassFilter>(self)->SetCutoffFrequency(hertz);
}
}

// The entries stand outside the unnamed namespace so that the functions they define can be linked
// from other files, while the implementations stay private to this one. The first defines
// RegisterInternalCall_AudioSettings_GetSpatializerPluginName for
// "FenraEngine.AudioSettings::GetSpatializerPluginName". Registration casts the function's address
// to const void*, so the compiler does not notice when a parameter list stops matching the managed
// declaration. GetOutputDataHelper also spells its parameter types in its name, and these must
// change along with the function.
FENRA_INTERNAL_CALL(AudioSettings, GetSpatializerPluginName)
FENRA_INTERNAL_CALL(AudioSettings, GetAmbisonicDecoderPluginName)
FENRA_INTERNAL_CALL(AudioExtensionManager, GetAudioListener)
FENRA_INTERNAL_CALL(AudioClip, get_length)
FENRA_INTERNAL_CALL(AudioClip, get_ambisonic)
FENRA_INTERNAL_CALL(AudioListener, GetNumExtensionProperties)
FENRA_INTERNAL_CALL(AudioListener, INTERNAL_CALL_ReadExtensionName)
FENRA_INTERNAL_CALL(AudioListener, INTERNAL_CALL_ReadExtensionPropertyName)
FENRA_INTERNAL_CALL(AudioListener, ReadExtensionPropertyValue)
FENRA_INTERNAL_CALL(AudioListener, INTERNAL_CALL_ClearExtensionProperties)
FENRA_INTERNAL_CALL(AudioSource, get_isPlaying)
FENRA_INTERNAL_CALL(AudioSource, Play)
FENRA_INTERNAL_CALL(AudioSource, Stop)
FENRA_INTERNAL_CALL(AudioSource, Pause)
FENRA_INTERNAL_CALL(AudioSource, UnPause)
FENRA_INTERNAL_CALL(AudioSource, get_volume)
FENRA_INTERNAL_CALL(AudioSource, set_volume)
FENRA_INTERNAL_CALL(AudioSource, get_pitch)
FENRA_INTERNAL_CALL(AudioSource, set_pitch)
FENRA_INTERNAL_CALL(AudioSource, get_clip)
FENRA_INTERNAL_CALL(AudioSource, set_clip)
FENRA_INTERNAL_CALL(AudioSource, PlayOneShotHelper)
FENRA_INTERNAL_CALL(AudioSource, set_spatialBlend)
FENRA_INTERNAL_CALL(AudioSource, get_spatializeInternal)
FENRA_INTERNAL_CALL(AudioSource, set_priority)
FENRA_INTERNAL_CALL(AudioSource, get_time)
FENRA_INTERNAL_CALL_NAMED(AudioSource, GetOutputDataHelper,
                          "FenraEngine.AudioSource::GetOutputDataHelper(System.Single[],System.Int32)")
FENRA_INTERNAL_CALL(AudioSource, GetNumExtensionProperties)
FENRA_INTERNAL_CALL(AudioSource, INTERNAL_CALL_ReadExtensionName)
FENRA_INTERNAL_CALL(AudioSource, INTERNAL_CALL_ReadExtensionPropertyName)
FENRA_INTERNAL_CALL(AudioSource, ReadExtensionPropertyValue)
FENRA_INTERNAL_CALL(AudioSource, INTERNAL_CALL_ClearExtensionProperties)
FENRA_INTERNAL_CALL(AudioLowPassFilter, get_cutoffFrequency)
FENRA_INTERNAL_CALL(AudioLowPassFilter, set_cutoffFrequency)
