/*
 * Carries script calls on the audio components to the engine through internal calls, each bound by
 * its full name on first use and given the object as its first argument. Some members do more than
 * forward: one-shots may start an ambisonic decoder or build a temporary game object, and the
 * extension methods make or reuse a script object held in a field. The clip's _Internal methods
 * run the other way, from the audio manager into script callbacks.
 */
#include "Runtime/Export/Audio/AudioSource.h"

#include <algorithm>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Audio/AudioExtensions.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraEngine
{
using orrery::InternalCall;

float AudioClip::get_length()
{
    // The pattern of most members below: the static keeps the binding after the first call, and
    // the template argument restates the native signature with the object in front. The compiler
    // checks neither the string nor the signature against the engine, so a change on one side must
    // be made on both.
    static InternalCall<float(AudioClip*)> s_Call("FenraEngine.AudioClip::get_length()");
    return s_Call(this);
}

bool AudioClip::get_ambisonic()
{
    // The call answers an int32_t, and any nonzero value counts as true. A bool in the signature
    // would describe a return value of another size. get_isPlaying and get_spatialize do the same.
    static InternalCall<int32_t(AudioClip*)> s_Call("FenraEngine.AudioClip::get_ambisonic()");
    return s_Call(this) != 0;
}

void AudioClip::PCMReaderCallback::Invoke(orrery::ArrayOf<float>* data)
{
    // The array is already an object, so its pointer fills the slot directly.
    void* arguments[] = {data};
    DynamicInvoke(arguments);
}

void AudioClip::PCMSetPositionCallback::Invoke(int32_t position)
{
    // An integer is passed by its address; put in the slot itself, a sample number would be taken
    // for a pointer.
    void* arguments[] = {&position};
    DynamicInvoke(arguments);
}

// Without a callback the array is left just as the caller passed it.
void AudioClip::InvokePCMReaderCallback_Internal(orrery::ArrayOf<float>* data)
{
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Invoke(position);
}

AudioListenerExtension* AudioListener::AddExtension(orrery::ReflectionType* extensionType)
{
    // The field goes in by reference, so the helper both tests and fills it. While a live
    // extension is attached the type is not looked at, and asking for another type returns the
    // attached one. Otherwise a new instance is made, and a type not derived from
    // AudioListenerExtension leaves null in the field as well.
    return AttachExtensionOfType(spatializerExtension, extensionType);
}

// Gives the bound for the three Read methods: with 3 entries the indexes are 0 to 2. The same
// index in each of them refers to the same entry.
int32_t AudioListener::GetNumExtensionProperties()
{
    static InternalCall<int32_t(AudioListener*)> s_Call("FenraEngine.AudioListener::GetNumExtensionProperties()");
    return s_Call(this);
}

PropertyName AudioListener::ReadExtensionName(int32_t index)
{
    // This form returns nothing and writes the name through its last parameter, the PropertyName&
    // in the string, so a local receives it and is returned by value.
    static InternalCall<void(AudioListener*, int32_t, PropertyName*)> s_Call(
        "FenraEngine.AudioListener::INTERNAL_CALL_ReadExtensionName(FenraEngine.AudioListener,System.Int32,"
        "FenraEngine.PropertyName&)");
    PropertyName name;
    s_Call(this, index, &name);
    return name;
}

PropertyName AudioListener::ReadExtensionPropertyName(int32_t index)
{
    static InternalCall<void(AudioListener*, int32_t, PropertyName*)> s_Call(
        "FenraEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName(FenraEngine.AudioListener,System.Int32,"
        "FenraEngine.PropertyName&)");
    PropertyName name;
    s_Call(this, index, &name);
    return name;
}

float AudioListener::ReadExtensionPropertyValue(int32_t index)
{
    // A float can be returned directly, so this binds the member's own name, and the string leaves
    // the object out of its parameter list.
    static InternalCall<float(AudioListener*, int32_t)> s_Call(
        "FenraEngine.AudioListener::ReadExtensionPropertyValue(System.Int32)");
    return s_Call(this, index);
}

void AudioListener::ClearExtensionProperties(PropertyName extensionName)
{
    // The name is input here but still travels by pointer. It points at the by-value parameter, so
    // the caller's copy stays out of reach.
    static InternalCall<void(AudioListener*, PropertyName*)> s_Call(
        "FenraEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties(FenraEngine.AudioListener,"
        "FenraEngine.PropertyName&)");
    s_Call(this, &extensionName);
}

bool AudioSource::get_isPlaying()
{
    static InternalCall<int32_t(AudioSource*)> s_Call("FenraEngine.AudioSource::get_isPlaying()");
    return s_Call(this) != 0;
}

// With the delay counted at 44100 samples a second, 22050 waits half a second whatever the clip's
// own rate.
void AudioSource::Play(uint64_t delay)
{
    static InternalCall<void(AudioSource*, uint64_t)> s_Call("FenraEngine.AudioSource::Play(System.UInt64)");
    s_Call(this, delay);
}

void AudioSource::Stop()
{
    static InternalCall<void(AudioSource*)> s_Call("FenraEngine.AudioSource::Stop()");
    s_Call(this);
}

void AudioSource::Pause()
{
    static InternalCall<void(AudioSource*)> s_Call("FenraEngine.AudioSource::Pause()");
    s_Call(this);
}

void AudioSource::UnPause()
{
    static InternalCall<void(AudioSource*)> s_Call("FenraEngine.AudioSource::UnPause()");
    s_Call(this);
}

float AudioSource::get_volume()
{
    static InternalCall<float(AudioSource*)> s_Call("FenraEngine.AudioSource::get_volume()");
    return s_Call(this);
}

void AudioSource::set_volume(float volume)
{
    static InternalCall<void(AudioSource*, float)> s_Call("FenraEngine.AudioSource::set_volume(System.Single)");
    s_Call(this, volume);
}

float AudioSource::get_pitch()
{
    static InternalCall<float(AudioSource*)> s_Call("FenraEngine.AudioSource::get_pitch()");
    return s_Call(this);
}

void AudioSource::set_pitch(float pitch)
{
    static InternalCall<void(AudioSource*, float)> s_Call("FenraEngine.AudioSource::set_pitch(System.Single)");
    s_Call(this, pitch);
}

AudioClip* AudioSource::get_clip()
{
    static InternalCall<AudioClip*(AudioSource*)> s_Call("FenraEngine.AudioSource::get_clip()");
    return s_Call(this);
}

void AudioSource::set_clip(AudioClip* clip)
{
    static InternalCall<void(AudioSource*, AudioClip*)> s_Call(
        "FenraEngine.AudioSource::set_clip(FenraEngine.AudioClip)");
    s_Call(this, clip);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    // op_Implicit is false for a destroyed clip as well as for null, and is tested first because
    // get_ambisonic needs a live clip. The decoder is started before the clip, so it is already in
    // the manager's update list when playback is requested. Without a matching definition the
    // result is null and the clip plays with no decoder extension.
    if (Object::op_Implicit(clip) && clip->get_ambisonic())
        if (AudioSourceExtension* decoder = AudioExtensionManager::AddAmbisonicDecoderExtension(this))
            AudioExtensionManager::StartSourceExtension(decoder);
    // Reached for a null or destroyed clip too; playing nothing is then left to the engine call.
    PlayOneShotHelper(clip, volumeScale);
}

AudioSourceExtension* AudioSource::AddSpatializerExtension(orrery::ReflectionType* extensionType)
{
    return AttachExtensionOfType(spatializerExtension, extensionType);
}

// The ambisonic extension has a field of its own, so a source can hold it and a spatializer
// extension together, and adding one does not replace the other.
AudioSourceExtension* AudioSource::AddAmbisonicExtension(orrery::ReflectionType* extensionType)
{
    return AttachExtensionOfType(ambisonicExtension, extensionType);
}

int32_t AudioSource::GetNumExtensionProperties()
{
    static InternalCall<int32_t(AudioSource*)> s_Call("FenraEngine.AudioSource::GetNumExtensionProperties()");
    return s_Call(this);
}

PropertyName AudioSource::ReadExtensionName(int32_t index)
{
    static InternalCall<void(AudioSource*, int32_t, PropertyName*)> s_Call(
        "FenraEngine.AudioSource::INTERNAL_CALL_ReadExtensionName(FenraEngine.AudioSource,System.Int32,"
        "FenraEngine.PropertyName&)");
    PropertyName name;
    s_Call(this, index, &name);
    return name;
}

PropertyName AudioSource::ReadExtensionPropertyName(int32_t index)
{
    static InternalCall<void(AudioSource*, int32_t, PropertyName*)> s_Call(
        "FenraEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName(FenraEngine.AudioSource,System.Int32,"
        "FenraEngine.PropertyName&)");
    PropertyName name;
    s_Call(this, index, &name);
    return name;
}

float AudioSource::ReadExtensionPropertyValue(int32_t index)
{
    static InternalCall<float(AudioSource*, int32_t)> s_Call(
        "FenraEngine.AudioSource::ReadExtensionPropertyValue(System.Int32)");
    return s_Call(this, index);
}

void AudioSource::ClearExtensionProperties(PropertyName extensionName)
{
    static InternalCall<void(AudioSource*, PropertyName*)> s_Call(
        "FenraEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties(FenraEngine.AudioSource,"
        "FenraEngine.PropertyName&)");
    s_Call(this, &extensionName);
}

void AudioSource::PlayOneShotHelper(AudioClip* clip, float volumeScale)
{
    static InternalCall<void(AudioSource*, AudioClip*, float)> s_Call(
        "FenraEngine.AudioSource::PlayOneShotHelper(FenraEngine.AudioClip,System.Single)");
    s_Call(this, clip, volumeScale);
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume)
{
    auto* carrier = orrery::New<GameObject>();
    carrier->Construct(orrery::String::New("One shot audio"));
    carrier->get_transform()->set_position(position);
    auto* source = orrery::Cast<AudioSource>(carrier->AddComponent(SystemTypeOf<AudioSource>()));
    // The clip, blend and volume are set before Play so that the sound starts with them. The full
    // spatial blend is what makes the carrier's position audible.
    source->set_clip(clip);
    source->set_spatialBlend(1.0f);
    source->set_volume(volume);
    source->Play();
    // The destruction is scheduled right after Play, so nothing has to track the carrier. The
    // delay is the clip's length times the time scale: 4 seconds at scale 0.5 gives 2, at scale 2
    // gives 8. The floor matters when time is stopped, where 4 seconds gives 0.04 instead of 0.
    // The scale is read once, so a later change does not alter the delay passed here.
    Object::Destroy(carrier, clip->get_length() * std::max(Time::get_timeScale(), 0.01f));
}

void AudioSource::set_spatialBlend(float blend)
{
    static InternalCall<void(AudioSource*, float)> s_Call("FenraEngine.AudioSource::set_spatialBlend(System.Single)");
    s_Call(this, blend);
}

bool AudioSource::get_spatialize()
{
    // The engine's name for this call ends in Internal, unlike the member's; search for the
    // string, not the method name, to find the other side.
    static InternalCall<int32_t(AudioSource*)> s_Call("FenraEngine.AudioSource::get_spatializeInternal()");
    return s_Call(this) != 0;
}

void AudioSource::set_priority(int32_t priority)
{
    static InternalCall<void(AudioSource*, int32_t)> s_Call("FenraEngine.AudioSource::set_priority(System.Int32)");
    s_Call(this, priority);
}

float AudioSource::get_time()
{
    static InternalCall<float(AudioSource*)> s_Call("FenraEngine.AudioSource::get_time()");
    return s_Call(this);
}

void AudioSource::GetOutputData(orrery::ArrayOf<float>* samples, int32_t channel)
{
    // Bound to GetOutputDataHelper. The caller supplies the array and it is filled in place, so
    // nothing is allocated or returned here.
    static InternalCall<void(AudioSource*, orrery::ArrayOf<float>*, int32_t)> s_Call(
        "FenraEngine.AudioSource::GetOutputDataHelper(System.Single[],System.Int32)");
    s_Call(this, samples, channel);
}

float AudioLowPassFilter::get_cutoffFrequency()
{
    static InternalCall<float(AudioLowPassFilter*)> s_Call("FenraEngine.AudioLowPassFilter::get_cutoffFrequency()");
    return s_Call(this);
}

// The value goes on as given, with no clamping on this side.
void AudioLowPassFilter::set_cutoffFrequency(float hertz)
{
    static InternalCall<void(AudioLowPassFilter*, float)> s_Call(
        "FenraEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)");
    s_Call(this, hertz);
}
}
