/*
 * Lets a script behaviour process sound by putting a custom DSP into the mixer whose read callback
 * calls the script's audio method. The DSP carries a pointer to its filter as user data, which is
 * how both ReadCallback and FromDSP find their way back. Samples pass through a managed float
 * array: copied in, changed in place by the script, then copied out. Those arrays come from one
 * shared set of scratch buffers, so filters take turns under its lock. Refresh sizes the buffers
 * from the mixer's format; until then, or for other sizes, arrays are allocated per request.
 */
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
constexpr const char* kCustomFilterSourceFile = "Modules/Audio/Public/AudioCustomFilter";

AudioFilterScratchBuffers* s_ScratchBuffers = nullptr;

// Null without a scripting manager or for a negative count, so callers must check the result.
ScriptingArrayPtr NewFloatArray(int count)
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr || count < 0)
        return nullptr;
    return ScriptingArrayNew(scripting->GetCommonClasses().single, sizeof(float), count);
}
}

// Without a running audio manager no DSP is made here; GetOrCreateDSP tries again later. The
// domain is remembered because the callback must attach its thread to it.
AudioCustomFilter::AudioCustomFilter(ScriptBehaviour& owner) : m_Owner(&owner)
{
    CreateDSP();
    m_Domain = ScriptingDomainGet();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The source must forget this filter before the DSP is released, or it would keep a pointer to
    // a destroyed object.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->DropPlayingFilter(*this);
    ReleaseDSP();
}

// Can be called repeatedly: an existing DSP is kept.
void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetRunningAudioManager();
    if (manager == nullptr || m_DSP != nullptr)
        return;
    MixerKit::DSPDescription dspdesc;
    dspdesc.read = &ReadCallback;
    dspdesc.userData = this;
    FMOD_CHECKED_CALL(kCustomFilterSourceFile, GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP));
    // Bypassed while the behaviour is off; a behaviour switched on already would never switch it back.
    if (m_DSP != nullptr)
        m_DSP->setBypass(m_SavedBypass || !m_Owner->IsAddedToManager());
    // The saved bypass applies to one creation only; a later DSP follows the behaviour's state
    // alone.
    m_SavedBypass = false;
}

MixerKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    FMOD_CHECKED_CALL(kCustomFilterSourceFile, m_DSP->release());
    // Cleared so that CreateDSP can make a new one.
    m_DSP = nullptr;
}

// The user data may be cast only if the DSP is custom and reads through this class's callback;
// another custom DSP could carry anything there.
AudioCustomFilter* AudioCustomFilter::FromDSP(MixerKit::DSP& dsp)
{
    return dsp.type == MixerKit::kDSPTypeCustom && dsp.read == &ReadCallback ? static_cast<AudioCustomFilter*>(dsp.userData)
                                                                              : nullptr;
}

MixerKit::MixerResult AudioCustomFilter::ReadCallback(MixerKit::DSP* dsp, float* in, float* out, unsigned int length,
                                                      int inChannels, int)
{
    void* userData = nullptr;
    dsp->getUserData(&userData);
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    ScriptBehaviour* owner = filter != nullptr ? filter->m_Owner : nullptr;
    if (owner == nullptr || !owner->GetEnabled())
        return MixerKit::kResultOk;
    filter->m_InCallback = true;
    AttachCurrentThreadToScripting(filter->m_Domain);
    {
        AudioFilterScratchBuffers& buffers = GetAudioFilterScratchBuffers();
        // Held from fetching the array until the result is copied out, because filters asking for
        // the same size get the same array and would overwrite each other's samples.
        std::lock_guard<std::recursive_mutex> lock(buffers.filterLock);
        // Samples are interleaved, so 1024 frames of two channels make 2048 floats.
        const int count = static_cast<int>(length) * inChannels;
        ScriptingArrayPtr array = buffers.GetFilterArray(count);
        ScriptingObjectPtr instance = owner->GetInstance();
        ScriptingMethodPtr method = owner->GetMethod(kOnAudioFilterReadMethod);
        if (array != nullptr && instance != nullptr && method != nullptr)
        {
            // This address is used again after the script returns, so it relies on the array's
            // storage staying in place during the call.
            auto* samples = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
            std::memcpy(samples, in, static_cast<size_t>(count) * sizeof(float));
            ScriptingInvocation invocation(instance, method);
            invocation.logContextInstanceID = owner->GetInstanceID();
            // The arguments are added in the order of the script method's parameters: the samples,
            // then the channel count.
            invocation.AddArray(array);
            invocation.AddInt(inChannels);
            ScriptingExceptionPtr exception = nullptr;
            invocation.logException = true;
            invocation.Invoke(&exception);
            if (exception == nullptr)
                std::memcpy(out, samples, static_cast<size_t>(count) * sizeof(float));
        }
    }
    DetachCurrentThreadFromScripting();
    filter->m_InCallback = false;
    return MixerKit::kResultOk;
}

