/*
 * Brings the mixer system up from the project's audio settings and runs it frame by frame until
 * the manager is destroyed. AwakeAfterLoad calls InitFMOD, which prepares the system, lets
 * InitNormal choose output, format and voices, then builds the group tree. From then on Update
 * moves pending sources to the active list, updates listeners and sources and steps the mixer. A
 * changed setting or a failed device switch leads to ReloadFMODSounds, which closes the system,
 * sets the same system object up again and has clips and components rebuild what they held. Most
 * methods return early, or answer zero, while m_FMODSystem is null.
 */
#include "Modules/Audio/Public/AudioManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// constinit guarantees that the record is initialised at compile time, so its address and contents
// can be used whatever order static initialisers run in.
constinit ClassTypeRecord AudioManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<AudioManager>,
                                                          .className = "AudioManager",
                                                          .persistentTypeID = 11,
                                                          .size = sizeof(AudioManager)};

void RegisterClass_AudioManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioManager::s_ClassTypeRecord});
}

namespace
{
constexpr const char* kAudioManagerSourceFile = "Modules/Audio/Public/AudioManager";
// Serves both as the upper limit of the speaker mode setting and as the one mode that InitNormal
// does not lower to the driver's own mode.
constexpr int kMaxSpeakerMode = 7;
constexpr int kStereo = 2;
constexpr unsigned int kStreamBufferBytes = 64000;
constexpr int kMaxInputChannels = 8;
// Sizes the name buffer in SetOutputDevice and is also the length passed to getDriverInfo; the two
// must stay equal so that the name fits the buffer.
constexpr int kDriverNameLength = 64;

// Set by the constructor, so the manager constructed last is the one GetAudioManagerPtr returns.
AudioManager* s_AudioManager = nullptr;

// The platform start-up data handed to the kit's init.
struct AudioStartupData
{
    // These defaults go to the mixer when no PlayerSettings object exists; otherwise InitNormal
    // overwrites all three.
    int32_t sessionCategory = 1;
    uint8_t forceSpeakerOutput = 0;
    uint8_t mixWithOthers = 1;
};

// The live clips are gathered into a temporary array first and visited afterwards, so the visitor
// works on a fixed list. Used to unload the clips on a close and to reload them after a restart.
template<typename Visit>
void ForEachLiveAudioClip(Visit visit)
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfClass(AudioClip::s_ClassTypeRecord, clips, false);
    for (Object* clip : clips)
        visit(*static_cast<AudioClip*>(clip));
}

// Sources, built-in filters and script filters let go of the kit's groups and
// units before a close frees them; they make them again when next played.
void ReleaseMixerObjectsOfComponents()
{
    // One temporary array serves three searches. It is emptied between them because each loop
    // casts its elements unchecked to the class just searched for.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(AudioSource::s_ClassTypeRecord, objects, false);
    for (Object* source : objects)
        static_cast<AudioSource*>(source)->ReleaseMixerResources();
    objects.clear();
    Object::FindObjectsOfClass(AudioFilter::s_ClassTypeRecord, objects, false);
    for (Object* filter : objects)
        static_cast<AudioFilter*>(filter)->ReleaseDSP();
    objects.clear();
    Object::FindObjectsOfClass(ScriptBehaviour::s_ClassTypeRecord, objects, false);
    for (Object* behaviour : objects)
    {
        // Not every behaviour has a filter unit, and FromDSP can give null for a unit, so both
        // results are tested before the filter is used.
        auto* dsp = static_cast<MixerKit::DSP*>(static_cast<ScriptBehaviour*>(behaviour)->GetAudioFilter());
        if (AudioCustomFilter* filter = dsp != nullptr ? AudioCustomFilter::FromDSP(*dsp) : nullptr)
        {
            // The bypass state lives in the unit, so it has to be copied to the filter before
            // ReleaseDSP lets the unit go.
            filter->m_SavedBypass = dsp->bypass;
            filter->ReleaseDSP();
        }
    }
}

