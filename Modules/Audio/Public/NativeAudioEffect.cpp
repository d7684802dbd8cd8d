/*
 * Turns effect definitions published by native plug-ins into units of the mixer kit. Enumeration
 * wraps each accepted definition in a reference-counted AudioEffectWrapper kept in a list;
 * InstantiateEffect makes a kit unit with its own AudioEffectState as user data, and the wrapper's
 * static callbacks recover that state and forward to the plug-in. The list holds one reference per
 * wrapper and each state another, so a wrapper outlives its list entry while units use it. The
 * master unit, built by the same path, advances the clock that the states read.
 */
#include "Modules/Audio/Public/NativeAudioEffect.h"

#include <algorithm>
#include <cstring>

#include "Modules/Audio/Public/MixerGlue.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/NativePluginCallbacks.h"

namespace
{
constexpr int32_t kResultUnsupported = MixerKit::kResultUnsupported;
// A null state answers this.
constexpr int32_t kResultNoState = 36;
constexpr size_t kInitialHandleCapacity = 1024;
// Two matrices and 24 bytes of further spatial parameters.
constexpr size_t kSpatializerDataFloats = 152 / sizeof(float);

// Null until the first enumeration. The find functions return pointers into this array, so use
// them before the next enumeration, which may move or remove elements.
dynamic_array<AudioEffectHandle>* s_Handles = nullptr;
// Kept out of s_Handles because the sweep there drops whatever no plug-in declares.
AudioEffectHandle s_MasterEffect;
core::string s_CachedSpatializerName;
core::string s_CachedAmbisonicName;

// Any non-zero plug-in code, 1 or 17 alike, reaches the kit as unsupported.
int32_t Forwarded(int32_t result)
{
    return result != 0 ? kResultUnsupported : 0;
}

AudioEffectState* StateOf(MixerKit::DSP* dsp)
{
    void* state = nullptr;
    dsp->getUserData(&state);
    return static_cast<AudioEffectState*>(state);
}

void RefreshFromHost(AudioEffectState& state)
{
    const AudioHostRecord& host = *state.hostRecord;
    state.sampleRate = host.outputRate;
    state.currentDSPTick = host.dspTick;
    // Only the low two bits follow the host: with state flags 6 and host flags 1 the result is 5.
    state.flags = (state.flags & ~3u) | (host.flags & 3u);
    state.dspBufferSize = host.dspBlockLength;
}
}

// One definition shared by all its units. The count starts at 1 for the creating handle, and each
// state adds one. It must not be copied, because definition points into the object's own
// parameters array.
class AudioEffectWrapper
{
public:
    explicit AudioEffectWrapper(const AudioEffectDefinition& source) : definition(source)
    {
        if (source.parameterCount > 0 && source.parameterDefinitions != nullptr)
            parameters.assign(source.parameterDefinitions, source.parameterDefinitions + source.parameterCount);
        definition.parameterDefinitions = parameters.data();
        std::memcpy(description.name, definition.name, sizeof(description.name));
        description.parameterCount = static_cast<int>(parameters.size());
        description.read = &Read;
        description.release = &Release;
        description.reset = &Reset;
        description.setParameter = &SetParameter;
        description.getParameter = &GetParameter;
    }

    void AddRef() { ++references; }
    void Drop()
    {
        if (--references == 0)
            FENRA_DELETE(this, kMemAudio);
    }

    static int32_t Create(AudioEffectState& state)
    {
        RefreshFromHost(state);
        const AudioEffectDefinition& definition = state.effect->definition;
        if ((definition.flags & AudioEffectDefinition::kSpatializer) != 0)
        {
            // The block is 38 floats: 0 to 15 and 16 to 31 start as identity matrices, 32 to 37 as
            // zero. It is set up before the plug-in's create callback, which can already reach it
            // through the state.
            state.spatializerData = static_cast<float*>(FENRA_MALLOC(kMemAudio, kSpatializerDataFloats * sizeof(float)));
            std::fill(state.spatializerData, state.spatializerData + kSpatializerDataFloats, 0.0f);
            const Matrix4x4f identity = Matrix4x4f::identity;
            std::copy(identity.m_Data, identity.m_Data + 16, state.spatializerData);
            std::copy(identity.m_Data, identity.m_Data + 16, state.spatializerData + 16);
        }
        return definition.create != nullptr ? Forwarded(definition.create(&state)) : 0;
    }

