#pragma once

// The audio module's interface as the engine core reaches it (GetIAudio in
// Runtime/Objects/ModuleInterfaces.h); null while no audio module is
// registered. The operations are in the interface's slot order; each
// answers neutrally by default (0, false, null, nothing).

#include <cstdint>

#include <cstdint>

class Object;

class IAudio
{
public:
    virtual ~IAudio() = default;

    virtual void SetListenerPause(bool) {}
    // Called by the player's pause-state change; nothing when unchanged.
    virtual void SetApplicationPause(bool) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual uint64_t GetDSPClock() { return 0; }
    virtual uint32_t GetOutputSampleRate() { return 0; }
    virtual uint32_t GetDSPBufferSize() { return 0; }
    // The broadcasts to the module's external audio producers.
    virtual void OnApplicationQuit() {}
    virtual void OnFrameEnd() {}
    virtual void OnSceneLoaded() {}
    virtual void OnProducersReserved1() {}
    virtual void OnProducersReserved2() {}
    virtual Object* CreateAudioClipFromStream(void* /*stream*/, const char* /*url*/, bool /*isStream*/, bool /*compressed*/,
                                              int /*audioType*/)
    {
        return nullptr;
    }
    virtual bool IsURLAudioTypeSupported(const char*) { return false; }
    // A script's custom audio filter: an opaque handle made for a behaviour,
    // whose DSP object the mixer runs.
    virtual void* GetOrCreateCustomFilterDSP(void*) { return nullptr; }
    virtual void* CreateCustomFilter(Object&) { return nullptr; }
    virtual void DestroyCustomFilter(void*) {}
    virtual void* GetCustomFilterDSP(void*) { return nullptr; }
    virtual int32_t SetDSPBypass(void*, bool) { return 0; }
    virtual IAudio* GetModuleObject1() { return this; }
    virtual IAudio* GetModuleObject2() { return this; }
    virtual IAudio* GetModuleObject3() { return this; }
    virtual void ApplySettings() {}
    virtual bool SetOutputDevice(const uint8_t* /*guid*/) { return false; }
    virtual void SetRequestedOutputDevice(const uint8_t* /*guid*/) {}
    virtual int GetNumOutputDrivers() { return 0; }
    virtual bool IsAudioDisabled() { return true; }

    // A single-mode scene switch begins: the old level's objects go next.
    virtual void OnLevelChange() {}
};