// After a restart: every source runs its after-load step again, every listener in the manager's list puts its
// filters' new units on the listener group, and every script filter gets a unit again with the bypass it had at the
// close (or, when it had none, its behaviour's enabled state).
void RestoreMixerObjectsOfComponents()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(AudioSource::s_ClassTypeRecord, objects, false);
    for (Object* source : objects)
        static_cast<AudioSource*>(source)->AwakeAfterLoad(kAwakeAfterCreation);
    objects.clear();
    Object::FindObjectsOfClass(AudioListener::s_ClassTypeRecord, objects, false);
    // Listeners that are not in the manager's list are passed over, so they put nothing on the
    // listener group here.
    for (Object* listener : objects)
        if (static_cast<AudioListener*>(listener)->IsAddedToManager())
            static_cast<AudioListener*>(listener)->ApplyFilters();
    objects.clear();
    Object::FindObjectsOfClass(ScriptBehaviour::s_ClassTypeRecord, objects, false);
    for (Object* behaviour : objects)
        if (static_cast<ScriptBehaviour*>(behaviour)->HasAudioFilter())
            static_cast<ScriptBehaviour*>(behaviour)->GetOrCreateAudioFilter();
}

// Headless hosts and machines without a sound card mix into the null output.
void ReportNoOutputDeviceOnce()
{
    // The flag is static because InitNormal runs again at every restart; the message is logged
    // once per process, not once per set-up.
    static bool reported = false;
    if (!reported)
        LogString("No audio output device: the audio mix plays into the null output.");
    reported = true;
}

// Null and sixteen zero bytes mean the same thing to SetOutputDevice: use driver 0. The null test
// comes first, so the bytes are read only when there are some.
bool IsZeroIdentifier(const uint8_t* identifier)
{
    return identifier == nullptr || std::all_of(identifier, identifier + 16, [](uint8_t byte) { return byte == 0; });
}

template<typename T>
T Clamped(T value, T minimum, T maximum)
{
    // A NaN counts as the minimum.
    return value >= minimum ? std::min(value, maximum) : minimum;
}
}

// One record for the whole process, made on the first call. InitFMOD fills in rate, block length
// and clock; Update refreshes rate, flags and clock but leaves the block length alone.
AudioHostRecord& GetAudioHostRecord()
{
    static AudioHostRecord record;
    return record;
}

// At 48000 Hz, a time of 2.0 with 4800 pause ticks gives 96000 + 4800 = 100800, so time spent
// paused pushes the start back. A time of -0.5 with the clock at 1000000 gives 24000 + 1000000 =
// 1024000. A time of 0 takes the second path and gives the current clock.
uint64_t ScheduledStartClock(double time, uint32_t outputRate, uint64_t pauseTicks, uint64_t dspClockNow)
{
    if (time > 0.0)
        return static_cast<uint64_t>(time * outputRate) + pauseTicks;
    return static_cast<uint64_t>(-time * outputRate) + dspClockNow;
}

// Callers get a manager only when one exists, audio is enabled and the mixer system has been
// created, so a non-null result can be used without testing GetFMODSystem again.
AudioManager* GetRunningAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

AudioManager* GetAudioManagerPtr()
{
    return s_AudioManager;
}

namespace
{
// Once the managed side is up: the script filters' and readers' reusable arrays, made or resized.
void RefreshScratchBuffers()
{
    GetAudioFilterScratchBuffers().Refresh();
}
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    s_AudioManager = this;
    // Paired with the Unregister in CleanupBeforeDestroy, not with the destructor.
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Register(&RefreshScratchBuffers);
}

AudioManager::~AudioManager()
{
    // If a newer manager has already taken the pointer, destroying this one must not clear it.
    if (s_AudioManager == this)
        s_AudioManager = nullptr;
}

void AudioManager::ResetToDefaults()
{
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_SpeakerMode = kStereo;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
}

