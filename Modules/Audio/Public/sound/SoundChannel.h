#pragma once

// One playing voice of a sound. SoundChannelInstance wraps one mixer channel
// and buffers every parameter set while it has none (its sound is loading,
// or the mixer deferred the start); binding a channel applies the buffered
// values in a fixed order. Owners hold a SoundChannel, a weak pointer that
// reads empty once the voice ended: the instance destroys itself from the
// mixer's channel-end callback. Main thread only.

#include <cstdint>

#include "Modules/Audio/Public/AudioListNode.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Platform/MixerKit/MixerKit.h"

class SoundChannelInstance
{
public:
    // The parameters set while unbound, with a pending mark each.
    struct ParameterBuffer
    {
        enum Mark : uint32_t
        {
            kPosition = 1u << 0,
            kVelocity = 1u << 1,
            kMinDistance = 1u << 2,
            kMaxDistance = 1u << 3,
            kPanLevel = 1u << 4,
            kSpread = 1u << 5,
            kGroup = 1u << 6,
            kDelayHigh0 = 1u << 7,   // four marks, by delay type
            kDelayLow0 = 1u << 11,   // four marks, by delay type
            kPan = 1u << 15,
            kPositionPCM = 1u << 16,
            kPriority = 1u << 17,
            kReverb = 1u << 18,
            kMute = 1u << 19,
            kLoop = 1u << 20,
            kAnyPending = 1u << 21,
        };

        MixerKit::Vector pos, vel;
        float minDist = 0.0f, maxDist = 0.0f;
        float panlevel = 0.0f, spread = 0.0f;
        MixerKit::ChannelGroup* group = nullptr;
        unsigned int delayhi[MixerKit::kDelayTypeCount] = {};
        unsigned int delaylo[MixerKit::kDelayTypeCount] = {};
        float pan = 0.0f;
        unsigned int position_pcm = 0;
        int priority = 0;
        MixerKit::ReverbChannelProperties reverbproperties;
        bool mute = false;
        bool loop = false;
        uint32_t pending = 0;

        bool IsPending(uint32_t marks) const { return (pending & marks) != 0; }
        // The pending values, in their fixed order, then no mark is left.
        void Apply(MixerKit::Channel* channel);
    };

    static SoundChannel Create(const SoundHandle& sound, bool paused);

    MixerKit::MixerResult set3DAttributes(const MixerKit::Vector* pos, const MixerKit::Vector* vel);
    MixerKit::MixerResult set3DMinMaxDistance(float minDist, float maxDist);
    MixerKit::MixerResult set3DPanLevel(float panlevel);
    MixerKit::MixerResult set3DSpread(float spread);
    MixerKit::MixerResult setChannelGroup(MixerKit::ChannelGroup* group);
    MixerKit::MixerResult setDelay(MixerKit::DelayType delaytype, unsigned int delayhi, unsigned int delaylo);
    MixerKit::MixerResult setMute(bool mute);
    MixerKit::MixerResult setPan(float pan);
    MixerKit::MixerResult setPriority(int priority);
    MixerKit::MixerResult setReverbProperties(const MixerKit::ReverbChannelProperties* reverbproperties);
    MixerKit::MixerResult SetPositionPCM(unsigned int position);
    MixerKit::MixerResult SetLoop(bool loop);

    MixerKit::MixerResult getDelay(MixerKit::DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo) const;
    MixerKit::MixerResult getReverbProperties(MixerKit::ReverbChannelProperties* reverbproperties);
    MixerKit::MixerResult isPlaying(bool* playing);
    MixerKit::MixerResult isVirtual(bool* isVirtual);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    void SetFMODChannel(MixerKit::Channel* channel);
    void ApplyBufferedParameters();
    void Stop();
    // Retries a PCM position the mixer was not ready for.
    void Update();
    void SetSpatializeRevision(int revision);

    // The mixer's channel-end callback.
    static MixerKit::MixerResult FMODChannelCallback(MixerKit::Channel* channel, MixerKit::ChannelCallbackType type,
                                                     void* data1, void* data2);
    // The audio manager's rolloff callback: this channel's distance attenuation, 1 for other channels.
    static float RolloffCallback(MixerKit::Channel* channel, float distance);
    static uint32_t GetUserDataTag();

    bool IsBound() const { return m_FMODChannel != nullptr; }
    MixerKit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const ParameterBuffer& GetParameterBuffer() const { return m_Parameters; }
    const SoundHandle& GetSound() const { return m_Sound; }

    float m_SourceVolume = 1.0f;
    float m_ExtraVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_DistanceAttenuation = 1.0f;
    bool m_Paused = false;
    float m_PluginVolume = 1.0f;
    // Bit 0 enables m_ExtraVolumeScale.
    uint32_t m_VolumeFlags = 0;

    AudioListNode<SoundChannelInstance> m_ChannelNode{this};
    AudioListNode<SoundChannelInstance> m_WaitNode{this};
    AudioListNode<SoundChannelInstance> m_ManagerNode{this};

    // Made by Create, destroyed by the channel's end or by Stop.
    SoundChannelInstance(const SoundHandle& sound, bool paused);
    ~SoundChannelInstance();

private:
    void Destroy();
    // Marks a value pending when unbound (with the any-pending mark), clears it when bound.
    void MarkPending(uint32_t marks);

    ParameterBuffer m_Parameters;
    SoundUserDataGeneric m_UserData;
    MixerKit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    int m_SpatializeRevision = 0;
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakData = nullptr;
};
