#pragma once

// A script behaviour's audio filter: a custom mixer unit whose processing
// step hands each block of samples to the behaviour's "OnAudioFilterRead"
// method and mixes back what the method leaves in the array. The unit is
// placed by the component that plays through it: the source on the same
// game object, or the listener. The mixer kit runs the step while it
// streams a channel, on the thread that updates the kit.
//
// AudioFilterScratchBuffers are the reusable managed float arrays this step
// and a clip's script reader hand to managed code.

#include <mutex>

#include "Platform/MixerKit/MixerKit.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class ScriptBehaviour;

class AudioCustomFilter
{
public:
    // Made by the audio module for a behaviour whose script reads audio.
    explicit AudioCustomFilter(ScriptBehaviour& owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The unit, created (bypassed) when missing; null with audio disabled.
    MixerKit::DSP* GetOrCreateDSP();
    MixerKit::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();
    // The filter whose unit this is (its user data), or null for a built-in unit.
    static AudioCustomFilter* FromDSP(MixerKit::DSP& dsp);

    ScriptBehaviour* GetOwner() const { return m_Owner; }
    bool IsInCallback() const { return m_InCallback; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioListener* GetListener() const { return m_Listener; }
    void SetListener(AudioListener* listener) { m_Listener = listener; }
    // Kept across a restart of the kit.
    bool m_SavedBypass = false;

private:
    void CreateDSP();
    static MixerKit::MixerResult ReadCallback(MixerKit::DSP* dsp, float* in, float* out, unsigned int length,
                                              int inChannels, int outChannels);

    ScriptingDomainPtr m_Domain = nullptr;
    MixerKit::DSP* m_DSP = nullptr;
    ScriptBehaviour* m_Owner;
    bool m_InCallback = false;
    AudioSource* m_PlayingSource = nullptr;
    AudioListener* m_Listener = nullptr;
};

class AudioFilterScratchBuffers
{
public:
    static constexpr int kReaderLength = 4096;

    ~AudioFilterScratchBuffers();
    // Allocates both arrays again for the kit's present block length and channel counts.
    void Refresh();
    // The held array when it has exactly count elements, else a fresh one for this call.
    ScriptingArrayPtr GetReaderArray(int count);
    ScriptingArrayPtr GetFilterArray(int count);
    int GetFilterLength() const { return m_FilterLength; }

    std::recursive_mutex filterLock;
    std::recursive_mutex readerLock;

private:
    static ScriptingArrayPtr Held(const ScriptingObjectHandle& handle, int length, int count);

    ScriptingObjectHandle m_Reader;
    int m_ReaderLength = 0;
    ScriptingObjectHandle m_Filter;
    int m_FilterLength = 0;
};

// The audio manager's buffers, created on first use; destroyed with the manager.
AudioFilterScratchBuffers& GetAudioFilterScratchBuffers();
void DestroyAudioFilterScratchBuffers();