// Brings loaded values into the ranges the set-up can use; InitNormal calls it before reading any
// of them. A speaker mode of 0 becomes 1 and one of 9 becomes 7. Sample rate and buffer size may
// stay 0, which means the mixer's own default, while both voice counts are at least 1.
void AudioManager::CheckConsistency()
{
    m_Volume = Clamped(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = Clamped(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = Clamped(m_DopplerFactor, 0.0f, 10.0f);
    m_SpeakerMode = m_SpeakerMode <= 0 ? 1 : std::min(m_SpeakerMode, kMaxSpeakerMode);
    m_SampleRate = Clamped(m_SampleRate, 0, 96000);
    m_DSPBufferSize = Clamped(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = m_VirtualVoiceCount <= 0 ? 1 : std::min(m_VirtualVoiceCount, 4095);
    m_RealVoiceCount = m_RealVoiceCount <= 0 ? 1 : std::min(m_RealVoiceCount, 255);
}

// All four transfer overrides go through this one list, so writing, reading and the type tree
// agree on order and names. The names are part of the stored format: some contain spaces and
// differ from the member names, and changing one breaks the match with data already saved.
template<typename TransferFunction>
void AudioManager::TransferSettings(TransferFunction& transfer)
{
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_SpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin", kAlignBytesFlag);
    transfer.Transfer(m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin", kAlignBytesFlag);
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects", kAlignBytesFlag);
}

void AudioManager::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferStreamWrite(transfer);
    TransferSettings(transfer);
}

void AudioManager::TransferStreamRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferStreamRead(transfer);
    TransferSettings(transfer);
}

void AudioManager::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferSettings(transfer);
}

void AudioManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferSettings(transfer);
}

// The braces fill AppliedSettings by position, so the order here must follow its members. Only
// settings that need a restart belong in it; volume and rolloff are left out because
// AwakeAfterLoad applies them to the running system.
AudioManager::AppliedSettings AudioManager::WantedSettings() const
{
    return {m_SpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
}

void AudioManager::SetLastSetupError(const char* text, int32_t code)
{
    m_LastErrorText = text;
    m_LastErrorCode = code;
}

// Set-up -------------------------------------------------------------------------------------

bool AudioManager::InitFMOD(bool allowOutput)
{
    if (m_DisableAudio)
        return false;
    // After CloseFMOD the system object still exists, so a restart skips this block: creation and
    // the file hooks happen once per object, while everything below is repeated.
    if (m_FMODSystem == nullptr)
    {
        if (!CheckFMODInitStep(*this, MixerKit::CreateSystem(&m_FMODSystem, &GetMixerMemoryHooks()),
                               "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->setFileSystem(&GetMixerFileHooks(), -1));
    }
    unsigned int version = 0;
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->getVersion(&version));
    // The recorder is made from the handle that registerOutput returns, so the order matters. The
    // || stops at the first failing step, and createOutputRecorder never sees a handle from a
    // failed registration.
    if (!CheckFMODInitStep(*this, m_FMODSystem->registerOutput(&GetAudioRendererDescription(), &m_OutputPluginHandle),
                           "FMOD failed to register internal output recorder ... ") ||
        !CheckFMODInitStep(*this, m_FMODSystem->createOutputRecorder(m_OutputPluginHandle, &m_OutputRecorder),
                           "FMOD failed to create internal output recorder ... "))
        return false;
    if (!CheckFMODInitStep(*this, m_FMODSystem->setStreamBufferSize(kStreamBufferBytes, MixerKit::kTimeUnitRawBytes),
                           "FMOD failed to initialize ... "))
        return false;
    if (!CheckFMODInitStep(*this, m_FMODSystem->setCallback(&AudioManager::SystemCallback),
                           "FMOD failed to setup system callbacks ... ") ||
        !CheckFMODInitStep(*this, m_FMODSystem->set3DRolloffCallback(&SoundChannelInstance::RolloffCallback),
                           "FMOD failed to setup channel callbacks ... "))
        return false;
    // A failure here is final: the system is closed, released and forgotten, and audio is disabled
    // so that AwakeAfterLoad does not try again. CloseFMOD has to come before the release because
    // it still calls the system.
    if (!InitNormal(allowOutput))
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    constexpr const char* kGroupsMessage = "FMOD failed to setup channel groups ... ";
    if (!CheckFMODInitStep(*this, m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), kGroupsMessage))
        return false;

    // The values are read back from the mixer rather than taken from the settings, since
    // InitNormal may have fallen back to another rate or used the default block length.
    AudioHostRecord& host = GetAudioHostRecord();
    host.outputRate = static_cast<int32_t>(GetOutputSampleRate());
    host.dspBlockLength = GetDSPBufferSize();
    host.dspTick = GetDSPClock();

    // Builds two branches under the master group: FX_IgnoreVol with FX_UseVol inside it, and
    // NoFX_IgnoreVol with NoFX_UseVol inside it. The volume setting is applied to the two inner
    // groups only, so sounds played directly in an outer group keep their level. All four groups
    // are created before any is attached, and the first failure ends the chain before addGroup can
    // meet a missing group.
    if (!CheckFMODInitStep(*this, m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kGroupsMessage) ||
        !CheckFMODInitStep(*this, m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), kGroupsMessage))
        return false;
    m_MasterDSP = CreateMasterDSP(*m_FMODSystem);
    // The master unit is optional: without one the set-up goes on and the master group simply gets
    // no extra unit.
    if (m_MasterDSP != nullptr)
        FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));

    // Records the requested settings, replacing any speaker mode fallback InitNormal stored.
    // AwakeAfterLoad compares against this record, so a fallback kept here would look like a
    // changed setting and cause a restart at every awake.
    m_Applied = WantedSettings();
    // Created last, so a sound manager exists only after every earlier step has succeeded.
    // CloseFMOD deletes it with the same memory label.
    m_SoundManager = FENRA_NEW_ALIGNED(SoundManager, kMemAudio, 16)();
    return true;
}

