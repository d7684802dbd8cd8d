/*
 * Ties the lifetime of a mixer unit to a filter component, and turns the low-pass filter's curve
 * into a cutoff. A unit is made on demand, either when the component is enabled or when a source
 * or listener collects the units of its game object, and from then on is bypassed rather than
 * destroyed until ReleaseDSP. Resonance is pushed by the filter itself through CallUpdate; the
 * cutoff waits for the playing component to call ApplyCutoffLevel. The two functions at the end
 * walk a game object's components and treat built-in and script filters alike.
 */
#include "Modules/Audio/Public/AudioFilter.h"

#include <algorithm>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord AudioFilter::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                         .className = "AudioFilter",
                                                         .persistentTypeID = 181,
                                                         .size = sizeof(AudioFilter),
                                                         .isAbstract = true};

constinit ClassTypeRecord AudioLowPassFilter::s_ClassTypeRecord{.base = &AudioFilter::s_ClassTypeRecord,
                                                                .factory = &ObjectFactory<AudioLowPassFilter>,
                                                                .className = "AudioLowPassFilter",
                                                                .persistentTypeID = 169,
                                                                .size = sizeof(AudioLowPassFilter)};

void RegisterClass_AudioFilter(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioFilter::s_ClassTypeRecord});
}

void RegisterClass_AudioLowPassFilter(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioLowPassFilter::s_ClassTypeRecord});
}

// AudioFilter --------------------------------------------------------------------------------

void AudioFilter::CleanupBeforeDestroy()
{
    // m_DSP is a plain pointer that no destructor frees, so the unit has to be released here.
    ReleaseDSP();
    Behaviour::CleanupBeforeDestroy();
}

void AudioFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Loaded values reach a unit that already exists; without one the low-pass push does nothing.
    CallUpdate();
}

void AudioFilter::AddToManager()
{
    if (GetRunningAudioManager() == nullptr)
        return;
    // CreateDSP leaves an existing unit alone, so the bypass set by RemoveFromManager must be
    // lifted here. Parameters go in first, so the unit does not start with stale ones.
    CreateDSP();
    CallUpdate();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // The unit is kept, so enabling the filter again needs no new one.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

void AudioFilter::CreateDSP()
{
    AudioManager* manager = GetRunningAudioManager();
    // kNoUnitType is no kit type and must not reach the cast below.
    if (manager == nullptr || m_DSP != nullptr || m_UnitType == kNoUnitType)
        return;
    manager->GetFMODSystem()->createDSPByType(static_cast<MixerKit::DSPType>(m_UnitType), &m_DSP);
    // Collecting units also creates them for disabled filters; bypass keeps such a unit from
    // changing the sound.
    if (m_DSP != nullptr)
        m_DSP->setBypass(!GetEnabled());
}

MixerKit::DSP* AudioFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->release();
    // Null makes a second release harmless and lets CreateDSP build a new unit.
    m_DSP = nullptr;
}

// AudioLowPassFilter -------------------------------------------------------------------------

namespace
{
constexpr int16_t kLowPassVersion = 3;
constexpr int16_t kLastUnscaledLowPassVersion = 2;

// Replaces all keys with one at time 0, which makes the curve constant over distance.
void SetSingleKey(AnimationCurve& curve, float value)
{
    const AnimationCurve::Key key(0.0f, value);
    curve.Assign(&key, &key + 1);
}
}

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, MixerKit::kDSPTypeLowPass)
{
}

template<typename TransferFunction>
void AudioLowPassFilter::TransferFields(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kLowPassVersion); })
        transfer.SetVersion(kLowPassVersion);
    // The scaling needs the source's max distance, which is not at hand while fields are read, so
    // only a flag is set for AwakeAfterLoad.
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        if (transfer.IsVersionAtMost(kLastUnscaledLowPassVersion))
            m_NeedsDistanceScaling = true;
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(AudioLowPassFilter, AudioFilter)

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // Gives the curve at least one key, so that reading key 0 is valid afterwards.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_LowpassLevelCustomCurve, kDefaultLevel);
}

void AudioLowPassFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_LowpassResonanceQ = 1.0f;
    m_NeedsDistanceScaling = false;
    SetSingleKey(m_LowpassLevelCustomCurve, kDefaultLevel);
}

void AudioLowPassFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    AudioFilter::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    auto* source = gameObject != nullptr ? static_cast<AudioSource*>(gameObject->QueryComponentByType(AudioSource::s_ClassTypeRecord))
                                         : nullptr;
    // Written as !(x > 0) so that NaN is refused along with zero and negative distances. The flag
    // stays set on this path, so a later awake can still convert the curve.
    if (!m_NeedsDistanceScaling || source == nullptr || !(source->GetMaxDistance() > 0.0f))
        return;
    // Old curves ran over distance: they now run over distance / max distance.
    const float maxDistance = source->GetMaxDistance();
    for (AnimationCurve::Key& key : m_LowpassLevelCustomCurve.EditKeys())
    {
        // Slopes are value per unit of time, so they grow as time shrinks. With a max distance of
        // 500, a key at 250 moves to 0.5 and a slope of -0.002 becomes -1.
        key.time /= maxDistance;
        key.inSlope *= maxDistance;
        key.outSlope *= maxDistance;
    }
    // The keys were edited in place, so cached evaluation data is out of date. Clearing the flag
    // afterwards prevents a second division at the next awake.
    m_LowpassLevelCustomCurve.InvalidateCache();
    m_NeedsDistanceScaling = false;
}

void AudioLowPassFilter::CallUpdate()
{
    if (MixerKit::DSP* dsp = GetDSP())
        dsp->setParameter(MixerKit::kLowPassResonance, m_LowpassResonanceQ);
}

void AudioLowPassFilter::SetCutoffFrequency(float hertz)
{
    // 11005 Hz gives 10995 / 21990 = 0.5; 5 Hz is held at 0 and 30000 Hz at 1. The unit is not
    // touched here.
    SetSingleKey(m_LowpassLevelCustomCurve, std::clamp((hertz - kMinCutoff) / kCutoffSpan, 0.0f, 1.0f));
}

float AudioLowPassFilter::GetCutoffFrequency() const
{
    const float level = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : kDefaultLevel;
    return level < 0.0f ? kMinCutoff : kMinCutoff + std::min(level, 1.0f) * kCutoffSpan;
}

void AudioLowPassFilter::ApplyCutoffLevel(float level)
{
    // The same mapping as GetCutoffFrequency. The limits matter because an interpolated curve can
    // leave 0 to 1: a level of 1.5 still gives 22000 Hz.
    if (MixerKit::DSP* dsp = GetDSP())
        dsp->setParameter(MixerKit::kLowPassCutoff, level < 0.0f ? kMinCutoff : kMinCutoff + std::min(level, 1.0f) * kCutoffSpan);
}

// The filter units of a game object ---------------------------------------------------------

bool CollectAudioFilterUnits(GameObject& gameObject, bool createScriptUnits, dynamic_array<MixerKit::DSP*>& units)
{
    units.clear();
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        // Both branches below must store a kit unit here, because the cast from the untyped
        // pointer is unchecked.
        void* unit = nullptr;
        if (component == nullptr)
            continue;
        if (component->IsDerivedFrom(AudioFilter::s_ClassTypeRecord))
            unit = static_cast<AudioFilter*>(component)->GetOrCreateDSP();
        else if (component->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        {
            auto* script = static_cast<ScriptBehaviour*>(component);
            unit = createScriptUnits ? script->GetOrCreateAudioFilter() : script->GetAudioFilter();
        }
        if (unit != nullptr)
            units.push_back(static_cast<MixerKit::DSP*>(unit));
    }
    return !units.empty();
}

void ReleaseAudioFilterUnits(GameObject& gameObject)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        if (component->IsDerivedFrom(AudioFilter::s_ClassTypeRecord))
            static_cast<AudioFilter*>(component)->ReleaseDSP();
        else if (component->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        {
            // Only reads the script's unit, so none is created just to be released. The release
            // goes through the owning filter, whose own pointer would dangle if the unit were
            // released directly.
            auto* dsp = static_cast<MixerKit::DSP*>(static_cast<ScriptBehaviour*>(component)->GetAudioFilter());
            if (AudioCustomFilter* filter = dsp != nullptr ? AudioCustomFilter::FromDSP(*dsp) : nullptr)
                filter->ReleaseDSP();
        }
    }
}
