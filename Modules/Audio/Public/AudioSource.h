#pragma once

// The component that plays clips at its game object's place. Play starts
// (or resumes) the main channel, handed to the audio manager's pending list
// so that it starts at the manager's next update, after a delay or at a
// time on the DSP clock; PlayOneShot plays a clip once on an extra channel.
// Every channel is made paused and started by UpdatePauseState, which also
// holds them while the manager's application or listener pause lasts.
// Each frame (or fixed step, under a Rigidbody) the source computes its 3D
// parameters from its transform, the listener and its curves into the
// parameter cache and pushes them to its live channels. Its channels play
// into its dry group; the wet group above it carries the units of the
// filters on its game object. Main thread only.

#include <cstdint>

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/NamedClassPPtr.h"
#include "Runtime/Serialization/PPtr.h"

class AudioClip;
class AudioCustomFilter;
class VideoAudioData;
class ClassTypeRegistry;

inline constexpr char kAudioMixerGroupClassName[] = "AudioMixerGroup";

class AudioSource final : public AudioBehaviour, public AudioSourceClient
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    enum UpdateMode : int32_t
    {
        kUpdateUndecided = 0,
        kUpdateInFixedUpdate = 1,
        kUpdateInUpdate = 2,
    };

    // The 3D parameters of one update, as the channels and plug-ins get them.
    struct ParameterCache
    {
        Vector3f position;
        Vector3f velocity;
        float distance;
        Vector3f relativeVelocity;
        Vector3f listenerToSource;
        float spatialBlendLevel;
        float spread;
        float stereoPan;
        float minDistance;
        float maxDistance;
        float reverbZoneMix;
        int32_t reverbRoomLevel;
        float dopplerPitch;
        float dopplerLevel;
        Matrix4x4f sourceMatrix;
        Matrix4x4f listenerMatrix;
        int32_t outputChannels;
        float distanceAttenuation;
        int32_t spatializeChangeCounter;
        float volume;
        uint8_t mute;
        int32_t priority;
    };
    static_assert(sizeof(ParameterCache) == 60 * 4);

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CallUpdate() override;
    void CallFixedUpdate() override;

    // Playback. time: 0 now, below 0 a delay in seconds, above 0 a time on the pause-free DSP clock.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    void Pause();
    void UnPause();
    // The main channel's position in seconds (0 without one).
    float GetTime() const;
    // The last count samples of the main channel's sound channel as the mix
    // plays them; silence without a playing channel. False for a wrong channel.
    bool GetOutputData(float* samples, int count, int soundChannel) const;

    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop != 0; }
    void SetSpatialize(bool spatialize);
    bool GetSpatialize() const { return m_Spatialize != 0; }
    // The spatial blend curve becomes the single key (0, clamp(blend, 0, 1)).
    void SetSpatialBlend(float blend);
    float GetSpatialBlend() const;
    void SetBypassEffects(bool bypass);
    void SetBypassListenerEffects(bool bypass);
    void SetMute(bool mute) { m_Mute = mute; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    void SetStereoPan(float pan) { m_StereoPan = pan; }
    const AnimationCurve& GetCurve(int which) const;

    // The validation after loading and before playing; writes a field only when it changes.
    void ApplyParameters();

    // The per-frame work: the cache, the live channels, the plug-in blocks, the low-pass by distance.
    void Update();
    void ComputeCache();
    // Pushes the cache to one channel; true when the kit reports it virtual (or has no channel for it).
    bool ApplyToChannel(const SoundChannel& channel);
    void WritePlugInBlocks();
    const ParameterCache& GetCache() const { return m_Cache; }
    UpdateMode GetUpdateMode() const { return m_UpdateMode; }

    // A started feed for a video's sound of the channel count and rate, playing through this source; null while
    // audio is disabled or when the mixer cannot play it. The source detaches its feeds before it goes; the
    // caller frees a feed once detached.
    VideoAudioData* CreateVideoAudio(int channels, int sampleRate);

    // The groups and the effect chain.
    void PrepareGroupsAndSpatializer();
    void ReparentGroups();
    void RebuildEffectChain();
    void SetEffectsActive(bool active);
    MixerKit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    MixerKit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    bool AreEffectsDeactivated() const { return m_EffectsDeactivated; }

    // Stops every channel and lets go of the groups and units (before the mixer closes).
    void ReleaseMixerResources()
    {
        Stop(true);
        ReleaseResources();
    }
    // A script filter played by this source lets go of it before its unit goes.
    void DropPlayingFilter(AudioCustomFilter& filter);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    int GetOneShotCount() const;

    int GetNumExtensionProperties() const { return m_ExtensionProperties.GetCount(); }
    AudioExtensionProperties& GetExtensionProperties() { return m_ExtensionProperties; }

    // The manager's hooks.
    void SetScheduledStart(uint64_t dspClock) override;
    void ApplyPauseState() override { UpdatePauseState(); }
    void UpdatePauseState();

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    struct OneShot;

    // Play steps 1 to 3; false when playing must not go on.
    bool CanPlay(const char* ambisonicWarning);
    void LoadClipData();
    bool PlayCustomFilter();
    // The channel gets the cache, the plug-in blocks and the pause state of a starting channel.
    void StartChannelParameters(const SoundChannel& channel);
    void ReleaseIdleState(bool forced);
    void ReleaseResources();
    void SetUpAmbisonicDecoder(const SoundChannel& channel);
    UpdateMode ResolveUpdateMode();
    void ApplyLowPassByDistance();
    bool IsAmbisonicClip() const;
    float EvaluateCurve(const AnimationCurve& curve) const;
    void UpgradeFromVersion1(float minVolume, float maxVolume, float rolloffFactor);

    // Serialized.
    AnimationCurve m_PanLevelCustomCurve{kMemAudio};
    AnimationCurve m_ReverbZoneMixCustomCurve{kMemAudio};
    AnimationCurve m_SpreadCustomCurve{kMemAudio};
    AnimationCurve m_RolloffCustomCurve{kMemAudio};
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_StereoPan = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int32_t m_RolloffMode = 0;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    bool m_PlayOnAwake = true;
    PPtr<AudioClip> m_AudioClip;
    // No mixer group class exists here: the reference travels with its type name and resolves to nothing.
    NamedClassPPtr<kAudioMixerGroupClassName> m_OutputAudioMixerGroup;

    // Run time.
    ParameterCache m_Cache{};
    dynamic_array<SoundChannel> m_LiveChannels{kMemAudio};
    AudioList<OneShot> m_OneShots;
    AudioList<VideoAudioData> m_VideoFeeds;
    SoundChannel m_Channel;
    MixerKit::ChannelGroup* m_dryGroup = nullptr;
    MixerKit::ChannelGroup* m_wetGroup = nullptr;
    AudioExtensionProperties m_ExtensionProperties;
    bool m_IgnoreListenerVolume = false;
    bool m_DeferredPlayOnAwake = false;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    UpdateMode m_UpdateMode = kUpdateUndecided;
    uint64_t m_PauseStartClock = 0;
    bool m_Paused = true;
    bool m_EffectsDeactivated = false;
    MixerKit::DSP* m_PlayingDSP = nullptr;
    MixerKit::DSP* m_SpatializerDSP = nullptr;
    float* m_SpatializerData = nullptr;
    struct AmbisonicData;
    AmbisonicData* m_AmbisonicData = nullptr;
    bool m_NeedsUpgrade = false;
    Vector3f m_CachedPosition = Vector3f::zero;
};