// Everything from the output type to the software channel count has to be set before init, which
// is why init is the last step. Returning false makes InitFMOD tear the system down.
bool AudioManager::InitNormal(bool allowOutput)
{
    CheckConsistency();
    int driverCount = 0;
    constexpr const char* kNoSoundMessage = "FMOD failed to initialize nosound device ... ";
    // A failed driver query is not fatal: it counts as zero drivers and selects the null output.
    // Only a failure to select that output ends the set-up.
    if (!CheckFMODInitStep(*this, m_FMODSystem->getNumDrivers(&driverCount), "FMOD failed to get number of drivers ... "))
    {
        driverCount = 0;
        if (!CheckFMODInitStep(*this, m_FMODSystem->setOutput(MixerKit::kOutputNoSound), kNoSoundMessage))
            return false;
    }
    else if (!allowOutput || driverCount == 0 || m_DisableAudio)
    {
        if (!CheckFMODInitStep(*this, m_FMODSystem->setOutput(MixerKit::kOutputNoSound), kNoSoundMessage))
            return false;
    }
    if (driverCount == 0)
        ReportNoOutputDeviceOnce();

    constexpr const char* kCapsMessage = "FMOD failed to get driver capabilities ... ";
    int driver = 0;
    if (!CheckFMODInitStep(*this, m_FMODSystem->getDriver(&driver), kCapsMessage) ||
        !CheckFMODInitStep(*this, m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, &m_DriverSpeakerMode), kCapsMessage))
        return false;

    m_Applied = WantedSettings();
    // The driver's mode is a ceiling: with driver mode 2 a wanted mode 5 becomes 2, while with
    // driver mode 5 a wanted mode 2 stays 2.
    if (m_DriverSpeakerMode < m_Applied.speakerMode && m_Applied.speakerMode != kMaxSpeakerMode)
        m_Applied.speakerMode = m_DriverSpeakerMode;

    AudioStartupData startup;
    if (const PlayerSettings* player = GetPlayerSettingsIfExists())
    {
        const PlayerSettingsValues* settings = &player->GetValues();
        // Recording takes precedence over muting. With both set the category is 4, and
        // mixWithOthers is still 0 because it depends on the mute setting alone.
        startup.sessionCategory = settings->prepareIOSForRecording ? 4 : settings->muteOtherAudioSources ? 2 : 1;
        startup.forceSpeakerOutput = settings->forceIOSSpeakersWhenRecording ? 1 : 0;
        startup.mixWithOthers = settings->muteOtherAudioSources ? 0 : 1;
    }

    if (m_FMODSystem->setSpeakerMode(m_Applied.speakerMode) != MixerKit::kResultOk)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        m_Applied.speakerMode = kStereo;
        if (!CheckFMODInitStep(*this, m_FMODSystem->setSpeakerMode(kStereo), "FMOD failed to set speaker mode ... "))
            return false;
    }

    int bufferCount = 0;
    // The default is read only once, before the first setDSPBufferSize call overwrites it. If the
    // default is 1024, a change of the setting from 0 to 256 and back to 0 therefore returns to
    // 1024 and does not stay at 256.
    if (m_DefaultDSPBufferSize == 0)
        m_FMODSystem->getDSPBufferSize(&m_DefaultDSPBufferSize, nullptr);
    if (!CheckFMODInitStep(*this, m_FMODSystem->getDSPBufferSize(nullptr, &bufferCount), "FMOD failed to get number of DSP buffers"))
        return false;
    const unsigned int blockLength = m_DSPBufferSize != 0 ? static_cast<unsigned int>(m_DSPBufferSize) : m_DefaultDSPBufferSize;
    if (!CheckFMODInitStep(*this, m_FMODSystem->setDSPBufferSize(blockLength, bufferCount), "FMOD failed to set DSP Buffer size ... "))
        return false;

    int rate = 0, format = 0, outputChannels = 0, inputChannels = 0, resampler = 0;
    if (!CheckFMODInitStep(*this, m_FMODSystem->getSoftwareFormat(&rate, &format, &outputChannels, &inputChannels, &resampler),
                           kCapsMessage))
        return false;
    // A sample rate setting of 0 keeps the rate the mixer reports. If the mixer rejects the wanted
    // rate as an invalid parameter, its reported rate is tried instead; any other error ends the
    // set-up.
    const int wantedRate = m_Applied.sampleRate != 0 ? m_Applied.sampleRate : rate;
    MixerKit::MixerResult result = m_FMODSystem->setSoftwareFormat(wantedRate, format, 0, kMaxInputChannels, resampler);
    if (result == MixerKit::kResultInvalidParam)
        result = m_FMODSystem->setSoftwareFormat(rate, format, 0, kMaxInputChannels, resampler);
    if (!CheckFMODInitStep(*this, result, kCapsMessage))
        return false;

    if (!CheckFMODInitStep(*this, m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    // The virtual voice count is the number of channels the system manages, while
    // setSoftwareChannels above limits how many are really mixed. If the device cannot be opened,
    // the same init is tried once more on the null output, so the game still gets a running mixer
    // clock.
    if (m_FMODSystem->init(m_VirtualVoiceCount, 0, &startup) != MixerKit::kResultOk)
    {
        ErrorString(std::string(MixerKit::kLibraryName) + " failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(MixerKit::kOutputNoSound);
        if (!CheckFMODInitStep(*this, m_FMODSystem->init(m_VirtualVoiceCount, 0, &startup), "FMOD failed to initialize ... "))
            return false;
    }
    return true;
}

// Copes with a partly finished set-up, since each pointer is tested before its release and is null
// afterwards. The master group is only forgotten, not released, because it was looked up with
// getMasterChannelGroup and belongs to the system.
void AudioManager::ReleaseChannelGroups()
{
    for (MixerKit::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                           &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
}

// The order runs from users to owners: components drop their units and groups, then the groups go,
// then the clips' sounds, then the sound manager, and the system closes last. The system object
// itself survives, so the caller either releases it or sets it up again through InitFMOD.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    ReleaseMixerObjectsOfComponents();
    ReleaseChannelGroups();
    ForEachLiveAudioClip([](AudioClip& clip) { clip.UnloadSound(); });
    if (m_SoundManager != nullptr)
    {
        FENRA_DELETE(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
    }
    // Closing the kit ends its output plug-ins and their recorders.
    m_OutputRecorder = nullptr;
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->close());
}

// Does nothing without a system, so it cannot be used for the first start. Clips are reloaded
// before the sources run their after-load step. m_FMODSystem may be null on return if InitNormal
// failed, so callers must test it again.
void AudioManager::ReloadFMODSounds(bool allowOutput)
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    InitFMOD(allowOutput);
    ForEachLiveAudioClip([](AudioClip& clip) { clip.ReloadAfterMixerRestart(); });
    RestoreMixerObjectsOfComponents();
    m_ConfigurationChanged = true;
    DispatchConfigurationChanged();
}

void AudioManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD(true);
        m_ListenerPause = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // Right after a successful InitFMOD the two are equal and no restart happens. Later, a change
    // to any of the five compared settings rebuilds the whole system.
    if (!(WantedSettings() == m_Applied))
    {
        ReloadFMODSounds(true);
        if (m_FMODSystem == nullptr)
            return;
    }
    m_AppliedVolume = m_Volume;
    // Set at every awake, including after a restart, because the groups may be newly created and
    // would otherwise not carry the volume setting.
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_ChannelGroup_FX_UseVolume->setVolume(m_Volume));
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume));
    // The kit's doppler stays off: sources compute theirs.
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale));
}

