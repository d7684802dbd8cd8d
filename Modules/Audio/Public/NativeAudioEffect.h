#pragma once

// Native audio effects: a provider describes a DSP processor by a plain
// effect definition (sizes, flags, a name, callbacks and parameter
// definitions); the wrapper turns it into a custom mixer unit description
// whose callbacks forward to the definition's, each unit with its own
// instance state. The audio manager's master unit is made this way; the
// definitions of native plug-ins are enumerated and the spatializer and
// ambisonic decoder the settings name are looked up among them.

#include <cstdint>

#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/MixerKit/MixerKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

struct AudioEffectState;

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    float displayScale;
    float displayExponent;
    int32_t padding;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64);

using AudioEffectCallback = int32_t (*)(AudioEffectState* state);
using AudioEffectProcess = int32_t (*)(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                                       int outChannels);
using AudioEffectSetPosition = int32_t (*)(AudioEffectState* state, unsigned int position);
using AudioEffectSetFloat = int32_t (*)(AudioEffectState* state, int index, float value);
using AudioEffectGetFloat = int32_t (*)(AudioEffectState* state, int index, float* value, char* valueText);
using AudioEffectGetBuffer = int32_t (*)(AudioEffectState* state, const char* name, float* buffer, int count);

struct AudioEffectDefinition
{
    enum : uint64_t
    {
        kSideChainTarget = 1u << 0,
        kSpatializer = 1u << 1,
    };
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcess process;
    AudioEffectSetPosition setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloat setFloatParameter;
    AudioEffectGetFloat getFloatParameter;
    AudioEffectGetBuffer getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136);

class AudioEffectWrapper;

// The state each unit of an effect owns.
struct AudioEffectState
{
    static constexpr uint32_t kHostVersion = 0x10400;
    static constexpr uint32_t kSideChainTargetFlag = 1u << 3;
    uint32_t structSize;
    int32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* ownerData;
    uint32_t flags;
    AudioHostRecord* hostRecord;
    float* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostVersion;
    void* ownerExtra;
    uint8_t reserved[32];
    AudioEffectWrapper* effect;
    MixerKit::DSP* dsp;
};
static_assert(sizeof(AudioEffectState) == 128);

// What the manager's list and the lookups hold.
struct AudioEffectHandle
{
    AudioEffectWrapper* wrapper = nullptr;
    bool creationFailed = false;
    bool seen = false;
    int32_t builtinType = 0;
};

// A wrapper for the definition with one reference; creationFailed when it cannot be made.
AudioEffectHandle CreateEffectWrapper(const AudioEffectDefinition& definition);
void ReleaseEffectHandle(AudioEffectHandle& handle);
const char* GetEffectName(const AudioEffectHandle& handle);
uint64_t GetEffectFlags(const AudioEffectHandle& handle);
// A unit of the effect (of the built-in type the handle names, if any); null on failure.
MixerKit::DSP* InstantiateEffect(const AudioEffectHandle& handle, MixerKit::System& system, void* ownerData,
                                 void* ownerExtra, float** spatializerData);

// The handles of the registered plug-ins' definitions, kept across calls; empty while audio is off.
const dynamic_array<AudioEffectHandle>& EnumerateEffects();
dynamic_array<AudioEffectHandle> GetEffectsWithFlags(uint64_t mask);
// The handle named by the settings, or null.
const AudioEffectHandle* FindSpatializer();
const AudioEffectHandle* FindAmbisonicDecoder(uint64_t mask);
core::string GetSpatializerPluginName();
core::string GetAmbisonicDecoderPluginName();
// Drops every enumerated handle (the manager's clean-up).
void DestroyEnumeratedEffects();

// The manager's master unit: it advances the host record's DSP tick by each block.
MixerKit::DSP* CreateMasterDSP(MixerKit::System& system);
