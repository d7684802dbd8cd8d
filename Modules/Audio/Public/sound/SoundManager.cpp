/*
 * Opens sounds through the mixer, polls them until they are usable, starts the voices that waited
 * for them and deletes sounds nobody needs. GetHandle or CreateSoundInternal creates an instance,
 * IntegrateFMODSound files it in the loading or the loaded list, and the regular Update moves it
 * on from there. A handle counts as a reference; when the last one of a finished sound goes, the
 * instance is queued as disposed and a later Update deletes it. An instance sits in one of the
 * three lists at a time through its single list node, and voices are tracked per sound and in one
 * manager-wide list.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <chrono>
#include <thread>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kSoundManagerSourceFile = "Modules/Audio/Public/sound/SoundManager";
// The user data tag is computed from this text, so editing the text changes the tag.
constexpr const char* kInstanceUserDataText =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
// Marks a sound that carries one channel at a time: a further channel gets an instance of its own,
// and GetHandle does not share such a sound between requests.
constexpr uint32_t kOneVoiceFlag = 1u;
constexpr int32_t kSuggestedContainerType = 8;

bool IsBlocking(uint32_t mode)
{
    return (mode & MixerKit::kModeNonBlocking) == 0;
}

// Null while there is no audio manager, so callers test the result before they use the mixer.
MixerKit::System* MixerSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

// Running out of channels and a busy streaming system are expected under load and give warnings;
// any other result is logged as an error. The clip ID, 0 when there is no clip, ties the message
// to its asset.
void ReportPlayFailure(MixerKit::MixerResult result, int clipInstanceID)
{
    if (result == MixerKit::kResultChannelAlloc)
        WarningStringWithInstanceID("Ran out of virtual channels. Sound will not be played.", clipInstanceID);
    else if (result == MixerKit::kResultNotReady)
        WarningStringWithInstanceID(
            FormatString("Streaming system overload -- deferring playback. FMOD Error: %s", GetMixerErrorText(result)),
            clipInstanceID);
    else
        ErrorStringWithInstanceID(FormatString("Sound could not be played. FMOD Error: %s", GetMixerErrorText(result)),
                                  clipInstanceID);
}

// The loop start of compression format 7, which begins with this many samples of lead-in.
constexpr unsigned int kLeadInSamples = 2112;
constexpr int32_t kCompressionWithLeadIn = 7;
}

SoundManager* GetSoundManagerPtr()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

// SoundHandle --------------------------------------------------------------------------------

SoundHandle::SoundHandle(Instance* instance) : m_Instance(instance != nullptr ? instance->GetWeakData() : nullptr) {}

SoundHandle::SoundHandle(const SoundHandle& other) = default;

// Assigning a handle to the same instance leaves that instance's count as it was, so the release
// check is skipped. Otherwise the old instance is remembered as a raw pointer, because m_Instance
// no longer leads to it after the assignment.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (Get() == other.Get())
    {
        m_Instance = other.m_Instance;
        return *this;
    }
    Instance* previous = Get();
    m_Instance = other.m_Instance;
    // Must come after the assignment: until then this handle's own reference is still counted and
    // the old sound would look used.
    if (previous != nullptr)
        previous->ReleaseIfNotReferenced();
    return *this;
}

SoundHandle::~SoundHandle()
{
    Instance* previous = Get();
    // Drops the reference before the check below, which looks for a count of exactly one.
    m_Instance.Reset();
    if (previous != nullptr)
        previous->ReleaseIfNotReferenced();
}

void SoundHandle::Release()
{
    *this = SoundHandle();
}

SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    Instance* instance = Get();
    return instance != nullptr ? instance->m_LoadState : kNotLoaded;
}

float SoundHandle::GetLengthMS() const
{
    CheckSoundMainThread("float SoundHandleAPI::GetLengthMS() const");
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState != kLoaded)
        return 0.0f;
    unsigned int length = 0;
    FMOD_CHECKED_CALL(kSoundManagerSourceFile, instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS));
    return static_cast<float>(length);
}

// Passes this handle by reference because a one-voice sound that is already playing repoints it to
// a fresh instance. Afterwards the handle may therefore name another instance than before the
// call.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    CheckSoundMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kLoadFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// SoundHandle::Instance ----------------------------------------------------------------------

uint32_t SoundHandle::Instance::GetUserDataTag()
{
    static const uint32_t tag = SoundUserDataTag(kInstanceUserDataText);
    return tag;
}

// The weak data made here holds one reference of the instance's own, so a count of 1 means that no
// handle is left.
SoundHandle::Instance::Instance(uint32_t mode, LoadState state) : m_LoadState(state), m_Mode(mode)
{
    m_UserData = {GetUserDataTag(), this, kInstanceUserDataText};
    m_WeakData = WeakPtr<Instance>::SharedData::Create(this, kMemAudio);
}

// Channels are stopped first, while the mixer sound they play still exists. Detaching the weak
// data then makes remaining handles read empty before the sound is released.
SoundHandle::Instance::~Instance()
{
    while (AudioListNode<SoundChannelInstance>* node = m_Channels.First())
    {
        SoundChannelInstance* channel = node->owner;
        channel->Stop();
        // A channel that outlived its stop leaves the list here.
        if (m_Channels.First() == node)
            node->Unlink();
    }
    if (m_WeakData != nullptr)
    {
        m_WeakData->DetachTarget();
        m_WeakData = nullptr;
    }
    // While m_FSB is set, m_Sound is at most a subsound taken from it, and releasing the container
    // covers both. A sound without a container has m_FSB null and is released itself, so nothing
    // is released twice.
    if (m_FSB != nullptr)
        FMOD_CHECKED_CALL(kSoundManagerSourceFile, m_FSB->release());
    else if (m_Sound != nullptr)
        FMOD_CHECKED_CALL(kSoundManagerSourceFile, m_Sound->release());
    m_ListNode.Unlink();
    m_WaitingChannels.Clear();
}

int SoundHandle::Instance::GetClipInstanceID() const
{
    SampleClip* clip = GetSampleClip();
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

SoundHandle SoundHandle::Instance::NewHandle()
{
    return SoundHandle(this);
}

// Returns null when the sound contains no subsounds or the one at m_SubSoundIndex can't be
// fetched. Callers then use the container itself as the playable sound.
MixerKit::Sound* SoundHandle::Instance::TakeSubSound(MixerKit::Sound* sound) const
{
    int numSubSounds = 0;
    FMOD_CHECKED_CALL(kSoundManagerSourceFile, sound->getNumSubSounds(&numSubSounds));
    if (numSubSounds < 1)
        return nullptr;
    MixerKit::Sound* subSound = nullptr;
    return sound->getSubSound(m_SubSoundIndex, &subSound) == MixerKit::kResultOk ? subSound : nullptr;
}

// Queues the sound for deletion when the instance's own reference is the last one. A sound that is
// still loading is left alone, and so is one whose weak data Dispose has already detached.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_WeakData == nullptr || m_WeakData->GetRefCount() != 1 || (m_LoadState != kLoaded && m_LoadState != kLoadFailed))
        return;
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::Dispose()
{
    CheckSoundMainThread("void SoundHandle::Instance::Dispose()");
    // Holds an extra reference while the channels stop. Each of them drops its own handle to this
    // sound, and without this one the last drop would trigger the release check in the middle of
    // the loop.
    SoundHandle self(this);
    m_Channels.ForEach([](SoundChannelInstance& channel) { channel.Stop(); });
    // From here on all handles read empty, including self, whose destructor therefore finds no
    // instance and does nothing.
    if (m_WeakData != nullptr)
    {
        m_WeakData->DetachTarget();
        m_WeakData = nullptr;
    }
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->DisposeSound(this);
}

// Advances the load by at most one state per call. With subsounds the path is kLoadingFSB,
// kLoadingSubSound, kLoaded, since a subsound has an open state of its own; without them the
// container goes straight to kLoaded.
void SoundHandle::Instance::UpdateLoadState()
{
    MixerKit::OpenState state = MixerKit::kOpenLoading;
    if (m_LoadState == kLoadingFSB)
    {
        if (m_FSB == nullptr || m_FSB->getOpenState(&state) != MixerKit::kResultOk)
            return;
        if (state == MixerKit::kOpenReady)
        {
            if (MixerKit::Sound* subSound = TakeSubSound(m_FSB))
            {
                m_Sound = subSound;
                m_LoadState = kLoadingSubSound;
            }
            else
            {
                // The container becomes the sound itself. Clearing m_FSB moves the ownership, so
                // the destructor releases it through m_Sound.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoaded;
            }
        }
        else if (state == MixerKit::kOpenError)
            m_LoadState = kLoadFailed;
    }
    else if (m_LoadState == kLoadingSubSound)
    {
        if (m_Sound == nullptr || m_Sound->getOpenState(&state) != MixerKit::kResultOk)
            return;
        if (state == MixerKit::kOpenReady)
        {
            // The container received its user data on creation; the subsound gets it here, once it
            // is open.
            FMOD_CHECKED_CALL(kSoundManagerSourceFile, m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoaded;
        }
        else if (state == MixerKit::kOpenError)
            m_LoadState = kLoadFailed;
    }
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    CheckSoundMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManagerPtr();
    MixerKit::System* system = MixerSystem();
    if (manager == nullptr || system == nullptr)
        return SoundChannel();
    if ((m_Flags & kOneVoiceFlag) != 0 && !m_Channels.IsEmpty())
    {
        // Forces a new instance, since a search could return a shared one. The fresh instance has
        // no channels yet, so the recursive call below doesn't come back to this branch.
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, GetSampleClip(), true);
        Instance* instance = fresh.Get();
        if (instance == nullptr)
            return SoundChannel();
        if (instance->m_LoadState == kLoadFailed)
        {
            instance->Dispose();
            return SoundChannel();
        }
        handle = fresh;
        return instance->CreateChannel(handle, paused);
    }
    SoundChannel channel = SoundChannelInstance::Create(handle, paused);
    if (m_LoadState != kLoaded)
    {
        // The channel is returned unbound and buffers its parameters. It is in two lists: the
        // waiting one, from which Update starts it, and the sound's own, which lets Dispose and
        // the destructor stop it before it ever played.
        m_WaitingChannels.PushBack(channel->m_WaitNode);
        m_Channels.PushBack(channel->m_ChannelNode);
        return channel;
    }
    MixerKit::Channel* fmodChannel = nullptr;
    // Starts paused, so nothing is heard before SetFMODChannel has bound the channel and its
    // buffered parameters are applied.
    MixerKit::MixerResult result = system->playSound(m_Sound, true, &fmodChannel);
    if (result == MixerKit::kResultOk)
    {
        channel->SetFMODChannel(fmodChannel);
        m_Channels.PushBack(channel->m_ChannelNode);
        return channel;
    }
    ReportPlayFailure(result, GetClipInstanceID());
    // The mixer is only busy: the channel stays valid and unbound, and Update tries again. After
    // any other failure it is stopped and the caller gets an empty channel.
    if (result == MixerKit::kResultNotReady)
    {
        m_WaitingChannels.PushBack(channel->m_WaitNode);
        m_Channels.PushBack(channel->m_ChannelNode);
        return channel;
    }
    channel->Stop();
    return SoundChannel();
}

// SoundManager -------------------------------------------------------------------------------

SoundManager::SoundManager() = default;

// Loading sounds are pumped until each one has loaded or failed, because an instance is not
// deleted halfway through its load while a mixer exists. The loaded ones are then queued and
// flushed.
SoundManager::~SoundManager()
{
    MixerKit::System* system = MixerSystem();
    while (!m_LoadingSounds.IsEmpty())
    {
        Update();
        if (system == nullptr)
            break;
        FMOD_CHECKED_CALL(kSoundManagerSourceFile, system->update());
    }
    m_LoadedSounds.ForEach([this](SoundHandle::Instance& instance) { DisposeSound(&instance); });
    FlushDisposedSounds();
    // What could not load without a mixer goes with the manager.
    m_LoadingSounds.ForEach([](SoundHandle::Instance& instance) { FENRA_DELETE(&instance, kMemAudio); });
    m_AllChannels.Clear();
}

void SoundManager::LinkChannel(SoundChannelInstance& channel)
{
    m_AllChannels.PushBack(channel.m_ManagerNode);
}

int SoundManager::Count(AudioList<SoundHandle::Instance>& list)
{
    int count = 0;
    list.ForEach([&count](SoundHandle::Instance&) { ++count; });
    return count;
}

int SoundManager::CountChannels()
{
    int count = 0;
    m_AllChannels.ForEach([&count](SoundChannelInstance&) { ++count; });
    return count;
}

// Opens the mixer sound and wraps it in a new instance that is not in any list yet; the caller has
// to pass it to IntegrateFMODSound. On failure nothing is left allocated and the output is null.
MixerKit::MixerResult SoundManager::CreateSoundInstance(SoundHandle::Instance** out, const char* path, uint32_t mode,
                                                        SampleClip* clip, unsigned int length, unsigned int fileOffset,
                                                        MixerKit::CreateSoundInfo* info)
{
    if (out == nullptr)
        return MixerKit::kResultInvalidParam;
    *out = nullptr;
    MixerKit::System* system = MixerSystem();
    if (system == nullptr)
        return MixerKit::kResultNotReady;
    MixerKit::CreateSoundInfo localInfo;
    const bool useLocal = info == nullptr;
    if (useLocal)
    {
        localInfo.length = length;
        localInfo.fileOffset = fileOffset;
        if (IsBlocking(mode))
            localInfo.suggestedSoundType = kSuggestedContainerType;
        info = &localInfo;
    }
    auto* instance = FENRA_NEW_ALIGNED(SoundHandle::Instance, kMemAudio, 16)(
        mode, IsBlocking(mode) ? SoundHandle::kLoadingSubSound : SoundHandle::kLoadingFSB);
    if (clip != nullptr)
        instance->m_Clip = WeakPtr<SampleClip>(clip->GetWeakData());
    // Points into the instance, so the instance must stay at its address for as long as the mixer
    // sound exists. A caller's own info structure is written to here as well.
    info->userData = &instance->m_UserData;
    MixerKit::Sound* sound = nullptr;
    MixerKit::MixerResult result = system->createSound(path, mode, info, &sound);
    // The suggested type was a hint that didn't fit this data, so the mixer gets a second try
    // without it. This is done for the local info alone; a caller's settings are not overridden.
    if (result == MixerKit::kResultFormat && useLocal)
    {
        localInfo.suggestedSoundType = 0;
        result = system->createSound(path, mode, info, &sound);
    }
    if (result != MixerKit::kResultOk)
    {
        ErrorStringWithInstanceID(
            FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", path, GetMixerErrorText(result)),
            instance->GetClipInstanceID());
        FENRA_DELETE(instance, kMemAudio);
        return result;
    }
    // The new sound is always parked in m_FSB, as it isn't known yet whether it is a container.
    // The callers sort that out.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return MixerKit::kResultOk;
}

MixerKit::MixerResult SoundManager::CreateResourceSoundInstance(SoundHandle::Instance** out, const StreamedResource& resource,
                                                                uint32_t mode, SampleClip* clip)
{
    *out = nullptr;
    const int clipID = clip != nullptr ? clip->GetInstanceID() : 0;
    core::string path;
    if (!ResolvePathInsideDataFolder(resource.m_Source, path))
    {
        ErrorStringWithInstanceID(FormatString("The audio resource '%s' lies outside the data folder; it is not opened.",
                                               resource.m_Source.c_str()),
                                  clipID);
        return MixerKit::kResultFileNotFound;
    }
    constexpr uint64_t kMostBytes = 0xffffffffu;
    // The mixer takes 32-bit values, and the casts below would wrap silently: an offset of
    // 0x100000010 would turn into 0x10 and open the wrong bytes. The largest 32-bit value itself
    // is accepted.
    if (resource.m_Offset > kMostBytes || resource.m_Size > kMostBytes)
    {
        ErrorStringWithInstanceID(FormatString("The audio resource '%s' has an offset or a size beyond 4 GB; it is not opened.",
                                               resource.m_Source.c_str()),
                                  clipID);
        return MixerKit::kResultInvalidParam;
    }
    return CreateSoundInstance(out, path.c_str(), mode, clip, static_cast<unsigned int>(resource.m_Size),
                               static_cast<unsigned int>(resource.m_Offset), nullptr);
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t flags,
                                    SampleClip* clip, bool forceNew)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, SampleClip *, bool)");
    if (!forceNew)
    {
        // Searches the loaded list alone, so two requests made while a sound is loading get an
        // instance each. Disposed sounds have left this list and can't be handed out again.
        for (AudioListNode<SoundHandle::Instance>* node = m_LoadedSounds.First(); node != nullptr; node = m_LoadedSounds.Next(*node))
        {
            SoundHandle::Instance& instance = *node->owner;
            if (instance.m_Resource == resource && instance.m_SubSoundIndex == subSoundIndex && instance.m_Mode == mode &&
                (instance.m_Flags & kOneVoiceFlag) == 0)
                return instance.NewHandle();
        }
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateResourceSoundInstance(&instance, resource, mode, clip) != MixerKit::kResultOk)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandle::kLoadingFSB);
}

// Completes an instance and files it in the list that fits its state. For kLoadingFSB the mixer
// sound must be in m_FSB.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             uint32_t flags, int subSoundIndex, SoundHandle::LoadState state)
{
    // Set before anything else because TakeSubSound reads it.
    instance->m_SubSoundIndex = subSoundIndex;
    // A blocking open has finished by the time createSound returns, so the subsound is taken at
    // once and the instance skips the loading list.
    if (state == SoundHandle::kLoadingFSB && IsBlocking(instance->m_Mode))
    {
        if (MixerKit::Sound* subSound = instance->TakeSubSound(instance->m_FSB))
            instance->m_Sound = subSound;
        else
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoaded;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound != nullptr)
        FMOD_CHECKED_CALL(kSoundManagerSourceFile, instance->m_Sound->setUserData(&instance->m_UserData));
    if (state == SoundHandle::kLoaded)
        m_LoadedSounds.PushBack(instance->m_ListNode);
    else
        m_LoadingSounds.PushBack(instance->m_ListNode);
    MixerKit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    const SampleClip* clip = instance->GetSampleClip();
    if (sound != nullptr && clip != nullptr && clip->GetCompressionFormat() == kCompressionWithLeadIn)
    {
        // Moves the loop past the lead-in. A clip of 2 seconds at 44100 Hz has 88200 samples and
        // loops from 2112 to 90312.
        const auto samples = static_cast<unsigned int>(clip->GetLength() * static_cast<float>(clip->GetFrequency()));
        sound->setLoopPoints(kLeadInSamples, FMOD_TIMEUNIT_PCM, kLeadInSamples + samples, FMOD_TIMEUNIT_PCM);
    }
    return instance->NewHandle();
}

MixerKit::MixerResult SoundManager::CreateSoundInternal(const char* name, uint32_t mode, MixerKit::CreateSoundInfo* info,
                                                        SoundHandle& out, uint32_t flags, SampleClip* clip)
{
    CheckSoundMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    MixerKit::MixerResult result = CreateSoundInstance(&instance, name, mode, clip, 0, 0, info);
    if (result != MixerKit::kResultOk)
    {
        out = SoundHandle();
        return result;
    }
    // The sound is used as a whole, without looking for subsounds, and is filed as loaded straight
    // away. It has no resource, which is why an empty one and the index -1 are passed on.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoaded);
    return MixerKit::kResultOk;
}

// Wraps the mixer sound an instance already holds. If a loaded instance plays the same sound, the
// handle returned is for that one and not for the instance passed in; an instance without a sound
// gives an empty handle.
SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, SampleClip *)");
    MixerKit::Sound* sound = instance == nullptr ? nullptr : instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    for (AudioListNode<SoundHandle::Instance>* node = m_LoadedSounds.First(); node != nullptr; node = m_LoadedSounds.Next(*node))
        if (node->owner->m_Sound == sound)
            return node->owner->NewHandle();
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    if (clip != nullptr)
        instance->m_Clip = WeakPtr<SampleClip>(clip->GetWeakData());
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoadingFSB);
}

bool SoundManager::IsLoaded(const SoundHandle::Instance& instance) const
{
    return instance.m_LoadState == SoundHandle::kLoaded;
}

// Only queues the instance, because callers may still be running inside one of its methods or
// walking a list that contains it. The flag keeps it from being queued twice and makes
// CreateChannel refuse it.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance->m_Disposed)
        return;
    m_DisposedSounds.PushBack(instance->m_ListNode);
    instance->m_Disposed = true;
}

void SoundManager::UpdateChannels()
{
    m_AllChannels.ForEach([](SoundChannelInstance& channel) { channel.Update(); });
}

// On failure the channel stays in the waiting list, so the next Update tries again. It is unlinked
// only after it has been bound.
bool SoundManager::StartWaitingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    MixerKit::System* system = MixerSystem();
    MixerKit::Channel* fmodChannel = nullptr;
    MixerKit::MixerResult result = system != nullptr ? system->playSound(instance.m_Sound, true, &fmodChannel)
                                                     : MixerKit::kResultNotReady;
    if (result != MixerKit::kResultOk)
    {
        ReportPlayFailure(result, instance.GetClipInstanceID());
        return false;
    }
    channel.SetFMODChannel(fmodChannel);
    channel.m_WaitNode.Unlink();
    return true;
}

// The order matters: a sound that finishes loading starts its waiting channels in the same call,
// and one that fails is queued in time for the last loop to delete it. The callbacks move or
// delete the current element, so ForEach must allow that.
void SoundManager::Update()
{
    CheckSoundMainThread("void SoundManager::Update()");
    UpdateChannels();
    m_LoadingSounds.ForEach([this](SoundHandle::Instance& instance) {
        instance.UpdateLoadState();
        if (instance.m_LoadState == SoundHandle::kLoaded)
        {
            instance.m_WaitingChannels.ForEach(
                [this, &instance](SoundChannelInstance& channel) { StartWaitingChannel(instance, channel); });
            m_LoadedSounds.PushBack(instance.m_ListNode);
        }
        else if (instance.m_LoadState == SoundHandle::kLoadFailed)
            DisposeSound(&instance);
    });
    // Channels the mixer deferred for a sound that had loaded already.
    m_LoadedSounds.ForEach([this](SoundHandle::Instance& instance) {
        instance.m_WaitingChannels.ForEach(
            [this, &instance](SoundChannelInstance& channel) { StartWaitingChannel(instance, channel); });
    });
    m_DisposedSounds.ForEach([](SoundHandle::Instance& instance) {
        // A disposed sound is deleted only once its load has ended. The state is tested before it
        // is polled, so one in kLoadingFSB with a subsound needs at least three passes: to
        // kLoadingSubSound, to kLoaded, then deletion.
        if (instance.m_LoadState == SoundHandle::kLoaded || instance.m_LoadState == SoundHandle::kLoadFailed)
            FENRA_DELETE(&instance, kMemAudio);
        else
            instance.UpdateLoadState();
    });
}

// Blocks the main thread until the disposed list is empty. Each pass runs a full Update, so other
// sounds keep loading and waiting channels may start meanwhile.
void SoundManager::FlushDisposedSounds()
{
    CheckSoundMainThread("void SoundManager::FlushDisposedSounds()");
    while (!m_DisposedSounds.IsEmpty())
    {
        MixerKit::System* system = MixerSystem();
        if (system == nullptr)
        {
            // Nothing can finish loading without a mixer.
            m_DisposedSounds.ForEach([](SoundHandle::Instance& instance) { FENRA_DELETE(&instance, kMemAudio); });
            return;
        }
        Update();
        FMOD_CHECKED_CALL(kSoundManagerSourceFile, system->update());
        // Gives a pending load time to progress instead of spinning; skipped when the pass above
        // has emptied the list.
        if (!m_DisposedSounds.IsEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    CheckSoundMainThread("void SoundManager::UnloadClip(const SampleClip *)");
    // A sound whose clip is gone goes with the clip of its resource; sounds
    // made from memory (no resource) are never another clip's.
    const bool hasResource = !clip->GetResource().m_Source.empty();
    const auto belongsToClip = [clip, hasResource](SoundHandle::Instance& instance) {
        SampleClip* owner = instance.GetSampleClip();
        if (owner == clip || (owner == nullptr && hasResource && instance.m_Resource == clip->GetResource()))
            instance.Dispose();
    };
    m_LoadingSounds.ForEach(belongsToClip);
    m_LoadedSounds.ForEach(belongsToClip);
    // Dispose has only queued the sounds; after this they are deleted, so no instance made for the
    // clip outlives the call.
    FlushDisposedSounds();
    // Takes the clip out of the modified list that RegisterModifiedClip put it in.
    clip->m_ManagerNode.Unlink();
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    CheckSoundMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)");
    m_ModifiedClips.PushBack(clip->m_ManagerNode);
}