// The lists are emptied before the system closes, so nothing can reach a source or listener
// through this manager any more. The base class clean-up comes last.
void AudioManager::CleanupBeforeDestroy()
{
    m_Sources.Clear();
    m_Listeners.Clear();
    m_PendingSources.Clear();
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    DestroyAudioFilterScratchBuffers();
    DestroyEnumeratedEffects();
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Unregister(&RefreshScratchBuffers);
    GlobalGameManager::CleanupBeforeDestroy();
}

// Pauses -------------------------------------------------------------------------------------

void AudioManager::SetListenerPause(bool paused)
{
    if (m_ListenerPause == paused)
        return;
    m_ListenerPause = paused;
    ApplyPauseBookkeeping();
}

void AudioManager::SetApplicationPause(bool paused)
{
    if (m_ApplicationPause == paused)
        return;
    m_ApplicationPause = paused;
    ApplyPauseBookkeeping();
}

// Both pause flags share one stopwatch, and a start of 0 means it is not running. If the listener
// pauses at tick 10000, the application at 12000, the listener resumes at 15000 and the
// application at 18000, the start stays 10000 and 8000 ticks are added once.
void AudioManager::ApplyPauseBookkeeping()
{
    if (m_FMODSystem == nullptr)
        return;
    const bool paused = m_ListenerPause || m_ApplicationPause;
    if (paused && m_PauseStartTicks == 0)
        m_PauseStartTicks = GetDSPClock();
    else if (!paused && m_PauseStartTicks != 0)
    {
        m_AccumulatedPauseTicks += GetDSPClock() - m_PauseStartTicks;
        m_PauseStartTicks = 0;
    }
    // Sources are told at every flag change, even when the combined state stays the same, because
    // a source that ignores the listener pause reacts to only one of the flags.
    m_Sources.ForEach([](AudioManagerClient& source) { static_cast<AudioSourceClient&>(source).ApplyPauseState(); });
}