    AudioEffectDefinition definition;
    dynamic_array<AudioEffectParameterDefinition> parameters{kMemAudio};
    MixerKit::DSPDescription description;
    int32_t references = 1;

private:
    static MixerKit::MixerResult Read(MixerKit::DSP* dsp, float* in, float* out, unsigned int length, int inChannels,
                                      int outChannels)
    {
        AudioEffectState* state = StateOf(dsp);
        if (state == nullptr)
            return static_cast<MixerKit::MixerResult>(kResultNoState);
        RefreshFromHost(*state);
        const bool sideChain = (state->flags & AudioEffectState::kSideChainTargetFlag) != 0 && state->sideChainBuffer != nullptr;
        const size_t sideChainFloats = static_cast<size_t>(length) * static_cast<size_t>(inChannels);
        // One block after the last call is not a skip: with length 1024 and a previous tick of
        // 4096, 5120 is in step and 6144 is a gap.
        const bool skipped = state->currentDSPTick > state->previousDSPTick + length;
        // After a gap the buffer may hold stale input, so it is silenced before processing. In
        // step it is cleared afterwards instead, so that the next block starts from silence.
        if (sideChain && skipped)
            std::fill(state->sideChainBuffer, state->sideChainBuffer + sideChainFloats, 0.0f);
        const AudioEffectDefinition& definition = state->effect->definition;
        int32_t result = 0;
        if (definition.process != nullptr)
            result = Forwarded(definition.process(state, in, out, length, inChannels, outChannels));
        if (sideChain && !skipped)
            std::fill(state->sideChainBuffer, state->sideChainBuffer + sideChainFloats, 0.0f);
        state->previousDSPTick = state->currentDSPTick;
        return static_cast<MixerKit::MixerResult>(result);
    }

    static MixerKit::MixerResult Release(MixerKit::DSP* dsp)
    {
        AudioEffectState* state = StateOf(dsp);
        if (state == nullptr)
            return static_cast<MixerKit::MixerResult>(kResultNoState);
        // Cleared first so that a callback arriving later finds no state and answers
        // kResultNoState.
        dsp->setUserData(nullptr);
        const AudioEffectDefinition& definition = state->effect->definition;
        // The order matters: the plug-in's release may still use the spatializer block, and Drop
        // may delete the wrapper that definition refers to. The state goes last because it holds
        // the effect pointer.
        const int32_t result = definition.release != nullptr ? Forwarded(definition.release(state)) : 0;
        FENRA_FREE(kMemAudio, state->spatializerData);
        state->effect->Drop();
        FENRA_DELETE(state, kMemAudio);
        return static_cast<MixerKit::MixerResult>(result);
    }

    // Reset and the parameter callbacks do not refresh the state, so the plug-in sees the host
    // values of the last Read or of its creation.
    static MixerKit::MixerResult Reset(MixerKit::DSP* dsp)
    {
        AudioEffectState* state = StateOf(dsp);
        if (state == nullptr)
            return static_cast<MixerKit::MixerResult>(kResultNoState);
        const AudioEffectDefinition& definition = state->effect->definition;
        return static_cast<MixerKit::MixerResult>(definition.reset != nullptr ? Forwarded(definition.reset(state)) : 0);
    }

    static MixerKit::MixerResult SetParameter(MixerKit::DSP* dsp, int index, float value)
    {
        AudioEffectState* state = StateOf(dsp);
        if (state == nullptr)
            return static_cast<MixerKit::MixerResult>(kResultNoState);
        const AudioEffectDefinition& definition = state->effect->definition;
        return static_cast<MixerKit::MixerResult>(
            definition.setFloatParameter != nullptr ? Forwarded(definition.setFloatParameter(state, index, value)) : 0);
    }

    static MixerKit::MixerResult GetParameter(MixerKit::DSP* dsp, int index, float* value)
    {
        AudioEffectState* state = StateOf(dsp);
        if (state == nullptr)
            return static_cast<MixerKit::MixerResult>(kResultNoState);
        const AudioEffectDefinition& definition = state->effect->definition;
        // The last argument is null, so a plug-in's getter has to accept that; without a getter
        // *value stays as the caller left it.
        return static_cast<MixerKit::MixerResult>(
            definition.getFloatParameter != nullptr ? Forwarded(definition.getFloatParameter(state, index, value, nullptr)) : 0);
    }
};

AudioEffectHandle CreateEffectWrapper(const AudioEffectDefinition& definition)
{
    AudioEffectHandle handle;
    // The structure size must match exactly, which turns away definitions built with another
    // layout, and a name is required because enumeration tells effects apart by it.
    if (definition.structSize != sizeof(AudioEffectDefinition) || definition.name[0] == '\0')
    {
        handle.creationFailed = true;
        return handle;
    }
    handle.wrapper = FENRA_NEW(AudioEffectWrapper, kMemAudio)(definition);
    return handle;
}

