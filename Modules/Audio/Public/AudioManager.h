#pragma once

// The project's audio settings and the mixer kit's system: the manager sets
// the kit up with its settings (InitFMOD), owns the channel-group tree every
// sound plays through and the sound manager, updates the listeners and
// sources it lists each frame, keeps the DSP-clock bookkeeping of pauses,
// starts scheduled sources, follows output-device changes and tells managed
// code when the audio configuration changed. A failed set-up step disables
// audio: the game then runs silently. Main thread only.

#include <cstdint>

#include "Modules/Audio/Public/AudioListNode.h"
#include "Platform/MixerKit/MixerKit.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"

class SoundManager;

// What the manager asks of the listeners and sources it lists; their
// components implement it.
class AudioManagerClient
{
public:
    virtual ~AudioManagerClient() = default;
    virtual void CallUpdate() = 0;
    virtual void CallFixedUpdate() = 0;

    AudioListNode<AudioManagerClient> m_ManagerNode{this};
};

// A source is in the active list (m_ManagerNode) while it plays, and in the
// pending list (m_PendingNode) from a Play until the manager's next update.
class AudioSourceClient : public AudioManagerClient
{
public:
    AudioListNode<AudioManagerClient> m_PendingNode{this};
    // Seconds: above 0 on the paused-corrected DSP clock, below 0 from now; 0 at once.
    double m_ScheduledTime = 0.0;
    // The DSP-clock start of the source's main channel.
    virtual void SetScheduledStart(uint64_t dspClock) = 0;
    // Re-reads the manager's pauses (IsSourcePaused).
    virtual void ApplyPauseState() = 0;
};

// Shared with native effects: the mix's clock and format.
struct AudioHostRecord
{
    uint64_t dspTick = 0;
    // Bit 0: the manager has updated; bit 1: the player is paused.
    uint32_t flags = 0;
    int32_t outputRate = 0;
    uint32_t dspBlockLength = 0;
};
AudioHostRecord& GetAudioHostRecord();

// The start of a scheduled source: t > 0 counts on the clock without pauses,
// t < 0 from the given DSP clock; t times the rate, truncated.
uint64_t ScheduledStartClock(double time, uint32_t outputRate, uint64_t pauseTicks, uint64_t dspClockNow);

class AudioManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Set-up and tear-down of the kit.
    bool InitFMOD(bool allowOutput);
    bool InitNormal(bool allowOutput);
    void CloseFMOD();
    void ReloadFMODSounds(bool allowOutput);

    void SetListenerPause(bool paused);
    void SetApplicationPause(bool paused);
    bool IsSourcePaused(bool ignoresListenerPause) const;
    bool GetListenerPause() const { return m_ListenerPause; }
    bool GetApplicationPause() const { return m_ApplicationPause; }

    void Update();
    void FixedUpdate();

    void AddActiveSource(AudioSourceClient& source);
    void RemoveSource(AudioSourceClient& source);
    // Unlinks the source from the pending list, stores the time and links it again.
    void SchedulePlay(AudioSourceClient& source, double time);
    static bool IsPending(const AudioSourceClient& source) { return source.m_PendingNode.IsLinked(); }
    void AddListener(AudioManagerClient& listener);
    void RemoveListener(AudioManagerClient& listener);
    // The most recently added listener, or null.
    AudioManagerClient* GetAudioListener();

    uint64_t GetDSPClock() const;
    uint32_t GetOutputSampleRate() const;
    uint32_t GetDSPBufferSize() const;
    int GetNumOutputDrivers() const;
    int GetSpeakerModeChannelCount() const;
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    MixerKit::System* GetFMODSystem() const { return m_FMODSystem; }
    MixerKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    MixerKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    MixerKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }

    bool SetOutputDevice(const uint8_t* identifier);
    void SetRequestedOutputDevice(const uint8_t* identifier);

    // The configuration-changed dispatch (at most two nested levels).
    void DispatchConfigurationChanged();
    void MarkConfigurationChanged(bool deviceWasChanged);

    // The last failed set-up step's error (success keeps it).
    void SetLastSetupError(const char* text, int32_t code);
    const core::string& GetLastSetupErrorText() const { return m_LastErrorText; }
    int32_t GetLastSetupErrorCode() const { return m_LastErrorCode; }
    uint64_t GetAccumulatedPauseTicks() const { return m_AccumulatedPauseTicks; }

    // Settings.
    float GetVolume() const { return m_Volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int32_t GetSpeakerMode() const { return m_SpeakerMode; }
    int32_t GetSampleRate() const { return m_SampleRate; }
    int32_t GetDSPBufferSizeSetting() const { return m_DSPBufferSize; }
    int32_t GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int32_t GetRealVoiceCount() const { return m_RealVoiceCount; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disabled) { m_DisableAudio = disabled; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    const core::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    const core::string& GetAmbisonicDecoderPlugin() const { return m_AmbisonicDecoderPlugin; }
    MixerKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    MixerKit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    MixerKit::OutputRecorder* GetOutputRecorder() const { return m_OutputRecorder; }
    int32_t GetAppliedSpeakerMode() const { return m_Applied.speakerMode; }

private:
    struct AppliedSettings
    {
        int32_t speakerMode = 2;
        int32_t sampleRate = 0;
        int32_t dspBufferSize = 0;
        int32_t virtualVoiceCount = 512;
        int32_t realVoiceCount = 32;
        bool operator==(const AppliedSettings&) const = default;
    };

    template<typename TransferFunction>
    void TransferSettings(TransferFunction& transfer);
    AppliedSettings WantedSettings() const;
    void ApplyPauseBookkeeping();
    void StartScheduledSources();
    void ReleaseChannelGroups();
    static MixerKit::MixerResult SystemCallback(MixerKit::System* system, MixerKit::SystemCallbackType type, void* data1,
                                                void* data2);

    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_SpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    bool m_DisableAudio = false;
    bool m_VirtualizeEffects = true;

    float m_AppliedVolume = 1.0f;
    bool m_ListenerPause = false;
    bool m_ApplicationPause = false;
    AudioList<AudioManagerClient> m_Sources;
    AudioList<AudioManagerClient> m_Listeners;
    AudioList<AudioManagerClient> m_PendingSources;
    MixerKit::System* m_FMODSystem = nullptr;
    MixerKit::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    MixerKit::DSP* m_MasterDSP = nullptr;
    MixerKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    MixerKit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    MixerKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    MixerKit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    AppliedSettings m_Applied;
    core::string m_LastErrorText;
    int32_t m_LastErrorCode = 0;
    uint64_t m_AccumulatedPauseTicks = 0;
    uint64_t m_PauseStartTicks = 0;
    uint32_t m_DefaultDSPBufferSize = 0;
    SoundManager* m_SoundManager = nullptr;
    // The "FenraAudioRenderer" output plug-in's handle and its recorder, the kit's until it closes.
    unsigned int m_OutputPluginHandle = 0;
    MixerKit::OutputRecorder* m_OutputRecorder = nullptr;
    bool m_ConfigurationChanged = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int32_t m_DispatchDepth = 0;
    uint8_t m_RequestedOutputDevice[16] = {};
    uint8_t m_CurrentOutputDevice[16] = {};
};

AudioManager* GetAudioManagerPtr();
inline AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}
// The audio manager while audio runs (a mixer system exists and audio is not disabled), else null.
AudioManager* GetRunningAudioManager();