// Ignoring the listener pause does not help against the application pause, which stops every
// source.
bool AudioManager::IsSourcePaused(bool ignoresListenerPause) const
{
    return m_ApplicationPause || (m_ListenerPause && !ignoresListenerPause);
}

// Lists --------------------------------------------------------------------------------------

void AudioManager::AddActiveSource(AudioSourceClient& source)
{
    m_Sources.PushBack(source.m_ManagerNode);
}

// A source can be in either list, so both nodes are unlinked; a leftover pending node would let
// the next Update start the source again.
void AudioManager::RemoveSource(AudioSourceClient& source)
{
    source.m_ManagerNode.Unlink();
    source.m_PendingNode.Unlink();
}

void AudioManager::SchedulePlay(AudioSourceClient& source, double time)
{
    // Unlinking first means that a second Play before the next Update replaces the earlier time
    // and moves the source to the end, instead of queueing it twice.
    source.m_PendingNode.Unlink();
    source.m_ScheduledTime = time;
    m_PendingSources.PushBack(source.m_PendingNode);
}

void AudioManager::AddListener(AudioManagerClient& listener)
{
    m_Listeners.PushBack(listener.m_ManagerNode);
}

void AudioManager::RemoveListener(AudioManagerClient& listener)
{
    listener.m_ManagerNode.Unlink();
}

// With listeners A and then B added, B is returned; once B is removed, A is returned again.
AudioManagerClient* AudioManager::GetAudioListener()
{
    AudioListNode<AudioManagerClient>* last = m_Listeners.Last();
    return last != nullptr ? last->owner : nullptr;
}

