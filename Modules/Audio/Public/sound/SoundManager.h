#pragma once

// Every mixer sound the engine creates is owned by a SoundHandle::Instance;
// the SoundManager keeps each instance in one of three lists (loading,
// loaded, disposed), shares a loaded sound between requests for the same
// resource and mode, completes non-blocking loads, starts the channels that
// waited for their sound, and releases sounds only in its update (or in a
// blocking flush) after they were disposed. Main thread only.

#include <cstdint>

#include "Modules/Audio/Public/AudioListNode.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Platform/MixerKit/MixerKit.h"
#include "Runtime/Files/StreamedResource.h"

class SoundManager;
class SampleClip;

class SoundHandle::Instance
{
public:
    Instance(uint32_t mode, LoadState state);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    // Stops every channel; every handle then reads empty.
    void Dispose();
    // Disposes a loaded or failed sound that no handle refers to.
    void ReleaseIfNotReferenced();
    void UpdateLoadState();
    // A new handle (count) to this instance.
    SoundHandle NewHandle();
    WeakPtr<Instance>::SharedData* GetWeakData() const { return m_WeakData; }
    static uint32_t GetUserDataTag();
    // The clip that asked for the sound, or null.
    SampleClip* GetSampleClip() const { return m_Clip.Get(); }
    // The clip's instance id, the context of the sound's log lines (0 without a clip).
    int GetClipInstanceID() const;

    AudioListNode<Instance> m_ListNode{this};
    SoundUserDataGeneric m_UserData;
    int32_t m_SubSoundIndex = -1;
    AudioList<SoundChannelInstance> m_Channels;
    MixerKit::Sound* m_FSB = nullptr;
    MixerKit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kNotLoaded;
    uint32_t m_Mode = 0;
    WeakPtr<SampleClip> m_Clip;
    // Bit 0: one voice only (a stream): never shared.
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    AudioList<SoundChannelInstance> m_WaitingChannels;
    bool m_Disposed = false;

private:
    // Takes the container's sub-sound m_SubSoundIndex, or null.
    MixerKit::Sound* TakeSubSound(MixerKit::Sound* sound) const;
    friend class SoundManager;

    WeakPtr<Instance>::SharedData* m_WeakData = nullptr;
};

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // clip: the asking clip (may be null), the context of the sound's log lines.
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t flags,
                          SampleClip* clip, bool forceNew);
    MixerKit::MixerResult CreateSoundInternal(const char* name, uint32_t mode, MixerKit::CreateSoundInfo* info,
                                              SoundHandle& out, uint32_t flags, SampleClip* clip);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                                   int subSoundIndex, SoundHandle::LoadState state);
    MixerKit::MixerResult CreateSoundInstance(SoundHandle::Instance** out, const char* path, uint32_t mode, SampleClip* clip,
                                              unsigned int length, unsigned int fileOffset, MixerKit::CreateSoundInfo* info);
    // The sound of a clip's resource: refused, naming it, when its path leads out of the data folder or its
    // offset or size do not fit the mixer's 32 bits.
    MixerKit::MixerResult CreateResourceSoundInstance(SoundHandle::Instance** out, const StreamedResource& resource,
                                                      uint32_t mode, SampleClip* clip);

    void DisposeSound(SoundHandle::Instance* instance);
    void Update();
    void UpdateChannels();
    // Returns only when every disposed sound is released.
    void FlushDisposedSounds();
    // Disposes and releases every sound of the clip, or of its resource when that sound's clip is gone.
    void UnloadClip(SampleClip* clip);
    void RegisterModifiedClip(SampleClip* clip);

    void LinkChannel(SoundChannelInstance& channel);
    bool IsLoaded(const SoundHandle::Instance& instance) const;
    int CountLoadingSounds() { return Count(m_LoadingSounds); }
    int CountLoadedSounds() { return Count(m_LoadedSounds); }
    int CountDisposedSounds() { return Count(m_DisposedSounds); }
    int CountChannels();

private:
    static int Count(AudioList<SoundHandle::Instance>& list);
    // Starts a waiting channel on its loaded sound; false keeps it waiting.
    bool StartWaitingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel);

    AudioList<SoundChannelInstance> m_AllChannels;
    AudioList<SoundHandle::Instance> m_LoadingSounds;
    AudioList<SoundHandle::Instance> m_LoadedSounds;
    AudioList<SoundHandle::Instance> m_DisposedSounds;
    AudioList<SampleClip> m_ModifiedClips;
};

// The audio manager's sound manager, or null without a mixer.
SoundManager* GetSoundManagerPtr();
