#pragma once

// A counted weak reference to a mixer sound's owner (SoundHandle::Instance,
// SoundManager.h): copying adds a count; dropping the last one lets the
// manager dispose the sound once it has loaded.

#include <cstdint>

#include "Runtime/Utilities/WeakPtr.h"

class SoundChannelInstance;
using SoundChannel = WeakPtr<SoundChannelInstance>;

class SoundHandle
{
public:
    enum LoadState : int32_t
    {
        kNotLoaded = 0,
        kLoadingFSB = 1,
        kLoadingSubSound = 2,
        kLoaded = 3,
        kLoadFailed = 4,
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    void Release();
    Instance* operator->() const { return m_Instance.Get(); }
    Instance* Get() const { return m_Instance.Get(); }
    bool IsValid() const { return Get() != nullptr; }
    // kNotLoaded for an empty handle.
    LoadState GetLoadState() const;
    // 0 unless loaded.
    float GetLengthMS() const;
    // An empty channel for an empty or failed sound.
    SoundChannel CreateChannel(bool paused = false);

private:
    WeakPtr<Instance> m_Instance;
};
