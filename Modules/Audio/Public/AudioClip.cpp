/*
 * Turns a clip's stored settings into a playable sound and manages that sound's life. For a clip
 * read from a data file, PrepareAfterLoad creates a sound instance and AwakeAfterLoad hands it to
 * the sound manager in return for the shared handle m_Sound; other paths get the handle through
 * CreateSoundHandle. Both ways take their creation mode from GetMode, which relies on the
 * effective load type rather than the stored one. CreateChannel makes voices from the handle and
 * creates it first when it is missing. Loading and unloading start by checking that audio is
 * enabled, and do nothing to the sound otherwise.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PersistentManager.h"

// constinit guarantees that the record is initialised at compile time, so other static
// initialisers may use it in any order. The base pointer links it to its parent class's record.
constinit ClassTypeRecord SampleClip::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<SampleClip>,
                                                        .className = "SampleClip",
                                                        .persistentTypeID = 271,
                                                        .size = sizeof(SampleClip)};

constinit ClassTypeRecord AudioClip::s_ClassTypeRecord{.base = &SampleClip::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<AudioClip>,
                                                       .className = "AudioClip",
                                                       .persistentTypeID = 83,
                                                       .size = sizeof(AudioClip)};

void RegisterClass_SampleClip(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&SampleClip::s_ClassTypeRecord});
}

void RegisterClass_AudioClip(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioClip::s_ClassTypeRecord});
}

namespace
{
constexpr const char* kAudioClipSourceFile = "Modules/Audio/Public/AudioClip";
// Compression formats played on the mixer's hardware path.
constexpr int32_t kHardwareFormats[] = {4, 5, 8};
constexpr int32_t kUncompressed = 0;
constexpr uint32_t kClipOneVoiceFlag = 1u;
// Clips of one or two channels shorter than this are not streamed.
constexpr float kShortestStreamSeconds = 0.5f;
// The awake mode bit of objects read from a data file.
constexpr int32_t kAwakeFromFileBit = 2;

// The audio manager when audio runs, else null.
AudioManager* EnabledAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() ? manager : nullptr;
}

// Null when audio is disabled or there is no audio manager, so callers need to test only this one
// pointer.
SoundManager* EnabledSoundManager()
{
    AudioManager* manager = EnabledAudioManager();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
}

// SampleClip ---------------------------------------------------------------------------------

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // The shared record through which weak pointers reach the clip. It must be detached before the
    // clip's memory goes, which CleanupBeforeDestroy or, failing that, the destructor does.
    m_WeakData = WeakPtr<SampleClip>::SharedData::Create(this, kMemAudio);
}

SampleClip::~SampleClip()
{
    // A clip destroyed without its clean-up still lets go of its record.
    if (m_WeakData != nullptr)
        m_WeakData->DetachTarget();
}

void SampleClip::CleanupBeforeDestroy()
{
    // The node is a member of the clip, so it has to leave the sound manager's list before the
    // clip dies.
    m_ManagerNode.Unlink();
    if (m_WeakData != nullptr)
    {
        m_WeakData->DetachTarget();
        // Clearing the pointer keeps the destructor from detaching the record a second time.
        m_WeakData = nullptr;
    }
    NamedObject::CleanupBeforeDestroy();
}

SoundHandle::LoadState SampleClip::GetLoadState() const
{
    if (EnabledAudioManager() == nullptr || !m_Sound.IsValid())
        return SoundHandle::kNotLoaded;
    return m_Sound.GetLoadState();
}

// Nothing is transferred at this level, although the fields are declared here; AudioClip transfers
// them.
template<typename TransferFunction>
void SampleClip::TransferFields(TransferFunction&)
{
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(SampleClip, NamedObject)

// AudioClip ----------------------------------------------------------------------------------

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : SampleClip(label, mode) {}

AudioClip::~AudioClip() = default;

// Data read by position depends on this order and on the Align calls after the runs of bools, so a
// field moved here must move in the stored data too. The handle and the prepared sound are
// run-time state and are not transferred.
template<typename TransferFunction>
void AudioClip::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Transfer(m_Ambisonic, "m_Ambisonic");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(AudioClip, SampleClip)

void AudioClip::CleanupBeforeDestroy()
{
    // A prepared sound never handed over goes with the clip.
    if (m_PreparedSound != nullptr)
    {
        FENRA_DELETE(m_PreparedSound, kMemAudio);
        m_PreparedSound = nullptr;
    }
    // Done before the base clean-up, while the clip is still linked and its weak record still
    // points to it, because the sound manager is given this clip.
    UnloadSound();
    SampleClip::CleanupBeforeDestroy();
}

// Combines looping and 3D, which every clip gets, with the mixing path, the opening behaviour and
// the way the data is held. A stereo clip of 0.3 seconds set to streaming in format 0 gets the
// software path and a compressed sample instead of a stream. A tracker clip never gets the
// non-blocking flag; asking for background loading logs an error on each call instead.
uint32_t AudioClip::GetMode() const
{
    uint32_t mode = MixerKit::kModeLoopNormal | MixerKit::kMode3D;
    bool hardware = false;
    for (int32_t format : kHardwareFormats)
        hardware = hardware || m_CompressionFormat == format;
    mode |= hardware ? MixerKit::kModeHardware : MixerKit::kModeSoftware;
    if (m_IsTrackerFormat)
    {
        mode |= MixerKit::kModeAccurateTime;
        if (m_LoadInBackground)
            ErrorStringWithInstanceID("At present background loading of tracked music files is not supported and will "
                                      "therefore block the system. Consider changing the load type of the AudioClip "
                                      "such that it is loaded when the scene is initialized.",
                                      GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= MixerKit::kModeNonBlocking;

    const int32_t loadType = GetEffectiveLoadType();
    if (loadType == kStreaming)
        mode |= MixerKit::kModeCreateStream;
    else if (loadType == kCompressedInMemory)
        mode |= MixerKit::kModeCreateCompressedSample;
    else if (loadType == kDecompressOnLoad)
        mode |= MixerKit::kModeCreateSample;
    return mode;
}

// Mono and stereo clips change only from streaming to compressed in memory, when shorter than half
// a second; one of exactly 0.5 seconds still streams. With three or more channels, compressed in
// memory becomes streaming unless the format is uncompressed: six channels in format 1 stream, in
// format 0 they do not. A channel count below 1 leaves the stored type as it is.
int32_t AudioClip::GetEffectiveLoadType() const
{
    if (m_Channels >= 1 && m_Channels <= 2)
        return m_LoadType == kStreaming && m_Length < kShortestStreamSeconds ? kCompressedInMemory : m_LoadType;
    if (m_Channels >= 3 && m_LoadType == kCompressedInMemory && m_CompressionFormat != kUncompressed)
        return kStreaming;
    return m_LoadType;
}

uint32_t AudioClip::GetSoundFlags() const
{
    // Streaming is judged by the effective type, so a six-channel compressed clip counts as one
    // voice while a 0.3 second clip set to streaming does not. The tracker test looks at the
    // stored type.
    const bool oneVoice = GetEffectiveLoadType() == kStreaming || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory);
    return oneVoice ? kClipOneVoiceFlag : 0u;
}

// May run on the loading thread, so it leaves m_Sound alone and only parks the instance for
// AwakeAfterLoad. The test uses the stored load type: a short clip set to streaming is not
// prepared, even though its mode would not stream. On failure m_PreparedSound stays null and the
// awake step leaves the handle as it is.
void AudioClip::PrepareAfterLoad()
{
    SoundManager* sounds = EnabledSoundManager();
    if (sounds == nullptr || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    SoundHandle::Instance* instance = nullptr;
    if (sounds->CreateResourceSoundInstance(&instance, m_Resource, GetMode(), this) == MixerKit::kResultOk)
        m_PreparedSound = instance;
}

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    SampleClip::AwakeAfterLoad(mode);
    SoundManager* sounds = EnabledSoundManager();
    if (sounds == nullptr)
        return;
    if ((mode & kAwakeFromFileBit) != 0)
    {
        if (m_PreparedSound != nullptr)
        {
            m_Sound = sounds->IntegrateFMODSound(m_PreparedSound, m_Resource, GetSoundFlags(), m_SubsoundIndex,
                                                 SoundHandle::kLoadingFSB);
            // The sound manager has taken the instance over; a pointer kept here would make
            // CleanupBeforeDestroy delete it again.
            m_PreparedSound = nullptr;
        }
    }
    else if (m_PreloadAudioData && m_LoadType != kStreaming)
        ReloadAfterLoad();
}

// On an early return m_Sound keeps its former value, so callers that need a fresh handle unload
// first, as ReloadAfterLoad does.
void AudioClip::CreateSoundHandle()
{
    SoundManager* sounds = EnabledSoundManager();
    if (sounds == nullptr || m_Resource.m_Source.empty())
        return;
    m_Sound = sounds->GetHandle(m_Resource, m_SubsoundIndex, GetMode(), GetSoundFlags(), this, false);
}

void AudioClip::UnloadSound()
{
    if (EnabledAudioManager() == nullptr)
        return;
    // The clip's own handle goes first, then the sound manager drops what it holds for the clip. A
    // clip without a source path has nothing there to drop.
    m_Sound.Release();
    if (!m_Resource.m_Source.empty())
        if (SoundManager* sounds = EnabledSoundManager())
            sounds->UnloadClip(this);
}

bool AudioClip::ReloadAfterLoad()
{
    if (EnabledAudioManager() == nullptr)
        return false;
    UnloadSound();
    CreateSoundHandle();
    return m_Sound.IsValid();
}

void AudioClip::ReloadAfterMixerRestart()
{
    // The clip leaves the modified list even when it cannot be read again, as for a clip made at
    // run time.
    m_ManagerNode.Unlink();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (IsPersistent() && persistent != nullptr)
        persistent->ReloadFromDisk(*this);
}

// The result says nothing about success; GetLoadState does. The clip is registered as modified
// when its data is loaded against its preload setting, and UnloadAudioData does the same for the
// opposite case.
bool AudioClip::LoadAudioData()
{
    if (EnabledAudioManager() == nullptr)
        return true;
    CreateSoundHandle();
    if (!m_PreloadAudioData)
        if (SoundManager* sounds = EnabledSoundManager())
            sounds->RegisterModifiedClip(this);
    return true;
}

bool AudioClip::UnloadAudioData()
{
    SoundManager* sounds = EnabledSoundManager();
    if (sounds == nullptr)
        return true;
    const SoundHandle::LoadState state = m_Sound.GetLoadState();
    // Only a warning: the unload below goes ahead even while the sound is still loading. A failed
    // load counts as finished.
    if (m_Sound.IsValid() && state != SoundHandle::kLoaded && state != SoundHandle::kLoadFailed)
        WarningStringWithInstanceID("Dynamically unloading a sound that hasn't finished loading yet. If you see this "
                                    "message a lot, some scripts may be doing too many dynamic load/unload operations "
                                    "which will negatively affect performance.",
                                    GetInstanceID());
    sounds->UnloadClip(this);
    if (m_PreloadAudioData)
        sounds->RegisterModifiedClip(this);
    return true;
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (EnabledAudioManager() == nullptr)
        return SoundChannel();
    if (!m_Sound.IsValid())
        CreateSoundHandle();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // The 64-bit clock value travels as two 32-bit words: 0x100000005 is passed as 1 and 5. An
    // empty channel is skipped, since there is no voice to delay.
    if (channel && startTime != 0)
        FMOD_CHECKED_CALL(kAudioClipSourceFile,
                          channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Fenra_HiWord(startTime), Fenra_LoWord(startTime)));
    return channel;
}