// Scratch buffers ----------------------------------------------------------------------------

AudioFilterScratchBuffers::~AudioFilterScratchBuffers()
{
    m_Reader.Release();
    m_Filter.Release();
}

void AudioFilterScratchBuffers::Refresh()
{
    AudioManager* manager = GetRunningAudioManager();
    if (manager == nullptr)
        return;
    // Both locks are held while the arrays are replaced, the filter's first. Code that needs both
    // must take them in this order, or two threads could block each other.
    std::lock_guard<std::recursive_mutex> filter(filterLock);
    std::lock_guard<std::recursive_mutex> reader(readerLock);
    unsigned int blockLength = 0;
    int outputChannels = 0, maxInputChannels = 0;
    MixerKit::System* system = manager->GetFMODSystem();
    FMOD_CHECKED_CALL(kCustomFilterSourceFile, system->getDSPBufferSize(&blockLength, NULL));
    FMOD_CHECKED_CALL(kCustomFilterSourceFile, system->getSoftwareFormat(NULL, NULL, &outputChannels, &maxInputChannels, NULL));
    m_ReaderLength = kReaderLength;
    m_Reader.Release();
    // The handle is weak and does not keep the array alive, so a reader must expect it to be gone;
    // Held covers that case.
    m_Reader.AcquireWeak(reinterpret_cast<ScriptingObjectPtr>(NewFloatArray(m_ReaderLength)));
    // Room for one block at the widest channel count: 1024 frames with 2 output and 6 input
    // channels give 6144 floats.
    m_FilterLength = static_cast<int>(blockLength) * std::max(outputChannels, maxInputChannels);
    m_Filter.Release();
    m_Filter.AcquireWeak(reinterpret_cast<ScriptingObjectPtr>(NewFloatArray(m_FilterLength)));
}

// The kept array is reused only if it is still alive and exactly as long as asked. With 6144
// floats held, a request for 2048 gets a new array, which is not stored, so each such call
// allocates again.
ScriptingArrayPtr AudioFilterScratchBuffers::Held(const ScriptingObjectHandle& handle, int length, int count)
{
    auto* held = reinterpret_cast<ScriptingArrayPtr>(handle.GetTarget());
    if (held != nullptr && length == count && ScriptingArrayLength(held) == count)
        return held;
    return NewFloatArray(count);
}

ScriptingArrayPtr AudioFilterScratchBuffers::GetReaderArray(int count)
{
    return Held(m_Reader, m_ReaderLength, count);
}

ScriptingArrayPtr AudioFilterScratchBuffers::GetFilterArray(int count)
{
    return Held(m_Filter, m_FilterLength, count);
}

// Created on first use, so the arrays start out empty and requests allocate until Refresh has run.
AudioFilterScratchBuffers& GetAudioFilterScratchBuffers()
{
    if (s_ScratchBuffers == nullptr)
        s_ScratchBuffers = FENRA_NEW(AudioFilterScratchBuffers, kMemAudio)();
    return *s_ScratchBuffers;
}

// References obtained earlier are invalid after this; the next GetAudioFilterScratchBuffers makes
// a new, unsized set.
void DestroyAudioFilterScratchBuffers()
{
    FENRA_DELETE(s_ScratchBuffers, kMemAudio);
    s_ScratchBuffers = nullptr;
}