// Per frame ----------------------------------------------------------------------------------

void AudioManager::StartScheduledSources()
{
    // The clock is read once for the whole batch, so sources scheduled with the same negative time
    // get the same start tick and begin together.
    const uint64_t dspClock = GetDSPClock();
    m_PendingSources.ForEach([&](AudioManagerClient& client) {
        auto& source = static_cast<AudioSourceClient&>(client);
        // A time of exactly 0 sets no start clock at all, so the source is not tied to a tick.
        if (source.m_ScheduledTime != 0.0)
            source.SetScheduledStart(ScheduledStartClock(source.m_ScheduledTime, GetOutputSampleRate(), m_AccumulatedPauseTicks, dspClock));
        source.m_PendingNode.Unlink();
        m_Sources.PushBack(source.m_ManagerNode);
        // The pause state may have changed while the source was only pending, and
        // ApplyPauseBookkeeping reaches active sources only, so it is applied here on entry to the
        // active list.
        source.ApplyPauseState();
    });
    m_PendingSources.Clear();
}

// Pending sources are started first so that they already receive their CallUpdate in this same
// frame; listeners are updated before sources.
void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    StartScheduledSources();
    m_Listeners.ForEach([](AudioManagerClient& listener) { listener.CallUpdate(); });
    m_Sources.ForEach([](AudioManagerClient& source) { source.CallUpdate(); });

    AudioHostRecord& host = GetAudioHostRecord();
    host.outputRate = static_cast<int32_t>(GetOutputSampleRate());
    // Rewrites the two lowest bits and keeps the others: flags of 0x10 become 0x11 while the
    // player runs and 0x13 while it is paused.
    host.flags = (host.flags & ~3u) | 1u | (GetPlayerPause() != kPlayerRunning ? 2u : 0u);
    host.dspTick = GetDSPClock();

    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->update());
    // SystemCallback only sets this flag, because the restart closes the very system that is
    // making the callback. It is carried out here, after the mixer's own update has returned.
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ReloadFMODSounds(true);
    }
    DispatchConfigurationChanged();
    InvokeOnAudioManagerUpdate();
}

// A source that is only pending gets no fixed update until Update has moved it to the active list.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    m_Listeners.ForEach([](AudioManagerClient& listener) { listener.CallFixedUpdate(); });
    m_Sources.ForEach([](AudioManagerClient& source) { source.CallFixedUpdate(); });
}

// Queries ------------------------------------------------------------------------------------

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->getDSPClock(&hi, &lo));
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // A high word of 1 and a low word of 5 give 4294967301.
    return (uint64_t(hi) << 32) | lo;
}

uint32_t AudioManager::GetOutputSampleRate() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int rate = 0;
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->getSoftwareFormat(&rate, NULL, NULL, NULL, NULL));
    return static_cast<uint32_t>(rate);
}

uint32_t AudioManager::GetDSPBufferSize() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int blockSize = 0;
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->getDSPBufferSize(&blockSize, NULL));
    return blockSize;
}

int AudioManager::GetNumOutputDrivers() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int numDrivers = 0;
    FMOD_CHECKED_CALL(kAudioManagerSourceFile, m_FMODSystem->getNumDrivers(&numDrivers));
    return numDrivers;
}

// The table is indexed by mode minus one: mode 5 reads entry 4 and gives 6 channels. Without a
// system, or for a mode outside 1 to 6, the answer is 2.
int AudioManager::GetSpeakerModeChannelCount() const
{
    constexpr int kChannelCounts[] = {1, 2, 4, 5, 6, 8};
    if (m_FMODSystem == nullptr || m_Applied.speakerMode < 1 || m_Applied.speakerMode > 6)
        return 2;
    return kChannelCounts[m_Applied.speakerMode - 1];
}

// Output device and configuration ------------------------------------------------------------

