/*
 * Keeps one module object alive between initialise and clean-up and publishes it as the engine's
 * IAudio. Each frame the player loop calls the slot functions, which fetch that interface, check
 * their own conditions and call into the module, which passes the work to the audio manager. The
 * manager is looked up on every call, so it may be missing at any time. Registration must run
 * before the engine's callbacks do, because it only queues initialise and clean-up.
 */
#include "Modules/Audio/Public/AudioModule.h"

#include <cstring>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Owned here: AudioModuleInitialize creates it and AudioModuleCleanup deletes it. Null means not
// initialised, which both functions use as their guard.
AudioModule* s_Module = nullptr;

// Named because IsURLAudioTypeSupported has to single this type out again after the table lookup.
constexpr int kAudioTypeMPEG = 13;

struct ExtensionType
{
    const char* extension;
    int audioType;
};
// Extensions must be lower case, since GuessAudioTypeFromURL lowers the URL's extension before
// comparing. No entry may use type 0, which is the answer for no match.
constexpr ExtensionType kExtensionTypes[] = {
    {"aif", 2}, {"aiff", 2}, {"it", 10}, {"mod", 12}, {"mp2", kAudioTypeMPEG}, {"mp3", kAudioTypeMPEG},
    {"ogg", 14}, {"s3m", 17}, {"wav", 20}, {"xm", 21},
};

void AudioBindings() {}

void AudioFixedUpdateSlot()
{
    // Fixed updates are skipped while the world is not playing; AudioUpdateSlot has no such
    // condition.
    if (IAudio* audio = GetIAudio(); audio != nullptr && IsWorldPlayingThisFrame())
        audio->FixedUpdate();
}

void AudioUpdateSlot()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

void AudioFrameEndSlot()
{
    IAudio* audio = GetIAudio();
    // The order of the tests matters: the device is fetched only after IsGfxDeviceCreated has
    // confirmed that there is one.
    if (audio != nullptr && GetPlayerLoopFrameFlag() && IsGfxDeviceCreated() && GetGfxDevice().IsValidState())
        audio->OnFrameEnd();
}
}

// The match ignores ASCII case: an extension of "MP3" becomes "mp3" and gives 13. A null URL gives
// 0.
int GuessAudioTypeFromURL(const char* url)
{
    if (url == nullptr)
        return 0;
    core::string extension = GetPathNameExtension(url);
    // Only A to Z are changed, so the result does not depend on the locale and bytes outside ASCII
    // stay as they are.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const ExtensionType& entry : kExtensionTypes)
        if (extension == entry.extension)
            return entry.audioType;
    return 0;
}

void RegisterModule_Audio()
{
    // The managed classes of sources and the low-pass filter are the core module's.
    for (ClassTypeRecord* record : {&AudioManager::s_ClassTypeRecord, &SampleClip::s_ClassTypeRecord,
                                    &AudioClip::s_ClassTypeRecord,
                                    &AudioBehaviour::s_ClassTypeRecord, &AudioListener::s_ClassTypeRecord,
                                    &AudioFilter::s_ClassTypeRecord})
        record->module = "Audio";
    // Nothing is created yet; the module object appears when the initialize callbacks run.
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.bindings.Register(&AudioBindings);
    callbacks.initialize.Register(&AudioModuleInitialize);
    callbacks.cleanup.Register(&AudioModuleCleanup);
}

// A second call without a clean-up in between does nothing. The interface is published before the
// slots are filled, because the slot functions reach the module through GetIAudio.
void AudioModuleInitialize()
{
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW(AudioModule, kMemAudio)();
    SetIAudio(s_Module);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.slots[kPlayerLoopAudioFixedUpdate] = &AudioFixedUpdateSlot;
    loop.slots[kPlayerLoopAudioUpdate] = &AudioUpdateSlot;
    loop.slots[kPlayerLoopAudioRenderUpdate] = &AudioFrameEndSlot;
}

void AudioModuleCleanup()
{
    if (s_Module == nullptr)
        return;
    // The slots are emptied before the module is deleted, so the player loop holds no entry into a
    // deleted module.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.slots[kPlayerLoopAudioFixedUpdate] = nullptr;
    loop.slots[kPlayerLoopAudioUpdate] = nullptr;
    loop.slots[kPlayerLoopAudioRenderUpdate] = nullptr;
    FENRA_DELETE(s_Module, kMemAudio);
    // Back to null, so a later AudioModuleInitialize can build a new module.
    s_Module = nullptr;
    SetIAudio(nullptr);
}

// Without an audio manager (data without one) every operation answers neutrally.
void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(paused);
}

void AudioModule::SetApplicationPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    // The sound manager comes from the audio manager and may be null; it is updated after its
    // owner.
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

uint64_t AudioModule::GetDSPClock()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPClock() : 0;
}

uint32_t AudioModule::GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetOutputSampleRate() : 0;
}

uint32_t AudioModule::GetDSPBufferSize()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPBufferSize() : 0;
}

bool AudioModule::IsURLAudioTypeSupported(const char* url)
{
    const int type = GuessAudioTypeFromURL(url);
    // Type 14 for "ogg" is supported; 13 for "mp3" and 0 for an unknown extension or a null URL
    // are not.
    return type != 0 && type != kAudioTypeMPEG;
}

void AudioModule::ApplySettings()
{
    // Applies changed settings by running the manager's own after-load step again.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(kAwakeAfterLoad);
}

bool AudioModule::SetOutputDevice(const uint8_t* guid)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SetOutputDevice(guid);
}

void AudioModule::SetRequestedOutputDevice(const uint8_t* guid)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetRequestedOutputDevice(guid);
}

int AudioModule::GetNumOutputDrivers()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetNumOutputDrivers() : 0;
}

// Needs a running manager, not merely an existing one. The behaviour must really be a
// ScriptBehaviour, as the cast is unchecked. The result goes back through DestroyCustomFilter.
void* AudioModule::CreateCustomFilter(Object& behaviour)
{
    if (GetRunningAudioManager() == nullptr)
        return nullptr;
    return FENRA_NEW(AudioCustomFilter, kMemAudio)(static_cast<ScriptBehaviour&>(behaviour));
}

void AudioModule::DestroyCustomFilter(void* filter)
{
    // The pointer must come from CreateCustomFilter: type and memory label have to match the
    // allocation.
    if (filter != nullptr)
        FENRA_DELETE(static_cast<AudioCustomFilter*>(filter), kMemAudio);
}

void* AudioModule::GetOrCreateCustomFilterDSP(void* filter)
{
    return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetOrCreateDSP() : nullptr;
}

void* AudioModule::GetCustomFilterDSP(void* filter)
{
    return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetDSP() : nullptr;
}

int32_t AudioModule::SetDSPBypass(void* dsp, bool bypass)
{
    // The mixer's result code is passed on as a plain integer; a null unit gives the
    // invalid-parameter code.
    return dsp != nullptr ? static_cast<MixerKit::DSP*>(dsp)->setBypass(bypass) : MixerKit::kResultInvalidParam;
}

bool AudioModule::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    // A missing manager counts as disabled audio.
    return manager == nullptr || manager->IsAudioDisabled();
}
