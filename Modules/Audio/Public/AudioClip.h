#pragma once

// The asset of one sound. SampleClip keeps the sound's format facts, how it
// is loaded, where its encoded bytes lie (m_Resource) and the shared sound
// handle; AudioClip turns the settings into the mixer's creation mode, asks
// the sound manager for the handle, loads and unloads the data on request
// and creates the channels sources play. With audio disabled every load,
// unload and channel operation answers neutrally. Main thread, except
// PrepareAfterLoad, which may run on the loading thread.

#include <cstdint>

#include "Modules/Audio/Public/AudioListNode.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Utilities/WeakPtr.h"

class ClassTypeRegistry;

class SampleClip : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemLabelId label, ObjectCreationMode mode);
    ~SampleClip() override;

    void CleanupBeforeDestroy() override;
    // 0 with audio disabled or without a sound, else the handle's state.
    virtual SoundHandle::LoadState GetLoadState() const;

    float GetLength() const { return m_Length; }
    int32_t GetFrequency() const { return m_Frequency; }
    int32_t GetChannels() const { return m_Channels; }
    int32_t GetBitsPerSample() const { return m_BitsPerSample; }
    bool IsAmbisonic() const { return m_Ambisonic; }
    bool IsLegacy3D() const { return m_Legacy3D; }
    int32_t GetLoadType() const { return m_LoadType; }
    int32_t GetCompressionFormat() const { return m_CompressionFormat; }
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    const StreamedResource& GetResource() const { return m_Resource; }
    const SoundHandle& GetSound() const { return m_Sound; }
    WeakPtr<SampleClip>::SharedData* GetWeakData() const { return m_WeakData; }

    // The sound manager's list of modified clips.
    AudioListNode<SampleClip> m_ManagerNode{this};

    FENRA_DECLARE_OBJECT_TRANSFERS;

protected:
    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;

private:
    WeakPtr<SampleClip>::SharedData* m_WeakData = nullptr;
};

class AudioClip final : public SampleClip
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    void CleanupBeforeDestroy() override;
    void PrepareAfterLoad() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Create the sound handle (again); always true.
    bool LoadAudioData();
    bool UnloadAudioData();
    // A voice of the clip's sound (the sound created first when missing); empty
    // with audio disabled or when no voice could be made. A start time (DSP
    // clock samples) other than 0 delays the voice's start.
    SoundChannel CreateChannel(bool paused, uint64_t startTime = 0);

    // The mixer's creation mode of the clip's settings.
    uint32_t GetMode() const;
    // Bit 0: the sound serves one voice only.
    uint32_t GetSoundFlags() const;

    // After the mixer was re-created: read again from the data file (clips
    // made at run time stay without a sound until they are loaded).
    void ReloadAfterMixerRestart();
    // Releases the handle, and every sound of the resource with the sound manager.
    void UnloadSound();

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    // The load type the mode uses: short clips are not streamed, compressed multichannel ones are.
    int32_t GetEffectiveLoadType() const;
    bool ReloadAfterLoad();
    void CreateSoundHandle();

    // The sound made by PrepareAfterLoad (possibly on the loading thread), handed over by AwakeAfterLoad.
    SoundHandle::Instance* m_PreparedSound = nullptr;
};

// The two 32-bit words of a 64-bit DSP clock value.
inline uint32_t Fenra_HiWord(uint64_t value)
{
    return static_cast<uint32_t>(value >> 32);
}
inline uint32_t Fenra_LoWord(uint64_t value)
{
    return static_cast<uint32_t>(value & 0xffffffffu);
}