void ReleaseEffectHandle(AudioEffectHandle& handle)
{
    if (handle.wrapper != nullptr)
        handle.wrapper->Drop();
    // Makes a second release of the same handle do nothing; other copies of the handle keep their
    // pointer.
    handle.wrapper = nullptr;
}

const char* GetEffectName(const AudioEffectHandle& handle)
{
    return handle.wrapper != nullptr ? handle.wrapper->definition.name : "";
}

uint64_t GetEffectFlags(const AudioEffectHandle& handle)
{
    return handle.wrapper != nullptr ? handle.wrapper->definition.flags : 0;
}

MixerKit::DSP* InstantiateEffect(const AudioEffectHandle& handle, MixerKit::System& system, void* ownerData,
                                 void* ownerExtra, float** spatializerData)
{
    MixerKit::DSP* dsp = nullptr;
    if (handle.builtinType != 0)
    {
        system.createDSPByType(static_cast<MixerKit::DSPType>(handle.builtinType), &dsp);
        return dsp;
    }
    if (handle.wrapper == nullptr)
        return nullptr;
    AudioEffectWrapper& wrapper = *handle.wrapper;
    auto* state = FENRA_NEW(AudioEffectState, kMemAudio)();
    std::memset(state, 0, sizeof(AudioEffectState));
    state->structSize = 80;
    state->ownerData = ownerData;
    state->ownerExtra = ownerExtra;
    state->hostRecord = &GetAudioHostRecord();
    state->hostVersion = AudioEffectState::kHostVersion;
    if ((wrapper.definition.flags & AudioEffectDefinition::kSideChainTarget) != 0)
        state->flags |= AudioEffectState::kSideChainTargetFlag;
    wrapper.AddRef();
    state->effect = &wrapper;
    // The description is shared by all units of the effect, so the user data is set again just
    // before each creation, which hands it to the new unit.
    wrapper.description.userData = state;
    const MixerKit::MixerResult created = system.createDSP(&wrapper.description, &dsp);
    // The plug-in's create callback runs only once the kit has made the unit, and before
    // state->dsp is set, so it sees a null dsp.
    const int32_t answer = created == MixerKit::kResultOk ? AudioEffectWrapper::Create(*state) : created;
    if (answer != 0)
    {
        // Releasing an existing unit runs Release, which already frees the block, the reference
        // and the state. The plug-in's release callback can thus follow a failed create.
        if (dsp != nullptr)
            dsp->release();
        else
        {
            FENRA_FREE(kMemAudio, state->spatializerData);
            wrapper.Drop();
            FENRA_DELETE(state, kMemAudio);
        }
        return nullptr;
    }
    state->dsp = dsp;
    // A borrowed pointer: the state owns the block until the unit is released. It is null for an
    // effect without the spatializer flag.
    if (spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return dsp;
}

// Brings the list up to date by mark and sweep: each loaded definition marks or adds its entry by
// name, and entries left unmarked are released. Without a running manager the answer is an empty
// list and the stored entries stay as they are.
const dynamic_array<AudioEffectHandle>& EnumerateEffects()
{
    if (s_Handles == nullptr)
    {
        s_Handles = FENRA_NEW(dynamic_array<AudioEffectHandle>, kMemAudio)(kMemAudio);
        s_Handles->reserve(kInitialHandleCapacity);
    }
    dynamic_array<AudioEffectHandle>& handles = *s_Handles;
    if (GetRunningAudioManager() == nullptr)
    {
        static const dynamic_array<AudioEffectHandle> kNone(kMemAudio);
        return kNone;
    }
    for (AudioEffectHandle& handle : handles)
        handle.seen = handle.creationFailed;
    for (int plugin = 0; plugin < GetPluginCount(); ++plugin)
    {
        AudioEffectDefinition** definitions = nullptr;
        const int32_t count = GetPluginAudioEffectDefinitions(plugin, &definitions);
        for (int32_t i = 0; i < count && definitions != nullptr; ++i)
        {
            // Names are the identity: when two plug-ins declare the same name, the first one
            // listed is kept and the second only marks it.
            auto found = std::find_if(handles.begin(), handles.end(), [&](const AudioEffectHandle& handle) {
                return std::strcmp(GetEffectName(handle), definitions[i]->name) == 0;
            });
            if (found != handles.end())
            {
                found->seen = true;
                continue;
            }
            AudioEffectHandle created = CreateEffectWrapper(*definitions[i]);
            if (created.creationFailed)
                continue;
            created.seen = true;
            handles.push_back(created);
        }
    }
    for (size_t i = 0; i < handles.size();)
    {
        if (handles[i].seen)
        {
            ++i;
            continue;
        }
        ReleaseEffectHandle(handles[i]);
        // The last entry fills the hole, so i stays put to examine it: in A, B, C with B unseen, C
        // moves to index 1 and is tested next.
        handles[i] = handles.back();
        handles.pop_back();
    }
    return handles;
}

dynamic_array<AudioEffectHandle> GetEffectsWithFlags(uint64_t mask)
{
    dynamic_array<AudioEffectHandle> matching(kMemTempAlloc);
    // Any shared bit is enough: mask 6 also picks an effect whose flags are 2.
    for (const AudioEffectHandle& handle : EnumerateEffects())
        if ((GetEffectFlags(handle) & mask) != 0)
            matching.push_back(handle);
    return matching;
}

namespace
{
const AudioEffectHandle* FindNamedEffect(const core::string& name, uint64_t mask)
{
    if (name.empty())
        return nullptr;
    for (const AudioEffectHandle& handle : EnumerateEffects())
        if ((GetEffectFlags(handle) & mask) != 0 && name == GetEffectName(handle))
            return &handle;
    return nullptr;
}

core::string PluginName(const core::string& setting, core::string& cached, uint64_t mask)
{
    // A setting that resolved before is answered from the cache without another enumeration. A
    // failed lookup leaves the cache as it was.
    if (!setting.empty() && !cached.empty() && setting == cached)
        return setting;
    const AudioEffectHandle* found = FindNamedEffect(setting, mask);
    if (found == nullptr)
        return core::string();
    cached = setting;
    return GetEffectName(*found);
}

const core::string& EmptySetting()
{
    static const core::string kEmpty;
    return kEmpty;
}
}

const AudioEffectHandle* FindSpatializer()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? FindNamedEffect(manager->GetSpatializerPlugin(), AudioEffectDefinition::kSpatializer) : nullptr;
}