bool AudioManager::SetOutputDevice(const uint8_t* identifier)
{
    if (m_FMODSystem == nullptr)
        return false;
    if (IsZeroIdentifier(identifier))
    {
        std::memset(m_CurrentOutputDevice, 0, sizeof(m_CurrentOutputDevice));
        return m_FMODSystem->setDriver(0) == MixerKit::kResultOk;
    }
    int count = 0, current = 0;
    if (m_FMODSystem->getNumDrivers(&count) != MixerKit::kResultOk || m_FMODSystem->getDriver(&current) != MixerKit::kResultOk)
        return false;
    char name[kDriverNameLength];
    uint8_t guid[16];
    // If the current driver already has this identifier nothing is switched, so the change flags
    // and the stored device stay as they were.
    if (m_FMODSystem->getDriverInfo(current, name, kDriverNameLength, guid) == MixerKit::kResultOk &&
        std::memcmp(guid, identifier, 16) == 0)
        return true;
    for (int driver = 0; driver < count; ++driver)
    {
        // The identifiers are compared only after getDriverInfo has succeeded, because guid holds
        // nothing usable for a failed driver.
        if (m_FMODSystem->getDriverInfo(driver, name, kDriverNameLength, guid) != MixerKit::kResultOk ||
            std::memcmp(guid, identifier, 16) != 0)
            continue;
        MixerKit::MixerResult result = m_FMODSystem->setDriver(driver);
        if (result == MixerKit::kResultOk)
        {
            m_ConfigurationChanged = true;
            m_DeviceWasChanged = true;
            std::memcpy(m_CurrentOutputDevice, identifier, 16);
            return true;
        }
        // The device was found but could not be opened, so the previous driver is selected again
        // before reporting failure. After any other error the search goes on with the next driver.
        if (result == MixerKit::kResultOutputInit)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
    }
    return false;
}

void AudioManager::SetRequestedOutputDevice(const uint8_t* identifier)
{
    if (identifier == nullptr)
        std::memset(m_RequestedOutputDevice, 0, sizeof(m_RequestedOutputDevice));
    else
        std::memcpy(m_RequestedOutputDevice, identifier, sizeof(m_RequestedOutputDevice));
}

// The mixer calls this as a plain function without an object, so the manager is found through the
// global pointer and may be null. An empty driver list is ignored, which leaves the current output
// in place.
MixerKit::MixerResult AudioManager::SystemCallback(MixerKit::System* system, MixerKit::SystemCallbackType type, void*,
                                                   void* data2)
{
    if (type == MixerKit::kSystemCallbackDeviceListChanged)
    {
        int count = 0;
        system->getNumDrivers(&count);
        AudioManager* manager = GetAudioManagerPtr();
        if (count < 1 || manager == nullptr)
            return MixerKit::kResultOk;
        // Selects the remembered device again, or driver 0 when none is remembered. Success is
        // reported as a device change even if the same device stays in use.
        if (manager->SetOutputDevice(manager->m_CurrentOutputDevice))
            manager->MarkConfigurationChanged(true);
        else
        {
            WarningString("Default audio device was changed, but the audio system failed to initialize it. Attempting to reset sound system.");
            manager->m_ResetRequested = true;
        }
        return MixerKit::kResultOk;
    }
    if (type == 7)
        return data2 == nullptr ? MixerKit::kResultOk : MixerKit::kResultInvalidParam;
    return MixerKit::kResultOk;
}

// Only marks the change. The callbacks run at the next DispatchConfigurationChanged, which Update
// calls every frame, so they do not run inside the mixer's callback.
void AudioManager::MarkConfigurationChanged(bool deviceWasChanged)
{
    m_ConfigurationChanged = true;
    m_DeviceWasChanged = deviceWasChanged;
}

void AudioManager::DispatchConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    const bool deviceWasChanged = m_DeviceWasChanged;
    // Both flags are cleared before the callbacks run, so a change made by a handler is a new one
    // and is not wiped afterwards.
    m_ConfigurationChanged = false;
    m_DeviceWasChanged = false;
    // The old depth is compared: the outer dispatch sees 0 and a nested one sees 1, and both call
    // the handlers. A third level sees 2 and only logs the error. The decrement below runs on both
    // paths, so the count returns to 0.
    if (m_DispatchDepth++ < 2)
    {
        GlobalCallbacks::Get().audioConfigurationChanged.Invoke();
        InvokeOnAudioConfigurationChanged(deviceWasChanged);
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have "
                    "been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    --m_DispatchDepth;
}
