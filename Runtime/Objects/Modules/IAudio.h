#pragma once

// The audio module's interface as the engine core reaches it (GetIAudio in
// Runtime/Objects/ModuleInterfaces.h); null while no audio module is registered.

#include <cstdint>

class Object;

class IAudio
{
public:
    virtual ~IAudio() = default;

    // Nothing when the state is unchanged.
    virtual void SetPause(bool paused) = 0;

    // A script's custom audio filter (nothing by default): made for a
    // behaviour, it is an opaque handle whose DSP object the mixer runs.
    virtual void* CreateScriptAudioFilter(Object&) { return nullptr; }
    virtual void* GetAudioFilterDSP(void*) { return nullptr; }
    virtual void* GetExistingAudioFilterDSP(void*) { return nullptr; }
    virtual void SetAudioFilterBypass(void*, bool) {}
    virtual void ReleaseScriptAudioFilter(void*) {}
    // A single-mode scene switch begins: the old level's objects go next.
    virtual void OnLevelChange() {}

    // The mixer's clock, which graphs on the DSP clock follow: samples mixed
    // so far, the output rate and the block length in samples.
    virtual uint64_t GetDSPClock() { return 0; }
    virtual uint32_t GetOutputSampleRate() { return 0; }
    virtual uint32_t GetDSPBufferSize() { return 0; }
};
