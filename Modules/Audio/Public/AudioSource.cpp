/*
 * Runs an audio source: a main channel, any number of one-shots and video feeds, all mixed through
 * a dry and a wet channel group that belong to the source. Setters mostly store fields;
 * ComputeCache turns these, the transform and the listener into one set of values, and
 * ApplyToChannel writes that set to a channel. Starting a sound therefore prepares the groups
 * first, then creates the channel, then rebuilds the effect chain and applies the parameters. The
 * manager drives later updates through CallUpdate and CallFixedUpdate, of which one does the work.
 * Stopping drops the channels, and releasing resources frees the groups and units, which the next
 * play creates again.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioRolloff.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord AudioSource::s_ClassTypeRecord{.base = &AudioBehaviour::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<AudioSource>,
                                                         .className = "AudioSource",
                                                         .persistentTypeID = 82,
                                                         .size = sizeof(AudioSource)};

namespace
{
constexpr const char* kAudioSourceSourceFile = "Modules/Audio/Public/AudioSource";
constexpr int16_t kAudioSourceVersion = 4;
// Data below this version has its distance curves rescaled in TransferFields.
constexpr int16_t kFirstNormalizedCurvesVersion = 3;
// The gap put between min and max distance when they are out of order, and the floor of the
// Doppler shift, which keeps the pitch above zero.
constexpr float kSmallestDistance = 0.000001f;
constexpr float kSpeedOfSound = 340.0f;
// Awake modes that place the cached position (so the first velocity is zero).
constexpr int32_t kAwakeResetsPosition = 0x1 | 0x4 | 0x8;
// Channel mode of a played script filter: software, 3D, looping.
constexpr uint32_t kPlayedFilterMode = 0x52;

constexpr const char* kPlayAmbisonicWarning =
    "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance "
    "attenuation, and SetSpatializerFloat script calls may not work as expected.";
constexpr const char* kOneShotAmbisonicWarning =
    "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance "
    "attenuation, and SetSpatializerFloat script calls will not work as expected.";
constexpr const char* kSharedFilterWarning =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
    "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource or "
    "AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected to this.";

void RebuildEffectChainMessage(Object* receiver, int, MessageData&)
{
    // The cast is unchecked; it holds because the handler is registered for the AudioSource class.
    static_cast<AudioSource*>(receiver)->RebuildEffectChain();
}

void InitializeAudioSourceClass()
{
    // A component added to the game object may be a filter, so the chain is rebuilt on that
    // message.
    GetEngineMessageHandler().SetMessageHandler(AudioSource::s_ClassTypeRecord, kDidAddComponentMessage,
                                                &RebuildEffectChainMessage, &Component::s_ClassTypeRecord);
}

Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

AudioListener* ActiveListener()
{
    // Null without a manager or without a listener. Callers use this to decide whether distance
    // and velocity mean anything yet.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? static_cast<AudioListener*>(manager->GetAudioListener()) : nullptr;
}

const ClassTypeRecord* RigidbodyClass()
{
    // Looked up by name, so audio code needs no link to the physics class. The first call fixes
    // the answer for good, a null included; callers must handle null.
    static const ClassTypeRecord* rigidbody = GetClassTypeRegistry().FindByName("Rigidbody");
    return rigidbody;
}

MixerKit::Vector ToMixer(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

void SetSingleKey(AnimationCurve& curve, float value)
{
    // A curve with one key at time 0 acts as a constant: EvaluateCurve returns its value at any
    // distance.
    const AnimationCurve::Key key(0.0f, value);
    curve.Assign(&key, &key + 1);
}

// The curve's default single key when it has none; a single key clamped.
void CheckCurve(AnimationCurve& curve, float defaultValue, float maximum)
{
    if (curve.GetKeyCount() == 0)
        SetSingleKey(curve, defaultValue);
    else if (curve.GetKeyCount() == 1)
    {
        // Keys edited in place leave the curve's cache stale, so InvalidateCache has to follow.
        // Curves with two or more keys are not touched here; ComputeCache clamps what they
        // evaluate to.
        curve.EditKeys()[0].value = std::clamp(curve.GetKey(0).value, 0.0f, maximum);
        curve.InvalidateCache();
    }
}

template<typename T>
void SetIfChanged(T& field, T value)
{
    if (field != value)
        field = value;
}

void InvokePlayHook(AudioSource& source)
{
    InvokeOnAudioSourcePlay(GetOrCreateScriptingObject(&source));
}

int SpeakerModeChannels(int speakerMode)
{
    // Indexed by speaker mode minus one: mode 4 gives 5 channels and mode 6 gives 8. Values
    // outside 1 to 6 count as stereo.
    constexpr int kChannels[] = {1, 2, 4, 5, 6, 8};
    return speakerMode >= 1 && speakerMode <= 6 ? kChannels[speakerMode - 1] : 2;
}
}

void RegisterClass_AudioSource(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioSource::s_ClassTypeRecord, &InitializeAudioSourceClass});
}

// One sound started by PlayOneShot, allocated there. Stop(true) frees it, or Update once its
// channel has gone empty. Its node must be unlinked before the deletion.
struct AudioSource::OneShot
{
    AudioListNode<OneShot> node{this};
    SoundChannel channel;
};

// The ambisonic decoder's parameter block and its unit's values (+infinity: not yet known).
struct AudioSource::AmbisonicData
{
    // Filled by WritePlugInBlocks: 0 to 15 hold the listener matrix, 16 to 31 the source matrix,
    // 32 to 35 blend, reverb mix, spread and pan, and 38 the output channel count.
    float block[40] = {};
    dynamic_array<float> values{kMemAudio};
};

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    // The rolloff curve stays empty here; CheckConsistency gives it its default keys. A newly
    // built source has a spatial blend of 1, while ResetToDefaults ends with 0.
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
}

AudioSource::~AudioSource()
{
    // The node is a member of the source, so it must leave its list before the source's memory
    // goes.
    m_PendingNode.Unlink();
    m_Channel.Reset();
    m_LiveChannels.clear_dealloc();
    FENRA_DELETE(m_AmbisonicData, kMemAudio);
}

void AudioSource::CleanupBeforeDestroy()
{
    // Each feed is released, unlinked and detached while the source is still whole, so no feed
    // refers to a destroyed source afterwards.
    m_VideoFeeds.ForEach([](VideoAudioData& feed) {
        feed.Release();
        feed.m_SourceNode.Unlink();
        feed.Detach();
    });
    // Takes the source off the manager, provided that neither a main channel nor a one-shot is
    // left.
    ReleaseIdleState(false);
    AudioBehaviour::CleanupBeforeDestroy();
}

// Stored form --------------------------------------------------------------------------------

template<typename TransferFunction>
void AudioSource::TransferFields(TransferFunction& transfer)
{
    // Only the converting reader can meet older data, so the upgrade code is compiled out of every
    // other transfer.
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    if constexpr (requires { transfer.SetVersion(kAudioSourceVersion); })
        transfer.SetVersion(kAudioSourceVersion);
    if constexpr (kConverting)
    {
        // Remembered for CheckConsistency, which settles the spatial blend of older sources once
        // the clip can be asked.
        if (!transfer.IsCurrentVersion())
            m_NeedsUpgrade = true;
        // Version 1 has its own field list with volume limits and a rolloff factor in place of
        // curves. It must return before the current list, whose fields that data does not have.
        if (transfer.IsVersion(1))
        {
            float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
            transfer.Transfer(m_AudioClip, "m_audioClip");
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(m_Loop, "Loop");
            UpgradeFromVersion1(minVolume, maxVolume, rolloffFactor);
            return;
        }
    }
    // The order of these calls and the places of Align define the stored layout. Moving, adding or
    // removing a field changes the format and needs a new version with a matching upgrade branch.
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_StereoPan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (kConverting)
    {
        // Curves stored over distance now run over distance / max distance.
        if (transfer.IsVersionAtMost(kFirstNormalizedCurvesVersion - 1) && m_MaxDistance > 0.0f)
            for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
            {
                for (AnimationCurve::Key& key : curve->EditKeys())
                {
                    // Slopes scale inversely to time, so the curve keeps its shape. With a max
                    // distance of 500, a key at 250 with slope -0.002 moves to 0.5 with slope -1.
                    key.time *= 1.0f / m_MaxDistance;
                    key.inSlope *= m_MaxDistance;
                    key.outSlope *= m_MaxDistance;
                }
                curve->InvalidateCache();
            }
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(AudioSource, AudioBehaviour)

void AudioSource::UpgradeFromVersion1(float minVolume, float maxVolume, float rolloffFactor)
{
    const float volume = m_Volume;
    auto gain = [&](float d) {
        // With volume 1 and factor 1, distance 2 gives 1 / 2 = 0.5. Close to the source the
        // denominator can reach zero or less, as at distance 0 with factor 1, and then the plain
        // volume is used. The stored limits are applied last, the minimum winning over the
        // maximum.
        const float denominator = (d - 1.0f) * rolloffFactor + 1.0f;
        const float g = denominator > 0.0f ? volume / denominator : volume;
        return std::max(minVolume, std::min(maxVolume, g));
    };
    m_RolloffCustomCurve.EditKeys().clear();
    m_RolloffCustomCurve.AddKey(AnimationCurve::Key(0.0f, gain(0.0f)));
    // Samples double in distance, which puts most keys near the source, where the gain changes
    // fastest. For a max distance of 500 they run 0.1, 0.2, 0.4 up to 409.6; the key at 500 is
    // added after the loop.
    for (float d = 0.1f; d < m_MaxDistance; d *= 2.0f)
    {
        AnimationCurve::Key key(d, gain(d));
        // The tangents are one-sided differences over a tenth of the distance, taken separately on
        // each side so that a kink made by the volume limits is kept.
        const float step = d / 10.0f;
        key.inSlope = (gain(d) - gain(d - step)) / step;
        key.outSlope = (gain(d + step) - gain(d)) / step;
        m_RolloffCustomCurve.AddKey(key);
    }
    m_RolloffCustomCurve.AddKey(AnimationCurve::Key(m_MaxDistance, gain(m_MaxDistance)));
    // Without this mode the curve just built would not be read by ComputeRolloffGain.
    m_RolloffMode = kRolloffCustom;
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    {
        // Repairs come before the clamps, because std::clamp lets a NaN through. The max distance
        // is checked for NaN only.
        StoredFloatRepair repair(*this);
        repair.Finite(m_Volume, 1.0f, "m_Volume");
        repair.Finite(m_Pitch, 1.0f, "m_Pitch");
        repair.Finite(m_DopplerLevel, 1.0f, "m_DopplerLevel");
        repair.NotNaN(m_MaxDistance, 500.0f, "m_MaxDistance");
    }
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    // Written as a negated comparison so that a NaN also becomes 0.
    if (!(m_MinDistance > 0.0f))
        m_MinDistance = 0.0f;
    if (m_MaxDistance < m_MinDistance)
        m_MaxDistance = m_MinDistance + kSmallestDistance;
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        // The default falls from full gain at the source to silence at time 1, which is the max
        // distance on the normalised axis.
        m_RolloffCustomCurve.AddKey(AnimationCurve::Key(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(AnimationCurve::Key(1.0f, 0.0f));
    }
    else
        CheckCurve(m_RolloffCustomCurve, 1.0f, 1.0f);
    CheckCurve(m_PanLevelCustomCurve, 0.0f, 1.0f);
    CheckCurve(m_SpreadCustomCurve, 0.0f, 1.0f);
    // The reverb mix may go up to 1.1; ComputeCache turns the part above 1 into a boost.
    CheckCurve(m_ReverbZoneMixCustomCurve, 1.0f, 1.1f);
    AudioClip* clip = m_AudioClip;
    // For older data the clip's legacy 3D flag decides. If the clip was not 3D and the blend is
    // still a single key, the source becomes 2D, with blend and reverb mix both 0. A blend curve
    // with several keys is left alone.
    if (m_NeedsUpgrade && clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->IsLegacy3D())
    {
        m_PanLevelCustomCurve.EditKeys()[0].value = 0.0f;
        m_PanLevelCustomCurve.InvalidateCache();
        if (m_ReverbZoneMixCustomCurve.GetKeyCount() > 0)
        {
            m_ReverbZoneMixCustomCurve.EditKeys()[0].value = 0.0f;
            m_ReverbZoneMixCustomCurve.InvalidateCache();
        }
    }
}

void AudioSource::ResetToDefaults()
{
    AudioBehaviour::ResetToDefaults();
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_StereoPan = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    // Emptied curves get their defaults from CheckConsistency below, so that call has to stay
    // last. It gives blend 0, spread 0, reverb mix 1 and the falling rolloff curve.
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_ReverbZoneMixCustomCurve, &m_SpreadCustomCurve, &m_RolloffCustomCurve})
        curve->Assign(nullptr, nullptr);
    m_Cache = ParameterCache{};
    m_ExtensionProperties.ClearAll();
    CheckConsistency();
}

void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (IsAddedToManager())
    {
        Transform* transform = TransformOf(*this);
        // Must precede ApplyParameters, which ends in ComputeCache: the velocity there is the
        // distance from m_CachedPosition, and a stale position would give a false Doppler jump.
        if ((static_cast<int32_t>(mode) & kAwakeResetsPosition) != 0 && transform != nullptr)
            m_CachedPosition = transform->GetPosition();
        ApplyParameters();
    }
    else if (TransformOf(*this) != nullptr && ActiveListener() != nullptr)
        ComputeCache();
    AudioBehaviour::AwakeAfterLoad(mode);
}

// Pitch, loop and spatialize go through their setters because these also touch running channels or
// units. The other values are clamped in place and reach the channels through the cache, so
// ComputeCache must come last to pick up the clamped values.
void AudioSource::ApplyParameters()
{
    ReparentGroups();
    SetIfChanged(m_DopplerLevel, std::clamp(m_DopplerLevel, 0.0f, 5.0f));
    SetPitch(m_Pitch);
    SetIfChanged(m_Priority, std::clamp(m_Priority, 0, 256));
    SetIfChanged(m_MinDistance, std::max(m_MinDistance, 0.0f));
    SetIfChanged(m_MaxDistance, std::max(m_MaxDistance, m_MinDistance));
    SetIfChanged(m_StereoPan, std::clamp(m_StereoPan, -1.0f, 1.0f));
    SetIfChanged(m_Volume, std::clamp(m_Volume, 0.0f, 1.0f));
    SetLoop(m_Loop);
    SetSpatialize(m_Spatialize);
    ComputeCache();
}

const AnimationCurve& AudioSource::GetCurve(int which) const
{
    switch (which)
    {
        case 0: return m_PanLevelCustomCurve;
        case 1: return m_ReverbZoneMixCustomCurve;
        case 2: return m_SpreadCustomCurve;
        // Any index other than 0, 1 or 2 gives the rolloff curve.
        default: return m_RolloffCustomCurve;
    }
}

// Playback -----------------------------------------------------------------------------------

bool AudioSource::IsAmbisonicClip() const
{
    AudioClip* clip = m_AudioClip;
    return clip != nullptr && clip->IsAmbisonic();
}

// Fails without a running manager or for a source that is not in the manager. An ambisonic clip on
// a spatialized source only draws the warning and still plays.
bool AudioSource::CanPlay(const char* ambisonicWarning)
{
    if (GetRunningAudioManager() == nullptr)
        return false;
    if (!IsAddedToManager())
    {
        WarningStringWithInstanceID("Can not play a disabled audio source", GetInstanceID());
        return false;
    }
    if (IsAmbisonicClip() && m_Spatialize)
        WarningStringWithInstanceID(ambisonicWarning, GetInstanceID());
    return true;
}

void AudioSource::LoadClipData()
{
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetLoadState() != SoundHandle::kLoaded)
        clip->LoadAudioData();
}

void AudioSource::StartChannelParameters(const SoundChannel& channel)
{
    // The order is fixed: ApplyParameters refreshes the cache, and both calls after it read the
    // cache.
    ApplyParameters();
    ApplyToChannel(channel);
    WritePlugInBlocks();
}

// Resumes a paused main channel or starts a new one. One-shots already running are not stopped,
// since the restart uses Stop(false).
void AudioSource::Play(double time)
{
    if (!CanPlay(kPlayAmbisonicWarning))
        return;
    AudioManager& manager = GetAudioManager();
    PrepareGroupsAndSpatializer();
    LoadClipData();
    if (m_Channel)
    {
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_Channel->setChannelGroup(m_dryGroup));
        // A paused channel continues from where it is: no new channel is made, the time argument
        // is not used and the play hook does not run.
        if (m_Channel->m_Paused)
        {
            StartChannelParameters(m_Channel);
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    if (AudioClip* clip = m_AudioClip)
    {
        SoundChannel channel = clip->CreateChannel(true);
        if (!channel)
        {
            // The play hook runs even if the clip yields no channel.
            InvokePlayHook(*this);
            return;
        }
        m_Channel = channel;
    }
    else if (!PlayCustomFilter())
        return;
    if (m_Channel)
    {
        // Group, decoder, effects, parameters and position are all set before SchedulePlay, so the
        // channel is fully set up when the manager takes it over with its start time.
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_Channel->setChannelGroup(m_dryGroup));
        if (IsAmbisonicClip())
            SetUpAmbisonicDecoder(m_Channel);
        RebuildEffectChain();
        StartChannelParameters(m_Channel);
        m_Paused = false;
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_Channel->SetPositionPCM(0));
        manager.SchedulePlay(*this, time);
    }
    InvokePlayHook(*this);
}

// Without a clip the first filter unit on the game object plays, when it is a script filter.
// False when Play must return at once (the play hook not run).
bool AudioSource::PlayCustomFilter()
{
    GameObject* gameObject = GetGameObjectPtr();
    dynamic_array<MixerKit::DSP*> units(kMemTempAlloc);
    // True here means that there is nothing to play but Play may go on to its hook.
    if (gameObject == nullptr || !CollectAudioFilterUnits(*gameObject, true, units))
        return true;
    AudioCustomFilter* filter = AudioCustomFilter::FromDSP(*units[0]);
    if (filter == nullptr)
    {
        WarningString(FormatString("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                             "audiosource (%s).",
                             gameObject->GetName()));
        return true;
    }
    // A filter unit can sit in one place only. If the listener already uses it, it stays there and
    // Play ends.
    if (filter->GetListener() != nullptr)
    {
        WarningStringWithInstanceID(kSharedFilterWarning, GetInstanceID());
        return false;
    }
    // Links both ways: the filter knows its source and m_PlayingDSP marks the unit as the sound
    // itself, so RebuildEffectChain leaves it out of the chain. Stop undoes both.
    filter->SetPlayingSource(this);
    m_PlayingDSP = units[0];
    // Taken out of any chain it is in, because it is about to produce the sound instead of
    // filtering it.
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_PlayingDSP->remove());
    MixerKit::System* system = GetAudioManager().GetFMODSystem();
    MixerKit::Channel* fmodChannel = nullptr;
    // Started paused, so mode and frequency are set before anything is heard.
    const MixerKit::MixerResult result = system->playDSP(m_PlayingDSP, true, &fmodChannel);
    if (result != MixerKit::kResultOk)
    {
        if (result == MixerKit::kResultChannelAlloc)
            WarningStringWithInstanceID("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        else
            ErrorStringWithInstanceID(FormatString("Sound could not be played. FMOD Error: %s", GetMixerErrorText(result)),
                                      GetInstanceID());
        return false;
    }
    const uint32_t mode = kPlayedFilterMode;
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, fmodChannel->setMode(mode));
    // A filter has no clip to supply a sample rate, so the mixer's own rate serves as the
    // channel's base frequency.
    int samplerate = 0;
    FMOD_CHECKED_CALL(kAudioSourceSourceFile,
                      GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL));
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, fmodChannel->setFrequency(static_cast<float>(samplerate)));
    // The instance is made with an empty sound handle and then bound by hand to the mixer channel
    // that playDSP returned.
    m_Channel = SoundChannelInstance::Create(SoundHandle(), true);
    m_Channel->m_BaseFrequency = static_cast<float>(samplerate);
    m_Channel->SetFMODChannel(fmodChannel);
    return true;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    // Checked first, so a rejected call has no effect on the groups, the clip or the channels.
    if (std::isnan(volumeScale))
    {
        WarningStringWithInstanceID("Attempt to play a one shot with a NaN volume scale in AudioSource::PlayOneShot ignored!",
                                    GetInstanceID());
        return;
    }
    if (!CanPlay(kOneShotAmbisonicWarning))
        return;
    PrepareGroupsAndSpatializer();
    if (clip.GetLoadState() != SoundHandle::kLoaded)
        clip.LoadAudioData();
    auto* oneShot = FENRA_NEW(OneShot, kMemAudio)();
    oneShot->channel = clip.CreateChannel(true);
    SoundChannelInstance* instance = oneShot->channel.Get();
    // When the clip gives no channel the one-shot is deleted before it joins the list. Unlike in
    // Play, the hook does not run.
    if (instance == nullptr)
    {
        FENRA_DELETE(oneShot, kMemAudio);
        return;
    }
    instance->m_VolumeFlags |= 1u;
    // Kept apart from the source volume, which ApplyToChannel rewrites on every update, so each
    // one-shot retains its own scale.
    instance->m_ExtraVolumeScale = volumeScale;
    instance->UpdateVolume();
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->SetLoop(false));
    if (clip.IsAmbisonic())
        SetUpAmbisonicDecoder(oneShot->channel);
    RebuildEffectChain();
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->setChannelGroup(m_dryGroup));
    if (Transform* transform = TransformOf(*this))
    {
        const MixerKit::Vector position = ToMixer(transform->GetPosition());
        const MixerKit::Vector still;
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->set3DAttributes(&position, &still));
    }
    // Linked before the parameters are applied, because ApplyParameters sets the pitch by walking
    // this list and would otherwise miss the new channel.
    m_OneShots.PushFront(oneShot->node);
    StartChannelParameters(oneShot->channel);
    GetAudioManager().AddActiveSource(*this);
    // The pause flag belongs to the whole source, so playing a one-shot also resumes a paused main
    // channel, unless the manager holds the source.
    m_Paused = false;
    UpdatePauseState();
    InvokePlayHook(*this);
}

// Returns null when audio is disabled, when there is no manager or mixer, or when the feed does
// not start; in the last case the feed is deleted here.
VideoAudioData* AudioSource::CreateVideoAudio(int channels, int sampleRate)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return nullptr;
    PrepareGroupsAndSpatializer();
    auto* feed = FENRA_NEW_ALIGNED(VideoAudioData, kMemVideo, 16)(channels, sampleRate);
    if (!feed->Start(*manager->GetFMODSystem()))
    {
        FENRA_DELETE(feed, kMemVideo);
        return nullptr;
    }
    // Linked so that CleanupBeforeDestroy can detach the feed if the source goes first.
    m_VideoFeeds.PushBack(feed->m_SourceNode);
    if (SoundChannelInstance* instance = feed->GetChannel().Get())
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->setChannelGroup(m_dryGroup));
    RebuildEffectChain();
    ApplyParameters();
    ApplyToChannel(feed->GetChannel());
    WritePlugInBlocks();
    manager->AddActiveSource(*this);
    return feed;
}

void AudioSource::Stop(bool stopOneShots)
{
    // Also cancels a start that was waiting for a listener; otherwise CallUpdate would begin to
    // play after the stop.
    m_DeferredPlayOnAwake = false;
    m_HasScheduledStart = false;
    m_HasScheduledEnd = false;
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->Stop();
    m_Channel.Reset();
    if (stopOneShots)
    {
        m_OneShots.ForEach([](OneShot& oneShot) {
            if (SoundChannelInstance* instance = oneShot.channel.Get())
                instance->Stop();
            // Unlinked before the deletion, as the node lives inside the one-shot.
            oneShot.node.Unlink();
            oneShot.channel.Reset();
            FENRA_DELETE(&oneShot, kMemAudio);
        });
    }
    if (m_PlayingDSP != nullptr)
    {
        // The played unit is taken out of the mixer, and its filter, found through the user data,
        // is told that it has no source any more.
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_PlayingDSP->remove());
        AudioCustomFilter* filter = nullptr;
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_PlayingDSP->getUserData((void**)&filter));
        if (filter != nullptr)
            filter->SetPlayingSource(nullptr);
        m_PlayingDSP = nullptr;
    }
    // Must come after the channels and m_PlayingDSP are cleared. While one-shots are still running
    // it does nothing, so effects and updates go on for them.
    ReleaseIdleState(false);
}

void AudioSource::DropPlayingFilter(AudioCustomFilter& filter)
{
    // Stops the source only when this filter is the one being played; the same filter in the
    // effect chain does not count.
    if (m_PlayingDSP != nullptr && AudioCustomFilter::FromDSP(*m_PlayingDSP) == &filter)
        Stop(false);
}

void AudioSource::ReleaseIdleState(bool)
{
    // Video feeds keep a source active; none attach here, so forced or not is alike.
    if (m_Channel || !m_OneShots.IsEmpty())
        return;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        dynamic_array<MixerKit::DSP*> units(kMemTempAlloc);
        CollectAudioFilterUnits(*gameObject, false, units);
        // The units are taken out of the chain but not released; RebuildEffectChain can insert
        // them again on the next play.
        for (MixerKit::DSP* dsp : units)
            if (dsp != m_PlayingDSP)
                FMOD_CHECKED_CALL(kAudioSourceSourceFile, dsp->remove());
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

// A start still pending in the manager counts as playing, and so does any one-shot, but not while
// the source is paused.
bool AudioSource::IsPlaying() const
{
    if (AudioManager::IsPending(*this) && !m_Paused)
        return true;
    if (!m_OneShots.IsEmpty() && !m_Paused)
        return true;
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr || instance->m_Paused)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) == MixerKit::kResultOk && playing)
        return true;
    // A channel still linked in a wait list has yet to start, so it counts as playing although the
    // mixer does not report it.
    return instance->m_WaitNode.IsLinked();
}

void AudioSource::Pause()
{
    m_Paused = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_Paused = false;
    UpdatePauseState();
}

float AudioSource::GetTime() const
{
    SoundChannelInstance* instance = m_Channel.Get();
    AudioClip* clip = m_AudioClip;
    if (instance == nullptr || !instance->IsBound() || clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0f;
    unsigned int position = 0;
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->GetFMODChannel()->getPosition(&position, FMOD_TIMEUNIT_PCM));
    // Samples divided by the clip's rate: position 22050 in a 44100 Hz clip is 0.5 seconds,
    // whatever the pitch. Without a clip, as with a played filter, the answer is 0.
    return static_cast<float>(position) / static_cast<float>(clip->GetFrequency());
}

bool AudioSource::GetOutputData(float* samples, int count, int soundChannel) const
{
    // Cleared first, so the caller gets silence when nothing is playing. That case still counts as
    // success for a channel index of 0 or more. The buffer must hold count floats.
    std::fill(samples, samples + count, 0.0f);
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr || !instance->IsBound())
        return soundChannel >= 0;
    return instance->GetFMODChannel()->getWaveData(samples, count, soundChannel) == MixerKit::kResultOk;
}

void AudioSource::SetScheduledStart(uint64_t dspClock)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        // The mixer takes the 64-bit clock as two 32-bit halves. The flag below tells
        // UpdatePauseState that there is a start time to move after a pause. Without a main
        // channel the request is dropped.
        FMOD_CHECKED_CALL(kAudioSourceSourceFile,
                          instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Fenra_HiWord(dspClock), Fenra_LoWord(dspClock)));
        m_HasScheduledStart = true;
    }
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Held is the manager's pause, separate from the source's own m_Paused. Only the time spent
    // held moves the scheduled times.
    const bool held = manager->IsSourcePaused(m_IgnoreListenerPause);
    SoundChannelInstance* main = m_Channel.Get();
    // Zero marks a source that is not held, so the clock is noted once, when the hold begins.
    if (held && m_PauseStartClock == 0)
        m_PauseStartClock = manager->GetDSPClock();
    else if (!held && m_PauseStartClock != 0)
    {
        // Scheduled times are on the mixer's clock, which has moved on during the hold. Held at
        // 48000 and freed at 96000, a start planned for 60000 moves by 48000 to 108000 and keeps
        // its remaining wait.
        const uint64_t pausedTicks = manager->GetDSPClock() - m_PauseStartClock;
        auto shift = [&](MixerKit::DelayType type) {
            unsigned int high = 0, low = 0;
            FMOD_CHECKED_CALL(kAudioSourceSourceFile, main->getDelay(type, &high, &low));
            const uint64_t shifted = ((uint64_t(high) << 32) | low) + pausedTicks;
            FMOD_CHECKED_CALL(kAudioSourceSourceFile, main->setDelay(type, Fenra_HiWord(shifted), Fenra_LoWord(shifted)));
        };
        if (main != nullptr && m_HasScheduledStart)
            shift(FMOD_DELAYTYPE_DSPCLOCK_START);
        if (main != nullptr && m_HasScheduledEnd)
            shift(FMOD_DELAYTYPE_DSPCLOCK_END);
        m_PauseStartClock = 0;
    }
    // Either kind of pause is enough, so lifting one leaves the channels paused while the other
    // lasts.
    const bool paused = held || m_Paused;
    if (main != nullptr)
    {
        main->m_Paused = paused;
        main->UpdatePauseState();
    }
    m_OneShots.ForEach([paused](OneShot& oneShot) {
        if (SoundChannelInstance* instance = oneShot.channel.Get())
        {
            instance->m_Paused = paused;
            instance->UpdatePauseState();
        }
    });
}

int AudioSource::GetOneShotCount() const
{
    int count = 0;
    // ForEach is not const, hence the cast; the lambda only counts and changes nothing.
    const_cast<AudioList<OneShot>&>(m_OneShots).ForEach([&count](OneShot&) { ++count; });
    return count;
}

// Setters ------------------------------------------------------------------------------------

void AudioSource::SetClip(AudioClip* clip)
{
    // Compared by instance ID, with 0 for null. Setting the same clip again does not interrupt
    // playback, while a different one stops everything, one-shots included.
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

AudioClip* AudioSource::GetClip() const
{
    return m_AudioClip;
}

void AudioSource::SetPitch(float pitch)
{
    // A rejected value leaves the old pitch in force. Values outside -3 to 3 are accepted here;
    // CheckConsistency is what limits the range.
    if (std::isinf(pitch))
    {
        WarningStringWithInstanceID("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringWithInstanceID("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = m_AudioClip;
    // Negative pitch plays backwards, which needs sample data that can be read in any order:
    // uncompressed, or decompressed at load.
    if (clip != nullptr && pitch < 0.0f && clip->GetCompressionFormat() != 0 &&
        clip->GetLoadType() != SampleClip::kDecompressOnLoad)
    {
        WarningStringWithInstanceID("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is "
                                    "only supported for AudioClips which are stored in an uncompressed format or will "
                                    "be decompressed at load time.",
                                    GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    // Pitch takes effect at once on the main channel and the one-shots, unlike volume, which waits
    // for the cache.
    auto apply = [pitch](const SoundChannel& channel) {
        if (SoundChannelInstance* instance = channel.Get())
        {
            instance->m_Pitch = pitch;
            instance->UpdatePitch();
        }
    };
    apply(m_Channel);
    m_OneShots.ForEach([&](OneShot& oneShot) { apply(oneShot.channel); });
}

void AudioSource::SetVolume(float volume)
{
    // A NaN passes through the clamp and would silence the source for good.
    if (std::isnan(volume))
    {
        WarningStringWithInstanceID("Attempt to set volume to NaN value in AudioSource::SetVolume ignored!", GetInstanceID());
        return;
    }
    // Stored only. The channels get it when ComputeCache and ApplyToChannel next run.
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* instance = m_Channel.Get())
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->SetLoop(loop));
    // One-shots never loop, even when the source does; a looping one-shot would not end by itself
    // and so would not be freed by Update.
    m_OneShots.ForEach([](OneShot& oneShot) {
        if (SoundChannelInstance* instance = oneShot.channel.Get())
            FMOD_CHECKED_CALL(kAudioSourceSourceFile, instance->SetLoop(false));
    });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = m_Spatialize != spatialize;
    m_Spatialize = spatialize;
    // Compares what is wanted with what exists. If a unit is wanted but could not be made, the
    // mismatch remains and the next call tries again.
    const bool mismatched = m_Spatialize != (m_SpatializerDSP != nullptr);
    if (mismatched)
        PrepareGroupsAndSpatializer();
    if (changed || mismatched)
        ++m_Cache.spatializeChangeCounter;
}

void AudioSource::SetSpatialBlend(float blend)
{
    if (std::isnan(blend))
    {
        WarningStringWithInstanceID("Attempt to set spatial blend to NaN value in AudioSource::SetSpatialBlend ignored!",
                                    GetInstanceID());
        return;
    }
    // Replaces the whole blend curve, so one that varied with distance becomes constant.
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
}

float AudioSource::GetSpatialBlend() const
{
    // Reads the first key only; for a curve with several keys this is not the blend at the current
    // distance.
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // Moves the dry group to its new parent and, through the rebuilt chain, switches the filter
    // units on or off.
    ReparentGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    ReparentGroups();
}

// Manager hooks ------------------------------------------------------------------------------

void AudioSource::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_PlayOnAwake && IsPlayModeActive() && manager != nullptr)
    {
        // Without a listener distance cannot be measured, so the start is put off. The clip is
        // loaded already, and the source is made active so that CallUpdate gets to run and start
        // it.
        if (ActiveListener() != nullptr)
        {
            m_DeferredPlayOnAwake = false;
            Play(0.0);
        }
        else
        {
            m_DeferredPlayOnAwake = true;
            LoadClipData();
            manager->AddActiveSource(*this);
        }
    }
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    ReleaseResources();
}

void AudioSource::ReleaseResources()
{
    // Playback ends first, so no channel still uses the groups and units released below. All
    // pointers return to null, which PrepareGroupsAndSpatializer takes as the sign to create them
    // again.
    Stop(false);
    if (GameObject* gameObject = GetGameObjectPtr())
        ReleaseAudioFilterUnits(*gameObject);
    // Cleared along with the unit it was obtained from in InstantiateEffect.
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
    {
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_SpatializerDSP->release());
        m_SpatializerDSP = nullptr;
    }
    FENRA_DELETE(m_AmbisonicData, kMemAudio);
    m_AmbisonicData = nullptr;
    if (m_dryGroup != nullptr)
    {
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_dryGroup->release());
        m_dryGroup = nullptr;
    }
    if (m_wetGroup != nullptr)
    {
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_wetGroup->release());
        m_wetGroup = nullptr;
    }
    m_LiveChannels.clear_dealloc();
}

// Update -------------------------------------------------------------------------------------

AudioSource::UpdateMode AudioSource::ResolveUpdateMode()
{
    if (m_UpdateMode != kUpdateUndecided)
        return m_UpdateMode;
    // Decided once and then kept. A Rigidbody on the object or on any parent selects the fixed
    // update, in step with the physics that moves it; without a Rigidbody class the normal update
    // is used.
    m_UpdateMode = kUpdateInUpdate;
    const ClassTypeRecord* rigidbody = RigidbodyClass();
    for (const GameObject* object = GetGameObjectPtr(); object != nullptr && rigidbody != nullptr;
         object = object->GetParentGameObject())
        if (object->QueryComponentByType(*rigidbody) != nullptr)
            m_UpdateMode = kUpdateInFixedUpdate;
    return m_UpdateMode;
}

void AudioSource::CallUpdate()
{
    if (m_DeferredPlayOnAwake)
    {
        // Cleared before Play, so the deferred start is tried once. If nothing is playing
        // afterwards, the source leaves the manager and this update ends.
        m_DeferredPlayOnAwake = false;
        ComputeCache();
        Play(0.0);
        if (!IsPlaying())
        {
            if (AudioManager* manager = GetAudioManagerPtr())
                manager->RemoveSource(*this);
            return;
        }
    }
    if (ResolveUpdateMode() == kUpdateInUpdate)
        Update();
}

void AudioSource::CallFixedUpdate()
{
    // The counterpart of the test in CallUpdate: the resolved mode lets exactly one of the two run
    // Update.
    if (ResolveUpdateMode() == kUpdateInFixedUpdate)
        Update();
}

void AudioSource::Update()
{
    if (!IsAddedToManager())
        return;
    // Comes first, because every channel below is given the values computed here.
    ComputeCache();
    if (m_Channel)
        m_LiveChannels.push_back(m_Channel);
    else
    {
        // The main channel is gone, so its scheduled times no longer apply and no start may remain
        // pending.
        m_HasScheduledStart = false;
        m_HasScheduledEnd = false;
        m_PendingNode.Unlink();
    }
    m_OneShots.ForEach([this](OneShot& oneShot) {
        if (oneShot.channel)
        {
            m_LiveChannels.push_back(oneShot.channel);
            return;
        }
        // An empty handle means that the one-shot has finished; this is where it is freed in
        // normal play.
        oneShot.node.Unlink();
        oneShot.channel.Reset();
        FENRA_DELETE(&oneShot, kMemAudio);
    });
    bool allVirtual = true;
    // ApplyToChannel stands left of the && on purpose: the other way round, channels after the
    // first audible one would be skipped and keep old values.
    for (const SoundChannel& channel : m_LiveChannels)
        allVirtual = ApplyToChannel(channel) && allVirtual;
    m_LiveChannels.clear_dealloc();
    AudioManager* manager = GetAudioManagerPtr();
    // Effects are switched off to save work when no channel is audible and the manager allows it.
    // With no live channels the result stays true.
    allVirtual = allVirtual && manager != nullptr && manager->GetVirtualizeEffects();
    // Acts on a change only, since SetEffectsActive walks all components.
    if (allVirtual != m_EffectsDeactivated)
    {
        SetEffectsActive(!allVirtual);
        m_EffectsDeactivated = allVirtual;
    }
    WritePlugInBlocks();
    ApplyLowPassByDistance();
}

float AudioSource::EvaluateCurve(const AnimationCurve& curve) const
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // Curves run over distance divided by max distance: 50 of 200 reads the curve at 0.25. A
    // single key, or a max distance of 0, gives the first key's value.
    if (m_MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(m_Cache.distance / m_MaxDistance);
    return curve.GetKey(0).value;
}

void AudioSource::ApplyLowPassByDistance()
{
    GameObject* gameObject = GetGameObjectPtr();
    Component* component = gameObject != nullptr ? gameObject->QueryComponentByType(AudioLowPassFilter::s_ClassTypeRecord)
                                                 : nullptr;
    if (component == nullptr)
        return;
    auto* filter = static_cast<AudioLowPassFilter*>(component);
    const AnimationCurve& curve = filter->GetCurve();
    // Follows the same rule as EvaluateCurve, except that a filter with an empty curve gets its
    // default level instead of 0.
    const float level = m_MaxDistance > 0.0f && curve.GetKeyCount() > 1 ? curve.Evaluate(m_Cache.distance / m_MaxDistance)
                        : curve.GetKeyCount() > 0                       ? curve.GetKey(0).value
                                                                        : AudioLowPassFilter::kDefaultLevel;
    filter->ApplyCutoffLevel(level);
}

void AudioSource::ComputeCache()
{
    ParameterCache& cache = m_Cache;
    Transform* transform = TransformOf(*this);
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = ActiveListener();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    cache.position = position;
    const ClassTypeRecord* rigidbody = RigidbodyClass();
    Component* body = rigidbody != nullptr && GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryComponentByType(*rigidbody)
                                                                              : nullptr;
    IPhysics* physics = GetIPhysics();
    // A physics body reports its own velocity. Otherwise it is the movement since the last call
    // times the inverse frame time: 0.5 units at 60 frames per second give 30. Without a time
    // manager it is zero.
    if (body != nullptr && physics != nullptr)
        // A Rigidbody is a plain Component subclass: its object pointer is its component's.
        cache.velocity = physics->GetBodyVelocity(*static_cast<Rigidbody*>(static_cast<void*>(body)));
    else
    {
        TimeManager* time = GetTimeManagerPtr();
        cache.velocity = (position - m_CachedPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    }
    Transform* listenerTransform = listener != nullptr ? TransformOf(*listener) : nullptr;
    if (listenerTransform != nullptr)
    {
        cache.listenerToSource = position - listenerTransform->GetPosition();
        cache.distance = Magnitude(cache.listenerToSource);
        cache.relativeVelocity = cache.velocity - listener->GetVelocity();
    }
    else
    {
        // Without a listener the source counts as being at distance 0 and at rest, so curves read
        // their near end and there is no Doppler shift.
        cache.distance = 0.0f;
        cache.relativeVelocity = Vector3f::zero;
        cache.listenerToSource = Vector3f(0.0f, 0.0f, 1.0f);
    }
    // Updated only after the velocity above has used the previous position.
    m_CachedPosition = position;

    cache.spatialBlendLevel = std::clamp(EvaluateCurve(m_PanLevelCustomCurve), 0.0f, 1.0f);
    // The curve's 0 to 1 becomes an angle in degrees, so 0.5 gives 180.
    cache.spread = std::clamp(EvaluateCurve(m_SpreadCustomCurve), 0.0f, 1.0f) * 360.0f;
    cache.stereoPan = std::clamp(m_StereoPan, -1.0f, 1.0f);
    cache.minDistance = m_MinDistance;
    cache.maxDistance = m_MaxDistance;

    const float mix = m_BypassReverbZones ? 0.0f : std::clamp(EvaluateCurve(m_ReverbZoneMixCustomCurve), 0.0f, 1.1f);
    cache.reverbZoneMix = mix;
    // Room level in hundredths of a decibel: a mix of 1 gives 0, 0.1 about -2000 and 1.1 about
    // 1000. A mix of 0 has no logarithm and is set to -10000 directly.
    const float room = mix > 1.0f ? (mix - 1.0f) * 10000.0f : mix > 0.0f ? 2000.0f * std::log10(mix) : -10000.0f;
    cache.reverbRoomLevel = static_cast<int32_t>(room);

    if (!(m_DopplerLevel > 0.0f) || !(cache.spatialBlendLevel > 0.0f))
        cache.dopplerPitch = 1.0f;
    else
    {
        const float factor = manager != nullptr ? manager->GetDopplerFactor() : 1.0f;
        const float length = Magnitude(cache.listenerToSource);
        // The part of the relative velocity along the line from listener to source, positive when
        // they move apart, which lowers the pitch. At zero length there is no direction, so the
        // speed is 0.
        const float speed = length > 0.0f ? Dot(cache.listenerToSource, cache.relativeVelocity) / length : 0.0f;
        const float shift = std::max((kSpeedOfSound - factor * cache.dopplerLevel * speed) / kSpeedOfSound, kSmallestDistance);
        // Blended with the unshifted pitch, so a 2D sound has no Doppler effect: a shift of 0.9 at
        // blend 0.5 gives 0.95.
        cache.dopplerPitch = 1.0f - cache.spatialBlendLevel + cache.spatialBlendLevel * shift;
    }
    cache.dopplerLevel = m_DopplerLevel;

    cache.sourceMatrix = transform != nullptr ? transform->GetObjectToWorldMatrix() : Matrix4x4f::identity;
    // Without a listener both matrices are equal, as if the listener stood at the source.
    cache.listenerMatrix = listenerTransform != nullptr ? listenerTransform->GetObjectToWorldMatrix() : cache.sourceMatrix;
    cache.outputChannels = manager != nullptr && manager->GetFMODSystem() != nullptr ? SpeakerModeChannels(manager->GetSpeakerMode()) : 2;

    const RolloffSettings rolloff{m_MinDistance, m_MaxDistance, m_RolloffMode, &m_RolloffCustomCurve};
    cache.distanceAttenuation = ComputeRolloffGain(rolloff, manager != nullptr ? manager->GetRolloffScale() : 1.0f, cache.distance);

    // No spatializer plug-in is ever made here, so the volume reaches the channels unscaled.
    const float audibilityFactor = 1.0f;
    if (m_dryGroup != nullptr)
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_dryGroup->setAudibilityFactor(audibilityFactor));
    cache.volume = m_Volume;
    cache.mute = m_Mute ? 1 : 0;
    cache.priority = m_Priority;
}

// Copies the cache to one channel and returns true when it is not audible. An empty handle, an
// unbound channel and a failed query count as not audible too, so none of them keeps the effects
// running in Update.
bool AudioSource::ApplyToChannel(const SoundChannel& handle)
{
    SoundChannelInstance* instance = handle.Get();
    if (instance == nullptr)
        return true;
    SoundChannelInstance& channel = *instance;
    const ParameterCache& cache = m_Cache;
    const bool plugInBlock = m_SpatializerDSP != nullptr && m_SpatializerData != nullptr;
    channel.m_DistanceAttenuation = plugInBlock ? 1.0f : cache.distanceAttenuation;
    const MixerKit::Vector position = ToMixer(cache.position), velocity = ToMixer(cache.velocity);
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.set3DAttributes(&position, &velocity));
    if (m_SpatializerDSP != nullptr)
    {
        // With a spatializer unit in place the mixer's own panning is neutral, so the sound is not
        // positioned twice.
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.set3DPanLevel(0.0f));
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.setPan(0.0f));
    }
    else
    {
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.set3DPanLevel(cache.spatialBlendLevel));
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.set3DSpread(cache.spread));
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.setPan(cache.stereoPan));
    }
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance));
    MixerKit::ReverbChannelProperties props;
    // Read first and written back, so that only the room level changes and the other reverb
    // properties stay as they were.
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.getReverbProperties(&props));
    props.room = plugInBlock || m_AmbisonicData != nullptr ? -10000 : cache.reverbRoomLevel;
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.setReverbProperties(&props));
    // The field must be set before UpdatePitch, which works out the final pitch; the same goes for
    // the source volume and UpdateVolume below.
    channel.m_DopplerPitch = cache.dopplerPitch;
    channel.UpdatePitch();
    channel.SetSpatializeRevision(cache.spatializeChangeCounter);
    channel.m_SourceVolume = cache.volume;
    channel.UpdateVolume();
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.setMute(cache.mute != 0));
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, channel.setPriority(cache.priority));
    bool isVirtual = true;
    MixerKit::Channel* fmodChannel = channel.GetFMODChannel();
    if (fmodChannel == nullptr)
        return true;
    const MixerKit::MixerResult result = fmodChannel->isVirtual(&isVirtual);
    CheckFMODResult(result, kAudioSourceSourceFile, __LINE__, "channel->isVirtual(&isVirtual)");
    return result != MixerKit::kResultOk || isVirtual;
}

void AudioSource::WritePlugInBlocks()
{
    if (m_AmbisonicData == nullptr)
        return;
    float* block = m_AmbisonicData->block;
    // Must run after ComputeCache. Entries 36, 37 and 39 are not written here and keep the zeros
    // they were created with.
    std::copy(m_Cache.listenerMatrix.m_Data, m_Cache.listenerMatrix.m_Data + 16, block);
    std::copy(m_Cache.sourceMatrix.m_Data, m_Cache.sourceMatrix.m_Data + 16, block + 16);
    block[32] = m_Cache.spatialBlendLevel;
    block[33] = m_Cache.reverbZoneMix;
    block[34] = m_Cache.spread;
    block[35] = m_Cache.stereoPan;
    block[38] = static_cast<float>(m_Cache.outputChannels);
}

// Groups and the effect chain ----------------------------------------------------------------

void AudioSource::PrepareGroupsAndSpatializer()
{
    AudioManager* manager = GetRunningAudioManager();
    if (manager == nullptr)
        return;
    MixerKit::System* system = manager->GetFMODSystem();
    // Groups are made on first use and then kept until ReleaseResources, so calling this before
    // every play costs little.
    if (m_dryGroup == nullptr)
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, system->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, system->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    if (!m_Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
        {
            FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_SpatializerDSP->release());
            m_SpatializerDSP = nullptr;
        }
    }
    else if (m_SpatializerDSP == nullptr && !manager->GetSpatializerPlugin().empty())
    {
        if (const AudioEffectHandle* spatializer = FindSpatializer())
        {
            m_SpatializerDSP = InstantiateEffect(*spatializer, *system, this, nullptr, &m_SpatializerData);
            if (m_SpatializerDSP != nullptr)
                RebuildEffectChain();
            else
                WarningStringWithInstanceID("Audio source failed to initialize audio spatializer. Please check that the "
                                            "project audio settings and make sure that the selected spatializer is "
                                            "compatible with the target.",
                                            GetInstanceID());
        }
        else
            WarningStringWithInstanceID("Audio source failed to initialize audio spatializer. An audio spatializer is "
                                        "specified in the audio project settings, but the associated plugin was not "
                                        "found or initialized properly. Please make sure that the selected spatializer "
                                        "is compatible with the target.",
                                        GetInstanceID());
    }
    // Needed on every path: a newly made group is not yet connected to the manager's groups.
    ReparentGroups();
}

void AudioSource::ReparentGroups()
{
    AudioManager* manager = GetRunningAudioManager();
    if (manager == nullptr || m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    // Two settings pick one of four manager groups: with or without the listener's effects, and
    // following or ignoring the listener's volume.
    MixerKit::ChannelGroup* newParentGroup =
        m_BypassListenerEffects
            ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume() : manager->GetChannelGroup_NoFX_UseVolume())
            : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume() : manager->GetChannelGroup_FX_UseVolume());
    if (newParentGroup == nullptr)
        return;
    MixerKit::ChannelGroup* parentGroup = nullptr;
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_dryGroup->getParentGroup(&parentGroup));
    // Normally dry feeds wet and wet feeds the manager's group, so the sound passes the filters on
    // the wet group. With effects bypassed, dry goes straight to the manager's group. Parents are
    // compared first, so a group already in place is not added again.
    if (m_BypassEffects)
    {
        if (parentGroup != newParentGroup)
            FMOD_CHECKED_CALL(kAudioSourceSourceFile, newParentGroup->addGroup(m_dryGroup));
    }
    else if (parentGroup != m_wetGroup)
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_wetGroup->addGroup(m_dryGroup));
    FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_wetGroup->getParentGroup(&parentGroup));
    if (parentGroup != newParentGroup)
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, newParentGroup->addGroup(m_wetGroup));
    // Runs even when no parent changed, because a new bypass setting must also reach the units.
    RebuildEffectChain();
}

void AudioSource::RebuildEffectChain()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (m_wetGroup == nullptr || gameObject == nullptr)
        return;
    dynamic_array<MixerKit::DSP*> units(kMemTempAlloc);
    CollectAudioFilterUnits(*gameObject, true, units);
    for (MixerKit::DSP* dsp : units)
    {
        // The unit being played is the sound itself and must not filter its own output.
        if (dsp == m_PlayingDSP)
            continue;
        // Each unit is removed and added again, so the chain follows the collected order wherever
        // the units were before.
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, dsp->remove());
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_wetGroup->addDSP(dsp, 0));
    }
    // Brings newly inserted units in line with the current bypass setting and with effects
    // switched off for inaudible channels.
    SetEffectsActive(!m_EffectsDeactivated);
}

void AudioSource::SetEffectsActive(bool active)
{
    // The spatializer follows the active flag alone; m_BypassEffects affects only the filter
    // components below.
    if (m_SpatializerDSP != nullptr)
        FMOD_CHECKED_CALL(kAudioSourceSourceFile, m_SpatializerDSP->setActive(active));
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(AudioFilter::s_ClassTypeRecord))
            continue;
        // Asking for the unit may create it, so a filter that has had none so far gets one here
        // with the right state.
        if (MixerKit::DSP* dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP())
            FMOD_CHECKED_CALL(kAudioSourceSourceFile, dsp->setActive(active && !m_BypassEffects));
    }
}

void AudioSource::SetUpAmbisonicDecoder(const SoundChannel& channel)
{
    if (m_AmbisonicData == nullptr)
    {
        // Made once and kept until ReleaseResources. Its mere existence has effects:
        // WritePlugInBlocks starts to fill it, and ApplyToChannel sets the reverb room level to
        // -10000.
        m_AmbisonicData = FENRA_NEW(AmbisonicData, kMemAudio)();
        Matrix4x4f identity = Matrix4x4f::identity;
        // Both matrices start as identity, so the block is usable before the first
        // WritePlugInBlocks.
        std::copy(identity.m_Data, identity.m_Data + 16, m_AmbisonicData->block);
        std::copy(identity.m_Data, identity.m_Data + 16, m_AmbisonicData->block + 16);
    }
    if (!channel)
        return;
    // No native plug-in offers an ambisonic decoder, so none can be made for the channel.
    WarningStringWithInstanceID("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be "
                                "created successfully. Make sure an ambisonic decoder is selected in the audio settings.",
                                GetInstanceID());
}
