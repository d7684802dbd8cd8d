#pragma once

// The built-in audio filter components. Each owns one mixer unit of a
// built-in type; the component that plays through it places the unit (a
// source in its own effect chain, the listener on the mix of the scene).
// The filter keeps the unit's bypass in step with its enabled state and
// pushes its parameters. AudioLowPassFilter's cutoff curve maps normalized
// distance to 10 + 21990 v Hz; the playing component sets the cutoff.

#include <cstdint>

#include "Platform/MixerKit/MixerKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/Behaviour.h"

class GameObject;

class AudioFilter : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // A filter without a built-in unit.
    static constexpr int32_t kNoUnitType = 0x10000;

    AudioFilter(MemLabelId label, ObjectCreationMode mode, int32_t unitType) : Behaviour(label, mode), m_UnitType(unitType) {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The unit, created first when missing (null with audio disabled).
    MixerKit::DSP* GetOrCreateDSP();
    MixerKit::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();

private:
    void CreateDSP();

    int32_t m_UnitType;
    MixerKit::DSP* m_DSP = nullptr;
};

class AudioLowPassFilter final : public AudioFilter
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr float kMinCutoff = 10.0f;
    static constexpr float kCutoffSpan = 21990.0f;
    // The cutoff of a reset filter, 5007.7 Hz.
    static constexpr float kDefaultLevel = 0.22727273f;

    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Pushes the resonance to the unit.
    void CallUpdate() override;

    // The curve becomes the single key (0, clamp((hz - 10) / 21990, 0, 1)).
    void SetCutoffFrequency(float hertz);
    // The cutoff the single (or first) key stands for.
    float GetCutoffFrequency() const;
    // Sets the unit's cutoff for a curve value (below 0: 10 Hz).
    void ApplyCutoffLevel(float level);
    const AnimationCurve& GetCurve() const { return m_LowpassLevelCustomCurve; }
    float GetResonance() const { return m_LowpassResonanceQ; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    AnimationCurve m_LowpassLevelCustomCurve{kMemAudio};
    float m_LowpassResonanceQ = 1.0f;
    bool m_NeedsDistanceScaling = false;
};

// The filter units of the game object's components in component order:
// built-in filters (units created when missing) and script filters (created
// when asked, else only read). False when there is none.
bool CollectAudioFilterUnits(GameObject& gameObject, bool createScriptUnits, dynamic_array<MixerKit::DSP*>& units);
// Moves every built-in filter's unit, and every script filter's, out of the mix and releases it.
void ReleaseAudioFilterUnits(GameObject& gameObject);