const AudioEffectHandle* FindAmbisonicDecoder(uint64_t mask)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? FindNamedEffect(manager->GetAmbisonicDecoderPlugin(), mask) : nullptr;
}

core::string GetSpatializerPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    return PluginName(manager != nullptr ? manager->GetSpatializerPlugin() : EmptySetting(), s_CachedSpatializerName,
                      AudioEffectDefinition::kSpatializer);
}

core::string GetAmbisonicDecoderPluginName()
{
    // The ambisonic decoders are the definitions of kind 4.
    constexpr uint64_t kAmbisonicDecoder = 4;
    AudioManager* manager = GetAudioManagerPtr();
    return PluginName(manager != nullptr ? manager->GetAmbisonicDecoderPlugin() : EmptySetting(), s_CachedAmbisonicName,
                      kAmbisonicDecoder);
}

void DestroyEnumeratedEffects()
{
    // The master effect is released before the early return, because it can exist without any
    // enumeration.
    ReleaseEffectHandle(s_MasterEffect);
    if (s_Handles == nullptr)
        return;
    for (AudioEffectHandle& handle : *s_Handles)
        ReleaseEffectHandle(handle);
    FENRA_DELETE(s_Handles, kMemAudio);
    s_Handles = nullptr;
    // Otherwise PluginName would go on answering a cached name after its effect has left the list.
    s_CachedSpatializerName.clear();
    s_CachedAmbisonicName.clear();
}

// The master unit ---------------------------------------------------------------------------

namespace
{
int32_t MasterProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    // The clock that the effects read advances here: at length 1024 a tick of 4096 becomes 5120,
    // which other units pick up in their next Read. A second running master unit would advance it
    // twice per block.
    state->hostRecord->dspTick += length;
    std::copy(in, in + static_cast<size_t>(length) * static_cast<size_t>(inChannels), out);
    return 0;
}
}

MixerKit::DSP* CreateMasterDSP(MixerKit::System& system)
{
    // The wrapper is made once and reused by later calls until DestroyEnumeratedEffects releases
    // it.
    if (s_MasterEffect.wrapper == nullptr)
    {
        AudioEffectDefinition definition{};
        definition.structSize = sizeof(AudioEffectDefinition);
        definition.channels = 2;
        std::strcpy(definition.name, "MasterDSP");
        definition.process = &MasterProcess;
        s_MasterEffect = CreateEffectWrapper(definition);
    }
    return InstantiateEffect(s_MasterEffect, system, nullptr, nullptr, nullptr);
}
