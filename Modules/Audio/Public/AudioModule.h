#pragma once

// The audio module: its IAudio implementation, which forwards to the audio
// manager, and its three player-loop slots. RegisterModule_Audio adds the
// module's initialise and clean-up to the engine's module callbacks.

#include "Runtime/Objects/Modules/IAudio.h"

class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetApplicationPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    uint64_t GetDSPClock() override;
    uint32_t GetOutputSampleRate() override;
    uint32_t GetDSPBufferSize() override;
    bool IsURLAudioTypeSupported(const char* url) override;
    void* GetOrCreateCustomFilterDSP(void* filter) override;
    void* CreateCustomFilter(Object& behaviour) override;
    void DestroyCustomFilter(void* filter) override;
    void* GetCustomFilterDSP(void* filter) override;
    int32_t SetDSPBypass(void* dsp, bool bypass) override;
    void ApplySettings() override;
    bool SetOutputDevice(const uint8_t* guid) override;
    void SetRequestedOutputDevice(const uint8_t* guid) override;
    int GetNumOutputDrivers() override;
    bool IsAudioDisabled() override;
};

void RegisterModule_Audio();
void AudioModuleInitialize();
void AudioModuleCleanup();

// The audio type a URL's extension names (0 when none is known).
int GuessAudioTypeFromURL(const char* url);
